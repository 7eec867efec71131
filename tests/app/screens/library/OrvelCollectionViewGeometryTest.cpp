/*
 * Builds a grid over a number of items and checks the arithmetic that turns indexes into
 * rectangles and points back into indexes, then how cells are reused. The expected numbers rest on
 * cells of 198 by 270, a gap of 290 under an open row, and a viewport 600 high unless a test
 * passes another size. Tests that open a row call selectItem and then relayoutForDetail before
 * they read positions; after a resize or a scroll they read the result directly.
 */
#include "GridTestSupport.h"

#include <gtest/gtest.h>

namespace {

struct ColumnCase {
    const char *name;
    int width;
    quint64 columns;
};

class GridColumns : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(GridColumns, FitAsManyItemsAsTheWidthHoldsAndNeverFewerThanOne)
{
    GridFixture f(20, GetParam().width);
    EXPECT_EQ(f.grid->columnsInCollectionView(), GetParam().columns);
}

// Whole items are counted: 120 / 198 gives 0 and is raised to 1, while 5 * 198 - 1 = 989 is one
// pixel short of a fifth column and stays at 4.
INSTANTIATE_TEST_SUITE_P(Widths, GridColumns,
                         ::testing::Values(ColumnCase{"NarrowerThanOneItem", 120, 1},
                                           ColumnCase{"ExactlyOneItem", 198, 1},
                                           ColumnCase{"FourItems", 4 * 198, 4},
                                           ColumnCase{"JustShortOfFive", 5 * 198 - 1, 4}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(GridGeometry, AnOpenRowPushesTheRowsBelowDownAndClosingRestoresThem)
{
    GridFixture f(10); // rows of 4: 0-3, 4-7, 8-9
    const double tallBefore = f.grid->contentHeight();
    EXPECT_EQ(f.grid->rectForItemAtIndex(5), QRectF(198, 270, 198, 270));

    f.grid->selectItem(1); // opens row 0
    f.grid->relayoutForDetail();
    EXPECT_EQ(f.grid->rectForItemAtIndex(2).y(), 0);
    // Item 5 is in row 1, below the open row, so it moves from 270 to 560; item 2 shares row 0 and
    // stays at 0.
    EXPECT_EQ(f.grid->rectForItemAtIndex(5).y(), 270 + 290);
    EXPECT_EQ(f.grid->rectForItemAtIndex(9).y(), 2 * 270 + 290);
    EXPECT_EQ(f.grid->contentHeight(), std::max(3 * 270.0 + 290, 600.0));
    EXPECT_EQ(f.grid->getDetailPosition(1), 270);
    // The detail position is the bottom edge of the item's own row, with gaps above it counted:
    // row 1 now starts at 560, so item 6 gives 830.
    EXPECT_EQ(f.grid->getDetailPosition(6), 270 + 290 + 270);

    f.grid->deSelectItem(1);
    f.grid->relayoutForDetail();
    EXPECT_EQ(f.grid->rectForItemAtIndex(5).y(), 270);
    EXPECT_EQ(f.grid->contentHeight(), tallBefore);
}

TEST(GridGeometry, ContentIsNeverShorterThanTheViewport)
{
    GridFixture f(0);
    EXPECT_EQ(f.grid->contentHeight(), 600);
    EXPECT_EQ(f.grid->numberOfVisibleItems(), 0);
}

struct HitCase {
    const char *name;
    QPoint point;
    qint64 index;
};

class GridHitTest : public ::testing::TestWithParam<HitCase> {};

TEST_P(GridHitTest, AnswersTheItemUnderThePointOrNone)
{
    // Ten items in four columns, a view wider than the columns, row 0 open.
    GridFixture f(10, 4 * 198 + 100, 2000);
    f.grid->selectItem(1);
    f.grid->relayoutForDetail();
    EXPECT_EQ(f.grid->indexForItemAtLocation(GetParam().point), GetParam().index);
}

// Row 0 ends at 270 and its gap runs to 560. A point at y 570 is therefore in row 1, where x 200
// falls in column 1, giving 1 * 4 + 1 = 5.
INSTANTIATE_TEST_SUITE_P(
    Points, GridHitTest,
    ::testing::Values(HitCase{"FirstItem", {10, 10}, 0}, HitCase{"LastColumnOfRowZero", {3 * 198 + 5, 100}, 3},
                      HitCase{"InsideTheOpenGap", {10, 270 + 100}, OCVNotFound},
                      HitCase{"RowBelowTheGap", {200, 270 + 290 + 10}, 5},
                      HitCase{"EmptyCellOfTheLastRow", {2 * 198 + 10, 2 * 270 + 290 + 10}, OCVNotFound},
                      HitCase{"BeyondTheLastColumn", {4 * 198 + 20, 10}, OCVNotFound},
                      HitCase{"BelowTheLastRow", {10, 3 * 270 + 290 + 50}, OCVNotFound}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(GridGeometry, TheGapFollowsTheOpenItemAfterAResize)
{
    GridFixture f(12); // four columns: item 4 is in row 1
    f.grid->selectItem(4);
    f.grid->relayoutForDetail();
    EXPECT_EQ(f.grid->openRows(), QList<qint64>{1});

    f.grid->resize(2 * 198, 600); // two columns: item 4 moves to row 2
    EXPECT_EQ(f.grid->openRows(), QList<qint64>{2});
    EXPECT_EQ(f.grid->rectForItemAtIndex(4).y(), 2 * 270);
    // The gap now sits under row 2, so row 3 starts at 3 * 270 + 290 = 1100.
    EXPECT_EQ(f.grid->rectForItemAtIndex(6).y(), 3 * 270 + 290);
    EXPECT_EQ(f.grid->getDetailPosition(4), 3 * 270);
}

TEST(GridGeometry, LocationIsOneBasedColumnThenRow)
{
    GridFixture f(10);
    EXPECT_EQ(f.grid->locationForItemAtIndex(0), (OCVItemPoint{1, 1}));
    EXPECT_EQ(f.grid->locationForItemAtIndex(6), (OCVItemPoint{3, 2}));
}

TEST(GridReuse, OnlyTheCellsInViewExistAndScrolledAwayItemsAreRecycled)
{
    GridFixture f(10000);
    const qint64 first = f.grid->numberOfVisibleItems();
    EXPECT_GT(first, 0);
    EXPECT_LE(first, 4 * 4); // three rows in view and one more
    const int askedBefore = f.source.itemsAsked;
    // Scrolling by 1000 whole rows brings item 1000 * 4 = 4000 to the top; the jump must ask the
    // source for one screenful, not for the items passed over.
    f.grid->verticalScrollBar()->setValue(270 * 1000);
    EXPECT_LE(f.grid->numberOfVisibleItems(), 4 * 4);
    EXPECT_TRUE(f.grid->materialisedItemAtIndex(4000) != nullptr);
    EXPECT_TRUE(f.grid->materialisedItemAtIndex(0) == nullptr);
    EXPECT_LE(f.source.itemsAsked - askedBefore, 4 * 4);
}

TEST(GridReuse, ReloadAsksForEveryItemAgainAndClosesRows)
{
    GridFixture f(8);
    auto before = f.grid->materialisedItemAtIndex(0);
    f.grid->selectItem(0);
    f.grid->reloadData();
    EXPECT_TRUE(f.grid->openRows().isEmpty());
    f.grid->updateVisibleRect();
    EXPECT_NE(f.grid->materialisedItemAtIndex(0), before);
}

TEST(GridReuse, InsertAndRemoveShiftTheShownItems)
{
    GridFixture f(8);
    auto second = f.grid->materialisedItemAtIndex(1);
    // The new entry takes index 0, so the item object that showed index 1 is kept and renumbered
    // to 2.
    f.grid->insertItemsAtIndexes({0}, false);
    EXPECT_EQ(f.grid->numberOfItems(), 9);
    EXPECT_EQ(f.grid->materialisedItemAtIndex(2), second);
    EXPECT_EQ(second->index(), 2);
    f.grid->removeItemsAtIndexes({0, 1}, false);
    EXPECT_EQ(f.grid->numberOfItems(), 7);
    EXPECT_TRUE(f.grid->materialisedItemAtIndex(2) == nullptr);
}

} // namespace
