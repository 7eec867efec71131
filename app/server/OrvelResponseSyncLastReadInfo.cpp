/*
 * Reads the position once at construction, while the sequence numbers are looked up in the kept
 * record at each call.
 */
#include "OrvelResponseSyncLastReadInfo.h"

OrvelResponseSyncLastReadInfo::OrvelResponseSyncLastReadInfo(const QVariantMap &book)
    : OrvelSyncBookReply(book)
{
    if (const auto position = nestedObject(info(), QStringLiteral("syncLastpage")))
        syncLastpage_ = std::make_shared<OrvelSyncLastReadInfo>(*position);
}

QVariant OrvelResponseSyncLastReadInfo::storeUserSeq() const
{
    // Only an absent key gives the empty text; a present one is passed on.
    return info().contains(QStringLiteral("storeUserSeq")) ? received(QStringLiteral("storeUserSeq"))
                                                           : QVariant(QStringLiteral(""));
}
