/*
 * Fills missing device values from this machine's facts once, at construction, and later sends
 * those stored values under a single key.
 */
#include "OrvelDevice.h"

namespace {

const QString DefaultDeviceType = QStringLiteral("MAC_PAXEL");

} // namespace

OrvelDevice::OrvelDevice()
    : OrvelDevice(QString(), QString(), QString())
{
}

// Null and empty differ: QString() takes the default, while "" is kept and sent as it is.
OrvelDevice::OrvelDevice(const QString &deviceType, const QString &deviceID, const QString &deviceName)
    : deviceType_(deviceType.isNull() ? DefaultDeviceType : deviceType)
    , deviceId_(deviceID.isNull() ? serialNumber() : deviceID)
    , deviceName_(deviceName.isNull() ? computerName() : deviceName)
{
}

QVariantMap OrvelDevice::dictionary() const
{
    QVariantMap result = OrvelComObject::dictionary();
    result.insert(QStringLiteral("deviceInfo"), QVariantMap{
        {QStringLiteral("deviceId"), deviceId_},
        {QStringLiteral("deviceName"), deviceName_},
        {QStringLiteral("deviceType"), deviceType_},
    });
    return result;
}
