#pragma once

#include "OrvelSyncHighlightXPathInfo.h"

#include <memory>

// A highlight, with its position also in the XPath form.
class OrvelSyncHighlightInfo : public OrvelSyncScrapInfo, public OrvelSyncRangeFields {
public:
    OrvelSyncHighlightInfo() = default;
    using OrvelSyncScrapInfo::OrvelSyncScrapInfo;
    // A highlight of a reply: numbers read as integers, texts as received;
    // the XPath form from "syncHighlightXPath" when that is an object.
    explicit OrvelSyncHighlightInfo(const QVariantMap &item);

    QVariantMap dictionary() const override;
    CoreBookAnnotation::SyncItem annotationItem() const override;

    // Fills the XPath form from this highlight (look and text included, so
    // set those first); the XPaths are taken as given, even when empty.
    void addXPath(const QString &xpathStart, int xpathStartOffset, const QString &xpathEnd, int xpathEndOffset);

    const std::shared_ptr<OrvelSyncHighlightXPathInfo> &syncHighlightXPath() const { return syncHighlightXPath_; }
    void setSyncHighlightXPath(const std::shared_ptr<OrvelSyncHighlightXPathInfo> &value) { syncHighlightXPath_ = value; }

private:
    std::shared_ptr<OrvelSyncHighlightXPathInfo> syncHighlightXPath_ = std::make_shared<OrvelSyncHighlightXPathInfo>();
};
