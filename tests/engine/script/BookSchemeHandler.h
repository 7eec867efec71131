#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QWebEngineUrlSchemeHandler>

// Serves the test pages under "kavobook:" from memory, and the page script
// from the engine's resources at "kavobook:///kavo/KavoEngine.min.js".
// Installed for the report schemes as well, whose navigations the page
// refuses before any request is made.
class BookSchemeHandler : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT

public:
    static const QByteArray scheme;
    static const QList<QByteArray> &reportSchemes();
    static const QString scriptUrl;

    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void setFile(const QString &path, const QByteArray &data, const QByteArray &mimeType);
    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    struct File {
        QByteArray data;
        QByteArray mimeType;
    };
    QMap<QString, File> m_files;
};
