/*
 * Builds the PlatformError values that a failed store call ends with. Each failure kind pairs a
 * domain with that layer's own code, so a caller can tell failures apart by domain and code, while
 * the localized description is meant for the reader. Transport and parse errors also carry the
 * lower layer's text as a reason.
 */
#include "OrvelServerError.h"

#include "Localized.h"

#include <QJsonParseError>
#include <QNetworkReply>
#include <QXmlStreamReader>

namespace OrvelServerError {

std::shared_ptr<PlatformError> make(const QString &domain, int code, const QString &description)
{
    return PlatformError::make(domain, code, {{PlatformError::LocalizedDescriptionKey, description}});
}

std::shared_ptr<PlatformError> httpStatus(const QString &domain, int status)
{
    return make(domain, status, statusText(status));
}

std::shared_ptr<PlatformError> transport(int networkError, const QString &reason)
{
    // The description stays general and localized; the network layer's own wording goes under the
    // reason key.
    return PlatformError::make(TransportDomain, networkError, {
        {PlatformError::LocalizedDescriptionKey, Localized::string(QStringLiteral("networkConnectionFailed"))},
        {LocalizedFailureReasonKey, reason},
    });
}

std::shared_ptr<PlatformError> timedOut()
{
    // Shares the transport domain, so only the code separates a time-out from other network
    // failures. It carries no reason.
    return make(TransportDomain, QNetworkReply::TimeoutError, Localized::string(QStringLiteral("networkTimedOut")));
}

std::shared_ptr<PlatformError> replyTooLarge(qint64 limit)
{
    // Going through transport() makes the description the general connection text; the sentence
    // with the limit becomes the reason.
    return transport(QNetworkReply::UnknownContentError,
                     QStringLiteral("The reply is larger than %1 bytes.").arg(limit));
}

std::shared_ptr<PlatformError> json(const QJsonParseError &error)
{
    return PlatformError::make(JSONDomain, error.error, {
        {PlatformError::LocalizedDescriptionKey, Localized::string(QStringLiteral("replyUnreadable"))},
        {LocalizedFailureReasonKey, error.errorString()},
    });
}

std::shared_ptr<PlatformError> xml(const QXmlStreamReader &reader)
{
    return PlatformError::make(XMLDomain, reader.error(), {
        {PlatformError::LocalizedDescriptionKey, Localized::string(QStringLiteral("replyUnreadable"))},
        {LocalizedFailureReasonKey, reader.errorString()},
    });
}

QString statusText(int status)
{
    const QString exact = QStringLiteral("httpStatus%1").arg(status);
    if (Localized::contains(exact))
        return Localized::string(exact);
    // Integer division gives the class: 503 without a text of its own tries httpStatus503, then
    // httpStatus5xx, then httpStatusOther.
    const QString statusClass = QStringLiteral("httpStatus%1xx").arg(status / 100);
    if (Localized::contains(statusClass))
        return Localized::string(statusClass);
    return Localized::string(QStringLiteral("httpStatusOther"));
}

} // namespace OrvelServerError
