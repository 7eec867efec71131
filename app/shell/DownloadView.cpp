#include "DownloadView.h"

#include "AlertPanelParts.h"
#include "ColorPalette.h"
#include "CorePurchaseInfo.h"
#include "DownloadProcess.h"
#include "DownloadTableCellView.h"
#include "Localized.h"
#include "OrvelButton.h"
#include "PanelKeys.h"

#include <QLabel>
#include <QListWidget>

DownloadView::DownloadView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground, true);
    setFocusPolicy(Qt::StrongFocus);
    AlertPanelParts::setFill(this, colorWithHexValue(0x202933, 1.0));
    titleView = new QWidget(this);
    titleView->setGeometry(0, 0, 400, 44);
    AlertPanelParts::setFill(titleView, colorWithHexValue(0x202933, 1.0));
    titleLabel = AlertPanelParts::plainLabel(titleView, 15, Qt::white, true);
    titleLabel->setGeometry(16, 0, 250, 44);
    titleLabel->setText(Localized::string(QStringLiteral("DownloadViewTitle")));
    downloadAllRemoveButton = new OrvelButton(titleView);
    downloadAllRemoveButton->setGeometry(296, 8, 90, 28);
    AlertPanelParts::skinButton(downloadAllRemoveButton, QStringLiteral("gnb_button_canceldownloadall"));
    downloadAllRemoveButton->setFocusPolicy(Qt::TabFocus);
    downloadTableView = new QListWidget(this);
    downloadTableView->setGeometry(10, 48, 380, 300);
    downloadTableView->setFrameShape(QFrame::NoFrame);
    downloadTableView->setSelectionMode(QAbstractItemView::NoSelection);
    downloadTableView->setFocusPolicy(Qt::NoFocus);
    // A long queue scrolls down; the rows take the list's width, so the
    // vertical bar never pushes their cancel buttons out of sight.
    downloadTableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list's own ground matches the panel: the platform's white would
    // show an empty queue as a blank sheet, and the rows' white text is
    // drawn for the dark panel.
    QPalette ground = downloadTableView->palette();
    ground.setColor(QPalette::Base, colorWithHexValue(0x161D26, 1.0));
    downloadTableView->setPalette(ground);
    connect(downloadAllRemoveButton, &QAbstractButton::clicked, this, [this] { downloadAllCancel(); });
}

int DownloadView::numberOfRowsInTableView() const
{
    return int(DownloadProcess::sharedDownloadProcess().downloadingBookArray().size());
}

void DownloadView::reloadData()
{
    downloadTableView->clear();
    const auto records = DownloadProcess::sharedDownloadProcess().downloadingBookArray();
    for (const std::shared_ptr<CorePurchaseInfo> &record : records) {
        auto *item = new QListWidgetItem(downloadTableView);
        auto *row = new DownloadTableCellView;
        item->setSizeHint(QSize(1, DownloadTableCellView::kHeight));
        downloadTableView->setItemWidget(item, row);
        row->initWithDownloadInfo(record, record->progress);
    }
}

bool DownloadView::focusNextPrevChild(bool next)
{
    // Tab goes round the panel's buttons, never to the library it lies over.
    return PanelKeys::focusNextInside(this, next) || QWidget::focusNextPrevChild(next);
}

void DownloadView::downloadAllCancel()
{
    DownloadProcess::sharedDownloadProcess().removeAllDownload();
}
