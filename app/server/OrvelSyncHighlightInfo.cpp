/*
 * Converts a highlight between the store's JSON, its XPath form and the application's annotation
 * item.
 */
#include "OrvelSyncHighlightInfo.h"

OrvelSyncHighlightInfo::OrvelSyncHighlightInfo(const QVariantMap &item)
{
    // The common and range fields must be in place before addXPath(), which fills the XPath form
    // from them.
    readCommonFields(item, Numbers::Converted);
    readRangeFields(item);
    if (const auto part = xpathPartOf(item, QStringLiteral("syncHighlightXPath")))
        addXPath(part->startPath, part->startOffset, part->endPath, part->endOffset);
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
    // The item's range takes its paths from the XPath form, not from this record's own start path;
    // without that form both paths are passed as absent.
    if (syncHighlightXPath_)
        fillRangeItem(item, syncHighlightXPath_->startPath(), syncHighlightXPath_->endPath());
    else
        fillRangeItem(item, QVariant(), QVariant());
    return item;
}

void OrvelSyncHighlightInfo::addXPath(const QString &xpathStart, int xpathStartOffset, const QString &xpathEnd,
                                      int xpathEndOffset)
{
    // Creates the form again if the setter stored null; otherwise the existing object, possibly
    // shared with the setter's caller, is overwritten.
    if (!syncHighlightXPath_)
        syncHighlightXPath_ = std::make_shared<OrvelSyncHighlightXPathInfo>();
    placeItemXPath(*syncHighlightXPath_, xpathStart, xpathStartOffset);
    placeRangeEnd(*syncHighlightXPath_, xpathEnd, xpathEndOffset);
}
