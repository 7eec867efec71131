#pragma once

#include "OrvelSyncMemoField.h"
#include "OrvelSyncScrapInfo.h"

// The XPath form of a bookmark.
class OrvelSyncBookmarkXPathInfo : public OrvelSyncScrapInfo, public OrvelSyncMemoField {
public:
    QVariantMap dictionary() const override;
};
