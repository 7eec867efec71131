/*
 * Checks the ordering, filtering and button-look rules of the purchase screens as plain functions,
 * with no screen, store or database. Small in-memory records go in, and the resulting id order,
 * filter answer or look is compared with a table of expected values. The sorts work in place on
 * the list they are given, so the parameterised tests build a fresh list for each case. Lists are
 * compared by id, which keeps the expected values short.
 */
#include "DownloadButtonLook.h"
#include "PurchaseListOrder.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

std::shared_ptr<CorePurchaseInfo> item(const QString &id, const QString &title, const QString &author,
                                       const QDateTime &order, const QDateTime &rentEnd = QDateTime())
{
    auto record = std::make_shared<CorePurchaseInfo>();
    record->uniqueId = id;
    record->title = title;
    record->authorName = author;
    record->orderDate = order;
    record->rentEndDate = rentEnd;
    return record;
}

QDateTime day(int d)
{
    return QDateTime(QDate(2024, 12, d), QTime(10, 0));
}

QStringList ids(const CorePurchaseInfoList &list)
{
    QStringList out;
    for (const auto &record : list)
        out.append(record->uniqueId);
    return out;
}

// One row of the sort table: the name becomes the test's suffix, key picks the leading sort key,
// and directions holds a flag per key. An empty initialiser for directions means the type's own
// defaults.
struct PurchaseSortCase {
    const char *name;
    int key;
    PurchaseListOrder::PurchaseDirections directions;
    QStringList expected;
};

class PurchaseSortTest : public ::testing::TestWithParam<PurchaseSortCase> {};

// a, b share an order date; c is older; d is a rental ending on the 20th.
CorePurchaseInfoList purchaseFixture()
{
    return {item("a", "Alpha", "Kim", day(5)), item("b", "beta", "Lee", day(5)), item("c", "Gamma", "Ahn", day(1)),
            item("d", "Delta", "Kim", day(3), day(20))};
}

TEST_P(PurchaseSortTest, ChainsTheFourKeys)
{
    CorePurchaseInfoList list = purchaseFixture();
    PurchaseListOrder::sortPurchases(list, GetParam().key, GetParam().directions);
    EXPECT_EQ(ids(list), GetParam().expected);
}

// True in the first flag goes with ascending titles here. Key 1 with {false, true, true, false}
// gives Ahn (c), then the two Kims, then Lee (b); the Kims tie, and descending titles put Delta
// (d) before Alpha (a). With key 3, a, b and c all lack a rental end and fall back to the title,
// which ascending by code units is Alpha, Gamma, beta.
INSTANTIATE_TEST_SUITE_P(
    Table, PurchaseSortTest,
    ::testing::Values(
        // Defaults: order date oldest first; a tie goes to the title,
        // descending by code units ("beta" > "Alpha").
        PurchaseSortCase{"DefaultsOrderDateThenTitleDescending", 2, {}, {"c", "d", "b", "a"}},
        PurchaseSortCase{"OrderDateDescending", 2, {false, false, false, false}, {"b", "a", "d", "c"}},
        // Code units: upper case before lower case.
        PurchaseSortCase{"TitleAscendingByCodeUnits", 0, {true, false, true, false}, {"a", "d", "c", "b"}},
        PurchaseSortCase{"AuthorAscendingThenTitleDescending", 1, {false, true, true, false}, {"c", "d", "a", "b"}},
        // Purchases have no rental end: first in ascending order.
        PurchaseSortCase{"RentalEndAscendingPutsPurchasesFirst", 3, {true, true, true, true}, {"a", "c", "b", "d"}},
        PurchaseSortCase{"RentalEndDescendingPutsPurchasesLast", 3, {true, true, true, false}, {"d", "a", "c", "b"}},
        PurchaseSortCase{"UnknownKeyKeepsTheOrder", 7, {}, {"a", "b", "c", "d"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PurchaseListOrder, AbsentTextsAndDatesComeFirstAscending)
{
    EXPECT_LT(PurchaseListOrder::compareText(QString(), QStringLiteral("")), 0);
    EXPECT_EQ(PurchaseListOrder::compareText(QString(), QString()), 0);
    // An invalid date compares below a real one. This is the rule that puts purchases ahead of
    // rentals when the rental end sorts ascending.
    EXPECT_LT(PurchaseListOrder::compareDate(QDateTime(), day(1)), 0);
    EXPECT_GT(PurchaseListOrder::compareDate(day(2), day(1)), 0);
}

struct ClubSortCase {
    const char *name;
    int key;
    PurchaseListOrder::BookClubDirections directions;
    QStringList expected;
};

class BookClubSortTest : public ::testing::TestWithParam<ClubSortCase> {};

TEST_P(BookClubSortTest, ChainsTheFourKeys)
{
    // The two dates are set apart on purpose: y and z share the chosen day 7 but differ in
    // publication day, so the two date keys reach their order by different routes.
    auto club = [](const QString &id, const QString &title, int chosen, int published) {
        auto record = std::make_shared<CoreBookClubBookInfo>();
        record->uniqueId = id;
        record->title = title;
        record->authorName = QStringLiteral("Kim");
        record->ebookSelectDate = day(chosen);
        record->ebookDate = day(published);
        return record;
    };
    CorePurchaseInfoList list{club("x", "Xylo", 2, 9), club("y", "Yard", 7, 1), club("z", "Zulu", 7, 4)};
    PurchaseListOrder::sortBookClub(list, GetParam().key, GetParam().directions);
    QStringList out;
    for (const auto &record : list)
        out.append(record->uniqueId);
    EXPECT_EQ(out, GetParam().expected);
}

// The title flag reads the other way round from the purchase table: here true comes with Z to A,
// there with A to Z. By default y and z tie on day 7 and Yard precedes Zulu, with x from day 2
// last. Under key 2 the publication days 1, 4 and 9 give y, z, x without a tie. Key 4 is outside
// the known range and must leave the list as it was.
INSTANTIATE_TEST_SUITE_P(
    Table, BookClubSortTest,
    ::testing::Values(
        // Defaults: latest chosen first, then title ascending.
        ClubSortCase{"DefaultsLatestChosenFirst", 3, {}, {"y", "z", "x"}},
        ClubSortCase{"PublicationAscending", 2, {}, {"y", "z", "x"}},
        ClubSortCase{"TitleDescending", 0, {true, false, false, true}, {"z", "y", "x"}},
        ClubSortCase{"StoredKeyOutsideRangeKeepsOrder", 4, {}, {"x", "y", "z"}}),
    [](const auto &info) { return std::string(info.param.name); });

// A club set's volumes are plain purchase records without the club's dates:
// the date keys tie and the title decides, by default ascending.
TEST(PurchaseListOrder, TheVolumesOfAClubSetSortByTitleUnderTheDateKeys)
{
    CorePurchaseInfoList volumes{item("2", "세트 2권", "", day(1)), item("1", "세트 1권", "", day(1)),
                                 item("3", "세트 3권", "", day(1))};
    for (const int key : {2, 3}) {
        SCOPED_TRACE(key);
        PurchaseListOrder::sortBookClub(volumes, key, {});
        EXPECT_EQ(ids(volumes), (QStringList{"1", "2", "3"}));
    }
}

TEST(PurchaseListOrder, VolumesSortByTitleIgnoringCase)
{
    // The mixed case decides this test: by code units the order would be A, C, b, or ids 1, 3, 2.
    // Ignoring case gives 1, 2, 3.
    CorePurchaseInfoList volumes{item("2", "b volume", "", day(1)), item("1", "A volume", "", day(1)),
                                 item("3", "C volume", "", day(1))};
    PurchaseListOrder::sortVolumesByTitle(volumes);
    EXPECT_EQ(ids(volumes), (QStringList{"1", "2", "3"}));
}

// One record state and the look it must produce. The installed flag is passed separately from
// cellType, because the mark on a record and the book in the library can disagree.
struct LookCase {
    const char *name;
    int cellType;
    double progress;
    bool installed;
    bool ready;
    DownloadButtonLook expected;
};

class DownloadButtonLookTest : public ::testing::TestWithParam<LookCase> {};

TEST_P(DownloadButtonLookTest, FollowsTheDownloadState)
{
    CorePurchaseInfo record;
    record.cellType = GetParam().cellType;
    record.progress = GetParam().progress;
    record.isCdnUpload = GetParam().ready ? 1 : 0;
    EXPECT_EQ(DownloadButtonLook::forRecord(record, GetParam().installed, true), GetParam().expected);
}

// The library's answer wins over the mark: an installed book opens although its cellType is 0, and
// cellType 1 without a book falls back to download with progress reset from 1.0 to 0.0. For
// cellType 2 the progress picks the text, and both limits belong to the upper band: 0.0499 waits,
// 0.05 downloads, 0.9499 still downloads and 0.95 registers.
INSTANTIATE_TEST_SUITE_P(
    Table, DownloadButtonLookTest,
    ::testing::Values(
        LookCase{"InstalledOpensEvenWhenMarkedNotDownloaded", 0, 0.0, true, true, {"open", 1, 0.0, true}},
        LookCase{"NotOnTheServersIsPreparing", 0, 0.0, false, false, {"preparing", 4, 0.0, false}},
        LookCase{"NotDownloaded", 0, 0.0, false, true, {"download", 2, 0.0, true}},
        LookCase{"Waiting", 3, 0.0, false, true, {"waiting", 7, 0.0, true}},
        LookCase{"JustBelowFivePercentWaits", 2, 0.0499, false, true, {"waiting", 2, 0.0499, true}},
        LookCase{"FivePercentDownloads", 2, 0.05, false, true, {"downloading", 2, 0.05, true}},
        LookCase{"JustBelowNinetyFiveDownloads", 2, 0.9499, false, true, {"downloading", 2, 0.9499, true}},
        LookCase{"NinetyFiveRegisters", 2, 0.95, false, true, {"registering", 2, 0.95, true}},
        LookCase{"CompleteRegisters", 2, 1.0, false, true, {"registering", 2, 1.0, true}},
        LookCase{"InstallingRegisters", 4, 1.0, false, true, {"registering", 2, 1.0, true}},
        LookCase{"InstalledMarkWithoutBookDownloads", 1, 1.0, false, true, {"download", 2, 0.0, true}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PurchaseListOrder, FiltersByContentStateAndKind)
{
    CorePurchaseInfo epub;
    epub.contentsType = QStringLiteral("EPUB");
    epub.saleType = 2;
    // All three choices match this record at once. The three refusals below each set a single
    // choice and leave the other two at 0, so each shows that one mismatch is enough to drop a
    // title.
    EXPECT_TRUE(PurchaseListOrder::passesPurchaseFilter(epub, false, 1, 2, 2));
    EXPECT_FALSE(PurchaseListOrder::passesPurchaseFilter(epub, false, 2, 0, 0));
    EXPECT_FALSE(PurchaseListOrder::passesPurchaseFilter(epub, false, 0, 1, 0));
    EXPECT_FALSE(PurchaseListOrder::passesPurchaseFilter(epub, false, 0, 0, 1));
    // The book club shows chosen titles only, whatever the chosen state.
    EXPECT_FALSE(PurchaseListOrder::passesBookClubFilter(epub, false, 0, 0, 0));
    // Marking the title as chosen is what lets it through the book club filter; the content choice
    // 5 in the last check still turns it away.
    epub.userSelected = true;
    EXPECT_TRUE(PurchaseListOrder::passesBookClubFilter(epub, false, 0, 0, 1));
    EXPECT_FALSE(PurchaseListOrder::passesBookClubFilter(epub, false, 5, 0, 1));
}

} // namespace
