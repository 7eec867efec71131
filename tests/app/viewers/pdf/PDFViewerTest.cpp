/*
 * Drives a PDFViewer against generated PDF files, a fake store and the data manager's database,
 * partly through its methods and partly through real key, click and wheel events. The fixture
 * signs a reader in, writes each book to a folder, opens it and turns the event loop until the
 * viewer has started. The tests then check the page number, the alerts, the saved record, the
 * requests the store received and the notifications posted. Two tests use PdfPageRenderer without
 * a viewer. Test delays are set through static functions and outlive one object, so a test that
 * changes one sets it again when it ends.
 */
#include "ColorContrast.h"
#include "CoreBookAnnotation.h"
#include "CoreBookConfig.h"
#include "CoreBookInfo.h"
#include "CoreDefaultInfo.h"
#include "HostilePdfs.h"
#include "ImageViewerChrome.h"
#include "Localized.h"
#include "NotificationCenter.h"
#include "OrvelButton.h"
#include "OrvelIndicatorView.h"
#include "PDFViewer.h"
#include "PagePairing.h"
#include "PdfFixture.h"
#include "PdfOutlineLoader.h"
#include "PdfPageRenderer.h"
#include "ResourceMeters.h"
#include "ScreenChecks.h"
#include "SearchViewController.h"
#include "StoreTestSupport.h"
#include "TarnoCounterButton.h"
#include "TarnoPDFView.h"
#include "TQSQLite.h"
#include "TestEnvironment.h"
#include "UrlOpener.h"
#include "ViewerAlertPanel.h"
#include "ViewerScrapListViewController.h"
#include "ViewerTOCViewController.h"
#include "ViewerTestBooks.h"

#include <QApplication>
#include <QLabel>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QThread>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QTimer>
#include <QWheelEvent>

#include <functional>

#include <poppler-qt6.h>

namespace {

// Position syncs and bookmark syncs go to different paths; the tests pass these to requestsTo to
// look at one kind without the other.
const QString PositionPath = QStringLiteral("/Service/Synchronization/SyncService/RequestLastReadPageSync");
const QString ScrapPath = QStringLiteral("/Service/Synchronization/SyncService/RequestScrapSync");

// Every page is 600 by 800 points, and the render tests work out expected pixel sizes from that.
// The printed text counts from 1, while page indexes in the view and the renderer count from 0.
QByteArray pdfBytes(int pages)
{
    PdfFixture pdf;
    for (int i = 0; i < pages; ++i)
        pdf.addPage(QSizeF(600, 800), {QStringLiteral("page %1 text").arg(i + 1)});
    return pdf.bytes();
}

// Angles come in eighths of a degree, 120 to a notch, and a negative one moves on through the
// book. For -120 the scrolling delta becomes -120 / 8 = -15 degrees.
ViewerEvent wheel(int angleY)
{
    ViewerEvent evt;
    evt.angleDelta = QPoint(0, angleY);
    evt.scrollingDelta = QPointF(0, angleY / 8.0);
    return evt;
}

ViewerEvent key(int code)
{
    ViewerEvent evt;
    evt.keyCode = code;
    return evt;
}

// Holds at most one viewer at a time for a test, with the recorders that its effects are checked
// against. A pointer from open() is valid until the next open() or until `viewer` is reset.
class PDFViewerTest : public StoreDataManagerTest {
protected:
    void SetUp() override
    {
        // The base class goes first: signing in and the data manager used below depend on what it
        // sets up.
        StoreDataManagerTest::SetUp();
        // The store and user ids are the ones pdfBook puts on its records, so the books belong to
        // the signed-in reader.
        signIn(QStringLiteral("mivo_paxel"), QStringLiteral("reader01"), QStringLiteral("U-77"));
        // With no pause between turns a test can turn several pages back to back without waiting
        // in between.
        PDFViewer::setPageTurnPauseForTests(0);
        opener = std::make_unique<RecordingUrlOpener>();
        // The shared opener is a plain pointer and the fixture keeps ownership, so TearDown has to
        // clear it while the object still exists.
        UrlOpener::setShared(opener.get());
        // Records the names in the order they are posted. Tests clear `posted` right before the
        // step they check and compare the whole list, so an extra notification fails as well as a
        // missing one.
        for (const QString &name : {QStringLiteral("ShowMyLibrary"), QStringLiteral("CloseViewer"),
                                    QStringLiteral("ShowPDFViewer"), QStringLiteral("ShowEPUBViewer"),
                                    QStringLiteral("ShowComicViewer")})
            NotificationCenter::defaultCenter().addObserver(this, name, nullptr,
                                                            [this](const Notification &n) { posted << n.name; });
    }
    void TearDown() override
    {
        // The viewer goes first, while the observers, the opener and the data manager it may use
        // are still there.
        viewer.reset();
        // The observers were added under this same pointer; their closures capture the fixture and
        // must not outlive it.
        NotificationCenter::defaultCenter().removeObserver(static_cast<const void *>(this));
        UrlOpener::setShared(nullptr);
        StoreDataManagerTest::TearDown();
    }

    // Writes `bytes` to disk and saves a record pointing at them. Fields that a test sets on the
    // record afterwards, such as lastReadFileIndex, reach the viewer because it is given the same
    // shared object. Tests pass "user" as the store id for an imported book.
    std::shared_ptr<CoreBookInfo> pdfBook(const QString &uniqueId, const QByteArray &bytes,
                                          const QString &storeId = QStringLiteral("mivo_paxel"))
    {
        auto record = book(uniqueId, manager().GetDefaultBookShlef()->bookshelfId, storeId);
        record->contentsType = QStringLiteral("PDF");
        record->userId = QStringLiteral("reader01");
        // The folder is named after the id, so books that exist side by side in one test need
        // different ids.
        record->savePath = TestEnvironment::freshFolder(QStringLiteral("pdf-") + uniqueId) + QStringLiteral("/book.pdf");
        EXPECT_TRUE(TestEnvironment::writeFile(record->savePath, bytes));
        EXPECT_TRUE(manager().SaveBookInfo(record));
        return record;
    }

    // Opens the book and waits for the start, which also comes for files that cannot be read;
    // those end with an alert and no pdfView(). The result belongs to the fixture.
    PDFViewer *open(const std::shared_ptr<CoreBookInfo> &record)
    {
        // The new viewer is built before the assignment destroys the previous one, so for a moment
        // both exist.
        viewer = std::make_unique<PDFViewer>(record);
        // A fixed size before the start gives the page fitting and the scroll ranges the same room
        // in each test.
        viewer->view()->resize(1000, 760);
        viewer->view()->show();
        viewer->readyToStart();
        QElapsedTimer timer;
        timer.start();
        // The start is reached through the event loop, so events have to run here. After five
        // seconds the check below fails, but the pointer is still returned.
        while (!viewer->isStarted() && timer.elapsed() < 5000)
            QCoreApplication::processEvents();
        EXPECT_TRUE(viewer->isStarted());
        return viewer.get();
    }

    // Counts requests to all paths. Tests take the number after opening a book, so that requests
    // sent during the opening do not count.
    int storeRequests() const { return int(store.requests().size()); }

    // Volumes 3 and 4 of a series whose set the data manager holds under
    // `code`; answers the set.
    std::shared_ptr<CoreBookInfo> twoVolumeSeries(const QString &code, const std::shared_ptr<CoreBookInfo> &three,
                                                  const std::shared_ptr<CoreBookInfo> &four)
    {
        return ViewerTestBooks::twoVolumeSeries(manager().m_BookList(), code, three, four);
    }

    // Waits up to 20 seconds for the outline. The loader is asked for anew on each turn because it
    // can be null, as it is after a close.
    static bool waitForOutline(PDFViewer *v)
    {
        QElapsedTimer timer;
        timer.start();
        while (!(v->outlineLoader() && v->outlineLoader()->isLoaded()) && timer.elapsed() < 20000)
            QTest::qWait(5);
        return v->outlineLoader() && v->outlineLoader()->isLoaded();
    }

    // Declared before `viewer` and therefore destroyed after it.
    std::unique_ptr<RecordingUrlOpener> opener;
    std::unique_ptr<PDFViewer> viewer;
    QStringList posted;
};

TEST_F(PDFViewerTest, OpensWithDefaultsWithoutASettingsRow)
{
    PDFViewer *v = open(pdfBook(QStringLiteral("d"), pdfBytes(10)));
    ASSERT_TRUE(v->pdfView());
    EXPECT_EQ(v->pageMode(), 2);
    // Page numbers of the viewer count from 1. The row checked below holds indexes from 0, with -1
    // for a half that stays empty.
    EXPECT_EQ(v->currentPage(), 1);
    // This is the viewer's own value. The view has a separate scaleFactor(), a real multiplier
    // that reads 2.0 at 200 percent.
    EXPECT_EQ(v->scaleFactor(), 0);
    EXPECT_EQ(v->selectedThemeIdx(), 1);
    EXPECT_EQ(v->selectedFirstPageTwoPage(), 0);
    EXPECT_EQ(v->pdfView()->backgroundColor(), QColor(0x1F, 0x2E, 0x3E));
    // Page 1 alone on the right half.
    EXPECT_EQ(v->pdfView()->rowPages(), (QList<int>{-1, 0}));
    EXPECT_EQ(v->chrome()->totalPageTextField->text(), QStringLiteral("10"));
}

TEST_F(PDFViewerTest, GlobalSettingsCarryOverToTheNextBook)
{
    // Has to be set before the first book is opened: what the reader chooses there is then
    // expected under the shared key "PDF" and in a book with another id.
    manager().m_AppInfo()->isPdfApplyGlobalConfig = true;
    PDFViewer *v = open(pdfBook(QStringLiteral("g1"), pdfBytes(6)));
    v->onBGTheme(3);
    v->changePageMode(1);
    v->closeThis();
    EXPECT_EQ(manager().LoadBookConfig(QStringLiteral("PDF"))->themeIdx, 3);
    v = open(pdfBook(QStringLiteral("g2"), pdfBytes(6)));
    EXPECT_EQ(v->selectedThemeIdx(), 3);
    EXPECT_EQ(v->pageMode(), 1);
    EXPECT_EQ(v->pdfView()->backgroundColor(), QColor(Qt::black));
}

TEST_F(PDFViewerTest, AStoredPositionBeyondTheBookOpensOnTheLastPage)
{
    auto record = pdfBook(QStringLiteral("far"), pdfBytes(10));
    // Position 50 in a book of 10 pages is brought down to 10, and no alert is raised for it.
    record->lastReadFileIndex = 50;
    PDFViewer *v = open(record);
    // The book opens in spreads with page 1 alone: 1, 2-3, 4-5, 6-7, 8-9, 10. The last page starts
    // its own spread, so currentPage() gives 10 and not a lower left page.
    EXPECT_EQ(v->currentPage(), 10);
    EXPECT_EQ(v->bookState()->firstOpenAlert(), nullptr);
}

TEST_F(PDFViewerTest, AFileThatPopplerReadsForSecondsOpensWhileTheWindowAnswers)
{
    // Cut before its table and padded: poppler reads every byte of it
    // while it opens the file, about a second here.
    const auto record = pdfBook(QStringLiteral("slow"), "%PDF-1.4");
    // Replaces the few bytes written above with a file of 48 MB, large enough for the reading to
    // take noticeable time.
    ASSERT_TRUE(HostilePdfs::writeCutAndPadded(record->savePath, 48 * 1024 * 1024));
    // Does by hand what open() does, because the loop has to watch for the loading indicator and
    // allow more time.
    viewer = std::make_unique<PDFViewer>(record);
    viewer->view()->resize(1000, 760);
    viewer->view()->show();
    // The gap that this machine shows when idle is measured first and added to the limit below, so
    // a busy machine is not taken for a stalled viewer.
    const qint64 idleGap = GuiStallMeter::idleGapMs();
    GuiStallMeter stall;
    viewer->readyToStart();
    bool loadingShown = false;
    QElapsedTimer clock;
    clock.start();
    while (!viewer->isStarted() && clock.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // The indicator may be gone by the time the viewer has started, so having seen it once is
        // remembered. The five millisecond bound above keeps the looks frequent.
        loadingShown = loadingShown || viewer->view()->findChild<OrvelIndicatorView *>();
    }
    ASSERT_TRUE(viewer->isStarted());
    EXPECT_TRUE(loadingShown) << "the loading state shows while the file is read";
    // On a build with a slowdown of 1 and an idle gap of 8 ms, the longest gap has to stay under
    // 108 ms.
    EXPECT_LT(stall.longestGapMs(), 100 * ResourceMeters::kBuildSlowdown + idleGap);
    RecordProperty("gui stall ms", int(stall.longestGapMs()));
}

// Each file fails in its own way, yet all must end alike: an alert, no page view, a working way
// back and an untouched record.
TEST_F(PDFViewerTest, FaultyFilesShowTheLoadAlertAndCloseWithoutSaving)
{
    const QByteArray good = pdfBytes(3);
    PdfFixture locked;
    locked.addPage(QSizeF(600, 800), {QStringLiteral("secret")}).setLocked(true);
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"damaged", QByteArray("this is no pdf at all")},
        {"truncated", good.left(good.size() / 3)},
        {"locked", locked.bytes()},
        {"zero pages", PdfFixture().bytes()},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto record = pdfBook(QStringLiteral("bad%1").arg(n++), c.bytes);
        // Position 4 lies beyond the three pages of the good file, so a close that wrote back a
        // corrected position would change it and be noticed.
        record->lastReadFileIndex = 4;
        PDFViewer *v = open(record);
        const int before = storeRequests();
        ImageViewerAlert *alert = v->bookState()->alert(ImageViewerBookState::LoadAlert);
        ASSERT_TRUE(alert);
        // Either code will do; the test does not tie one of them to a particular file.
        EXPECT_TRUE(alert->message1().contains(QStringLiteral("E1120003")) || alert->message1().contains(QStringLiteral("E1120006")))
            << alert->message1().toStdString();
        // Without a readable document there is no view at all, so code that uses pdfView() has to
        // expect null here.
        EXPECT_FALSE(v->pdfView());
        // The back button is the way out: it is drawn, the controls for a book are not.
        EXPECT_FALSE(v->chrome()->showBookshelfButton->normalImageName().isEmpty());
        EXPECT_TRUE(v->chrome()->settingsButton->normalImageName().isEmpty());
        posted.clear();
        v->gotoBookshelf();
        EXPECT_EQ(posted, QStringList{QStringLiteral("ShowMyLibrary")});
        EXPECT_EQ(record->lastReadFileIndex, 4);
        EXPECT_EQ(record->lastReadPercent, 0);
        EXPECT_EQ(storeRequests(), before);
    }
}

TEST_F(PDFViewerTest, ClosingStoresThePositionAndPercentage)
{
    const struct {
        // The percentage is cut, not rounded: 7 of 10 gives 70, and 3 of 7 gives 42.86, stored as
        // 42.
        int pages, page, percent;
    } cases[] = {{10, 7, 70}, {7, 3, 42}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pages);
        auto record = pdfBook(QStringLiteral("p%1").arg(c.pages), pdfBytes(c.pages));
        record->lastReadFileIndex = c.page;
        PDFViewer *v = open(record);
        // The book opens in spreads, where page 7 is the right half of 6-7. After the switch to
        // single pages the viewer must still stand on 7, or the close would store 6.
        v->changePageMode(1);
        v->gotoBookshelf();
        EXPECT_EQ(record->lastReadFileIndex, c.page);
        EXPECT_EQ(record->lastReadPercent, c.percent);
    }
}

TEST_F(PDFViewerTest, AnImportedBookKeepsItsPositionLocally)
{
    // Sync is on, so it is the book's "user" store id that has to keep the bookmark and the
    // position from being sent.
    manager().m_AppInfo()->isSyncLastReadInfo = true;
    auto record = pdfBook(QStringLiteral("own"), pdfBytes(10), QStringLiteral("user"));
    PDFViewer *v = open(record);
    const int before = storeRequests();
    v->bookmark();
    v->gotoBookshelf();
    EXPECT_EQ(storeRequests(), before);
    // The reading dates are still filled in on the record, although nothing goes to the store.
    EXPECT_FALSE(record->lastReadDateStr.isEmpty());
    EXPECT_FALSE(record->lastReadUpdateDateStr.isEmpty());
}

TEST_F(PDFViewerTest, AStoreBookSendsItsPositionWhenSyncIsOn)
{
    manager().m_AppInfo()->isSyncLastReadInfo = true;
    PDFViewer *v = open(pdfBook(QStringLiteral("sync"), pdfBytes(10)));
    v->gotoBookshelf();
    const auto sent = requestsTo(PositionPath);
    ASSERT_FALSE(sent.isEmpty());
    // Several position requests may have gone out since the opening; the last one carries the
    // state at the close. Page 1 of 10 makes 10 percent.
    const QByteArray body = sent.last().body;
    EXPECT_TRUE(body.contains("\"ebookId\":\"E-sync\"")) << body.toStdString();
    EXPECT_TRUE(body.contains("\"lastReadPercent\":10")) << body.toStdString();
}

TEST_F(PDFViewerTest, PageFieldRefusesLettersAndPagesOutsideTheBook)
{
    PDFViewer *v = open(pdfBook(QStringLiteral("f"), pdfBytes(10)));
    QLineEdit *field = v->chrome()->currentPageTextField;
    // Letters bring up the hint above the pages, not an alert, and the field goes back to the
    // current page.
    field->setText(QStringLiteral("abc"));
    v->onPageMove();
    EXPECT_FALSE(v->chrome()->toolTopView->isHidden());
    EXPECT_EQ(field->text(), QStringLiteral("1"));
    // The nearest numbers on either side of the valid range 1 to 10.
    for (const char *text : {"0", "11"}) {
        SCOPED_TRACE(text);
        field->setText(QString::fromLatin1(text));
        v->onPageMove();
        ImageViewerAlert *alert = v->bookState()->alert(ImageViewerBookState::EmptyPageAlert);
        ASSERT_TRUE(alert);
        EXPECT_EQ(field->text(), QStringLiteral("1"));
        // Dismisses the alert, so that the next round finds one of its own and not this one.
        v->alertConfirmReturn();
    }
    field->setText(QStringLiteral("5"));
    v->onPageMove();
    EXPECT_EQ(v->currentPage(), 4); // the spread (4,5) with page 1 alone
}

TEST_F(PDFViewerTest, KeysArrowsAndWheelTurnOnePageAtWholePageZoom)
{
    PDFViewer *v = open(pdfBook(QStringLiteral("k"), pdfBytes(10)));
    // With single pages each turn changes the number by one; in spreads it would jump from one
    // left page to the next.
    v->changePageMode(1);
    v->handleKey(key(KeyCodes::RightArrow));
    EXPECT_EQ(v->currentPage(), 2);
    v->handleKey(key(KeyCodes::Space));
    EXPECT_EQ(v->currentPage(), 3);
    v->handleKey(key(KeyCodes::LeftArrow));
    EXPECT_EQ(v->currentPage(), 2);
    v->mouseScrollWheel(wheel(-120));
    EXPECT_EQ(v->currentPage(), 3);
    // Half notches add up to one.
    v->mouseScrollWheel(wheel(-60));
    // The first half notch is kept but turns nothing; the second brings the sum to -120 and turns
    // from 3 to 4.
    EXPECT_EQ(v->currentPage(), 3);
    v->mouseScrollWheel(wheel(-60));
    EXPECT_EQ(v->currentPage(), 4);
    v->mouseScrollWheel(wheel(120));
    EXPECT_EQ(v->currentPage(), 3);
}

TEST_F(PDFViewerTest, FitWidthShowsThePageWholeAcrossBesideTheVerticalScroller)
{
    PDFViewer *v = open(pdfBook(QStringLiteral("fw"), pdfBytes(4)));
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        v->changePageMode(mode);
        // The middle argument picks the zoom. In these tests 2 fits the width, 6 gives 100 percent
        // and 10 gives 200 percent.
        v->menuItem(nullptr, 2, nullptr);
        // Lets the new layout settle before the scroll ranges are read.
        QCoreApplication::processEvents();
        TarnoPDFView *view = v->pdfView();
        // Taller than the page area, so the vertical scroller is needed ...
        ASSERT_GT(view->verticalScrollBar()->maximum(), 0);
        // ... but nothing of the page's width lies out of sight.
        EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
        EXPECT_LE(view->documentSize().width(), view->viewport()->width());
        // The page may fall at most 12 pixels short of the viewport, so a scale that is merely
        // small enough to avoid the horizontal scroller does not pass.
        EXPECT_GE(view->documentSize().width(), view->viewport()->width() - 12);
    }
}

TEST_F(PDFViewerTest, AtTwoHundredPercentTheWheelScrollsAndTurnsAtTheEnds)
{
    PDFViewer *v = open(pdfBook(QStringLiteral("z"), pdfBytes(10)));
    v->changePageMode(1);
    // Starts from page 2 so that there is a page to turn to in both directions.
    v->handleKey(key(KeyCodes::RightArrow));
    ASSERT_EQ(v->currentPage(), 2);
    v->menuItem(nullptr, 10, nullptr);
    ASSERT_DOUBLE_EQ(v->pdfView()->scaleFactor(), 2.0);
    QScrollBar *bar = v->pdfView()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    v->mouseScrollWheel(wheel(-120));
    EXPECT_EQ(v->currentPage(), 2);
    EXPECT_GT(bar->value(), 0);
    // Put at the very bottom, the same notch that scrolled before now has nothing left to scroll
    // and turns the page.
    bar->setValue(bar->maximum());
    v->mouseScrollWheel(wheel(-120));
    EXPECT_EQ(v->currentPage(), 3);
    // After the turn the page is at its top: up turns back.
    v->mouseScrollWheel(wheel(120));
    QTest::qWait(5);
    v->pdfView()->verticalScrollBar()->setValue(0);
    v->mouseScrollWheel(wheel(120));
    EXPECT_EQ(v->currentPage(), 2);
}

TEST_F(PDFViewerTest, BackButtonClosesBeforeTheEndAndAsksAtIt)
{
    auto record = pdfBook(QStringLiteral("b"), pdfBytes(10));
    // Page 8 of 10 does not count as the end, so the viewer closes without asking.
    record->lastReadFileIndex = 8;
    PDFViewer *v = open(record);
    v->changePageMode(1);
    v->gotoBookshelf();
    EXPECT_EQ(posted, QStringList{QStringLiteral("ShowMyLibrary")});

    posted.clear();
    // The end begins before the last page: 9 of 10 already brings up the question, and nothing is
    // posted until it is answered.
    record->lastReadFileIndex = 9;
    v = open(record);
    v->changePageMode(1);
    v->gotoBookshelf();
    EXPECT_TRUE(posted.isEmpty());
    ASSERT_TRUE(v->bookState()->alert(ImageViewerBookState::AllReadAlert));
    v->alertYesButtonReturn();
    EXPECT_EQ(posted, QStringList{QStringLiteral("ShowMyLibrary")});
    EXPECT_EQ(record->finishRead, 1);

    posted.clear();
    // The record still holds page 9 and finishRead 1 from the round before, so the question comes
    // again; the other answer must take the mark back to 0.
    v = open(record);
    v->changePageMode(1);
    v->gotoBookshelf();
    v->alertOtherReturn();
    EXPECT_EQ(record->finishRead, 0);
    // No finish date goes to the store.
    EXPECT_TRUE(record->finishReadDateStr.isEmpty());
}

TEST_F(PDFViewerTest, BookmarkOfAPageIsStoredAndRemoved)
{
    auto record = pdfBook(QStringLiteral("bm"), pdfBytes(20));
    // Page 5 of 20 is expected to be stored as 25 percent.
    record->lastReadFileIndex = 5;
    PDFViewer *v = open(record);
    v->changePageMode(1);
    ASSERT_EQ(v->currentPage(), 5);
    const int before = int(requestsTo(ScrapPath).size());
    v->bookmark();
    EXPECT_TRUE(v->bookMarkShown());
    // Read from the data manager and not from the viewer's own list, so that the check covers what
    // was really saved. No result counts as an empty list.
    auto stored = manager().LoadScrapList(record->ebookId).value_or(QList<std::shared_ptr<CoreBookAnnotation>>{});
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0]->annotationType, 1);
    EXPECT_EQ(stored[0]->fileIndex, 5);
    EXPECT_EQ(stored[0]->pagePercent, 25);
    const auto created = requestsTo(ScrapPath);
    ASSERT_GT(created.size(), before);
    // The same call on a marked page removes the mark.
    v->bookmark();
    EXPECT_FALSE(v->bookMarkShown());
    stored = manager().LoadScrapList(record->ebookId).value_or(QList<std::shared_ptr<CoreBookAnnotation>>{});
    EXPECT_TRUE(stored.isEmpty());
    bool sawCreate = false, sawDelete = false;
    // Looks at all bookmark requests of this test together; the quoted letter in the body tells a
    // creation, "C", from a deletion, "D".
    for (const auto &request : requestsTo(ScrapPath)) {
        sawCreate = sawCreate || request.body.contains("\"C\"");
        sawDelete = sawDelete || request.body.contains("\"D\"");
    }
    EXPECT_TRUE(sawCreate);
    EXPECT_TRUE(sawDelete);
}

// Pairing the pages anew (the first page alone or in a spread) shows other
// pages: the bookmark mark follows the pages now shown.
TEST_F(PDFViewerTest, TheBookmarkMarkFollowsThePagesWhenThePairingChanges)
{
    auto record = pdfBook(QStringLiteral("bmpair"), pdfBytes(12));
    record->lastReadFileIndex = 1;
    PDFViewer *v = open(record);
    v->changePageMode(2);
    v->pageMove(3);
    v->bookmark();
    ASSERT_TRUE(v->bookMarkShown());
    const auto stored = manager().LoadScrapList(record->ebookId).value_or(QList<std::shared_ptr<CoreBookAnnotation>>{});
    ASSERT_EQ(stored.size(), 1);
    // The marked page is read back, not assumed, because the comparison below works for either
    // half of the spread.
    const int marked = stored[0]->fileIndex;
    // Two rounds: to the other pairing and back again.
    for (int toggle = 0; toggle < 2; ++toggle) {
        v->firstPageTwoMode();
        // With page 1 alone the pairs run 2-3, 4-5; with it in a spread they run 1-2, 3-4. A mark
        // on page 2 has to show on 1-2 and on 2-3, but not on 3-4.
        const int left = PagePairing::leftPageOf(v->currentPage(), 2, v->selectedFirstPageTwoPage());
        EXPECT_EQ(v->bookMarkShown(), left == marked || left + 1 == marked)
            << "pages " << left << "-" << left + 1 << ", bookmark on " << marked;
    }
}

TEST_F(PDFViewerTest, ABookmarkThatIsNotStoredIsNeitherShownNorSent)
{
    auto record = pdfBook(QStringLiteral("bmfail"), pdfBytes(10));
    record->lastReadFileIndex = 3;
    PDFViewer *v = open(record);
    v->changePageMode(1);
    const auto scrapRequests = [this] { return int(requestsTo(ScrapPath).size()); };
    // Asks the database each time, so it tells what is stored even where the viewer shows
    // something else.
    const auto stored = [&] {
        return manager().LoadScrapList(record->ebookId).value_or(QList<std::shared_ptr<CoreBookAnnotation>>{}).size();
    };
    // A TEMP trigger exists just for the connection that creates it, so this has to be the
    // connection through which bookmarks are written.
    TQSQLite &sql = *db().mSQLite();

    // RAISE(ABORT) makes the insert fail and undoes it, much as a full disk would, while reading
    // still works.
    ASSERT_TRUE(sql.executeStatements(QStringLiteral(
        "CREATE TEMP TRIGGER refuseMarks BEFORE INSERT ON BookAnnotation BEGIN SELECT RAISE(ABORT, 'full'); END;")));
    int before = scrapRequests();
    v->bookmark();
    EXPECT_FALSE(v->bookMarkShown());
    EXPECT_EQ(stored(), 0);
    // Gives a request that is sent late the time to show up before the count is compared.
    QTest::qWait(50);
    EXPECT_EQ(scrapRequests(), before) << "nothing reaches the store";
    // Must go before the next step, which needs a bookmark that is really stored.
    ASSERT_TRUE(sql.executeStatements(QStringLiteral("DROP TRIGGER refuseMarks;")));

    v->bookmark();
    ASSERT_TRUE(v->bookMarkShown());
    ASSERT_EQ(stored(), 1);
    // Now the deletion fails instead: the row stays, so the mark must stay too.
    ASSERT_TRUE(sql.executeStatements(QStringLiteral(
        "CREATE TEMP TRIGGER keepMarks BEFORE DELETE ON BookAnnotation BEGIN SELECT RAISE(ABORT, 'locked'); END;")));
    // Lets the request for the creation above go out first, so that it falls before the new count.
    QTest::qWait(50);
    before = scrapRequests();
    v->bookmark();
    EXPECT_TRUE(v->bookMarkShown()) << "the mark that is still stored stays shown";
    EXPECT_EQ(stored(), 1);
    QTest::qWait(50);
    // Looks just at requests made since the count, and refuses deletions alone; other bookmark
    // requests may pass.
    for (const auto &request : requestsTo(ScrapPath).mid(before))
        EXPECT_FALSE(request.body.contains("\"D\"")) << "no deletion reaches the store";
    ASSERT_TRUE(sql.executeStatements(QStringLiteral("DROP TRIGGER keepMarks;")));
}

TEST_F(PDFViewerTest, TwoImportedBooksKeepSeparateBookmarks)
{
    auto one = pdfBook(QStringLiteral("i1"), pdfBytes(5), QStringLiteral("user"));
    auto two = pdfBook(QStringLiteral("i2"), pdfBytes(5), QStringLiteral("user"));
    // Bookmarks are looked up by ebookId, so each imported book gets its own unique id there to
    // keep the two lists apart.
    one->ebookId = one->uniqueId;
    two->ebookId = two->uniqueId;
    // Both books open on page 1, so a mark that leaked from one to the other would show at once.
    open(one)->bookmark();
    viewer->closeThis();
    PDFViewer *v = open(two);
    EXPECT_FALSE(v->bookMarkShown());
    EXPECT_TRUE(v->bookState()->scrapListArray().isEmpty());
}

TEST_F(PDFViewerTest, SidePanelsExcludeEachOther)
{
    PDFViewer *v = open(pdfBook(QStringLiteral("s"), PdfFixture::standard().bytes()));
    v->onClickScrapListView();
    ASSERT_TRUE(v->scrapListViewController());
    // Opening the outline has to close the bookmark list first. The layer checked below is visible
    // as long as one of the side panels is open.
    v->showTOC();
    EXPECT_FALSE(v->scrapListViewController());
    ASSERT_TRUE(v->tocViewController());
    EXPECT_FALSE(v->chrome()->uBlockActionBaseAlertView->isHidden());
    // A second call closes the panel again and takes the layer away.
    v->showTOC();
    EXPECT_FALSE(v->tocViewController());
    EXPECT_TRUE(v->chrome()->uBlockActionBaseAlertView->isHidden());

    v->showSearchStringViewController();
    ASSERT_TRUE(v->searchTextViewController());
    // A made-up hit on the first page. Closing the search must clear such highlights, or they
    // would stay on the page without a panel to remove them.
    v->highlightSelections({PdfSelection{0, {QRectF(1, 1, 5, 5)}, QStringLiteral("a"), QStringLiteral("a")}}, nullptr);
    v->searchTextViewController()->close();
    EXPECT_FALSE(v->searchTextViewController());
    EXPECT_TRUE(v->chrome()->uBlockActionBaseAlertView->isHidden());
    EXPECT_TRUE(v->pdfView()->highlightedSelections().isEmpty());
}

TEST_F(PDFViewerTest, TheSettingsPanelIsOpaqueTitledAndLegible)
{
    PDFViewer *v = open(pdfBook(QStringLiteral("st"), pdfBytes(4)));
    // Puts the ribbon on the page, since one of the points sampled below is there to prove that it
    // does not shine through the panel.
    v->bookmark();
    ASSERT_FALSE(v->chrome()->bookMarkImageView->isHidden()) << "the ribbon lies under the panel";
    v->onClickSetting();
    QWidget *panel = v->chrome()->viewerSettingView;
    ASSERT_FALSE(panel->isHidden());
    ASSERT_TRUE(v->chrome()->viewerSettingTitle);
    EXPECT_EQ(v->chrome()->viewerSettingTitle->text(), Localized::string(QStringLiteral("ImageViewerSettingsTitle")));
    EXPECT_TRUE(v->chrome()->viewerSettingTitle->isVisibleTo(panel));

    const QImage shot = v->view()->grab().toImage();
    const QPoint at = panel->pos();
    // Its own ground between its controls, also where the ribbon lies under it.
    const QRect ribbon = v->chrome()->bookMarkImageView->geometry().translated(-at);
    // Points within the panel that lie between its controls. Moving a control onto one of them
    // makes the test read the control's colour, so the point has to move too.
    const QPoint grounds[] = {{5, 38}, {panel->width() - 8, 95}, {panel->width() / 2, panel->height() - 6},
                              {ribbon.center().x(), 38}};
    // The mask drops the alpha byte, so 0xFF1F2E3E compares equal to 0x1F2E3E.
    for (const QPoint &p : grounds)
        EXPECT_EQ(shot.pixelColor(at + p).rgb() & 0xFFFFFF, 0x1F2E3Eu) << p.x() << "," << p.y();
    const QColor label = v->chrome()->pageSetupLabel->palette().color(QPalette::WindowText);
    EXPECT_GE(ColorContrast::ratio(label, shot.pixelColor(at + QPoint(5, 38))), ColorContrast::LegibleRatio);
}

TEST_F(PDFViewerTest, OutlineChoicesMoveWithinTheBookOnly)
{
    PDFViewer *v = open(pdfBook(QStringLiteral("o"), PdfFixture::standard().bytes()));
    v->changePageMode(1);
    // The outline is read in the background, so the list may still be empty right after the book
    // has opened.
    ASSERT_TRUE(waitForOutline(v));
    EXPECT_EQ(v->indexTocArray().size(), 6);
    EXPECT_EQ(v->indexTocArray()[3].value(QStringLiteral("page")).toString(), QStringLiteral("0"));
    v->showTOC();
    ViewerTOCViewController *toc = v->tocViewController();
    ASSERT_TRUE(toc);
    // The model is a tree in which row 2 is the third entry of the top level. indexTocArray() is
    // one flat list, so row numbers of the two do not match.
    QStandardItemModel *model = toc->model();
    // "Chapter 2" leads to page 4.
    toc->selectEntry(model->index(2, 0));
    EXPECT_EQ(v->currentPage(), 4);
    // The jump remembers the page it came from, so the reader can go back.
    EXPECT_EQ(v->prevPage(), 1);
    // No destination: nowhere.
    toc->selectEntry(model->index(1, 0));
    EXPECT_EQ(v->currentPage(), 4);
    EXPECT_EQ(v->bookState()->firstOpenAlert(), nullptr);
}

#ifdef __SANITIZE_ADDRESS__
// The sanitizer slows every paint and layout several times over.
constexpr qint64 kStallScale = 3;
#else
// Without the sanitizer the limits count as written: 100 ms stays 100 ms, where the sanitized
// build allows 300.
constexpr qint64 kStallScale = 1;
#endif

// Holds each outline read back for a while, as a slow disk would.
struct OutlineReadDelay {
    // The delay belongs to the loader class, not to one loader. The destructor takes it back even
    // when a failed ASSERT leaves the test early.
    explicit OutlineReadDelay(int milliseconds) { PdfOutlineLoader::setReadDelayForTests(milliseconds); }
    ~OutlineReadDelay() { PdfOutlineLoader::setReadDelayForTests(0); }
};

// The longest time the GUI thread went without running a 5 ms timer
// while `work` ran and then until `done` held.
template <typename Work, typename Done>
qint64 longestGuiStall(Work work, Done done)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        // While the GUI thread is busy the timer cannot fire, so a block of 80 ms shows up as a
        // gap of 80 ms or more at the next tick. An idle loop gives gaps of about 5 ms.
        longest = std::max(longest, clock.elapsed() - last);
        last = clock.elapsed();
    });
    ticker.start();
    work();
    // Gives up after 30 seconds without saying so; the caller has to check for itself that `done`
    // holds.
    while (!done() && clock.elapsed() < 30000)
        QTest::qWait(5);
    // Keeps measuring a little longer, so that work which the finished read leaves in the event
    // loop is counted as well.
    QTest::qWait(50);
    // Counts the stretch after the last tick, which no tick has measured yet.
    longest = std::max(longest, clock.elapsed() - last);
    return longest;
}

TEST_F(PDFViewerTest, DeepAndLongOutlinesAreReadOffTheGuiThreadAndListedToTheirCaps)
{
    PdfFixture wide;
    wide.addPage(QSizeF(600, 800));
    QList<PdfFixture::OutlineEntry> flat;
    // More entries than the loader keeps: 12,000 go in and the list is expected to end with "Entry
    // 10000".
    for (int i = 1; i <= 12000; ++i)
        flat << PdfFixture::OutlineEntry{QStringLiteral("Entry %1").arg(i), 0, QString(), {}};
    wide.setOutline(flat);
    // The first outline has one entry on each level, so it lists as many rows as it is deep and
    // expects MaxDepth for both. The second is flat: depth 1, with its rows stopped by MaxEntries.
    const struct {
        const char *name;
        QByteArray pdf;
        int depth;
        int listed;
        QString last;
        // The longest the GUI thread may go without a turn of its event
        // loop: laying out the panel's 10,000 rows takes tens of
        // milliseconds of its own.
        qint64 longestStall;
    } cases[] = {
        {"20,000 levels", ViewerTestBooks::deepOutlinePdf(20000), PdfOutlineLoader::MaxDepth, PdfOutlineLoader::MaxDepth,
         QStringLiteral("Level 32"), 100},
        {"12,000 entries", wide.bytes(), 1, PdfOutlineLoader::MaxEntries, QStringLiteral("Entry 10000"), 200},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The reader opens the panel while the read is still under way.
        OutlineReadDelay delay(300);
        PDFViewer *v = open(pdfBook(QStringLiteral("outline%1").arg(n++), c.pdf, QStringLiteral("user")));
        // The opening page's renders arrive first.
        QTest::qWait(100);
        ASSERT_TRUE(v->outlineLoader());
        // Shows that the case is the intended one. The 300 ms hold has to outlast the 100 ms wait,
        // or the panel would open on an outline that is already complete.
        EXPECT_FALSE(v->outlineLoader()->isLoaded());
        const qint64 stall = longestGuiStall([&] { v->showTOC(); },
                                             [&] { return v->outlineLoader() && v->outlineLoader()->isLoaded(); });
        // The measurement may also have ended on its time limit, so the outline is checked once
        // more before anything is read from it.
        ASSERT_TRUE(v->outlineLoader() && v->outlineLoader()->isLoaded());
        EXPECT_LT(stall, c.longestStall * kStallScale) << "the GUI thread stalled while the outline was read and shown";

        // The panel, open before the outline was in, shows it up to the cap.
        ViewerTOCViewController *toc = v->tocViewController();
        ASSERT_TRUE(toc);
        // Goes down by the first child until a node has none, so each level adds one.
        int depth = 0;
        for (QModelIndex node; toc->model()->rowCount(node) > 0; node = toc->model()->index(0, 0, node))
            ++depth;
        EXPECT_EQ(depth, c.depth);
        int rows = 0;
        // Walks the whole tree with a list as its stack, starting from the invalid index that
        // stands for the root. Every parent adds the number of its children, which counts each
        // entry once.
        QList<QModelIndex> pending{QModelIndex()};
        while (!pending.isEmpty()) {
            const QModelIndex parent = pending.takeLast();
            for (int row = 0; row < toc->model()->rowCount(parent); ++row)
                pending << toc->model()->index(row, 0, parent);
            rows += toc->model()->rowCount(parent);
        }
        EXPECT_EQ(rows, c.listed);
        EXPECT_EQ(v->indexTocArray().size(), c.listed);
        EXPECT_EQ(v->indexTocArray().last().value(QStringLiteral("title")).toString().toStdString(), c.last.toStdString());

        // Closing with the whole listing open takes no time either.
        QElapsedTimer timer;
        timer.start();
        v->closeThis();
        // Taking down the panel and its rows is part of the measured time. `v` points to nothing
        // from here on.
        viewer.reset();
        EXPECT_LT(timer.elapsed(), 500);
    }
}

TEST_F(PDFViewerTest, ClosingWhileTheOutlineIsReadDoesNotWaitForIt)
{
    OutlineReadDelay delay(300);
    PDFViewer *v = open(pdfBook(QStringLiteral("deep"), ViewerTestBooks::deepOutlinePdf(20000), QStringLiteral("user")));
    v->showTOC();
    ASSERT_TRUE(v->outlineLoader());
    // The read has to be under way still, or the close below would have nothing to wait for.
    EXPECT_FALSE(v->outlineLoader()->isLoaded());
    posted.clear();
    QElapsedTimer timer;
    timer.start();
    v->gotoBookshelf();
    EXPECT_EQ(posted, QStringList{QStringLiteral("ShowMyLibrary")});
    // The viewer lets go of its loader at the close, without waiting for the worker.
    EXPECT_FALSE(v->outlineLoader());
    viewer.reset();
    // The limit lies below the 300 ms hold, so a close that waited for the read could not meet it.
    EXPECT_LT(timer.elapsed(), 250) << "closing waited for the outline";
    // The worker finishes later; its result has nowhere to go.
    QTest::qWait(600);
    // A late result must not post anything: the one notification is still the one from the close.
    EXPECT_EQ(posted.size(), 1);
}

TEST_F(PDFViewerTest, NextVolumeOfASeriesOpensInItsOwnViewer)
{
    auto three = pdfBook(QStringLiteral("v3"), pdfBytes(3));
    auto four = pdfBook(QStringLiteral("v4"), pdfBytes(3));
    auto set = twoVolumeSeries(QStringLiteral("set"), three, four);
    // The set holds the same shared object, so the change of kind is seen there too.
    four->contentsType = QStringLiteral("EPUB");
    three->lastReadFileIndex = 3;
    PDFViewer *v = open(three);
    v->changePageMode(1);
    // On the last page there is nothing to turn to, so the viewer offers the next volume instead.
    v->onNext();
    ImageViewerAlert *alert = v->bookState()->alert(ImageViewerBookState::LastPageNextBookAlert);
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->hasYesButton());
    EXPECT_EQ(v->bookState()->nextBookInfo(), four);

    // The store does not answer the sync: the viewer still saves and goes
    // back to where it came from.
    posted.clear();
    v->alertYesButtonReturn();
    // No reply is set for the sync, so the EPUB viewer is not asked for, although volume 4 was
    // accepted.
    EXPECT_EQ(posted, QStringList{QStringLiteral("ShowMyLibrary")});
    EXPECT_EQ(three->lastReadFileIndex, 3);

    // Without volume 4 only the confirm button.
    set->setEbookList.removeLast();
    // The list just shortened belongs to the set the data manager holds, so the viewer opened now
    // finds no following volume.
    v = open(three);
    v->changePageMode(1);
    v->onNext();
    alert = v->bookState()->alert(ImageViewerBookState::LastPageNextBookAlert);
    ASSERT_TRUE(alert);
    EXPECT_FALSE(alert->hasYesButton());
    EXPECT_TRUE(alert->hasConfirmButton());
}

TEST_F(PDFViewerTest, ANoToTheNextVolumeGivesTheKeysBackToThePages)
{
    auto three = pdfBook(QStringLiteral("k3"), pdfBytes(3));
    auto four = pdfBook(QStringLiteral("k4"), pdfBytes(3));
    twoVolumeSeries(QStringLiteral("kset"), three, four);
    three->lastReadFileIndex = 3;
    PDFViewer *v = open(three);
    v->changePageMode(1);
    // Puts the view in a window that can become active. Keyboard focus needs one, so the test is
    // skipped, not failed, where the platform gives none.
    ViewerHostWindow host(v->view());
    if (!host.showActive())
        GTEST_SKIP() << "the viewer's window never became active, so no widget has the keyboard";

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    ImageViewerAlert *alert = v->bookState()->alert(ImageViewerBookState::LastPageNextBookAlert);
    ASSERT_TRUE(alert && alert->hasNoButton());
    auto *panel = qobject_cast<ViewerAlertPanel *>(alert->view());
    ASSERT_TRUE(panel);
    // A real click on the button, not a call to the answer method, because the click and the
    // closing panel are what could leave the keyboard elsewhere.
    QTest::mouseClick(panel->noButton, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_FALSE(v->bookState()->alert(ImageViewerBookState::LastPageNextBookAlert));
    EXPECT_EQ(v->currentPage(), 3);

    QWidget *keyboard = QApplication::focusWidget();
    ASSERT_TRUE(keyboard);
    // Focus has to return to the view itself. The Left key sent below then turns from 3 to 2; with
    // focus lost, the arrow keys would seem dead.
    EXPECT_EQ(keyboard, v->view());
    QTest::keyClick(keyboard, Qt::Key_Left);
    EXPECT_EQ(v->currentPage(), 2);
}

// A reader without a mouse reaches every tool bar button with Tab, sees
// which one has the keyboard, and presses it with Space; a click still
// leaves the keyboard with the page.
TEST_F(PDFViewerTest, TabReachesTheToolBarButtonsWhichShowTheKeyboardAndPressWithSpace)
{
    PDFViewer *v = open(pdfBook(QStringLiteral("tab"), PdfFixture::standard().bytes()));
    ViewerHostWindow host(v->view());
    if (!host.showActive())
        GTEST_SKIP() << "the viewer's window never became active, so no widget has the keyboard";
    ImageViewerChrome *c = v->chrome();
    const QList<QWidget *> chain = host.tabChain();
    EXPECT_EQ(ViewerHostWindow::unreachedButtons(c->headView, chain), QStringList());

    OrvelButton *toc = c->tocButton;
    v->view()->setFocus();
    // Taken while the view has the keyboard, for comparison with the same button once it has the
    // focus.
    const QImage resting = toc->grab().toImage();
    // The second condition keeps the loop from running forever when Tab does not lead to the
    // button.
    while (QApplication::focusWidget() != toc && chain.contains(toc))
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_NE(toc->grab().toImage(), resting) << "the button with the keyboard looks like the others";
    QTest::keyClick(toc, Qt::Key_Space);
    EXPECT_TRUE(v->tocViewController());
    // Closes the outline that Space opened, so the click below meets a viewer without a panel.
    v->closeSideView(0);

    v->view()->setFocus();
    QTest::mouseClick(c->bookMarkButton, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), v->view());
}

// In full screen the button that brings the tool bar back is there to be
// seen, not an empty square that only its tooltip betrays, and with the
// tool bar brought back it covers none of its buttons.
TEST_F(PDFViewerTest, TheShowToolbarButtonOfFullScreenIsDrawnAndCoversNoOtherButton)
{
    PDFViewer *v = open(pdfBook(QStringLiteral("fs"), PdfFixture::standard().bytes()));
    ImageViewerChrome *c = v->chrome();
    c->applyFullScreen(true);
    ASSERT_TRUE(c->showToolbarButton->isVisibleTo(v->view()));
    const QImage button = c->showToolbarButton->grab().toImage();
    const QColor header = c->headView->palette().color(QPalette::Window);
    // 1.0 is the lowest ratio there is, that of a colour with itself, so an empty button stays at
    // it and fails.
    double best = 1.0;
    // Looks for the one pixel that stands out best. Pixels that are largely transparent are passed
    // over, since their own colour is not what the reader sees.
    for (int y = 0; y < button.height(); ++y)
        for (int x = 0; x < button.width(); ++x)
            if (button.pixelColor(x, y).alpha() > 200)
                best = std::max(best, ColorContrast::ratio(button.pixelColor(x, y), header));
    EXPECT_GE(best, 3.0) << "nothing on the button stands out";

    v->showMenuOnFullScreen();
    ASSERT_TRUE(c->headView->isVisibleTo(v->view()));
    QCoreApplication::processEvents();
    const QRect toggle = c->showToolbarButton->geometry();
    for (QAbstractButton *button : c->headView->findChildren<QAbstractButton *>()) {
        // Hidden buttons keep a geometry too, but cannot be covered.
        if (!button->isVisibleTo(v->view()))
            continue;
        // Brought into the view's coordinates to compare with the toggle, whose geometry() is
        // relative to its own parent.
        const QRect place(button->mapTo(v->view(), QPoint(0, 0)), button->size());
        EXPECT_FALSE(place.intersects(toggle)) << button->toolTip().toStdString();
    }
    c->applyFullScreen(false);
}

TEST_F(PDFViewerTest, LinksOpenOnlyWebAddressesOnAPress)
{
    PDFViewer *v = open(pdfBook(QStringLiteral("l"), PdfFixture::standard().bytes()));
    v->changePageMode(1);
    v->menuItem(nullptr, 6, nullptr); // 100 %: page points are pixels
    TarnoPDFView *view = v->pdfView();
    const QRectF page = view->pageRectInViewport(0);
    auto pressAt = [&](double pdfX, double pdfY) {
        ViewerEvent evt;
        // PDF coordinates start at the bottom and the view's at the top, on a page 792 points
        // high. At 100 percent, y = 580 lies 792 - 580 = 212 pixels below the page's upper edge.
        const QPointF inViewport(page.x() + pdfX, page.y() + (792 - pdfY));
        // The viewer expects positions in its own view, not in the viewport of the page view.
        evt.locationInView = view->viewport()->mapTo(v->view(), inViewport.toPoint());
        // Down and up at one place, with no move between, make a press and not a drag.
        v->mouseDragDown(evt);
        v->mouseDragUp(evt);
    };
    pressAt(50, 580); // https
    ASSERT_EQ(opener->opened.size(), 1);
    EXPECT_EQ(opener->opened[0], QUrl(QStringLiteral("https://example.com/b")));
    pressAt(50, 520); // file
    pressAt(50, 490); // javascript
    pressAt(50, 550); // mailto
    EXPECT_EQ(opener->opened.size(), 1);

    QList<QPointF> passed;
    QObject::connect(v, &PDFViewer::mouseDownPassedOn, [&](const QPointF &p) { passed << p; });
    // Once closed, the viewer no longer handles the press but hands it on through the signal.
    v->closeThis();
    ViewerEvent outside;
    outside.locationInView = QPointF(5, 5);
    v->mouseDragDown(outside);
    EXPECT_EQ(passed.size(), 1);
}

TEST_F(PDFViewerTest, RendersRunOffTheGuiThreadAndPrefetchTheNextPage)
{
    PDFViewer *v = open(pdfBook(QStringLiteral("r"), pdfBytes(6)));
    v->changePageMode(1);
    TarnoPDFView *view = v->pdfView();
    PdfPageRenderer *renderer = view->renderer();
    QSignalSpy painted(view, &TarnoPDFView::rowPainted);
    QElapsedTimer timer;
    timer.start();
    // Wait for the next page's prefetch.
    const QSize size = PdfPageRenderer::cappedPixelSize(QSizeF(600, 800) * view->scaleFactor() * view->devicePixelRatioF());
    // Index 1 is the second page. The cache is asked for an exact pixel size, so `size` has to be
    // worked out from the same scale and pixel ratio that the view uses.
    while (renderer->cached(1, size).isNull() && timer.elapsed() < 10000)
        QTest::qWait(10);
    ASSERT_FALSE(renderer->cached(1, size).isNull());
    EXPECT_FALSE(renderer->renderThreads().contains(QThread::currentThreadId()));
    // Without this the check above would also pass if no render had been recorded at all.
    EXPECT_FALSE(renderer->renderThreads().isEmpty());
    const int renders = renderer->renderCount();
    v->onNext();
    // repaint() paints before it returns, so the spy has its signal by the next line.
    view->viewport()->repaint();
    EXPECT_GE(painted.size(), 1);
    EXPECT_EQ(view->pageNumber(), 1);
    // The turn painted from the cache; the renders since are prefetches only.
    EXPECT_FALSE(renderer->cached(1, size).isNull());
    // The turn may start one new render at most, the prefetch for the page after it; a second
    // would mean that the shown page was drawn again.
    EXPECT_LE(renderer->renderCount(), renders + 1);
}

TEST(PdfPageRendererTest, APageRenderedInBandsIsThePageRenderedWhole)
{
    PdfFixture pdf;
    pdf.addPage(QSizeF(600, 800), {QStringLiteral("first line of text"), QStringLiteral("second line of text")});
    const QString path = TestEnvironment::freshFolder(QStringLiteral("bands")) + QStringLiteral("/book.pdf");
    ASSERT_TRUE(TestEnvironment::writeFile(path, pdf.bytes()));
    PdfPageRenderer renderer(path);
    // The opening page is rendered whole; bands come after it.
    QElapsedTimer timer;
    timer.start();
    // The third value asks for the number of bands. This small size just gets the first render,
    // the undivided one, out of the way.
    renderer.request({{0, QSize(150, 200), PdfPageRenderer::WorkerCount}});
    while (renderer.cached(0, QSize(150, 200)).isNull() && timer.elapsed() < 10000)
        QTest::qWait(5);
    const int before = renderer.renderCount();
    const QSize size(450, 600);
    renderer.request({{0, size, PdfPageRenderer::WorkerCount}});
    while (renderer.cached(0, size).isNull() && timer.elapsed() < 10000)
        QTest::qWait(5);
    const QImage banded = renderer.cached(0, size);
    ASSERT_EQ(banded.size(), size);
    // Each band counts as a render of its own, so the count shows that the page really was
    // divided.
    EXPECT_EQ(renderer.renderCount(), before + PdfPageRenderer::WorkerCount);

    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    // The hints have to match those of the renderer, or the edges of the letters would differ
    // between the two images.
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    // 450 pixels for 600 points is a scale of 0.75, and 72 * 0.75 = 54 dots per inch.
    const QImage whole =
        std::unique_ptr<Poppler::Page>(document->page(0))->renderToImage(54, 54, 0, 0, size.width(), size.height());
    // Both images are brought to one format, so that the comparison is about the pixels alone.
    EXPECT_EQ(banded.convertToFormat(QImage::Format_RGB32), whole.convertToFormat(QImage::Format_RGB32));
}

TEST(PdfPageRendererTest, ARenderNoLongerAskedForStopsAndNeverArrives)
{
    const QString path = TestEnvironment::freshFolder(QStringLiteral("stop")) + QStringLiteral("/book.pdf");
    ASSERT_TRUE(TestEnvironment::writeFile(path, pdfBytes(3)));
    PdfPageRenderer renderer(path);
    QList<int> arrived;
    QObject::connect(&renderer, &PdfPageRenderer::pageRendered, [&](int page) { arrived << page; });
    // Holds a worker long enough for the request to be changed before it starts to draw.
    PdfPageRenderer::setRenderDelayForTests(300);
    const QSize size(300, 400);
    renderer.request({{0, size, 1}});
    // Page 0 is taken by a worker, which waits before rendering.
    QElapsedTimer timer;
    timer.start();
    while (renderer.renderCount() == 0 && timer.elapsed() < 5000)
        QTest::qWait(1);
    // A new request replaces the old one: page 0 is not in it, so its render is no longer wanted.
    renderer.request({{2, size, 1}});
    // Taken back before page 2 is awaited, so that the delay is not what the test waits for.
    PdfPageRenderer::setRenderDelayForTests(0);
    while (renderer.cached(2, size).isNull() && timer.elapsed() < 10000)
        QTest::qWait(5);
    ASSERT_FALSE(renderer.cached(2, size).isNull());
    // Longer than the 300 ms hold, so the worker with page 0 has woken by now and would have
    // delivered it.
    QTest::qWait(400);
    EXPECT_EQ(arrived, QList<int>{2});
    EXPECT_TRUE(renderer.cached(0, size).isNull());
    // Giving up a render is not a failure, so the page must not be marked as one that cannot be
    // drawn.
    EXPECT_FALSE(renderer.failed(0, size));
}

TEST_F(PDFViewerTest, ClosingDuringASlowRenderReturnsAtOnce)
{
    // Set before the opening so that the first page is already held. The viewer starts all the
    // same, since the start does not wait for a render.
    PdfPageRenderer::setRenderDelayForTests(2000);
    PDFViewer *v = open(pdfBook(QStringLiteral("slow"), pdfBytes(3)));
    QTest::qWait(50);
    QElapsedTimer timer;
    timer.start();
    v->gotoBookshelf();
    viewer.reset();
    QCoreApplication::processEvents();
    // Half of the hold: a close that waited for the worker would take about two seconds.
    EXPECT_LT(timer.elapsed(), 1000);
    PdfPageRenderer::setRenderDelayForTests(0);
}

TEST_F(PDFViewerTest, AWheelOpensTheViewsOwnWindowWhereAGoToLinkMovesToItsPage)
{
    // A short interval, so that the way back out of the interactive state can be seen within the
    // test.
    TarnoPDFView::setInteractiveIntervalForTests(150);
    PDFViewer *v = open(pdfBook(QStringLiteral("w"), PdfFixture::standard().bytes()));
    v->changePageMode(1);
    v->menuItem(nullptr, 6, nullptr); // 100 %: the page is taller than its area
    TarnoPDFView *view = v->pdfView();
    ASSERT_GT(view->verticalScrollBar()->maximum(), 0);
    // At rest the mouse goes through the page view to the viewer, which handles presses and drags
    // itself.
    EXPECT_TRUE(view->testAttribute(Qt::WA_TransparentForMouseEvents));
    v->mouseScrollWheel(wheel(-120));
    EXPECT_TRUE(view->isInteractive());
    EXPECT_FALSE(view->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The GoTo link to the third page, at 450-470 points from the bottom.
    const QRectF page = view->pageRectInViewport(0);
    // The page rectangle is read after the notch because the wheel has scrolled it. The link lies
    // 792 - 460 = 332 pixels below the page's upper edge.
    const QPoint link(int(page.x() + 60), int(page.y() + (792 - 460)));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, link);
    // The view counts from 0 and the viewer from 1, so 2 here and 3 below are the same page.
    EXPECT_EQ(view->pageNumber(), 2);
    // A jump beyond the next page lands on the link's page, with history.
    EXPECT_EQ(v->currentPage(), 3);
    EXPECT_EQ(v->prevPage(), 1);
    // Longer than the 150 ms interval, after which the view has to let the mouse through again.
    QTest::qWait(250);
    EXPECT_FALSE(view->isInteractive());
    EXPECT_TRUE(view->testAttribute(Qt::WA_TransparentForMouseEvents));
    TarnoPDFView::setInteractiveIntervalForTests(500);
}

TEST_F(PDFViewerTest, YesToTheNextVolumeSyncsItAndOpensItInTheViewerOfItsKind)
{
    // With this reply the sync succeeds, and the next volume can open. Without one the viewer goes
    // back to the library.
    store.setReply(QStringLiteral("/Service/Synchronization/SyncService/RequestSelectedEbookSync"),
                   FakeStore::Reply::json(R"J({"resultCode":"100","syncEbookList":[]})J"));
    // A series can go on in another kind of book: the next volume opens in
    // the viewer of its own kind, not in a PDF viewer.
    const struct {
        const char *name;
        const char *contentsType;
        const char *notification;
    } cases[] = {
        {"an EPUB volume", "EPUB", "ShowEPUBViewer"},
        {"a comic volume", "COMIC", "ShowComicViewer"},
        {"a volume of page images", "ZIP", "ShowComicViewer"},
        {"a PDF volume", "PDF", "ShowPDFViewer"},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets its own series and book ids, so nothing from an earlier case can answer
        // for it.
        const QString series = QStringLiteral("series%1").arg(++n);
        auto three = pdfBook(QStringLiteral("n3-%1").arg(n), pdfBytes(2));
        auto four = pdfBook(QStringLiteral("n4-%1").arg(n), pdfBytes(2));
        four->contentsType = QString::fromLatin1(c.contentsType);
        twoVolumeSeries(series, three, four);
        three->lastReadFileIndex = 2;
        PDFViewer *v = open(three);
        v->changePageMode(1);
        v->onNext();
        ASSERT_TRUE(v->bookState()->alert(ImageViewerBookState::LastPageNextBookAlert));
        posted.clear();
        v->alertYesButtonReturn();
        const auto synced =
            requestsTo(QStringLiteral("/Service/Synchronization/SyncService/RequestSelectedEbookSync"));
        ASSERT_FALSE(synced.isEmpty());
        EXPECT_TRUE(synced.last().body.contains(QStringLiteral("\"ebookId\":\"E-n4-%1\"").arg(n).toUtf8()))
            << synced.last().body.toStdString();
        // The whole list is compared: the right viewer is asked for once, and the library is not
        // shown in between.
        EXPECT_EQ(posted, QStringList{QString::fromLatin1(c.notification)});
        // Going on to the next volume does not mark this one as finished.
        EXPECT_EQ(three->finishRead, 0);
        viewer.reset();
    }
}

} // namespace

// The Return that moves to a typed page is the field's own: it does not go
// on to answer the notice of a page outside the book.
TEST_F(PDFViewerTest, ReturnInThePageFieldLeavesTheNoticeOfAMissingPageUp)
{
    PDFViewer *v = open(pdfBook(QStringLiteral("fr"), pdfBytes(10)));
    QLineEdit *field = v->chrome()->currentPageTextField;
    field->setFocus();
    for (const char *text : {"0", "11"}) {
        SCOPED_TRACE(text);
        field->setText(QString::fromLatin1(text));
        // Sent as a real key to the field, because the question is where the key goes after the
        // field has used it.
        QTest::keyClick(field, Qt::Key_Return);
        ImageViewerAlert *alert = v->bookState()->alert(ImageViewerBookState::EmptyPageAlert);
        ASSERT_TRUE(alert);
        // The alert must still be up after the Return that caused it; had the key travelled on, it
        // would have confirmed the alert at once.
        EXPECT_TRUE(alert->view() && alert->view()->isVisible());
        v->alertConfirmReturn();
    }
    field->setText(QStringLiteral("5"));
    // Enter on the number pad works like Return. Page 5 is the right half of 4-5, so the left page
    // 4 is reported.
    QTest::keyClick(field, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(v->currentPage(), 4);
    EXPECT_FALSE(v->bookState()->firstOpenAlert());
}

// While a panel is open the pages behind it stay where they are: a wheel
// over the panel, its list at an end, or the dimmed layer turns nothing.
TEST_F(PDFViewerTest, AWheelOverAnOpenPanelLeavesThePagesBehindIt)
{
    PDFViewer *v = open(pdfBook(QStringLiteral("wp"), pdfBytes(10)));
    v->changePageMode(1);
    // A notch as the window system delivers it: an unhandled one goes on to
    // the widgets below.
    auto notch = [v](const QPoint &at, int delta) {
        // Takes the topmost child at that point, as a real pointer would, so an open panel
        // receives the notch before the pages do.
        QWidget *target = v->view()->childAt(at);
        if (!target)
            return QStringLiteral("none");
        QWheelEvent event(target->mapFrom(v->view(), QPointF(at)), v->view()->mapToGlobal(QPointF(at)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // As the test library sends its keys: sendEvent would take the
        // event's spontaneity away.
        QSpontaneKeyEvent::setSpontaneous(&event);
        QApplication::instance()->notify(target, &event);
        return QString::fromLatin1(target->metaObject()->className());
    };
    // The page area in the view's coordinates, which is what childAt() expects.
    const QRect area(v->chrome()->pageView->mapTo(v->view(), QPoint(0, 0)), v->chrome()->pageView->size());
    const struct {
        const char *name;
        std::function<void()> toggle;
    } panels[] = {
        {"outline", [v] { v->showTOC(); }},
        {"bookmarks", [v] { v->onClickScrapListView(); }},
        {"search", [v] { v->showSearchStringViewController(); }},
        {"settings", [v] { v->onClickSetting(); }},
    };
    for (const auto &panel : panels) {
        SCOPED_TRACE(panel.name);
        panel.toggle();
        QCoreApplication::processEvents();
        for (const QPoint at : {area.center(), QPoint(area.right() - 40, area.center().y()),
                                QPoint(area.right() - 40, area.bottom() - 20)}) {
            QString target;
            // An odd number of notches, so that leaks cannot cancel out: a wheel that reached the
            // pages would go 1, 2, 1, 2 and end on page 2.
            for (int delta : {-120, 120, -120})
                target = notch(at, delta);
            EXPECT_EQ(v->currentPage(), 1) << target.toStdString();
        }
        // The same call closes the panel again, so the next one is opened over bare pages.
        panel.toggle();
        QCoreApplication::processEvents();
    }
    // Without a panel the wheel turns the page again.
    const QString last = notch(area.center(), -120);
    EXPECT_EQ(v->currentPage(), 2) << last.toStdString();
}

// A drag carries the page on from wherever it stands, also after the wheel
// or the scroll bar moved it since the last turn or drag.
TEST_F(PDFViewerTest, ADragMovesThePageFromWhereTheWheelLeftIt)
{
    PDFViewer *v = open(pdfBook(QStringLiteral("dg"), pdfBytes(4)));
    v->changePageMode(1);
    v->menuItem(nullptr, 10, nullptr);
    QCoreApplication::processEvents();
    QScrollBar *bar = v->pdfView()->verticalScrollBar();
    // Leaves room for the drags: the lowest start is a quarter of the range, at least 50, and the
    // test goes down by 20 from there and up by 10 from the highest.
    ASSERT_GT(bar->maximum(), 200);
    auto drag = [v](const QPointF &from, const QPointF &to) {
        ViewerEvent down;
        down.locationInView = from;
        v->mouseDragDown(down);
        ViewerEvent move;
        move.locationInView = to;
        v->mouseDragMove(move);
        v->mouseDragUp(move);
    };
    const QPointF centre = v->view()->rect().center();
    const int max = bar->maximum();
    // Starts at several heights, so a drag that carried on from a remembered position would be
    // caught.
    for (int start : {max / 4, max / 2, max * 3 / 4}) {
        SCOPED_TRACE(start);
        // Scrolled as the wheel scrolls it: the viewer is not told.
        bar->setValue(start);
        drag(centre, centre - QPointF(0, 10)); // upwards: the page rises
        EXPECT_EQ(bar->value(), start + 10);
        drag(centre, centre + QPointF(0, 30)); // downwards: it sinks back
        // The second drag goes on from where the first one ended. From 100 the bar goes to 110 and
        // then, 30 back, to 80.
        EXPECT_EQ(bar->value(), start - 20);
    }
}

// The hint of a page field without a number reads, its close mark too, over
// a light and a dark page area.
TEST_F(PDFViewerTest, TheHintOfThePageFieldAndItsCloseMarkRead)
{
    PDFViewer *v = open(pdfBook(QStringLiteral("hint"), pdfBytes(4)));
    ImageViewerChrome *c = v->chrome();
    // One light and one dark page area; the hint must be legible on both with its own colours.
    for (int theme : {2, 3}) {
        SCOPED_TRACE(theme);
        v->onBGTheme(theme);
        c->currentPageTextField->setText(QStringLiteral("abc"));
        v->onPageMove();
        ASSERT_TRUE(c->toolTopView->isVisible());
        QCoreApplication::processEvents();
        const QImage shot = v->view()->grab().toImage();
        const qreal scale = shot.devicePixelRatio();
        auto box = [&](QWidget *w) {
            const QRect r(w->mapTo(v->view(), QPoint(0, 0)), w->size());
            // The picture is in device pixels and the widgets are not. At a ratio of 2, a box at
            // (10, 5) is looked for at (20, 10).
            return QRect((r.topLeft() * scale), r.size() * scale);
        };
        for (QWidget *part : c->toolTopView->findChildren<QWidget *>()) {
            if (!part->isVisible())
                continue;
            const ScreenChecks::TextColours colours = ScreenChecks::sampleText(shot, box(part));
            // No ink means that nothing was drawn in the box, and the ratio below would then say
            // nothing.
            EXPECT_TRUE(colours.ink) << part->metaObject()->className();
            EXPECT_GE(colours.ratio, 4.5) << part->metaObject()->className() << " "
                                          << colours.text.name().toStdString() << " on "
                                          << colours.background.name().toStdString();
        }
        // Closes the hint by its own mark, which also lets the next theme begin without it.
        c->toolTopCloseButton->click();
        EXPECT_FALSE(c->toolTopView->isVisible());
    }
}
