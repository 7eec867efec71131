/*
 * Blocks every request whose URL scheme is missing from a short fixed list; the test reads the
 * scheme alone, so host and path play no part.
 */
#include "JOVRequestInterceptor.h"

#include "JOVURLProtocol.h"

#include <QUrl>

bool JOVRequestInterceptor::isAllowed(const QUrl &url)
{
    const QByteArray scheme = url.scheme().toLatin1();
    return scheme == JOVURLProtocol::FileScheme || scheme == JOVURLProtocol::EngineScheme
        || scheme == QByteArrayLiteral("data") || scheme == QByteArrayLiteral("blob")
        || scheme == QByteArrayLiteral("about");
}

void JOVRequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    if (!isAllowed(info.requestUrl()))
        info.block(true);
}
