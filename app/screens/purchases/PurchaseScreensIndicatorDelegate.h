#pragma once

class QObject;

// What the purchase-list and book-club screens ask of the window that hosts
// them: its loading overlay while they synchronise, and a blocked
// background while one of the purchase list's panels is up. Every
// operation is optional; the default does nothing. indicatorObject() names
// the QObject behind the interface, so that a screen holds it weakly.
class PurchaseScreensIndicatorDelegate {
public:
    virtual ~PurchaseScreensIndicatorDelegate() = default;
    virtual QObject *indicatorObject() = 0;

    virtual void showPurchaseVCIndicator() {}
    virtual void removePurchaseVCIndicator() {}
    virtual void blockBackground(bool block) { (void)block; }
    virtual void showBookClubVCIndicator() {}
    virtual void removeBookClubVCIndicator() {}
};
