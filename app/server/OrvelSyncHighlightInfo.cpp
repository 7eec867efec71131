#include "OrvelSyncHighlightInfo.h"

#include "ReplyValue.h"

OrvelSyncHighlightInfo::OrvelSyncHighlightInfo(const QVariantMap &item)
{
    readCommonFields(item, Numbers::Converted);
    readRangeFields(item);
    if (const auto xpath = nestedObject(item, QStringLiteral("syncHighlightXPath"))) {
        addXPath(ReplyValue::textValue(xpath->value(QStringLiteral("startPath"))),
                 ReplyValue::intValue(xpath->value(QStringLiteral("startOffset"))),
                 ReplyValue::textValue(xpath->value(QStringLiteral("endPath"))),
                 ReplyValue::intValue(xpath->value(QStringLiteral("endOffset"))));
    }
}

QVariantMap OrvelSyncHighlightInfo::dictionary() const
{
    QVariantMap result = OrvelSyncScrapInfo::dictionary();
    insertRangeFields(result);
    if (syncHighlightXPath_)
        result.insert(QStringLiteral("syncHighlightXPath"), syncHighlightXPath_->dictionary());
    return result;
}

CoreBookAnnotation::SyncItem OrvelSyncHighlightInfo::annotationItem() const
{
    CoreBookAnnotation::SyncItem item = OrvelSyncScrapInfo::annotationItem();
    fillRangeItem(item);
    if (syncHighlightXPath_) {
        item.xpathStartPath = ReplyValue::textValue(syncHighlightXPath_->startPath());
        item.xpathEndPath = ReplyValue::textValue(syncHighlightXPath_->endPath());
    }
    return item;
}

void OrvelSyncHighlightInfo::addXPath(const QString &xpathStart, int xpathStartOffset, const QString &xpathEnd,
                                      int xpathEndOffset)
{
    if (!syncHighlightXPath_)
        syncHighlightXPath_ = std::make_shared<OrvelSyncHighlightXPathInfo>();
    placeItemXPath(*syncHighlightXPath_, xpathStart, xpathStartOffset);
    syncHighlightXPath_->setEndPath(xpathEnd);
    syncHighlightXPath_->setEndOffset(xpathEndOffset);
    copyLookTo(*syncHighlightXPath_);
}
