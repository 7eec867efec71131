/*
 * Converts a bookmark between the store's JSON, its XPath form and the application's annotation
 * item.
 */
#include "OrvelSyncBookmarkInfo.h"

#include "ReplyValue.h"

OrvelSyncBookmarkInfo::OrvelSyncBookmarkInfo(const QVariantMap &item)
{
    // The common fields and the memo are read before addXPath(), which copies from them.
    readCommonFields(item, Numbers::Converted);
    readMemo(item);
    if (const auto xpath = nestedObject(item, QStringLiteral("syncBookmarkXPath"))) {
        addXPath(ReplyValue::textValue(xpath->value(QStringLiteral("startPath"))),
                 ReplyValue::intValue(xpath->value(QStringLiteral("startOffset"))));
    }
}

QVariantMap OrvelSyncBookmarkInfo::dictionary() const
{
    QVariantMap result = OrvelSyncScrapInfo::dictionary();
    insertMemo(result);
    // The XPath object exists by default, so the key is written even if nothing was placed in it;
    // only a null from the setter drops it.
    if (syncBookmarkXPath_)
        result.insert(QStringLiteral("syncBookmarkXPath"), syncBookmarkXPath_->dictionary());
    return result;
}

CoreBookAnnotation::SyncItem OrvelSyncBookmarkInfo::annotationItem() const
{
    CoreBookAnnotation::SyncItem item = OrvelSyncScrapInfo::annotationItem();
    item.memo = ReplyValue::textValue(memo());
    return item;
}

void OrvelSyncBookmarkInfo::addXPath(const QString &xpath, int xpathStartOffset)
{
    // Null only after the setter stored one. An object passed to the setter is shared and gets
    // changed here.
    if (!syncBookmarkXPath_)
        syncBookmarkXPath_ = std::make_shared<OrvelSyncBookmarkXPathInfo>();
    placeItemXPath(*syncBookmarkXPath_, xpath.isEmpty() ? chapterText() : xpath, xpathStartOffset);
    syncBookmarkXPath_->setMemo(memo());
}
