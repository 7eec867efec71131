#include "OrvelRequestGetPurchaseList.h"

OrvelRequestGetPurchaseList::OrvelRequestGetPurchaseList(const QString &storeId, const QString &userId,
                                                         const QString &userNo, const QString &syncDate)
    : storeId_(storeId)
    , userId_(userId)
    , userNo_(userNo)
    , syncDate_(syncDate)
{
}

QVariantMap OrvelRequestGetPurchaseList::dictionary() const
{
    QVariantMap result = OrvelRequest::dictionary();
    result.insert(QStringLiteral("storeId"), storeId_);
    result.insert(QStringLiteral("userId"), userId_);
    result.insert(QStringLiteral("userNo"), userNo_);
    result.insert(QStringLiteral("syncDate"), syncDate_);
    result.insert(QStringLiteral("version"), QStringLiteral("6"));
    return result;
}

QString OrvelRequestGetPurchaseList::methodName() const
{
    return QStringLiteral("GetPurchaseList");
}
