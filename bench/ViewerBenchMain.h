#pragma once

#include "JOVURLProtocol.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <unistd.h>

// The whole run of a benchmark that opens books in the EPUB viewer: a
// private home, so that it never touches the user's library, the web
// engine's settings, and the benchmarks.
inline int runViewerBench(int argc, char **argv, const char *name)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/orvel-bench-XXXXXX"));
    const QString root = home.path();
    for (const char *sub : {"/.local/share", "/.config", "/.cache", "/Documents", "/.runtime"})
        QDir().mkpath(root + QLatin1String(sub));
    ::setenv("HOME", root.toUtf8().constData(), 1);
    ::setenv("XDG_DATA_HOME", (root + QStringLiteral("/.local/share")).toUtf8().constData(), 1);
    ::setenv("XDG_CONFIG_HOME", (root + QStringLiteral("/.config")).toUtf8().constData(), 1);
    ::setenv("XDG_CACHE_HOME", (root + QStringLiteral("/.cache")).toUtf8().constData(), 1);
    ::setenv("XDG_DOCUMENTS_DIR", (root + QStringLiteral("/Documents")).toUtf8().constData(), 1);
    if (::geteuid() == 0) {
        ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox", 1);
        ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    }
    QCoreApplication::setOrganizationName(QStringLiteral("OrvelBench"));
    QCoreApplication::setApplicationName(QString::fromLatin1(name));
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    JOVURLProtocol::registerSchemes();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
