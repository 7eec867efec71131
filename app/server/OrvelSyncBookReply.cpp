/*
 * Turns the statuses listed in a book's reply into records once, at construction.
 */
#include "OrvelSyncBookReply.h"

OrvelSyncBookReply::OrvelSyncBookReply(const QVariantMap &book)
    : OrvelKeptReply(book)
    , syncStatusList_(recordsUnder<OrvelSyncAnnotationStatusInfo>(QStringLiteral("syncStatusList")))
{
}
