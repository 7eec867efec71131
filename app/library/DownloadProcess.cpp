/*
 * Queues book downloads and keeps up to two started at once. A record enters the ordered array and
 * the waiting map, moves to the started map when its address is requested, and is then handed to
 * BookInstallManager, which reports back through progressed and downloadDidFinish. A finish,
 * failure or cancellation takes the record out and calls _nextDownloadBook, which keeps the queue
 * moving. The array and the two maps describe the same books by uniqueId and have to be changed
 * together. Rows and delegates are told of each change after the record's own state is set.
 */
#include "DownloadProcess.h"

#include "AlertService.h"
#include "BookInstallManager.h"
#include "CoreDataManager.h"
#include "DownloadProcessDelegate.h"
#include "DownloadStateCell.h"
#include "PlatformError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

DownloadProcess &DownloadProcess::sharedDownloadProcess()
{
    // Created on first use and never deleted, so it stays valid for callbacks that arrive late in
    // the program's life.
    static DownloadProcess *process = [] {
        auto *created = new DownloadProcess;
        created->initialize();
        return created;
    }();
    return *process;
}

void DownloadProcess::resetSharedDownloadProcessForTests()
{
    DownloadProcess &process = sharedDownloadProcess();
    // The queue is emptied silently: no record is reset and neither rows nor delegates are told.
    process.m_downloadingBookArray.clear();
    process.m_willDownloadingBookList.clear();
    process.m_downloadBookList.clear();
    process.setDelegate(nullptr);
    process.setActionDelegate(nullptr);
    process.m_toastView = nullptr;
    process.m_downloadView = PurchaseListView;
}

DownloadProcess::DownloadProcess() = default;

void DownloadProcess::initialize()
{
    m_toastView = nullptr;
}

DownloadProcessDelegate *DownloadProcess::delegate() const
{
    // The raw pointer is handed out only while m_delegateObject is set, so callers must fetch it
    // through this getter and cope with null.
    return m_delegateObject ? m_delegate : nullptr;
}

void DownloadProcess::setDelegate(DownloadProcessDelegate *delegate)
{
    m_delegate = delegate;
    // A delegate whose delegateObject() is null counts as none: it is stored, but the getter does
    // not return it.
    m_delegateObject = delegate ? delegate->delegateObject() : nullptr;
}

DownloadProcessDelegate *DownloadProcess::actionDelegate() const
{
    return m_actionDelegateObject ? m_actionDelegate : nullptr;
}

void DownloadProcess::setActionDelegate(DownloadProcessDelegate *delegate)
{
    m_actionDelegate = delegate;
    m_actionDelegateObject = delegate ? delegate->delegateObject() : nullptr;
}

// A book can be shown by two rows at once, and either may be missing. The second is looked up
// after the first call, so a change made by that call is respected.
template <class Call>
void DownloadProcess::toRows(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo, Call call)
{
    if (!purchaseInfo)
        return;
    if (DownloadStateCell *cell = purchaseInfo->cell())
        call(cell);
    if (DownloadStateCell *cell = purchaseInfo->downloadCell())
        call(cell);
}

// The action delegate is fetched only after the first call has returned, in case that call
// replaced or removed it. An object set in both roles is called twice.
template <class Call>
void DownloadProcess::toDelegates(Call call)
{
    if (DownloadProcessDelegate *first = delegate())
        call(first);
    if (DownloadProcessDelegate *second = actionDelegate())
        call(second);
}

bool DownloadProcess::isExist(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo) const
{
    // The comparison is by uniqueId, so another record of the same book counts as already queued.
    return purchaseInfo
        && (m_willDownloadingBookList.contains(purchaseInfo->uniqueId) || m_downloadBookList.contains(purchaseInfo->uniqueId));
}

void DownloadProcess::addDownload(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo)
{
    if (!purchaseInfo || isExist(purchaseInfo))
        return;
    m_downloadingBookArray.append(purchaseInfo);
    // The waiting entry must exist before _downloadBook is called, which refuses a book it does
    // not find there.
    m_willDownloadingBookList.insert(purchaseInfo->uniqueId, purchaseInfo);
    // With none or one started the book starts at once; with two started the size is 2 and the new
    // one waits.
    if (m_downloadBookList.size() > 1)
        toRows(purchaseInfo, [&](DownloadStateCell *cell) { cell->waiting(purchaseInfo); });
    else
        _downloadBook(purchaseInfo);
}

void DownloadProcess::_downloadBook(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo)
{
    const QString uniqueId = purchaseInfo->uniqueId;
    // Makes a repeated start harmless: a book already started, or cancelled in the meantime, is
    // left alone.
    if (m_downloadBookList.contains(uniqueId) || !m_willDownloadingBookList.contains(uniqueId))
        return;
    // The move to the started map comes before the address request, because both replies check
    // that map and would be ignored if they arrived first.
    m_willDownloadingBookList.remove(uniqueId);
    m_downloadBookList.insert(uniqueId, purchaseInfo);
    purchaseInfo->cellType = CorePurchaseInfo::Downloading;
    // The reader may cancel while the address is on its way; only a book
    // still started then goes on.
    const auto stillStarted = [this, uniqueId, purchaseInfo] {
        // Compares the record and not just the id, so a reply for a cancelled book is not applied
        // to a different record queued later under the same uniqueId.
        return m_downloadBookList.value(uniqueId) == purchaseInfo;
    };
    // The address is not kept on the record; it passes straight to the installer, which gets this
    // queue as its receiver for progress and finish.
    CoreDataManager::sharedInstance().RequestDownloadUrl(
        purchaseInfo,
        [this, purchaseInfo, stillStarted](const QString &downloadUrl) {
            if (stillStarted())
                BookInstallManager::sharedInstance().add(purchaseInfo, downloadUrl, this, m_toastView);
        },
        [this, purchaseInfo, stillStarted](const std::shared_ptr<PlatformError> &error) {
            if (stillStarted())
                downloadBookError(error, purchaseInfo);
        });
}

void DownloadProcess::downloadBookError(const std::shared_ptr<PlatformError> &error,
                                        const std::shared_ptr<CorePurchaseInfo> &purchaseInfo)
{
    AlertRequest alert;
    alert.messageText = error ? error->localizedDescription() : QString();
    AlertService::shared().runModal(alert);
    // Cancelling after the alert frees the slot and starts the next waiting book, so one failed
    // address does not stall the queue.
    cancelBook(purchaseInfo);
}

void DownloadProcess::_nextDownloadBook()
{
    // The staging files are cleared before the delegates hear that everything is finished.
    if (m_downloadingBookArray.isEmpty()) {
        deleteTempFolder();
        toDelegates([](DownloadProcessDelegate *d) { d->downloadActionAllFinished(); });
        m_downloadView = NoView;
        return;
    }
    int downloading = 0;
    // Works on a copy because starting a book can lead back here through a failed request, which
    // removes records from the member array.
    const QList<std::shared_ptr<CorePurchaseInfo>> array = m_downloadingBookArray;
    for (const auto &record : array) {
        if (record->cellType == CorePurchaseInfo::Waiting) {
            // Counts the downloads ahead of the waiting book in queue order. For Downloading,
            // Waiting, Waiting the count is 1 and the second book starts; for Downloading,
            // Downloading, Waiting it is 2 and nothing starts. Records being installed are not
            // counted.
            if (downloading < 2) {
                _downloadBook(record);
                // One call starts one book at most, matching the one slot that a finish or
                // cancellation frees.
                return;
            }
        } else if (record->cellType == CorePurchaseInfo::Downloading) {
            ++downloading;
        }
    }
}

void DownloadProcess::removeFromArray(const QString &uniqueId)
{
    m_downloadingBookArray.removeIf([&uniqueId](const auto &record) { return record->uniqueId == uniqueId; });
}

// Resets the record before telling its rows, so a row that reads it sees the new state. Callers
// pass false for toDelegate when they report to the delegates themselves.
void DownloadProcess::resetAndReportCanceled(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo, bool toDelegate)
{
    purchaseInfo->cellType = CorePurchaseInfo::NotDownloaded;
    purchaseInfo->progress = 0.0;
    toRows(purchaseInfo, [&](DownloadStateCell *cell) { cell->canceled(purchaseInfo); });
    if (toDelegate)
        toDelegates([&](DownloadProcessDelegate *d) { d->downloadActionCanceled(purchaseInfo); });
}

void DownloadProcess::cancelBook(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo)
{
    removeDownload(purchaseInfo);
    // Runs even if nothing was removed, so cancelling a book that is not queued still gives a
    // waiting one its chance.
    _nextDownloadBook();
}

void DownloadProcess::removeDownload(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo)
{
    if (!purchaseInfo)
        return;
    const QString uniqueId = purchaseInfo->uniqueId;
    // A waiting book has not reached the installer, so only the queue's own lists need changing.
    if (const auto waiting = m_willDownloadingBookList.value(uniqueId)) {
        removeFromArray(uniqueId);
        m_willDownloadingBookList.remove(uniqueId);
        resetAndReportCanceled(waiting, true);
    }
    const auto started = m_downloadBookList.value(uniqueId);
    // A book being installed can no longer be cancelled; it stays in both the array and the
    // started map until downloadDidFinish removes it.
    if (started && started->cellType != CorePurchaseInfo::Installing) {
        // The transfer is stopped before the record leaves the lists and is reset, so the rows are
        // told of the cancellation only once the installer has been told to stop.
        BookInstallManager::sharedInstance().stopInstall(started);
        removeFromArray(uniqueId);
        m_downloadBookList.remove(uniqueId);
        resetAndReportCanceled(started, true);
    }
}

void DownloadProcess::removeAllDownload()
{
    BookInstallManager &installer = BookInstallManager::sharedInstance();
    if (!m_downloadBookList.isEmpty())
        installer.allStopInstall();
    const QList<std::shared_ptr<CorePurchaseInfo>> array = m_downloadingBookArray;
    for (const auto &record : array) {
        // The record keeps its Installing state and is not reported as cancelled, though the lists
        // below forget it. Its later finish then finds no queued record and works from the one it
        // was given.
        if (record->cellType == CorePurchaseInfo::Installing)
            continue;
        if (record->cellType == CorePurchaseInfo::Downloading)
            installer.stopInstall(record);
        // No cancellation per book goes to the delegates; they get the single all-finished call
        // below.
        resetAndReportCanceled(record, false);
    }
    m_downloadingBookArray.clear();
    m_downloadBookList.clear();
    m_willDownloadingBookList.clear();
    toDelegates([](DownloadProcessDelegate *d) { d->downloadActionAllFinished(); });
    m_downloadView = NoView;
}

void DownloadProcess::progressed(qint64 received, qint64 total, BookInstallManager *sender,
                                 const std::shared_ptr<CorePurchaseInfo> &purchaseInfo)
{
    (void)sender;
    if (!purchaseInfo)
        return;
    // Set before the length is checked, so a transfer of unknown size is still marked as
    // downloading although no progress is shown.
    purchaseInfo->cellType = CorePurchaseInfo::Downloading;
    // Without a known length there is no fraction to show.
    if (total <= 0 || received < 0)
        return;
    // 50 of 200 bytes gives 0.25. The cap keeps 210 of 200, when more arrives than announced, at
    // 1.0.
    const double progress = qMin(1.0, double(received) / double(total));
    purchaseInfo->progress = progress;
    toRows(purchaseInfo, [&](DownloadStateCell *cell) { cell->progressed(purchaseInfo, progress); });
    toDelegates([&](DownloadProcessDelegate *d) { d->downloadActionActionProgressed(purchaseInfo, progress); });
}

void DownloadProcess::downloadDidFinish(BookInstallManager *sender, const QString &bookPath,
                                        const std::shared_ptr<CorePurchaseInfo> &purchaseInfo, int result)
{
    if (!purchaseInfo)
        return;
    const QString uniqueId = purchaseInfo->uniqueId;
    // The queue's own record of the book, which its rows are registered on;
    // the finish may name the record that replaced it in the lists.
    const std::shared_ptr<CorePurchaseInfo> queued = m_downloadBookList.value(uniqueId);
    // Taken out whatever the result, so the slot is already free when _nextDownloadBook runs at
    // the end. Nothing is queued if removeAllDownload emptied the lists during the installation.
    if (queued) {
        m_downloadBookList.remove(uniqueId);
        removeFromArray(uniqueId);
    }
    BookInstallManager &installer = sender ? *sender : BookInstallManager::sharedInstance();
    // Stays false both when the download failed and when configBook refuses the file, so the two
    // share the clean-up below.
    bool filed = false;
    if (result == 0) {
        if (installer.configBook(purchaseInfo, bookPath)) {
            filed = true;
            // configBook is given only purchaseInfo, so a separate queued record must be marked as
            // installed here before its rows are told.
            if (queued && queued != purchaseInfo)
                queued->cellType = CorePurchaseInfo::Installed;
            toRows(purchaseInfo, [&](DownloadStateCell *cell) { cell->finished(purchaseInfo); });
            if (queued && queued != purchaseInfo)
                toRows(queued, [&](DownloadStateCell *cell) { cell->finished(queued); });
            // Delegates are told once, with the record from the finish, even where the rows of two
            // records were updated.
            toDelegates([&](DownloadProcessDelegate *d) { d->downloadActionFinished(purchaseInfo, 0); });
        }
    }
    if (!filed) {
        // Drops what was downloaded, so a book reset to not downloaded leaves no file of this
        // attempt in use.
        CoreDataManager::sharedInstance().DeleteBookPath(bookPath);
        purchaseInfo->cellType = CorePurchaseInfo::NotDownloaded;
        purchaseInfo->progress = 0.0;
        toRows(purchaseInfo, [&](DownloadStateCell *cell) { cell->canceled(purchaseInfo); });
        // The false keeps the delegates from hearing of the same book twice, since they are told
        // on the next step.
        if (queued && queued != purchaseInfo)
            resetAndReportCanceled(queued, false);
        toDelegates([&](DownloadProcessDelegate *d) { d->downloadActionCanceled(purchaseInfo); });
    }
    _nextDownloadBook();
}

bool DownloadProcess::deleteTempFolder()
{
    const QString bookFolder = CoreDataManager::sharedInstance().m_BookDataPath();
    // Having no book folder, or no "content" folder in it, counts as success: there is nothing to
    // remove.
    if (bookFolder.isEmpty())
        return true;
    const QString folder = QStringLiteral("%1/%2").arg(bookFolder, QStringLiteral("content"));
    QDir dir(folder);
    if (!QFileInfo(folder).isDir())
        return true;
    // The book folder is the reader's choice, and so "content" may hold the
    // reader's own files: only the queue's staging files (and the temporary
    // files of unfinished writes) go.
    static const QRegularExpression Staged(QStringLiteral("^[0-9a-f]{40}(\\.[A-Za-z0-9]+)?(\\.[A-Za-z0-9]{6})?$"));
    // Files the installer still works with are kept even if their names match. They are compared
    // as text with the entry's path, folder included.
    const QStringList inUse = BookInstallManager::sharedInstance().stagingFilesInUse();
    bool ok = true;
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        // Forty lowercase hex digits match alone, with an extension such as ".zip", or with a
        // further six-character ending such as ".zip.Ab12Cd". A name like "notes.txt" does not
        // match and is kept.
        if (!Staged.match(entry.fileName()).hasMatch() || inUse.contains(entry.filePath()))
            continue;
        // One file that cannot be removed makes the result false but does not stop the others from
        // being tried.
        if (!QFile::remove(entry.filePath()))
            ok = false;
    }
    // The folder goes only when nothing at all is left in it, hidden entries and subfolders
    // included; a folder kept for the reader's files is not a failure.
    if (dir.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        ok = QDir(bookFolder).rmdir(QStringLiteral("content")) && ok;
    return ok;
}

void DownloadProcess::openBook(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo)
{
    if (!purchaseInfo)
        return;
    const std::shared_ptr<CoreBookInfo> book = CoreDataManager::sharedInstance().m_BookList().value(purchaseInfo->uniqueId);
    if (!book)
        return;
    // Opening goes through the library's shared book opener, which is not
    // part of the queue yet.
}
