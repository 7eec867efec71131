/*
 * Turns one book's record into integers and typed annotation lists. The base is constructed from
 * the book before any member, and the initialisers rely on that when they look up their keys.
 */
#include "OrvelResponseEbookSyncInfo.h"

#include "ReplyValue.h"

OrvelResponseEbookSyncInfo::OrvelResponseEbookSyncInfo(const QVariantMap &book)
    : OrvelSyncBookReply(book)
    , seq_(ReplyValue::intValue(received(QStringLiteral("seq"))))
    , storeUserSeq_(ReplyValue::intValue(received(QStringLiteral("storeUserSeq"))))
    , syncBookmarkList_(recordsUnder<OrvelSyncBookmarkInfo>(QStringLiteral("syncBookmarkList")))
    , syncHighlightList_(recordsUnder<OrvelSyncHighlightInfo>(QStringLiteral("syncHighlightList")))
    , syncMemoList_(recordsUnder<OrvelSyncMemoInfo>(QStringLiteral("syncMemoList")))
{
}
