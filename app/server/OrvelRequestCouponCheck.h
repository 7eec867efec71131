/*
 * Extends an account request with one coupon number. The number is fixed at construction, while
 * the store and user fields can still be replaced through the re-exported setters before the map
 * is built.
 */
#pragma once

#include "OrvelAccountRequest.h"

// Registration of a platform coupon number for an account.
class OrvelRequestCouponCheck : public OrvelAccountRequest {
public:
    OrvelRequestCouponCheck(const QString &storeId, const QString &userId, const QString &userNo,
                            const QString &couponNo);

    QVariantMap dictionary() const override;
    QString methodName() const override;

    using OrvelAccountRequest::setStoreId;
    using OrvelAccountRequest::setUserNo;
    using OrvelAccountRequest::setUserId;
    const QString &couponNo() const { return couponNo_; }

private:
    QString couponNo_;
};
