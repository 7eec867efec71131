/*
 * Gives the purchase-list filter record its archived names and starting values; a record built
 * from an archive gets only what the archive holds.
 */
#include "CoreMyPurchaseFilterData.h"

namespace {

QStringList archivedKeys()
{
    return {QStringLiteral("ContentType"), QStringLiteral("PurchaseType"), QStringLiteral("DownloadType"),
            QStringLiteral("LastOrderType"), QStringLiteral("TitleOrderType"),
            QStringLiteral("AuthorOrderType"), QStringLiteral("OrderDateOrderType")};
}

} // namespace

CoreMyPurchaseFilterData::CoreMyPurchaseFilterData()
    : CoreFilterData(archivedKeys())
{
    setContentType(0);
    setPurchaseType(0);
    setDownloadType(0);
    setLastOrderType(2);
    setTitleOrderType(0);
    setAuthorOrderType(0);
    setOrderDateOrderType(1);
    // Not among the archived names: after a reload it still reads as 0, but hasValue() is then
    // false.
    setExpiredDateOrderType(0);
}

CoreMyPurchaseFilterData::CoreMyPurchaseFilterData(const QVariantMap &archive)
    : CoreFilterData(archivedKeys())
{
    decodeWithCoder(archive);
}
