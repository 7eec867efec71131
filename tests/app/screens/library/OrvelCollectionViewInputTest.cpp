/*
 * Drives the grid with synthetic mouse, key and selection calls and checks the delegate reports,
 * the selection model, posted notifications and drag data that follow. Outside edit mode a left
 * click is gathered and reported when the interval ends or when a test calls handleClicks itself;
 * in edit mode it does not wait for that. The grids have four columns, so index / 4 names an
 * item's row and a cell index past the last item is empty space. Tests that observe notifications
 * must remove their observer before their locals end.
 */
#include "GridTestSupport.h"

#include "KeyCodes.h"
#include "NotificationCenter.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// A burst of mouse-ups is interpreted together, one interval after the first.
struct ClickCase {
    const char *name;
    std::vector<qint64> clicks;
    QStringList reports;
};

class GridClicks : public ::testing::TestWithParam<ClickCase> {};

TEST_P(GridClicks, GatheredMouseUpsAreReadAsSingleAndDoubleClicks)
{
    // Items of one row, so that the gap a selection opens moves none of them.
    GridFixture f(8);
    for (qint64 index : GetParam().clicks)
        QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, f.centreOf(index));
    // Nothing is reported while clicks are still being gathered; handleClicks stands in for the
    // end of the interval, so no case has to wait for it.
    EXPECT_TRUE(f.delegate.events.isEmpty());
    f.grid->handleClicks();
    EXPECT_EQ(f.delegate.events, GetParam().reports);
}

// Two neighbouring clicks on one index make a double click and what remains is a single: 1, 3, 3
// gives a click on 1 and a double on 3. Three on one item still give one double, and four give no
// report.
INSTANTIATE_TEST_SUITE_P(
    Bursts, GridClicks,
    ::testing::Values(ClickCase{"OneItemTwice", {2, 2}, {"double 2"}},
                      ClickCase{"TwoItems", {2, 3}, {"click 2", "click 3"}},
                      ClickCase{"OneItemThrice", {3, 3, 3}, {"double 3"}},
                      ClickCase{"AThenBTwice", {1, 3, 3}, {"click 1", "double 3"}},
                      ClickCase{"ATwiceThenB", {1, 1, 3}, {"double 1", "click 3"}},
                      ClickCase{"ThreeItems", {0, 1, 2}, {"click 0", "click 1", "click 2"}},
                      ClickCase{"FourIsIgnored", {0, 0, 0, 0}, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(GridInput, ASingleClickIsReportedOnlyAfterTheInterval)
{
    GridFixture f(8);
    // With an interval of 80 ms, the check at about 20 ms falls inside it and the one after a
    // further 200 ms well past it.
    f.grid->setClickInterval(80);
    QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, f.centreOf(3));
    QTest::qWait(20);
    EXPECT_TRUE(f.delegate.events.isEmpty());
    QTest::qWait(200);
    EXPECT_EQ(f.delegate.events, QStringList{"click 3"});
}

TEST(GridInput, APressOnEmptySpaceDeselectsTheSelectedItemAndReportsItsIndex)
{
    // Once item 2 opens row 0, the centre of row 1 lies at 270 + 290 + 135 = 695; a view 1000 high
    // still holds that empty cell, where 600 would not.
    GridFixture f(6, 4 * 198, 1000);
    QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, f.centreOf(2));
    f.grid->handleClicks();
    EXPECT_TRUE(f.grid->isIndexSelected(2));

    const QPoint emptyCell = f.centreOf(7); // no item 7 in a list of six
    QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, emptyCell);
    f.grid->handleClicks();
    EXPECT_FALSE(f.grid->isIndexSelected(2));
    // The second report names item 2, the one that lost its selection, although the press landed
    // on cell 7.
    EXPECT_EQ(f.delegate.events, (QStringList{"click 2", "click 2"}));

    // With nothing selected an empty press does nothing.
    QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, emptyCell);
    f.grid->handleClicks();
    EXPECT_EQ(f.delegate.events.size(), 2);
    EXPECT_FALSE(f.grid->isIndexSelected(2));
}

TEST(GridInput, EditModeReportsTheClickOnThePressAndNotAgain)
{
    GridFixture f(8);
    f.grid->setEdited(true);
    f.grid->setAllowsMultipleSelection(true);
    QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, f.centreOf(1));
    EXPECT_EQ(f.delegate.events, QStringList{"click 1"});
    // Reading the gathered clicks now must find nothing, or the delegate would hear of one click
    // twice.
    f.grid->handleClicks();
    EXPECT_EQ(f.delegate.events, QStringList{"click 1"});
}

TEST(GridSelection, SingleSelectionMovesAndTogglesAndOpensARow)
{
    GridFixture f(8);
    f.grid->selectItemAtIndex(1, 0);
    // Without multiple selection, 5 replaces 1 and the open row becomes 5 / 4 = 1; choosing 5
    // again clears it and closes the row.
    f.grid->selectItemAtIndex(5, 0);
    EXPECT_EQ(f.grid->selectedIndexesList(), QList<qint64>{5});
    EXPECT_EQ(f.grid->openRows(), QList<qint64>{1});
    f.grid->selectItemAtIndex(5, 0);
    EXPECT_TRUE(f.grid->selectedIndexesList().isEmpty());
    EXPECT_TRUE(f.grid->openRows().isEmpty());
}

TEST(GridSelection, EditModeTogglesEachClickAndOpensNoRow)
{
    GridFixture f(8);
    f.grid->setEdited(true);
    f.grid->setAllowsMultipleSelection(true);
    f.grid->selectItemAtIndex(1, 0);
    f.grid->selectItemAtIndex(5, 0);
    f.grid->selectItemAtIndex(1, 0);
    EXPECT_EQ(f.grid->selectedIndexesList(), QList<qint64>{5});
    EXPECT_TRUE(f.grid->openRows().isEmpty());
}

struct ShiftCase {
    const char *name;
    qint64 clicked;
    QList<qint64> selected;
};

class GridShiftSelection : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(GridShiftSelection, ExtendsFromTheHighestSelectedIndex)
{
    GridFixture f(12);
    f.grid->setEdited(true);
    f.grid->setAllowsMultipleSelection(true);
    // 5 is chosen before 3, so the latest choice and the highest index differ. The range starts at
    // 5: up to 8 it adds 6, 7 and 8 and keeps 3, while down to 1 it also fills in 4, which a start
    // at 3 would miss.
    f.grid->selectItemAtIndex(5, 0);
    f.grid->selectItemAtIndex(3, 0);
    f.grid->selectItemAtIndex(GetParam().clicked, KeyCodes::Shift);
    EXPECT_EQ(f.grid->selectedIndexesList(), GetParam().selected);
}

INSTANTIATE_TEST_SUITE_P(Directions, GridShiftSelection,
                         ::testing::Values(ShiftCase{"Downwards", 8, {3, 5, 6, 7, 8}},
                                           ShiftCase{"Upwards", 1, {1, 2, 3, 4, 5}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(GridSelection, SelectAllOfALargeShelfSelectsEveryEntryOnlyInThisGrid)
{
    GridFixture f(10000);
    GridFixture other(20);
    other.grid->selectItem(3);
    f.grid->setEdited(true);
    f.grid->setAllowsMultipleSelection(true);

    int posted = 0;
    const void *sender = nullptr;
    int observer = 0;
    // No sender is given to filter by, so the lambda stores the sender it receives and the test
    // compares it with the grid.
    NotificationCenter::defaultCenter().addObserver(&observer, QStringLiteral("OrvelCollectionViewSelectAllItems"),
                                                    nullptr, [&](const Notification &n) {
                                                        ++posted;
                                                        sender = n.sender;
                                                    });
    f.grid->selectAllItems();
    // The lambda refers to locals of this test, so it has to be removed before a failed ASSERT
    // below can leave the function.
    NotificationCenter::defaultCenter().removeObserver(&observer);

    EXPECT_EQ(f.grid->selectedCount(), 10000);
    EXPECT_TRUE(f.grid->isIndexSelected(9999));
    // All 10000 entries are selected in the model while at most 16 item objects exist, so
    // selecting all must not create items.
    EXPECT_LE(f.grid->numberOfVisibleItems(), 16);
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(sender, f.grid.get());
    EXPECT_EQ(f.delegate.events, QStringList{"selectAll 10000"});
    EXPECT_EQ(other.grid->selectedIndexesList(), QList<qint64>{3});

    // Items scrolled into view show the selection they hold in the model.
    f.grid->verticalScrollBar()->setValue(270 * 2000);
    // Row 2000 starts at item 2000 * 4 = 8000, far outside the view when the selection was made.
    auto item = f.grid->materialisedItemAtIndex(8000);
    ASSERT_TRUE(item != nullptr);
    EXPECT_TRUE(item->selected());

    f.grid->deselectAllItems();
    EXPECT_EQ(f.grid->selectedCount(), 0);
    EXPECT_FALSE(item->selected());
}

TEST(GridInput, HoverMovesFromAnItemToEmptySpace)
{
    GridFixture f(2);
    QStringList seen;
    int observer = 0;
    for (const char *name : {"OrvelCollectionViewWillHoverItem", "OrvelCollectionViewWillUnhoverItem"})
        NotificationCenter::defaultCenter().addObserver(
            &observer, QString::fromLatin1(name), f.grid.get(), [&](const Notification &n) {
                seen << n.name + " " +
                            QString::number(n.userInfo.value("OrvelCollectionViewItemIndex").toULongLong());
            });
    QTest::mouseMove(f.grid->viewport(), f.centreOf(1));
    // Cell 3 is in the first row but empty in a list of two. Leaving item 1 posts its unhover
    // first and then a hover carrying OCVNotFound, which tells observers that nothing is under the
    // pointer.
    QTest::mouseMove(f.grid->viewport(), f.centreOf(3));
    NotificationCenter::defaultCenter().removeObserver(&observer);
    EXPECT_EQ(seen, (QStringList{"OrvelCollectionViewWillHoverItem 1", "OrvelCollectionViewWillUnhoverItem 1",
                                 QStringLiteral("OrvelCollectionViewWillHoverItem %1").arg(OCVNotFound)}));
    EXPECT_FALSE(f.grid->materialisedItemAtIndex(1)->hovered());
}

TEST(GridInput, RightClickReplacesTheSelectionOrClearsItOnEmptySpace)
{
    GridFixture f(6);
    f.grid->selectItem(0);
    QTest::mouseClick(f.grid->viewport(), Qt::RightButton, {}, f.centreOf(4));
    EXPECT_EQ(f.grid->selectedIndexesList(), QList<qint64>{4});
    QTest::mouseClick(f.grid->viewport(), Qt::RightButton, {}, f.centreOf(7));
    EXPECT_TRUE(f.grid->selectedIndexesList().isEmpty());
}

TEST(GridInput, EscapeSetsAbortAndTheKeyGoesOnToTheScreen)
{
    GridFixture f(2);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(f.grid.get(), &escape);
    EXPECT_TRUE(f.grid->abortSelection());
    // Qt hands a key event left unaccepted to the parent widget, so the grid must set its flag
    // without taking the key.
    EXPECT_FALSE(escape.isAccepted());
}

TEST(GridDrag, IsOfferedOnlyInEditModeWithASelectionAndCarriesOnlyTheType)
{
    GridFixture f(6);
    f.delegate.dragType = QStringLiteral("com.mivo.orvel.mac.tarno.collectionviewitem");
    f.grid->selectItem(2);
    // A selection alone offers no drag outside edit mode; below, edit mode alone offers none
    // without a selection.
    EXPECT_EQ(f.grid->mimeDataForDrag(), nullptr);

    f.grid->deselectAllItems();
    f.grid->setEdited(true);
    f.grid->setAllowsMultipleSelection(true);
    EXPECT_EQ(f.grid->mimeDataForDrag(), nullptr);

    f.grid->selectItem(2);
    f.grid->selectItem(3);
    // The caller owns the returned data. It holds one format and no bytes, so a drop target learns
    // the type but not which items are dragged.
    std::unique_ptr<QMimeData> data(f.grid->mimeDataForDrag());
    ASSERT_TRUE(data != nullptr);
    EXPECT_EQ(data->formats(), QStringList{"com.mivo.orvel.mac.tarno.collectionviewitem"});
    EXPECT_TRUE(data->data(data->formats().first()).isEmpty());
}

TEST(GridDrag, ThePictureFollowingThePointerIsASmallCoverBesideIt)
{
    GridFixture f(6);
    f.grid->setEdited(true);
    f.grid->setAllowsMultipleSelection(true);
    EXPECT_TRUE(f.grid->dragImage().isNull());
    f.grid->selectItem(2);
    const QPixmap image = f.grid->dragImage();
    ASSERT_FALSE(image.isNull());
    // Small, not a whole card over the shelf list, and off the pointer's tip.
    EXPECT_LE(image.width(), OrvelCollectionView::kDragImageSize.width());
    EXPECT_LE(image.height(), OrvelCollectionView::kDragImageSize.height());
    EXPECT_GE(image.height(), OrvelCollectionView::kDragImageSize.height() / 2);
    EXPECT_GT(OrvelCollectionView::kDragImageOffset.x(), 0);
    EXPECT_GT(OrvelCollectionView::kDragImageOffset.y(), 0);
}

TEST(GridDrag, APressOnAChosenItemKeepsTheChoiceForADragAndAPlainClickLetsItGo)
{
    GridFixture f(6);
    f.delegate.dragType = QStringLiteral("com.mivo.orvel.mac.tarno.collectionviewitem");
    f.grid->setEdited(true);
    f.grid->setAllowsMultipleSelection(true);
    QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, f.centreOf(2));
    ASSERT_EQ(f.grid->selectedIndexesList(), QList<qint64>{2});

    // Pressing the chosen item to drag it to a shelf keeps it chosen, so the
    // drag carries it.
    QTest::mousePress(f.grid->viewport(), Qt::LeftButton, {}, f.centreOf(2));
    // A click on a chosen item toggles it off in edit mode, but that has to wait for the release:
    // mimeDataForDrag returns null once nothing is selected.
    EXPECT_EQ(f.grid->selectedIndexesList(), QList<qint64>{2});
    std::unique_ptr<QMimeData> data(f.grid->mimeDataForDrag());
    EXPECT_TRUE(data != nullptr);
    EXPECT_EQ(f.delegate.events, QStringList{"click 2"});

    // Let go without dragging: an ordinary click, which unchooses it.
    QTest::mouseRelease(f.grid->viewport(), Qt::LeftButton, {}, f.centreOf(2));
    EXPECT_TRUE(f.grid->selectedIndexesList().isEmpty());
    EXPECT_EQ(f.delegate.events, (QStringList{"click 2", "click 2"}));
}

TEST(GridRubberBand, CoversItemsOnlyInLookUntilTheMouseGoesUp)
{
    GridFixture f(8);
    f.grid->setAllowsMultipleSelectionWithDrag(true);
    f.grid->setAllowsMultipleSelection(true);
    // The frame spans x 10 to 310, crossing the column edge at 198, and stays inside row 0.
    f.grid->selectItemsCoveredBySelectionFrame(QRectF(10, 10, 300, 20), 0); // items 0 and 1
    EXPECT_TRUE(f.grid->materialisedItemAtIndex(1)->selected());
    EXPECT_FALSE(f.grid->isIndexSelected(1));
    // x 250 is column 1 and y 300 is row 1, so the bound index is 1 * 4 + 1 = 5.
    EXPECT_EQ(f.grid->boundIndexForItemAtLocation(QPointF(250, 300)), 5);
}

} // namespace
