#pragma once

#include "OrvelComObject.h"

#include <QVariant>

// The synchronisation status of one kind of a book's data: "0" reading
// position, "1" bookmarks, "2" highlights, "3" memos. Fields are absent
// until set and keep the JSON type they were received in.
class OrvelSyncAnnotationStatusInfo : public OrvelComObject {
public:
    OrvelSyncAnnotationStatusInfo() = default;
    // A status of this computer, which it names as the last one to change.
    OrvelSyncAnnotationStatusInfo(const QString &syncTypeCode, const QString &lastUpdateSequence,
                                  const QString &lastUpdateDate);
    // A status of a reply, as received.
    explicit OrvelSyncAnnotationStatusInfo(const QVariantMap &reply);

    QVariantMap dictionary() const override;

    const QVariant &syncTypeCd() const { return syncTypeCd_; }
    const QVariant &lastUpdateSeq() const { return lastUpdateSeq_; }
    const QVariant &lastUpdateDate() const { return lastUpdateDate_; }
    const QVariant &lastUpdateDeviceId() const { return lastUpdateDeviceId_; }
    const QVariant &LastUpdateDeviceName() const { return LastUpdateDeviceName_; }

private:
    QVariant syncTypeCd_;
    QVariant lastUpdateSeq_;
    QVariant lastUpdateDate_;
    QVariant lastUpdateDeviceId_;
    QVariant LastUpdateDeviceName_;
};
