#include "OrvelRequestCouponCheck.h"

OrvelRequestCouponCheck::OrvelRequestCouponCheck(const QString &storeId, const QString &userId, const QString &userNo,
                                                 const QString &couponNo)
    : storeId_(storeId)
    , userNo_(userNo)
    , userId_(userId)
    , couponNo_(couponNo)
{
}

QVariantMap OrvelRequestCouponCheck::dictionary() const
{
    QVariantMap result = OrvelRequest::dictionary();
    result.insert(QStringLiteral("storeId"), storeId_);
    result.insert(QStringLiteral("userId"), userId_);
    result.insert(QStringLiteral("userNo"), userNo_);
    result.insert(QStringLiteral("version"), QStringLiteral("5"));
    result.insert(QStringLiteral("couponNo"), couponNo_);
    return result;
}

QString OrvelRequestCouponCheck::methodName() const
{
    return QStringLiteral("RequestOrvelCouponRegist");
}
