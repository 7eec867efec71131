/*
 * Builds the sign-in body from the base request's map and names the service it goes to. The three
 * texts go in as the constructor got them.
 */
#include "OrvelRequestUserDeviceAuth.h"

OrvelRequestUserDeviceAuth::OrvelRequestUserDeviceAuth(const QString &storeId, const QString &userId,
                                                       const QString &password)
    : storeId_(storeId)
    , userId_(userId)
    , password_(password)
{
}

QVariantMap OrvelRequestUserDeviceAuth::dictionary() const
{
    // The base entries come first, because insert() replaces a value already stored under the same
    // key.
    QVariantMap result = OrvelRequest::dictionary();
    result.insert(QStringLiteral("storeId"), storeId_);
    result.insert(QStringLiteral("userId"), userId_);
    // The store checks the password as typed; it travels only in the body.
    result.insert(QStringLiteral("password"), password_);
    return result;
}

QString OrvelRequestUserDeviceAuth::methodName() const
{
    return QStringLiteral("RequestUserDeviceAuth");
}
