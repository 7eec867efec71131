/*
 * Shows one queued download and keeps it in step with the queue's reports. initWithDownloadInfo
 * ties the row to a record and registers the row as that record's cell; afterwards waiting and
 * progressed update it, ignoring records other than its own. The two buttons share one spot and
 * both cancel the book; which of them is visible tells a waiting download from a running one. The
 * record is held weakly, so once it is gone, reports and cancel clicks have no effect.
 */
#include "DownloadTableCellView.h"

#include "AlertPanelParts.h"
#include "ColorPalette.h"
#include "CorePurchaseInfo.h"
#include "DownloadProcess.h"
#include "ElidingLabel.h"
#include "OrvelButton.h"
#include "ProgressBarAnimation.h"
#include "StringFormat.h"

#include <QLabel>
#include <QProgressBar>

DownloadTableCellView::DownloadTableCellView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(Identifier);
    setAttribute(Qt::WA_StyledBackground, true);
    resize(380, kHeight);
    backgroundView = new QWidget(this);
    backgroundView->setGeometry(0, 0, 380, kHeight);
    // A title longer than the row ends in "…" and shows whole as a tooltip.
    titleLabel = AlertPanelParts::stylePlainLabel(new ElidingLabel(this), 13, Qt::white);
    titleLabel->setGeometry(12, 8, 310, 20);
    fileSizeLabel = AlertPanelParts::plainLabel(this, 11, colorWithHexValue(0x9DAEBF, 1.0));
    fileSizeLabel->setGeometry(12, 30, 200, 16);
    progressIndicator = new QProgressBar(this);
    progressIndicator->setGeometry(12, 52, 310, 6);
    progressIndicator->setRange(0, 100);
    progressIndicator->setTextVisible(false);
    downloadReadyButton = new OrvelButton(this);
    downloadReadyButton->setGeometry(340, 22, 24, 24);
    downloadCancelButton = new OrvelButton(this);
    downloadCancelButton->setGeometry(340, 22, 24, 24);
    // The keyboard reaches a row's cancel button as the mouse does.
    downloadReadyButton->setFocusPolicy(Qt::TabFocus);
    downloadCancelButton->setFocusPolicy(Qt::TabFocus);

    AlertPanelParts::setFill(this, colorWithHexValue(0x202933, 1.0));
    AlertPanelParts::skinButton(downloadReadyButton, QStringLiteral("gnb_button_cancelwait"));
    AlertPanelParts::skinButton(downloadCancelButton, QStringLiteral("gnb_button_canceldownload"));
    downloadReadyButton->show();
    downloadCancelButton->hide();
    connect(downloadReadyButton, &QAbstractButton::clicked, this, [this] { downloadCancel(); });
    connect(downloadCancelButton, &QAbstractButton::clicked, this, [this] { downloadCancel(); });
}

void DownloadTableCellView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The row follows the list's width: the cancel buttons keep to its
    // right edge and the texts and the bar end before them.
    const int w = width();
    backgroundView->setGeometry(0, 0, w, kHeight);
    const int buttonX = w - 40;
    downloadReadyButton->move(buttonX, 22);
    downloadCancelButton->move(buttonX, 22);
    // Leaves the 12 pixel left margin and an 18 pixel gap before the button. At the initial width
    // of 380 the button sits at 340 and the text gets 310, as in the constructor; below a width of
    // 70 the result would be negative and is held at 0.
    const int textWidth = qMax(0, buttonX - 18 - 12);
    titleLabel->resize(textWidth, titleLabel->height());
    progressIndicator->resize(textWidth, progressIndicator->height());
}

QString DownloadTableCellView::fileSizeText(qint64 bytes)
{
    // One MB is 1024 * 1024 bytes here, so 1572864 bytes read "1.50MB".
    return StringFormat::format(QStringLiteral("%.2fMB"), double(bytes) / 1048576.0);
}

void DownloadTableCellView::initWithDownloadInfo(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo,
                                                 double progress)
{
    if (!purchaseInfo)
        return;
    purchaseInfo->setDownloadCell(this);
    m_ebookPurchaseInfo = purchaseInfo;
    titleLabel->setText(purchaseInfo->title);
    fileSizeLabel->setText(fileSizeText(purchaseInfo->fileSize));
    m_progress = progress;
    progressSet(progress);
    // The row opens as waiting below 0.1: a record at 0.05 shows the waiting button until
    // progressed is called, one at 0.1 shows the running one at once.
    const bool waiting = progress < 0.1;
    downloadReadyButton->setVisible(waiting);
    downloadCancelButton->setVisible(!waiting);
}

void DownloadTableCellView::progressSet(double progress)
{
    ProgressBarAnimation::start(progressIndicator);
    // Progress is a fraction scaled to the bar's range of 0 to 100, and the cast drops the
    // decimals: 0.567 shows as 56. QProgressBar ignores a value outside its range.
    progressIndicator->setValue(int(progress * 100.0));
}

bool DownloadTableCellView::isOwn(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo) const
{
    const std::shared_ptr<CorePurchaseInfo> own = m_ebookPurchaseInfo.lock();
    // Records are compared by uniqueId, not by address, so another object for the same purchase
    // still matches. An expired or null record matches nothing.
    return own && purchaseInfo && own->uniqueId == purchaseInfo->uniqueId;
}

void DownloadTableCellView::waiting(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo)
{
    if (!isOwn(purchaseInfo))
        return;
    downloadReadyButton->show();
    downloadCancelButton->hide();
}

void DownloadTableCellView::progressed(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo, double progress)
{
    if (!isOwn(purchaseInfo))
        return;
    ProgressBarAnimation::start(progressIndicator);
    progressIndicator->setValue(int(progress * 100.0));
    downloadReadyButton->hide();
    downloadCancelButton->show();
}

void DownloadTableCellView::downloadCancel()
{
    // The locked pointer keeps the record alive throughout cancelBook, even if its other owners
    // let go of it meanwhile.
    if (const std::shared_ptr<CorePurchaseInfo> record = m_ebookPurchaseInfo.lock())
        DownloadProcess::sharedDownloadProcess().cancelBook(record);
}
