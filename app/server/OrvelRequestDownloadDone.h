/*
 * Holds the values of a download report as separate copies of a purchase record's fields, each
 * replaceable through a setter before dictionary() is called. The shared record is kept beside
 * them for callers, but the message is not built from it. OrvelRequestDownloadUrl derives from
 * this class and sends the same fields with two more.
 */
#pragma once

#include "CorePurchaseInfo.h"
#include "OrvelRequest.h"

// Tells the store that a bought book has been downloaded. A purchase whose
// rental end is known counts as a rental; only rentals (sale types 2 and 3)
// report their rental dates.
class OrvelRequestDownloadDone : public OrvelRequest {
public:
    // A null pointer is accepted and leaves the copied fields at their defaults.
    explicit OrvelRequestDownloadDone(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo);

    QVariantMap dictionary() const override;
    QString methodName() const override;

    const std::shared_ptr<CorePurchaseInfo> &purchaseInfo() const { return purchaseInfo_; }
    // Replaces the stored pointer only. The fields copied by the constructor stay as they are, so
    // the message does not change.
    void setPurchaseInfo(const std::shared_ptr<CorePurchaseInfo> &value) { purchaseInfo_ = value; }
    const QString &storeId() const { return storeId_; }
    void setStoreId(const QString &value) { storeId_ = value; }
    const QString &userNo() const { return userNo_; }
    void setUserNo(const QString &value) { userNo_ = value; }
    const QString &rentStartDate() const { return rentStartDate_; }
    // The date is sent as given whatever the sale type is, because the rule that limits dates to
    // rentals runs only in the constructor.
    void setRentStartDate(const QString &value) { rentStartDate_ = value; }
    const QString &rentEndDate() const { return rentEndDate_; }
    void setRentEndDate(const QString &value) { rentEndDate_ = value; }
    const QString &sellerOrderCd() const { return sellerOrderCd_; }
    void setSellerOrderCd(const QString &value) { sellerOrderCd_ = value; }
    int productType() const { return productType_; }
    void setProductType(int value) { productType_ = value; }
    int productCode() const { return productCode_; }
    void setProductCode(int value) { productCode_ = value; }
    qint64 ebookCode() const { return ebookCode_; }
    void setEbookCode(qint64 value) { ebookCode_ = value; }
    int orderSeq() const { return orderSeq_; }
    void setOrderSeq(int value) { orderSeq_ = value; }
    int orderDetailSeq() const { return orderDetailSeq_; }
    void setOrderDetailSeq(int value) { orderDetailSeq_ = value; }
    int purchaseListSeq() const { return purchaseListSeq_; }
    void setPurchaseListSeq(int value) { purchaseListSeq_ = value; }
    int saleType() const { return saleType_; }
    // Does not run the rental rule again: setting 2 does not fetch the purchase's dates, and
    // setting 1 does not clear dates already held.
    void setSaleType(int value) { saleType_ = value; }
    int rentPeriod() const { return rentPeriod_; }
    void setRentPeriod(int value) { rentPeriod_ = value; }

private:
    void settleSaleType(const CorePurchaseInfo &purchase);

    std::shared_ptr<CorePurchaseInfo> purchaseInfo_;
    QString storeId_ = QStringLiteral("");
    QString userNo_ = QStringLiteral("");
    QString rentStartDate_ = QStringLiteral("");
    QString rentEndDate_ = QStringLiteral("");
    QString sellerOrderCd_ = QStringLiteral("");
    int productType_ = 0;
    int productCode_ = 0;
    // The one 64-bit value here; dictionary() widens the other numbers to the same type to format
    // them in one loop.
    qint64 ebookCode_ = 0;
    int orderSeq_ = 0;
    int orderDetailSeq_ = 0;
    int purchaseListSeq_ = 0;
    int saleType_ = 0;
    int rentPeriod_ = 0;
};
