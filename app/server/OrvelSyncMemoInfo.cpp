/*
 * Turns a memo into a reply map or an annotation record, each time starting from the scrap base
 * and adding range, note and XPath form. The XPath form exists from construction, so a new memo's
 * map already contains one.
 */
#include "OrvelSyncMemoInfo.h"

#include "ReplyValue.h"

OrvelSyncMemoInfo::OrvelSyncMemoInfo(const QVariantMap &item)
{
    readCommonFields(item, Numbers::Converted);
    readRangeFields(item);
    readMemo(item);
    // Comes after the three reads because addXPath copies the percent, colour, text and note from
    // this memo.
    if (const auto part = xpathPartOf(item, QStringLiteral("syncMemoXPath")))
        addXPath(part->startPath, part->startOffset, part->endPath, part->endOffset);
}

QVariantMap OrvelSyncMemoInfo::dictionary() const
{
    QVariantMap result = OrvelSyncScrapInfo::dictionary();
    insertRangeFields(result);
    insertMemo(result);
    if (syncMemoXPath_)
        result.insert(QStringLiteral("syncMemoXPath"), syncMemoXPath_->dictionary());
    return result;
}

CoreBookAnnotation::SyncItem OrvelSyncMemoInfo::annotationItem() const
{
    CoreBookAnnotation::SyncItem item = OrvelSyncScrapInfo::annotationItem();
    if (syncMemoXPath_)
        fillRangeItem(item, syncMemoXPath_->startPath(), syncMemoXPath_->endPath());
    else
        fillRangeItem(item, QVariant(), QVariant());
    item.memo = ReplyValue::textValue(memo());
    return item;
}

void OrvelSyncMemoInfo::addXPath(const QString &xpathStart, int xpathStartOffset, const QString &xpathEnd,
                                 int xpathEndOffset)
{
    // The form can be missing only after setSyncMemoXPath was given null.
    if (!syncMemoXPath_)
        syncMemoXPath_ = std::make_shared<OrvelSyncMemoXPathInfo>();
    placeItemXPath(*syncMemoXPath_, xpathStart, xpathStartOffset);
    placeRangeEnd(*syncMemoXPath_, xpathEnd, xpathEndOffset);
    syncMemoXPath_->setMemo(memo());
}
