// The library screen as it is drawn: controls shown where they can be
// reached, rows as wide as their list, texts legible on what is painted
// behind them, and every picture-only button named.
#include "LibraryScreenStoreTest.h"
#include "LookCheck.h"

#include "BookshelfCollectionViewItem.h"
#include "CoreBookShelfItem.h"
#include "ElidingLabel.h"
#include "MyLibraryCollectionListDetailView.h"
#include "MyLibraryKCollectionViewController.h"
#include "MyLibraryListTableCellView.h"
#include "MyLibraryProcess.h"
#include "MyLibraryTableViewController.h"
#include "MyLibraryViewController.h"
#include "OrvelButton.h"
#include "OrvelCollectionView.h"
#include "RowWidgetPool.h"
#include "UserBookshelfTableViewCell.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QToolTip>

namespace {

// Each problem found is a line of the failure message.
#define EXPECT_NO_PROBLEMS(list)                                                                                  \
    do {                                                                                                          \
        const QStringList problems_ = (list);                                                                     \
        EXPECT_TRUE(problems_.isEmpty()) << problems_.join(QStringLiteral("\n")).toStdString();                  \
    } while (false)

struct ScreenSize {
    const char *name;
    QSize size;
};
// The screen gets 180 less in width and 90 less in height than the name says: 1100 by 710 and 1420
// by 910.
const ScreenSize kSizes[] = {{"1280x800", QSize(1280 - 180, 800 - 90)}, {"1600x1000", QSize(1600 - 180, 1000 - 90)}};

} // namespace

// Stocks the default shelf with four books, b0 to b3, and builds the screen without showing it. A
// test first prepares shelves or settings and then calls showAt, or builds a new screen when it
// needs one that starts from changed settings.
class LibraryScreenLookTest : public LibraryScreenStoreTest {
protected:
    void SetUp() override
    {
        LibraryScreenStoreTest::SetUp();
        // The shared process object and the saved view type can outlast a test, so both are put
        // back before a screen is built on them.
        MyLibraryProcess::resetSharedForTests();
        CoreDataManager::sharedInstance().saveMyLibraryViewType(0);
        for (int i = 0; i < 4; ++i) {
            auto b = saved(QStringLiteral("b%1").arg(i));
            b->authorName = QStringLiteral("Author %1").arg(i);
            b->publishingName = QStringLiteral("Publisher %1").arg(i);
            b->lastReadPercent = 10 * i;
            // The fields were changed after the helper made the book, so it is saved again. A
            // failed assertion in SetUp also keeps the test body from running on a half-filled
            // shelf.
            ASSERT_TRUE(manager().SaveBookInfo(b));
            ASSERT_TRUE(manager().GetDefaultBookShlef()->addBookInfo(b));
        }
        screen = std::make_unique<MyLibraryViewController>();
        // Search work runs at once in the calling thread, so no result can arrive after a check
        // has been made.
        screen->setSearchExecutor([](std::function<void()> work) { work(); });
    }
    void TearDown() override
    {
        // The screen goes first, while the shared process object and the fixture's store are still
        // there for its destructor.
        screen.reset();
        MyLibraryProcess::resetSharedForTests();
        LibraryScreenStoreTest::TearDown();
    }
    // The screen on a display of its own at that size, started.
    void showAt(const QSize &size)
    {
        // Sized before it is shown, so the first layout already has the final measures.
        screen->view()->resize(size);
        screen->view()->show();
        screen->doStart();
        settle();
        QTest::qWait(400); // the grid's covers fade in
    }
    // Handling one event often queues another, such as a layout request that leads to a repaint.
    // Five short rounds let such chains run out.
    static void settle()
    {
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
            QTest::qWait(5);
        }
    }
    OrvelCollectionView *grid() const { return screen->collecionViewKController()->bookshelfCollectionView(); }
    QPoint itemCentre(qint64 index) const
    {
        // Content position less the scroll offset gives the viewport position that mouse events
        // use.
        return grid()->rectForItemAtIndex(index).center().toPoint() - QPoint(0, grid()->verticalScrollBar()->value());
    }
    void clickItem(qint64 index)
    {
        // With an interval of 0 the click need not wait for a possible second one, so its effect
        // is there when settle returns.
        grid()->setClickInterval(0);
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, itemCentre(index));
        settle();
    }
    // A control the reader can reach: shown, of some size, inside the
    // screen and the widget found at its own centre.
    ::testing::AssertionResult reachable(QWidget *control) const
    {
        QWidget *view = screen->view();
        if (!control->isVisible())
            return ::testing::AssertionFailure() << control->objectName().toStdString() << " is not shown";
        // The control may be nested several parents deep, so its corner is translated to the
        // screen's coordinates before the two are compared.
        const QRect area(control->mapTo(view, QPoint(0, 0)), control->size());
        if (area.isEmpty() || !view->rect().contains(area))
            return ::testing::AssertionFailure() << control->objectName().toStdString() << " lies at "
                                                 << area.x() << "," << area.y() << " " << area.width() << "x"
                                                 << area.height();
        QWidget *hit = view->childAt(area.center());
        // childAt returns the deepest widget at the point, which for a compound control is one of
        // its children; that counts as reaching the control. A null result is reported as covered
        // by nothing.
        if (hit != control && !control->isAncestorOf(hit))
            return ::testing::AssertionFailure() << control->objectName().toStdString() << " is covered by "
                                                 << (hit ? hit->objectName().toStdString() : "nothing");
        return ::testing::AssertionSuccess();
    }

    // Some tests assign a new screen here. The new one is built before the old one is destroyed,
    // so for a moment both exist.
    std::unique_ptr<MyLibraryViewController> screen;
};

TEST_F(LibraryScreenLookTest, EditModeShowsItsButtonsAndAChoiceEnablesThem)
{
    for (const ScreenSize &size : kSizes) {
        SCOPED_TRACE(size.name);
        showAt(size.size);
        screen->bookShelfEdit();
        settle();
        for (QWidget *control : {static_cast<QWidget *>(screen->allDeleteCheckButton),
                                 static_cast<QWidget *>(screen->allDeleteButton),
                                 static_cast<QWidget *>(screen->selecteDeleteButton),
                                 static_cast<QWidget *>(screen->moveBookButton),
                                 static_cast<QWidget *>(screen->completeButton)})
            EXPECT_TRUE(reachable(control));
        // Nothing is chosen yet, so both buttons are visible but must not respond.
        EXPECT_FALSE(screen->selecteDeleteButton->isEnabled());
        EXPECT_FALSE(screen->moveBookButton->isEnabled());

        // A cover chosen in the grid enables deleting and moving.
        clickItem(1);
        // The checks below only mean something if the click chose exactly one book, so the test
        // stops otherwise.
        ASSERT_EQ(screen->selectBooksArray()->size(), 1);
        EXPECT_TRUE(screen->selecteDeleteButton->isEnabled());
        EXPECT_TRUE(screen->moveBookButton->isEnabled());
        // These buttons show their state by picture alone, so being enabled is not enough: the
        // picture has to have changed with it.
        EXPECT_EQ(screen->moveBookButton->normalImageName(), QStringLiteral("mybookshelf_button_movebooks_normal"));
        EXPECT_EQ(screen->selecteDeleteButton->normalImageName(),
                  QStringLiteral("menu_button_detailbookshelf_deletebooks_normal"));
        EXPECT_TRUE(reachable(screen->moveBookButton));
        EXPECT_TRUE(reachable(screen->selecteDeleteButton));
        // The same screen is used for the next size, which has to begin outside edit mode.
        screen->bookShelfComplete();
    }
}

TEST_F(LibraryScreenLookTest, AChosenCoverDraggedOntoAUserShelfMovesThere)
{
    // The call returns a text, and an empty one means that the shelf was made.
    ASSERT_TRUE(screen->onBtnAddUserbookshelf(QStringLiteral("Mine")).isEmpty());
    showAt(kSizes[0].size);
    screen->bookShelfEdit();
    clickItem(1);
    // The book itself is remembered, because after the move index 1 of the shown shelf stands for
    // another book.
    const auto chosen = screen->currentBooksArray().at(1);

    // The reader presses the chosen cover to drag it: the choice stays and
    // the drag carries the grid's book type.
    QTest::mousePress(grid()->viewport(), Qt::LeftButton, {}, itemCentre(1));
    // The data is asked for directly because a real drag runs an event loop of its own. No drag
    // takes the data over here, so the test deletes it.
    std::unique_ptr<QMimeData> data(grid()->mimeDataForDrag());
    ASSERT_TRUE(data != nullptr);
    EXPECT_TRUE(data->hasFormat(MyLibraryKCollectionViewController::kDragType));

    // The shelf tables hear drags; a shelf's name field does not take them.
    for (QTableView *table : {screen->userBookshelfTableView, screen->basicBookshelvesTableView}) {
        // In a scroll area drops arrive at the viewport, so the table's own setting is not enough
        // and both are checked.
        EXPECT_TRUE(table->acceptDrops()) << table->objectName().toStdString();
        EXPECT_TRUE(table->viewport()->acceptDrops()) << table->objectName().toStdString();
    }
    // A child that accepted drops would receive the drag before the table beneath it.
    EXPECT_FALSE(screen->userBookshelfCell(0)->bookshelfTitleLb->acceptDrops());

    // Dropped on the shelf's row, the book moves there.
    ASSERT_TRUE(screen->tableViewAcceptDrop(screen->userBookshelfTableView, grid(), data.get(), 0));
    // The move has to be seen in three places: the target shelf has the book, the default shelf
    // has lost it, and the list on screen no longer shows it.
    const auto mine = manager().GetUserBookShelfList().at(0);
    EXPECT_TRUE(mine->bookList.contains(chosen));
    EXPECT_FALSE(manager().GetDefaultBookShlef()->bookList.contains(chosen));
    EXPECT_FALSE(screen->currentBooksArray().contains(chosen));
}

TEST_F(LibraryScreenLookTest, TheShelfUnderADraggedBookIsMarkedWhereADropWouldMoveIt)
{
    ASSERT_TRUE(screen->onBtnAddUserbookshelf(QStringLiteral("Mine")).isEmpty());
    ASSERT_TRUE(screen->onBtnAddUserbookshelf(QStringLiteral("Later")).isEmpty());
    showAt(kSizes[0].size);
    screen->bookShelfEdit();
    clickItem(1);
    QTableView *shelves = screen->userBookshelfTableView;
    // Row positions are taken in viewport coordinates, so they stay right when the table is
    // scrolled.
    const auto rowCentre = [shelves](int row) {
        return QPoint(10, shelves->rowViewportPosition(row) + shelves->rowHeight(row) / 2);
    };
    // From the grid, over a user shelf while the default shelf is shown: that shelf.
    EXPECT_EQ(screen->bookDropRow(shelves, grid(), rowCentre(1)), 1);
    // The default shelf shown takes no drop of its own books; a stranger's drag marks nothing.
    EXPECT_EQ(screen->bookDropRow(screen->basicBookshelvesTableView, grid(), QPoint(10, 5)), -1);
    // The point lies on a shelf that would take a book, but the drag comes from the shelf table
    // itself and so carries none.
    EXPECT_EQ(screen->bookDropRow(shelves, shelves, rowCentre(1)), -1);
    // Fifty pixels below the viewport there is no row, whatever the source of the drag.
    EXPECT_EQ(screen->bookDropRow(shelves, grid(), QPoint(10, shelves->viewport()->height() + 50)), -1);

    screen->markDropShelf(shelves, 1);
    QWidget *marker = screen->dropShelfMarker();
    ASSERT_TRUE(marker);
    EXPECT_TRUE(marker->isVisible());
    // As a child of the viewport the marker uses the same coordinates as rowViewportPosition,
    // which lets its geometry be compared with the row's directly.
    EXPECT_EQ(marker->parentWidget(), shelves->viewport());
    EXPECT_EQ(marker->geometry(), QRect(0, shelves->rowViewportPosition(1), shelves->viewport()->width(),
                                        shelves->rowHeight(1)));
    // The shelf stays reachable under it.
    EXPECT_TRUE(marker->testAttribute(Qt::WA_TransparentForMouseEvents));
    // A place where no drop is taken takes the mark away.
    screen->markDropShelf(shelves, screen->bookDropRow(shelves, grid(), QPoint(10, -20)));
    EXPECT_FALSE(marker->isVisible());
}

TEST_F(LibraryScreenLookTest, LongTextsOfAListRowEndInAnEllipsisAndTheWholeTitleIsItsTooltip)
{
    auto book = saved(QStringLiteral("long"));
    // Repeating makes the text too wide for its column even at the larger size; trimmed drops the
    // blank that the last repetition leaves at the end.
    book->title = QStringLiteral("A Very Long Title About Whales, Harpoons and the Open Sea ").repeated(4).trimmed();
    book->authorName = QStringLiteral("An Author With A Remarkably Long Name ").repeated(3).trimmed();
    book->publishingName = QStringLiteral("Publishing House Of Many Words ").repeated(3).trimmed();
    // The row stands alone, without a table or the screen, and the same object is filled again at
    // each width.
    MyLibraryListTableCellView row;
    for (const ScreenSize &size : kSizes) {
        SCOPED_TRACE(size.name);
        row.resize(size.size.width(), 80);
        row.initWithBookInfo(book, false);
        row.show();
        settle();
        const struct {
            QLabel *label;
            QString whole;
        } texts[] = {{row.bookTitle, book->title}, {row.author, book->authorName}, {row.publisher, book->publishingName}};
        for (const auto &t : texts) {
            SCOPED_TRACE(t.label->objectName().toStdString());
            // The cast gives null for a plain QLabel, so the assertion below also states that the
            // column uses the eliding kind.
            auto *eliding = qobject_cast<ElidingLabel *>(t.label);
            ASSERT_NE(eliding, nullptr);
            EXPECT_EQ(t.label->text(), t.whole) << "the label keeps the whole text";
            // text keeps the full string while shownText is what is drawn, so a shortened display
            // must not change the label's own text.
            const QString shown = eliding->shownText();
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
            // A lone ellipsis would pass the check above; five or more characters mean that at
            // least four stand before it.
            EXPECT_GT(shown.size(), 4) << "some of the text is drawn";
            // Measured with the label's own font, the shortened text must fit between the label's
            // margins, or its ellipsis would itself be cut off.
            EXPECT_LE(t.label->fontMetrics().horizontalAdvance(shown), t.label->contentsRect().width());
        }
        // The texts lie under a layer the pointer passes through: the row
        // itself answers the tooltip with the whole title.
        const QPoint at = row.bookTitle->mapTo(&row, row.bookTitle->rect().center());
        // childAt skips widgets that are transparent for the mouse together with their children,
        // so null here means that the event goes to the row.
        EXPECT_EQ(row.childAt(at), nullptr);
        QHelpEvent tip(QEvent::ToolTip, at, row.mapToGlobal(at));
        // The event is sent rather than posted, so the tooltip is set when the call returns and no
        // hovering time has to pass.
        QApplication::sendEvent(&row, &tip);
        EXPECT_EQ(QToolTip::text(), book->title);
        QToolTip::hideText();
    }
    // A title that fits is drawn whole and offers no tooltip of its own.
    book->title = QStringLiteral("Short");
    // The same row is filled again, so its shortened state from the long title has to be replaced.
    row.initWithBookInfo(book, false);
    EXPECT_EQ(qobject_cast<ElidingLabel *>(row.bookTitle)->shownText(), QStringLiteral("Short"));
    EXPECT_FALSE(qobject_cast<ElidingLabel *>(row.bookTitle)->isElided());
}

TEST_F(LibraryScreenLookTest, ListRowsAndTheirHeaderFollowTheListsWidth)
{
    manager().saveMyLibraryViewType(1);
    // The fixture's screen was built while the saved view type was 0. Building another after
    // saving 1 makes the list the view it starts with.
    screen = std::make_unique<MyLibraryViewController>();
    for (const ScreenSize &size : kSizes) {
        SCOPED_TRACE(size.name);
        showAt(size.size);
        QTableView *table = screen->tableViewController()->tableView();
        // The viewport's width leaves out a vertical scroll bar, which the table's own width would
        // include.
        const int width = table->viewport()->width();
        ASSERT_GT(width, 900);
        // indexWidget returns the container placed in the cell, and the row is looked for among
        // that container's descendants.
        auto *row = qobject_cast<MyLibraryListTableCellView *>(
            table->indexWidget(table->model()->index(0, 0))->findChild<MyLibraryListTableCellView *>());
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->width(), width);
        EXPECT_EQ(row->tableBackgroundView->width(), width);
        // The last column ends at the row's right edge, under its title.
        const QRect percent(row->readPercent->mapTo(table->viewport(), QPoint(0, 0)), row->readPercent->size());
        // The column has to end within the last 60 pixels of the row: with a width of 1000,
        // between 940 and 1000. A layout of fixed width would pass at one size at most.
        EXPECT_LE(percent.right(), width);
        EXPECT_GE(percent.right(), width - 60);
        QLabel *percentTitle = screen->tableViewHeaderView->findChild<QLabel *>(QStringLiteral("libraryListHeaderPercent"));
        ASSERT_NE(percentTitle, nullptr);
        EXPECT_TRUE(percentTitle->isVisible());
        // Header and viewport positions are compared without conversion, so both have to start at
        // the same left edge.
        EXPECT_EQ(percentTitle->x(), percent.x());
        QLabel *authorTitle = screen->tableViewHeaderView->findChild<QLabel *>(QStringLiteral("libraryListHeaderAuthor"));
        EXPECT_EQ(authorTitle->x(), row->author->mapTo(table->viewport(), QPoint(0, 0)).x());

        // Rows stand on the list's own colour.
        const QImage rows = table->viewport()->grab().toImage();
        // The two samples are 80 pixels apart, the height given to a row in the test above, so
        // that a different colour on every second row would be noticed.
        EXPECT_EQ(rows.pixelColor(width / 2, 4), QColor(0x0A, 0x14, 0x20));
        EXPECT_EQ(rows.pixelColor(width / 2, 84), QColor(0x0A, 0x14, 0x20));

        // An opened row's detail spans the row.
        screen->tableViewController()->tableViewSelectedCell(0);
        settle();
        EXPECT_EQ(row->detailBackgroundView->width(), width);
        EXPECT_TRUE(reachable(row->closeButton));
        // The row is closed again so that the next size starts with no row open.
        screen->tableViewController()->disSelect();
    }
}

TEST_F(LibraryScreenLookTest, TextsAreLegibleOnWhatIsPaintedBehindThem)
{
    showAt(kSizes[1].size);
    // The grid: cover titles on the grid's ground and an open pane.
    auto item = std::dynamic_pointer_cast<BookshelfCollectionViewItem>(grid()->materialisedItemAtIndex(0));
    // Null if the grid has not yet made an item for index 0 or made one of another class; without
    // a drawn cover the contrast below would say nothing.
    ASSERT_TRUE(item);
    const QImage shot = grid()->viewport()->grab().toImage();
    const QRectF cell = grid()->rectForItemAtIndex(0);
    // The title's strip within the cell: 12 pixels in from both sides, hence the width less 24,
    // and 24 + 170 + 12 = 206 below the cell's top. The grid is not scrolled, so content
    // coordinates fit the picture.
    const QRect titleArea(int(cell.left()) + 12, int(cell.top()) + 24 + 170 + 12, int(cell.width()) - 24, 20);
    EXPECT_GE(LookCheck::drawnContrast(shot, titleArea), 4.5);
    clickItem(0);
    // The pane has to be open, or the check that follows would not cover its texts.
    ASSERT_TRUE(screen->collecionViewKController()->detailView()->isVisible());
    EXPECT_NO_PROBLEMS(LookCheck::illegibleTexts(screen->view()));

    // The search field, with its placeholder and with typed text.
    screen->searchViewCall();
    settle();
    EXPECT_NO_PROBLEMS(LookCheck::illegibleTexts(screen->headPannel));
    // The placeholder is drawn only while the field is empty, so typed text is a second case that
    // needs its own check.
    QTest::keyClicks(screen->searchTextField, QStringLiteral("Title"));
    settle();
    EXPECT_NO_PROBLEMS(LookCheck::illegibleTexts(screen->headPannel));
    screen->searchViewClose();

    // The list, its header and an open row, also marked in edit mode.
    screen->toggleListType();
    settle();
    screen->tableViewController()->tableViewSelectedCell(1);
    settle();
    EXPECT_NO_PROBLEMS(LookCheck::illegibleTexts(screen->view()));
    screen->bookShelfEdit();
    // In edit mode the call that opened row 1 before marks row 0 instead, which also gives the
    // deletion below a chosen book.
    screen->tableViewController()->tableViewSelectedCell(0);
    settle();
    EXPECT_NO_PROBLEMS(LookCheck::illegibleTexts(screen->view()));

    // The delete alert over the screen.
    screen->bookShelfDelete();
    settle();
    ASSERT_TRUE(screen->deleteBookAlert->isVisible());
    EXPECT_NO_PROBLEMS(LookCheck::illegibleTexts(screen->view()));
    const QImage alert = screen->deleteBookAlert->grab().toImage();
    // A point near the lower left corner, two pixels in from each edge, lies clear of the alert's
    // texts and shows its ground.
    EXPECT_EQ(alert.pixelColor(2, alert.height() - 3), QColor(0x0E, 0x13, 0x1B));
    // Cancelling closes the alert without deleting the chosen book.
    screen->onBtnDeleteBookCancel();
}

TEST_F(LibraryScreenLookTest, ShelfRowsShowTheirNamesAndTheChosenOneAndTheirEditControls)
{
    // One shelf exists before the screen is shown and another is added afterwards, so rows built
    // at the start and rows added later are both covered.
    ASSERT_TRUE(screen->onBtnAddUserbookshelf(QStringLiteral("Novels")).isEmpty());
    showAt(kSizes[0].size);
    // One more made while the screen is up.
    ASSERT_TRUE(screen->onBtnAddUserbookshelf(QStringLiteral("Comics")).isEmpty());
    settle();
    // Cells 0 and 1 are used from here on, so the test stops if either row is missing.
    ASSERT_EQ(screen->userBookshelfTableView->model()->rowCount(), 2);
    // Called in three states: after a shelf was added, in edit mode and on a new screen. The fatal
    // assertion inside leaves only the lambda, and the test itself goes on.
    const auto rowsAreShown = [&] {
        for (int row = 0; row < 2; ++row) {
            UserBookshelfTableViewCell *cell = screen->userBookshelfCell(row);
            ASSERT_NE(cell, nullptr);
            EXPECT_TRUE(cell->isVisible()) << row;
            EXPECT_TRUE(cell->bookshelfTitleLb->isVisible()) << row;
        }
        EXPECT_NO_PROBLEMS(LookCheck::illegibleTexts(screen->libraryEditPannel));
    };
    rowsAreShown();

    // The shelf shown stands out from the others.
    screen->userBookshelfTableView->selectRow(1);
    settle();
    const QImage shot = screen->libraryEditPannel->grab().toImage();
    // The fill is sampled two pixels in from the cell's corner, away from the name. The cell's
    // area is translated to the panel because the picture is of the panel.
    const auto fillOf = [&](int row) {
        const QRect area = LookCheck::areaIn(screen->userBookshelfCell(row), screen->libraryEditPannel);
        return shot.pixelColor(area.left() + 2, area.top() + 2);
    };
    EXPECT_NE(fillOf(1), fillOf(0));
    // Being different is not enough, since colours one step apart would pass; equal colours have a
    // contrast of 1, and the chosen row has to reach 1.3.
    EXPECT_GE(LookCheck::contrast(fillOf(1), fillOf(0)), 1.3);

    // In the section's edit mode every row offers its delete button and handle.
    screen->editUserBookShelf();
    settle();
    for (int row = 0; row < 2; ++row) {
        UserBookshelfTableViewCell *cell = screen->userBookshelfCell(row);
        EXPECT_TRUE(cell->removeBtn->isVisible()) << row;
        EXPECT_TRUE(cell->orderChanageImageView->isVisible()) << row;
    }
    rowsAreShown();

    // After a new start of the screen, as after a restart of the program.
    screen->editUserBookShelf();
    // Nothing is handed over to the new screen, so both shelves can only come from what was
    // stored.
    screen = std::make_unique<MyLibraryViewController>();
    showAt(kSizes[0].size);
    rowsAreShown();
}

TEST_F(LibraryScreenLookTest, PictureOnlyButtonsAreNamedAndTheSearchButtonShowsItsMagnifier)
{
    // A user shelf is made first so that the check also covers the buttons of its row.
    ASSERT_TRUE(screen->onBtnAddUserbookshelf(QStringLiteral("Mine")).isEmpty());
    showAt(kSizes[0].size);
    QWidget *view = screen->view();
    // The same two buttons are given as exceptions in every check of this test.
    EXPECT_NO_PROBLEMS(LookCheck::buttonsWithoutName(view, {screen->searchBlockBtn, screen->alertBlockBtn}));

    // The search button is no empty outline.
    const QImage search = screen->searchButton->grab().toImage();
    // The square covers pixels 8 to 21 both ways and leaves out the rim, so the outline alone
    // cannot supply the contrast.
    EXPECT_GE(LookCheck::drawnContrast(search, QRect(8, 8, 14, 14)), 3.0);

    // Many buttons exist or show only in one state, so the check is repeated with a pane open, in
    // edit mode, with an opened list row and with the search open.
    clickItem(0);
    EXPECT_NO_PROBLEMS(LookCheck::buttonsWithoutName(view, {screen->searchBlockBtn, screen->alertBlockBtn}));
    screen->bookShelfEdit();
    // In edit mode this click chooses the cover instead of opening its pane, which brings out the
    // pictures of the enabled buttons.
    clickItem(0);
    screen->editUserBookShelf();
    settle();
    EXPECT_NO_PROBLEMS(LookCheck::buttonsWithoutName(view, {screen->searchBlockBtn, screen->alertBlockBtn}));
    // Both edit modes are left before the change to the list, so an opened row shows its detail
    // and is not merely marked.
    screen->editUserBookShelf();
    screen->bookShelfComplete();
    screen->toggleListType();
    settle();
    screen->tableViewController()->tableViewSelectedCell(0);
    settle();
    EXPECT_NO_PROBLEMS(LookCheck::buttonsWithoutName(view, {screen->searchBlockBtn, screen->alertBlockBtn}));
    // The search is opened over the list with its open row, so its own buttons are checked
    // together with those still behind it.
    screen->searchViewCall();
    settle();
    EXPECT_NO_PROBLEMS(LookCheck::buttonsWithoutName(view, {screen->searchBlockBtn, screen->alertBlockBtn}));
}
