#pragma once

#include <QKeyEvent>
#include <QString>

class BookClubViewControllerIndicatorDelegate;
class PurchaseIndicatorDelegate;
class QWidget;

// A screen of the main window's tab area (library, purchase list, book
// club) as its host sees it. The host places view() in its content area
// with zero margins, starts the screen with doStart, forwards keys to it and
// releases it when another tab is chosen. A screen that is a QObject is
// released with deleteLater, so it may ask its host for a tab switch from
// inside its own handlers. Operations a screen does not take do nothing.
class TabScreen {
public:
    virtual ~TabScreen() = default;

    // The screen's root view; the screen owns it.
    virtual QWidget *view() const = 0;

    // Prepares the screen's data and shows it.
    virtual void doStart() {}
    // Prepares and shows again on an existing screen (the store's books
    // changed).
    virtual void reloadStart() {}
    // Redisplays from the data the screen holds.
    virtual void reloadData() {}
    // A key the host passes on; an ignored event goes back to the host.
    virtual void keyDown(QKeyEvent *event)
    {
        if (event)
            event->ignore();
    }
    // The key names "ESC", "DELETE" and "ALLSELECT".
    virtual void keyEvent(const QString &keyName) { (void)keyName; }
    // Every download of the queue was cancelled; the screen refreshes its
    // rows.
    virtual void downloadAllCancel() {}

    // The receivers of the list screens' loading-overlay requests.
    virtual void setIndicatorDelegate(PurchaseIndicatorDelegate *delegate) { (void)delegate; }
    virtual void setIndicatorDelegate(BookClubViewControllerIndicatorDelegate *delegate) { (void)delegate; }
};
