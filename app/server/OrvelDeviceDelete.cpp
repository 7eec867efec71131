/*
 * Builds the sign-out message by merging the device and trace maps into one and adding the account
 * keys last, so that these win on a clash.
 */
#include "OrvelDeviceDelete.h"

OrvelDeviceDelete::OrvelDeviceDelete(const QString &storeId, const QString &userId, const QString &userNo,
                                     const QString &deviceType, const QString &deviceID, const QString &deviceName)
    : storeId_(storeId)
    , userId_(userId)
    , userNo_(userNo)
    , version_(QStringLiteral("2"))
    , deviceInfo_(std::make_shared<OrvelDevice>(deviceType, deviceID, deviceName))
    , traceInfo_(std::make_shared<OrvelTraceInfo>())
{
}

QVariantMap OrvelDeviceDelete::dictionary() const
{
    // Starts from the root's empty map, not from OrvelRequest::dictionary(), to keep the base
    // request's own entries out.
    QVariantMap result = OrvelComObject::dictionary();
    // The setters can leave either part null; its entries are then absent.
    if (deviceInfo_)
        result.insert(deviceInfo_->dictionary());
    if (traceInfo_)
        result.insert(traceInfo_->dictionary());
    result.insert(QStringLiteral("storeId"), storeId_);
    result.insert(QStringLiteral("userId"), userId_);
    result.insert(QStringLiteral("userNo"), userNo_);
    result.insert(QStringLiteral("version"), version_);
    return result;
}

QString OrvelDeviceDelete::methodName() const
{
    return QStringLiteral("RequestUserDeviceDelete");
}
