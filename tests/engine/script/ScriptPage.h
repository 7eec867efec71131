#pragma once

#include <QStringList>
#include <QVariant>
#include <QWebEnginePage>

class ReportRecorder;

// A web page that runs the page script's calls synchronously for tests and
// catches the script's reports (on the page's web channel); navigations to
// the report schemes are refused, as the engine's web view does.
class ScriptPage : public QWebEnginePage
{
    Q_OBJECT

public:
    explicit ScriptPage(QWebEngineProfile *profile, QObject *parent = nullptr);

    // Loads the URL and waits for the load to finish; false on failure or
    // when the time limit passes.
    bool loadAndWait(const QUrl &url, int timeoutMs = 30000);

    // Evaluates the script and waits for its value (invalid after the time
    // limit, which also fails the running test).
    QVariant run(const QString &script, int timeoutMs = 20000);

    // Reports received so far, as "prefix:payload" texts in arrival order.
    QStringList reports() const;
    void clearReports();
    // Waits until a report starting with `prefix` has arrived.
    bool waitForReport(const QString &prefix, int timeoutMs = 5000);

    QStringList consoleMessages() const { return m_console; }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                  int lineNumber, const QString &sourceId) override;

private:
    bool hasReport(const QString &prefix) const;

    ReportRecorder *m_recorder = nullptr;
    QStringList m_console;
};
