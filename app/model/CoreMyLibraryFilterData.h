#pragma once

#include "CoreFilterData.h"

// Filter and sort choices of the library screen. The expiry-date direction
// starts missing and is never archived.
class CoreMyLibraryFilterData : public CoreFilterData {
public:
    // The user-defaults key of the archive.
    static QString defaultsKey() { return QStringLiteral("MyLibraryFilterData"); }

    // A fresh record with the screen's defaults (init).
    CoreMyLibraryFilterData();
    // A record read from its archive (initWithCoder:): no defaults, a field
    // absent from the archive stays missing.
    explicit CoreMyLibraryFilterData(const QVariantMap &archive);

    CORE_FILTER_FIELD(ContentType)
    CORE_FILTER_FIELD(ReadingType)
    CORE_FILTER_FIELD(PurchaseType)
    CORE_FILTER_FIELD(OrderType)
    CORE_FILTER_FIELD(DownloadOrderType)
    CORE_FILTER_FIELD(LastestReadOrderType)
    CORE_FILTER_FIELD(TitleOrderType)
    CORE_FILTER_FIELD(AuthorOrderType)
    CORE_FILTER_FIELD(ExpiredDateOrderType)
};
