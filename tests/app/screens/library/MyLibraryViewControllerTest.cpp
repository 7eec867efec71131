/*
 * Drives a library screen against the store set up by the base fixture and checks what it shows,
 * stores and deletes. A test either hands the screen a list through show() or the shared process,
 * or fills shelves in the store and calls doStart(). Search work goes into a queue owned by the
 * fixture, so a test decides when a pass runs and in which order passes finish. The sidebar
 * fixture adds a scripted modal service, so a message panel is read and closed inside the call
 * that opened it. Tests that depend on real keyboard focus skip themselves when the window system
 * does not activate their window.
 */
#include "LibraryScreenStoreTest.h"

#include "BasicBookshelfTableCellView.h"
#include "CoreBookShelfItem.h"
#include "Images.h"
#include "KeyCodes.h"
#include "ModalService.h"
#include "MoveBookshelfTableCellView.h"
#include "MyLibraryKCollectionViewController.h"
#include "MyLibraryProcess.h"
#include "MyLibraryTableViewController.h"
#include "MyLibraryViewController.h"
#include "NotificationCenter.h"
#include "OrvelButton.h"
#include "OrvelCollectionView.h"
#include "TarnoCounterButton.h"
#include "TarnoCounterButtonCell.h"
#include "TarnoMenuItem.h"
#include "UserBookshelfTableViewCell.h"
#include "UserDefaults.h"
#include "Utilities.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The defaults matter to the filter cases: contents type EPUB, sale type 1 and no reading state. A
// test changes just the field it is about. The same id serves as uniqueId and ebookId, and leaving
// out the author gives a null string, which the author sort has to treat as empty.
std::shared_ptr<CoreBookInfo> entry(const QString &id, const QString &title, const QString &author = QString())
{
    auto b = std::make_shared<CoreBookInfo>();
    b->uniqueId = id;
    b->ebookId = id;
    b->title = title;
    b->authorName = author;
    b->contentsType = QStringLiteral("EPUB");
    b->saleType = 1;
    return b;
}

// Builds a set around volumes that already exist and changes them while doing so. The set entry
// gets no contents type, sale type or author here; a test that needs one sets it afterwards.
std::shared_ptr<CoreBookInfo> setEntry(const QString &id, const QList<std::shared_ptr<CoreBookInfo>> &volumes)
{
    auto s = std::make_shared<CoreBookInfo>();
    s->uniqueId = id;
    s->title = QStringLiteral("Set ") + id;
    s->productType = 1;
    for (const auto &v : volumes) {
        // The link runs both ways: the volume names its set by id and the set holds the volume.
        // Passing one volume to two sets would leave it naming the later one.
        v->parentCode = id;
        s->setEbookList.append(v);
    }
    return s;
}

// Keeps the list order, so comparing the result with an expected list checks the sorting as well
// as which books are present.
QStringList ids(const QList<std::shared_ptr<CoreBookInfo>> &list)
{
    QStringList out;
    for (const auto &e : list)
        out << e->uniqueId;
    return out;
}

} // namespace

// Owns one screen per test. The screen works on process-wide objects (the library process, the
// notification centre, the store), so setting up and tearing down in the right order is what keeps
// one test from seeing another's data.
class MyLibraryViewControllerTest : public LibraryScreenStoreTest {
protected:
    void SetUp() override
    {
        LibraryScreenStoreTest::SetUp();
        // Clears what an earlier test left in the shared process before the new screen is
        // constructed and can read it.
        MyLibraryProcess::resetSharedForTests();
        // Counted before the screen exists, so observers registered by its constructor are part of
        // the difference checked after its destruction.
        observationsBefore = NotificationCenter::defaultCenter().observationCount();
        screen = std::make_unique<MyLibraryViewController>();
        // A fixed starting size gives the geometry checks a known base; tests about resizing
        // change it themselves.
        screen->view()->resize(1000, 700);
        // Matching runs at once on this thread, so that tests decide the order.
        screen->setSearchExecutor([this](std::function<void()> work) { pending.append(std::move(work)); });
    }
    void TearDown() override
    {
        // The reverse of SetUp: the screen goes first, while the shared process and the store it
        // was working with are still in place.
        screen.reset();
        MyLibraryProcess::resetSharedForTests();
        LibraryScreenStoreTest::TearDown();
    }
    // Finishes the searches queued so far. The executor set in SetUp merely appends work to the
    // queue, so after a keyword changes no match list appears until this is called or a test runs
    // the queued functions by hand.
    void runPending()
    {
        const auto work = pending;
        // Emptied before the work runs. A function that queues further work then adds it to a
        // fresh list, not to the one being walked, and it waits for the next call.
        pending.clear();
        for (const auto &w : work)
            w();
        // Gives results posted to the event loop their chance to arrive before the caller looks at
        // the screen.
        QCoreApplication::processEvents();
    }
    // A saved book on the default shelf.
    std::shared_ptr<CoreBookInfo> shelved(const QString &id)
    {
        auto b = saved(id);
        // EXPECT and not ASSERT, because ASSERT macros return without a value and cannot be used
        // in a function that returns the book.
        EXPECT_TRUE(manager().GetDefaultBookShlef()->addBookInfo(b));
        return b;
    }
    // Assigns through the reference the screen hands out, then filters and sorts. The filtered
    // result replaces the list just assigned, so a test with several cases has to pass the
    // complete list again for each of them.
    void show(const QList<std::shared_ptr<CoreBookInfo>> &list)
    {
        screen->currentBooksArray() = list;
        screen->FilteringNSortingBooks();
    }

    std::unique_ptr<MyLibraryViewController> screen;
    // Search passes in the order they were asked for; index 0 is the oldest.
    QList<std::function<void()>> pending;
    int observationsBefore = 0;
};

// One filter index is varied at a time, with 0 meaning no restriction. A set passes when one of
// its volumes does, so the mixed set here shows up under "finished" through v1 and under
// "unfinished" through v2.
TEST_F(MyLibraryViewControllerTest, FiltersPassASetByOneVolumeAndSetModeFiltersNothing)
{
    auto finished = entry("v1", "A");
    finished->finishRead = 1;
    auto unfinished = entry("v2", "B");
    auto pdf = entry("p", "C");
    pdf->contentsType = QStringLiteral("PDF");
    auto rented = entry("r", "D");
    rented->saleType = 2;
    const auto set = setEntry("s", {unfinished, finished});
    // The three numbers are the screen's filter indexes: content 1 is EPUB and 2 is PDF, reading 1
    // is finished and 2 is unfinished, purchase 2 is rented and matches sale type 2. The expected
    // ids stand in the order passed to show().
    struct Case {
        const char *name;
        int content, reading, purchase;
        QStringList shown;
    };
    const QList<Case> cases{
        {"all", 0, 0, 0, {"s", "p", "r"}},
        {"EPUB", 1, 0, 0, {"s", "r"}},
        {"PDF", 2, 0, 0, {"p"}},
        {"finished: a set with one finished volume", 0, 1, 0, {"s"}},
        {"unfinished", 0, 2, 0, {"s", "p", "r"}},
        {"rented", 0, 0, 2, {"r"}},
        {"out of range fails every book", 9, 0, 0, {}},
    };
    screen->bookOrderIndex = 9; // keep the list order
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        screen->contentsIndex = c.content;
        screen->readingIndex = c.reading;
        screen->purchaseIndex = c.purchase;
        // The complete list goes in again on each round, since the previous case left its filtered
        // remainder in the screen.
        show({set, pdf, rented});
        EXPECT_EQ(ids(screen->currentBooksArray()), c.shown);
    }
    // Inside a set nothing is filtered, but the volumes are sorted.
    screen->readingIndex = 1;
    // At shelf level reading filter 1 would reject the unfinished v2 on its own, yet both volumes
    // stay once the set is opened. Direction 1 is descending, so title "B" (v2) precedes "A" (v1).
    screen->bookOrderIndex = 2;
    screen->_titleOrderType = 1;
    screen->setBookList(set);
    EXPECT_EQ(ids(screen->currentBooksArray()), QStringList({"v2", "v1"}));
}

TEST_F(MyLibraryViewControllerTest, TheEmptySearchAlertsConfirmButtonShowsItsPictureAtItsOwnSize)
{
    // The word on the button is part of its picture: squeezed into a smaller
    // button it can no longer be read.
    const QSize picture = Images::named(screen->searchEmptyAlertConfirmButton->normalImageName()).size();
    // An empty size would mean that no picture was found under the button's image name, and
    // comparing sizes would then prove nothing.
    ASSERT_FALSE(picture.isEmpty());
    EXPECT_EQ(screen->searchEmptyAlertConfirmButton->size(), picture);
    EXPECT_TRUE(screen->searchEmptyAlertBackGroundView->rect().contains(
        screen->searchEmptyAlertConfirmButton->geometry()));
}

TEST_F(MyLibraryViewControllerTest, SortKeysInBothDirections)
{
    // This book lacks an author and a rental end, which makes it the edge case for keys 3 and 4:
    // the empty author sorts before "kim" and "lee", and a missing rental end sorts after a real
    // one when ascending.
    auto a = entry("a", "banana", "");
    a->downloadDate = Utilities::dateFromString("2024-01-01 00:00:00");
    a->lastReadDateStr = "2024-03-01 00:00:00";
    auto b = entry("b", "Apple", "kim");
    b->downloadDate = Utilities::dateFromString("2024-02-01 00:00:00");
    b->lastReadDateStr = "2024-04-01 00:00:00";
    b->rentEndDateStr = "2030-01-01 00:00:00";
    b->rentEndDate = Utilities::dateFromString("2030-01-01 00:00:00");
    auto readYesterday = entry("v1", "vol 1");
    readYesterday->lastReadDateStr = "2024-05-01 00:00:00";
    readYesterday->lastReadDate = Utilities::dateFromString("2024-05-01 00:00:00");
    // This volume has no reading date. Its set is expected to count as never read, although the
    // other volume was opened in May 2024, later than either single book.
    auto neverOpened = entry("v2", "vol 2");
    auto s = setEntry("s", {readYesterday, neverOpened});
    s->title = "cherry";
    s->authorName = "lee";
    s->downloadDate = Utilities::dateFromString("2024-03-01 00:00:00");
    // Key picks the field: 0 download date, 1 last reading, 2 title, 3 author, 4 rental end. Key 5
    // sorts by nothing. Direction 0 is ascending and 1 is descending.
    struct Case {
        const char *name;
        int key, direction;
        QStringList order;
    };
    const QList<Case> cases{
        {"download oldest first", 0, 0, {"a", "b", "s"}},
        {"download newest first", 0, 1, {"s", "b", "a"}},
        {"read: never-read set first at 0", 1, 0, {"s", "a", "b"}},
        {"read: never-read set below every read book", 1, 1, {"b", "a", "s"}},
        {"title ascending, case-insensitive", 2, 0, {"b", "a", "s"}},
        {"title descending", 2, 1, {"s", "a", "b"}},
        {"empty author first", 3, 0, {"a", "b", "s"}},
        {"empty author last", 3, 1, {"s", "b", "a"}},
        {"rental end first, none last", 4, 0, {"b", "a", "s"}},
        {"no rental end first", 4, 1, {"a", "s", "b"}},
        {"key 5 leaves the order", 5, 0, {"a", "b", "s"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        screen->bookOrderIndex = c.key;
        // The screen remembers a direction separately for each sort key. Setting the five together
        // lets the table give one direction without knowing which field belongs to the key under
        // test.
        screen->_downloadOrderType = screen->_latestReadOrdertType = screen->_titleOrderType =
            screen->_authorOrderType = screen->_expiredDateOrderType = c.direction;
        // Books that tie keep the order passed in here, whatever the direction. For key 4, a and s
        // both lack a rental end, so they stay a before s in {b, a, s} as well as in {a, s, b}.
        show({a, b, s});
        EXPECT_EQ(ids(screen->currentBooksArray()), c.order);
    }
    // The date a set gets when it counts as never read. Being far earlier than a real reading
    // date, it puts the set first in ascending order and last in descending order without a
    // special case for the direction.
    EXPECT_EQ(screen->setBooklastReadDate(*s), Utilities::dateFromString("1000-07-28 16:04:57"));
}

TEST_F(MyLibraryViewControllerTest, DecomposedAndPrecomposedHangulCompareEqual)
{
    const QString precomposed = QStringLiteral("한글");
    // Normalization form D splits each Hangul syllable into its single letters. The two strings
    // look alike and are canonically equivalent, but they differ in length and in code units.
    const QString decomposed = precomposed.normalized(QString::NormalizationForm_D);
    auto first = entry("1", decomposed);
    auto second = entry("2", precomposed);
    auto third = entry("3", QStringLiteral("가"));
    screen->bookOrderIndex = 2;
    screen->_titleOrderType = 0;
    // Comparing raw code units would give 1, 3, 2, because the split letters (from U+1112) come
    // before U+AC00, the code of the third title, and the whole syllables come after it. Comparing
    // equivalent forms puts "3" first and leaves 1 and 2 tied in the order given.
    show({first, second, third});
    EXPECT_EQ(ids(screen->currentBooksArray()), QStringList({"3", "1", "2"}));
}

// Covers what a keyword matches and which result wins when passes finish out of order. Keywords
// are matched without regard to letter case but with regard to accents, and a set is found through
// its volumes.
TEST_F(MyLibraryViewControllerTest, SearchMatchesAndTheLastPassWins)
{
    auto caps = entry("c", "THE CAPITAL");
    auto accent = entry("e", QStringLiteral("café"));
    auto volume = entry("v", "volume", "Writer Park");
    auto set = setEntry("s", {volume});
    const QList<std::shared_ptr<CoreBookInfo>> base{caps, accent, set};
    auto node = std::make_shared<MyLibraryProcessStep>();
    node->add(base, 0);
    // The searchable list has to be in the shared process before the search opens. This test
    // leaves the screen's own list unfilled, so whatever is found comes from this data.
    MyLibraryProcess::sharedMyLibraryProcess().setMyLibraryData(node);
    screen->searchViewCall();
    struct Case {
        const char *name;
        QString keyword;
        QStringList found;
    };
    const QList<Case> cases{
        {"capitals by lower case", "capital", {"c"}},
        {"e does not find é", "cafe", {}},
        {"a set by a volume's author, once", "park", {"s"}},
        {"a second keyword searches the base", "caf", {"e"}},
    };
    // The order of the cases counts. "cafe" finds nothing, and "caf" right after it still finds a
    // book, which it could not do if a pass searched the previous result instead of the base list.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        screen->controlTextDidChange(c.keyword);
        runPending();
        EXPECT_EQ(ids(screen->currentBooksArray()), c.found);
    }
    // A blank keyword does nothing.
    screen->controlTextDidChange("   ");
    // Three spaces queue no pass at all, so the result of "caf" stays on screen instead of being
    // replaced by an empty or a complete list.
    EXPECT_TRUE(pending.isEmpty());
    EXPECT_EQ(ids(screen->currentBooksArray()), QStringList({"e"}));

    // Two passes whose results arrive in reverse order: the later pass shows.
    screen->controlTextDidChange("the");
    screen->controlTextDidChange("park");
    // Both passes have to be waiting before either one runs; otherwise the test could not reverse
    // them.
    ASSERT_EQ(pending.size(), 2);
    // Runs the newer pass, "park", before the older one, "the". The older pass would find "THE
    // CAPITAL", so if a late result were accepted the screen would end on "c" instead of "s".
    pending.at(1)();
    QCoreApplication::processEvents();
    pending.at(0)();
    QCoreApplication::processEvents();
    // The two functions were called in place and are still in the queue; without this a later
    // runPending() would run them again.
    pending.clear();
    EXPECT_EQ(ids(screen->currentBooksArray()), QStringList({"s"}));

    screen->searchViewClose();
    // Closing the search brings back the whole base list, not the last matches.
    EXPECT_EQ(screen->currentBooksArray().size(), 3);
}

TEST_F(MyLibraryViewControllerTest, SearchResultsFollowTheSortedOrderAndComposedForms)
{
    // The base order differs from the title order, so the matches must come
    // in the order on screen, not in the order the entries were taken.
    auto zeta = entry("z", "Zeta park");
    auto alpha = entry("a", "alpha Park");
    auto middle = entry("m", "Middle");
    auto decomposed = entry("h", QStringLiteral("한글 park").normalized(QString::NormalizationForm_D));
    // The accent is a separate character after a plain e, and "Park" stands in the author field.
    // The entry therefore tests composed matching and, for the keyword "park", a match by author
    // instead of title.
    auto accented = entry("e", QStringLiteral("cafe\u0301"), QStringLiteral("Park"));
    // Deliberately neither ascending nor descending by title, so returning matches in this order
    // fails both directions.
    const QList<std::shared_ptr<CoreBookInfo>> base{zeta, decomposed, middle, accented, alpha};
    auto node = std::make_shared<MyLibraryProcessStep>();
    node->add(base, 0);
    MyLibraryProcess::sharedMyLibraryProcess().setMyLibraryData(node);
    screen->bookOrderIndex = 2;
    struct Case {
        const char *name;
        int direction;
        QString keyword;
        QStringList found;
    };
    // "Middle" contains no "park", hence four matches out of five. Composing text before matching
    // decides the last two cases: in its stored form "cafe" plus a combining accent begins with
    // the plain word, so a raw search for "cafe" would find it.
    const QList<Case> cases{
        {"ascending titles", 0, "park", {"a", "e", "z", "h"}},
        {"descending titles", 1, "park", {"h", "z", "e", "a"}},
        {"precomposed keyword finds a decomposed title", 0, QStringLiteral("한"), {"h"}},
        {"composed accent found by its composed form", 0, QStringLiteral("café"), {"e"}},
        {"a plain e does not find the accent", 0, "cafe", {}},
    };
    screen->searchViewCall();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing asks for a sort after the direction changes. The pass started by the next
        // keyword has to deliver its matches in the new order by itself.
        screen->_titleOrderType = c.direction;
        screen->controlTextDidChange(c.keyword);
        runPending();
        EXPECT_EQ(ids(screen->currentBooksArray()), c.found);
    }
}

// A filtering pass also sorts the volumes inside each set it handles. The test changes a title
// between passes to show that the order follows the present titles and not one worked out earlier.
TEST_F(MyLibraryViewControllerTest, AVolumeRetitledBetweenPassesMovesInItsSet)
{
    auto first = entry("v1", "alpha");
    auto second = entry("v2", "beta");
    auto third = entry("v3", "Gamma");
    const auto set = setEntry("s", {third, first, second});
    screen->bookOrderIndex = 2;
    screen->_titleOrderType = 0;
    // Reads the set's own volume list and not the screen's, because the sort rearranges the
    // volumes inside the set object itself.
    const auto volumeIds = [&set] {
        QStringList out;
        for (const auto &v : set->setEbookList)
            out << v->uniqueId;
        return out;
    };
    // The volumes go in as Gamma, alpha, beta and come out as alpha, beta, Gamma. A comparison
    // that respected letter case would leave the capital G in front.
    show({set});
    EXPECT_EQ(volumeIds(), QStringList({"v1", "v2", "v3"}));
    // A pass over an order already sorted keeps it; a new title moves the
    // volume on the next pass.
    show({set});
    EXPECT_EQ(volumeIds(), QStringList({"v1", "v2", "v3"}));
    // "alpha" becomes "Omega", so ascending order is now beta, Gamma, Omega, which is v2, v3, v1.
    // Descending order below is the exact reverse.
    first->title = QStringLiteral("Omega");
    show({set});
    EXPECT_EQ(volumeIds(), QStringList({"v2", "v3", "v1"}));
    screen->_titleOrderType = 1;
    show({set});
    EXPECT_EQ(volumeIds(), QStringList({"v1", "v3", "v2"}));
}

TEST_F(MyLibraryViewControllerTest, ChoicesPersistAndTheBookClubChoiceFallsBack)
{
    // The first argument picks the menu (1 reading, 2 purchase, 3 sort order), the second the item
    // in it. Item 2 of the reading menu becomes reading index 2 directly, whereas the purchase
    // menu may translate its item.
    screen->menuItemSelectedAtIndex(1, 2);
    // The author key must be chosen before item 7 below. Items 6 and 7 set the direction of the
    // key in force, so with another key selected a different direction field would change.
    screen->menuItemSelectedAtIndex(3, 3);
    screen->menuItemSelectedAtIndex(3, 5); // the separator chooses nothing
    screen->menuItemSelectedAtIndex(3, 7);
    screen->menuItemSelectedAtIndex(2, 3); // no book-club account: "added by the reader"
    EXPECT_EQ(screen->purchaseIndex, 4);
    EXPECT_EQ(screen->filterTitle(2), QStringLiteral("사용자 추가"));
    EXPECT_TRUE(UserDefaults::standardUserDefaults().hasKey(QStringLiteral("MyLibraryFilterData")));

    // A second screen is built while the first is still alive. It can only know the choices if
    // they were written when they were made, not when the screen was destroyed.
    MyLibraryViewController again;
    EXPECT_EQ(again.readingIndex, 2);
    EXPECT_EQ(again.bookOrderIndex, 3);
    EXPECT_EQ(again._authorOrderType, 1);
    EXPECT_EQ(again.purchaseIndex, 4);
}

// A set counts by its volumes: 3 + 4 + 1 single book = 8. A set without volumes still counts as
// one, because the entry itself is what gets deleted, and a count of one uses the wording without
// a number.
TEST_F(MyLibraryViewControllerTest, DeletionCountsAndMessages)
{
    auto three = setEntry("s3", {entry("a", "a"), entry("b", "b"), entry("c", "c")});
    auto four = setEntry("s4", {entry("d", "d"), entry("e", "e"), entry("f", "f"), entry("g", "g")});
    auto empty = setEntry("s0", {});
    EXPECT_EQ(MyLibraryViewController::deletionCount({three, four, entry("x", "x")}), 8);
    EXPECT_EQ(MyLibraryViewController::deletionMessage(8), QStringLiteral("선택한 8권을 삭제하시겠습니까?"));
    EXPECT_EQ(MyLibraryViewController::deletionCount({empty}), 1);
    EXPECT_EQ(MyLibraryViewController::deletionMessage(1), QStringLiteral("선택한 책을 삭제하시겠습니까?"));
}

TEST_F(MyLibraryViewControllerTest, EditKeysAndTheAlertsKeys)
{
    shelved("a");
    shelved("b");
    screen->doStart();
    // Guards the counts below: "select everything" and the text of the question both depend on
    // exactly two books being loaded.
    ASSERT_EQ(screen->currentBooksArray().size(), 2);
    screen->bookShelfEdit();
    // Edit mode opens with nothing selected, so deleting is disabled and the move button carries
    // its "off" picture until something is picked.
    EXPECT_FALSE(screen->selecteDeleteButton->isEnabled());
    EXPECT_EQ(screen->moveBookButton->normalImageName(), QStringLiteral("mybookshelf_button_movebooks_off"));

    screen->keyEvent("ALLSELECT");
    EXPECT_TRUE(screen->isAllChecked());
    EXPECT_EQ(screen->selectBooksArray()->size(), 2);
    EXPECT_TRUE(screen->selecteDeleteButton->isEnabled());
    screen->keyEvent("DELETE");
    // The number tells which alert is up: 0 for none, 1 for the delete question, 2 for the
    // one-line message panel used in the sidebar tests.
    EXPECT_EQ(screen->currentOpenAlert(), 1);
    EXPECT_EQ(screen->alertMessageLabel->text(), QStringLiteral("선택한 2권을 삭제하시겠습니까?"));
    // Other keys are swallowed; Escape cancels and keeps the selection.
    QKeyEvent other(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier);
    screen->keyDown(&other);
    EXPECT_EQ(screen->currentOpenAlert(), 1);
    screen->keyEvent("ESC");
    EXPECT_EQ(screen->currentOpenAlert(), 0);
    EXPECT_TRUE(screen->isEditMode());
    EXPECT_EQ(screen->selectBooksArray()->size(), 2);

    // A reload in edit mode empties the grid's selection: Delete then asks nothing.
    screen->reloadStart();
    screen->keyEvent("DELETE");
    EXPECT_EQ(screen->currentOpenAlert(), 0);
    EXPECT_EQ(stored("a") != nullptr, true);

    // Escape acts on the innermost state. With the question open it closed just the question; now
    // no alert is open, so the same key ends edit mode and clears the select-all mark.
    screen->keyEvent("ESC");
    EXPECT_FALSE(screen->isEditMode());
    EXPECT_FALSE(screen->isAllChecked());
}

TEST_F(MyLibraryViewControllerTest, TheDeleteAlertKeepsCoveringTheScreenAsTheWindowChangesSize)
{
    shelved("a");
    shelved("b");
    screen->view()->show();
    screen->doStart();
    screen->bookShelfEdit();
    screen->keyEvent("ALLSELECT");
    screen->keyEvent("DELETE");
    ASSERT_EQ(screen->currentOpenAlert(), 1);
    for (const QSize wanted : {QSize(1200, 800), QSize(1024, 640)}) {
        SCOPED_TRACE(wanted.width());
        screen->view()->resize(wanted);
        QCoreApplication::processEvents();
        // Read back instead of taken from the request, because the view's layout may hold it at a
        // least size and the expected positions follow from the real one.
        const QSize size = screen->view()->size();
        // While the question is up nothing beside it takes a click, so the
        // books it asks about stay the books it deletes.
        for (const QPoint corner : {QPoint(1, 1), QPoint(size.width() - 2, size.height() - 2)}) {
            // childAt() gives the deepest widget under the point, or null. The cover button counts
            // as hit directly or through one of its children; a null or foreign widget means a
            // click could get past the question.
            QWidget *hit = screen->view()->childAt(corner);
            EXPECT_TRUE(hit == screen->alertBlockBtn || screen->alertBlockBtn->isAncestorOf(hit))
                << "at " << corner.x() << "," << corner.y() << ": " << (hit ? hit->objectName().toStdString() : "");
        }
        // The alert is placed from the middle of the view by fixed offsets. For a view of 1200 by
        // 800 its corner is (600 - 190, 400 - 75) = (410, 325); for 1024 by 640 it is (322, 245).
        // Its size does not change with the window.
        const QRect alert = screen->deleteBookAlert->geometry();
        EXPECT_EQ(alert.topLeft(), QPoint(size.width() / 2 - 190, size.height() / 2 - 75));
        EXPECT_EQ(alert.size(), QSize(390, 154));
    }
    screen->keyEvent("ESC");
    EXPECT_TRUE(screen->alertBlockBtn->isHidden());
}

TEST_F(MyLibraryViewControllerTest, TheDeleteAlertTakesTheKeysFromTheControlsItCovers)
{
    // Two books are needed: the first case deletes one, and the cancelling cases still need a book
    // to select.
    shelved("a");
    shelved("b");
    screen->view()->show();
    screen->view()->activateWindow();
    // Keyboard focus exists only in an active window, and some platforms do not grant activation
    // to a test. Skipping avoids reporting that as a fault of the screen.
    if (!QTest::qWaitForWindowActive(screen->view()))
        GTEST_SKIP() << "the screen's window never became active, so no control can have the keyboard";
    screen->doStart();
    const struct {
        const char *name;
        Qt::Key key;
        bool deletes;
    } cases[] = {{"Space confirms", Qt::Key_Space, true}, {"Escape cancels", Qt::Key_Escape, false},
                 {"Tab stays", Qt::Key_Tab, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        screen->bookShelfEdit();
        screen->selectedCell(QList<std::shared_ptr<CoreBookInfo>>{screen->currentBooksArray().first()});
        // The id is noted before the question is answered, since a confirmed deletion takes the
        // book out of the list it is read from.
        const QString picked = screen->currentBooksArray().first()->uniqueId;
        // The keyboard was on the move button when Delete asked the question.
        screen->moveBookButton->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(screen->moveBookButton->hasFocus());
        screen->keyEvent("DELETE");
        ASSERT_EQ(screen->currentOpenAlert(), 1);
        // The key goes to whatever widget has the focus at this moment, not to a named one. If the
        // question had left the focus on the move button, Space would press that button and open
        // the move list, which the next check would notice.
        QTest::keyClick(QApplication::focusWidget(), c.key);
        EXPECT_FALSE(screen->isBookShelfButtonClick()) << "the covered move button took the key";
        EXPECT_EQ(stored(picked) == nullptr, c.deletes);
        EXPECT_EQ(screen->currentOpenAlert(), c.key == Qt::Key_Tab ? 1 : 0);
        if (screen->currentOpenAlert() != 0)
            screen->keyEvent("ESC");
        // Leaves edit mode so that the next case starts from the same state, whether or not this
        // one deleted its book.
        screen->bookShelfComplete();
    }
}

TEST_F(MyLibraryViewControllerTest, DeletingTheLastVolumeLeavesTheSet)
{
    auto volume = saved("only");
    auto set = setEntry("set", {volume});
    // doStart() is not used in this test, so the shelf level around the set is supplied by hand:
    // the screen's list, the data in the shared process and, below, the grid.
    screen->currentBooksArray() = {set};
    auto node = std::make_shared<MyLibraryProcessStep>();
    node->add({set}, 0);
    MyLibraryProcess::sharedMyLibraryProcess().setMyLibraryData(node);
    screen->showCollectionView();
    screen->setBookList(set);
    ASSERT_TRUE(screen->isSetBookMode());
    screen->bookShelfEdit();
    screen->selectedCell(QList<std::shared_ptr<CoreBookInfo>>{volume});
    screen->bookShelfDelete();
    screen->keyEvent("ESC"); // cancel first
    // No book is selected again after the cancel; this second question works because cancelling
    // keeps the selection.
    screen->bookShelfDelete();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    screen->keyDown(&enter);
    // The volume was the set's last one, so there is nothing left to show inside it. The screen
    // has to leave set mode and edit mode by itself.
    EXPECT_FALSE(screen->isSetBookMode());
    EXPECT_FALSE(screen->isEditMode());
    EXPECT_EQ(stored("only"), nullptr);
}

TEST_F(MyLibraryViewControllerTest, AVolumeDeletedFromASetPaneAtShelfLevelIsDeleted)
{
    // The set pane of the grid and the set row of the list hand a volume to
    // delete while the shelf level (with the set entry, not its volumes) is shown.
    for (const int listType : {0, 1}) {
        // With two volumes the set must survive the deletion with the other one in it; with one
        // volume the emptied set must leave the shelf as well.
        for (const int volumes : {2, 1}) {
            SCOPED_TRACE(QStringLiteral("list type %1, %2 volumes").arg(listType).arg(volumes).toStdString());
            auto &m = manager();
            // The four rounds share one store and one screen, so ids carry both loop values: list
            // type 1 with two volumes gives "set12" and volumes "set12-0" and "set12-1".
            const QString id = QStringLiteral("set%1%2").arg(listType).arg(volumes);
            auto set = book(id, m.GetDefaultBookShlef()->bookshelfId);
            makeSet(*set, 1);
            set->title = QStringLiteral("Set");
            QList<std::shared_ptr<CoreBookInfo>> parts;
            for (int i = 0; i < volumes; ++i) {
                auto volume = saved(id + QStringLiteral("-%1").arg(i));
                volume->parentCode = id;
                // saved() stored the volume before it knew its set. It is saved again so that the
                // stored record carries the parent code too.
                ASSERT_TRUE(m.SaveBookInfo(volume));
                set->setEbookList.append(volume);
                parts << volume;
            }
            ASSERT_TRUE(m.SaveBookInfo(set));
            ASSERT_TRUE(m.GetDefaultBookShlef()->addBookInfo(set));
            screen->doStart();
            // The view type carries over from the previous round, so it is toggled only when it
            // differs from the one wanted.
            if ((screen->listType() == 1) != (listType == 1))
                screen->toggleListType();
            ASSERT_FALSE(screen->isSetBookMode());
            ASSERT_TRUE(screen->currentBooksArray().contains(set));

            const auto doomed = parts.first();
            if (listType == 0)
                screen->deleteBookMyLibraryKCollectionViewController(doomed, screen->collecionViewKController());
            else
                screen->deleteBookMyLibraryTableViewController(doomed, screen->tableViewController());
            // Confirms directly, without keys or clicks. The book to delete was handed over by the
            // pane, so no selection and no edit mode are involved.
            screen->onBtnDeleteBookConfirm();

            // The volume has to go from the stored data and from the manager's list in memory; the
            // screen's own list held the set and not this volume.
            EXPECT_EQ(stored(doomed->uniqueId), nullptr);
            EXPECT_FALSE(m.m_BookList().contains(doomed->uniqueId));
            if (volumes == 1) {
                EXPECT_FALSE(screen->currentBooksArray().contains(set)) << "the emptied set leaves the shelf";
            } else {
                EXPECT_TRUE(screen->currentBooksArray().contains(set));
                EXPECT_EQ(set->setEbookList.size(), 1);
                EXPECT_NE(stored(parts.last()->uniqueId), nullptr);
            }
        }
    }
}

TEST_F(MyLibraryViewControllerTest, GridAndListFollowTheStoredViewType)
{
    shelved("a");
    screen->doStart();
    EXPECT_EQ(screen->listType(), 0);
    ASSERT_NE(screen->collecionViewKController(), nullptr);
    screen->toggleListType();
    EXPECT_EQ(screen->listType(), 1);
    // One presentation exists at a time. Switching to the list removes the grid's controller and
    // its collection view instead of hiding them, so a pointer to the grid kept from before the
    // switch must not be used.
    EXPECT_EQ(screen->collecionViewKController(), nullptr);
    EXPECT_TRUE(screen->bookshelfBaseView->findChildren<OrvelCollectionView *>().isEmpty());
    ASSERT_NE(screen->tableViewController(), nullptr);
    EXPECT_EQ(screen->tableViewController()->bookList().size(), 1);
    // The choice is written when the view is toggled, which is why a second screen opens as a list
    // while the first still exists.
    EXPECT_EQ(CoreDataManager::sharedInstance().getMyLibraryViewType(), 1);
    MyLibraryViewController again;
    EXPECT_EQ(again.listType(), 1);
}

TEST_F(MyLibraryViewControllerTest, NoObservationOutlivesTheScreen)
{
    shelved("a");
    screen->doStart();
    // doStart() has to come first, because this controller exists only once the grid has been
    // built.
    OrvelCollectionView *grid = screen->collecionViewKController()->bookshelfCollectionView();
    grid->selectAllItems();
    // Destroys the screen early, on purpose. TearDown() resets the pointer again, which does
    // nothing when it is already null.
    screen.reset();
    EXPECT_EQ(NotificationCenter::defaultCenter().observationCount(), observationsBefore);
    // The screen's notice, posted after it went, reaches only those still
    // observing it.
    int delivered = 0;
    // Its address alone serves as the observer's identity. It must be the same address when the
    // observer is removed, or the final count would be one too high.
    const int marker = 0;
    NotificationCenter::defaultCenter().addObserver(&marker, QStringLiteral("OrvelCollectionViewSelectAllItems"), nullptr,
                                                    [&delivered](const Notification &) { ++delivered; });
    NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("OrvelCollectionViewSelectAllItems"), nullptr);
    EXPECT_EQ(delivered, 1);
    NotificationCenter::defaultCenter().removeObserver(&marker);
    EXPECT_EQ(NotificationCenter::defaultCenter().observationCount(), observationsBefore);
}

// ---- shelves ---------------------------------------------------------------

TEST_F(MyLibraryViewControllerTest, ShelfNameRules)
{
    // A name is accepted when the returned problem text is empty. Names are neither trimmed nor
    // folded: three spaces pass while an empty string fails, and "novels" is no duplicate of
    // "Novels". Hangul and ideographs are allowed, kana and punctuation are not.
    struct Case {
        const char *name;
        QString shelf;
        bool accepted;
    };
    const QStringList existing{QStringLiteral("Novels")};
    const QList<Case> cases{
        {"spaces only", QStringLiteral("   "), true},
        {"Latin, digits and hyphen", QStringLiteral("Sci-Fi 2024"), true},
        {"Hangul", QStringLiteral("소설 책장"), true},
        {"CJK ideograph", QStringLiteral("漢字"), true},
        {"punctuation", QStringLiteral("Books!"), false},
        {"kana", QStringLiteral("ほん"), false},
        {"empty", QString(""), false},
        {"exact duplicate", QStringLiteral("Novels"), false},
        {"other letter case", QStringLiteral("novels"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MyLibraryViewController::bookshelfNameProblem(c.shelf, existing).isEmpty(), c.accepted);
    }
}

TEST_F(MyLibraryViewControllerTest, MovesDropsAndReorders)
{
    // The return value is the problem found, so empty means that the shelf was added. The second
    // "Two" below comes back with a message and adds nothing.
    EXPECT_TRUE(screen->onBtnAddUserbookshelf(QStringLiteral("One")).isEmpty());
    EXPECT_TRUE(screen->onBtnAddUserbookshelf(QStringLiteral("Two")).isEmpty());
    EXPECT_FALSE(screen->onBtnAddUserbookshelf(QStringLiteral("Two")).isEmpty());
    auto &m = manager();
    ASSERT_EQ(m.GetUserBookShelfList().size(), 2);
    auto a = shelved("a");
    auto b = shelved("b");
    screen->doStart();
    screen->bookShelfEdit();
    screen->selectedCell(QList<std::shared_ptr<CoreBookInfo>>{a});

    // A drop from anyone but the grid or the list is ignored; a row past the list refused.
    QObject stranger;
    QTableView *userTable = screen->userBookshelfTableView;
    EXPECT_FALSE(screen->tableViewAcceptDrop(userTable, &stranger, nullptr, 0));
    OrvelCollectionView *grid = screen->collecionViewKController()->bookshelfCollectionView();
    // Two shelves occupy rows 0 and 1, so row 2 is the first one past the end.
    EXPECT_FALSE(screen->tableViewAcceptDrop(userTable, grid, nullptr, 2));
    EXPECT_EQ(screen->currentBooksArray().size(), 2);

    // A move-list choice of a shelf deleted meanwhile moves nothing.
    const auto two = m.GetUserBookShelfList().at(1);
    // The id is copied before the shelf is deleted, as an open move list would still hold it. The
    // move then looks for a shelf that no longer exists and leaves the book where it was.
    const QString goneId = two->bookshelfId;
    ASSERT_TRUE(m.DeleteBookShelf(two));
    screen->bookShelfEdit();
    screen->selectedCell(QList<std::shared_ptr<CoreBookInfo>>{a});
    screen->moveSelectionToShelf(goneId);
    EXPECT_EQ(screen->currentBooksArray().size(), 2);
    EXPECT_TRUE(m.GetDefaultBookShlef()->bookList.contains(a));

    // A drop of the selection on shelf "One" moves it there, and it stays gone after a filter change.
    EXPECT_TRUE(screen->tableViewAcceptDrop(userTable, grid, nullptr, 0));
    EXPECT_EQ(ids(screen->currentBooksArray()), QStringList({"b"}));
    EXPECT_TRUE(m.GetUserBookShelfList().at(0)->bookList.contains(a));
    // Choosing a filter rebuilds the visible list from the shelf's books. If the moved book had
    // been taken out of the visible list alone, it would come back here.
    screen->menuItemSelectedAtIndex(1, 0);
    EXPECT_EQ(ids(screen->currentBooksArray()), QStringList({"b"}));

    // Reordering past the last shelf puts the shelf last.
    EXPECT_TRUE(screen->onBtnAddUserbookshelf(QStringLiteral("Three")).isEmpty());
    // Held by pointer, because the shelf's index changes in the move. With the two shelves "One"
    // and "Three", target 10 is treated as the end and "One" becomes the last.
    const auto first = m.GetUserBookShelfList().at(0);
    EXPECT_TRUE(screen->reorderBookShelf(0, 10));
    EXPECT_EQ(m.GetUserBookShelfList().last(), first);
}

TEST_F(MyLibraryViewControllerTest, DeletingAShelfInsideASetAndInEditModeShowsTheDefaultShelf)
{
    EXPECT_TRUE(screen->onBtnAddUserbookshelf(QStringLiteral("Mine")).isEmpty());
    auto &m = manager();
    auto volume = saved("v");
    auto set = setEntry("set", {volume});
    ASSERT_TRUE(m.GetUserBookShelfList().at(0)->addBookInfo(set));
    // The states are entered from the outside in: user shelf, set, edit mode. Deleting the shelf
    // pulls the ground from under them, so the screen has to leave each one and fall back to the
    // default shelf.
    screen->selectUserBookShelf(0);
    EXPECT_EQ(screen->selectedUserBookShelfIndex(), 0);
    screen->setBookList(set);
    screen->bookShelfEdit();
    ASSERT_TRUE(screen->isSetBookMode());
    screen->deleteBookShelf(m.GetUserBookShelfList().at(0));
    EXPECT_TRUE(m.GetUserBookShelfList().isEmpty());
    EXPECT_FALSE(screen->isSetBookMode());
    EXPECT_FALSE(screen->isEditMode());
    EXPECT_FALSE(screen->isSearchMode());
    // Index -1 stands for the default shelf; user shelves count from 0.
    EXPECT_EQ(screen->selectedUserBookShelfIndex(), -1);
    EXPECT_TRUE(screen->detailBookView->isHidden());
}

// ---- the sidebar -----------------------------------------------------------

class MyLibrarySidebarTest : public MyLibraryViewControllerTest {
protected:
    void SetUp() override
    {
        MyLibraryViewControllerTest::SetUp();
        // Installed after the base SetUp() has built the screen. The shared pointer refers to a
        // member of this fixture and does not own it.
        ModalService::setShared(&modal);
        // The panel's message is read while it is up, then one of its keys closes it.
        modal.respond = [this](QDialog &dialog) {
            // Message and alert number are copied while the panel is up, since both may be changed
            // once it closes. A test can then check them after the call that opened the panel has
            // returned.
            panelMessages << screen->searchEmptyBookAlertTextFld->text();
            alertDuringPanel = screen->currentOpenAlert();
            QTest::keyClick(&dialog, Qt::Key_B); // swallowed
            QTest::keyClick(&dialog, Qt::Key_Return);
            return dialog.result();
        };
    }
    void TearDown() override
    {
        // Withdrawn before the fixture and its modal member are destroyed; the shared pointer
        // would otherwise dangle into the next test.
        ModalService::setShared(nullptr);
        MyLibraryViewControllerTest::TearDown();
    }
    // A failing ASSERT leaves this helper but not the test that called it, so the name is added to
    // the message to show where it stopped.
    void addShelves(const QStringList &names)
    {
        for (const QString &name : names)
            ASSERT_TRUE(screen->onBtnAddUserbookshelf(name).isEmpty()) << name.toStdString();
    }
    QStringList userCellNames()
    {
        QStringList names;
        for (int row = 0; row < screen->userBookshelfTableView->model()->rowCount(); ++row) {
            UserBookshelfTableViewCell *cell = screen->userBookshelfCell(row);
            names << (cell ? cell->bookshelfTitleLb->text() : QStringLiteral("<none>"));
        }
        return names;
    }
    // Row 0 of the move list is the default shelf, so user shelf n stands in row n + 1.
    QStringList moveTitles()
    {
        QStringList titles;
        for (int row = 0; row < screen->moveBookshelfTableView->model()->rowCount(); ++row)
            titles << screen->moveBookshelfCell(row)->buttonTitle();
        return titles;
    }

    ScriptedModalService modal;
    QStringList panelMessages;
    // Stays -1 as long as no panel has been shown, which cannot be confused with an alert number.
    int alertDuringPanel = -1;
};

TEST_F(MyLibrarySidebarTest, TablesShowTheShelvesAndAChosenShelfSurvivesANewScreen)
{
    addShelves({"One", "Two"});
    shelved("a");
    auto b = shelved("b");
    ASSERT_TRUE(manager().GetDefaultBookShlef()->MoveBook(*manager().GetUserBookShelfList().at(1), b));
    screen->doStart();
    EXPECT_EQ(screen->numberOfRowsInTableView(screen->basicBookshelvesTableView), 1);
    EXPECT_EQ(userCellNames(), QStringList({"One", "Two"}));
    EXPECT_EQ(moveTitles(), QStringList({QStringLiteral("기본 책장"), "One", "Two"}));
    ASSERT_NE(screen->basicBookshelfCell(), nullptr);
    // The two colours checked in these tests mark the state of a shelf: 59 6C 84 for the one being
    // shown, 2E 41 58 for the others.
    EXPECT_EQ(screen->basicBookshelfCell()->backgroundColor(), QColor(0x59, 0x6C, 0x84)); // the default shelf is shown

    // Choosing a user shelf in its table shows its books.
    screen->userBookshelfTableView->selectRow(1);
    EXPECT_EQ(screen->selectedUserBookShelfIndex(), 1);
    EXPECT_EQ(ids(screen->currentBooksArray()), QStringList({"b"}));
    EXPECT_EQ(screen->userBookshelfCell(1)->backgroundColor(), QColor(0x59, 0x6C, 0x84));
    EXPECT_EQ(screen->basicBookshelfCell()->backgroundColor(), QColor(0x2E, 0x41, 0x58));

    // A new screen starts on the same shelf.
    screen.reset();
    // The previous screen is gone, so the chosen shelf can come only from what was stored. This
    // screen has no queueing search executor, which does not matter because nothing is searched
    // here.
    screen = std::make_unique<MyLibraryViewController>();
    screen->doStart();
    EXPECT_EQ(screen->selectedUserBookShelfIndex(), 1);
    EXPECT_EQ(ids(screen->currentBooksArray()), QStringList({"b"}));

    // The default shelf's button goes back.
    screen->basicBookshelfCell()->basicBookshelvesButton->click();
    EXPECT_EQ(screen->selectedUserBookShelfIndex(), -1);
    EXPECT_EQ(ids(screen->currentBooksArray()), QStringList({"a"}));
}

TEST_F(MyLibrarySidebarTest, TheDefaultShelfCellIsPaintedInTheColourOfWhetherItIsShown)
{
    addShelves({"One"});
    screen->view()->show();
    screen->doStart();
    QCoreApplication::processEvents();
    // Looks at the painted result and not at the colour property: the cell is rendered to an image
    // and one pixel near its left edge, at half height, is read. A cell that knew its colour but
    // did not paint it would fail.
    const auto paintedGround = [this] {
        BasicBookshelfTableCellView *cell = screen->basicBookshelfCell();
        const QImage image = cell->grab().toImage();
        return QColor(image.pixel(4, image.height() / 2));
    };
    EXPECT_EQ(paintedGround(), QColor(0x59, 0x6C, 0x84)); // shown
    screen->selectUserBookShelf(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(paintedGround(), QColor(0x2E, 0x41, 0x58));
    screen->onBtnSelectDefaultbookshelf();
    QCoreApplication::processEvents();
    EXPECT_EQ(paintedGround(), QColor(0x59, 0x6C, 0x84));
}

TEST_F(MyLibrarySidebarTest, ALongShelfNameReadsFromItsStartAndIsWholeForRenaming)
{
    const QString name = QStringLiteral("Very Long Bookshelf Name 12345 And Then Some More");
    addShelves({name});
    screen->view()->show();
    screen->doStart();
    QCoreApplication::processEvents();
    QLineEdit *field = screen->userBookshelfCell(0)->bookshelfTitleLb;
    // The shortened text is kept for the end of the test. It must be a beginning of the name
    // followed by one ellipsis character, which chopped(1) removes before the comparison.
    const QString shown = field->text();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(name.startsWith(shown.chopped(1))) << "the start of the name shows: " << shown.toStdString();
    EXPECT_LE(field->fontMetrics().horizontalAdvance(shown), field->width() - 4) << "the name fits its field";

    // Renaming edits the whole name, and the shelf keeps it.
    screen->editUserBookShelf();
    EXPECT_EQ(field->text(), name);
    // The second call ends the editing. The field is shortened again, but the shelf must keep the
    // whole name; storing the displayed text at this point would cut it for good.
    screen->editUserBookShelf();
    EXPECT_EQ(manager().GetUserBookShelfList().at(0)->name, name);
    EXPECT_EQ(field->text(), shown);
}

TEST_F(MyLibrarySidebarTest, AReusedCellTakesItsRowsShelfEvenWithoutAName)
{
    addShelves({"First", "Second"});
    screen->doStart();
    UserBookshelfTableViewCell *cell = screen->userBookshelfCell(0);
    ASSERT_NE(cell, nullptr);
    const auto second = manager().GetUserBookShelfList().at(1);
    // An empty name is the hard case for a reused cell: an update that skipped empty text would
    // leave "First" standing in the row of the second shelf.
    ASSERT_TRUE(second->ChangeTitle(QString("")));

    screen->editUserBookShelf();
    ASSERT_FALSE(cell->removeBtn->isHidden());
    cell->removeBtn->click(); // deletes "First"; the table reuses the row's cell for "Second"
    ASSERT_EQ(manager().GetUserBookShelfList().size(), 1);
    UserBookshelfTableViewCell *reused = screen->userBookshelfCell(0);
    ASSERT_NE(reused, nullptr);
    // The item behind the cell matters as much as the text, because the delete button acts on it.
    // Left pointing at "First", it would try to delete a shelf that is already gone.
    EXPECT_EQ(reused->bookshelfItem(), second);
    EXPECT_EQ(reused->bookshelfTitleLb->text(), QString());

    // Its delete button deletes the shelf it shows.
    reused->removeBtn->click();
    EXPECT_TRUE(manager().GetUserBookShelfList().isEmpty());
}

TEST_F(MyLibrarySidebarTest, ShelfCountsAndTheEditButtonLieWholeInsideTheSidebarWithOrWithoutItsScroller)
{
    screen->libraryEditPannel->setFixedHeight(700);
    screen->view()->show();
    QTableView *table = screen->userBookshelfTableView;
    // Clear of the sidebar's edge: a badge or button touching it reads as cut.
    const auto clear = [](const QRect &inner, const QRect &outer) {
        // Takes two columns off the right side. In an area 180 wide the last column is 179, and
        // the inner rectangle may reach column 177 at most.
        return outer.adjusted(0, 0, -2, 0).contains(inner);
    };
    // Holds the count's position from the round without a scroller; -1 means that it has not been
    // measured yet.
    int unscrolled = -1;
    for (const int shelves : {2, 20}) { // few, then more than fit
        SCOPED_TRACE(shelves);
        QStringList names;
        // Starts at the number of shelves already present, so the second round adds "Shelf 2" to
        // "Shelf 19". Starting at 0 would repeat names, which are refused.
        for (int i = table->model()->rowCount(); i < shelves; ++i)
            names << QStringLiteral("Shelf %1").arg(i);
        addShelves(names);
        screen->updateBookShelfUI();
        QCoreApplication::processEvents();
        // The screen's own flag and the real scroll bar have to agree, since the cells are laid
        // out by the flag while the bar takes the room.
        ASSERT_EQ(screen->isUserBookTableViewScroll(), shelves == 20);
        ASSERT_EQ(table->verticalScrollBar()->isVisible(), shelves == 20);
        for (int row = 0; row < 2; ++row) {
            TarnoCounterButton *count = screen->userBookshelfCell(row)->bookshelfItemCount;
            ASSERT_TRUE(count->isVisible());
            // Mapped into the viewport because that is the area left beside a visible scroll bar.
            // The count's position inside its cell would not show that the bar covers it.
            const QRect shown(count->mapTo(table->viewport(), QPoint(0, 0)), count->size());
            EXPECT_TRUE(clear(shown, table->viewport()->rect()))
                << "count of row " << row << " at " << shown.x() << ".." << shown.right() << " in a room of "
                << table->viewport()->width();
        }
        const int x = screen->userBookshelfCell(0)->bookshelfItemCount->x();
        if (unscrolled < 0)
            unscrolled = x;
        else
            EXPECT_EQ(x, unscrolled - 22);
    }
    QWidget *sidebar = screen->libraryEditPannel;
    const QRect edit(screen->bookshelfEditButton->mapTo(sidebar, QPoint(0, 0)), screen->bookshelfEditButton->size());
    EXPECT_TRUE(clear(edit, sidebar->rect())) << "edit button at " << edit.x() << ".." << edit.right();
    const QRect heading(screen->myBookshelvesButton->mapTo(sidebar, QPoint(0, 0)), screen->myBookshelvesButton->size());
    EXPECT_FALSE(heading.intersects(edit)) << "the heading lies under the edit button";
}

TEST_F(MyLibrarySidebarTest, ShelfCountsOfEveryLengthAreDrawnWholeAndEndAtTheirPlace)
{
    auto shelf = std::make_shared<CoreBookShelfItem>(QStringLiteral("Big"), 0, 0);
    shelf->placeBookInfo(entry("x", "X"));
    UserBookshelfTableViewCell user(QRect(0, 0, 180, 30));
    BasicBookshelfTableCellView basic(QRect(0, 0, 150, 40));
    // The badge grows from a circle to an ellipse with the digits; a button
    // narrower than its badge cuts it.
    const auto whole = [](TarnoCounterButton *count) {
        // Asks the button's cell where it will draw the badge at this size. The width of the
        // button alone does not tell whether the badge fits.
        const QRect drawn = count->counterCell()->contentImage(count->size()).rect;
        return QRect(QPoint(0, 0), count->size()).contains(drawn);
    };
    // From one digit to five, with 99 and 100 on either side of the step from two digits to three.
    for (const quint64 books : {7ull, 99ull, 100ull, 541ull, 1234ull, 98765ull}) {
        SCOPED_TRACE(books);
        for (const bool scroll : {false, true}) {
            user.setScroll(scroll);
            user.setBookshelfItemBookCount(shelf, qint64(books));
            TarnoCounterButton *count = user.bookshelfItemCount;
            EXPECT_TRUE(whole(count)) << "user shelf count " << count->width() << " wide";
            // The right edge is fixed and the badge grows to the left. QRect::right() is the last
            // column inside the rectangle, so one is added to get the edge itself. With a scroller
            // that edge lies 22 further left.
            EXPECT_EQ(count->geometry().right() + 1, UserBookshelfTableViewCell::kCountRight - (scroll ? 22 : 0));
        }
        basic.setButtonCount(books);
        EXPECT_TRUE(whole(basic.circleEllipseButton)) << "default shelf count " << basic.circleEllipseButton->width();
        EXPECT_TRUE(basic.rect().contains(basic.circleEllipseButton->geometry()));
        EXPECT_EQ(basic.circleEllipseButton->geometry().right() + 1, 144);
    }
}

TEST_F(MyLibrarySidebarTest, FoldingAndTheUserShelfTableHeight)
{
    QStringList names;
    for (int i = 0; i < 20; ++i)
        names << QStringLiteral("Shelf %1").arg(i);
    addShelves(names);
    // The height of the table follows from the room in the panel, so the panel gets a fixed height
    // before the layout is worked out again.
    screen->libraryEditPannel->setFixedHeight(700);
    screen->updateBookShelfUI();
    EXPECT_TRUE(screen->isUserBookTableViewScroll());
    EXPECT_EQ(screen->userBookshelfTableView->height(), 450);
    // 22 points left of where the count of an unscrolled table sits.
    EXPECT_EQ(screen->userBookshelfCell(0)->bookshelfItemCount->x(), UserBookshelfTableViewCell::kCountRight - 30 - 22);

    // Works as a switch: the first call folds the section and the second opens it. isMyBook() is
    // true while it is folded, whereas the heading's status is 0 when folded and 1 when open.
    screen->openMyBookshelves();
    EXPECT_TRUE(screen->isMyBook());
    EXPECT_TRUE(screen->userBookshelfTableView->isHidden());
    EXPECT_TRUE(screen->addBookshelfView->isHidden());
    EXPECT_EQ(screen->myBookshelvesButton->status(), 0);
    screen->openMyBookshelves();
    EXPECT_FALSE(screen->userBookshelfTableView->isHidden());
    EXPECT_EQ(screen->myBookshelvesButton->status(), 1);
}

TEST_F(MyLibrarySidebarTest, AddingAShelfThroughTheNameEntry)
{
    screen->doStart();
    struct Case {
        const char *name;
        QString typed;
        QString message; // empty: added
    };
    // The cases build on each other. The duplicate can be refused only because the case before it
    // added the same name, and the refused names must leave no row behind, which the last check
    // confirms.
    const QList<Case> cases{
        {"punctuation refused", QStringLiteral("Books!"), QStringLiteral("책장명은 특수문자를 사용하실 수 없습니다.")},
        {"empty refused", QString(""), QStringLiteral("책장명은 한글자 이상 입력하셔야 합니다.")},
        {"Hangul added", QStringLiteral("소설"), QString()},
        {"duplicate refused", QStringLiteral("소설"), QStringLiteral("동일한 책장명은 추가 하실 수 없습니다.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Keeps the messages of one case apart, so an added shelf can be checked for having shown
        // no panel at all.
        panelMessages.clear();
        screen->addBookshelfModeButton->click();
        EXPECT_FALSE(screen->userBookshelfAddViewBase->isHidden());
        screen->bookshelfAddTitleTextField->setText(c.typed);
        QTest::keyClick(screen->bookshelfAddTitleTextField, Qt::Key_Return);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(panelMessages.isEmpty());
            EXPECT_TRUE(screen->userBookshelfAddViewBase->isHidden());
            EXPECT_TRUE(screen->bookshelfAddTitleTextField->text().isEmpty());
        } else {
            EXPECT_EQ(panelMessages, QStringList({c.message}));
            EXPECT_EQ(alertDuringPanel, 2);
            // The entry stays open with the text.
            EXPECT_FALSE(screen->userBookshelfAddViewBase->isHidden());
            EXPECT_EQ(screen->bookshelfAddTitleTextField->text(), c.typed);
            // A refused name leaves the entry open. Escape closes it so that the next case can
            // open it again from the start.
            QTest::keyClick(screen->bookshelfAddTitleTextField, Qt::Key_Escape);
            EXPECT_TRUE(screen->userBookshelfAddViewBase->isHidden());
        }
        EXPECT_EQ(screen->currentOpenAlert(), 0);
    }
    EXPECT_EQ(userCellNames(), QStringList({QStringLiteral("소설")}));
}

TEST_F(MyLibrarySidebarTest, RenamingInTheSectionsEditMode)
{
    addShelves({"Old"});
    screen->doStart();
    screen->bookshelfEditButton->click();
    EXPECT_TRUE(screen->isUserTableViewEditMode());
    // The picture names do not describe the state: this one is on the button during edit mode, and
    // the one with "finishediting" is there when edit mode is over.
    EXPECT_EQ(screen->bookshelfEditButton->normalImageName(), QStringLiteral("lnb_button_edit_normal"));
    UserBookshelfTableViewCell *cell = screen->userBookshelfCell(0);
    EXPECT_TRUE(cell->isEditing());
    EXPECT_FALSE(cell->bookshelfTitleLb->isReadOnly());

    // A chosen row is renamed rather than shown; every change is stored at once.
    screen->userBookshelfTableView->selectRow(0);
    // In edit mode a selected row does not become the shown shelf, so the screen stays on the
    // default shelf.
    EXPECT_EQ(screen->selectedUserBookShelfIndex(), -1);
    cell->bookshelfTitleLb->selectAll();
    QTest::keyClicks(cell->bookshelfTitleLb, QStringLiteral("New!"));
    EXPECT_EQ(manager().GetUserBookShelfList().at(0)->name, QStringLiteral("New!"));
    // Row 1 of the move list is the first user shelf. It has to follow the renaming while the
    // typing is still going on, before Return.
    EXPECT_EQ(screen->moveBookshelfCell(1)->buttonTitle(), QStringLiteral("New!"));
    // The end of the editing leaves the section's edit mode.
    QTest::keyClick(cell->bookshelfTitleLb, Qt::Key_Return);
    EXPECT_FALSE(screen->isUserTableViewEditMode());
    EXPECT_EQ(screen->bookshelfEditButton->normalImageName(), QStringLiteral("lnb_button_finishediting_normal"));
    EXPECT_TRUE(cell->bookshelfTitleLb->isReadOnly());
}

TEST_F(MyLibrarySidebarTest, OneClickOnDoneEndsRenamingAndKeepsTheName)
{
    addShelves({"Old"});
    screen->doStart();
    screen->view()->show();
    screen->view()->activateWindow();
    if (!QTest::qWaitForWindowActive(screen->view()))
        GTEST_SKIP() << "the screen's window never became active, so the name field cannot have the keyboard";
    QTest::mouseClick(screen->bookshelfEditButton, Qt::LeftButton);
    ASSERT_TRUE(screen->isUserTableViewEditMode());
    UserBookshelfTableViewCell *cell = screen->userBookshelfCell(0);
    QLineEdit *name = cell->bookshelfTitleLb;
    QTest::mouseClick(name, Qt::LeftButton);
    ASSERT_TRUE(name->hasFocus());
    // Puts the cursor at the end without selecting, so the typed "er" is added to "Old". A
    // selected name would be replaced and the shelf would be called "er".
    name->end(false);
    QTest::keyClicks(name, QStringLiteral("er"));

    // The name field still has the keyboard when the button is clicked.
    QTest::mouseClick(screen->bookshelfEditButton, Qt::LeftButton);
    EXPECT_FALSE(screen->isUserTableViewEditMode());
    EXPECT_EQ(screen->bookshelfEditButton->normalImageName(), QStringLiteral("lnb_button_finishediting_normal"));
    // Typing was stored as it happened, so ending the editing with the button loses nothing even
    // though Return was not pressed.
    EXPECT_EQ(manager().GetUserBookShelfList().at(0)->name, QStringLiteral("Older"));
    EXPECT_TRUE(name->isReadOnly());
    EXPECT_EQ(userCellNames(), QStringList({QStringLiteral("Older")}));

    // The field giving up the keyboard afterwards changes nothing.
    screen->view()->setFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(screen->isUserTableViewEditMode());

    // The button still opens edit mode again with one click.
    QTest::mouseClick(screen->bookshelfEditButton, Qt::LeftButton);
    EXPECT_TRUE(screen->isUserTableViewEditMode());
}

// In the program's window a click's keyboard goes to the nearest control
// that takes it, here the window around the sidebar: the name field loses
// the keyboard as the done button is pressed, before its click.
TEST_F(MyLibrarySidebarTest, OneClickOnDoneEndsEditingWhenTheWindowTakesTheClicksKeyboard)
{
    addShelves({"One", "Two", "Three", "Four"});
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    // Adding the view to the layout also makes it a child of this local window, which is why it is
    // taken out again at the end.
    layout->addWidget(screen->view());
    // Lets the window itself take the keyboard on a click, which creates the situation described
    // above: focus leaves the name field on the press, before the button gets its click.
    window.setFocusPolicy(Qt::StrongFocus);
    window.resize(1000, 700);
    screen->doStart();
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        GTEST_SKIP() << "the window never became active, so no name field can have the keyboard";
    // The pointer is moved first, as a hand would do it. Handling the waiting events afterwards
    // lets the consequences of the lost focus arrive, which might otherwise switch edit mode back
    // on unnoticed.
    const auto clickDone = [this] {
        QTest::mouseMove(screen->bookshelfEditButton);
        QTest::mouseClick(screen->bookshelfEditButton, Qt::LeftButton);
        QCoreApplication::processEvents();
    };
    const struct {
        const char *name;
        bool renames;
    } cases[] = {{"after renaming", true}, {"after choosing a row, as a shelf's drag does", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clickDone();
        ASSERT_TRUE(screen->isUserTableViewEditMode());
        screen->userBookshelfTableView->selectRow(3);
        QLineEdit *name = screen->userBookshelfCell(3)->bookshelfTitleLb;
        // In edit mode choosing a row puts the keyboard into that row's name field. Without that
        // focus the click on the button would take nothing away and the case would test nothing.
        ASSERT_TRUE(name->hasFocus());
        if (c.renames) {
            name->end(false);
            QTest::keyClicks(name, QStringLiteral("x"));
        }
        clickDone();
        EXPECT_FALSE(screen->isUserTableViewEditMode());
        EXPECT_EQ(screen->bookshelfEditButton->normalImageName(), QStringLiteral("lnb_button_finishediting_normal"));
    }
    // The first case alone types, so exactly one "x" is added; the second case must not change the
    // name.
    EXPECT_EQ(manager().GetUserBookShelfList().at(3)->name, QStringLiteral("Fourx"));
    layout->removeWidget(screen->view());
    // A Qt parent deletes its children, and the local window is destroyed before TearDown() runs.
    // Detaching the view keeps the window from deleting a widget the screen still uses.
    screen->view()->setParent(nullptr);
}

TEST_F(MyLibrarySidebarTest, TabLeavesTheShelfTablesWithoutChoosingAShelf)
{
    addShelves({"One", "Two", "Three"});
    screen->doStart();
    screen->view()->show();
    screen->view()->activateWindow();
    if (!QTest::qWaitForWindowActive(screen->view()))
        GTEST_SKIP() << "the screen's window never became active, so no table can have the keyboard";
    for (QTableView *table : {screen->basicBookshelvesTableView, screen->userBookshelfTableView}) {
        SCOPED_TRACE(table->objectName().toStdString());
        table->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(table->hasFocus());
        // Compared after the Tab key, because a table that moved its current row on Tab would show
        // another shelf on the way.
        const qint64 shown = screen->selectedUserBookShelfIndex();
        // Tab goes on to the next control; it neither stays in the table nor
        // shows another shelf on its way.
        QTest::keyClick(table, Qt::Key_Tab);
        QCoreApplication::processEvents();
        EXPECT_FALSE(table->hasFocus());
        EXPECT_EQ(screen->selectedUserBookShelfIndex(), shown);
    }
    // Tab stops at nothing that does nothing: not at the default shelf's
    // count, nor at the one-row table around the default shelf's button.
    BasicBookshelfTableCellView *basic = screen->basicBookshelfCell();
    // Two widgets a Tab user could do nothing with. The button between them is left by Tab and by
    // Backtab, so both neighbours in the focus order are checked.
    const QList<QWidget *> dead{basic->circleEllipseButton, screen->basicBookshelvesTableView};
    for (const auto key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        basic->basicBookshelvesButton->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(basic->basicBookshelvesButton->hasFocus());
        QTest::keyClick(basic->basicBookshelvesButton, key);
        EXPECT_FALSE(dead.contains(QApplication::focusWidget()))
            << QApplication::focusWidget()->objectName().toStdString();
    }
    // The arrows still choose a shelf in the reader's own list.
    screen->userBookshelfTableView->setFocus(Qt::TabFocusReason);
    screen->userBookshelfTableView->setCurrentIndex(screen->userBookshelfTableView->model()->index(0, 0));
    // The current row was set to 0 just before, so one step down has to choose shelf 1.
    QTest::keyClick(screen->userBookshelfTableView, Qt::Key_Down);
    EXPECT_EQ(screen->selectedUserBookShelfIndex(), 1);
}

TEST_F(MyLibrarySidebarTest, TheMoveListPlacesItselfAndMovesByItsRows)
{
    addShelves({"One", "Two", "Three", "Four"});
    auto a = shelved("a");
    shelved("b");
    screen->doStart();
    screen->bookShelfEdit();
    screen->selectedCell(QList<std::shared_ptr<CoreBookInfo>>{a});
    screen->moveBookButton->click();
    ASSERT_TRUE(screen->isBookShelfButtonClick());
    EXPECT_EQ(screen->moveBookshelfViewBase->size(), QSize(130, 167));
    // The default shelf plus four user shelves.
    EXPECT_EQ(moveTitles().size(), 5);

    // The shelf shown does nothing and the list stays open.
    screen->moveBookshelfCell(0)->cellClickButton->click();
    EXPECT_TRUE(screen->isBookShelfButtonClick());
    EXPECT_EQ(screen->currentBooksArray().size(), 2);

    // A shelf deleted meanwhile: the list follows the sidebar, and a row
    // kept from before moves nothing.
    MoveBookshelfTableCellView *stale = screen->moveBookshelfCell(4);
    // Copied before the deletion because the cell may then stand for another row or be gone. Row 4
    // is user shelf 3, the one deleted next.
    const QString staleId = stale->bookshelfId();
    screen->deleteBookShelf(manager().GetUserBookShelfList().at(3));
    EXPECT_EQ(moveTitles(), QStringList({QStringLiteral("기본 책장"), "One", "Two", "Three"}));
    screen->bookShelfEdit();
    screen->selectedCell(QList<std::shared_ptr<CoreBookInfo>>{a});
    screen->moveSelectionToShelf(staleId);
    EXPECT_TRUE(manager().GetDefaultBookShlef()->bookList.contains(a));

    // A live row moves the selection and closes the list.
    screen->moveBookButton->click();
    // Row 2 is user shelf 1, "Two", since the default shelf takes row 0.
    screen->moveBookshelfCell(2)->cellClickButton->click();
    EXPECT_FALSE(screen->isBookShelfButtonClick());
    EXPECT_TRUE(screen->moveBookshelfViewBase->isHidden());
    EXPECT_TRUE(manager().GetUserBookShelfList().at(1)->bookList.contains(a));
    EXPECT_EQ(ids(screen->currentBooksArray()), QStringList({"b"}));
    EXPECT_TRUE(screen->selectBooksArray()->isEmpty());
    // Closing a search does not bring the moved book back.
    screen->searchViewCall();
    screen->searchViewClose();
    EXPECT_EQ(ids(screen->currentBooksArray()), QStringList({"b"}));

    // On a short screen the list is cut to the view.
    screen->view()->resize(1000, 120);
    screen->selectedCell(QList<std::shared_ptr<CoreBookInfo>>{screen->currentBooksArray().first()});
    screen->bookShelfMoveMenu(screen->moveBookButton);
    // 119 is the last pixel row of a view 120 high.
    EXPECT_LE(screen->moveBookshelfViewBase->geometry().bottom(), 119);
}

TEST_F(MyLibrarySidebarTest, TheMoveListsRowsFitTheListAndEndLongNamesWithAnEllipsis)
{
    QStringList names{QStringLiteral("A very long bookshelf name for testing")};
    // Thirty more shelves than the long-named one, enough to make the list scroll at a height of
    // 700.
    for (int i = 0; i < 30; ++i)
        names << QStringLiteral("Shelf %1").arg(i);
    addShelves(names);
    auto a = shelved("a");
    screen->view()->resize(1000, 700);
    screen->view()->show();
    screen->doStart();
    screen->bookShelfEdit();
    screen->selectedCell(QList<std::shared_ptr<CoreBookInfo>>{a});
    screen->moveBookButton->click();
    QTableView *list = screen->moveBookshelfTableView;
    // Several rounds, because showing the scroller can cause another layout of the rows, which is
    // then handled in a later round.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    // More shelves than fit: the list scrolls, and its scroller narrows the rows.
    ASSERT_TRUE(list->verticalScrollBar()->isVisible());
    const QRect room = list->viewport()->rect();
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        // Adding 1 skips the default shelf, so the first button checked is the one with the long
        // name and the second has a short name to compare.
        OrvelButton *button = screen->moveBookshelfCell(row + 1)->cellClickButton;
        const QRect shown(button->mapTo(list->viewport(), QPoint(0, 0)), button->size());
        EXPECT_GE(shown.left(), room.left());
        EXPECT_LE(shown.right(), room.right()) << "row button ends at " << shown.right() << " in " << room.width();
    }

    // The window changing size while the list is open: the list is cut to
    // the screen again, so that scrolling reaches its last shelf.
    for (const int wanted : {400, 900, 300}) {
        SCOPED_TRACE(wanted);
        screen->view()->resize(1000, wanted);
        QCoreApplication::processEvents();
        const int height = screen->view()->height(); // the screen has a least height
        const QRect base = screen->moveBookshelfViewBase->geometry();
        EXPECT_TRUE(screen->view()->rect().contains(base)) << base.y() << ".." << base.bottom();
        EXPECT_EQ(base.top(), 50);
        // The bottom is the nearer of the screen's last row and the end of the uncut list. At
        // height 900 that is 899 against 50 + 960 + 47 - 1 = 1056, so at these sizes the list is
        // cut by the screen.
        EXPECT_EQ(base.bottom(), std::min(height - 1, 50 + 32 * 30 + 47 - 1));
    }
}

TEST_F(MyLibrarySidebarTest, ShelfDragsReorderOnlyInTheSectionsEditMode)
{
    addShelves({"A", "B", "C"});
    screen->doStart();
    QTableView *table = screen->userBookshelfTableView;
    EXPECT_EQ(screen->tableViewWriteRowsWithIndexes(table, {0}), nullptr); // not in edit mode
    screen->editUserBookShelf();
    // The caller owns the returned drag data, so it is put into a smart pointer at once. Outside
    // edit mode the result is null, which is how a drag is refused before it starts.
    std::unique_ptr<QMimeData> data(screen->tableViewWriteRowsWithIndexes(table, {0}));
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->hasFormat(QStringLiteral("BookshelfItem")));

    // A row outside the list is refused; a drop below the last row puts the shelf last.
    QMimeData bogus;
    bogus.setData(QStringLiteral("BookshelfItem"), "99");
    EXPECT_FALSE(screen->tableViewAcceptDrop(table, table, &bogus, 0));
    // The same data is refused by the default shelf's table: user shelves can be reordered among
    // themselves but not dropped there.
    EXPECT_FALSE(screen->tableViewAcceptDrop(screen->basicBookshelvesTableView, table, data.get(), 0));
    EXPECT_TRUE(screen->tableViewAcceptDrop(table, table, data.get(), 3));
    EXPECT_EQ(userCellNames(), QStringList({"B", "C", "A"}));
}

TEST_F(MyLibrarySidebarTest, ReorderingShelvesKeepsTheShownShelfChosen)
{
    addShelves({"A", "B", "C"});
    auto &m = manager();
    auto book = shelved("x");
    // "B" is kept by pointer because its index changes from 1 to 2 in the course of the test.
    const auto b = m.GetUserBookShelfList().at(1);
    ASSERT_TRUE(m.GetDefaultBookShlef()->MoveBook(*b, book));
    screen->selectUserBookShelf(1); // "B" is shown
    ASSERT_EQ(ids(screen->currentBooksArray()), QStringList({"x"}));

    screen->editUserBookShelf();
    ASSERT_TRUE(screen->reorderBookShelf(2, 0)); // "C" goes first: C, A, B
    screen->editUserBookShelf();
    ASSERT_EQ(userCellNames(), QStringList({"C", "A", "B"}));
    // The shelf shown is still "B", wherever it now stands.
    EXPECT_EQ(screen->selectedUserBookShelfIndex(), 2);
    // The stored index must move along with the screen's. Left at 1 it would name "A" after the
    // reordering, and a new screen would open on the wrong shelf.
    EXPECT_EQ(m.GetCurrentSelectedShelfIndex(), 2);
    EXPECT_EQ(screen->userBookshelfCell(2)->backgroundColor(), QColor(0x59, 0x6C, 0x84));
    EXPECT_EQ(screen->userBookshelfCell(1)->backgroundColor(), QColor(0x2E, 0x41, 0x58));

    // So the move list moves the book away from "B".
    screen->bookShelfEdit();
    screen->selectedCell(QList<std::shared_ptr<CoreBookInfo>>{book});
    screen->moveSelectionToShelf(m.GetDefaultBookShlef()->bookshelfId);
    EXPECT_TRUE(m.GetDefaultBookShlef()->bookList.contains(book));
    // The shelf a book is taken from depends on which shelf is shown. With a stale index the move
    // would look in "A", and the book would not leave "B".
    EXPECT_FALSE(b->bookList.contains(book));
    EXPECT_TRUE(screen->currentBooksArray().isEmpty());
}

TEST_F(MyLibrarySidebarTest, BooksDroppedOnTheDefaultShelfFromAUserShelf)
{
    addShelves({"Mine"});
    auto a = shelved("a");
    auto &m = manager();
    ASSERT_TRUE(m.GetDefaultBookShlef()->MoveBook(*m.GetUserBookShelfList().at(0), a));
    screen->selectUserBookShelf(0);
    screen->toggleListType(); // books dragged from the list
    screen->bookShelfEdit();
    screen->selectedCell(QList<std::shared_ptr<CoreBookInfo>>{a});
    // The drop handler recognises the source of the books by this object, so it has to be the
    // list's real table view, which exists only after the switch to the list.
    QObject *list = screen->tableViewController()->tableView();
    // The default-shelf table takes the drop while a user shelf is shown.
    EXPECT_TRUE(screen->tableViewAcceptDrop(screen->basicBookshelvesTableView, list, nullptr, 0));
    EXPECT_TRUE(m.GetDefaultBookShlef()->bookList.contains(a));
    EXPECT_TRUE(screen->currentBooksArray().isEmpty());
    // The move took the shelf's last book; with nothing left to select, edit mode ends by itself.
    EXPECT_FALSE(screen->isEditMode()); // the shelf emptied
    // Back on the default shelf a drop on its own table is refused.
    screen->onBtnSelectDefaultbookshelf();
    EXPECT_FALSE(screen->tableViewAcceptDrop(screen->basicBookshelvesTableView, list, nullptr, 0));
}

// ---- menus and the one-line panel -------------------------------------------

TEST_F(MyLibrarySidebarTest, TheOrderAndPurchaseMenus)
{
    shelved("a");
    screen->doStart();
    // Set before the menu opens, because the marks in it are worked out from these values.
    screen->bookOrderIndex = 2;
    screen->_titleOrderType = 1;
    screen->changeOrderButton->click();
    TarnoMenuController *menu = screen->menuController();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->titles(), QStringList({QStringLiteral("다운로드 순"), QStringLiteral("최근 읽기 순"),
                                           QStringLiteral("제목 순"), QStringLiteral("작가 순"),
                                           QStringLiteral("대여 기간 남은 순"), QString(),
                                           QStringLiteral("가나다 순"), QStringLiteral("가나다 역순")}));
    // Two marks at once: item 2 is the sort key, and item 7 is its direction, found as 6 + 1 after
    // five keys and the separator. The two direction items are worded for the key in force.
    EXPECT_TRUE(menu->itemViews().at(2)->isSelected());
    EXPECT_TRUE(menu->itemViews().at(7)->isSelected());
    screen->menuItem(menu->itemViews().at(6), 6, menu);
    EXPECT_EQ(screen->_titleOrderType, 0);
    // Choosing an item closes the menu, so the pointer held so far must not be used again. It is
    // fetched anew after the next button is clicked.
    EXPECT_EQ(screen->menuController(), nullptr);

    // Without a book-club account the purchase menu has four items; the
    // fourth is "added by the reader", and it is marked when reopened.
    screen->purchaseTypeButton->click();
    menu = screen->menuController();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->titles().size(), 4);
    screen->menuItem(menu->itemViews().at(3), 3, menu);
    // The menu position is not the stored value: without the book-club item, position 3 stands for
    // purchase index 4. Reopening has to translate back, or no item or the wrong one would be
    // marked.
    EXPECT_EQ(screen->purchaseIndex, 4);
    screen->purchaseTypeButton->click();
    EXPECT_TRUE(screen->menuController()->itemViews().at(3)->isSelected());
    // Closes the menu without choosing, so the purchase index keeps its value.
    screen->tarnoMenuControllerShouldRemove(screen->menuController());
    EXPECT_EQ(screen->menuController(), nullptr);

    // "All" chosen with books on screen leaves the placeholder on the button.
    screen->readingStatusButton->click();
    menu = screen->menuController();
    screen->menuItem(menu->itemViews().at(0), 0, menu);
    EXPECT_EQ(screen->readingStatusButton->text(), QStringLiteral("독서 형태"));
}

TEST_F(MyLibrarySidebarTest, AnExplicitSearchWithoutResultShowsThePanel)
{
    shelved("a");
    screen->doStart();
    screen->searchViewCall();
    EXPECT_FALSE(screen->searchBlockBtn->isHidden());
    screen->searchTextField->setText(QStringLiteral("nothing like it"));
    // An explicit search, unlike typing, reports an empty result. The panel does not come up in
    // this call but when the queued pass runs, and the scripted service then closes it.
    screen->search();
    runPending();
    EXPECT_EQ(panelMessages, QStringList({QStringLiteral("검색 결과가 없습니다.")}));
    EXPECT_EQ(alertDuringPanel, 2);
    EXPECT_EQ(screen->currentOpenAlert(), 0);
    // Typing never shows it.
    screen->controlTextDidChange(QStringLiteral("still nothing"));
    runPending();
    // Still the one message from the explicit search: the second keyword also found nothing but
    // added none.
    EXPECT_EQ(panelMessages.size(), 1);
    screen->searchBlockHidden();
    EXPECT_TRUE(screen->searchBlockBtn->isHidden());
}

TEST_F(MyLibraryViewControllerTest, ReloadStartReentersTheSetItFindsAndLeavesOneThatWentAway)
{
    auto &m = manager();
    auto set = setEntry("set", {saved("v1"), saved("v2")});
    ASSERT_TRUE(m.GetDefaultBookShlef()->addBookInfo(set));
    screen->doStart();
    screen->setBookList(set);
    // The shared process also notes which set is open. The test writes that note itself, so that
    // the reload has a set to look for.
    MyLibraryProcess::sharedMyLibraryProcess().setSetBookInfo(set);
    ASSERT_TRUE(screen->isSetBookMode());

    screen->reloadStart();
    EXPECT_TRUE(screen->isSetBookMode());
    // The reload loads the shelf again and then enters the set once more, so the two volumes are
    // shown and not the single set entry.
    EXPECT_EQ(screen->currentBooksArray().size(), 2);
    EXPECT_EQ(screen->detailTitleLabel->text(), set->title);

    // The store change took the set away: the screen leaves it.
    ASSERT_TRUE(m.GetDefaultBookShlef()->removeBookInfo(set));
    screen->reloadStart();
    // The noted set is no longer on the shelf, so the reload must fall back to shelf level instead
    // of showing the volumes of an entry that has been removed.
    EXPECT_FALSE(screen->isSetBookMode());
    EXPECT_TRUE(screen->detailBookView->isHidden());
    for (const auto &entry : screen->currentBooksArray())
        EXPECT_NE(entry->uniqueId, QStringLiteral("set"));
}
