/*
 * Gives the book-club filter record its archived names and starting values. A record built from an
 * archive skips those values, so an absent SelectedType reads as 0 there, not 1.
 */
#include "CoreMyBookClubFilterData.h"

namespace {

QStringList archivedKeys()
{
    // Each name must match its CORE_FILTER_FIELD letter for letter, or the value is not archived.
    return {QStringLiteral("ContentType"), QStringLiteral("SelectedType"), QStringLiteral("DownloadType"),
            QStringLiteral("LastOrderType"), QStringLiteral("TitleOrderType"),
            QStringLiteral("AuthorOrderType"), QStringLiteral("PubDateOrderType"),
            QStringLiteral("RegDateOrderType")};
}

} // namespace

CoreMyBookClubFilterData::CoreMyBookClubFilterData()
    : CoreFilterData(archivedKeys())
{
    setContentType(0);
    setSelectedType(1);
    setDownloadType(0);
    setLastOrderType(3);
    setTitleOrderType(0);
    setAuthorOrderType(0);
    setPubDateOrderType(0);
    setRegDateOrderType(1);
}

CoreMyBookClubFilterData::CoreMyBookClubFilterData(const QVariantMap &archive)
    : CoreFilterData(archivedKeys())
{
    decodeWithCoder(archive);
}
