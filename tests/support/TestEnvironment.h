#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// The environment every test program runs in: a private HOME and XDG
// folders, the time zone pinned to Asia/Seoul, and fixture locations.
namespace TestEnvironment {

// Sets up the process environment; called by the test main before Qt starts.
void prepare();

// The temporary folder standing in for the user's home.
QString homePath();

// Folder of the small fixtures kept in tests/fixtures.
QString fixturesPath();

// Folder of the real books in shared/fixtures (may be absent on a bare checkout).

// A fresh, empty folder under the private home for one test.
QString freshFolder(const QString &name);

// Writes the bytes to the file, replacing it; false when it cannot.
bool writeFile(const QString &path, const QByteArray &bytes);
// The file's bytes; empty when it cannot be read.
QByteArray readFile(const QString &path);

// Runs the event loop until the condition holds or the time is up; false on
// time-out. Web-view tests wait with this: the web engine's pages answer
// only while the event loop runs, and a wait that polls it instead
// (processEvents and sleep, as QTest::qWaitFor does) left every page load
// and script call waiting for seconds.
bool runUntil(const std::function<bool()> &condition, int timeoutMs);

} // namespace TestEnvironment
