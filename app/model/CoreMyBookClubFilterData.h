#pragma once

#include "CoreFilterData.h"

// Filter and sort choices of the book-club screen; a direction of 1 is
// descending.
class CoreMyBookClubFilterData : public CoreFilterData {
public:
    // The user-defaults key of the archive.
    static QString defaultsKey() { return QStringLiteral("MyBookClubFilterData"); }

    // A fresh record with the screen's defaults (init).
    CoreMyBookClubFilterData();
    // A record read from its archive (initWithCoder:): no defaults, a field
    // absent from the archive stays missing.
    explicit CoreMyBookClubFilterData(const QVariantMap &archive);

    CORE_FILTER_FIELD(ContentType)
    CORE_FILTER_FIELD(SelectedType)
    CORE_FILTER_FIELD(DownloadType)
    CORE_FILTER_FIELD(LastOrderType)
    CORE_FILTER_FIELD(TitleOrderType)
    CORE_FILTER_FIELD(AuthorOrderType)
    CORE_FILTER_FIELD(PubDateOrderType)
    CORE_FILTER_FIELD(RegDateOrderType)
};
