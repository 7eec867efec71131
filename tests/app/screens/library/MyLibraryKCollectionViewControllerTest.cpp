/*
 * Drives the library's cover grid through its controller and checks what the items show, where the
 * detail pane opens and what the screen is told. A fixture puts the controller in a host widget of
 * fixed size, loads the books and lets the grid work out its visible part. Tests then select an
 * item and call the click handler directly instead of sending mouse events. Results are read from
 * the grid's items, from the pane's geometry and from a delegate that logs its calls in order. The
 * expected positions rest on cells 198 wide and rows 270 high.
 */
#include "BookshelfKCollectionViewItem.h"
#include "CoreBookInfo.h"
#include "MyLibraryCollectionListSetDetailView.h"
#include "MyLibraryKCollectionViewController.h"
#include "MyLibraryKCollectionViewControllerDelegate.h"
#include "OrvelCollectionView.h"

#include <QCoreApplication>
#include <QMimeData>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

// The id also forms the title and the cover path, so a test can tell which book an item shows:
// "a-0" gives "/covers/a-0.png".
std::shared_ptr<CoreBookInfo> book(const QString &id, int finishRead = 0)
{
    auto b = std::make_shared<CoreBookInfo>();
    b->uniqueId = id;
    b->ebookId = id;
    b->title = QStringLiteral("Title ") + id;
    b->thumbnailPath = QStringLiteral("/covers/") + id + QStringLiteral(".png");
    b->finishRead = finishRead;
    return b;
}

// The set record carries `finishRead` 1 whatever its volumes hold. The volume at
// `neverOpenedVolume` gets 2 and the others 1; the default of -1 matches no index, so then no
// volume differs.
std::shared_ptr<CoreBookInfo> set(const QString &id, int volumes, int neverOpenedVolume = -1)
{
    auto s = std::make_shared<CoreBookInfo>();
    s->uniqueId = id;
    s->productType = 1;
    s->title = QStringLiteral("Set ") + id;
    s->finishRead = 1;
    for (int i = 0; i < volumes; ++i)
        s->setEbookList.append(book(id + QStringLiteral("-%1").arg(i), i == neverOpenedVolume ? 2 : 1));
    return s;
}

// Calls that change something are logged as text, so one comparison can check both their content
// and their order. `setMode` and `lastSet` are answers the test prepares for the controller;
// `setSetBookInfo` only logs and leaves `lastSet` as it was.
class FakeScreen : public MyLibraryKCollectionViewControllerDelegate {
public:
    QStringList events;
    QList<std::shared_ptr<CoreBookInfo>> selection;
    bool setMode = false;
    std::shared_ptr<CoreBookInfo> lastSet;

    void selectedCell(const QList<std::shared_ptr<CoreBookInfo>> &entries) override
    {
        selection = entries;
        QStringList ids;
        for (const auto &e : entries)
            ids << e->uniqueId;
        events << "selected " + ids.join(',');
    }
    void setBookList(const std::shared_ptr<CoreBookInfo> &s) override { events << "setBookList " + (s ? s->uniqueId : "-"); }
    bool isSetMode() override { return setMode; }
    std::shared_ptr<CoreBookInfo> setBookInfo() override { return lastSet; }
    void setSetBookInfo(const std::shared_ptr<CoreBookInfo> &s) override { events << "setSetBookInfo " + s->uniqueId; }
    void openBook(const QString &id) override { events << "open " + id; }
};

// The controller is declared after the host, the screen and the annotated ids, so it is destroyed
// before them. It holds a pointer to the screen, and its lookup reads `annotated` through `this`,
// so both have to outlive it.
struct ControllerFixture {
    QWidget host;
    FakeScreen screen;
    QStringList annotated;
    std::unique_ptr<MyLibraryKCollectionViewController> controller;
    OrvelCollectionView *grid = nullptr;

    explicit ControllerFixture(const QList<std::shared_ptr<CoreBookInfo>> &books)
    {
        controller = std::make_unique<MyLibraryKCollectionViewController>(&host);
        controller->setDelegate(&screen);
        controller->setAnnotationLookup([this](const QString &id) { return annotated.contains(id); });
        grid = controller->bookshelfCollectionView();
        // Without a frame and a scroll bar the viewport keeps the full 792 pixels, which is
        // exactly four columns of 198. Either of them would take width away and shift the expected
        // columns.
        grid->setFrameShape(QFrame::NoFrame);
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        host.resize(4 * 198, 600);
        grid->resize(4 * 198, 600);
        host.show();
        // The delegate and the annotation lookup are set before the first load, and the visible
        // part is updated after it, so that items can be asked for as soon as the fixture exists.
        controller->reloadData(books);
        grid->updateVisibleRect();
    }

    // Null when the grid has no item for the index or one of another type; tests that loop over
    // items assert on it first.
    std::shared_ptr<BookshelfKCollectionViewItem> item(qint64 index)
    {
        return std::dynamic_pointer_cast<BookshelfKCollectionViewItem>(grid->itemForPainting(index));
    }
};

TEST(LibraryGridItems, SetsShowTheirFirstThreeVolumesAndABadgeByCount)
{
    ControllerFixture f({set("a", 5), set("b", 12), set("c", 150), set("d", 2)});
    struct Expect {
        qint64 index;
        int width;
        const char *image;
    };
    // The badge widens with the number of volumes: 5 gives 24, 12 gives 32 and 150 gives 40, and
    // the circle turns into an ellipse from the second case on.
    for (auto e : {Expect{0, 24, "contents_mylibrary_icon_bookpackage_circle"},
                   Expect{1, 32, "contents_mylibrary_icon_bookpackage_ellipse"},
                   Expect{2, 40, "contents_mylibrary_icon_bookpackage_ellipse"}}) {
        auto item = f.item(e.index);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->bookPackageImageWidth(), e.width);
        EXPECT_EQ(item->badgeImageName(), e.image);
        const QString id = f.controller->currentBookshelfBooks().at(e.index)->uniqueId;
        for (int n = 0; n < 3; ++n) {
            EXPECT_TRUE(item->cover(n).visible);
            EXPECT_EQ(item->cover(n).path, QStringLiteral("/covers/%1-%2.png").arg(id).arg(n));
        }
    }
    // A set of two volumes fills covers 0 and 1, so the third must be hidden instead of keeping an
    // empty frame.
    EXPECT_TRUE(f.item(3)->cover(1).visible);
    EXPECT_FALSE(f.item(3)->cover(2).visible);
}

TEST(LibraryGridItems, StatusMarksAndBlankEntries)
{
    auto partly = set("s", 3, 1);
    auto noId = std::make_shared<CoreBookInfo>();
    noId->title = QStringLiteral("no id");
    ControllerFixture f({partly, book("n", 2), book("m", 1), noId});
    // The id is added after the fixture's first load, so the same books are loaded again before
    // the marks are read.
    f.annotated << "n";
    f.controller->reloadData(f.controller->currentBookshelfBooks());
    f.grid->updateVisibleRect();

    EXPECT_EQ(f.item(0)->statusInfo(), 1); // one volume never opened
    EXPECT_EQ(partly->finishRead, 1);      // the set record is left alone
    EXPECT_EQ(f.item(1)->statusInfo(), 2); // annotations win over never opened
    EXPECT_EQ(f.item(2)->statusInfo(), 0);
    // The record does have the title "no id", but without a unique id the item shows neither title
    // nor cover.
    EXPECT_EQ(f.item(3)->bookTitle(), "");
    EXPECT_FALSE(f.item(3)->cover(0).visible);
}

TEST(LibraryGridPane, OpensUnderTheRowAndClosesOnASecondClick)
{
    QList<std::shared_ptr<CoreBookInfo>> books;
    for (int i = 0; i < 400; ++i)
        books << book(QString::number(i));
    ControllerFixture f(books);

    f.grid->selectItemAtIndex(5, 0);
    f.controller->collectionViewDidClickItemAtIndexInSection(f.grid, 5, 0);
    EXPECT_EQ(f.controller->detailBookIndex(), 5);
    // With four columns, index 5 is in row 1, column 1. Two rows end at 540, the gap of 10 puts
    // the pane at 550, and its width is 792 - 73 = 719.
    EXPECT_EQ(f.controller->detailFrame(), QRectF(40, 2 * 270 + 10, 719, 270));
    EXPECT_EQ(f.controller->detailArrowPlace(), 1);
    // The pane itself sits there, in the grid's viewport, and moves with the content.
    MyLibraryCollectionListDetailView *pane = f.controller->detailView();
    ASSERT_TRUE(pane->isVisible());
    const int scroll = f.grid->verticalScrollBar()->value();
    EXPECT_EQ(pane->geometry(), QRect(40, 550 - scroll, 719, 270));
    // Column 1 starts at 198 and its middle is at 297; the arrow's place is that middle less 45,
    // so 252, counted from the pane's own left edge.
    EXPECT_EQ(pane->arrowPlace(), 198 + 99 - 45);
    EXPECT_EQ(pane->bookInfo(), books.at(5));
    f.grid->verticalScrollBar()->setValue(scroll + 100);
    EXPECT_EQ(pane->y(), 550 - f.grid->verticalScrollBar()->value());

    f.grid->selectItemAtIndex(5, 0);
    f.controller->collectionViewDidClickItemAtIndexInSection(f.grid, 5, 0);
    EXPECT_EQ(f.controller->detailBookIndex(), -1);
    EXPECT_FALSE(pane->isVisible());

    // Far down the shelf a click still opens the pane.
    f.grid->verticalScrollBar()->setValue(f.grid->verticalScrollBar()->maximum());
    // 400 books make 100 rows, and index 398 is in the last one, so there is no further row below
    // the pane to give it room.
    f.grid->selectItemAtIndex(398, 0);
    f.controller->collectionViewDidClickItemAtIndexInSection(f.grid, 398, 0);
    EXPECT_EQ(f.controller->detailBookIndex(), 398);
    EXPECT_TRUE(pane->isVisible());
}

// The window changing size while a pane is open: the pane takes the grid's
// new width and stays under its item's row, its arrow under the item.
TEST(LibraryGridPane, AnOpenPaneFollowsTheGridsWidth)
{
    QList<std::shared_ptr<CoreBookInfo>> books;
    for (int i = 0; i < 30; ++i)
        books << book(QString::number(i));
    books << set(QStringLiteral("s"), 3);
    // The set comes after thirty books, so it has index 30. A book and a set open different panes,
    // and both must follow the width.
    const struct {
        const char *name;
        qint64 index;
        bool setPane;
    } cases[] = {{"a book", 5, false}, {"a set", 30, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ControllerFixture f(books);
        f.grid->selectItemAtIndex(c.index, 0);
        f.controller->collectionViewDidClickItemAtIndexInSection(f.grid, c.index, 0);
        QWidget *pane = c.setPane ? static_cast<QWidget *>(f.controller->setDetailView()) : f.controller->detailView();
        ASSERT_TRUE(pane->isVisible());
        // Index 5 moves through columns 2, 5 and 1, and index 30 through 0, 0 and 2, so the arrow
        // is tried at both edges of the grid and the row changes as well.
        for (const int columns : {3, 6, 4}) {
            SCOPED_TRACE(columns);
            f.host.resize(columns * 198, 600);
            f.grid->resize(columns * 198, 600);
            QCoreApplication::processEvents();
            // The expected frame and arrow are worked out from `columns`, so the test stops here
            // if the grid has laid out another number.
            ASSERT_EQ(qint64(f.grid->columnsInCollectionView()), columns);
            const int scroll = f.grid->verticalScrollBar()->value();
            const QRectF item = f.grid->rectForItemAtIndex(c.index).translated(0, -scroll);
            EXPECT_EQ(pane->geometry(), QRect(40, int(item.bottom()) + 10, columns * 198 - 73, 270));
            EXPECT_EQ(f.controller->detailArrowPlace(), c.index % columns);
            // The arrow points at the item from the pane's top edge.
            const auto *panel = static_cast<MyLibraryCollectionListDetailView *>(pane);
            // The arrow's place counts from the pane's left edge at 40. For index 5 in four
            // columns this is 40 + 252 + 10 = 302, inside the column that starts at 198.
            const int arrowMiddle = 40 + panel->arrowPlace() + 10;
            EXPECT_GE(arrowMiddle, int(item.left())) << "arrow left of its item";
            EXPECT_LE(arrowMiddle, int(item.right())) << "arrow right of its item";
        }
    }
}

// A click on the last visible row opens its pane out of sight unless the
// grid brings it in; the clicked item stays on screen above it.
TEST(LibraryGridPane, APaneOpenedBelowTheVisibleAreaIsScrolledIntoView)
{
    QList<std::shared_ptr<CoreBookInfo>> books;
    for (int i = 0; i < 40; ++i)
        books << book(QString::number(i));
    // Item, gap and pane need 270 + 10 + 270 = 550 pixels. At height 600 both fit, though the pane
    // of index 5 would end at 820 unscrolled. At height 400 they don't, so index 9 must move from
    // 540 to the top, which leaves the pane starting at 280.
    const struct {
        const char *name;
        int gridHeight;
        qint64 index;
    } cases[] = {
        {"room for item and pane", 600, 5},
        {"room for the pane only below the item's top", 400, 9},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ControllerFixture f(books);
        f.grid->resize(4 * 198, c.gridHeight);
        f.grid->updateVisibleRect();
        f.grid->selectItemAtIndex(c.index, 0);
        f.controller->collectionViewDidClickItemAtIndexInSection(f.grid, c.index, 0);
        MyLibraryCollectionListDetailView *pane = f.controller->detailView();
        ASSERT_TRUE(pane->isVisible());
        const QRect viewport(QPoint(), f.grid->viewport()->size());
        const int scroll = f.grid->verticalScrollBar()->value();
        const QRectF item = f.grid->rectForItemAtIndex(c.index).translated(0, -scroll);
        EXPECT_GE(item.top(), 0) << "the clicked item left the top";
        if (item.height() + pane->height() + 10 <= viewport.height())
            EXPECT_TRUE(viewport.contains(pane->geometry())) << "pane at " << pane->y() << ".." << pane->geometry().bottom();
        else
            EXPECT_EQ(item.top(), 0);
        EXPECT_LT(pane->y(), viewport.bottom());
    }
}

TEST(LibraryGridInput, DoubleClickOpensASetOrABook)
{
    ControllerFixture f({set("s", 2), book("b")});
    f.controller->collectionViewDidDoubleClickItemAtIndexInSection(f.grid, 0, 0);
    f.controller->collectionViewDidDoubleClickItemAtIndexInSection(f.grid, 1, 0);
    // The set is recorded before its list is asked for, and the comparison covers the whole log,
    // so a swapped or extra call fails too.
    EXPECT_EQ(f.screen.events, (QStringList{"setSetBookInfo s", "setBookList s", "open b"}));
}

TEST(LibraryGridInput, EditModeReportsTheSelectionInIndexOrderAndOffersDrags)
{
    ControllerFixture f({book("0"), book("1"), book("2"), book("3")});
    // Outside edit mode no drag is offered, even for a valid index.
    EXPECT_EQ(f.controller->collectionViewPasteboardWriterForItemAtIndexInSection(f.grid, 0, 0), nullptr);
    f.controller->editeMode(true);
    // Item 3 is clicked before item 1, yet the report must read "1,3": index order, not click
    // order.
    f.grid->selectItemAtIndex(3, 0);
    f.controller->collectionViewDidClickItemAtIndexInSection(f.grid, 3, 0);
    f.grid->selectItemAtIndex(1, 0);
    f.controller->collectionViewDidClickItemAtIndexInSection(f.grid, 1, 0);
    EXPECT_EQ(f.screen.events.last(), "selected 1,3");

    // The caller owns the drag data, so the unique pointer deletes it at the end of the test.
    std::unique_ptr<QMimeData> data(f.grid->mimeDataForDrag());
    ASSERT_TRUE(data);
    EXPECT_EQ(data->formats(), QStringList{MyLibraryKCollectionViewController::kDragType});

    f.controller->allSelecteMode(true);
    EXPECT_EQ(f.screen.selection.size(), 4);
}

TEST(LibraryGridReload, LeavingASetScrollsToItOnceAndSetModeReopensIt)
{
    QList<std::shared_ptr<CoreBookInfo>> books;
    for (int i = 0; i < 60; ++i)
        books << (i == 50 ? set("target", 3) : book(QString::number(i)));
    // The fixture starts empty so that `lastSet` is in place before the books are loaded for the
    // first time.
    ControllerFixture f({});
    f.screen.lastSet = books.at(50);
    f.controller->reloadData(books);
    f.grid->updateVisibleRect();
    QCoreApplication::processEvents();
    const int scrolled = f.grid->verticalScrollBar()->value();
    EXPECT_GT(scrolled, 0);
    // Index 50 is in row 12, which ends at 13 * 270 = 3510, far below a 600 pixel view. Its bottom
    // edge can only be inside the clipped area after a scroll.
    EXPECT_GE(f.grid->clippedRect().bottom(), f.grid->rectForItemAtIndex(50).bottom());

    // Going back to the top and updating again shows that the scroll was made once: a request
    // still pending would move the value away from 0.
    f.grid->verticalScrollBar()->setValue(0);
    f.grid->updateVisibleRect();
    QCoreApplication::processEvents();
    EXPECT_EQ(f.grid->verticalScrollBar()->value(), 0);

    // In set mode a reload hands the remembered set back to the screen.
    f.screen.setMode = true;
    f.controller->reloadData(books);
    EXPECT_EQ(f.screen.events.last(), "setBookList target");
}

} // namespace
