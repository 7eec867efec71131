/*
 * Checks the cache of page counts: the page rectangle inside a window, the text key a count is
 * filed under, the test an entry must pass before it is used, and the way between a whole-book
 * page and a spine item. The functions under test are called on JOVPageCache itself, with no view
 * and no window. Reader settings reach them as a lookup function over a plain map, and entries as
 * variant maps built in the test. The key must change with what moves page breaks, and a doubtful
 * entry must be refused.
 */
#include "DataManager.h"
#include "JOVPageCache.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Settings = QVariantMap;

// The map is captured by value, so the returned function stays usable after a temporary such as
// ownStyle() is gone. A key missing from the map answers an invalid QVariant.
std::function<QVariant(const QString &)> source(const Settings &settings)
{
    return [settings](const QString &key) { return settings.value(key); };
}

Settings ownStyle()
{
    // With the book's style switched off, the key is built from these values. They differ enough
    // from one another for most positions in the expected key to be recognised.
    return {{DataManager::KeepBookStyleKey, false},
            {DataManager::FontKey, QStringLiteral("NanumGothic")},
            {DataManager::FontSizeKey, 100.0},
            {DataManager::LineHeightKey, 1.5f},
            {DataManager::TextMarginKey, 1.0f},
            {DataManager::TopBottomMarginKey, 2.0f},
            {DataManager::ParagraphMarginKey, 0.5f},
            {DataManager::TextAlignKey, 3},
            {DataManager::ParagraphIndentKey, 1.0f},
            {DataManager::BackColorKey, QStringLiteral("ffffff")},
            {DataManager::FontColorKey, QStringLiteral("000000")},
            {DataManager::FontPathKey, QStringLiteral("")},
            {DataManager::FontWeightKey, QStringLiteral("")}};
}

} // namespace

// Text and view margins add up and come off both sides: left 20 + 50 = 70 leaves a width of 1200 -
// 140 = 1060, top 20 + 70 = 90 leaves a height of 800 - 180 = 620.
TEST(PageCache, PageRectangleOfTheHostsMargins)
{
    // 1200 × 800 window, view margins 70 (top) and 50 (left), text margins 20.
    EXPECT_EQ(JOVPageCache::pageRect(1200, 800, 20, 20, 50, 70), QRectF(70, 90, 1060, 620));
}

TEST(PageCache, KeyOfABookInItsOwnStyle)
{
    // Two settings are enough here: when the book keeps its own style, the font size is the one
    // reader value that still shows in the key, 120.0 written as 120. The third argument, 0 or 1,
    // comes just before it, and a true last argument puts TOC after the prefix.
    const Settings keep{{DataManager::KeepBookStyleKey, true}, {DataManager::FontSizeKey, 120.0}};
    EXPECT_EQ(JOVPageCache::bookInfoKey(1060, 620, 0, source(keep), false), QStringLiteral("OSX_1060_620_1_0_120"));
    EXPECT_EQ(JOVPageCache::bookInfoKey(1060, 620, 1, source(keep), true), QStringLiteral("OSX_TOC_1060_620_1_1_120"));
}

TEST(PageCache, KeyOfTheReadersSettings)
{
    // Line height 1.5, top and bottom margin 2, paragraph margin 0.5 and alignment 3 appear in
    // that order, with the font in front and the size last. Whole numbers are written without
    // decimals, so 2.0f gives 2.
    EXPECT_EQ(JOVPageCache::bookInfoKey(1060, 620, 1, source(ownStyle()), false),
              QStringLiteral("OSX_1060_620_NanumGothic_1_1.5_1_2_0.5_3_1_100"));
}

TEST(PageCache, WhichSettingsMakeANewKey)
{
    struct Case {
        const char *name;
        QString key;
        QVariant value;
        bool changesKey;
    };
    // The first four settings must leave the key alone, so that a stored count is still found
    // after they change. The others must give a new key, because a count made under the old value
    // no longer fits.
    const Case cases[] = {
        {"background colour", DataManager::BackColorKey, QStringLiteral("000000"), false},
        {"text colour", DataManager::FontColorKey, QStringLiteral("ff0000"), false},
        {"font path", DataManager::FontPathKey, QStringLiteral("fonts/a.ttf"), false},
        {"font weight", DataManager::FontWeightKey, QStringLiteral("bold"), false},
        {"font", DataManager::FontKey, QStringLiteral("Serif"), true},
        {"size", DataManager::FontSizeKey, 110.0, true},
        {"line height", DataManager::LineHeightKey, 1.6f, true},
        {"side margin", DataManager::TextMarginKey, 1.5f, true},
        {"paragraph spacing", DataManager::ParagraphMarginKey, 1.0f, true},
        {"indent", DataManager::ParagraphIndentKey, 2.0f, true},
        {"alignment", DataManager::TextAlignKey, 0, true},
    };
    const QString base = JOVPageCache::bookInfoKey(1060, 620, 0, source(ownStyle()), false);
    for (const Case &c : cases) {
        // Each case starts from a fresh copy, so exactly one setting differs from the base.
        Settings changed = ownStyle();
        changed.insert(c.key, c.value);
        EXPECT_EQ(JOVPageCache::bookInfoKey(1060, 620, 0, source(changed), false) != base, c.changesKey) << c.name;
    }
    // Page mode and page size are arguments and not settings, so they are checked outside the
    // table.
    EXPECT_NE(JOVPageCache::bookInfoKey(1060, 620, 1, source(ownStyle()), false), base) << "page mode";
    EXPECT_NE(JOVPageCache::bookInfoKey(1000, 620, 0, source(ownStyle()), false), base) << "window size";
}

TEST(PageCache, ValidEntries)
{
    const QStringList idrefs{QStringLiteral("a"), QStringLiteral("b")};
    // The counts are pages per item, the totals are the pages before each item: a has 3 and starts
    // after 0, b has 2 and starts after 3, which makes 5 in all.
    const QVariantMap counts{{QStringLiteral("a"), 3}, {QStringLiteral("b"), 2}};
    const QVariantMap totals{{QStringLiteral("a"), 0}, {QStringLiteral("b"), 3}};
    // Builds an entry from its parts. An invalid total or version leaves that key out of the map
    // altogether, which is how the cases for absent values are made.
    const auto entry = [&](const QVariant &total, const QVariantMap &c, const QVariantMap &t,
                           const QVariant &version = DataManager::PageCacheVersion) {
        QVariantMap map{{JOVPageCache::SpinePageCountKey, c}, {JOVPageCache::SpinePageCountTotalKey, t}};
        if (total.isValid())
            map.insert(JOVPageCache::TotalPageKey, total);
        if (version.isValid())
            map.insert(JOVPageCache::CountVersionKey, version);
        return QVariant(map);
    };
    struct Case {
        const char *name;
        QVariant entry;
        bool valid;
    };
    // Each faulty entry is kept right in other respects where it can be. The item without pages
    // has the total 3 = 3 + 0, so the sum agrees and the zero count alone must be enough to refuse
    // it.
    const Case cases[] = {
        {"complete", entry(5, counts, totals), true},
        {"no entry", QVariant(), false},
        {"not a dictionary", QVariant(5), false},
        {"total alone", QVariantMap{{JOVPageCache::TotalPageKey, 5}}, false},
        {"no total", entry(QVariant(), counts, totals), false},
        {"total not the sum", entry(6, counts, totals), false},
        {"an item without pages", entry(3, {{QStringLiteral("a"), 3}, {QStringLiteral("b"), 0}}, totals), false},
        {"an item missing", entry(3, {{QStringLiteral("a"), 3}}, totals), false},
        {"totals missing an item", entry(5, counts, {{QStringLiteral("a"), 0}}), false},
        {"counted before versions were recorded", entry(5, counts, totals, QVariant()), false},
        {"counted under an earlier page script", entry(5, counts, totals, QStringLiteral("1.0.0.20200101001")), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(JOVPageCache::isValidEntry(c.entry, idrefs), c.valid) << c.name;
}

TEST(PageCache, WholeBookPagesAndItems)
{
    const QStringList idrefs{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    const QVariantMap counts{{QStringLiteral("a"), 3}, {QStringLiteral("b"), 1}, {QStringLiteral("c"), 4}};
    // Pages before each item: none before a, 3 before b, 3 + 1 = 4 before c. The whole book has 8.
    const QVariantMap totals{{QStringLiteral("a"), 0}, {QStringLiteral("b"), 3}, {QStringLiteral("c"), 4}};
    struct Case {
        int page;
        int spine;
        int inItem;
    };
    // Page 0 stays page 0 of the first item. Page 3 is the last of a, page 4 the single page of b,
    // and page 5 the first of c, since 5 - 4 = 1.
    const Case cases[] = {{0, 0, 0}, {1, 0, 1}, {3, 0, 3}, {4, 1, 1}, {5, 2, 1}, {8, 2, 4}};
    for (const Case &c : cases) {
        const auto info = JOVPageCache::pageInfo(c.page, idrefs, counts, true, 8);
        ASSERT_TRUE(info) << c.page;
        EXPECT_EQ(info->spine, c.spine) << c.page;
        EXPECT_EQ(info->page, c.inItem) << c.page;
        // The way back adds the pages before the item to the page within it, as in 4 + 4 = 8 for
        // the last page. Page 0 is left out of this round trip.
        if (c.page > 0) {
            EXPECT_EQ(JOVPageCache::totalPageCountAtSpine(c.spine, c.inItem, idrefs, totals, true), c.page);
        }
    }
    EXPECT_FALSE(JOVPageCache::pageInfo(9, idrefs, counts, true, 8)) << "past the total";
    EXPECT_FALSE(JOVPageCache::pageInfo(2, idrefs, counts, false, 8)) << "while counting";
    QVariantMap uncounted = counts;
    // An invalid value replaces the count of b. Page 5 lies beyond b, so it can't be placed
    // without knowing how many pages b takes.
    uncounted.insert(QStringLiteral("b"), QVariant());
    EXPECT_FALSE(JOVPageCache::pageInfo(5, idrefs, uncounted, true, 8)) << "an uncounted item";
    EXPECT_EQ(JOVPageCache::totalPageCountAtSpine(2, 1, idrefs, totals, false), 0) << "while counting";
}
