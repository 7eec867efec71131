/*
 * Extends the base request's map with the account and one title, and picks the service name from
 * the select flag. Both are worked out when called, so setEbookCode() and setIsSelect() count up
 * to that moment.
 */
#include "OrvelRequestSetFlatRateEBook.h"

OrvelRequestSetFlatRateEBook::OrvelRequestSetFlatRateEBook(const QString &storeId, const QString &userNo,
                                                           qint64 ebookCode, bool select)
    : storeId_(storeId)
    , userNo_(userNo)
    , ebookCode_(ebookCode)
    , isSelect_(select)
{
}

QVariantMap OrvelRequestSetFlatRateEBook::dictionary() const
{
    QVariantMap result = OrvelRequest::dictionary();
    result.insert(QStringLiteral("storeId"), storeId_);
    result.insert(QStringLiteral("userNo"), userNo_);
    result.insert(QStringLiteral("version"), QStringLiteral("3"));
    // The code travels as a one-entry object under "ebook", not as a bare number.
    result.insert(QStringLiteral("ebook"), QVariantMap{{QStringLiteral("ebookCode"), ebookCode_}});
    return result;
}

QString OrvelRequestSetFlatRateEBook::methodName() const
{
    return isSelect_ ? QStringLiteral("SetFlatRateEbookSelect") : QStringLiteral("SetFlatRateEbookDeSelect");
}
