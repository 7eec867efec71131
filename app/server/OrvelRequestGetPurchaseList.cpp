/*
 * Builds the purchase list query from the account fields of the base class, the sync date and a
 * fixed version.
 */
#include "OrvelRequestGetPurchaseList.h"

OrvelRequestGetPurchaseList::OrvelRequestGetPurchaseList(const QString &storeId, const QString &userId,
                                                         const QString &userNo, const QString &syncDate)
    : OrvelAccountRequest(storeId, userId, userNo)
    , syncDate_(syncDate)
{
}

QVariantMap OrvelRequestGetPurchaseList::dictionary() const
{
    QVariantMap result = OrvelAccountRequest::dictionary();
    // Inserted without a test, so the key is also present in a query for the whole list.
    result.insert(QStringLiteral("syncDate"), syncDate_);
    result.insert(QStringLiteral("version"), QStringLiteral("6"));
    return result;
}

QString OrvelRequestGetPurchaseList::methodName() const
{
    return QStringLiteral("GetPurchaseList");
}
