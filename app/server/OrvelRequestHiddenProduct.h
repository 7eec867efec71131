/*
 * Stores each value as its own copy and builds a new map on each dictionary() call, so a setter
 * takes effect in the next map. The store, user and version can be replaced after construction,
 * while the values that name the purchase are set only by the constructor.
 */
#pragma once

#include "OrvelRequest.h"

// Hides one purchase from the account's list on the store. Every value is
// text; the item's values travel nested under "ebook".
class OrvelRequestHiddenProduct : public OrvelRequest {
public:
    // No parameter has a default, so the caller supplies the version as well as the purchase's
    // values.
    OrvelRequestHiddenProduct(const QString &storeId, const QString &userNo, const QString &version,
                              const QString &displayRoute, const QString &purchaseListSeq, const QString &productType,
                              const QString &productCode, const QString &sellerOrderCd, const QString &saleType,
                              const QString &ebookId);

    QVariantMap dictionary() const override;
    QString methodName() const override;

    const QString &storeId() const { return storeId_; }
    void setStoreId(const QString &value) { storeId_ = value; }
    const QString &userNo() const { return userNo_; }
    void setUserNo(const QString &value) { userNo_ = value; }
    const QString &version() const { return version_; }
    // The version is the caller's choice here, unlike in the coupon and list requests, where
    // dictionary() inserts a fixed one.
    void setVersion(const QString &value) { version_ = value; }
    const QString &displayRoute() const { return displayRoute_; }
    const QString &purchaseListSeq() const { return purchaseListSeq_; }
    const QString &productType() const { return productType_; }
    const QString &productCode() const { return productCode_; }
    const QString &sellerOrderCd() const { return sellerOrderCd_; }
    const QString &saleType() const { return saleType_; }
    const QString &ebookId() const { return ebookId_; }

private:
    QString storeId_;
    QString userNo_;
    QString version_;
    // From here down, the fields are sent inside the nested map, not at the top level.
    QString displayRoute_;
    QString purchaseListSeq_;
    QString productType_;
    QString productCode_;
    QString sellerOrderCd_;
    QString saleType_;
    QString ebookId_;
};
