/*
 * Answers the page's requests from memory, taking the page script from a resource and other paths
 * from what setFile() stored beforehand; an unknown path fails the request. The book and report
 * schemes are registered while static objects are initialized, so linking this code in is enough.
 */
#include "BookSchemeHandler.h"

#include <QBuffer>
#include <QFile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

const QByteArray BookSchemeHandler::scheme = QByteArrayLiteral("kavobook");
const QString BookSchemeHandler::scriptUrl = QStringLiteral("kavobook:///kavo/KavoEngine.min.js");

const QList<QByteArray> &BookSchemeHandler::reportSchemes()
{
    static const QList<QByteArray> schemes{"touchstart", "touchend", "kavoscheme", "kavoimgscheme", "ios-log"};
    return schemes;
}

namespace {

// Schemes have to be known before the web engine starts, that is before the
// test main creates the application object.
const bool schemesRegistered = [] {
    // The scheme name is ready here because it is defined earlier in the same source file;
    // reportSchemes() builds its list on first call and so does not depend on that order.
    QWebEngineUrlScheme book(BookSchemeHandler::scheme);
    book.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    book.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(book);
    for (const QByteArray &name : BookSchemeHandler::reportSchemes()) {
        QWebEngineUrlScheme report(name);
        report.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        QWebEngineUrlScheme::registerScheme(report);
    }
    return true;
}();

} // namespace

void BookSchemeHandler::setFile(const QString &path, const QByteArray &data, const QByteArray &mimeType)
{
    m_files.insert(path, File{data, mimeType});
}

void BookSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    const QString path = job->requestUrl().path();
    QByteArray data;
    QByteArray mimeType;
    // Tested before the stored files, so a document stored under the script's path would not be
    // served.
    if (QUrl(scriptUrl).path() == path) {
        QFile script(QStringLiteral(":/kavo/KavoEngine.min.js"));
        if (!script.open(QIODevice::ReadOnly)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        data = script.readAll();
        mimeType = QByteArrayLiteral("text/javascript");
    } else if (m_files.contains(path)) {
        data = m_files.value(path).data;
        mimeType = m_files.value(path).mimeType;
    } else {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // The job owns the buffer, which has to outlive this method because its data is read after
    // reply() returns.
    auto *buffer = new QBuffer(job);
    buffer->setData(data);
    buffer->open(QIODevice::ReadOnly);
    job->reply(mimeType, buffer);
}
