/*
 * Turns the XPath position into a map by adjusting the base class's map.
 */
#include "OrvelSyncLastReadXpath.h"

QVariantMap OrvelSyncLastReadXpath::dictionary() const
{
    QVariantMap result = OrvelSyncInfo::dictionary();
    result.remove(QStringLiteral("pagePercent"));
    result.insert(QStringLiteral("syncType"), 0);
    return result;
}
