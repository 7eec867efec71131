/*
 * Builds the XPath form's map from base, range and memo fields.
 */
#include "OrvelSyncMemoXPathInfo.h"

QVariantMap OrvelSyncMemoXPathInfo::dictionary() const
{
    QVariantMap result = OrvelSyncScrapInfo::dictionary();
    insertRangeFields(result);
    insertMemo(result);
    return result;
}
