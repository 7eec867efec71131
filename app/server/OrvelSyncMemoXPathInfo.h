#pragma once

#include "OrvelSyncMemoField.h"
#include "OrvelSyncRangeFields.h"
#include "OrvelSyncScrapInfo.h"

// The XPath form of a memo.
class OrvelSyncMemoXPathInfo : public OrvelSyncScrapInfo, public OrvelSyncRangeFields, public OrvelSyncMemoField {
public:
    QVariantMap dictionary() const override;
};
