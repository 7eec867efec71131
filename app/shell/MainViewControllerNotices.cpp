// What the main window tells the reader: its alerts, the loading overlay and the start-up notice.
#include "MainViewController.h"
#include "MainViewControllerPrivate.h"

#include "AppPopUp.h"
#include "DownloadProcess.h"
#include "EbookAppPopUpViewController.h"
#include "EbookAppPopupMessage.h"
#include "Localized.h"
#include "OrvelIndicatorView.h"
#include "TarnoSegmentButton.h"

#include <QPushButton>
#include <QWidget>

namespace {

// Builds the window's alerts, its loading overlay and the start-up notice, and acts on the
// reader's answers. An alert lives in a guarded member pointer; showing it again removes the
// earlier one first, so that repeats do not pile up. Answers come back through alertButtonReturn,
// which carries a button code but not the alert it belongs to. The two return methods therefore
// find the alert by testing the member pointers in a fixed order, and then give the focus back to
// the tab screen.
const QString kAlertNib = QStringLiteral("OrvelAccountMagamentAlert");
const QString kWarningNib = QStringLiteral("OrvelPurchaseWarningAlert");
const QString kCautionImage = QStringLiteral("popup_icon_caution");

} // namespace

using namespace MainViewControllerPrivate;

// Clears the caller's pointer before hiding the alert, so that code run by hide() already finds
// none. Deletion is deferred because the alert may still be inside the button handler that led
// here. A null pointer is left as it is.
template <class Alert>
void MainViewController::removeAlert(QPointer<Alert> &alert)
{
    if (!alert)
        return;
    Alert *going = alert;
    alert = nullptr;
    going->hide();
    going->deleteLater();
}

void MainViewController::showNetworkAlert()
{
    removeAlert(m_networkAlert);
    m_networkAlert = OrvelAccountMagamentAlert::initWithNibName(
        kAlertNib, m_view, false, false, true, QString(), Localized::string(QStringLiteral("appTitle")),
        QStringLiteral("네트워크 연결상태를 확인 해 주시기 바랍니다."), QString(), kCautionImage);
    // Tested before use, so that a null result ends here without an alert.
    if (m_networkAlert) {
        m_networkAlert->setDelegate(this);
        m_networkAlert->raise();
    }
}

void MainViewController::showPurchaseWarningAlert()
{
    showWarningAlert(m_purchaseWarningAlert, QStringLiteral("계정인증 또는 단말기 등록이 안되어 있습니다."),
                     QStringLiteral("계정관리에서 계정등록 후 진행해 주시기 바랍니다."));
}

void MainViewController::showBookClubWarningAlert()
{
    showWarningAlert(m_bookClubWarningAlert, QStringLiteral("오르벨클럽 가입 후 이용 가능한 메뉴입니다."),
                     QStringLiteral("오르벨클럽 가입 여부를 확인해주세요."));
}

// Takes the member by reference: which of the two members is filled is what later tells the
// purchase warning from the book-club warning when an answer arrives.
void MainViewController::showWarningAlert(QPointer<OrvelPurchaseWarningAlert> &alert, const QString &title,
                                          const QString &message)
{
    removeAlert(alert);
    alert = OrvelPurchaseWarningAlert::initWithNibName(kWarningNib, m_view, true, title, message);
    if (alert) {
        alert->setDelegate(this);
        alert->raise();
        alert->setFocus();
    }
}

void MainViewController::showDownloadingAlert()
{
    const int kind = DownloadProcess::sharedDownloadProcess().getKindOfDownloadView();
    QString message1;
    QString message2;
    if (kind == DownloadProcess::BookClubView) {
        message1 = Localized::string(QStringLiteral("BookClubListBookDownloadingMsg"));
        message2 = Localized::string(QStringLiteral("DownloadingMsg"));
    } else if (kind == DownloadProcess::PurchaseListView) {
        message1 = Localized::string(QStringLiteral("PurchaseListBookDownloadingMsg"));
        message2 = Localized::string(QStringLiteral("DownloadingMsg"));
    } else {
        // For any other kind of view the general text moves up to the first line and the second
        // stays null.
        message1 = Localized::string(QStringLiteral("DownloadingMsg"));
    }
    removeAlert(m_downloadWarningAlert);
    m_downloadWarningAlert = OrvelAccountMagamentAlert::initWithNibName(
        kAlertNib, m_view, false, false, true, QString(), Localized::string(QStringLiteral("appTitle")), message1,
        message2, kCautionImage);
    if (m_downloadWarningAlert) {
        m_downloadWarningAlert->setDelegate(this);
        m_downloadWarningAlert->raise();
        m_downloadWarningAlert->setFocus();
    }
}

// A code other than No or Confirm is ignored and leaves the alert open.
void MainViewController::alertButtonReturn(qint64 code)
{
    if (code == OrvelAccountMagamentAlert::No)
        alertOtherReturn();
    else if (code == OrvelAccountMagamentAlert::Confirm)
        alertConfirmReturn();
}

// Either answer to the book-club warning closes it and keeps the tab the
// reader was on.
void MainViewController::closeBookClubWarning()
{
    removeAlert(m_bookClubWarningAlert);
    // A refused change to the book club does not touch mCurrentStep, so it still names the tab on
    // screen. If the purchase list was open, its button is selected again; in BookClubStep nothing
    // needs restoring.
    if (mCurrentStep == PurchaseListStep)
        purchaseListButton->setSelected(true);
    else if (mCurrentStep == LibraryStep)
        showLibraryFrontButton();
}

// One answer closes at most one alert, the first found in the order purchase, book club, network.
void MainViewController::alertOtherReturn()
{
    if (m_purchaseWarningAlert) {
        removeAlert(m_purchaseWarningAlert);
        showLibraryFrontButton();
    } else if (m_bookClubWarningAlert) {
        closeBookClubWarning();
    } else if (m_networkAlert) {
        removeAlert(m_networkAlert);
    }
    setFirstDefaultResponder();
}

void MainViewController::alertConfirmReturn()
{
    if (m_purchaseWarningAlert) {
        removeAlert(m_purchaseWarningAlert);
        showLibraryFrontButton();
        // onAccountManagement is a toggle: it opens the account panel, or closes it if it is
        // already open.
        onAccountManagement();
    } else if (m_bookClubWarningAlert) {
        closeBookClubWarning();
    } else if (m_networkAlert) {
        removeAlert(m_networkAlert);
    } else if (m_downloadWarningAlert) {
        // Detached first, so that no further answer reaches this controller while the deletion is
        // pending.
        m_downloadWarningAlert->setDelegate(nullptr);
        removeAlert(m_downloadWarningAlert);
    }
    setFirstDefaultResponder();
}

// The overlay is created on first use and reused until removeIndicator discards it. Its centre is
// worked out at creation only, while raise() is repeated because widgets added since may lie over
// it.
void MainViewController::showIndicator()
{
    if (!m_orvelIndicatorView) {
        m_orvelIndicatorView = new OrvelIndicatorView(m_view);
        m_orvelIndicatorView->setCenterPostion(QPointF(m_view->width() / 2.0, m_view->height() / 2.0));
    }
    m_orvelIndicatorView->raise();
    m_orvelIndicatorView->startAnimation();
}

void MainViewController::showOpeningFeedback(bool opening)
{
    if (!opening) {
        removeIndicator();
        return;
    }
    showIndicator();
    // Painted now: the opening goes on on this thread until the viewer is
    // in place.
    if (m_orvelIndicatorView)
        m_orvelIndicatorView->repaint();
}

void MainViewController::removeIndicator()
{
    OrvelIndicatorView::discard(m_orvelIndicatorView);
}

void MainViewController::blockBackground(bool block)
{
    blockActionHeaderView->setVisible(block);
    if (block)
        blockActionHeaderView->raise();
}

// ---- Start-up notice

void MainViewController::requestAppNotice()
{
    QPointer<MainViewController> self(this);
    AppPopUp().requestAppPopUp([self](const std::shared_ptr<EbookAppPopupMessage> &message,
                                      const std::shared_ptr<PlatformError> &error) {
        // The reply may come after the window has gone. An error, no message or a message not
        // marked to show ends here too, and leaves a notice already on screen alone.
        if (!self || error || !message || !message->show)
            return;
        // Deleting null does nothing, so the first notice needs no test.
        delete self->m_appNoticePopup.data();
        self->m_appNoticePopup = EbookAppPopUpViewController::initWithNibName(
            QStringLiteral("EbookAppPopUpViewController"), self->m_view, message, [self] {
                // The member is cleared before the popup goes, so a second close returns here.
                // Deletion is deferred, as the popup may be the caller.
                if (!self || !self->m_appNoticePopup)
                    return;
                EbookAppPopUpViewController *going = self->m_appNoticePopup;
                self->m_appNoticePopup = nullptr;
                if (QWidget *popup = going->view())
                    popup->hide();
                going->deleteLater();
            });
        // Parented to the controller, so that a notice never closed is destroyed with it.
        if (self->m_appNoticePopup)
            self->m_appNoticePopup->setParent(self);
    });
}
