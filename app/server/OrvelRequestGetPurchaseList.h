#pragma once

#include "OrvelRequest.h"

// One account's purchase list: the whole list for an empty date, else the
// changes since that date.
class OrvelRequestGetPurchaseList : public OrvelRequest {
public:
    OrvelRequestGetPurchaseList(const QString &storeId, const QString &userId, const QString &userNo,
                                const QString &syncDate);

    QVariantMap dictionary() const override;
    QString methodName() const override;

    const QString &storeId() const { return storeId_; }
    const QString &userId() const { return userId_; }
    const QString &userNo() const { return userNo_; }
    const QString &syncDate() const { return syncDate_; }

private:
    QString storeId_;
    QString userId_;
    QString userNo_;
    QString syncDate_;
};
