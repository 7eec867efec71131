#pragma once

#include "OrvelRequestSyncLastReadInfo.h"
#include "OrvelSyncRequest.h"

// Exchanges a book's last reading position with the store ("U" sends this
// computer's, "S" only asks for the store's). Fill it per book with
// setDefData, then addStatusData and setLastPageData, which act on the book
// added last.
class OrvelRequestLastReadPageSync : public OrvelSyncRequest<OrvelRequestSyncLastReadInfo> {
public:
    QString methodName() const override;

    void setDefData(const QString &storeId, const QString &userNo, const QString &userId, int favor,
                    const QString &lastUpdateDate, int lastReadPercent, const QString &regDt, const QString &eBookID,
                    const QString &statusCode, int sequence);
    void addStatusData(const QString &syncTypeCode, const QString &lastUpdateSequence, const QString &lastUpdateDate);
    // The position in the form syncType names (the engine's text unless it
    // is 0, else the XPath), with the XPath form attached when there is one.
    void setLastPageData(int ebookSeq, int sequence, int chapterNo, const QString &startPath, int startOffset,
                         const QString &startXPath, int startXPathOffset, int syncType, const QString &statusCode,
                         const QString &regDt);
};
