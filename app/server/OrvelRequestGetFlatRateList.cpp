#include "OrvelRequestGetFlatRateList.h"

OrvelRequestGetFlatRateList::OrvelRequestGetFlatRateList(const QString &storeId, const QString &userId,
                                                         const QString &userNo, int ebookCode, const QString &syncDate)
    : storeId_(storeId)
    , userId_(userId)
    , userNo_(userNo)
    , syncDate_(syncDate)
    , ebookCode_(ebookCode)
{
}

QVariantMap OrvelRequestGetFlatRateList::dictionary() const
{
    QVariantMap result = OrvelRequest::dictionary();
    result.insert(QStringLiteral("storeId"), storeId_);
    result.insert(QStringLiteral("userId"), userId_);
    result.insert(QStringLiteral("userNo"), userNo_);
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
