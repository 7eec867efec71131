/*
 * Builds the coupon registration message by adding the coupon number and a fixed version to the
 * account fields supplied by the base class.
 */
#include "OrvelRequestCouponCheck.h"

OrvelRequestCouponCheck::OrvelRequestCouponCheck(const QString &storeId, const QString &userId, const QString &userNo,
                                                 const QString &couponNo)
    : OrvelAccountRequest(storeId, userId, userNo)
    , couponNo_(couponNo)
{
}

QVariantMap OrvelRequestCouponCheck::dictionary() const
{
    // The base map comes first, so an equal key inserted below would replace the base value.
    QVariantMap result = OrvelAccountRequest::dictionary();
    result.insert(QStringLiteral("version"), QStringLiteral("5"));
    result.insert(QStringLiteral("couponNo"), couponNo_);
    return result;
}

QString OrvelRequestCouponCheck::methodName() const
{
    return QStringLiteral("RequestOrvelCouponRegist");
}
