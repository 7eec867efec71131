#include "OrvelSyncMemoInfo.h"

#include "ReplyValue.h"

OrvelSyncMemoInfo::OrvelSyncMemoInfo(const QVariantMap &item)
{
    readCommonFields(item, Numbers::Converted);
    readRangeFields(item);
    readMemo(item);
    if (const auto xpath = nestedObject(item, QStringLiteral("syncMemoXPath"))) {
        addXPath(ReplyValue::textValue(xpath->value(QStringLiteral("startPath"))),
                 ReplyValue::intValue(xpath->value(QStringLiteral("startOffset"))),
                 ReplyValue::textValue(xpath->value(QStringLiteral("endPath"))),
                 ReplyValue::intValue(xpath->value(QStringLiteral("endOffset"))));
    }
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
    fillRangeItem(item);
    item.memo = ReplyValue::textValue(memo());
    if (syncMemoXPath_) {
        item.xpathStartPath = ReplyValue::textValue(syncMemoXPath_->startPath());
        item.xpathEndPath = ReplyValue::textValue(syncMemoXPath_->endPath());
    }
    return item;
}

void OrvelSyncMemoInfo::addXPath(const QString &xpathStart, int xpathStartOffset, const QString &xpathEnd,
                                 int xpathEndOffset)
{
    if (!syncMemoXPath_)
        syncMemoXPath_ = std::make_shared<OrvelSyncMemoXPathInfo>();
    placeItemXPath(*syncMemoXPath_, xpathStart, xpathStartOffset);
    syncMemoXPath_->setEndPath(xpathEnd);
    syncMemoXPath_->setEndOffset(xpathEndOffset);
    copyLookTo(*syncMemoXPath_);
    syncMemoXPath_->setMemo(memo());
}
