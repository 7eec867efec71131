/*
 * Builds the account view over the given widget and turns each report from that view into a call
 * on the host's delegate, with the controller as sender. Escape, whether it arrives as a key code
 * or as a key name, takes the same path as the view's own close report. Closing only hides and
 * detaches the view; the host is then told to remove the controller, and the controller's
 * destructor deletes the view.
 */
#include "AccountManagementViewController.h"

#include "KeyCodes.h"

AccountManagementViewController *AccountManagementViewController::initWithNibName(const QString &nibName,
                                                                                  QWidget *onView, QWidget *)
{
    if (nibName.isNull())
        return nullptr;
    return new AccountManagementViewController(onView);
}

AccountManagementViewController::AccountManagementViewController(QWidget *onView)
    : m_parentView(onView)
{
    m_selfView = new AccountManagementView(onView);
    if (onView)
        m_selfView->setGeometry(onView->rect());
    m_selfView->setDelegate(this);
    m_selfView->setParentView(this);
    m_selfView->awakeFromNib();
    if (onView) {
        m_selfView->show();
        m_selfView->raise();
    }
    m_selfView->setFocus();
}

AccountManagementViewController::~AccountManagementViewController()
{
    // The guarded pointer reads null if the parent widget has already destroyed the view, so the
    // view is not freed twice.
    delete m_selfView.data();
}

void AccountManagementViewController::keyDown(int keyCode)
{
    if (keyCode == KeyCodes::Escape)
        AccountManagementViewRemoved(m_selfView);
}

void AccountManagementViewController::keyEvent(const QString &keyName)
{
    if (keyName == QLatin1String("ESC"))
        AccountManagementViewRemoved(m_selfView);
}

void AccountManagementViewController::AccountManagementViewRemoved(AccountManagementView *)
{
    if (m_selfView) {
        m_selfView->hide();
        m_selfView->setParent(nullptr);
    }
    // The host may release this controller inside the call, so it comes last and no member is read
    // after it.
    if (AccountManagementViewControllerDelegate *d = delegate())
        d->AccountManagementViewControllerShouldRemove(this);
}

void AccountManagementViewController::reloadBookshelfFromAccountManagement(AccountManagementView *)
{
    if (AccountManagementViewControllerDelegate *d = delegate())
        d->shoudReloadBookshelfFromAccountManagement(this);
}

void AccountManagementViewController::purchaseListMoveFromAccountManagement(AccountManagementView *)
{
    if (AccountManagementViewControllerDelegate *d = delegate())
        d->shoudPurchaseListMoveFromAccountManagement(this);
}

void AccountManagementViewController::setAccountAdminButtonImage(AccountManagementView *)
{
    if (AccountManagementViewControllerDelegate *d = delegate())
        d->shoudSetAccountAdminButtonImage(this);
}
