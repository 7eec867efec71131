/*
 * The three values are fixed at construction, and the request class reads them again each time the
 * body is built.
 */
#pragma once

#include "OrvelRequest.h"

// Sign-in of an account with its user identifier and password.
class OrvelRequestUserDeviceAuth : public OrvelRequest {
public:
    OrvelRequestUserDeviceAuth(const QString &storeId, const QString &userId, const QString &password);

    QVariantMap dictionary() const override;
    QString methodName() const override;

    // These return references into the request, so copy a text that must outlive it.
    const QString &storeId() const { return storeId_; }
    const QString &userId() const { return userId_; }
    const QString &password() const { return password_; }

private:
    QString storeId_;
    QString userId_;
    QString password_;
};
