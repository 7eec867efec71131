#pragma once

#include "CoreBookAnnotation.h"
#include "OrvelSyncInfo.h"

// Base of the annotation items (bookmarks, highlights, memos) and of their
// XPath forms.
class OrvelSyncScrapInfo : public OrvelSyncInfo {
public:
    using OrvelSyncInfo::OrvelSyncInfo;

    // The item as the annotation record takes it over.
    virtual CoreBookAnnotation::SyncItem annotationItem() const;

protected:
    // Gives the XPath form this item's identity, status and page percent and
    // the start given.
    void placeItemXPath(OrvelSyncScrapInfo &xpath, const QVariant &startPath, int startOffset) const;
};
