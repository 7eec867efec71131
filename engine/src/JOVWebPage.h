#pragma once

#include <QWebEnginePage>

#include <functional>

// The page of a JOVWebView: hands every navigation to the view's policy
// and its console messages to the view's trace.
class JOVWebPage : public QWebEnginePage {
    Q_OBJECT

public:
    using NavigationHandler = std::function<bool(const QUrl &url, NavigationType type, bool isMainFrame)>;
    using ConsoleHandler = std::function<void(const QString &message)>;

    JOVWebPage(QWebEngineProfile *profile, QObject *parent);

    void setNavigationHandler(NavigationHandler handler) { m_navigation = std::move(handler); }
    void setConsoleHandler(ConsoleHandler handler) { m_console = std::move(handler); }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber,
                                  const QString &sourceID) override;
    // Pages never open windows of their own.
    QWebEnginePage *createWindow(WebWindowType type) override;

private:
    NavigationHandler m_navigation;
    ConsoleHandler m_console;
};
