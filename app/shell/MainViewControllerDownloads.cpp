// The download queue seen from the main window: the download button's progress, library refreshes after downloads.
#include "MainViewController.h"
#include "MainViewControllerPrivate.h"

#include "Dispatch.h"
#include "DownloadProcess.h"
#include "ProgressBarAnimation.h"
#include "TabScreen.h"

#include <QMutexLocker>
#include <QProgressBar>

using namespace MainViewControllerPrivate;

// Turns the download queue's callbacks into changes of the download button's bar, the open
// download panel and the library. Work started by the callbacks is posted through Dispatch::main
// with a guarded pointer, so that a window or panel destroyed before the call runs is skipped. The
// progress, cancel and finish callbacks each step a counter of their own for the bar. Library
// refreshes are counted in _arrRefresh under _refreshLock: completed downloads raise it, and
// refreshEndMyLibrary lowers it and schedules another refresh until it reaches zero.
void MainViewController::DownloadAllRemoved(const QList<std::shared_ptr<CorePurchaseInfo>> &)
{
    stopProgress();
    // The queue is cancelled here, whichever list is shown, so that no book
    // goes on downloading after its row left the panel; the list screen that
    // exists then refreshes its rows.
    DownloadProcess &queue = DownloadProcess::sharedDownloadProcess();
    if (queue.isDownloading())
        queue.removeAllDownload();
    if (m_purchaseListViewController)
        m_purchaseListViewController->downloadAllCancel();
    if (m_bookClubListViewController)
        m_bookClubListViewController->downloadAllCancel();
}

// ---- Download progress

void MainViewController::stopProgress()
{
    m_progressAnimating = false;
    ProgressBarAnimation::stop(downloadButtonProgressBar);
    downloadButtonProgressBar->setValue(0);
}

// Picks the value on the calling thread and posts only the widget work. One queued book shows its
// own progress, so 0.5 gives 50; with several books no single figure fits, and the bar sweeps by
// the caller's counter instead.
void MainViewController::showProgress(int &counter)
{
    const QList<std::shared_ptr<CorePurchaseInfo>> &books = DownloadProcess::sharedDownloadProcess().downloadingBookArray();
    QPointer<MainViewController> self(this);
    if (books.isEmpty()) {
        // An empty queue puts the bar to rest; the counter keeps its value for the next call.
        Dispatch::main([self] {
            if (self)
                self->stopProgress();
        });
        return;
    }
    int value = 0;
    if (books.size() == 1) {
        value = int(books.first()->progress * 100.0);
    } else if (counter != 100) {
        // From 0, successive calls show 0, 10, 20 and so on to 90, then 100, and start over. The
        // test is for exactly 100, so a counter must stay a multiple of ten.
        value = counter;
        counter += 10;
    } else {
        value = 100;
        counter = 0;
    }
    Dispatch::main([self, value] {
        if (!self)
            return;
        self->m_progressAnimating = true;
        ProgressBarAnimation::start(self->downloadButtonProgressBar);
        self->downloadButtonProgressBar->setValue(value);
    });
}

void MainViewController::reloadDownloadPanelLater()
{
    if (!m_downloadViewController)
        return;
    QPointer<DownloadViewController> panel = m_downloadViewController;
    Dispatch::main([panel] {
        if (panel)
            panel->downloadDataList();
    });
}

void MainViewController::downloadActionActionProgressed(const std::shared_ptr<CorePurchaseInfo> &, double)
{
    showProgress(progressCounter());
}

void MainViewController::downloadActionCanceled(const std::shared_ptr<CorePurchaseInfo> &)
{
    reloadDownloadPanelLater();
    showProgress(cancelCounter());
}

void MainViewController::downloadActionFinished(const std::shared_ptr<CorePurchaseInfo> &, int result)
{
    reloadDownloadPanelLater();
    showProgress(finishCounter());
    // Only a result of 0 asks for a library refresh; the panel and the bar are updated for any
    // result.
    if (result == 0)
        pendingRefreshMyLibrary();
}

void MainViewController::downloadActionAllFinished()
{
    reloadDownloadPanelLater();
    if (!DownloadProcess::sharedDownloadProcess().isDownloading()) {
        QPointer<MainViewController> self(this);
        Dispatch::main([self] {
            if (self)
                self->stopProgress();
        });
    }
    pendingRefreshMyLibrary();
}

void MainViewController::pendingRefreshMyLibrary()
{
    int count = 0;
    {
        QMutexLocker locker(&_refreshLock);
        // Counted even if a refresh is running, so that refreshEndMyLibrary finds the request and
        // schedules it.
        count = ++_arrRefresh;
    }
    if (count <= 0 || _isRefreshMyLibrary) {
        _isRefreshMyLibrary = false;
        return;
    }
    scheduleLibraryRefresh();
}

void MainViewController::refreshEndMyLibrary(const Notification &)
{
    int count = 0;
    {
        QMutexLocker locker(&_refreshLock);
        // Held at zero, so that a refresh nobody counted cannot cancel out a later request. With
        // three requests counted, two ends leave 2 and then 1 and schedule again; the third leaves
        // 0 and stops.
        if (_arrRefresh > 0)
            --_arrRefresh;
        count = _arrRefresh;
    }
    if (count <= 0) {
        _isRefreshMyLibrary = false;
        return;
    }
    scheduleLibraryRefresh();
}

void MainViewController::scheduleLibraryRefresh()
{
    QPointer<MainViewController> self(this);
    Dispatch::main([self] {
        if (!self || !self->m_myLibraryViewController)
            return;
        self->_isRefreshMyLibrary = true;
        self->reloadStoreBooks();
        self->_isRefreshMyLibrary = false;
    });
}
