#pragma once

#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <optional>

// The arithmetic of page counts: the page rectangle of a layout, the cache
// keys its counts are stored under, whether a stored entry can be used, and
// the mapping between whole-book pages and (spine item, page) over a map of
// per-item counts (idref → pages, an invalid value while uncounted).
namespace JOVPageCache {

// Keys of a layout's cache entry.
inline const QString TotalPageKey = QStringLiteral("total_page");
inline const QString SpinePageCountKey = QStringLiteral("spine_page_count");
inline const QString SpinePageCountTotalKey = QStringLiteral("spine_page_count_total");
inline const QString AnchorListKey = QStringLiteral("anchor_list");
// The page-cache version the counts were made under: counts laid out by an
// earlier page script or templates are never taken.
inline const QString CountVersionKey = QStringLiteral("page_cache_version");

// x = text margin + view margin, width = device − 2 × text − 2 × view (sums
// of the text margin in single precision, the view margins in double).
QRectF pageRect(int deviceWidth, int deviceHeight, float leftMargin, float topMargin, double viewLeftMargin,
                double viewTopMargin);

// "OSX_…" (or "OSX_TOC_…" with toc) for a page size and the settings read
// through `value` (the source the layout uses).
QString bookInfoKey(int width, int height, int pageType, const std::function<QVariant(const QString &)> &value,
                    bool toc);

// A stored entry counts only when it was made under the current page-cache
// version and holds a total, both count maps, a count of at least 1 for
// every item and a total equal to their sum.
bool isValidEntry(const QVariant &entry, const QStringList &idrefs);

struct PageInfo {
    int spine = 0;
    int page = 0;
};

// The item and page of a whole-book page; none before counting has ended,
// past the total, or while an item is uncounted.
std::optional<PageInfo> pageInfo(int page, const QStringList &idrefs, const QVariantMap &counts, bool loadFinished,
                                 int totalPageCount);
// The whole-book page of an item's page; 0 while counting runs.
int totalPageCountAtSpine(int spine, int page, const QStringList &idrefs, const QVariantMap &totals,
                          bool loadFinished);

} // namespace JOVPageCache
