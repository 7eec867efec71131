/*
 * Carries ten texts from the constructor to the map unchanged, with the account and version at the
 * top level and the seven item values in a nested map. No value is checked or given a default on
 * the way.
 */
#include "OrvelRequestHiddenProduct.h"

// All ten parameters are texts, so swapped arguments would compile and end up under the wrong
// keys.
OrvelRequestHiddenProduct::OrvelRequestHiddenProduct(const QString &storeId, const QString &userNo,
                                                     const QString &version, const QString &displayRoute,
                                                     const QString &purchaseListSeq, const QString &productType,
                                                     const QString &productCode, const QString &sellerOrderCd,
                                                     const QString &saleType, const QString &ebookId)
    : storeId_(storeId)
    , userNo_(userNo)
    , version_(version)
    , displayRoute_(displayRoute)
    , purchaseListSeq_(purchaseListSeq)
    , productType_(productType)
    , productCode_(productCode)
    , sellerOrderCd_(sellerOrderCd)
    , saleType_(saleType)
    , ebookId_(ebookId)
{
}

QVariantMap OrvelRequestHiddenProduct::dictionary() const
{
    QVariantMap result = OrvelRequest::dictionary();
    // These three values may have been replaced through setters since construction; the item
    // values below cannot be.
    result.insert(QStringLiteral("storeId"), storeId());
    result.insert(QStringLiteral("userNo"), userNo());
    result.insert(QStringLiteral("version"), version());
    // Numeric values stay text here too: a purchaseListSeq of "12" is sent as "12", not as the
    // number 12.
    result.insert(QStringLiteral("ebook"), QVariantMap{
        {QStringLiteral("displayRoute"), displayRoute_},
        {QStringLiteral("purchaseListSeq"), purchaseListSeq_},
        {QStringLiteral("productType"), productType_},
        {QStringLiteral("productCode"), productCode_},
        {QStringLiteral("sellerOrderCd"), sellerOrderCd_},
        {QStringLiteral("saleType"), saleType_},
        {QStringLiteral("ebookId"), ebookId_},
    });
    return result;
}

QString OrvelRequestHiddenProduct::methodName() const
{
    return QStringLiteral("RequestHiddenProduct");
}
