#pragma once

#include "OrvelSyncBookReply.h"
#include "OrvelSyncBookmarkInfo.h"
#include "OrvelSyncHighlightInfo.h"
#include "OrvelSyncMemoInfo.h"

// One book of the reading-state or annotation reply: its state, its
// sequence numbers as integers, and the store's annotations.
class OrvelResponseEbookSyncInfo : public OrvelSyncBookReply {
public:
    explicit OrvelResponseEbookSyncInfo(const QVariantMap &book);

    int seq() const { return seq_; }
    // 0 when the book has none.
    int storeUserSeq() const { return storeUserSeq_; }
    const QList<std::shared_ptr<OrvelSyncBookmarkInfo>> &syncBookmarkList() const { return syncBookmarkList_; }
    const QList<std::shared_ptr<OrvelSyncHighlightInfo>> &syncHighlightList() const { return syncHighlightList_; }
    const QList<std::shared_ptr<OrvelSyncMemoInfo>> &syncMemoList() const { return syncMemoList_; }

private:
    int seq_ = 0;
    int storeUserSeq_ = 0;
    QList<std::shared_ptr<OrvelSyncBookmarkInfo>> syncBookmarkList_;
    QList<std::shared_ptr<OrvelSyncHighlightInfo>> syncHighlightList_;
    QList<std::shared_ptr<OrvelSyncMemoInfo>> syncMemoList_;
};
