// The one open viewer: opening a book's viewer over the tabs, and releasing it when it closes.
#include "MainViewController.h"
#include "MainViewControllerPrivate.h"

#include "CoreBookInfo.h"
#include "Dispatch.h"
#include "DownloadProcess.h"
#include "Localized.h"
#include "NotificationCenter.h"

#include <QGridLayout>
#include <QLoggingCategory>
#include <QWidget>

namespace {

// Opens, replaces and releases the single viewer laid over the tab screen. The notification
// handlers go through openViewer, which swaps out a viewer showing a different book. The
// WithBookInfo methods go straight to createViewer, which does nothing while a viewer is shown.
// createViewer sets m_viewer and isViewerShow and releaseViewer clears both, each reporting the
// change through viewerShownChanged.
Q_LOGGING_CATEGORY(lcMain, "orvel.shell.main")

} // namespace

using namespace MainViewControllerPrivate;

void MainViewController::showEPUBViewer(const Notification &notification)
{
    openViewer(ViewerKind::EPUB, notification);
}

void MainViewController::showComicViewer(const Notification &notification)
{
    openViewer(ViewerKind::Comic, notification);
}

void MainViewController::showPDFViewer(const Notification &notification)
{
    if (Dispatch::isMainThread()) {
        openPDFViewer(notification);
        return;
    }
    QPointer<MainViewController> self(this);
    // The block reads the notification by reference, so this relies on mainSync returning only
    // after the block has run. The QPointer covers a controller destroyed before its turn comes.
    Dispatch::mainSync([self, &notification] {
        if (self)
            self->openPDFViewer(notification);
    });
}

void MainViewController::openPDFViewer(const Notification &notification)
{
    openViewer(ViewerKind::PDF, notification);
}

void MainViewController::openViewer(ViewerKind kind, const Notification &notification)
{
    const auto book = notification.objectAs<std::shared_ptr<CoreBookInfo>>();
    if (!book)
        return;
    // The match is on the book alone, not the kind. With book 7 open, a request for 7 leaves its
    // viewer as it is, while a request for 8 releases it first, because createViewer refuses while
    // isViewerShow is still true.
    if (m_viewer && m_viewer->uniqueId == book->uniqueId)
        return;
    if (m_viewer)
        releaseViewer();
    createViewer(kind, book);
}

void MainViewController::showEPUBViewerWithBookInfo(const std::shared_ptr<CoreBookInfo> &book)
{
    createViewer(ViewerKind::EPUB, book);
}

void MainViewController::showPDFViewerWithBookInfo(const std::shared_ptr<CoreBookInfo> &book)
{
    createViewer(ViewerKind::PDF, book);
}

void MainViewController::showComicViewerWithBookInfo(const std::shared_ptr<CoreBookInfo> &book)
{
    createViewer(ViewerKind::Comic, book);
}

void MainViewController::createViewer(ViewerKind kind, const std::shared_ptr<CoreBookInfo> &book)
{
    if (isViewerShow || !book)
        return;
    const ViewerFactory &factory = viewerSlot(kind);
    if (!factory) {
        qCWarning(lcMain) << "No viewer is available for this kind of book; not opening" << book->uniqueId;
        return;
    }
    // Set before the factory runs, so that a nested request made meanwhile stops at the guard
    // above. A null result has to clear it again, or every later createViewer call would return
    // early.
    isViewerShow = true;
    BaseViewer *created = factory(book);
    if (!created) {
        isViewerShow = false;
        return;
    }
    created->setParent(this);
    m_viewer = created;
    created->uniqueId = book->uniqueId;
    if (QWidget *viewerView = created->view()) {
        // Over the top bar and the tab area; the tab screen stays alive
        // underneath.
        m_rootLayout->addWidget(viewerView, 0, 0, 2, 1);
        viewerView->show();
        viewerView->raise();
        DownloadProcess::sharedDownloadProcess().setToastView(viewerView);
        viewerView->setFocus();
    }
    // Listeners hear of the viewer before it starts; MainWindow disables its delete-cache command
    // on this signal.
    emit viewerShownChanged(true);
    created->readyToStart();
}

void MainViewController::releaseViewer(bool closedItself)
{
    BaseViewer *going = m_viewer;
    // Both members are cleared before the viewer is touched, so a handler re-entered during the
    // teardown finds no viewer and does not release it twice.
    m_viewer = nullptr;
    const bool wasShown = isViewerShow;
    isViewerShow = false;
    if (going) {
        // A viewer that reported its own closing is past this step; only one being replaced is
        // told to close.
        if (!closedItself)
            going->closeQuietly();
        if (QWidget *viewerView = going->view()) {
            viewerView->hide();
            m_rootLayout->removeWidget(viewerView);
            viewerView->setParent(nullptr);
        }
        // The viewer posts its closing notification from its own handler.
        releaseLater(going);
    }
    // Replacing a book therefore emits false here and then true from createViewer.
    if (going || wasShown)
        emit viewerShownChanged(false);
}

void MainViewController::resetWindowTitle()
{
    if (QWidget *window = m_view->window())
        window->setWindowTitle(Localized::string(QStringLiteral("appTitle")));
}

void MainViewController::showMyLibrary(const Notification &)
{
    if (m_viewer)
        releaseViewer(true);
    // During shutdown the viewer is still released, but the title and the tabs are left alone.
    if (m_shuttingDown)
        return;
    resetWindowTitle();
    showMyLibraryView();
}

void MainViewController::closeViewer(const Notification &)
{
    if (m_viewer)
        releaseViewer(true);
    if (m_shuttingDown)
        return;
    resetWindowTitle();
    setFirstDefaultResponder();
}

void MainViewController::showPurchaseList(const Notification &)
{
    resetWindowTitle();
    showPurchaseListView();
}

void MainViewController::showBookClubList(const Notification &)
{
    resetWindowTitle();
    showBookClubListView();
}

void MainViewController::notifyWindowWillCloseToViewer()
{
    // This only asks the viewer to close; m_viewer stays set until a closing notification leads to
    // releaseViewer.
    if (m_viewer)
        m_viewer->readyToCloseViewer();
}
