/*
 * Gives a test program a throwaway home folder and an environment pointing into it, then offers
 * helpers for files and for waiting on the event loop. The temporary folder sits in one static
 * holder that prepare() fills and homePath() and freshFolder() read. prepare() has to run before
 * the Qt application object exists, because the platform plugin is chosen from the environment at
 * start-up.
 */
#include "TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <unistd.h>

// Defined per test program by orvel_test(): true for the "gui" programs.
extern const bool kOrvelGuiTest;

namespace {

// Returned by reference so that prepare() can fill it; null until then. QTemporaryDir deletes the
// folder when the static is destroyed at normal exit.
std::unique_ptr<QTemporaryDir> &home()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}

void setEnv(const char *name, const QString &value)
{
    ::setenv(name, value.toUtf8().constData(), 1);
}

} // namespace

namespace TestEnvironment {

void prepare()
{
    setEnv("TZ", QStringLiteral("Asia/Seoul"));
    ::tzset();
    if (!std::getenv("LANG"))
        setEnv("LANG", QStringLiteral("ko_KR.UTF-8"));

    home() = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/orvel-test-XXXXXX"));
    const QString root = home()->path();
    setEnv("HOME", root);
    setEnv("XDG_DATA_HOME", root + QStringLiteral("/.local/share"));
    setEnv("XDG_CONFIG_HOME", root + QStringLiteral("/.config"));
    setEnv("XDG_CACHE_HOME", root + QStringLiteral("/.cache"));
    setEnv("XDG_DOCUMENTS_DIR", root + QStringLiteral("/Documents"));
    setEnv("XDG_RUNTIME_DIR", root + QStringLiteral("/.runtime"));
    for (const char *sub : {"/.local/share", "/.config", "/.cache", "/Documents", "/.runtime"})
        QDir().mkpath(root + QLatin1String(sub));
    // The XDG rules want the runtime folder open to its owner alone, which mkpath() under the
    // usual umask would not give.
    QFile::setPermissions(root + QStringLiteral("/.runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    if (kOrvelGuiTest) {
        if (::geteuid() == 0) {
            // The web engine's sandbox cannot run as root.
            setEnv("QTWEBENGINE_CHROMIUM_FLAGS", QStringLiteral("--no-sandbox"));
            setEnv("QTWEBENGINE_DISABLE_SANDBOX", QStringLiteral("1"));
        }
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
            setEnv("QT_QPA_PLATFORM", QStringLiteral("offscreen"));
    } else {
        setEnv("QT_QPA_PLATFORM", QStringLiteral("offscreen"));
    }
}

QString homePath()
{
    return home() ? home()->path() : QString();
}

QString fixturesPath()
{
    const char *dir = std::getenv("ORVEL_TEST_FIXTURES");
    return dir ? QString::fromUtf8(dir) : QString();
}

QString freshFolder(const QString &name)
{
    const QString path = homePath() + QStringLiteral("/tmp/") + name + QLatin1Char('-')
                         + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(path);
    return path;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The condition is tested before the first 10 ms round, so one that already holds returns at once,
// and again after the last, so one met just as time runs out still counts. It is called repeatedly
// and must bear that.
bool runUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < timeoutMs) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return condition();
}

} // namespace TestEnvironment
