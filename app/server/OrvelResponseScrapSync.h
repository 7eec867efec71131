#pragma once

#include "OrvelResponseEbookSyncInfo.h"
#include "OrvelSyncResponse.h"

// The reply to the annotation request: per book, the store's bookmarks,
// highlights and memos and the status of each kind.
class OrvelResponseScrapSync : public OrvelSyncResponse<OrvelResponseEbookSyncInfo> {
public:
    using OrvelSyncResponse::OrvelSyncResponse;

    // As received.
    QVariant storeId() const { return received(QStringLiteral("storeId")); }
    QVariant userId() const { return received(QStringLiteral("userId")); }
    QVariant userNo() const { return received(QStringLiteral("userNo")); }
};
