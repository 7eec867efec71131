// PAXEL_eBook: the desktop reading client.
#include "JOVURLProtocol.h"
#include "Localized.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    // The reading engine's page schemes must be known before Qt starts.
    JOVURLProtocol::registerSchemes();
    QCoreApplication::setOrganizationName(QStringLiteral("Orvel"));
    QCoreApplication::setApplicationName(QStringLiteral("PAXEL_eBook"));
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);

    QMainWindow window;
    window.setWindowTitle(Localized::string(QStringLiteral("appTitle")));
    window.resize(1280, 800);
    window.show();

    // Closing the main window ends the event loop with status 0; a failure
    // that ends it otherwise keeps its status.
    return app.exec();
}
