#pragma once

#include "PurchaseScreensIndicatorDelegate.h"

#include <QPointer>

class BookClubViewControllerIndicatorDelegate;
class PurchaseIndicatorDelegate;
class TabScreenHost;

// Carries a purchase screen's overlay and blocking requests to the main
// window's interfaces: the purchase-list and book-club overlay receivers and
// the tab host. Each receiver is held weakly through the QObject behind it.
class TabHostIndicator : public PurchaseScreensIndicatorDelegate {
public:
    void setPurchaseDelegate(PurchaseIndicatorDelegate *delegate);
    void setBookClubDelegate(BookClubViewControllerIndicatorDelegate *delegate);
    void setHost(TabScreenHost *host);

    QObject *indicatorObject() override;
    void showPurchaseVCIndicator() override;
    void removePurchaseVCIndicator() override;
    void blockBackground(bool block) override;
    void showBookClubVCIndicator() override;
    void removeBookClubVCIndicator() override;

private:
    template <typename T>
    struct Weak {
        T *pointer = nullptr;
        QPointer<QObject> object;
        void set(T *value);
        T *get() const { return object ? pointer : nullptr; }
    };

    Weak<PurchaseIndicatorDelegate> m_purchase;
    Weak<BookClubViewControllerIndicatorDelegate> m_bookClub;
    Weak<TabScreenHost> m_host;
};
