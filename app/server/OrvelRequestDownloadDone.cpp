/*
 * Copies a purchase record into the request's own fields, settles whether it counts as a rental,
 * and turns the fields into the map that is sent. The constructor copies and settles once.
 * dictionary() reads only the copies, so a later change to the purchase record does not reach the
 * message.
 */
#include "OrvelRequestDownloadDone.h"

#include "RecordValues.h"

using RecordValues::presentText;

OrvelRequestDownloadDone::OrvelRequestDownloadDone(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo)
    : purchaseInfo_(purchaseInfo)
{
    // Without a purchase the fields keep their header defaults, and the numbers are sent as "0".
    if (!purchaseInfo)
        return;
    const CorePurchaseInfo &purchase = *purchaseInfo;
    storeId_ = presentText(purchase.storeId);
    userNo_ = presentText(purchase.userNo);
    productType_ = purchase.productType;
    productCode_ = purchase.productCode;
    ebookCode_ = purchase.ebookCode;
    orderSeq_ = purchase.orderSeq;
    orderDetailSeq_ = purchase.orderDetailSeq;
    purchaseListSeq_ = purchase.purchaseListSeq;
    saleType_ = purchase.saleType;
    rentPeriod_ = purchase.rentPeriod;
    sellerOrderCd_ = presentText(purchase.sellerOrderCd);
    // This must follow the copy of saleType, because the rule reads saleType_ and may rewrite it.
    settleSaleType(purchase);
}

void OrvelRequestDownloadDone::settleSaleType(const CorePurchaseInfo &purchase)
{
    // Sale type 1 with a rental end date becomes 2 here and then passes the next test, so both
    // dates are copied. Sale type 1 without an end date stays 1 and the dates keep their defaults.
    if (saleType_ == 1 && !purchase.rentEndDateStr.isEmpty())
        saleType_ = 2;
    if (saleType_ == 2 || saleType_ == 3) {
        rentStartDate_ = presentText(purchase.rentStartDateStr);
        rentEndDate_ = presentText(purchase.rentEndDateStr);
    }
}

QVariantMap OrvelRequestDownloadDone::dictionary() const
{
    QVariantMap result = OrvelRequest::dictionary();
    result.insert(QStringLiteral("storeId"), storeId_);
    result.insert(QStringLiteral("userNo"), userNo_);
    result.insert(QStringLiteral("sellerOrderCd"), sellerOrderCd_);
    result.insert(QStringLiteral("rentStartDate"), rentStartDate_);
    result.insert(QStringLiteral("rentEndDate"), rentEndDate_);
    const std::pair<const char *, qint64> numbers[] = {
        {"productType", productType_}, {"productCode", productCode_}, {"ebookCode", ebookCode_},
        {"orderSeq", orderSeq_}, {"orderDetailSeq", orderDetailSeq_}, {"purchaseListSeq", purchaseListSeq_},
        {"saleType", saleType_}, {"rentPeriod", rentPeriod_},
    };
    // The store takes these integers as decimal text.
    for (const auto &[key, value] : numbers)
        result.insert(QLatin1String(key), QString::number(value));
    result.insert(QStringLiteral("version"), QStringLiteral("3"));
    return result;
}

QString OrvelRequestDownloadDone::methodName() const
{
    return QStringLiteral("SetDownloadSuccess");
}
