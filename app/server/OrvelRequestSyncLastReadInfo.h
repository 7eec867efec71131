#pragma once

#include "OrvelSyncAnnotationStatusInfo.h"
#include "OrvelSyncLastReadInfo.h"

#include <QList>

// One book of the reading-position request: its state as numbers and texts,
// its position and the status of that position.
class OrvelRequestSyncLastReadInfo : public OrvelComObject {
public:
    // A book the store has never numbered (sequence 0) sent as updated ("U")
    // goes out as created ("C").
    OrvelRequestSyncLastReadInfo(int favor, const QString &lastUpdateDate, int lastReadPercent, const QString &regDt,
                                 const QString &ebookId, const QString &statusCode, int sequence);

    QVariantMap dictionary() const override;

    // "C" in place of "U" for something the store has not numbered yet.
    static QString createdWhenUnnumbered(int sequence, const QString &statusCode);

    const QString &ebookId() const { return ebookId_; }
    int seq() const { return seq_; }
    int favor() const { return favor_; }
    const QString &lastUpdateDate() const { return lastUpdateDate_; }
    int lastReadPercent() const { return lastReadPercent_; }
    const QString &regDt() const { return regDt_; }
    const QString &statusCd() const { return statusCd_; }
    const std::shared_ptr<OrvelSyncLastReadInfo> &syncLastpage() const { return syncLastpage_; }
    const QList<std::shared_ptr<OrvelSyncAnnotationStatusInfo>> &syncStatusList() const { return syncStatusList_; }
    void addStatus(const std::shared_ptr<OrvelSyncAnnotationStatusInfo> &status) { syncStatusList_.append(status); }

private:
    QString ebookId_;
    int seq_ = 0;
    int favor_ = 0;
    QString lastUpdateDate_;
    int lastReadPercent_ = 0;
    QString regDt_;
    QString statusCd_;
    std::shared_ptr<OrvelSyncLastReadInfo> syncLastpage_;
    QList<std::shared_ptr<OrvelSyncAnnotationStatusInfo>> syncStatusList_;
};
