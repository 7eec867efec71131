/*
 * Turns nine reading-state texts into one book's map. Each value passes through presentText once,
 * at construction, and no setter exists, so dictionary() can insert the fields without further
 * checks.
 */
#include "OrvelRequestEbookSyncInfo.h"

#include "RecordValues.h"

using RecordValues::presentText;

// Delegates with nine null texts, so the defaults take the same presentText path as given values.
OrvelRequestEbookSyncInfo::OrvelRequestEbookSyncInfo()
    : OrvelRequestEbookSyncInfo({}, {}, {}, {}, {}, {}, {}, {}, {})
{
}

// The initialisers follow the order of the member declarations, not of the parameters: favor
// arrives first but is stored third. Keep the two orders apart when adding a field.
OrvelRequestEbookSyncInfo::OrvelRequestEbookSyncInfo(const QString &favor, const QString &lastUpdateDate,
                                                     const QString &lastReadPercent, const QString &eBookID,
                                                     const QString &statusCode, const QString &sequence,
                                                     const QString &finishRead, const QString &finishReadCount,
                                                     const QString &finishReadDate)
    : ebookId_(presentText(eBookID))
    , seq_(presentText(sequence))
    , favor_(presentText(favor))
    , lastUpdateDate_(presentText(lastUpdateDate))
    , lastReadPercent_(presentText(lastReadPercent))
    , statusCd_(presentText(statusCode))
    , finishRead_(presentText(finishRead))
    , finishReadCount_(presentText(finishReadCount))
    , finishReadDate_(presentText(finishReadDate))
{
}

QVariantMap OrvelRequestEbookSyncInfo::dictionary() const
{
    QVariantMap result = OrvelComObject::dictionary();
    // Some keys differ from the constructor's parameter names: sequence is sent as "seq" and
    // statusCode as "statusCd".
    result.insert(QStringLiteral("ebookId"), ebookId_);
    result.insert(QStringLiteral("seq"), seq_);
    result.insert(QStringLiteral("favor"), favor_);
    result.insert(QStringLiteral("lastUpdateDate"), lastUpdateDate_);
    result.insert(QStringLiteral("lastReadPercent"), lastReadPercent_);
    result.insert(QStringLiteral("statusCd"), statusCd_);
    result.insert(QStringLiteral("finishRead"), finishRead_);
    result.insert(QStringLiteral("finishReadCount"), finishReadCount_);
    result.insert(QStringLiteral("finishReadDate"), finishReadDate_);
    return result;
}
