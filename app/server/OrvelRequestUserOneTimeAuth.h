/*
 * The number is kept as text, so leading zeros survive, and it cannot change after construction.
 */
#pragma once

#include "OrvelRequest.h"

// Sign-in with a one-time number.
class OrvelRequestUserOneTimeAuth : public OrvelRequest {
public:
    explicit OrvelRequestUserOneTimeAuth(const QString &authNo);

    QVariantMap dictionary() const override;
    QString methodName() const override;

    const QString &authNo() const { return authNo_; }

private:
    QString authNo_;
};
