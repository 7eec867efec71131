#pragma once

#include "OrvelAccountRequest.h"

// The store account's book-club list: the whole list for an empty date,
// else the changes since that date; with a title code above 0, that title.
class OrvelRequestGetFlatRateList : public OrvelAccountRequest {
public:
    OrvelRequestGetFlatRateList(const QString &storeId, const QString &userId, const QString &userNo, qint64 ebookCode,
                                const QString &syncDate);

    QVariantMap dictionary() const override;
    // The query belongs to the method name and travels with it.
    QString methodName() const override;

    const QString &syncDate() const { return syncDate_; }
    qint64 ebookCode() const { return ebookCode_; }
    void setEbookCode(qint64 value) { ebookCode_ = value; }

private:
    QString syncDate_;
    qint64 ebookCode_ = 0;
};
