#pragma once

#include "OrvelRequest.h"

// Selects a book-club title for the member's reading, or gives it back;
// which of the two is read when the request is sent.
class OrvelRequestSetFlatRateEBook : public OrvelRequest {
public:
    OrvelRequestSetFlatRateEBook(const QString &storeId, const QString &userNo, qint64 ebookCode, bool select);

    QVariantMap dictionary() const override;
    QString methodName() const override;

    const QString &storeId() const { return storeId_; }
    const QString &userNo() const { return userNo_; }
    qint64 ebookCode() const { return ebookCode_; }
    void setEbookCode(qint64 value) { ebookCode_ = value; }
    bool isSelect() const { return isSelect_; }
    void setIsSelect(bool value) { isSelect_ = value; }

private:
    QString storeId_;
    QString userNo_;
    qint64 ebookCode_ = 0;
    bool isSelect_ = false;
};
