#pragma once

#include <QWebEngineUrlRequestInterceptor>

// Lets the engine's pages fetch only what the engine serves itself: book
// files and pages, the page script and fonts, and inline data. Remote and
// local-file requests are blocked, whatever a book's markup asks for.
class JOVRequestInterceptor : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT

public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    static bool isAllowed(const QUrl &url);
    void interceptRequest(QWebEngineUrlRequestInfo &info) override;
};
