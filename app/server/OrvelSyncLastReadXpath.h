#pragma once

#include "OrvelSyncInfo.h"

// The XPath form of a reading position. It travels without "pagePercent"
// and always as syncType 0.
class OrvelSyncLastReadXpath : public OrvelSyncInfo {
public:
    using OrvelSyncInfo::OrvelSyncInfo;

    QVariantMap dictionary() const override;
};
