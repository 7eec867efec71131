#pragma once

#include "OrvelSyncMemoXPathInfo.h"

#include <memory>

// A memo: a highlight with the reader's note, with its position also in the
// XPath form.
class OrvelSyncMemoInfo : public OrvelSyncScrapInfo, public OrvelSyncRangeFields, public OrvelSyncMemoField {
public:
    OrvelSyncMemoInfo() = default;
    using OrvelSyncScrapInfo::OrvelSyncScrapInfo;
    // A memo of a reply: numbers read as integers, texts as received; the
    // XPath form from "syncMemoXPath" when that is an object.
    explicit OrvelSyncMemoInfo(const QVariantMap &item);

    QVariantMap dictionary() const override;
    CoreBookAnnotation::SyncItem annotationItem() const override;

    // Fills the XPath form from this memo (look, text and note included, so
    // set those first); the XPaths are taken as given, even when empty.
    void addXPath(const QString &xpathStart, int xpathStartOffset, const QString &xpathEnd, int xpathEndOffset);

    const std::shared_ptr<OrvelSyncMemoXPathInfo> &syncMemoXPath() const { return syncMemoXPath_; }
    void setSyncMemoXPath(const std::shared_ptr<OrvelSyncMemoXPathInfo> &value) { syncMemoXPath_ = value; }

private:
    std::shared_ptr<OrvelSyncMemoXPathInfo> syncMemoXPath_ = std::make_shared<OrvelSyncMemoXPathInfo>();
};
