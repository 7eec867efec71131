/*
 * Writes a highlight's XPath form: the common fields plus the range fields.
 */
#include "OrvelSyncHighlightXPathInfo.h"

QVariantMap OrvelSyncHighlightXPathInfo::dictionary() const
{
    QVariantMap result = OrvelSyncScrapInfo::dictionary();
    insertRangeFields(result);
    return result;
}
