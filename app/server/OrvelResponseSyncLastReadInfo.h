#pragma once

#include "OrvelSyncBookReply.h"
#include "OrvelSyncLastReadInfo.h"

// One book of the reading-position reply: its state and the store's
// position. Annotations in this reply are not read.
class OrvelResponseSyncLastReadInfo : public OrvelSyncBookReply {
public:
    explicit OrvelResponseSyncLastReadInfo(const QVariantMap &book);

    // As received.
    QVariant seq() const { return received(QStringLiteral("seq")); }
    // As received, the empty text when the book has none.
    QVariant storeUserSeq() const;
    // Null unless "syncLastpage" holds an object.
    const std::shared_ptr<OrvelSyncLastReadInfo> &syncLastpage() const { return syncLastpage_; }

private:
    std::shared_ptr<OrvelSyncLastReadInfo> syncLastpage_;
};
