/*
 * Fills the last-position request in steps. setDefData adds a book record, and the other two
 * operations fetch a book through frontBook() and complete it, so setDefData has to come first.
 */
#include "OrvelRequestLastReadPageSync.h"

QString OrvelRequestLastReadPageSync::methodName() const
{
    return QStringLiteral("RequestLastReadPageSync");
}

void OrvelRequestLastReadPageSync::setDefData(const QString &storeId, const QString &userNo, const QString &userId,
                                              int favor, const QString &lastUpdateDate, int lastReadPercent,
                                              const QString &regDt, const QString &eBookID,
                                              const QString &statusCode, int sequence)
{
    addBook(storeId, userNo, userId,
            std::make_shared<OrvelRequestSyncLastReadInfo>(favor, lastUpdateDate, lastReadPercent, regDt, eBookID,
                                                           statusCode, sequence));
}

void OrvelRequestLastReadPageSync::addStatusData(const QString &syncTypeCode, const QString &lastUpdateSequence,
                                                 const QString &lastUpdateDate)
{
    // When frontBook() gives no book, the status is dropped without an error.
    if (const auto book = frontBook())
        book->addStatus(std::make_shared<OrvelSyncAnnotationStatusInfo>(syncTypeCode, lastUpdateSequence, lastUpdateDate));
}

void OrvelRequestLastReadPageSync::setLastPageData(int ebookSeq, int sequence, int chapterNo, const QString &startPath,
                                                   int startOffset, const QString &startXPath, int startXPathOffset,
                                                   int syncType, const QString &statusCode, const QString &regDt)
{
    const auto book = frontBook();
    if (!book)
        return;
    // The setters below write straight into the book's own position record, so nothing has to be
    // put back afterwards.
    OrvelSyncLastReadInfo &position = *book->syncLastpage();
    position.setEbookSeq(ebookSeq);
    position.setSeq(sequence);
    position.setChapterNo(chapterNo);
    // Path and offset must come from the same form, so one flag selects both. Sync type 0 takes
    // startXPath with startXPathOffset; 1 takes startPath with startOffset.
    const bool engineForm = syncType != 0;
    position.setStartPath(engineForm ? startPath : startXPath);
    position.setStartOffset(engineForm ? startOffset : startXPathOffset);
    position.setSyncType(syncType);
    position.setStatusCd(OrvelRequestSyncLastReadInfo::createdWhenUnnumbered(sequence, statusCode));
    position.setRegDt(regDt);
    // With sync type 0 a non-empty XPath is therefore given twice, as the main position and as the
    // attached form.
    if (!startXPath.isEmpty())
        position.addXPath(startXPath, startXPathOffset);
}
