#include "OrvelSyncRangeFields.h"

#include "ReplyValue.h"

void OrvelSyncRangeFields::insertRangeFields(QVariantMap &object) const
{
    object.insert(QStringLiteral("endPath"), endPath_);
    object.insert(QStringLiteral("endOffset"), endOffset_);
    object.insert(QStringLiteral("backColor"), backColor_);
    object.insert(QStringLiteral("selectedText"), selectedText_);
}

void OrvelSyncRangeFields::readRangeFields(const QVariantMap &item)
{
    endOffset_ = ReplyValue::intValue(item.value(QStringLiteral("endOffset")));
    endPath_ = item.value(QStringLiteral("endPath"));
    backColor_ = item.value(QStringLiteral("backColor"));
    selectedText_ = item.value(QStringLiteral("selectedText"));
}

void OrvelSyncRangeFields::copyLookTo(OrvelSyncRangeFields &xpath) const
{
    xpath.backColor_ = backColor_;
    xpath.selectedText_ = selectedText_;
}

void OrvelSyncRangeFields::fillRangeItem(CoreBookAnnotation::SyncItem &item) const
{
    item.endOffset = ReplyValue::intValue(endOffset_);
    item.endPath = ReplyValue::textValue(endPath_);
    item.backColor = ReplyValue::textValue(backColor_);
    item.selectedText = ReplyValue::textValue(selectedText_);
}
