/*
 * Adds the account values to the base request's map; insert() replaces, so they win over base
 * entries under the same keys.
 */
#include "OrvelAccountRequest.h"

OrvelAccountRequest::OrvelAccountRequest(const QString &storeId, const QString &userId, const QString &userNo)
    : storeId_(storeId)
    , userId_(userId)
    , userNo_(userNo)
{
}

QVariantMap OrvelAccountRequest::dictionary() const
{
    QVariantMap result = OrvelRequest::dictionary();
    result.insert(QStringLiteral("storeId"), storeId_);
    result.insert(QStringLiteral("userId"), userId_);
    result.insert(QStringLiteral("userNo"), userNo_);
    return result;
}
