/*
 * Packs one book's reading state into a record and hands it to the sync base class together with
 * the account's identifiers.
 */
#include "OrvelRequestEbookSync.h"

QString OrvelRequestEbookSync::methodName() const
{
    return QStringLiteral("RequestSelectedEbookSync");
}

void OrvelRequestEbookSync::setDefData(const QString &storeId, const QString &userNo, const QString &userId,
                                       const QString &favor, const QString &lastUpdateDate,
                                       const QString &lastReadPercent, const QString &eBookID,
                                       const QString &statusCode, const QString &sequence, const QString &finishRead,
                                       const QString &finishReadCount, const QString &finishReadDate)
{
    // The record takes its nine values in the order shown, and all are texts, so two swapped
    // arguments would still compile.
    addBook(storeId, userNo, userId,
            std::make_shared<OrvelRequestEbookSyncInfo>(favor, lastUpdateDate, lastReadPercent, eBookID, statusCode,
                                                        sequence, finishRead, finishReadCount, finishReadDate));
}
