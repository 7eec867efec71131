#pragma once

#include "OrvelRequest.h"

// Sign-out of a computer from one account. The computer is the one
// described by the device values given, which need not be this one.
class OrvelDeviceDelete : public OrvelRequest {
public:
    OrvelDeviceDelete(const QString &storeId, const QString &userId, const QString &userNo, const QString &deviceType,
                      const QString &deviceID, const QString &deviceName);

    // Only the given device, this application's trace and the account keys.
    QVariantMap dictionary() const override;
    QString methodName() const override;

    const QString &storeId() const { return storeId_; }
    const QString &userId() const { return userId_; }
    const QString &userNo() const { return userNo_; }
    const QString &version() const { return version_; }
    const std::shared_ptr<OrvelDevice> &deviceInfo() const { return deviceInfo_; }
    void setDeviceInfo(const std::shared_ptr<OrvelDevice> &device) { deviceInfo_ = device; }
    const std::shared_ptr<OrvelTraceInfo> &traceInfo() const { return traceInfo_; }
    void setTraceInfo(const std::shared_ptr<OrvelTraceInfo> &trace) { traceInfo_ = trace; }

private:
    QString storeId_;
    QString userId_;
    QString userNo_;
    QString version_;
    std::shared_ptr<OrvelDevice> deviceInfo_;
    std::shared_ptr<OrvelTraceInfo> traceInfo_;
};
