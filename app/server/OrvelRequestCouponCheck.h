#pragma once

#include "OrvelRequest.h"

// Registration of a platform coupon number for an account.
class OrvelRequestCouponCheck : public OrvelRequest {
public:
    OrvelRequestCouponCheck(const QString &storeId, const QString &userId, const QString &userNo,
                            const QString &couponNo);

    QVariantMap dictionary() const override;
    QString methodName() const override;

    const QString &storeId() const { return storeId_; }
    void setStoreId(const QString &value) { storeId_ = value; }
    const QString &userNo() const { return userNo_; }
    void setUserNo(const QString &value) { userNo_ = value; }
    const QString &userId() const { return userId_; }
    void setUserId(const QString &value) { userId_ = value; }
    const QString &couponNo() const { return couponNo_; }

private:
    QString storeId_;
    QString userNo_;
    QString userId_;
    QString couponNo_;
};
