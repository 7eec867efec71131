#pragma once

#include "OrvelResponse.h"

#include <QVariant>

// The answer to either sign-in. The values are kept as the reply holds them
// (any JSON type; invalid when the reply lacks the key).
class OrvelResponseAuthService : public OrvelResponse {
public:
    OrvelResponseAuthService(const QVariant &storeId, const QVariant &userId, const QVariant &userNo,
                             const QVariant &firstLoginMsg);

    const QVariant &storeId() const { return storeId_; }
    const QVariant &userId() const { return userId_; }
    const QVariant &userNo() const { return userNo_; }
    // The reply's "firstLoginMsg".
    const QVariant &fistLoginMsg() const { return fistLoginMsg_; }

private:
    QVariant storeId_;
    QVariant userId_;
    QVariant userNo_;
    QVariant fistLoginMsg_;
};
