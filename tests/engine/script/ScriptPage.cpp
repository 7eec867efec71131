/*
 * Turns the asynchronous web page calls into blocking ones by running a nested event loop until a
 * callback or a time limit ends it. Loading and script calls note their result in local variables,
 * while waiting for a report polls the list kept by the recorder. That list grows until
 * clearReports() is called, so a wait can be satisfied by a report that arrived earlier.
 */
#include "ScriptPage.h"

#include "BookSchemeHandler.h"
#include "ReportRecorder.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

ScriptPage::ScriptPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent)
    , m_recorder(new ReportRecorder(this))
{
}

QStringList ScriptPage::reports() const
{
    return m_recorder->reports;
}

void ScriptPage::clearReports()
{
    m_recorder->reports.clear();
}

bool ScriptPage::loadAndWait(const QUrl &url, int timeoutMs)
{
    QEventLoop loop;
    bool finished = false;
    bool ok = false;
    const auto connection = connect(this, &QWebEnginePage::loadFinished, &loop, [&](bool success) {
        finished = true;
        ok = success;
        loop.quit();
    });
    // The loop is the timer's context object, so a timeout still pending when this method returns
    // is dropped together with the loop.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    load(url);
    // A quit() that comes before exec() has no effect, so a load that has already finished must
    // not enter the loop or it would sit there until the timeout.
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    disconnect(connection);
    return finished && ok;
}

QVariant ScriptPage::run(const QString &script, int timeoutMs)
{
    QEventLoop loop;
    bool done = false;
    QVariant result;
    runJavaScript(script, [&](const QVariant &value) {
        done = true;
        result = value;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!done)
        ADD_FAILURE() << "script did not answer in time: " << script.left(200).toStdString();
    return result;
}

bool ScriptPage::waitForReport(const QString &prefix, int timeoutMs)
{
    QEventLoop loop;
    QTimer poll;
    connect(&poll, &QTimer::timeout, &loop, [&] {
        if (hasReport(prefix))
            loop.quit();
    });
    poll.start(10);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    if (!hasReport(prefix))
        loop.exec();
    // The loop also ends on the timeout, so the list is checked again to tell the two cases apart.
    return hasReport(prefix);
}

bool ScriptPage::hasReport(const QString &prefix) const
{
    for (const QString &report : m_recorder->reports) {
        if (report.startsWith(prefix))
            return true;
    }
    return false;
}

bool ScriptPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    // Refusing the request keeps the current document in place, where following it would replace
    // the page under test.
    if (BookSchemeHandler::reportSchemes().contains(url.scheme().toLatin1()))
        return false;
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

void ScriptPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                          int lineNumber, const QString &sourceId)
{
    Q_UNUSED(level);
    m_console.append(QStringLiteral("%1:%2 %3").arg(sourceId).arg(lineNumber).arg(message));
}
