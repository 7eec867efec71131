#pragma once

#include "OrvelSyncBookmarkXPathInfo.h"

#include <memory>

// A bookmark, with its position also in the XPath form.
class OrvelSyncBookmarkInfo : public OrvelSyncScrapInfo, public OrvelSyncMemoField {
public:
    OrvelSyncBookmarkInfo() = default;
    using OrvelSyncScrapInfo::OrvelSyncScrapInfo;
    // A bookmark of a reply: numbers read as integers, texts as received;
    // the XPath form from "syncBookmarkXPath" when that is an object.
    explicit OrvelSyncBookmarkInfo(const QVariantMap &item);

    QVariantMap dictionary() const override;
    CoreBookAnnotation::SyncItem annotationItem() const override;

    // Fills the XPath form from this bookmark (its memo included, so set
    // that first); a missing XPath becomes the chapter number's text.
    void addXPath(const QString &xpath, int xpathStartOffset);

    const std::shared_ptr<OrvelSyncBookmarkXPathInfo> &syncBookmarkXPath() const { return syncBookmarkXPath_; }
    void setSyncBookmarkXPath(const std::shared_ptr<OrvelSyncBookmarkXPathInfo> &value) { syncBookmarkXPath_ = value; }

private:
    std::shared_ptr<OrvelSyncBookmarkXPathInfo> syncBookmarkXPath_ = std::make_shared<OrvelSyncBookmarkXPathInfo>();
};
