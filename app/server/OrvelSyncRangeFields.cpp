/*
 * Moves the range values between reply maps, the XPath form and the annotation record. The fields
 * are variants so that texts stay as received; they become plain strings and integers only when an
 * annotation record is filled.
 */
#include "OrvelSyncRangeFields.h"

#include "OrvelComObject.h"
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

// Both offsets and paths are converted here, so callers get plain values. No result means the key
// held no object, which differs from an object with empty paths.
std::optional<OrvelSyncRangeFields::XPathPart> OrvelSyncRangeFields::xpathPartOf(const QVariantMap &item,
                                                                                 const QString &key)
{
    const auto object = OrvelComObject::nestedObject(item, key);
    if (!object)
        return std::nullopt;
    return XPathPart{
        ReplyValue::textValue(object->value(QStringLiteral("startPath"))),
        ReplyValue::intValue(object->value(QStringLiteral("startOffset"))),
        ReplyValue::textValue(object->value(QStringLiteral("endPath"))),
        ReplyValue::intValue(object->value(QStringLiteral("endOffset"))),
    };
}

// Only the end differs between the two forms; colour and text are copied as they are now, so later
// changes to this item do not reach the XPath form.
void OrvelSyncRangeFields::placeRangeEnd(OrvelSyncRangeFields &xpath, const QString &endPath, int endOffset) const
{
    xpath.endPath_ = endPath;
    xpath.endOffset_ = endOffset;
    xpath.backColor_ = backColor_;
    xpath.selectedText_ = selectedText_;
}

void OrvelSyncRangeFields::fillRangeItem(CoreBookAnnotation::SyncItem &item, const QVariant &xpathStart,
                                         const QVariant &xpathEnd) const
{
    item.endOffset = ReplyValue::intValue(endOffset_);
    item.endPath = ReplyValue::textValue(endPath_);
    item.backColor = ReplyValue::textValue(backColor_);
    item.selectedText = ReplyValue::textValue(selectedText_);
    item.xpathStartPath = ReplyValue::textValue(xpathStart);
    item.xpathEndPath = ReplyValue::textValue(xpathEnd);
}
