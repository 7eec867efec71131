#pragma once

#include "AccountManagementView.h"
#include "WeakDelegate.h"

#include <QObject>
#include <QPointer>

class AccountManagementViewController;

// What the account window tells its host (the main window).
class AccountManagementViewControllerDelegate {
public:
    virtual ~AccountManagementViewControllerDelegate() = default;
    virtual void AccountManagementViewControllerShouldRemove(AccountManagementViewController *sender) = 0;
    virtual void shoudReloadBookshelfFromAccountManagement(AccountManagementViewController *sender) = 0;
    virtual void shoudPurchaseListMoveFromAccountManagement(AccountManagementViewController *sender) = 0;
    virtual void shoudSetAccountAdminButtonImage(AccountManagementViewController *sender) = 0;
};

// Places the account window over a view and passes its reports on to the
// host. The host creates one per press of its account button and releases
// it when told the window closed; the controller owns the window's view.
class AccountManagementViewController : public QObject, public AccountManagementViewDelegate {
    Q_OBJECT
public:
    // No window without a nib name. `forButton` is not used.
    static AccountManagementViewController *initWithNibName(const QString &nibName, QWidget *onView,
                                                            QWidget *forButton = nullptr);
    ~AccountManagementViewController() override;

    void setDelegate(AccountManagementViewControllerDelegate *delegate) { m_delegate.set(delegate); }
    AccountManagementViewControllerDelegate *delegate() const { return m_delegate.get(); }

    void keyDown(int keyCode);
    void keyEvent(const QString &keyName);

    void AccountManagementViewRemoved(AccountManagementView *sender) override;
    void reloadBookshelfFromAccountManagement(AccountManagementView *sender) override;
    void purchaseListMoveFromAccountManagement(AccountManagementView *sender) override;
    void setAccountAdminButtonImage(AccountManagementView *sender) override;

    QWidget *parentView() const { return m_parentView; }
    AccountManagementView *selfView() const { return m_selfView; }

private:
    explicit AccountManagementViewController(QWidget *onView);

    QPointer<QWidget> m_parentView;
    QPointer<AccountManagementView> m_selfView;
    WeakDelegate<AccountManagementViewControllerDelegate> m_delegate;
};
