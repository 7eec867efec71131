/*
 * Builds the one-time sign-in body, which is the base request's entries plus "authNo" passed on as
 * given.
 */
#include "OrvelRequestUserOneTimeAuth.h"

OrvelRequestUserOneTimeAuth::OrvelRequestUserOneTimeAuth(const QString &authNo)
    : authNo_(authNo)
{
}

QVariantMap OrvelRequestUserOneTimeAuth::dictionary() const
{
    QVariantMap result = OrvelRequest::dictionary();
    result.insert(QStringLiteral("authNo"), authNo_);
    return result;
}

QString OrvelRequestUserOneTimeAuth::methodName() const
{
    return QStringLiteral("RequestUserOneTimeAuth");
}
