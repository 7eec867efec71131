/*
 * Gives the library filter record its archived names and starting values. A record built from an
 * archive skips those values, so an absent DownloadOrderType reads as 0 there, not 1.
 */
#include "CoreMyLibraryFilterData.h"

namespace {

QStringList archivedKeys()
{
    // The spelling "LastestReadOrderType" is both accessor name and archive key, so changing it
    // loses stored choices.
    return {QStringLiteral("ContentType"), QStringLiteral("ReadingType"), QStringLiteral("PurchaseType"),
            QStringLiteral("OrderType"), QStringLiteral("DownloadOrderType"),
            QStringLiteral("LastestReadOrderType"), QStringLiteral("TitleOrderType"),
            QStringLiteral("AuthorOrderType")};
}

} // namespace

CoreMyLibraryFilterData::CoreMyLibraryFilterData()
    : CoreFilterData(archivedKeys())
{
    setContentType(0);
    setReadingType(0);
    setPurchaseType(0);
    setOrderType(0);
    setDownloadOrderType(1);
    setLastestReadOrderType(1);
    setTitleOrderType(0);
    setAuthorOrderType(0);
}

CoreMyLibraryFilterData::CoreMyLibraryFilterData(const QVariantMap &archive)
    : CoreFilterData(archivedKeys())
{
    decodeWithCoder(archive);
}
