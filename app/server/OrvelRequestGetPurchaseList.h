#pragma once

#include "OrvelAccountRequest.h"

// One account's purchase list: the whole list for an empty date, else the
// changes since that date.
class OrvelRequestGetPurchaseList : public OrvelAccountRequest {
public:
    OrvelRequestGetPurchaseList(const QString &storeId, const QString &userId, const QString &userNo,
                                const QString &syncDate);

    QVariantMap dictionary() const override;
    QString methodName() const override;

    const QString &syncDate() const { return syncDate_; }

private:
    QString syncDate_;
};
