/*
 * Builds the book-club list query from the account fields, a sync date and an optional title code.
 * The date key is present even when the date is empty.
 */
#include "OrvelRequestGetFlatRateList.h"

OrvelRequestGetFlatRateList::OrvelRequestGetFlatRateList(const QString &storeId, const QString &userId,
                                                         const QString &userNo, qint64 ebookCode, const QString &syncDate)
    : OrvelAccountRequest(storeId, userId, userNo)
    , syncDate_(syncDate)
    , ebookCode_(ebookCode)
{
}

// A title code of 0 or less leaves out the "ebook" key altogether, while 25 adds a nested map
// holding "ebookCode" 25.
QVariantMap OrvelRequestGetFlatRateList::dictionary() const
{
    QVariantMap result = OrvelAccountRequest::dictionary();
    result.insert(QStringLiteral("syncDate"), syncDate_);
    result.insert(QStringLiteral("version"), QStringLiteral("3"));
    // The title code is the one number the book-club service takes as a JSON number.
    if (ebookCode_ > 0)
        result.insert(QStringLiteral("ebook"), QVariantMap{{QStringLiteral("ebookCode"), ebookCode_}});
    return result;
}

QString OrvelRequestGetFlatRateList::methodName() const
{
    return QStringLiteral("GetUserFlatRateList?compression=1");
}
