#pragma once

#include "OrvelKeptReply.h"
#include "OrvelSyncAnnotationStatusInfo.h"

// What the store sends back for one book of a synchronisation: its state,
// kept as received (invalid when the reply lacks a key), and the status of
// each kind of its data.
class OrvelSyncBookReply : public OrvelKeptReply {
public:
    explicit OrvelSyncBookReply(const QVariantMap &book);

    QVariant ebookId() const { return received(QStringLiteral("ebookId")); }
    QVariant favor() const { return received(QStringLiteral("favor")); }
    QVariant lastReadPercent() const { return received(QStringLiteral("lastReadPercent")); }
    QVariant lastUpdateDate() const { return received(QStringLiteral("lastUpdateDate")); }
    QVariant regDt() const { return received(QStringLiteral("regDt")); }
    QVariant statusCd() const { return received(QStringLiteral("statusCd")); }
    QVariant finishRead() const { return received(QStringLiteral("finishRead")); }
    QVariant finishReadDate() const { return received(QStringLiteral("finishReadDate")); }
    QVariant finishReadCount() const { return received(QStringLiteral("finishReadCount")); }
    // One record per status of "syncStatusList"; empty when it lists none.
    const QList<std::shared_ptr<OrvelSyncAnnotationStatusInfo>> &syncStatusList() const { return syncStatusList_; }

private:
    QList<std::shared_ptr<OrvelSyncAnnotationStatusInfo>> syncStatusList_;
};
