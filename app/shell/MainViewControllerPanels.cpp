// The top bar's panels: account, settings, downloads and the store list, with the backdrop behind them.
#include "MainViewController.h"
#include "MainViewControllerPrivate.h"

#include "OrvelButton.h"
#include "TabScreen.h"

#include <QPushButton>
#include <QWidget>

using namespace MainViewControllerPrivate;

// Opens and closes the top bar's panels and answers the requests they send back. A panel's member
// pointer doubles as its open state: pressing the account, settings or download button while its
// pointer is set closes the panel instead of building another. Closing clears the member, hides
// the panel's widget and passes the controller to releaseLater, because the request may come from
// one of the panel's own handlers. The panels built here get this controller as parent and
// delegate, and their ShouldRemove callbacks lead back to the same closing methods.
void MainViewController::showBackdrop()
{
    blockActionBackView->show();
    blockActionBackView->raise();
}

void MainViewController::hideBackdrop()
{
    blockActionBackView->hide();
}

// Does nothing when no panel is open, so callers need no test. The focus is left alone; a caller
// that wants it back on the tab screen calls setFirstDefaultResponder afterwards.
void MainViewController::releaseAccountPanel()
{
    if (!m_accountManagementViewController)
        return;
    AccountManagementViewController *going = m_accountManagementViewController;
    m_accountManagementViewController = nullptr;
    if (QWidget *panel = going->selfView())
        panel->hide();
    releaseLater(going);
}

void MainViewController::releaseStoreListPanel()
{
    if (!m_bookStoreListViewController)
        return;
    BookStoreListViewController *going = m_bookStoreListViewController;
    // Cleared before the panel is hidden, so that code run by the hiding finds no store list.
    m_bookStoreListViewController = nullptr;
    if (QWidget *panel = going->view())
        panel->hide();
    releaseLater(going);
}

void MainViewController::onAccountManagement()
{
    showBackdrop();
    if (m_accountManagementViewController) {
        releaseAccountPanel();
        setFirstDefaultResponder();
        return;
    }
    m_accountManagementViewController = AccountManagementViewController::initWithNibName(
        QStringLiteral("AccountManagementViewController"), m_view, accountAdminButton);
    if (m_accountManagementViewController) {
        // The parent owns the panel, so one still open when the window closes is destroyed with
        // it.
        m_accountManagementViewController->setParent(this);
        m_accountManagementViewController->setDelegate(this);
        // Raised after the backdrop, because raise() puts a widget above its siblings: in the
        // other order the backdrop would cover the panel.
        if (QWidget *panel = m_accountManagementViewController->selfView())
            panel->raise();
    }
}

void MainViewController::onSettingsMenu(QWidget *sender)
{
    showBackdrop();
    if (m_settingsViewController) {
        closeSettingVC();
        return;
    }
    m_settingsViewController =
        SettingsViewController::initWithNibName(QStringLiteral("SettingsViewController"), m_view, sender);
    if (m_settingsViewController) {
        m_settingsViewController->setParent(this);
        m_settingsViewController->setDelegate(this);
        if (QWidget *panel = m_settingsViewController->view()) {
            panel->raise();
            // Keys go to the panel while it is open; closeSettingVC gives the focus back to
            // m_view.
            panel->setFocus();
        }
    }
}

void MainViewController::onDownloadView(QWidget *sender)
{
    showBackdrop();
    if (m_downloadViewController) {
        closeDownloadVC();
        return;
    }
    m_downloadViewController =
        DownloadViewController::initWithNibName(QStringLiteral("DownloadViewController"), m_view, sender);
    if (m_downloadViewController) {
        m_downloadViewController->setParent(this);
        m_downloadViewController->setDelegate(this);
        if (QWidget *panel = m_downloadViewController->selfView()) {
            panel->raise();
            panel->setFocus();
        }
    }
}

void MainViewController::closeSettingVC()
{
    if (SettingsViewController *going = m_settingsViewController) {
        m_settingsViewController = nullptr;
        if (QWidget *panel = going->view())
            panel->hide();
        releaseLater(going);
    }
    // The focus moves to m_view even if no panel was open, so callers that must not disturb it
    // test the pointer first.
    m_view->setFocus();
}

void MainViewController::closeDownloadVC()
{
    if (DownloadViewController *going = m_downloadViewController) {
        m_downloadViewController = nullptr;
        if (QWidget *panel = going->selfView())
            panel->hide();
        releaseLater(going);
    }
    m_view->setFocus();
}

// Closes whichever panels are open. The download and settings pointers are tested here because
// their close methods move the focus in any case, while releaseAccountPanel does its own test.
void MainViewController::blockActionButton()
{
    hideBackdrop();
    if (m_downloadViewController)
        closeDownloadVC();
    if (m_settingsViewController)
        closeSettingVC();
    releaseAccountPanel();
}

void MainViewController::BookStoreListViewControllerShouldRemove(BookStoreListViewController *)
{
    hideBackdrop();
    releaseStoreListPanel();
}

void MainViewController::AccountManagementViewControllerShouldRemove(AccountManagementViewController *)
{
    hideBackdrop();
    releaseAccountPanel();
    setFirstDefaultResponder();
}

void MainViewController::shoudReloadBookshelfFromAccountManagement(AccountManagementViewController *)
{
    hideBackdrop();
    removeStoreBookReload();
}

void MainViewController::shoudPurchaseListMoveFromAccountManagement(AccountManagementViewController *)
{
    // The screens go before the list is asked for: without an existing list, showPurchaseListView
    // repeats the device check and builds a new one rather than restarting the old.
    releaseMyLibrary();
    releasePurchaseList();
    showPurchaseListView();
}

void MainViewController::shoudSetAccountAdminButtonImage(AccountManagementViewController *)
{
    setAccountAdminButtonImage();
}

void MainViewController::SettingsViewControllerShouldRemove(SettingsViewController *)
{
    hideBackdrop();
    closeSettingVC();
}

void MainViewController::SettingsViewControllerShouldReloadBookshelf(SettingsViewController *)
{
    // Without a library screen there is nothing to reload: showMyLibraryView starts a new one from
    // the beginning when the reader returns to that tab.
    if (m_myLibraryViewController)
        m_myLibraryViewController->doStart();
}

void MainViewController::DownloadViewControllerShouldRemove(DownloadViewController *)
{
    hideBackdrop();
    closeDownloadVC();
}
