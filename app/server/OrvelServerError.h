#pragma once

#include "PlatformError.h"

#include <QString>

#include <memory>

class QJsonParseError;
class QXmlStreamReader;

// The errors a store call can end with, and the domains they belong to.
namespace OrvelServerError {

// HTTP status errors of the platform API and update servers.
inline const QString ConnectionDomain = QStringLiteral("com.t-orba.orvel.error.ebook_server_connection");
// Missing or negative result codes, false store results.
inline const QString ServerDomain = QStringLiteral("com.t-orba.orvela.error.ebook_server");
// HTTP status errors and missing results of the store API.
inline const QString StoreConnectionDomain = QStringLiteral("com.paxel.orvel.error.ebook_server_connection");
// Failures below HTTP, codes of QNetworkReply::NetworkError.
inline const QString TransportDomain = QStringLiteral("QNetworkReply");
// Bodies that are not JSON, codes of QJsonParseError::ParseError.
inline const QString JSONDomain = QStringLiteral("QJsonParseError");
// Bodies that are not XML, codes of QXmlStreamReader::Error.
inline const QString XMLDomain = QStringLiteral("QXmlStreamReader");

// Where the reason behind a description goes, shown under it in alerts.
inline const QString LocalizedFailureReasonKey = QStringLiteral("NSLocalizedFailureReason");

std::shared_ptr<PlatformError> make(const QString &domain, int code, const QString &description);
// An HTTP status in the given domain, described by the status's text.
std::shared_ptr<PlatformError> httpStatus(const QString &domain, int status);
// A failure of the network (code: QNetworkReply::NetworkError), with the
// network layer's own text as the reason.
std::shared_ptr<PlatformError> transport(int networkError, const QString &reason);
// The request ran past its time limit.
std::shared_ptr<PlatformError> timedOut();
// The reply's body, as received or inflated, grew past `limit` bytes
// (code: QNetworkReply::UnknownContentError).
std::shared_ptr<PlatformError> replyTooLarge(qint64 limit);
std::shared_ptr<PlatformError> json(const QJsonParseError &error);
std::shared_ptr<PlatformError> xml(const QXmlStreamReader &reader);

// The reader's text for an HTTP status.
QString statusText(int status);

} // namespace OrvelServerError
