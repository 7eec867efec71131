/*
 * Holds one synchronisation status and turns it back into a JSON object. A status made for sending
 * takes its device fields from this computer, whereas one read from a reply takes all five from
 * the reply, so a received status never passes for a local change.
 */
#include "OrvelSyncAnnotationStatusInfo.h"

namespace {

// The store spells the device name's key with a capital L.
const QString DeviceNameKey = QStringLiteral("LastUpdateDeviceName");

} // namespace

OrvelSyncAnnotationStatusInfo::OrvelSyncAnnotationStatusInfo(const QString &syncTypeCode,
                                                             const QString &lastUpdateSequence,
                                                             const QString &lastUpdateDate)
    : syncTypeCd_(syncTypeCode)
    , lastUpdateSeq_(lastUpdateSequence)
    , lastUpdateDate_(lastUpdateDate)
    , lastUpdateDeviceId_(serialNumber())
    , LastUpdateDeviceName_(computerName())
{
}

// value() gives an invalid QVariant for a missing key, which dictionary() later leaves out.
OrvelSyncAnnotationStatusInfo::OrvelSyncAnnotationStatusInfo(const QVariantMap &reply)
    : syncTypeCd_(reply.value(QStringLiteral("syncTypeCd")))
    , lastUpdateSeq_(reply.value(QStringLiteral("lastUpdateSeq")))
    , lastUpdateDate_(reply.value(QStringLiteral("lastUpdateDate")))
    , lastUpdateDeviceId_(reply.value(QStringLiteral("lastUpdateDeviceId")))
    , LastUpdateDeviceName_(reply.value(DeviceNameKey))
{
}

QVariantMap OrvelSyncAnnotationStatusInfo::dictionary() const
{
    QVariantMap result = OrvelComObject::dictionary();
    // Pointers avoid copying the values; they refer to this object's members and are used only
    // within this call.
    const std::pair<QString, const QVariant *> fields[] = {
        {QStringLiteral("syncTypeCd"), &syncTypeCd_},
        {QStringLiteral("lastUpdateSeq"), &lastUpdateSeq_},
        {QStringLiteral("lastUpdateDate"), &lastUpdateDate_},
        {DeviceNameKey, &LastUpdateDeviceName_},
        {QStringLiteral("lastUpdateDeviceId"), &lastUpdateDeviceId_},
    };
    for (const auto &[key, value] : fields) {
        // Only absent fields are skipped: an empty text is a valid QVariant and is still written.
        if (value->isValid())
            result.insert(key, *value);
    }
    return result;
}
