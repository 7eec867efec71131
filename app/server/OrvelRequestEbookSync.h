#pragma once

#include "OrvelRequestEbookSyncInfo.h"
#include "OrvelSyncRequest.h"

// Exchanges a book's reading state (favourite mark, reading percent,
// finished reading) with the store. The status code is sent as given.
class OrvelRequestEbookSync : public OrvelSyncRequest<OrvelRequestEbookSyncInfo> {
public:
    QString methodName() const override;

    void setDefData(const QString &storeId, const QString &userNo, const QString &userId, const QString &favor,
                    const QString &lastUpdateDate, const QString &lastReadPercent, const QString &eBookID,
                    const QString &statusCode, const QString &sequence, const QString &finishRead,
                    const QString &finishReadCount, const QString &finishReadDate);
};
