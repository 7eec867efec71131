// PAXEL_eBook: the desktop reading client.
#include "AppDelegate.h"
#include "BookClubListViewController.h"
#include "ComicViewer.h"
#include "Images.h"
#include "JOVURLProtocol.h"
#include "JOVePubViewController.h"
#include "MainViewController.h"
#include "MyLibraryViewController.h"
#include "OrvelDB.h"
#include "PDFViewer.h"
#include "PurchaseListViewController.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // The reading engine's page schemes must be known before Qt starts.
    JOVURLProtocol::registerSchemes();
    QCoreApplication::setOrganizationName(QStringLiteral("Orvel"));
    QCoreApplication::setApplicationName(QStringLiteral("PAXEL_eBook"));
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("com.orvel.paxel.ebook"));
    QGuiApplication::setWindowIcon(Images::icon(QStringLiteral("com.orvel.paxel.ebook")));
    // Panels and sheets come and go; the process ends only through the main
    // window's close path (status 0).
    QGuiApplication::setQuitOnLastWindowClosed(false);

    // The tab screens and the viewers plug into the main window's factory
    // slots; an empty slot leaves its tab's content area empty and refuses
    // its books.
    MainViewController::setMyLibraryViewControllerFactory(
        [](TabScreenHost *) -> TabScreen * { return new MyLibraryViewController; });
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

    AppDelegate delegate;
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate,
                     [&delegate] { delegate.applicationWillTerminate(); });
    delegate.applicationDidFinishLaunching();
    return app.exec();
}
