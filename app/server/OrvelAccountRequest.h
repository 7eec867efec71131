#pragma once

#include "OrvelRequest.h"

// A request made for one store account: the base request's keys and the
// account's "storeId", "userId" and "userNo", each sent as held.
class OrvelAccountRequest : public OrvelRequest {
public:
    QVariantMap dictionary() const override;

    const QString &storeId() const { return storeId_; }
    const QString &userId() const { return userId_; }
    const QString &userNo() const { return userNo_; }

protected:
    // The empty text for each value.
    OrvelAccountRequest() = default;
    OrvelAccountRequest(const QString &storeId, const QString &userId, const QString &userNo);

    // Public where the request lets the caller change its account.
    void setStoreId(const QString &value) { storeId_ = value; }
    void setUserId(const QString &value) { userId_ = value; }
    void setUserNo(const QString &value) { userNo_ = value; }

private:
    QString storeId_ = QStringLiteral("");
    QString userId_ = QStringLiteral("");
    QString userNo_ = QStringLiteral("");
};
