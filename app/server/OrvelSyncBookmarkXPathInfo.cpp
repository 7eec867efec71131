/*
 * Writes a bookmark's XPath form: the common fields plus the memo.
 */
#include "OrvelSyncBookmarkXPathInfo.h"

QVariantMap OrvelSyncBookmarkXPathInfo::dictionary() const
{
    QVariantMap result = OrvelSyncScrapInfo::dictionary();
    insertMemo(result);
    return result;
}
