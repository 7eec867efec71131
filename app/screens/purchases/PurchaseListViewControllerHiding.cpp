// The purchase list's hiding of a purchase: the question with its tick box, and the store call.
#include "PurchaseListViewController.h"

#include "EbookPurchaseListTableView.h"
#include "KeyCodes.h"
#include "OrvelButton.h"
#include "PanelKeys.h"
#include "PurchaseListViewControllerPrivate.h"
#include "PurchaseLook.h"

#include <QPushButton>

using namespace PurchaseListViewControllerParts;

// ---- Hide

void PurchaseListViewController::hideBook(const std::shared_ptr<CorePurchaseInfo> &info,
                                          EbookPurchaseListTableCellView *)
{
    if (!info)
        return;
    m_hideBoxTicked = false;
    bookHideCheckButton->setNormalImageName(QStringLiteral("contents_button_confirmcheck_off"));
    confirmButton->setEnabled(false);
    for (auto set : {&OrvelButton::setNormalImageName, &OrvelButton::setPressedImageName,
                     &OrvelButton::setHoverImageName, &OrvelButton::setFocusedImageName})
        (confirmButton->*set)(QStringLiteral("contents_button_confirmoverlay_inactive"));
    purchaseInfo = info;
    backgroundButton->setGeometry(rect());
    bookHideView->setGeometry(backgroundButton->width() / 2 - 170, backgroundButton->height() / 2 - 105, 520, 208);
    currentAlert = 1;
    backgroundButton->show();
    backgroundButton->raise();
    bookHideView->show();
    blockBackground(true);
    // The keys go to the panel's handling, not to a button it covers that
    // the keyboard had reached.
    setFocus(Qt::OtherFocusReason);
}

QWidget *PurchaseListViewController::keyPanel() const
{
    return m_syncFailAlert && m_syncFailAlert->isVisible() ? m_syncFailAlert.data() : nullptr;
}

bool PurchaseListViewController::focusNextPrevChild(bool next)
{
    // An alert laid over the screen keeps the keys: Tab would otherwise
    // leave it for a button it covers, which Space would then press.
    if (QWidget *panel = keyPanel()) {
        panel->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (currentAlert != 1)
        return QWidget::focusNextPrevChild(next);
    // While the panel is up, Tab goes round its own controls only.
    return PanelKeys::focusNextInside(bookHideView, next);
}

void PurchaseListViewController::onCheckButtonClick()
{
    m_hideBoxTicked = !m_hideBoxTicked;
    if (m_hideBoxTicked) {
        bookHideCheckButton->setNormalImageName(QStringLiteral("contents_button_confirmcheck_on"));
        confirmButton->setEnabled(true);
        PurchaseLook::setSkin(confirmButton, QStringLiteral("contents_button_confirmoverlay"));
    } else {
        bookHideCheckButton->setNormalImageName(QStringLiteral("contents_button_confirmcheck_off"));
        confirmButton->setEnabled(false);
        for (auto set : {&OrvelButton::setNormalImageName, &OrvelButton::setPressedImageName,
                         &OrvelButton::setHoverImageName, &OrvelButton::setFocusedImageName})
            (confirmButton->*set)(QStringLiteral("contents_button_confirmoverlay_inactive"));
    }
}

void PurchaseListViewController::onBtnHideBookCancel()
{
    backgroundButton->hide();
    closeHideBookView();
}

void PurchaseListViewController::closeHideBookView()
{
    bookHideView->hide();
    setFocus();
    currentAlert = 0;
    blockBackground(false);
}

void PurchaseListViewController::onBtnHideBookConfirm()
{
    if (!m_hideBoxTicked)
        return;
    onBtnHideBookCancel();
    const std::shared_ptr<CorePurchaseInfo> hidden = purchaseInfo;
    if (!hidden)
        return;
    QPointer<PurchaseListViewController> self(this);
    dataManager().HidePurchaseListSyncToServer(
        hidden,
        [self, hidden](const std::shared_ptr<CorePurchaseInfo> &) {
            if (!self)
                return;
            self->m_PrevSelectedRow = -1;
            self->tableView->scrollToTop();
            if (!self->isSetBookMode) {
                self->currentPurchaseViewAccountCount();
                return;
            }
            // Inside a set the hidden volume leaves the shown volumes.
            self->currentPurchaseList.removeIf(
                [&hidden](const std::shared_ptr<CorePurchaseInfo> &item) { return item->uniqueId == hidden->uniqueId; });
            self->reloadTable();
        },
        [](const std::shared_ptr<CoreError> &) {});
}

bool PurchaseListViewController::hideBookAlertKeyEvent(int keyCode)
{
    switch (keyCode) {
    case KeyCodes::Return:
    case KeyCodes::Space:
    case KeyCodes::Escape:
    case KeyCodes::KeypadEnter:
        onBtnHideBookCancel();
        return true;
    default:
        return false;
    }
}
