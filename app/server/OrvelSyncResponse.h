#pragma once

#include "OrvelKeptReply.h"

// A reply of the synchronisation service: the reply as received and one
// record per book it lists (empty when it lists none).
template <class Info>
class OrvelSyncResponse : public OrvelKeptReply {
public:
    explicit OrvelSyncResponse(const QVariantMap &reply)
        : OrvelKeptReply(reply)
        , syncEbookList_(recordsUnder<Info>(QStringLiteral("syncEbookList")))
    {
    }

    const QList<std::shared_ptr<Info>> &syncEbookList() const { return syncEbookList_; }

private:
    QList<std::shared_ptr<Info>> syncEbookList_;
};
