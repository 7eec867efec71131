/*
 * Sends a single memNo on top of the base request's entries, to the store method named below.
 */
#include "OrvelRequestBookClubUserInfo.h"

OrvelRequestBookClubUserInfo::OrvelRequestBookClubUserInfo(const QString &memNo)
    : memNo_(memNo)
{
}

QVariantMap OrvelRequestBookClubUserInfo::dictionary() const
{
    // The base map must come first: it carries device and trace.
    QVariantMap result = OrvelRequest::dictionary();
    result.insert(QStringLiteral("memNo"), memNo_);
    return result;
}

QString OrvelRequestBookClubUserInfo::methodName() const
{
    return QStringLiteral("/Order/BookClubUserInfo");
}
