/*
 * Passes navigation requests and console messages on to callbacks.
 */
#include "JOVWebPage.h"

JOVWebPage::JOVWebPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent)
{
}

bool JOVWebPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    // Without a callback every navigation is refused, so it has to be set before loading.
    return m_navigation ? m_navigation(url, type, isMainFrame) : false;
}

void JOVWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &message, int lineNumber,
                                          const QString &sourceID)
{
    if (m_console)
        m_console(QStringLiteral("%1:%2 %3").arg(sourceID).arg(lineNumber).arg(message));
}

QWebEnginePage *JOVWebPage::createWindow(WebWindowType)
{
    // Null means no window opens for a link or script.
    return nullptr;
}
