#pragma once

#include "OrvelComObject.h"

// The computer a request comes from, sent as "deviceInfo".
class OrvelDevice : public OrvelComObject {
public:
    // This computer: type "MAC_PAXEL", its identifier and its name.
    OrvelDevice();
    // The values given; a null value takes this computer's own.
    OrvelDevice(const QString &deviceType, const QString &deviceID, const QString &deviceName);

    QVariantMap dictionary() const override;

    const QString &deviceType() const { return deviceType_; }
    const QString &deviceId() const { return deviceId_; }
    const QString &deviceName() const { return deviceName_; }

private:
    QString deviceType_;
    QString deviceId_;
    QString deviceName_;
};
