#pragma once

#include "OrvelSyncRangeFields.h"
#include "OrvelSyncScrapInfo.h"

// The XPath form of a highlight.
class OrvelSyncHighlightXPathInfo : public OrvelSyncScrapInfo, public OrvelSyncRangeFields {
public:
    QVariantMap dictionary() const override;
};
