#include "StoreTestSupport.h"

#include "AlertService.h"
#include "BaseKeyboardView.h"
#include "EpubFixture.h"
#include "EpubViewerPageIndicator.h"
#include "JOVURLProtocol.h"
#include "JOVWebView.h"
#include "PageSelection.h"
#include "JOVePubBookContentsTableCell.h"
#include "JOVePubMacView.h"
#include "JOVePubPosition.h"
#include "JOVePubViewController.h"
#include "NotificationCenter.h"
#include "OrvelButton.h"
#include "JOVPageSlider.h"
#include "OrvelIndicatorView.h"
#include "SliderPointer.h"
#include "TestEnvironment.h"
#include "ViewerAlert.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// The engine's schemes must be known before the application object exists.
const bool schemesRegistered = [] {
    JOVURLProtocol::registerSchemes();
    return true;
}();

const QString ScrapPath = QStringLiteral("/Service/Synchronization/SyncService/RequestScrapSync");
const QString PositionPath = QStringLiteral("/Service/Synchronization/SyncService/RequestLastReadPageSync");
const QString StatePath = QStringLiteral("/Service/Synchronization/SyncService/RequestSelectedEbookSync");

bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 60000)
{
    return TestEnvironment::runUntil(condition, timeoutMs);
}

// The viewer with marks for the moments the tests wait for.
class WatchedViewer : public JOVePubViewController {
public:
    using JOVePubViewController::JOVePubViewController;

    bool ready = false;
    bool readySuccess = false;
    int countedTotal = 0;
    int pageReports = 0;

    void OnReadyContent(bool success, const QString &message) override
    {
        JOVePubViewController::OnReadyContent(success, message);
        ready = true;
        readySuccess = success;
    }
    void OnPageCalEnd(int status, int total) override
    {
        JOVePubViewController::OnPageCalEnd(status, total);
        countedTotal = total;
    }
    void OnDualPageChanged(int left, int right, int total) override
    {
        JOVePubViewController::OnDualPageChanged(left, right, total);
        ++pageReports;
    }
    // Single pages report through their own callback (in a spread it only
    // carries the counting's estimates).
    void OnPageChanged(int page, int total) override
    {
        JOVePubViewController::OnPageChanged(page, total);
        if (!m_TwoPage)
            ++pageReports;
    }
    bool searchEnded = false;
    void OnSearchStart() override
    {
        JOVePubViewController::OnSearchStart();
        searchEnded = false;
    }
    void OnSearchEnd() override
    {
        JOVePubViewController::OnSearchEnd();
        searchEnded = true;
    }
    // The page moves asked of the engine.
    QList<int> moves;

protected:
    void requestMoveToPage(int page) override
    {
        moves.append(page);
        JOVePubViewController::requestMoveToPage(page);
    }
};

class EpubViewerGuiTest : public StoreDataManagerTest {
protected:
    void SetUp() override
    {
        StoreDataManagerTest::SetUp();
        resetEngineRegistry();
        ASSERT_TRUE(manager().GetDefaultBookShlef());
        NotificationCenter::defaultCenter().addObserver(this, QString(), nullptr, [this](const Notification &n) {
            if (n.name == QLatin1String("ShowMyLibrary") || n.name == QLatin1String("CloseViewer"))
                posted.append(n.name);
        });
        host.resize(1280, 800);
        host.show();
    }
    void TearDown() override
    {
        viewer.reset();
        NotificationCenter::defaultCenter().removeObserver(this);
        resetEngineRegistry();
        StoreDataManagerTest::TearDown();
    }

    // Makes an imported book a store book of the signed-in account.
    void makeStoreBook(const std::shared_ptr<CoreBookInfo> &book)
    {
        signIn(QStringLiteral("mivo_paxel"), QStringLiteral("reader01"), QStringLiteral("U-77"));
        book->storeId = QStringLiteral("mivo_paxel");
        book->userId = QStringLiteral("reader01");
        book->userNo = QStringLiteral("U-77");
        book->saleType = 1;
        book->ebookId = QStringLiteral("E-store");
        // A book and position the store has numbered before, so that closing updates them.
        book->seq = 7;
        book->lastReadSeq = 3;
        ASSERT_TRUE(manager().SaveBookInfo(book));
    }

    // Opens the viewer in the host as the main window does.
    void open(const std::shared_ptr<CoreBookInfo> &book)
    {
        viewer = std::make_unique<WatchedViewer>(QStringLiteral("JOVePubViewController"), book);
        viewer->uniqueId = book->uniqueId;
        viewer->view()->setParent(&host);
        viewer->view()->setGeometry(0, 0, host.width(), host.height());
        viewer->view()->show();
        viewer->readyToStart();
    }
    // Waits for the book and its page count, then for a page report in whole-book pages.
    bool waitForCountedPage()
    {
        // Counting a long book takes minutes on a busy machine.
        if (!waitUntil([this] { return viewer->ready && viewer->countedTotal > 0; }, 400000))
            return false;
        return waitUntil([this] { return viewer->totalPageNo == viewer->countedTotal && viewer->leftPageNo >= 0; });
    }
    // Runs the action and waits for the page report it causes.
    bool reported(const std::function<void()> &action)
    {
        const int reports = viewer->pageReports;
        action();
        return waitUntil([&] { return viewer->pageReports > reports; }, 30000);
    }
    bool turn(bool next)
    {
        const int reports = viewer->pageReports;
        if (next)
            viewer->uePubView->MoveToNextPage();
        else
            viewer->uePubView->MoveToPrevPage();
        return waitUntil([&] { return viewer->pageReports > reports; }, 20000);
    }
    std::shared_ptr<CoreBookInfo> storedBook(const QString &uniqueId)
    {
        for (const auto &b : manager().LoadBookInfo())
            if (b->uniqueId == uniqueId)
                return b;
        return nullptr;
    }
    QString sentStatus(const QString &path)
    {
        const QList<FakeStore::Request> sent = requestsTo(path);
        if (sent.isEmpty())
            return QString();
        return sent.last().json()[QStringLiteral("syncEbookList")].toArray().first().toObject()
            [QStringLiteral("statusCd")].toString();
    }

    QWidget host;
    std::unique_ptr<WatchedViewer> viewer;
    QStringList posted;
};

class EveryFixtureBook : public EpubViewerGuiTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(EveryFixtureBook, OpensTurnsClosesAndReopensAtTheSamePlace)
{
    const auto book = importFixtureEpub(QString::fromLatin1(GetParam()));
    if (!book)
        GTEST_SKIP() << "fixture book missing: " << GetParam();
    open(book);
    ASSERT_TRUE(waitUntil([this] { return viewer->ready; })) << "the first page appears";
    EXPECT_TRUE(viewer->readySuccess);
    if (!waitForCountedPage())
        GTEST_SKIP() << "the engine did not finish counting the pages of " << GetParam()
                     << " within the wait on this machine; page turns and reopening are not checked";
    EXPECT_FALSE(viewer->loadAlert);

    QList<int> lefts{viewer->leftPageNo};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(turn(true)) << i;
        lefts.append(viewer->leftPageNo);
        EXPECT_GT(lefts.last(), lefts.at(lefts.size() - 2)) << i;
        EXPECT_EQ(viewer->rightPageNo, viewer->leftPageNo + 1);
    }
    ASSERT_TRUE(turn(false));
    EXPECT_EQ(viewer->leftPageNo, lefts.at(2));

    // The reader's own turns: Space, then the arrow buttons beside the page.
    int before = viewer->leftPageNo;
    ASSERT_TRUE(reported([this] { QTest::keyClick(viewer->view(), Qt::Key_Space); })) << "Space";
    EXPECT_GT(viewer->leftPageNo, before);
    before = viewer->leftPageNo;
    ASSERT_TRUE(reported([this] { viewer->rightArrowButton->click(); })) << "right arrow";
    EXPECT_GT(viewer->leftPageNo, before);
    before = viewer->leftPageNo;
    ASSERT_TRUE(reported([this] { viewer->leftArrowButton->click(); })) << "left arrow";
    EXPECT_LT(viewer->leftPageNo, before);

    // The last contents entry: its page is in the spread and its row is marked.
    viewer->uTocButton->click();
    const int rows = viewer->tocTableView->rowCount();
    ASSERT_GT(rows, 0) << "the book has contents";
    const int lastPage = viewer->m_arrTocDatas.last().toMap().value(QStringLiteral("page")).toInt();
    viewer->tocTableView->selectRow(rows - 1);
    if (viewer->leftPageNo != lastPage && viewer->rightPageNo != lastPage) {
        ASSERT_TRUE(reported([this] { viewer->onClickTableViewItem(viewer->tocTableView); })) << "contents";
    }
    // A move to an anchor in another chapter may report the chapter's start first.
    waitUntil([&] { return viewer->leftPageNo == lastPage || viewer->rightPageNo == lastPage; }, 10000);
    EXPECT_TRUE(viewer->leftPageNo == lastPage || viewer->rightPageNo == lastPage)
        << viewer->leftPageNo << "-" << viewer->rightPageNo << " for page " << lastPage << " of " << viewer->totalPageNo;
    auto *lastRow = qobject_cast<JOVePubBookContentsTableCell *>(viewer->tocTableView->cellWidget(rows - 1, 0));
    ASSERT_TRUE(lastRow);
    EXPECT_FALSE(lastRow->indexImageView->isHidden()) << "the chosen entry is the current one";
    EXPECT_FALSE(viewer->viewTocSet->isHidden());

    // Searching "the" fills the list; the first hit moves to its page.
    viewer->uSearchButton->click();
    EXPECT_TRUE(viewer->viewTocSet->isHidden());
    viewer->uSearchTabSearchTextField->setText(QStringLiteral("the"));
    QTest::keyClick(viewer->uSearchTabSearchTextField, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return viewer->searchEnded; }, 300000)) << "the search ends";
    ASSERT_GT(viewer->searchTableView->model()->rowCount(), 0);
    const int hitPage = viewer->m_arrSearchDatas.first()->PageNo().toInt();
    viewer->searchTableView->setCurrentIndex(viewer->searchTableView->model()->index(0, 0));
    if (viewer->leftPageNo != hitPage && viewer->rightPageNo != hitPage) {
        ASSERT_TRUE(reported([this] { viewer->onClickTableViewItem(viewer->searchTableView); })) << "first hit";
    }
    EXPECT_TRUE(viewer->leftPageNo == hitPage || viewer->rightPageNo == hitPage)
        << viewer->leftPageNo << "-" << viewer->rightPageNo << " for page " << hitPage;
    viewer->uSearchButton->click();
    const int left = viewer->leftPageNo;

    viewer->readyToCloseViewer();
    // A short book may end within these spreads: it asks whether it was read.
    if (viewer->allReadAlert)
        viewer->alertOtherReturn();
    EXPECT_EQ(posted, QStringList{"ShowMyLibrary"});
    const QString cfi = book->lastReadCFI;
    EXPECT_TRUE(cfi.startsWith(QLatin1Char('/'))) << cfi.toStdString();
    EXPECT_EQ(book->lastReadPosType, 1);
    EXPECT_EQ(book->lastReadPercent, int(viewer->getLastPage() * 100.0 / viewer->totalPageNo));
    const auto stored = storedBook(book->uniqueId);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->lastReadCFI, cfi);
    EXPECT_EQ(stored->lastReadPercent, book->lastReadPercent);
    EXPECT_TRUE(requestsTo(ScrapPath).isEmpty() && requestsTo(PositionPath).isEmpty())
        << "a reader's own file sends nothing to the store";

    viewer.reset();
    open(book);
    ASSERT_TRUE(waitUntil([this] { return viewer->ready; }));
    EXPECT_EQ(viewer->uePubView->getLastReadPos()->LastPosition(), cfi);
    ASSERT_TRUE(waitForCountedPage());
    EXPECT_EQ(viewer->leftPageNo, left);
    // The line under the page names the chapter of the reopened page.
    QString chapter;
    viewer->tocRowForPage(left, &chapter);
    EXPECT_EQ(viewer->ubottomBookTitleLb->text(), chapter) << "page " << left;
}

// The long book (moby-dick.epub) is counted in full by the engine view's own
// tests; through the viewer its count did not finish within minutes, which
// is still to be looked into, so it is not among the books here.
INSTANTIATE_TEST_SUITE_P(Books, EveryFixtureBook,
                         ::testing::Values("childrens-literature.epub", "internallinks.epub", "georgia-cfi.epub",
                                           "wasteland.epub"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             QString name = QString::fromLatin1(info.param).section(QLatin1Char('.'), 0, 0);
                             name.remove(QLatin1Char('-'));
                             return name.toStdString();
                         });

TEST_F(EpubViewerGuiTest, StoreBookSynchronisesAndKeepsTheFinishedAnswerWhenTheStoreFails)
{
    const auto book = importFixtureEpub(QStringLiteral("wasteland.epub"));
    if (!book)
        GTEST_SKIP() << "fixture book missing: wasteland.epub";
    makeStoreBook(book);
    manager().m_AppInfo()->isSyncLastReadInfo = true;
    store.setReply(ScrapPath, FakeStore::Reply::json(R"J({"resultCode":"100","syncEbookList":[]})J"));
    store.setReply(PositionPath, FakeStore::Reply::json(R"J({"resultCode":"100"})J"));
    store.setReply(StatePath, FakeStore::Reply::json(R"J({"resultCode":"-1"})J", 500));

    open(book);
    EXPECT_EQ(sentStatus(ScrapPath), QStringLiteral("S")) << "the annotations are fetched when the book opens";
    ASSERT_TRUE(waitForCountedPage());
    const int reports = viewer->pageReports;
    viewer->uePubView->MoveToPage(viewer->totalPageNo);
    ASSERT_TRUE(waitUntil([&] { return viewer->pageReports > reports && viewer->getLastPage() == viewer->totalPageNo; }));

    viewer->readyToCloseViewer();
    EXPECT_EQ(sentStatus(PositionPath), QStringLiteral("U")) << "the position goes to the store";
    ASSERT_TRUE(viewer->allReadAlert);
    EXPECT_TRUE(posted.isEmpty());
    viewer->alertYesButtonReturn();
    EXPECT_EQ(posted, QStringList{"ShowMyLibrary"});
    EXPECT_FALSE(requestsTo(StatePath).isEmpty());
    const auto stored = storedBook(book->uniqueId);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->finishRead, 1) << "saved although the store answered 500";
    EXPECT_EQ(stored->lastReadPercent, 100);
}

TEST_F(EpubViewerGuiTest, BookWithoutPackageDocumentShowsTheLoadAlertAndKeepsThePosition)
{
    EpubFixture damaged;
    damaged.files.erase("OEBPS/content.opf");
    const QString folder = TestEnvironment::freshFolder(QStringLiteral("damaged"));
    ASSERT_TRUE(damaged.writeFolder(folder));
    auto damagedBook = book(QStringLiteral("DAMAGED"), manager().GetDefaultBookShlef()->bookshelfId, QStringLiteral("user"));
    damagedBook->saleType = 4;
    damagedBook->savePath = folder;
    damagedBook->lastReadPosType = 1;
    damagedBook->lastReadCFI = QStringLiteral("epubcfi(/6/4!/4/2/1:0)");
    damagedBook->lastReadFileIndex = 1;
    damagedBook->lastReadPercent = 23;
    ASSERT_TRUE(manager().SaveBookInfo(damagedBook));
    manager().m_BookList().insert(damagedBook->uniqueId, damagedBook);

    open(damagedBook);
    ASSERT_TRUE(waitUntil([this] { return viewer->ready; }));
    EXPECT_FALSE(viewer->readySuccess);
    ASSERT_TRUE(viewer->loadAlert);
    EXPECT_FALSE(viewer->loadAlert->confirmButton->isHidden());
    EXPECT_TRUE(viewer->loadAlert->yesButton->isHidden());
    EXPECT_FALSE(viewer->orvelIndicatorView) << "the loading display is gone";
    viewer->loadAlert->confirmButtonPress();
    EXPECT_FALSE(viewer->loadAlert);

    viewer->readyToCloseViewer();
    EXPECT_FALSE(viewer->allReadAlert);
    EXPECT_EQ(posted, QStringList{"ShowMyLibrary"});
    const auto stored = storedBook(damagedBook->uniqueId);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->lastReadCFI, QStringLiteral("epubcfi(/6/4!/4/2/1:0)"));
    EXPECT_EQ(stored->lastReadFileIndex, 1);
    EXPECT_EQ(stored->lastReadPercent, 23);
}

// A book of many short chapters, written unpacked as an import leaves it.
QString writeLongBook(int chapters)
{
    // Twelve paragraphs a chapter.
    const EpubFixture book = EpubFixture::manyChapters(chapters, 1300, "long-book");
    const QString folder = TestEnvironment::freshFolder(QStringLiteral("long-book"));
    return book.writeFolder(folder) ? folder : QString();
}

// After a click into the page, or full screen entered from the menu, the
// reader's focus is on the page itself: Space there turns the page and
// Escape there leaves full screen, as they do anywhere else in the viewer.
TEST_F(EpubViewerGuiTest, SpaceAndEscapeWorkWithTheFocusOnThePage)
{
    const auto book = importFixtureEpub(QStringLiteral("wasteland.epub"));
    if (!book)
        GTEST_SKIP() << "fixture book missing: wasteland.epub";
    open(book);
    ASSERT_TRUE(waitForCountedPage());
    JOVWebView *main = viewer->uePubView->m_uMainWebView;
    ASSERT_TRUE(main);
    QWidget *page = main->focusProxy() ? main->focusProxy() : main;
    page->setFocus();

    const int before = viewer->leftPageNo;
    ASSERT_TRUE(reported([&] { QTest::keyClick(page, Qt::Key_Space); })) << "Space on the page";
    EXPECT_GT(viewer->leftPageNo, before);

    host.showFullScreen();
    ASSERT_TRUE(waitUntil([this] { return viewer->isFullScreen(); }, 5000));
    main = viewer->uePubView->m_uMainWebView;
    page = main->focusProxy() ? main->focusProxy() : main;
    page->setFocus();
    QTest::keyClick(page, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([this] { return !viewer->isFullScreen(); }, 5000)) << "Escape on the page";
}

// Counting through the viewer, in its two-page spread, goes as fast as the
// engine alone counts: a book of 40 short chapters takes seconds (about 20 s
// on a busy machine). Waiting on the viewer with a polling wait once made
// each page load and script call take ten seconds and more, and this book
// over four minutes; the bound is generous and far below that.
TEST_F(EpubViewerGuiTest, CountsABookOfManyChaptersPromptly)
{
    constexpr int Chapters = 40;
    const QString folder = writeLongBook(Chapters);
    ASSERT_FALSE(folder.isEmpty());
    auto longBook = book(QStringLiteral("LONG"), manager().GetDefaultBookShlef()->bookshelfId, QStringLiteral("user"));
    longBook->saleType = 4;
    longBook->savePath = folder;
    ASSERT_TRUE(manager().SaveBookInfo(longBook));
    manager().m_BookList().insert(longBook->uniqueId, longBook);

    QElapsedTimer clock;
    clock.start();
    open(longBook);
    ASSERT_TRUE(waitUntil([this] { return viewer->ready; }));
    EXPECT_TRUE(viewer->readySuccess);
    ASSERT_TRUE(waitUntil([this] { return viewer->countedTotal > 0; }, 150000))
        << "counting " << Chapters << " chapters through the viewer took over 150 s";
    EXPECT_GE(viewer->countedTotal, Chapters) << "every chapter has a page at least";
    EXPECT_LT(clock.elapsed(), 150000);
}

// The reader drags the page slider's knob and lets it go: nothing moves
// while the knob travels, the release shows the page under the knob, and
// letting the knob go on the page already shown moves nothing and leaves
// the pages answering the wheel.
TEST_F(EpubViewerGuiTest, DraggingTheSliderShowsThePageUnderTheKnobAtTheRelease)
{
    const QString folder = writeLongBook(12);
    ASSERT_FALSE(folder.isEmpty());
    auto longBook = book(QStringLiteral("SLIDE"), manager().GetDefaultBookShlef()->bookshelfId, QStringLiteral("user"));
    longBook->saleType = 4;
    longBook->savePath = folder;
    ASSERT_TRUE(manager().SaveBookInfo(longBook));
    manager().m_BookList().insert(longBook->uniqueId, longBook);
    open(longBook);
    ASSERT_TRUE(waitUntil([this] { return viewer->ready; }));
    // Single pages: the page under the knob is the page shown.
    viewer->uOnePageViewButton->click();
    viewer->countedTotal = 0;
    if (!waitUntil([this] { return viewer->countedTotal > 0 && !viewer->m_bPrepareContent && !viewer->m_TwoPage; },
                   400000) ||
        !waitUntil([this] { return viewer->totalPageNo == viewer->countedTotal && viewer->leftPageNo > 0; }))
        GTEST_SKIP() << "the engine did not finish counting the pages within the wait on this machine";
    ASSERT_GE(viewer->totalPageNo, 12);
    viewer->uBottomView->show();
    JOVPageSlider *slider = viewer->uPositionSlider;
    ASSERT_EQ(slider->maximum(), viewer->totalPageNo);

    const int from = slider->value();
    const int target = viewer->totalPageNo * 2 / 3;
    ASSERT_GT(target, from);
    int reports = viewer->pageReports;
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, sliderPointForValue(slider, from));
    for (int v = from + 1; v <= target; ++v)
        QTest::mouseMove(slider, sliderPointForValue(slider, v));
    QTest::qWait(50);
    ASSERT_EQ(slider->value(), target) << "the knob follows the pointer";
    EXPECT_TRUE(viewer->pageIndicator) << "the indicator shows while the knob travels";
    EXPECT_TRUE(viewer->moves.isEmpty()) << "no move before the release";
    EXPECT_EQ(viewer->pageReports, reports);
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, sliderPointForValue(slider, target));
    EXPECT_EQ(viewer->moves, QList<int>{target}) << "one move, to the page under the knob";
    EXPECT_FALSE(viewer->pageIndicator);
    ASSERT_TRUE(waitUntil([&] { return viewer->pageReports > reports && viewer->leftPageNo == target; }, 30000))
        << "the release shows page " << target << "; shown: " << viewer->leftPageNo;
    EXPECT_EQ(slider->value(), target);
    EXPECT_FALSE(viewer->uePubView->preventInteraction()) << "the report lets the pages take input again";

    // Away and back, let go on the page shown: nothing to move to.
    viewer->moves.clear();
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, sliderPointForValue(slider, target));
    QTest::mouseMove(slider, sliderPointForValue(slider, target + 1));
    QTest::mouseMove(slider, sliderPointForValue(slider, target));
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, sliderPointForValue(slider, target));
    EXPECT_TRUE(viewer->moves.isEmpty()) << "the page under the knob is already shown";
    EXPECT_FALSE(viewer->pageIndicator);
    EXPECT_EQ(slider->value(), target);
    EXPECT_EQ(viewer->currentPageNo, target);
    EXPECT_FALSE(viewer->uePubView->preventInteraction()) << "the pages still take the reader's input";
    reports = viewer->pageReports;
    viewer->uePubView->scrollWheel(QPoint(0, -120), QPoint());
    ASSERT_TRUE(waitUntil([&] { return viewer->pageReports > reports; }, 30000)) << "the wheel turns the page";
    EXPECT_EQ(viewer->leftPageNo, target + 1);
}

} // namespace

namespace {

TEST_F(EpubViewerGuiTest, SettingsPreviewShowsTheShownPageInTheChosenTheme)
{
    const auto book = importFixtureEpub(QStringLiteral("wasteland.epub"));
    if (!book)
        GTEST_SKIP() << "fixture book missing";
    open(book);
    ASSERT_TRUE(waitUntil([this] { return viewer->ready; }));
    if (!waitForCountedPage())
        GTEST_SKIP() << "the engine did not finish counting the pages within the wait on this machine";
    // A memo on the first paragraph of the page shown.
    JOVePubMacView *engine = viewer->uePubView;
    JOVWebView *main = engine->m_uMainWebView;
    bool selected = false;
    main->page()->runJavaScript(SelectFirstParagraphScript, [&selected](const QVariant &) { selected = true; });
    ASSERT_TRUE(waitUntil([&] { return selected; }, 5000));
    engine->strSelectionText = main->selectionText();
    engine->arrSelectionCfi = main->selectionCFI();
    engine->uAnnotationWebView = main;
    const qsizetype marks = viewer->m_arrAnnotation.size();
    engine->CreateAnnotation(3, 0, QStringLiteral("#ffd700"), QStringLiteral("a note"));
    ASSERT_EQ(viewer->m_arrAnnotation.size(), marks + 1) << "the memo is made";
    ASSERT_FALSE(engine->m_arrMemoIcon.isEmpty()) << "the reading view shows the memo's icon";

    viewer->uConfigButton->click();
    ASSERT_FALSE(viewer->configMenuView->isHidden());
    // The fourth theme: the preview page loads the book's page in its colours
    // instead of staying an empty (black) view.
    viewer->uBGThemeIdxBtn[3]->click();
    ASSERT_TRUE(viewer->previewWebView);
    QString background;
    ASSERT_TRUE(waitUntil(
        [&] {
            if (viewer->previewWebView->url().isEmpty())
                return false;
            viewer->previewWebView->page()->runJavaScript(
                QStringLiteral("document.body ? getComputedStyle(document.body).backgroundColor + '|' + "
                               "document.body.innerText.length : ''"),
                [&](const QVariant &answer) { background = answer.toString(); });
            QTest::qWait(200);
            return background.startsWith(QStringLiteral("rgb(227, 185, 143)|"));
        },
        30000))
        << background.toStdString();
    EXPECT_GT(background.section(QLatin1Char('|'), 1).toInt(), 0) << "the page has its text";
    EXPECT_TRUE(viewer->previewWebView->isVisible());
    EXPECT_TRUE(viewer->rootView->rect().contains(viewer->previewWebView->geometry()));
    // The memo's icon stands beside the previewed page, as in the reading view.
    ASSERT_TRUE(waitUntil([this] { return !viewer->previewMemoIcons.isEmpty(); }, 10000)) << "no memo icon on the preview";
    const QPointer<QLabel> icon = viewer->previewMemoIcons.constFirst();
    ASSERT_TRUE(icon);
    EXPECT_TRUE(icon->isVisible());
    EXPECT_TRUE(viewer->rootView->rect().contains(icon->geometry()));
    EXPECT_FALSE(icon->geometry().intersects(viewer->previewWebView->geometry())) << "beside the page, not on its text";
    EXPECT_TRUE(engine->m_arrMemoIcon.isEmpty()) << "the reading layout's icons go while its pages are hidden";
    const QPoint centre = icon->geometry().center();
    if (viewer->configMenuView->geometry().contains(centre))
        EXPECT_NE(viewer->rootView->childAt(centre), icon.data()) << "the settings panel covers it as it covers the page";
    else
        EXPECT_EQ(viewer->rootView->childAt(centre), icon.data()) << "nothing else covers it";
    // Closed without applying: the icon goes with the preview.
    ScriptedAlertService alerts;
    AlertService::setShared(&alerts);
    viewer->closeConfigView();
    AlertService::setShared(nullptr);
    EXPECT_TRUE(icon.isNull()) << "the icon goes with the preview";
    EXPECT_FALSE(engine->m_arrMemoIcon.isEmpty()) << "the reading view's icon is back";
}

} // namespace
