/*
 * Registers with MainViewController the lambdas that make its tab screens and book viewers.
 * Registering builds none of them: a screen or viewer is made when its lambda is called, and each
 * call makes a new object. install() must run before the window asks for its content, so
 * ProgramStart::run calls it ahead of creating AppDelegate.
 */
#include "MainContentFactories.h"

#include "BookClubListViewController.h"
#include "ComicViewer.h"
#include "JOVePubViewController.h"
#include "MainViewController.h"
#include "MyLibraryViewController.h"
#include "PDFViewer.h"
#include "PurchaseListViewController.h"

void MainContentFactories::install()
{
    // An empty slot leaves its tab's content area empty and refuses its books.
    MainViewController::setMyLibraryViewControllerFactory(
        [](TabScreenHost *) -> TabScreen * { return new MyLibraryViewController; });
    // This screen and the book club list receive their host before they are handed back; the
    // library screen above ignores the host.
    MainViewController::setPurchaseListViewControllerFactory([](TabScreenHost *host) -> TabScreen * {
        auto *screen = new PurchaseListViewController;
        screen->setTabScreenHost(host);
        return screen;
    });
    MainViewController::setBookClubListViewControllerFactory([](TabScreenHost *host) -> TabScreen * {
        auto *screen = new BookClubListViewController;
        screen->setTabScreenHost(host);
        return screen;
    });
    MainViewController::setViewerFactory(
        MainViewController::ViewerKind::EPUB, [](const std::shared_ptr<CoreBookInfo> &book) -> BaseViewer * {
            return new JOVePubViewController(QStringLiteral("JOVePubViewController"), book);
        });
    MainViewController::setViewerFactory(
        MainViewController::ViewerKind::PDF,
        [](const std::shared_ptr<CoreBookInfo> &book) -> BaseViewer * { return new PDFViewer(book); });
    MainViewController::setViewerFactory(
        MainViewController::ViewerKind::Comic,
        [](const std::shared_ptr<CoreBookInfo> &book) -> BaseViewer * { return new ComicViewer(book); });
}
