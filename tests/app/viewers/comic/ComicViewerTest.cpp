/*
 * Drives a comic viewer on small generated books and checks what a reader would see: the page
 * shown, page turns, scrolling, alerts, panels, tooltips and what is stored on closing. Most tests
 * follow one path: comicBook() writes pages to a folder and saves a record, the test adjusts that
 * record, open() builds the viewer on it, and handlers or real Qt events then drive it. Page
 * pictures are decoded on workers, so settle() has to run before the displayed pages are compared.
 * The fixture owns the single open viewer and records the notifications it posts; opening another
 * book destroys the previous viewer, so older pointers must not be used afterwards.
 */
#include "BaseImageBaseView.h"
#include "CenteringClipView.h"
#include "ComicFixture.h"
#include "ComicViewer.h"
#include "ContentsDataLoader.h"
#include "CoreBookAnnotation.h"
#include "CoreBookConfig.h"
#include "CoreBookInfo.h"
#include "CoreDefaultInfo.h"
#include "GeneratedPictures.h"
#include "ImageViewerChrome.h"
#include "Images.h"
#include "NotificationCenter.h"
#include "OrvelButton.h"
#include "OrvelCustomeScrollView.h"
#include "PageImageCache.h"
#include "ResourceMeters.h"
#include "SQLManager.h"
#include "ScraplistTableCellView.h"
#include "StoreTestSupport.h"
#include "TarnoCounterButton.h"
#include "TarnoImageView.h"
#include "TestEnvironment.h"
#include "UserBookInstallManager.h"
#include "ViewerPageIndicator.h"
#include "ViewerPageSlider.h"
#include "ViewerPageSliderCell.h"
#include "ViewerAlertPanel.h"
#include "ViewerScrapListViewController.h"
#include "ViewerThumbnailListBaseView.h"
#include "ViewerThumbnailListCellView.h"
#include "ViewerThumbnailListViewController.h"
#include "ViewerTestBooks.h"
#include "ViewerThumbnailTableView.h"
#include "ZipFixture.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

namespace {

// Requests to this path are counted to prove that the reading state went out before a notification
// was posted.
const QString StatePath = QStringLiteral("/Service/Synchronization/SyncService/RequestSelectedEbookSync");

// A key event with nothing but its code set, handed straight to viewerKeyboard() so that no window
// needs the keyboard.
ViewerEvent key(int code)
{
    ViewerEvent evt;
    evt.keyCode = code;
    return evt;
}

// One step of a mouse wheel without pixel deltas or a scroll phase. An angle of -120 gives a
// scrolling delta of -15, and in these tests a negative angle moves forward in the book.
ViewerEvent notch(int angleY)
{
    ViewerEvent evt;
    evt.angleDelta = QPoint(0, angleY);
    evt.scrollingDelta = QPointF(0, angleY / 8.0);
    return evt;
}

// A pointer event that carries only a position in the view, which is what the drag handlers are
// given.
ViewerEvent at(double x, double y)
{
    ViewerEvent evt;
    evt.locationInView = QPointF(x, y);
    return evt;
}

// Adds a signed-in reader, generated comic books and one open viewer to the store test base.
// Values a test wants in force from the start, such as overlayInterval or fields of the record,
// must be set before open().
class ComicViewerTest : public StoreDataManagerTest {
protected:
    void SetUp() override
    {
        StoreDataManagerTest::SetUp();
        signIn(QStringLiteral("mivo_paxel"), QStringLiteral("reader01"), QStringLiteral("U-77"));
        // One observer covers the ways out of a viewer: back to the library, closing, or opening a
        // book of some kind. Tests compare the whole posted list, so an extra notification fails
        // them as well as a missing one.
        for (const QString &name : {QStringLiteral("ShowMyLibrary"), QStringLiteral("CloseViewer"),
                                    QStringLiteral("ShowPDFViewer"), QStringLiteral("ShowEPUBViewer"),
                                    QStringLiteral("ShowComicViewer")})
            NotificationCenter::defaultCenter().addObserver(this, name, nullptr, [this](const Notification &n) {
                posted << n.name;
                // Taken at the moment of posting, not at the end of the test, so the order of
                // request and notification can be checked.
                stateRequestsAtPost = int(requestsTo(StatePath).size());
            });
    }
    // The viewer goes first so that it asks for no more pages; then the workers finish and their
    // queued results are handled, all while the base fixture is still set up.
    void TearDown() override
    {
        viewer.reset();
        PageImageCache::sharedCache().waitForDone();
        QCoreApplication::processEvents();
        // The registered lambda captures this fixture and would be called on a dead object if it
        // stayed registered.
        NotificationCenter::defaultCenter().removeObserver(static_cast<const void *>(this));
        StoreDataManagerTest::TearDown();
    }

    // Makes a comic on disk and its saved record. Zero pages leave an empty folder, and thumbnails
    // can be left out separately. Tests change the returned record after it is saved, which works
    // because open() passes the same shared object to the viewer. The id also names the folder, so
    // books within one test need different ids.
    std::shared_ptr<CoreBookInfo> comicBook(const QString &uniqueId, int pages, const QSize &size = QSize(300, 450),
                                            const char *format = "png",
                                            const QString &storeId = QStringLiteral("mivo_paxel"),
                                            bool thumbnails = true)
    {
        auto record = book(uniqueId, manager().GetDefaultBookShlef()->bookshelfId, storeId);
        record->contentsType = QStringLiteral("COMIC");
        record->userId = QStringLiteral("reader01");
        ComicFixture comic(TestEnvironment::freshFolder(QStringLiteral("comic-") + uniqueId));
        if (pages > 0)
            comic.addPages(pages, size, format);
        if (pages > 0 && thumbnails)
            comic.addThumbnails(QSize(20, 30));
        // The folder has to be in the record before SaveBookInfo(), since the viewer finds its
        // pages through it.
        record->savePath = comic.folder();
        EXPECT_TRUE(manager().SaveBookInfo(record));
        return record;
    }

    // How many rows of the open bookmark list show a picture, in their data
    // and on screen alike.
    static int rowPictures(ComicViewer *v)
    {
        // No open panel counts as zero pictures, so the function can be polled while a list is
        // being made.
        ViewerScrapListViewController *panel = v->scrapListViewController();
        if (!panel)
            return 0;
        int count = 0;
        for (int row = 0; row < panel->rowCount(); ++row) {
            const QVariant image = panel->pageImageArray().at(row).value(QStringLiteral("image"));
            const bool inData = image.canConvert<QImage>() && !image.value<QImage>().isNull();
            // Row data and row widget are checked together: a picture that reached the data but
            // not the widget does not count.
            const bool shown = panel->rowView(row) && !panel->rowView(row)->picture().isNull();
            count += inData && shown ? 1 : 0;
        }
        return count;
    }

    // Replaces the open viewer, waits for it to start and lets its first pages arrive. The result
    // stays owned by the fixture and is valid only until the next call or TearDown().
    ComicViewer *open(const std::shared_ptr<CoreBookInfo> &record, const QSize &size = QSize(1000, 760))
    {
        // The old viewer's decodes are finished and delivered before the new one exists, so they
        // cannot be mistaken for its own.
        viewer.reset();
        PageImageCache::sharedCache().waitForDone();
        QCoreApplication::processEvents();
        viewer = std::make_unique<ComicViewer>(record);
        // Short enough for a test to wait out: the wheel test sleeps 300 ms to be sure that this
        // 150 ms window has passed.
        viewer->setWheelArmingInterval(150);
        viewer->setViewOrderOverlayInterval(overlayInterval);
        viewer->view()->resize(size);
        viewer->view()->show();
        viewer->readyToStart();
        QElapsedTimer timer;
        timer.start();
        // Starting goes on through the event loop, so events are pumped until it is done, for 5
        // seconds at most. A book that cannot be loaded must report itself started too, since the
        // load alert tests come through here.
        while (!viewer->isStarted() && timer.elapsed() < 5000)
            QCoreApplication::processEvents();
        // EXPECT and not ASSERT, because gtest's ASSERT macros can only be used in functions that
        // return void.
        EXPECT_TRUE(viewer->isStarted());
        settle();
        return viewer.get();
    }

    // Lets every started decoding arrive.
    static void settle()
    {
        // Handling an arrived page can lead to further decoding, so one wait is not enough; three
        // rounds cover such follow-up work.
        for (int i = 0; i < 3; ++i) {
            PageImageCache::sharedCache().waitForDone();
            QCoreApplication::processEvents();
        }
    }

    // The pages the container shows: the single page, or left and right.
    QList<int> shown() const
    {
        // Without a container, as after a failed load, the list is empty, which differs from a
        // spread whose sides are empty.
        BaseImageBaseView *c = viewer->imageBaseView();
        if (!c)
            return {};
        // The list has one entry in single-page mode and two otherwise. A side without a picture
        // reads as 0, so the last page alone on a spread gives {10, 0}.
        if (c->pageMode() == 1)
            return {c->shownPage(c->singlePage())};
        return {c->shownPage(c->leftPage()), c->shownPage(c->rightPage())};
    }

    // Null when no alert of that kind is up, so the result serves both as a check and as access to
    // the alert.
    ImageViewerAlert *alert(ImageViewerBookState::AlertKind kind) const { return viewer->bookState()->alert(kind); }

    std::unique_ptr<ComicViewer> viewer;
    QStringList posted;
    // Stays -1 until a notification is posted, so a comparison against a real request count fails
    // if none came.
    int stateRequestsAtPost = -1;
    // Read by open() only; changing it later has no effect on a viewer that is already open.
    int overlayInterval = 100;
};

// The book's own direction decides only the first opening. After the reader has toggled it, the
// stored choice wins although the record still says right to left.
TEST_F(ComicViewerTest, ARightToLeftBookOpensRightToLeftOnceAndKeepsTheReadersChoice)
{
    auto record = comicBook(QStringLiteral("rtl"), 10);
    record->readDirection = 1;
    // Long enough to be seen on a busy machine, short enough to wait for.
    overlayInterval = 1500;
    ComicViewer *v = open(record);
    EXPECT_EQ(v->pageDirection(), 1);
    EXPECT_EQ(v->chrome()->togglePageOrderButton->normalImageName(), QStringLiteral("tooltop_button_vieworderback_on"));
    EXPECT_FALSE(v->chrome()->viewOrderBackView->isHidden());
    // This local timer hides the fixture's shown() for the rest of the test.
    QElapsedTimer shown;
    shown.start();
    while (!v->chrome()->viewOrderBackView->isHidden() && shown.elapsed() < 5000)
        QTest::qWait(20);
    EXPECT_TRUE(v->chrome()->viewOrderBackView->isHidden());
    // The clock starts only after open() has settled, when part of the 1500 ms is already used up.
    // The lower bound is therefore just 100 ms.
    EXPECT_GE(shown.elapsed(), 100);

    v->togglePageOrder();
    EXPECT_EQ(v->pageDirection(), 0);
    EXPECT_EQ(v->chrome()->togglePageOrderButton->normalImageName(), QStringLiteral("tooltop_button_vieworderback_off"));
    // Closing is what stores the choice; without it the second opening would have nothing to read.
    v->closeThis();
    v = open(record);
    EXPECT_EQ(v->pageDirection(), 0);
    EXPECT_EQ(v->chrome()->togglePageOrderButton->normalImageName(), QStringLiteral("tooltop_button_vieworderback_off"));
    // The overlay belongs to the first opening, so it must not come back with the stored choice.
    EXPECT_TRUE(v->chrome()->viewOrderBackView->isHidden());
}

// With the global switch on, theme and page mode set in one comic are stored for comics in general
// and appear in another.
TEST_F(ComicViewerTest, GlobalSettingsAreSavedUnderTheComicKey)
{
    // Set before the first viewer opens, so that both opening and closing run with the switch on.
    manager().m_AppInfo()->isComicApplyGlobalConfig = true;
    ComicViewer *v = open(comicBook(QStringLiteral("g1"), 6));
    v->onBGTheme(3);
    v->changePageMode(1);
    v->closeThis();
    const auto global = manager().LoadBookConfig(QStringLiteral("CPUB"));
    ASSERT_TRUE(global);
    EXPECT_EQ(global->themeIdx, 3);
    EXPECT_EQ(global->pageMode, 1);
    // A different book with a record of its own, so theme 3 and single-page mode can only have
    // come from the shared settings.
    v = open(comicBook(QStringLiteral("g2"), 6));
    EXPECT_EQ(v->selectedThemeIdx(), 3);
    EXPECT_EQ(v->pageMode(), 1);
    EXPECT_EQ(v->clipView()->backgroundColor(), QColor(Qt::black));
}

// In a right-to-left book the left arrow goes forward and the right arrow back, while Space goes
// forward whatever the direction.
TEST_F(ComicViewerTest, RightToLeftSinglePageKeys)
{
    auto record = comicBook(QStringLiteral("keys"), 10);
    record->readDirection = 1;
    record->lastReadFileIndex = 3;
    ComicViewer *v = open(record);
    v->changePageMode(1);
    ASSERT_EQ(v->currentPage(), 3);
    // The slider runs backwards here: its value is maximum - page + 1. With 10 pages the maximum
    // is 9, so page 3 stands at 9 - 3 + 1 = 7.
    EXPECT_EQ(v->chrome()->pageSlider->value(), 7);
    v->viewerKeyboard(key(KeyCodes::LeftArrow));
    EXPECT_EQ(v->currentPage(), 4);
    v->viewerKeyboard(key(KeyCodes::RightArrow));
    EXPECT_EQ(v->currentPage(), 3);
    v->viewerKeyboard(key(KeyCodes::Space));
    EXPECT_EQ(v->currentPage(), 4);
}

// The vertical arrows turn pages too: down goes back and up goes forward. At either end the key
// raises an alert and the page stays.
TEST_F(ComicViewerTest, ArrowsAtTheEndsShowTheEndAlerts)
{
    auto record = comicBook(QStringLiteral("ends"), 10);
    ComicViewer *v = open(record);
    v->changePageMode(1);
    v->viewerKeyboard(key(KeyCodes::DownArrow));
    EXPECT_TRUE(alert(ImageViewerBookState::FirstPageAlert));
    EXPECT_EQ(v->currentPage(), 1);
    v->viewerKeyboard(key(KeyCodes::Return)); // the alert takes the key
    EXPECT_FALSE(alert(ImageViewerBookState::FirstPageAlert));
    v->onPageMove(); // field shows 1
    // Typing into the page field and calling onPageMove() is the way these tests jump to a page.
    v->chrome()->currentPageTextField->setText(QStringLiteral("10"));
    v->onPageMove();
    ASSERT_EQ(v->currentPage(), 10);
    v->viewerKeyboard(key(KeyCodes::UpArrow));
    EXPECT_TRUE(alert(ImageViewerBookState::LastPageNextBookAlert));
    EXPECT_EQ(v->currentPage(), 10);
}

TEST_F(ComicViewerTest, ClosingAnEndAlertGivesTheKeysBackToThePages)
{
    // Real keys reach the viewer through the widget that has the keyboard:
    // once an end alert is answered, the arrows turn pages again at once,
    // not the controls of the screen underneath.
    enum class Close { ConfirmButton, CloseButton, ReturnKey };
    // Each row starts at one end, raises that end's alert with a real key, closes it in one of
    // three ways, and then turns one page away from the end.
    const struct {
        const char *name;
        int from;
        Qt::Key toAlert;
        ImageViewerBookState::AlertKind kind;
        Close close;
        Qt::Key turn;
        int turnedTo;
    } cases[] = {
        {"last page, confirm", 10, Qt::Key_Right, ImageViewerBookState::LastPageNextBookAlert, Close::ConfirmButton, Qt::Key_Left, 9},
        {"first page, close button", 1, Qt::Key_Left, ImageViewerBookState::FirstPageAlert, Close::CloseButton, Qt::Key_Right, 2},
        {"last page, Return", 10, Qt::Key_Right, ImageViewerBookState::LastPageNextBookAlert, Close::ReturnKey, Qt::Key_Left, 9},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto record = comicBook(QStringLiteral("keys%1").arg(n++), 10);
        record->lastReadFileIndex = c.from;
        ComicViewer *v = open(record);
        v->changePageMode(1);
        // Focus needs a real, active window. The host lives for one round only, so it is gone
        // before the next open() destroys the viewer it shows.
        ViewerHostWindow host(v->view());
        if (!host.showActive())
            GTEST_SKIP() << "the viewer's window never became active, so no widget has the keyboard";
        ASSERT_EQ(v->currentPage(), c.from);

        // Sent to whichever widget has the keyboard, not to the viewer directly, because the
        // routing of keys is what is tested.
        QTest::keyClick(QApplication::focusWidget(), c.toAlert);
        ImageViewerAlert *shownAlert = alert(c.kind);
        ASSERT_TRUE(shownAlert);
        auto *panel = qobject_cast<ViewerAlertPanel *>(shownAlert->view());
        ASSERT_TRUE(panel);
        if (c.close == Close::ReturnKey)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        else
            QTest::mouseClick(c.close == Close::CloseButton ? panel->closeButton : panel->confirmButton, Qt::LeftButton);
        // Lets work queued by the close finish before the alert and the focus are looked at.
        QCoreApplication::processEvents();
        ASSERT_FALSE(alert(c.kind));
        EXPECT_EQ(v->currentPage(), c.from);

        QWidget *keyboard = QApplication::focusWidget();
        ASSERT_TRUE(keyboard);
        // The viewer's own view must hold the focus; a child such as the page field would keep the
        // arrows for itself.
        EXPECT_EQ(keyboard, v->view());
        QTest::keyClick(keyboard, c.turn);
        EXPECT_EQ(v->currentPage(), c.turnedTo);
    }
}

// Every tool bar button of the comic viewer, its own ones included, is
// reached with Tab and pressed with Space.
TEST_F(ComicViewerTest, TabReachesEveryToolBarButtonAndSpacePressesIt)
{
    ComicViewer *v = open(comicBook(QStringLiteral("tab"), 6));
    ViewerHostWindow host(v->view());
    if (!host.showActive())
        GTEST_SKIP() << "the viewer's window never became active, so no widget has the keyboard";
    ImageViewerChrome *c = v->chrome();
    const QList<QWidget *> chain = host.tabChain();
    // These two exist only when the chrome is built with the comic options, so they are checked
    // before being used.
    ASSERT_TRUE(c->togglePageOrderButton && c->thumbnailButton);
    EXPECT_EQ(ViewerHostWindow::unreachedButtons(c->headView, chain), QStringList());
    v->view()->setFocus();
    // Walks by Tab as a reader would. The test on the chain keeps the loop finite: if the button
    // is not among Tab's stops, the walk is skipped instead of going round for ever.
    while (QApplication::focusWidget() != c->thumbnailButton && chain.contains(c->thumbnailButton))
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(c->thumbnailButton, Qt::Key_Space);
    EXPECT_TRUE(v->thumbnailListViewController());
}

// Pairing 0 puts page 1 alone on its spread, giving (2,3), (4,5) and so on; pairing 1 starts with
// (1,2), then (3,4). A turn goes to the next spread, not to the current page plus two.
TEST_F(ComicViewerTest, TwoPageTurnsShowTheSpreadOfTheCurrentPage)
{
    const struct {
        const char *name;
        int pairing;
        int from;
        QList<int> afterNext;
        bool endAlert;
    } cases[] = {
        {"pairing 1: 1 -> (3,4)", 1, 1, {3, 4}, false},
        {"pairing 1: next on 9 is the end", 1, 9, {9, 10}, true},
        {"pairing 0: 1 -> (2,3)", 0, 1, {2, 3}, false},
        {"pairing 0: 2 -> (4,5)", 0, 2, {4, 5}, false},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto record = comicBook(QStringLiteral("two%1").arg(n++), 10);
        record->lastReadFileIndex = c.from;
        ComicViewer *v = open(record);
        // firstPageTwoMode() toggles the pairing, so it is called only when the viewer opened with
        // the other one.
        if (v->selectedFirstPageTwoPage() != c.pairing)
            v->firstPageTwoMode();
        v->onNext();
        settle();
        EXPECT_EQ(shown(), c.afterNext);
        EXPECT_EQ(alert(ImageViewerBookState::LastPageNextBookAlert) != nullptr, c.endAlert);
    }
}

// A typed page remains the current page even when it is not the first of its spread: with pairing
// 1, page 6 stays current while (5,6) is shown.
TEST_F(ComicViewerTest, TypedPagesStayCurrentInsideTheirSpread)
{
    ComicViewer *v = open(comicBook(QStringLiteral("typed"), 10));
    v->firstPageTwoMode(); // pairing 1
    v->chrome()->currentPageTextField->setText(QStringLiteral("6"));
    v->onPageMove();
    settle();
    EXPECT_EQ(v->currentPage(), 6);
    EXPECT_EQ(shown(), (QList<int>{5, 6}));

    v->firstPageTwoMode(); // pairing 0
    v->chrome()->currentPageTextField->setText(QStringLiteral("9"));
    v->onPageMove();
    settle();
    EXPECT_EQ(shown(), (QList<int>{8, 9}));
    // From (8,9) there is still page 10 to show, alone with an empty side, so this turn must not
    // raise the end alert.
    v->onNext();
    settle();
    EXPECT_EQ(v->currentPage(), 10);
    EXPECT_EQ(shown(), (QList<int>{10, 0}));
    EXPECT_FALSE(alert(ImageViewerBookState::LastPageNextBookAlert));
}

// The wheel over the page itself reaches the viewer: the page area's
// scroll view passes it up to the viewer's view, through the page area
// that holds it, and a notch at whole-page zoom turns the page.
TEST_F(ComicViewerTest, AWheelOverThePageTurnsIt)
{
    ComicViewer *v = open(comicBook(QStringLiteral("wheelover"), 10));
    v->changePageMode(1);
    ASSERT_EQ(v->currentPage(), 1);
    QWidget *page = v->pageScrollView()->viewport();
    // The names at and notch hide the helper functions in this test, which needs a real Qt event
    // and not a ViewerEvent.
    const QPointF at(page->width() / 2.0, page->height() / 2.0);
    QWheelEvent notch(at, page->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // sendEvent() returns only after delivery, including the passing on to parents, so the page
    // can be checked at once.
    QCoreApplication::sendEvent(page, &notch);
    EXPECT_EQ(v->currentPage(), 2);
}

// On an enlarged page the first notch at the edge only arms the turn and a second one soon after
// makes it, so a reader scrolling to the bottom is not thrown onto the next page. At whole-page
// zoom there is nothing to scroll and each notch turns.
TEST_F(ComicViewerTest, WheelArmsAtTheEdgeAtTwoHundredPercentAndTurnsAtOnceAtFitPage)
{
    ComicViewer *v = open(comicBook(QStringLiteral("wheel"), 10));
    v->changePageMode(1);
    v->adjustImageViewPositionForScaleFactor(10);
    QScrollBar *vertical = v->pageScrollView()->verticalScrollBar();
    // Without a scroll range there would be no edge to arm at, and the steps below would prove
    // nothing.
    ASSERT_GT(vertical->maximum(), 0);
    vertical->setValue(vertical->maximum());
    v->mouseScrollWheel(notch(-120));
    EXPECT_TRUE(v->alreadyScrollMeet());
    EXPECT_EQ(v->currentPage(), 1);
    v->mouseScrollWheel(notch(-120));
    EXPECT_EQ(v->currentPage(), 2);
    // Turning uses up the armed state, so the next page has to be armed anew.
    EXPECT_FALSE(v->alreadyScrollMeet());
    // The new page shows its top; the window expires before the next notch.
    EXPECT_EQ(vertical->value(), 0);
    vertical->setValue(vertical->maximum());
    v->mouseScrollWheel(notch(-120));
    EXPECT_TRUE(v->alreadyScrollMeet());
    // Twice the 150 ms arming window. The notch after it arms again instead of turning, so page 2
    // stays.
    QTest::qWait(300);
    EXPECT_FALSE(v->alreadyScrollMeet());
    v->mouseScrollWheel(notch(-120));
    EXPECT_EQ(v->currentPage(), 2);
    EXPECT_TRUE(v->alreadyScrollMeet());
    // A notch away from the edge does nothing.
    vertical->setValue(vertical->maximum() / 2);
    v->mouseScrollWheel(notch(120));
    EXPECT_EQ(v->currentPage(), 2);

    v->adjustImageViewPositionForScaleFactor(0);
    v->mouseScrollWheel(notch(-120));
    EXPECT_EQ(v->currentPage(), 3);
    // Two steps in one event turn two pages, from 3 to 5; the sign of the next event brings back
    // one, to 4.
    v->mouseScrollWheel(notch(-240));
    EXPECT_EQ(v->currentPage(), 5);
    v->mouseScrollWheel(notch(120));
    EXPECT_EQ(v->currentPage(), 4);
}

// The vertical scroller takes some of the width, so the page must be fitted to what is left.
// Fitting it to the full area would bring up a horizontal scroller too.
TEST_F(ComicViewerTest, FitWidthShowsThePageWholeAcrossBesideTheVerticalScroller)
{
    ComicViewer *v = open(comicBook(QStringLiteral("fitwidth"), 4));
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        v->changePageMode(mode);
        v->adjustImageViewPositionForScaleFactor(2);
        // Showing a scroller changes the viewport size, so pending layout work is handled before
        // anything is measured.
        QCoreApplication::processEvents();
        OrvelCustomeScrollView *scroll = v->pageScrollView();
        // Taller than the page area, so the vertical scroller is needed ...
        ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0);
        // ... but nothing of the page's width lies out of sight.
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
        EXPECT_LE(v->imageBaseView()->width(), scroll->viewport()->width());
        // The viewport's width already excludes the vertical scroller; one pixel is allowed for
        // rounding.
        EXPECT_GE(v->imageBaseView()->width(), scroll->viewport()->width() - 1);
    }
}

// A page wider than the area follows the pointer up to its edges; a page smaller than the area
// does not move.
TEST_F(ComicViewerTest, DraggingStopsAtTheEdgesAndASmallPageStaysCentred)
{
    ComicViewer *v = open(comicBook(QStringLiteral("drag"), 4, QSize(3000, 400)));
    v->changePageMode(1);
    v->adjustImageViewPositionForScaleFactor(6);
    QScrollBar *horizontal = v->pageScrollView()->horizontalScrollBar();
    ASSERT_GT(horizontal->maximum(), 0);
    // The drag is measured from this point: moving the pointer from x 900 to 500 scrolls 400 to
    // the right.
    v->mouseDragDown(at(900, 300));
    v->mouseDragMove(at(500, 300));
    EXPECT_EQ(horizontal->value(), 400);
    // This asks for 900 + 5000 = 5900 pixels, far beyond the range, so the value stops at the
    // maximum and the page's right edge meets the area's.
    v->mouseDragMove(at(-5000, 300));
    EXPECT_EQ(horizontal->value(), horizontal->maximum());
    BaseImageBaseView *c = v->imageBaseView();
    EXPECT_EQ(c->x() + c->width(), v->clipView()->width());

    // Opening this book destroys the first viewer, so v and c are stale from here until c is set
    // again below.
    ComicViewer *small = open(comicBook(QStringLiteral("small"), 4, QSize(200, 100)));
    small->changePageMode(1);
    small->adjustImageViewPositionForScaleFactor(6);
    small->mouseDragDown(at(500, 300));
    small->mouseDragMove(at(100, 100));
    c = small->imageBaseView();
    // The picture keeps its 200 by 100 pixels at this zoom, so half of the remaining space lies on
    // each side despite the drag.
    EXPECT_EQ(c->pos(), QPoint((small->clipView()->width() - 200) / 2, (small->clipView()->height() - 100) / 2));
}

// Page 2 was decoded while page 1 was being read, so turning to it needs neither a worker nor the
// event loop.
TEST_F(ComicViewerTest, ATurnToAPrefetchedPageIsImmediate)
{
    ComicViewer *v = open(comicBook(QStringLiteral("pre"), 10));
    v->changePageMode(1);
    settle();
    // Created after settling, so it counts only changes caused by the turn below.
    QSignalSpy changed(v->imageBaseView(), &BaseImageBaseView::pageImageChanged);
    v->onNext();
    // Set inside the turn, from the cache.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(shown(), QList<int>{2});
}

// A page that cannot be decoded becomes the current page, but in single-page mode the last good
// picture stays up, while a spread leaves that side empty.
TEST_F(ComicViewerTest, UndecodablePagesKeepTheSingleImageClearASideAndDoNotStall)
{
    auto record = comicBook(QStringLiteral("awk"), 3);
    ComicFixture(record->savePath).addAwkwardEntries();
    ComicViewer *v = open(record);
    const int n = v->pageCount();
    ASSERT_GT(n, 3);
    const QStringList pages = ContentsDataLoader::sharedInstance().contentsList();
    // indexOf() counts from 0 and pages from 1, hence the added 1. A file that is not listed gives
    // -1 + 1 = 0. The pattern starts with .* because the expression has to match the whole path.
    const int garbage = int(pages.indexOf(QRegularExpression(QStringLiteral(".*zz_garbage.jpg")))) + 1;
    const int huge = int(pages.indexOf(QRegularExpression(QStringLiteral(".*zz_huge.png")))) + 1;
    const int fifo = int(pages.indexOf(QRegularExpression(QStringLiteral(".*zz_fifo.jpg")))) + 1;
    ASSERT_GT(garbage, 0);

    v->changePageMode(1);
    v->chrome()->currentPageTextField->setText(QStringLiteral("3"));
    v->onPageMove();
    settle();
    ASSERT_EQ(shown(), QList<int>{3});
    for (int bad : {garbage, huge, fifo}) {
        // Only the garbage file has to be in the list; the other two are tried when the loader
        // listed them.
        if (bad <= 0)
            continue;
        SCOPED_TRACE(bad);
        QElapsedTimer timer;
        timer.start();
        v->chrome()->currentPageTextField->setText(QString::number(bad));
        v->onPageMove();
        settle();
        // An unreadable page must not hold up the viewer while it is waited for.
        EXPECT_LT(timer.elapsed(), 3000);
        EXPECT_EQ(v->currentPage(), bad);
        EXPECT_EQ(shown(), QList<int>{3});
        // Back to the good page, so that each bad one is tried with page 3 on screen.
        v->chrome()->currentPageTextField->setText(QStringLiteral("3"));
        v->onPageMove();
        settle();
    }

    v->changePageMode(2);
    v->chrome()->currentPageTextField->setText(QString::number(garbage));
    v->onPageMove();
    settle();
    const QList<int> spread = shown();
    EXPECT_TRUE(spread.contains(0));
}

// Covers three ways a book can have nothing to show, each with the code its alert must name. A
// viewer without pages still has to close properly and must leave the stored position alone.
TEST_F(ComicViewerTest, BooksWithoutReadablePagesShowTheLoadAlert)
{
    const struct {
        const char *name;
        int pages;
        bool awkward;
        bool gone;
        const char *code;
    } cases[] = {{"no pages", 0, false, false, "E1120003"},
                 {"only undecodable pages", 0, true, false, "E1120003"},
                 // Removed from the disk after it was added: missing, like a PDF book's file.
                 {"a folder that is gone", 3, false, true, "E1120006"}};
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto record = comicBook(QStringLiteral("none%1").arg(n++), c.pages);
        if (c.awkward)
            ComicFixture(record->savePath).addAwkwardEntries();
        if (c.gone) {
            ASSERT_TRUE(QDir(record->savePath).removeRecursively());
        }
        // A position that differs from the default, so the check after closing would notice if it
        // were overwritten.
        record->lastReadFileIndex = 4;
        ComicViewer *v = open(record);
        ImageViewerAlert *load = alert(ImageViewerBookState::LoadAlert);
        ASSERT_TRUE(load);
        EXPECT_TRUE(load->message1().contains(QString::fromLatin1(c.code))) << load->message1().toStdString();
        EXPECT_FALSE(v->imageBaseView());
        // The back button is the way out: it is drawn, the controls for a book are not.
        EXPECT_FALSE(v->chrome()->showBookshelfButton->normalImageName().isEmpty());
        EXPECT_TRUE(v->chrome()->settingsButton->normalImageName().isEmpty());
        // The back button closes without the read-to-the-end question and saves nothing.
        posted.clear();
        // The library notification must come from this single call; a question about finishing the
        // book would hold it back.
        v->gotoBookshelf();
        EXPECT_EQ(posted, QStringList{QStringLiteral("ShowMyLibrary")});
        EXPECT_EQ(record->lastReadFileIndex, 4);
        EXPECT_EQ(record->lastReadPercent, 0);
    }
}

// Position 50 in a book of 7 pages is brought down to 7, and no first-open alert is shown.
TEST_F(ComicViewerTest, AStoredPositionBeyondTheBookOpensOnTheLastPage)
{
    auto record = comicBook(QStringLiteral("far"), 7);
    record->lastReadFileIndex = 50;
    ComicViewer *v = open(record);
    EXPECT_EQ(v->currentPage(), 7);
    EXPECT_EQ(v->bookState()->firstOpenAlert(), nullptr);
}

TEST_F(ComicViewerTest, BookmarksOnTheCurrentPageAndTheirListPictures)
{
    auto record = comicBook(QStringLiteral("bm"), 8);
    record->lastReadFileIndex = 5;
    ComicViewer *v = open(record);
    v->changePageMode(1);
    v->bookmark();
    EXPECT_TRUE(v->bookmarkShown());
    ASSERT_EQ(v->bookState()->scrapListArray().size(), 1);
    EXPECT_EQ(v->bookState()->scrapListArray().first()->fileIndex, 5);

    // A bookmark on a page past the end keeps its row, without a picture.
    CoreBookAnnotation far(record->ebookId, CoreBookAnnotation::Bookmark);
    far.fileIndex = 40;
    manager().SaveScrapItem(far);
    v->bookState()->syncScrapList();
    v->onClickScrapListView();
    ASSERT_TRUE(v->scrapListViewController());
    // The pictures are decoded on the page workers and arrive in the rows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowPictures(v) == 1; }, 5000));
    const QList<QVariantMap> images = v->scrapListViewController()->pageImageArray();
    ASSERT_EQ(images.size(), 2);
    for (const QVariantMap &row : images) {
        const QVariant image = row.value(QStringLiteral("image"));
        if (row.value(QStringLiteral("pageNo")).toString() == QStringLiteral("5")) {
            ASSERT_TRUE(image.canConvert<QImage>());
            // Row pictures are decoded small, not at the page's full height of 450.
            EXPECT_LE(image.value<QImage>().height(), 140);
            EXPECT_FALSE(image.value<QImage>().isNull());
        } else {
            EXPECT_EQ(row.value(QStringLiteral("pageNo")).toString(), QStringLiteral("40"));
            EXPECT_FALSE(image.canConvert<QImage>() && !image.value<QImage>().isNull());
        }
    }

    // In two pages the mark of the other page finds nothing to delete.
    v->closeScrapListView();
    v->changePageMode(2);
    v->chrome()->currentPageTextField->setText(QStringLiteral("4"));
    v->onPageMove();
    // Page 4 stands beside page 5 in pairing 0, so the mark on 5 is shown for the spread.
    EXPECT_TRUE(v->bookmarkShown());
    v->bookmark();
    // bookmark() works on the current page 4, which has no mark of its own, so both stored marks
    // remain.
    EXPECT_EQ(v->bookState()->scrapListArray().size(), 2);
}

// On a high-density display a bookmark row's picture is decoded for the
// screen's pixels, not at its size in points and then drawn blurred.
TEST_F(ComicViewerTest, AtDoubleScaleBookmarkPicturesKeepTheirPagesDetail)
{
    if (Images::pixelRatio() < 2.0)
        GTEST_SKIP() << "runs as test_viewers_comic_scaled, with QT_SCALE_FACTOR=2";
    auto record = comicBook(QStringLiteral("bm-sharp"), 3);
    record->lastReadFileIndex = 2;
    ComicViewer *v = open(record);
    v->changePageMode(1);
    // The page's file is about to be replaced, so no worker may still be reading it.
    PageImageCache::sharedCache().waitForDone();
    // The row's picture box in device pixels, striped column by column.
    ASSERT_TRUE(TestEnvironment::writeFile(ContentsDataLoader::sharedInstance().pagePath(2),
                                           GeneratedPictures::stripedPng(ScraplistTableCellView::pictureSize() * 2)));
    v->bookmark();
    v->onClickScrapListView();
    ASSERT_TRUE(v->scrapListViewController());
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowPictures(v) == 1; }, 10000));
    const QImage seen = v->scrapListViewController()->rowView(0)->thumnailView->grab().toImage();
    // Strong contrast between stripes survives only when the picture is drawn without a detour
    // through a smaller size.
    EXPECT_GE(GeneratedPictures::sharpestStep(seen, seen.rect()), 200) << "the page's stripes were blurred";
}

// Bookmarks on large flat pages: their row pictures are decoded on the page
// workers, so opening the list and marking a page while it is open never
// hold the window, and they are kept, so the list opened again shows them
// at once without decoding any page again.
TEST_F(ComicViewerTest, BookmarkPicturesOfLargePagesAreDecodedOffTheWindowAndKept)
{
    auto record = comicBook(QStringLiteral("bm-large"), 9);
    record->lastReadFileIndex = 1;
    ComicViewer *v = open(record);
    v->changePageMode(1);
    PageImageCache::sharedCache().waitForDone();
    // Flat pages of 4,000 × 4,000 take a few hundred milliseconds each to
    // decode even to a row's size; about 60 KB on disk.
    QImage flat(4000, 4000, QImage::Format_RGB32);
    // A single colour compresses very well, so the files are small while the decoder still has to
    // go through 16 million pixels.
    flat.fill(QColor(140, 140, 140));
    QByteArray large;
    {
        QBuffer buffer(&large);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(flat.save(&buffer, "PNG"));
    }
    // Frees the 64 MB of pixels (4000 x 4000 x 4 bytes) before the decodes are timed.
    flat = QImage();
    ContentsDataLoader &loader = ContentsDataLoader::sharedInstance();
    // The pages after the first are replaced, but only 2 to 7 are marked, which gives the six
    // pictures expected when the list opens.
    for (int page = 2; page <= 9; ++page) {
        ASSERT_TRUE(TestEnvironment::writeFile(loader.pagePath(page), large));
        if (page <= 7) { // six marks on large pages
            CoreBookAnnotation mark(record->ebookId, CoreBookAnnotation::Bookmark);
            mark.fileIndex = page;
            manager().SaveScrapItem(mark);
        }
    }
    v->bookState()->syncScrapList();
    // The counter belongs to the shared cache and includes earlier work, so later checks use the
    // difference from this value.
    const int queued = PageImageCache::sharedCache().queuedDecodes();

    // Opening the list and making it again leave the pictures to the
    // workers: the rows come without them.
    v->onClickScrapListView();
    ASSERT_TRUE(v->scrapListViewController());
    // No events have been handled since the list was opened, so a picture seen here could only
    // have been decoded during that call.
    EXPECT_EQ(rowPictures(v), 0) << "decoded on the GUI thread";
    EXPECT_EQ(PageImageCache::sharedCache().queuedDecodes() - queued, 6);
    // The shown page marked while the list is open: the list is made again.
    v->bookmark();
    EXPECT_EQ(rowPictures(v), 0);
    GuiStallMeter meter;
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowPictures(v) == 7; }, 30000))
        << rowPictures(v) << " of " << v->scrapListViewController()->rowCount() << " rows show a picture";
    EXPECT_LT(meter.longestGapMs(), 100 * ResourceMeters::kBuildSlowdown) << "the pictures' arrival held the window";
    // Six from the first opening plus page 1. Making the list again while decodes were pending
    // must not queue those six a second time.
    EXPECT_EQ(PageImageCache::sharedCache().queuedDecodes() - queued, 7) << "each page's picture decoded once";

    v->closeScrapListView();
    // A budget of zero empties the page cache, so pictures that appear now must have been kept
    // somewhere else.
    PageImageCache::sharedCache().setByteBudget(0); // whatever the page cache keeps is gone
    PageImageCache::sharedCache().setByteBudget(PageImageCache::kDefaultByteBudget);
    const int before = PageImageCache::sharedCache().queuedDecodes();
    v->onClickScrapListView();
    // Checked without waiting: the kept pictures have to be in the rows as soon as the list opens.
    EXPECT_EQ(rowPictures(v), 7) << "kept from the first time";
    EXPECT_EQ(PageImageCache::sharedCache().queuedDecodes(), before);
}

// A press on the knob changes no value, so the slider reports no move. The indicator must still
// appear in its place with its text, even for a book of one page.
TEST_F(ComicViewerTest, APressThatLeavesTheSliderWhereItWasShowsThePlacedIndicator)
{
    for (int pages : {1, 6}) {
        SCOPED_TRACE(pages);
        ComicViewer *v = open(comicBook(QStringLiteral("slide%1").arg(pages), pages));
        ViewerPageSlider *slider = v->chrome()->pageSlider;
        ASSERT_TRUE(slider);
        const int value = slider->value();
        // A press on the knob leaves the value as it was.
        const QPoint knob = slider->cell()->knobRectFlipped(false).center().toPoint();
        QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, knob);
        ASSERT_EQ(slider->value(), value);
        ViewerPageIndicator *indicator = v->pageIndicator();
        ASSERT_TRUE(indicator);
        EXPECT_TRUE(indicator->isVisible());
        const QRect footer = v->chrome()->footView->geometry();
        const QRect placed = indicator->geometry();
        EXPECT_EQ(placed.size(), QSize(135, 45));
        // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the edge
        // below it.
        EXPECT_EQ(placed.bottom() + 1, footer.top() - 3) << "three points above the footer";
        // The top left corner is where a child widget stands before it has been placed.
        EXPECT_NE(placed.topLeft(), QPoint(0, 0));
        // Only the start is compared, because this test leaves the page mode as it was on opening.
        EXPECT_TRUE(indicator->pageInfoString().startsWith(u'1')) << indicator->pageInfoString().toStdString();
        EXPECT_EQ(indicator->pageWholeString(), QStringLiteral("/ %1").arg(pages));
        QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, knob);
        // The indicator lives only while the slider is held.
        EXPECT_FALSE(v->pageIndicator());
    }
}

// A reader's drag, sent to the viewer's window as the pointer would: the
// press lands on the knob, so it changes nothing at first, and the moves
// reach the slider only through the press's grab.
TEST_F(ComicViewerTest, ADragFromTheKnobKeepsTheIndicatorBesideItWithThePageText)
{
    const int pages = 20;
    for (int direction : {0, 1}) {
        SCOPED_TRACE(direction);
        ComicViewer *v = open(comicBook(QStringLiteral("drag%1").arg(direction), pages));
        v->changePageMode(1);
        v->setPageDirection(direction);
        QWidget *root = v->view();
        QWindow *window = root->window()->windowHandle();
        ASSERT_TRUE(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        ViewerPageSlider *slider = v->chrome()->pageSlider;
        ASSERT_TRUE(slider);
        const int startValue = slider->value();
        // Worked out afresh on every call, because the knob moves during the drag.
        const auto knobInWindow = [&] {
            return slider->mapTo(root->window(), slider->cell()->knobRectFlipped(false).center().toPoint());
        };
        // The height stays fixed for the whole drag, so the pointer moves along a level line.
        const int knobY = knobInWindow().y();

        // The footer shows when the pointer comes over it.
        QTest::mouseMove(window, knobInWindow());
        QCoreApplication::processEvents();
        ASSERT_TRUE(slider->isVisible());
        // Makes sure that the press will land on the slider and not on something lying over it.
        ASSERT_EQ(root->window()->childAt(knobInWindow()), slider);
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, knobInWindow());
        ASSERT_EQ(slider->value(), startValue) << "the press is on the knob";

        // Where the panel must be, whatever the slider has reported so far.
        const auto checkIndicator = [&](int page) {
            ViewerPageIndicator *indicator = v->pageIndicator();
            ASSERT_TRUE(indicator);
            EXPECT_TRUE(indicator->isVisible());
            EXPECT_EQ(indicator->pageInfoString(), QString::number(page));
            EXPECT_EQ(indicator->pageWholeString(), QStringLiteral("/ %1").arg(pages));
            EXPECT_TRUE(indicator->pageInfo->isVisible());
            const QRect placed = indicator->geometry();
            EXPECT_EQ(placed.size(), QSize(135, 45));
            EXPECT_TRUE(root->rect().contains(placed)) << "inside the viewer";
            EXPECT_EQ(placed.bottom() + 1, v->chrome()->footView->geometry().top() - 3);
            // Over the knob, and nothing covers it.
            const int knobX = slider->mapTo(root, slider->cell()->knobRectFlipped(false).center().toPoint()).x();
            EXPECT_GE(knobX, placed.left()) << "panel at " << placed.left() << ", knob at " << knobX;
            EXPECT_LE(knobX, placed.right()) << "panel at " << placed.left() << ", knob at " << knobX;
            // childAt() gives the topmost child at that point, so a widget covering the indicator
            // would be found instead of it.
            QWidget *top = root->childAt(placed.center());
            EXPECT_TRUE(top == indicator || indicator->isAncestorOf(top));
        };
        checkIndicator(v->currentPage());

        const QPoint sliderLeft = slider->mapTo(root->window(), QPoint(0, 0));
        int lastPage = v->currentPage();
        // The stops jump back and forth and come close to both ends, where a panel centred on the
        // knob would stick out of the viewer.
        for (double along : {0.3, 0.55, 0.8, 0.02, 0.97}) {
            SCOPED_TRACE(along);
            const QPoint to(sliderLeft.x() + int(along * slider->width()), knobY);
            QTest::mouseMove(window, to);
            QCoreApplication::processEvents();
            // The knob followed the pointer.
            EXPECT_LE(std::abs(knobInWindow().x() - to.x()), slider->width() / pages + 2);
            const int page = v->currentPage();
            // With 20 pages the maximum is 19. Left to right, value 0 is page 1; right to left,
            // value 19 is page 1, as 19 - 19 + 1 = 1.
            EXPECT_EQ(page, direction == 0 ? slider->value() + 1 : slider->maximum() - slider->value() + 1);
            checkIndicator(page);
            lastPage = page;
        }
        // Released where the last move ended, so the release itself must not change the page.
        const QPoint end(sliderLeft.x() + int(0.97 * slider->width()), knobY);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, end);
        EXPECT_FALSE(v->pageIndicator());
        EXPECT_EQ(v->currentPage(), lastPage);
        settle();
        // During the drag only the number has to keep up; the picture of the final page is checked
        // once decoding is done.
        EXPECT_EQ(shown(), QList<int>{lastPage});
    }
}

TEST_F(ComicViewerTest, ThumbnailDoubleClickMovesAndLeavesThePanelOpen)
{
    ComicViewer *v = open(comicBook(QStringLiteral("thumb"), 8));
    v->changePageMode(1);
    v->showThumbnailList();
    ViewerThumbnailListViewController *panel = v->thumbnailListViewController();
    ASSERT_TRUE(panel);
    // Rows count from 0, so row 4 is page 5. The handler acts on the selected row, which is why
    // the row is selected before the call.
    panel->tableView->selectionModel()->select(panel->model()->index(4, 0),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    panel->doublClicked();
    EXPECT_EQ(v->currentPage(), 5);
    // A jump made from this panel leaves no step to go back to.
    EXPECT_TRUE(v->chrome()->prevHistoryButton->isHidden());
    EXPECT_EQ(v->thumbnailListViewController(), panel);
    EXPECT_FALSE(panel->view()->isHidden());
}

// The page list opened from its button closes on Escape, and the arrows turn
// pages again at once.
TEST_F(ComicViewerTest, EscapeClosesThePageListAndTheArrowsTurnPagesAgain)
{
    ComicViewer *v = open(comicBook(QStringLiteral("thumbkeys"), 8));
    v->changePageMode(1);
    // Asking the window for its focus widget works even while the window is not active, so this
    // test needs no skip.
    QWidget *window = v->view()->window();
    v->view()->setFocus();
    QTest::mouseClick(v->chrome()->thumbnailButton, Qt::LeftButton);
    ViewerThumbnailListViewController *panel = v->thumbnailListViewController();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(window->focusWidget());
    // Sent to the widget that took the focus when the list opened; if that were still the page
    // area, Escape would not reach the panel.
    QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(v->thumbnailListViewController());
    const int page = v->currentPage();
    ASSERT_TRUE(window->focusWidget());
    QTest::keyClick(window->focusWidget(), Qt::Key_Right);
    EXPECT_EQ(v->currentPage(), page + 1);
}

// The page list and the bookmark list lie over the whole viewer; when the
// window changes size (or goes full screen) they follow it, so that their box
// at the right edge stays inside the window and can be reached, and stay
// over the bars the viewer lays out again (the bookmark mark stands where
// their box begins), below an alert asked from them.
TEST_F(ComicViewerTest, ThePanelsFollowTheViewerWhenTheWindowChangesSize)
{
    ComicViewer *v = open(comicBook(QStringLiteral("panelsize"), 6));
    v->changePageMode(1);
    v->bookmark();
    ASSERT_FALSE(v->chrome()->bookMarkImageView->isHidden());
    // Gives the topmost widget at the centre of another one, which tells whether that one is
    // covered.
    const auto topmostAt = [v](QWidget *widget) {
        return v->view()->childAt(widget->mapTo(v->view(), widget->rect().center()));
    };
    struct Case {
        const char *name;
        std::function<QWidget *()> openPanel;
    };
    // The two panels are opened by different calls and closed by different calls, but must behave
    // the same when the window is resized.
    const Case cases[] = {{"page list",
                           [v] {
                               v->showThumbnailList();
                               return v->thumbnailListViewController() ? v->thumbnailListViewController()->view()
                                                                       : nullptr;
                           }},
                          {"bookmark list", [v]() -> QWidget * {
                               v->onClickScrapListView();
                               return v->scrapListViewController();
                           }}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        v->view()->resize(1000, 760);
        // A guarded pointer becomes null if the panel is deleted, so the checks do not touch a
        // dead widget.
        QPointer<QWidget> panel = c.openPanel();
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->geometry(), v->view()->rect());
        // One size smaller and one larger than the start, so the panel has to shrink and to grow.
        for (const QSize size : {QSize(800, 600), QSize(1400, 900)}) {
            v->view()->resize(size);
            QCoreApplication::processEvents();
            EXPECT_EQ(panel->geometry(), QRect(QPoint(0, 0), size));
            QWidget *onMark = topmostAt(v->chrome()->bookMarkImageView);
            EXPECT_TRUE(onMark == panel || panel->isAncestorOf(onMark)) << "the bookmark mark lies over the panel";
        }
        v->showDeleteAllAlert();
        ImageViewerAlert *question = alert(ImageViewerBookState::DeleteAllAlert);
        ASSERT_TRUE(question && question->view());
        // Another resize with the question up: raising the panel over the bars must not lift it
        // over the alert.
        v->view()->resize(1000, 760);
        QCoreApplication::processEvents();
        QWidget *onQuestion = topmostAt(question->view());
        EXPECT_TRUE(onQuestion == question->view() || question->view()->isAncestorOf(onQuestion))
            << "the question went under the panel";
        // The question goes first, then the panel, so the next round starts with a plain viewer.
        v->bookState()->closeAllAlerts();
        if (v->thumbnailListViewController())
            v->viewerThumbnailTableViewDidClose(v->thumbnailListViewController());
        else
            v->closeScrapListView();
        QCoreApplication::processEvents();
    }
}

// The wheel over the page list scrolls the list; at the list's ends it does
// not go on to turn the pages behind the panel.
TEST_F(ComicViewerTest, TheWheelOverThePageListDoesNotTurnThePagesBehindIt)
{
    ComicViewer *v = open(comicBook(QStringLiteral("thumbwheel"), 30));
    v->changePageMode(1);
    QWidget window;
    window.resize(1000, 760);
    v->view()->setParent(&window);
    v->view()->setGeometry(window.rect());
    window.show();
    // A page in the middle, so a leaked notch would show in either direction; at page 1 a backward
    // turn would leave the number unchanged.
    v->viewerPageSelected(10, nullptr);
    ASSERT_EQ(v->currentPage(), 10);
    v->showThumbnailList();
    ViewerThumbnailListViewController *panel = v->thumbnailListViewController();
    ASSERT_TRUE(panel);
    QWidget *list = panel->tableView->viewport();
    const QPoint inList = list->rect().center();
    // As Qt delivers a notch of the mouse wheel: to the widget under the
    // pointer and, while it is left ignored, on to each parent in turn.
    const auto notchFromTheMouse = [&](int angle) {
        for (QWidget *w = list; w; w = w->parentWidget()) {
            const QPoint at = w->mapFromGlobal(list->mapToGlobal(inList));
            QWheelEvent wheel(QPointF(at), QPointF(list->mapToGlobal(inList)), QPoint(), QPoint(0, angle),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            const bool handled = QApplication::sendEvent(w, &wheel);
            // Stops at the widget that takes the notch, or at the window, beyond which a wheel
            // event is not passed on.
            if ((handled && wheel.isAccepted()) || w->isWindow())
                break;
        }
    };
    settle();
    QScrollBar *rows = panel->tableView->verticalScrollBar();
    ASSERT_GT(rows->maximum(), 0);
    for (const int angle : {120, -120}) {
        SCOPED_TRACE(angle);
        // Far enough to reach the list's end, and then some.
        for (int i = 0; i < 40; ++i)
            notchFromTheMouse(angle);
        QCoreApplication::processEvents();
        // Reaching the end proves that the notches arrived at the list, so the unchanged page is
        // not simply a sign that nothing was delivered.
        EXPECT_EQ(rows->value(), angle > 0 ? 0 : rows->maximum()) << "the list did not scroll";
        EXPECT_EQ(v->currentPage(), 10);
    }
}

TEST_F(ComicViewerTest, APageListWithoutThumbnailFilesShowsThePagesThemselves)
{
    // A comic the reader made carries no thumbnail files.
    ComicViewer *v = open(comicBook(QStringLiteral("nothumbs"), 3, QSize(300, 450), "png",
                                    QStringLiteral("mivo_paxel"), false));
    v->showThumbnailList();
    ViewerThumbnailListViewController *panel = v->thumbnailListViewController();
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->model()->rowCount(), 3);
    // Row 1 stands for page 2, and the path in the thumbnail role is the page's own file.
    EXPECT_EQ(panel->model()->index(1, 0).data(ViewerThumbnailListCellView::ThumnailFilePathRole).toString().toStdString(),
              ContentsDataLoader::sharedInstance().pagePath(2).toStdString());
    // Painting a row is what asks for its picture, so the first grab starts the decoding and only
    // the second can show the result.
    panel->tableView->viewport()->grab();
    settle();
    const QImage painted = panel->tableView->viewport()->grab().toImage();
    const QRect firstRow = panel->tableView->visualRect(panel->model()->index(0, 0));
    ASSERT_FALSE(firstRow.isEmpty());
    // Right of the page number, where the picture stands: the page's own
    // colour, not a blank white cell.
    const QColor pageColour = QColor::fromHsv(37, 60, 240).toRgb();
    // Scaling and drawing can shift a colour slightly, so each channel may differ by 3.
    auto near = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
               std::abs(a.blue() - b.blue()) <= 3;
    };
    int picture = 0;
    for (int y = firstRow.top() + 10; y < firstRow.bottom() - 10; y += 2)
        for (int x = firstRow.left() + 50; x < firstRow.right(); x += 2)
            picture += near(painted.pixelColor(x, y), pageColour);
    // Every second pixel is sampled in both directions, so 200 hits stand for about 800 pixels of
    // page colour.
    EXPECT_GT(picture, 200);
}

TEST_F(ComicViewerTest, ThePageAreaIsPaintedInTheThemeColourAroundThePageInEitherMode)
{
    // The viewer lies over the library as the main window places it;
    // nothing of what lies below may show through the margins.
    QWidget window;
    window.resize(1000, 760);
    auto *below = new QWidget(&window);
    below->setGeometry(window.rect());
    below->setAutoFillBackground(true);
    QPalette magenta = below->palette();
    // A colour that none of the themes below uses, so even one such pixel means that the library
    // shows through.
    magenta.setColor(QPalette::Window, Qt::magenta);
    below->setPalette(magenta);
    ComicViewer *v = open(comicBook(QStringLiteral("margins"), 4));
    v->view()->setParent(&window);
    v->view()->setGeometry(window.rect());
    window.show();
    settle();
    const struct {
        const char *name;
        int mode;
        int theme;
        QColor colour;
    } cases[] = {{"spread, navy", 2, 1, QColor(0x1F, 0x2E, 0x3E)},
                 {"one page, navy", 1, 1, QColor(0x1F, 0x2E, 0x3E)},
                 {"one page, black", 1, 3, QColor(Qt::black)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        v->changePageMode(c.mode);
        v->onBGTheme(c.theme);
        // At whole-page zoom an upright page leaves room at its sides, which gives the margins to
        // look at.
        v->adjustImageViewPositionForScaleFactor(0);
        settle();
        const QImage shot = window.grab().toImage();
        const QRect page(v->imageBaseView()->mapTo(&window, QPoint(0, 0)), v->imageBaseView()->size());
        const QRect area(v->clipView()->mapTo(&window, QPoint(0, 0)), v->clipView()->size());
        ASSERT_GT(page.left() - area.left(), 20) << "the page fills the width; no margin to look at";
        int margin = 0;
        int theme = 0;
        // Samples the left margin on a grid of 7 pixels and stays 5 away from its borders, where
        // the page's edge could mix in.
        for (int y = area.top() + 5; y < area.bottom() - 5; y += 7) {
            for (int x = area.left() + 5; x < page.left() - 5; x += 7) {
                ++margin;
                theme += shot.pixelColor(x, y) == c.colour;
            }
        }
        // Each sample has to match exactly. The width check above makes sure that there are
        // samples, so this cannot pass as 0 equals 0.
        EXPECT_EQ(theme, margin);
        int seeThrough = 0;
        for (int y = 0; y < shot.height(); y += 5)
            for (int x = 0; x < shot.width(); x += 5)
                seeThrough += shot.pixelColor(x, y) == QColor(Qt::magenta);
        EXPECT_EQ(seeThrough, 0);
    }
    // A QWidget deletes its children, so the view is taken out before the local window goes; the
    // fixture still owns the viewer.
    v->view()->setParent(nullptr);
}

// Needs no book and no viewer, as the chrome is built directly on a plain widget, once with each
// set of options.
TEST(ImageViewerToolbars, EveryIconOnlyControlSaysWhatItDoes)
{
    // The default options give the PDF tool bar; the comic one drops outline and search and adds
    // page order and thumbnails.
    ImageViewerChrome::Options pdf;
    ImageViewerChrome::Options comic;
    comic.outlineButton = false;
    comic.searchButton = false;
    comic.pageOrderButton = true;
    comic.thumbnailButton = true;
    const struct {
        const char *name;
        ImageViewerChrome::Options options;
    } cases[] = {{"PDF viewer", pdf}, {"comic viewer", comic}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget root;
        root.resize(1000, 760);
        ImageViewerChrome chrome(&root, c.options);
        chrome.configControlImages();
        int iconOnly = 0;
        for (OrvelButton *button : root.findChildren<OrvelButton *>()) {
            // A button with a caption explains itself, so only those without text must have a
            // tooltip.
            if (!button->text().isEmpty())
                continue;
            ++iconOnly;
            // A missing text would show its key.
            EXPECT_FALSE(button->toolTip().isEmpty()) << button->objectName().toStdString();
            EXPECT_FALSE(button->toolTip().startsWith(QStringLiteral("ImageViewerTip"))) << button->toolTip().toStdString();
        }
        // Without a minimum, a chrome that created no buttons would pass the loop above unnoticed.
        EXPECT_GE(iconOnly, 15);
        const QString enter = chrome.showFullScreenButton->toolTip();
        chrome.applyFullScreen(true);
        // The button both enters and leaves full screen, so its tooltip has to change with the
        // state and come back afterwards.
        EXPECT_NE(chrome.showFullScreenButton->toolTip(), enter);
        chrome.applyFullScreen(false);
        EXPECT_EQ(chrome.showFullScreenButton->toolTip(), enter);
    }
}

TEST_F(ComicViewerTest, ClosingStoresThePositionAndBothPercentages)
{
    auto record = comicBook(QStringLiteral("close"), 7);
    record->lastReadFileIndex = 3;
    ComicViewer *v = open(record);
    v->changePageMode(1);
    v->gotoBookshelf();
    EXPECT_EQ(posted, QStringList{QStringLiteral("ShowMyLibrary")});
    EXPECT_EQ(record->lastReadFileIndex, 3);
    // The percentage is cut, not rounded: 3 of 7 pages is 42.86, stored as 42.
    EXPECT_EQ(record->lastReadPercent, 42);
    EXPECT_EQ(record->tempLastReadPercent, 42);
}

TEST_F(ComicViewerTest, AStoreBookReadToTheEndIsFinishedAndTheStoreKnowsBeforeTheViewerCloses)
{
    auto record = comicBook(QStringLiteral("end"), 10);
    record->lastReadFileIndex = 10;
    ComicViewer *v = open(record);
    v->changePageMode(1);
    // Counted after opening, so requests made by opening the book are not taken for the one sent
    // on closing.
    const int before = int(requestsTo(StatePath).size());
    v->gotoBookshelf();
    // On the last page the back button only asks whether the book is finished; nothing is posted
    // until that is answered.
    EXPECT_TRUE(posted.isEmpty());
    ASSERT_TRUE(alert(ImageViewerBookState::AllReadAlert));
    v->alertYesButtonReturn();
    EXPECT_EQ(posted, QStringList{QStringLiteral("ShowMyLibrary")});
    // Compares the count taken when the notification was posted, so a request sent after it would
    // not satisfy this.
    EXPECT_GT(stateRequestsAtPost, before);
    EXPECT_EQ(record->finishRead, 1);
}

TEST_F(ComicViewerTest, KeysOfTheComicViewerComeOnlyFromTheNotification)
{
    ComicViewer *v = open(comicBook(QStringLiteral("nokeys"), 5));
    v->changePageMode(1);
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    // A key event given directly to the viewer's handler turns no page, unlike the same key passed
    // to viewerKeyboard().
    v->keyDown(&right);
    EXPECT_EQ(v->currentPage(), 1);
    v->showDeleteBookmarkAlert();
    v->showDeleteAllAlert();
    // With both questions put, closeAllAlerts() reports one closed, and the bookmark question is
    // still there afterwards.
    EXPECT_EQ(v->bookState()->closeAllAlerts(), 1);
    EXPECT_TRUE(alert(ImageViewerBookState::DeleteBookmarkAlert));
}

// Goes the whole way from a zip file through the importer to a painted page, where other tests
// write the folder and the record themselves.
TEST_F(ComicViewerTest, AnImportedComicArchiveOpensAndPaintsItsFirstPage)
{
    manager().LoadDataAsync(nullptr);
    // The shared managers are reset here and again at the end, so that neither this import nor its
    // neighbours see state left by another test.
    UserBookInstallManager::resetSharedInstanceForTests();
    SQLManager::resetSharedManagerForTests();
    ZipFixture zip;
    for (int i = 1; i <= 4; ++i)
        zip.add(QStringLiteral("%1.png").arg(i, 2, 10, QLatin1Char('0')).toLatin1(),
                ComicFixture::pageImage(i, QSize(300, 450), "png"));
    const QString archive = TestEnvironment::freshFolder(QStringLiteral("import")) + QStringLiteral("/pages.zip");
    ASSERT_TRUE(zip.write(archive));
    ASSERT_TRUE(UserBookInstallManager::sharedInstance().addUserCpubFile(QUrl::fromLocalFile(archive)));
    std::shared_ptr<CoreBookInfo> imported;
    for (const auto &record : manager().m_BookList().values()) {
        // The test's other books belong to a store account, so the store id picks out the imported
        // record.
        if (record->storeId == QStringLiteral("user"))
            imported = record;
    }
    ASSERT_TRUE(imported);
    ComicViewer *v = open(imported);
    EXPECT_EQ(v->pageCount(), 4);
    EXPECT_EQ(v->currentPage(), 1);
    settle();
    const QImage painted = v->imageBaseView()->grab().toImage();
    ASSERT_FALSE(painted.isNull());
    // Page 1 stands on the right half with pairing 0; its picture has ink.
    const QImage right = painted.copy(painted.width() / 2, 0, painted.width() / 2, painted.height());
    int nonWhite = 0;
    for (int y = 0; y < right.height(); y += 3)
        for (int x = 0; x < right.width(); x += 3)
            nonWhite += right.pixelColor(x, y) != QColor(Qt::white);
    // Every third pixel is sampled in both directions; a blank half would give none that is not
    // white.
    EXPECT_GT(nonWhite, 10);
    v->closeThis();
    UserBookInstallManager::resetSharedInstanceForTests();
    SQLManager::resetSharedManagerForTests();
}

TEST_F(ComicViewerTest, YesToTheNextVolumeOpensItInTheViewerOfItsOwnKind)
{
    store.setReply(StatePath, FakeStore::Reply::json(R"J({"resultCode":"100","syncEbookList":[]})J"));
    const struct {
        const char *name;
        const char *nextType;
        const char *notification;
    } cases[] = {{"comic volume", "COMIC", "ShowComicViewer"}, {"EPUB volume", "EPUB", "ShowEPUBViewer"}};
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto three = comicBook(QStringLiteral("s3-%1").arg(n), 3);
        auto four = comicBook(QStringLiteral("s4-%1").arg(n), 3);
        // Only the second volume's type differs between the cases; the book being read is a comic
        // in both.
        four->contentsType = QString::fromLatin1(c.nextType);
        // The counter goes up here, after both ids of this round have used it, so each round has
        // books and a series of its own.
        ViewerTestBooks::twoVolumeSeries(manager().m_BookList(), QStringLiteral("series%1").arg(n++), three, four);
        three->lastReadFileIndex = 3;
        ComicViewer *v = open(three);
        v->changePageMode(1);
        // On page 3 of 3 there is nothing left to turn to, so this raises the question about the
        // next volume.
        v->moveToNextPage();
        ASSERT_TRUE(alert(ImageViewerBookState::LastPageNextBookAlert));
        EXPECT_EQ(v->bookState()->nextBookInfo(), four);
        posted.clear();
        v->alertYesButtonReturn();
        EXPECT_EQ(posted, QStringList{QString::fromLatin1(c.notification)});
    }
}

// A touchpad sends many small deltas for one movement, so they are not treated like wheel notches:
// a gesture turns one page however long it is.
TEST_F(ComicViewerTest, ATouchpadGestureTurnsAtMostOnce)
{
    ComicViewer *v = open(comicBook(QStringLiteral("pad"), 10));
    v->changePageMode(1);
    auto pixels = [](int dy, Qt::ScrollPhase phase) {
        ViewerEvent evt;
        evt.pixelDelta = QPoint(0, dy);
        evt.phase = phase;
        return evt;
    };
    v->mouseScrollWheel(pixels(-10, Qt::ScrollBegin));
    // Twenty updates of 40 pixels make 800 in one gesture, and the page still moves on by one
    // only.
    for (int i = 0; i < 20; ++i)
        v->mouseScrollWheel(pixels(-40, Qt::ScrollUpdate));
    EXPECT_EQ(v->currentPage(), 2);
    // The end of the gesture releases the lock, so the next one may turn again, here after only 10
    // + 40 pixels.
    v->mouseScrollWheel(pixels(0, Qt::ScrollEnd));
    v->mouseScrollWheel(pixels(-10, Qt::ScrollBegin));
    v->mouseScrollWheel(pixels(-40, Qt::ScrollUpdate));
    EXPECT_EQ(v->currentPage(), 3);
}

} // namespace
