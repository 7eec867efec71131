/*
 * Exercises the library's list view through its controller, against a store session and a delegate
 * that logs what it is told. Clicks are made by calling the controller's row methods, and the
 * outcome is read from row heights, from the widgets the pool holds and from the logged events. A
 * row is 80 high when closed and 335 when open, and much of the expected scrolling follows from
 * these two numbers. The process object is shared between controllers, so the fixture resets it
 * around each test. The last tests leave the controller out and check the texts and covers of a
 * single cell.
 */
#include "LibraryScreenStoreTest.h"

#include "EbookPurchaseListTableView.h"
#include "MyLibraryListTableCellView.h"
#include "MyLibraryProcess.h"
#include "MyLibraryTableViewController.h"
#include "RowWidgetPool.h"
#include "TarnoTableRowView.h"
#include "URLImageView.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMimeData>
#include <QScrollBar>
#include <QSet>

namespace {

// Keeps the very pointer it is given instead of a copy, so a test can check that screen and
// controller share one selection object.
class FakeListScreen : public MyLibraryTableViewControllerDelegate {
public:
    QStringList events;
    std::shared_ptr<MyLibrarySelection> selection;
    void selectedCell(const std::shared_ptr<MyLibrarySelection> &list) override
    {
        selection = list;
        events << QStringLiteral("selected %1").arg(list->size());
    }
    void setBookList(const std::shared_ptr<CoreBookInfo> &set) override { events << "setBookList " + set->uniqueId; }
    void deleteBookMyLibraryTableViewController(const std::shared_ptr<CoreBookInfo> &b,
                                                MyLibraryTableViewController *) override
    {
        events << "delete " + b->uniqueId;
    }
};

// Every `setEvery`-th entry, counted from 0, becomes a set of three volumes without an ebook id:
// with 40 and 10 these are b0, b10, b20 and b30. Zero means no sets, and testing it first also
// keeps the remainder from dividing by zero.
QList<std::shared_ptr<CoreBookInfo>> plainBooks(int count, int setEvery = 0)
{
    QList<std::shared_ptr<CoreBookInfo>> list;
    for (int i = 0; i < count; ++i) {
        auto b = std::make_shared<CoreBookInfo>();
        b->uniqueId = QStringLiteral("b%1").arg(i);
        b->ebookId = b->uniqueId;
        b->title = QStringLiteral("Book %1").arg(i);
        if (setEvery && i % setEvery == 0) {
            b->productType = 1;
            b->ebookId.clear();
            for (int v = 0; v < 3; ++v) {
                auto volume = std::make_shared<CoreBookInfo>();
                volume->uniqueId = b->uniqueId + QStringLiteral("-%1").arg(v);
                b->setEbookList.append(volume);
            }
        }
        list.append(b);
    }
    return list;
}

} // namespace

// Setup starts with the base session, then clears the shared process before the controller is
// built. Teardown goes the other way: the controller goes first, so it no longer exists when the
// process is reset and the session ends.
class MyLibraryTableViewControllerTest : public LibraryScreenStoreTest {
protected:
    void SetUp() override
    {
        LibraryScreenStoreTest::SetUp();
        MyLibraryProcess::resetSharedForTests();
        host.resize(900, 600);
        controller = std::make_unique<MyLibraryTableViewController>(&host);
        // At 900 by 600 the view holds seven and a half closed rows, which the scrolling and
        // widget-count tests rely on.
        controller->tableView()->setGeometry(0, 0, 900, 600);
        controller->setDelegate(&screen);
        controller->setBookOpener([this](const QString &id) { screen.events << "open " + id; });
        host.show();
        // Lets the pending show and layout events run, so tests start from a settled view.
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        controller.reset();
        MyLibraryProcess::resetSharedForTests();
        LibraryScreenStoreTest::TearDown();
    }
    int height(int row) { return controller->tableView()->rowHeight(row); }

    QWidget host;
    FakeListScreen screen;
    std::unique_ptr<MyLibraryTableViewController> controller;
};

TEST_F(MyLibraryTableViewControllerTest, AtMostOneRowIsOpen)
{
    controller->reloadData({saved("a"), saved("b"), saved("c")});
    EXPECT_EQ(height(0), 80);
    controller->tableViewSelectedCell(1);
    EXPECT_EQ(height(1), 335);
    EXPECT_EQ(controller->m_PrevSelectedRow(), 1);
    // A row has a cell only while the pool holds widgets for it, so the pointer is checked before
    // it is used.
    ASSERT_NE(controller->cellAtRow(1), nullptr);
    EXPECT_FALSE(controller->cellAtRow(1)->detailBackgroundView->isHidden());

    // Opening row 2 must close row 1 in the same call; the heights show both halves of the change.
    controller->tableViewSelectedCell(2);
    EXPECT_EQ(height(1), 80);
    EXPECT_EQ(height(2), 335);
    // A click on the open row closes it and opens nothing.
    controller->tableViewSelectedCell(2);
    EXPECT_EQ(height(2), 80);
    // -1 stands for no open row.
    EXPECT_EQ(controller->m_PrevSelectedRow(), -1);
    EXPECT_TRUE(controller->cellAtRow(2)->detailBackgroundView->isHidden());
    // The detail asked the store for the reading state.
    EXPECT_TRUE(sentStatusCodes().contains(QStringLiteral("S")));
}

// A row opened at the bottom of the view brings its detail into sight; in a
// view lower than the open row, its top stays in sight.
TEST_F(MyLibraryTableViewControllerTest, ARowOpenedAtTheBottomIsScrolledIntoView)
{
    // An open row of 335 fits the first height but not the second, so both branches below are
    // reached.
    for (int viewHeight : {600, 300}) {
        SCOPED_TRACE(viewHeight);
        controller->tableView()->setGeometry(0, 0, 900, viewHeight);
        controller->reloadData(plainBooks(100));
        QCoreApplication::processEvents();
        // The last pixel is asked for, so the row found may be cut off: at 600 it is row 7, from
        // 560 to 639, and at 300 it is row 3. Opened in place, row 7 would reach 895.
        const int lastInView = controller->tableView()->rowAt(controller->tableView()->viewport()->height() - 1);
        ASSERT_GT(lastInView, 0);
        controller->tableViewSelectedCell(lastInView);
        ASSERT_EQ(height(lastInView), 335);
        const QRect row = controller->tableView()->visualRect(controller->tableView()->model()->index(lastInView, 0));
        const QRect view = controller->tableView()->viewport()->rect();
        if (row.height() <= view.height())
            EXPECT_TRUE(view.contains(row)) << "row at " << row.top() << ".." << row.bottom();
        else
            EXPECT_EQ(row.top(), 0);
        // The open row must still have its widgets after the scroll.
        EXPECT_NE(controller->cellAtRow(lastInView), nullptr);
    }
}

TEST_F(MyLibraryTableViewControllerTest, AReloadClosesTheRowAndScrollsToTheTop)
{
    controller->reloadData(plainBooks(100));
    controller->tableViewSelectedCell(3);
    // Row 3 lies above this position even when open, so the reload has to close a row that is out
    // of sight.
    controller->tableView()->verticalScrollBar()->setValue(2000);
    controller->reloadData(plainBooks(100));
    EXPECT_FALSE(controller->isSelected());
    EXPECT_EQ(controller->m_PrevSelectedRow(), -1);
    EXPECT_EQ(height(3), 80);
    EXPECT_EQ(controller->tableView()->verticalScrollBar()->value(), 0);
}

TEST_F(MyLibraryTableViewControllerTest, SetModeAndLeavingASet)
{
    auto books = plainBooks(40, 10);
    auto &process = MyLibraryProcess::sharedMyLibraryProcess();
    // With set mode on and a set remembered, a reload shows that set's volumes again instead of
    // staying on the shelf.
    process.setIsSetMode(true);
    process.setSetBookInfo(books.at(30));
    controller->reloadData(books);
    EXPECT_EQ(screen.events.last(), QStringLiteral("setBookList b30"));

    // Coming back from the set scrolls its row into view and forgets the set.
    process.setIsSetMode(false);
    controller->reloadData(books);
    EXPECT_EQ(process.setBookInfo(), nullptr);
    // Row 30 starts at 30 * 80 = 2400, far below the first 600 pixels. Since rows get widgets only
    // near the view, its presence in the pool shows that the list scrolled there.
    EXPECT_TRUE(controller->rowPool()->rowsWithWidgets().contains(30));

    // A double click on a set enters it; on a book opens it.
    controller->doubleClick(20);
    EXPECT_EQ(process.setBookInfo(), books.at(20));
    EXPECT_EQ(screen.events.last(), QStringLiteral("setBookList b20"));
    controller->doubleClick(1);
    EXPECT_EQ(screen.events.last(), QStringLiteral("open b1"));
    // Neither a row of -1 nor a double click in edit mode may open something, so the last event
    // stays "open b1" from the call before.
    controller->doubleClick(-1);
    controller->editeMode(true);
    controller->doubleClick(2);
    EXPECT_EQ(screen.events.last(), QStringLiteral("open b1"));
}

TEST_F(MyLibraryTableViewControllerTest, TenThousandRowsHaveWidgetsOnlyInView)
{
    controller->reloadData(plainBooks(10000));
    const QList<int> rows = controller->rowPool()->rowsWithWidgets();
    EXPECT_FALSE(rows.isEmpty());
    // 600 / 80 gives 7 whole rows, and two more are allowed for rows cut at the top and bottom
    // edges. The limit of 9 doesn't grow with the 10000 entries.
    EXPECT_LE(rows.size(), 600 / 80 + 2);
    // Row 5000 starts at 80 * 5000 = 400000, so this value puts it at the top of the view.
    controller->tableView()->verticalScrollBar()->setValue(80 * 5000);
    QCoreApplication::processEvents();
    EXPECT_TRUE(controller->rowPool()->rowsWithWidgets().contains(5000));
    EXPECT_LE(controller->rowPool()->rowsWithWidgets().size(), 600 / 80 + 2);
}

TEST_F(MyLibraryTableViewControllerTest, SelectAllHoldsEveryEntryOnceWhileScrolling)
{
    const auto books = plainBooks(1000, 7);
    // Select-all is switched on before the load, so the reload itself has to fill the selection.
    controller->editeMode(true);
    controller->allSelecteMode(true);
    controller->reloadData(books);
    auto selection = controller->selectedCellList();
    ASSERT_EQ(selection->size(), 1000);
    for (int step = 1; step <= 20; ++step)
        controller->tableView()->verticalScrollBar()->setValue(step * 3000);
    QCoreApplication::processEvents();
    EXPECT_EQ(selection->size(), 1000);
    // A size of 1000 alone could hide one entry held twice and another left out; counting distinct
    // pointers rules that out.
    QSet<CoreBookInfo *> unique;
    for (const auto &entry : *selection)
        unique.insert(entry.get());
    EXPECT_EQ(unique.size(), 1000);
    EXPECT_EQ(screen.selection, selection); // the screen holds the list's own object
    for (int row : controller->rowPool()->rowsWithWidgets())
        EXPECT_TRUE(controller->rowPool()->rowViewAtRow(row)->isSelectedCell());

    // `selection` is the pointer taken earlier, so the list must be emptied in place; replacing it
    // with a new one would leave this one full.
    controller->allSelecteMode(false);
    controller->reloadData(books);
    EXPECT_TRUE(selection->isEmpty());
}

TEST_F(MyLibraryTableViewControllerTest, EditClicksMarkAndDragsCarryOnlyMarks)
{
    controller->reloadData(plainBooks(5));
    EXPECT_EQ(controller->tableViewWriteRowsToPasteboard(), nullptr); // outside edit mode
    controller->editeMode(true);
    EXPECT_EQ(controller->tableViewWriteRowsToPasteboard(), nullptr); // nothing marked
    // In edit mode a click toggles the mark: after 1, 3 and 1 again only row 3 is left, in the
    // index list, in the entries and in the row views alike.
    controller->tableViewSelectedCell(1);
    controller->tableViewSelectedCell(3);
    controller->tableViewSelectedCell(1);
    EXPECT_EQ(controller->selectedCellIndexList(), QStringList({"3"}));
    ASSERT_EQ(controller->selectedCellList()->size(), 1);
    EXPECT_EQ(controller->selectedCellList()->first()->uniqueId, QStringLiteral("b3"));
    EXPECT_FALSE(controller->rowPool()->rowViewAtRow(1)->isSelectedCell());
    EXPECT_TRUE(controller->rowPool()->rowViewAtRow(3)->isSelectedCell());
    EXPECT_EQ(screen.events.last(), QStringLiteral("selected 1"));
    EXPECT_EQ(controller->m_PrevSelectedRow(), -1); // edit clicks open nothing

    // The returned drag data belongs to the caller, and the unique pointer frees it.
    std::unique_ptr<QMimeData> data(controller->tableViewWriteRowsToPasteboard());
    ASSERT_TRUE(data);
    EXPECT_EQ(data->formats(), QStringList({MyLibraryTableViewController::kDragType}));
}

TEST_F(MyLibraryTableViewControllerTest, ADeleteAskedByTheOpenRowThenANewList)
{
    auto books = plainBooks(5);
    controller->reloadData(books);
    controller->tableViewSelectedCell(4);
    // The cell only passes the request on; the entry stays in the list until the test hands over a
    // new one.
    controller->cellAtRow(4)->bookDelete();
    EXPECT_EQ(screen.events.last(), QStringLiteral("delete b4"));
    books.removeLast();
    // The new list ends at row 3, while the row opened before was 4. The next click must open row
    // 1 although the old row no longer exists.
    controller->setBookList(books);
    controller->tableViewSelectedCell(1);
    EXPECT_EQ(controller->m_PrevSelectedRow(), 1);
    EXPECT_EQ(height(1), 335);
}

// ---- rows ------------------------------------------------------------------

TEST(MyLibraryListTableCellViewTest, CollapsedTexts)
{
    struct Case {
        const char *name;
        QDateTime lastRead;
        int percent;
        QString date;
        QString percentText;
    };
    // 30 December 2024 falls in ISO week 1 of 2025, so a format using the week-based year would
    // print 2025 here. A negative percent is shown as 0%, while the record keeps its -5.
    const QList<Case> cases{
        {"end of year keeps its year", QDateTime(QDate(2024, 12, 30), QTime(10, 0)), 40, "2024-12-30", "40%"},
        {"absent date is empty", QDateTime(), 0, "", "0%"},
        {"negative percent shows 0%", QDateTime(QDate(2023, 1, 2), QTime(1, 0)), -5, "2023-01-02", "0%"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto b = std::make_shared<CoreBookInfo>();
        b->uniqueId = QStringLiteral("x");
        b->lastReadDate = c.lastRead;
        b->lastReadPercent = c.percent;
        MyLibraryListTableCellView cell;
        cell.initWithBookInfo(b, false);
        EXPECT_EQ(cell.dateLastRead->text(), c.date);
        EXPECT_EQ(cell.readPercent->text(), c.percentText);
        EXPECT_EQ(b->lastReadPercent, c.percent); // shown, not written
    }
}

TEST(MyLibraryListTableCellViewTest, RentalMarkAndSetCovers)
{
    auto rental = std::make_shared<CoreBookInfo>();
    rental->uniqueId = QStringLiteral("r");
    rental->saleType = 2;
    rental->rentEndDate = QDateTime(QDate(2030, 5, 6), QTime(12, 0));
    rental->rentEndDateStr = QStringLiteral("2030-05-06 12:00:00");
    MyLibraryListTableCellView cell;
    cell.initWithBookInfo(rental, false);
    // The cell is never shown, so `isVisible` would be false for each child; `isHidden` tells
    // whether the child itself was hidden.
    EXPECT_FALSE(cell.contentTimeLabel->isHidden());
    EXPECT_FALSE(cell.contentTimeLabel->text().isEmpty());

    struct Case {
        const char *name;
        int volumes;
        bool two;
        bool three;
    };
    // A row has room for three covers: two volumes leave the third hidden, and five volumes still
    // fill only three.
    for (const Case &c : QList<Case>{{"two volumes", 2, true, false}, {"five volumes", 5, true, true}}) {
        SCOPED_TRACE(c.name);
        auto set = std::make_shared<CoreBookInfo>();
        set->uniqueId = QStringLiteral("s");
        set->productType = 1;
        for (int v = 0; v < c.volumes; ++v) {
            auto volume = std::make_shared<CoreBookInfo>();
            volume->uniqueId = QStringLiteral("s-%1").arg(v);
            volume->thumbnailPath = QStringLiteral("/nowhere/%1.png").arg(v);
            set->setEbookList.append(volume);
        }
        MyLibraryListTableCellView setCell;
        setCell.initWithBookInfo(set, false);
        EXPECT_FALSE(setCell.bookCoverTwo->isHidden());
        EXPECT_EQ(!setCell.bookCoverThree->isHidden(), c.three);
        // Reading progress and last date belong to single books, so a set's row hides both.
        EXPECT_TRUE(setCell.readPercent->isHidden());
        EXPECT_TRUE(setCell.dateLastRead->isHidden());
    }
}
