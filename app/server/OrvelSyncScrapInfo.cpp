/*
 * Converts an item's common fields to the plain types of an annotation record. Derived items call
 * this first and then add their own values.
 */
#include "OrvelSyncScrapInfo.h"

#include "ReplyValue.h"

CoreBookAnnotation::SyncItem OrvelSyncScrapInfo::annotationItem() const
{
    CoreBookAnnotation::SyncItem item;
    item.seq = ReplyValue::intValue(seq());
    item.chapterNo = ReplyValue::intValue(chapterNo());
    item.startOffset = ReplyValue::intValue(startOffset());
    item.syncType = ReplyValue::intValue(syncType());
    item.pagePercent = ReplyValue::intValue(pagePercent());
    item.startPath = ReplyValue::textValue(startPath());
    item.regDt = ReplyValue::textValue(regDt());
    return item;
}

// The percent is set after placeXPath, so this item's own value is the one that stays.
void OrvelSyncScrapInfo::placeItemXPath(OrvelSyncScrapInfo &xpath, const QVariant &startPath, int startOffset) const
{
    placeXPath(xpath, startPath, startOffset);
    xpath.setPagePercent(pagePercent());
}
