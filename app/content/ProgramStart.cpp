#include "ProgramStart.h"

#include "AlertService.h"
#include "AppDelegate.h"
#include "Images.h"
#include "JOVURLProtocol.h"
#include "Localized.h"
#include "MainContentFactories.h"
#include "MainWindow.h"
#include "ProcessSettings.h"
#include "ProgramCopyLock.h"
#include "QtTranslations.h"
#include "TerminationRequests.h"

#include <QApplication>
#include <QStandardPaths>

int ProgramStart::run(int argc, char **argv, const std::function<void(QApplication &)> &started)
{
    ProcessSettings::apply();
    // The reading engine's page schemes must be known before Qt starts.
    JOVURLProtocol::registerSchemes();
    QCoreApplication::setOrganizationName(QStringLiteral("Orvel"));
    QCoreApplication::setApplicationName(QStringLiteral("PAXEL_eBook"));
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QtTranslations::installProgramLanguage();
    QGuiApplication::setDesktopFileName(QStringLiteral("com.orvel.paxel.ebook"));
    QGuiApplication::setWindowIcon(Images::icon(QStringLiteral("com.orvel.paxel.ebook")));
    // Panels and sheets come and go; the process ends only through the main
    // window's close path (status 0).
    QGuiApplication::setQuitOnLastWindowClosed(false);

    // A second copy on the same library says so and ends before it touches
    // the library.
    ProgramCopyLock copyLock(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    if (copyLock.tryAcquire() == ProgramCopyLock::Result::HeldByAnotherCopy) {
        AlertRequest request;
        request.messageText = Localized::string(QStringLiteral("ProgramAlreadyRunningTitle"));
        request.informativeText = Localized::string(QStringLiteral("ProgramAlreadyRunningMsg"));
        request.buttons = {Localized::string(QStringLiteral("ok"))};
        AlertService::shared().runModal(request);
        return 0;
    }

    // The tab screens and the viewers plug into the main window's factory
    // slots.
    MainContentFactories::install();

    AppDelegate delegate;
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate,
                     [&delegate] { delegate.applicationWillTerminate(); });
    // A session that ends closes the program as its window's close button
    // does, so that the open book's place and everything else is saved.
    TerminationRequests::install([&delegate] {
        if (MainWindow *window = delegate.window())
            window->close();
        else
            QCoreApplication::exit(0);
    });
    if (started)
        started(app);
    delegate.applicationDidFinishLaunching();
    return app.exec();
}
