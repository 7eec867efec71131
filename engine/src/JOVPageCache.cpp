/*
 * Stateless helpers around a layout's page counts. bookInfoKey() names the entry, isValidEntry()
 * decides whether a stored one may be used, and pageInfo() and totalPageCountAtSpine() then
 * convert page numbers in either direction. Count maps are keyed by idref while spine numbers are
 * positions in `idrefs`, so the conversions agree only when given the same list in the same order.
 */
#include "JOVPageCache.h"

#include "DataManager.h"
#include "ObjectValue.h"

namespace JOVPageCache {

QRectF pageRect(int deviceWidth, int deviceHeight, float leftMargin, float topMargin, double viewLeftMargin,
                double viewTopMargin)
{
    // For example, a device width of 800 with text margin 20.5 and view margin 10 gives 800 - 41 -
    // 20 = 739, starting at x = 30.5.
    const double width = double(float(deviceWidth) - 2 * leftMargin) - 2 * viewLeftMargin;
    const double height = double(float(deviceHeight) - 2 * topMargin) - 2 * viewTopMargin;
    return QRectF(double(leftMargin) + viewLeftMargin, double(topMargin) + viewTopMargin, width, height);
}

QString bookInfoKey(int width, int height, int pageType, const std::function<QVariant(const QString &)> &value,
                    bool toc)
{
    const auto text = [&](const QString &key) { return ObjectValue::description(value(key)); };
    const QString prefix = toc ? QStringLiteral("OSX_TOC_") : QStringLiteral("OSX_");
    const QString head = prefix + QStringLiteral("%1_%2_").arg(width).arg(height);
    const QVariant keep = value(DataManager::KeepBookStyleKey);
    // With the book's style kept, font, spacing, margins and alignment stay out of the key, so
    // changing them still finds the same entry.
    if (ObjectValue::boolValue(keep))
        return head + QStringLiteral("%1_%2_%3").arg(text(DataManager::KeepBookStyleKey)).arg(pageType).arg(
                          text(DataManager::FontSizeKey));
    // The order is part of the key: moving, adding or dropping a setting makes entries stored
    // under the old form unreachable.
    QStringList parts{text(DataManager::FontKey), QString::number(pageType)};
    for (const QString &key : {DataManager::LineHeightKey, DataManager::TextMarginKey, DataManager::TopBottomMarginKey,
                               DataManager::ParagraphMarginKey, DataManager::TextAlignKey,
                               DataManager::ParagraphIndentKey, DataManager::FontSizeKey})
        parts.append(text(key));
    return head + parts.join(QLatin1Char('_'));
}

bool isValidEntry(const QVariant &entry, const QStringList &idrefs)
{
    if (entry.typeId() != QMetaType::QVariantMap)
        return false;
    const QVariantMap map = entry.toMap();
    if (map.value(CountVersionKey).toString() != DataManager::PageCacheVersion)
        return false;
    if (!map.contains(TotalPageKey) || map.value(SpinePageCountKey).typeId() != QMetaType::QVariantMap
        || map.value(SpinePageCountTotalKey).typeId() != QMetaType::QVariantMap)
        return false;
    const QVariantMap counts = map.value(SpinePageCountKey).toMap();
    const QVariantMap totals = map.value(SpinePageCountTotalKey).toMap();
    int sum = 0;
    for (const QString &idref : idrefs) {
        const int count = ObjectValue::intValue(counts.value(idref));
        if (count < 1 || !totals.value(idref).isValid())
            return false;
        sum += count;
    }
    // Counts of 3, 5 and 2 need a stored total of 10. An empty `idrefs` needs a total of 0.
    return sum == ObjectValue::intValue(map.value(TotalPageKey));
}

std::optional<PageInfo> pageInfo(int page, const QStringList &idrefs, const QVariantMap &counts, bool loadFinished,
                                 int totalPageCount)
{
    if (!loadFinished || page > totalPageCount || idrefs.isEmpty() || counts.isEmpty())
        return std::nullopt;
    // Takes off each item's pages until the rest fits. With counts 3, 5 and 2, page 6 becomes 3
    // after the first item and fits the second: spine 1, page 3. Pages start at 1; a smaller
    // number is not rejected here.
    for (int i = 0; i < idrefs.size(); ++i) {
        const QVariant count = counts.value(idrefs.at(i));
        if (!count.isValid() || count.isNull())
            return std::nullopt;
        const int pages = ObjectValue::intValue(count);
        if (page <= pages)
            return PageInfo{i, page};
        page -= pages;
    }
    return std::nullopt;
}

int totalPageCountAtSpine(int spine, int page, const QStringList &idrefs, const QVariantMap &totals,
                          bool loadFinished)
{
    if (!loadFinished || spine < 0 || spine >= idrefs.size())
        return 0;
    // The stored number serves as the pages before the item: with 3 stored, page 3 of the item is
    // page 6 of the book.
    return ObjectValue::intValue(totals.value(idrefs.at(spine))) + page;
}

} // namespace JOVPageCache
