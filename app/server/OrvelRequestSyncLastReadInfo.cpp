/*
 * Copies one book's reading state into the texts and numbers that the request sends. The
 * constructor settles the status code and fills the nested position, statuses are added
 * afterwards, and dictionary() then gathers it all on top of the base's map.
 */
#include "OrvelRequestSyncLastReadInfo.h"

#include "RecordValues.h"

using RecordValues::presentText;

OrvelRequestSyncLastReadInfo::OrvelRequestSyncLastReadInfo(int favor, const QString &lastUpdateDate,
                                                           int lastReadPercent, const QString &regDt,
                                                           const QString &ebookId, const QString &statusCode,
                                                           int sequence)
    : ebookId_(presentText(ebookId))
    , seq_(sequence)
    , favor_(favor)
    , lastUpdateDate_(presentText(lastUpdateDate))
    , lastReadPercent_(lastReadPercent)
    , regDt_(presentText(regDt))
    , statusCd_(createdWhenUnnumbered(sequence, presentText(statusCode)))
    , syncLastpage_(std::make_shared<OrvelSyncLastReadInfo>())
{
    // The position repeats the percent and date of the book itself. A later change made through
    // syncLastpage() does not reach lastReadPercent_ or regDt_.
    syncLastpage_->setPagePercent(lastReadPercent);
    syncLastpage_->setRegDt(regDt_);
}

QString OrvelRequestSyncLastReadInfo::createdWhenUnnumbered(int sequence, const QString &statusCode)
{
    // Sequence 0 with "U" gives "C", while 7 with "U" stays "U" and 0 with "D" stays "D".
    return sequence == 0 && statusCode == QLatin1String("U") ? QStringLiteral("C") : statusCode;
}

QVariantMap OrvelRequestSyncLastReadInfo::dictionary() const
{
    QVariantMap result = OrvelComObject::dictionary();
    result.insert(QStringLiteral("ebookId"), ebookId_);
    result.insert(QStringLiteral("seq"), seq_);
    result.insert(QStringLiteral("favor"), favor_);
    result.insert(QStringLiteral("lastUpdateDate"), lastUpdateDate_);
    result.insert(QStringLiteral("lastReadPercent"), lastReadPercent_);
    result.insert(QStringLiteral("regDt"), regDt_);
    result.insert(QStringLiteral("statusCd"), statusCd_);
    result.insert(QStringLiteral("syncLastpage"), syncLastpage_->dictionary());
    insertNonEmpty(result, QStringLiteral("syncStatusList"), syncStatusList_);
    return result;
}
