#pragma once

#include "OrvelComObject.h"

// One book of the reading-state request; every value travels as text.
class OrvelRequestEbookSyncInfo : public OrvelComObject {
public:
    // Every value the empty text.
    OrvelRequestEbookSyncInfo();
    // The values as given; an absent one is sent as the empty text.
    OrvelRequestEbookSyncInfo(const QString &favor, const QString &lastUpdateDate, const QString &lastReadPercent,
                              const QString &eBookID, const QString &statusCode, const QString &sequence,
                              const QString &finishRead, const QString &finishReadCount, const QString &finishReadDate);

    QVariantMap dictionary() const override;

    const QString &ebookId() const { return ebookId_; }
    const QString &seq() const { return seq_; }
    const QString &favor() const { return favor_; }
    const QString &lastUpdateDate() const { return lastUpdateDate_; }
    const QString &lastReadPercent() const { return lastReadPercent_; }
    const QString &statusCd() const { return statusCd_; }
    const QString &finishRead() const { return finishRead_; }
    const QString &finishReadCount() const { return finishReadCount_; }
    const QString &finishReadDate() const { return finishReadDate_; }

private:
    QString ebookId_;
    QString seq_;
    QString favor_;
    QString lastUpdateDate_;
    QString lastReadPercent_;
    QString statusCd_;
    QString finishRead_;
    QString finishReadCount_;
    QString finishReadDate_;
};
