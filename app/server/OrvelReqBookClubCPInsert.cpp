/*
 * Adds the two values given at construction to the base request's map and names the store method
 * that takes them.
 */
#include "OrvelReqBookClubCPInsert.h"

OrvelReqBookClubCPInsert::OrvelReqBookClubCPInsert(const QString &memNo, const QString &couponNo)
    : memNo_(memNo)
    , coupPubNo_(couponNo)
{
}

QVariantMap OrvelReqBookClubCPInsert::dictionary() const
{
    // Starting from the base map keeps the device and trace entries.
    QVariantMap result = OrvelRequest::dictionary();
    result.insert(QStringLiteral("memNo"), memNo_);
    result.insert(QStringLiteral("coupPubNo"), coupPubNo_);
    return result;
}

QString OrvelReqBookClubCPInsert::methodName() const
{
    return QStringLiteral("/Coupon/BookClubCoupInsert");
}
