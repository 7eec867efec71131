#pragma once

#include "OrvelRequest.h"

// Registration of a book-club coupon (a store voucher) for an account.
class OrvelReqBookClubCPInsert : public OrvelRequest {
public:
    OrvelReqBookClubCPInsert(const QString &memNo, const QString &couponNo);

    QVariantMap dictionary() const override;
    QString methodName() const override;

    const QString &memNo() const { return memNo_; }
    const QString &coupPubNo() const { return coupPubNo_; }

private:
    QString memNo_;
    QString coupPubNo_;
};
