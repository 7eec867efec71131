// The purchase list's downloads: one title or all shown, their cancelling, and the queue's reports.
#include "PurchaseListViewController.h"

#include "PurchaseListViewControllerPrivate.h"
#include "TarnoGhostButton.h"

using namespace PurchaseListViewControllerParts;

// ---- Downloads

void PurchaseListViewController::downloadAll()
{
    downLoadAllPurchaseBook();
}

// Sets are opened up: the volumes of a group root are considered one by one, and the root itself
// is not queued. Items already installed, of type PDF_EDU or already in the queue are passed over,
// so a second call adds no duplicates.
void PurchaseListViewController::downLoadAllPurchaseBook()
{
    DownloadProcess &q = queue();
    q.setKindOfDownloadView(DownloadProcess::PurchaseListView);
    bool queued = false;
    auto consider = [&](const std::shared_ptr<CorePurchaseInfo> &record) {
        if (PurchaseListOrder::isInstalled(*record) || record->contentsType == QStringLiteral("PDF_EDU") ||
            q.isExist(record))
            return;
        // Marked before the hand-over, so the queue receives a record already in the Waiting
        // state.
        record->cellType = CorePurchaseInfo::Waiting;
        q.addDownload(record);
        queued = true;
    };
    // Walks a copy, so the loop holds even if currentPurchaseList is replaced while items are
    // being queued.
    const CorePurchaseInfoList shown = currentPurchaseList;
    for (const std::shared_ptr<CorePurchaseInfo> &item : shown) {
        if (item->isGroupRoot()) {
            for (const std::shared_ptr<CorePurchaseInfo> &volume : item->setEbookList)
                consider(volume);
        } else {
            consider(item);
        }
    }
    // If everything was passed over, the buttons stay as they are.
    if (queued)
        setIsDownload(true);
}

void PurchaseListViewController::setIsDownload(bool on)
{
    isDownload = on;
    downloadAllButton->setVisible(!on);
    downloadAllCancelButton->setVisible(on);
}

void PurchaseListViewController::cancelDownloadAll()
{
    setIsDownload(false);
    queue().removeAllDownload();
}

void PurchaseListViewController::downloadAllCancel()
{
    // Unlike cancelDownloadAll, this leaves isDownload and the two buttons untouched.
    queue().removeAllDownload();
}

void PurchaseListViewController::downloadCancel(const std::shared_ptr<CorePurchaseInfo> &info)
{
    if (!info)
        return;
    // The download panel has already dropped its row: the book is
    // cancelled whether or not the list shows it.
    queue().cancelBook(info);
}

void PurchaseListViewController::downloadActionAllFinished()
{
    setIsDownload(false);
}

void PurchaseListViewController::downloadActionFinished(const std::shared_ptr<CorePurchaseInfo> &, int)
{
    // One finished book is not the end of the batch: the download button returns only once the
    // queue has no books left.
    if (queue().downloadingBookArray().isEmpty())
        setIsDownload(false);
}

void PurchaseListViewController::actionOpen(const std::shared_ptr<CorePurchaseInfo> &info)
{
    if (info)
        queue().openBook(info);
}
