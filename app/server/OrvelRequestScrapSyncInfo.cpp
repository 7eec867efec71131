/*
 * Copies a book's reading state at construction and later joins it with the annotation lists that
 * were filled in between. Whole numbers stay ints and so enter the map as numbers, while the texts
 * pass through presentText.
 */
#include "OrvelRequestScrapSyncInfo.h"

#include "RecordValues.h"

using RecordValues::presentText;

// The status comes from the argument, not from the book, so the caller decides how the book is
// reported.
OrvelRequestScrapSyncInfo::OrvelRequestScrapSyncInfo(const CoreBookInfo &book, const QString &statusCd)
    : ebookId_(presentText(book.ebookId))
    , seq_(book.seq)
    , statusCd_(presentText(statusCd))
    , favor_(book.favor)
    , finishRead_(book.finishRead)
    , finishReadCount_(book.finishReadCount)
    , lastReadPercent_(book.lastReadPercent)
    , lastUpdateDate_(presentText(book.lastUpdateDateStr))
{
}

QVariantMap OrvelRequestScrapSyncInfo::dictionary() const
{
    QVariantMap result = OrvelComObject::dictionary();
    result.insert(QStringLiteral("ebookId"), ebookId_);
    result.insert(QStringLiteral("seq"), seq_);
    result.insert(QStringLiteral("statusCd"), statusCd_);
    result.insert(QStringLiteral("favor"), favor_);
    result.insert(QStringLiteral("finishRead"), finishRead_);
    result.insert(QStringLiteral("finishReadCount"), finishReadCount_);
    result.insert(QStringLiteral("lastReadPercent"), lastReadPercent_);
    result.insert(QStringLiteral("lastUpdateDate"), lastUpdateDate_);
    // A record with two bookmarks and nothing else gets "syncBookmarkList" here, and the other
    // three list keys are absent.
    insertNonEmpty(result, QStringLiteral("syncBookmarkList"), syncBookmarkXPath_);
    insertNonEmpty(result, QStringLiteral("syncHighlightList"), syncHighlightXPath_);
    insertNonEmpty(result, QStringLiteral("syncMemoList"), syncMemoInfoXPath_);
    insertNonEmpty(result, QStringLiteral("syncStatusList"), syncStatusList_);
    return result;
}
