// orvel_sample_store: the sample store on 127.0.0.1 as a program of its own,
// so that the purchase and book-club screens can be tried by hand.
//
//     orvel_sample_store [--port N] [--slow] [--broken EBOOK_ID]
//
// --slow serves the book files slowly, so that downloads can be watched and
// cancelled; --broken breaks off the file of one book half-way.
// It prints the environment the program needs to use it and, while it runs,
// one line per request it answers. Ctrl+C ends it.
#include "Bundle.h"
#include "FakeStore.h"
#include "SampleStore.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    int port = 8765;
    const qsizetype at = args.indexOf(QStringLiteral("--port"));
    if (at >= 0) {
        bool ok = false;
        port = args.value(at + 1).toInt(&ok);
        if (!ok || port <= 0 || port > 65535) {
            err << "usage: orvel_sample_store [--port N]\n";
            return 2;
        }
    }

    FakeStore store(port);
    if (store.port() == 0) {
        err << "port " << port << " on 127.0.0.1 is taken; choose another with --port\n";
        return 1;
    }
    SampleStore::install(store);
    const QString broken = args.indexOf(QStringLiteral("--broken")) >= 0
        ? args.value(args.indexOf(QStringLiteral("--broken")) + 1) : QString();
    if (args.contains(QStringLiteral("--slow")) || !broken.isEmpty())
        SampleStore::slowBooks(store, 128, args.contains(QStringLiteral("--slow")) ? 250 : 0, broken);

    out << "Sample store on " << store.baseUrl() << "\n"
        << "Start the program with:\n";
    for (const char *key : {"Orvel Platform API Server", "Orvel Store API Server"})
        out << "  export " << Bundle::environmentName(QString::fromLatin1(key)) << '=' << store.baseUrl() << "\n";
    out << "Sign in with any user id and password.\n" << Qt::flush;

    // One line per request, as they arrive.
    QTimer log;
    qsizetype shown = 0;
    QObject::connect(&log, &QTimer::timeout, &app, [&] {
        const QList<FakeStore::Request> requests = store.requests();
        for (; shown < requests.size(); ++shown)
            out << requests.at(shown).method << ' ' << requests.at(shown).path << "\n";
        out << Qt::flush;
    });
    log.start(250);
    return app.exec();
}
