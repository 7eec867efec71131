#pragma once

#include "CoreFilterData.h"

// Filter and sort choices of the purchase-list screen; a direction of 1 is
// ascending. The rental-end direction is never archived.
class CoreMyPurchaseFilterData : public CoreFilterData {
public:
    // The user-defaults key of the archive.
    static QString defaultsKey() { return QStringLiteral("MyPurchaseFilterData"); }

    // A fresh record with the screen's defaults (init).
    CoreMyPurchaseFilterData();
    // A record read from its archive (initWithCoder:): no defaults, a field
    // absent from the archive stays missing.
    explicit CoreMyPurchaseFilterData(const QVariantMap &archive);

    CORE_FILTER_FIELD(ContentType)
    CORE_FILTER_FIELD(PurchaseType)
    CORE_FILTER_FIELD(DownloadType)
    CORE_FILTER_FIELD(LastOrderType)
    CORE_FILTER_FIELD(TitleOrderType)
    CORE_FILTER_FIELD(AuthorOrderType)
    CORE_FILTER_FIELD(OrderDateOrderType)
    CORE_FILTER_FIELD(ExpiredDateOrderType)
};
