/*
 * Joins accounts and version into one percent-encoded query text.
 */
#include "OrvelUpdateQuery.h"

#include <QUrl>

namespace {

QString encoded(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

QString OrvelUpdateQuery::queryText(const QList<std::pair<QString, QString>> &accounts, const QString &version)
{
    QString users;
    for (const auto &[storeId, userId] : accounts)
        users += encoded(storeId) + u':' + encoded(userId) + u';';
    // One arg call fills both places, so a "%26" inside users is not taken for a place marker.
    return QStringLiteral("usrid=%1&old=%2").arg(users, encoded(version));
}
