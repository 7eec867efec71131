/*
 * Runs real web pages through a page view and checks what the view, its delegate and the engine's
 * URL handling do. A fixture creates and shows the view; a test then opens an unpacked book, the
 * builder turns one spine item into a page and hands it to the view, and the recording delegate
 * keeps the view's callbacks as strings in order of arrival. Loads, clicks and script answers
 * arrive through the event loop, so tests wait on conditions or pause in it. The data manager, the
 * URL protocol object and the unpacked Moby-Dick folder are shared by the whole program, so what a
 * test leaves in them can reach later tests.
 */
#include "DataManager.h"
#include "JOVScriptBridge.h"
#include "JOVSpinePageBuilder.h"
#include "JOVURLProtocol.h"
#include "JOVUnZip.h"
#include "JOVWebView.h"
#include "JOVePubParser.h"
#include "RecordingDelegate.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QTcpServer>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The engine's schemes must be known before the application object exists.
const bool schemesRegistered = [] {
    // The lambda runs while the program's static objects are initialised, which is before main can
    // create an application object. The constant it fills exists so that this call has somewhere
    // to happen.
    JOVURLProtocol::registerSchemes();
    return true;
}();

// Returns what the condition came to, so a false result means it was still unmet when the time ran
// out. The limit is generous because it only costs time when a test is failing anyway.
bool waitFor(const std::function<bool()> &condition, int timeoutMs = 20000)
{
    return TestEnvironment::runUntil(condition, timeoutMs);
}

// Keeps handling events while the time passes, unlike a plain sleep. Tests use it before checking
// that something did not happen: a late callback gets its chance to arrive and be recorded first.
void pause(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// The parent folders are created first, so tests can write nested paths straight into an empty
// folder. A failed check marks the test as failed but returns only from this helper, and the
// caller carries on.
void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).path());
    ASSERT_TRUE(TestEnvironment::writeFile(path, data)) << path.toStdString();
}

// One open book: unpacked, parsed, and shown through a page web view.
class WebViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(schemesRegistered);
        // The manager is shared between tests, so it is reset before openBook loads and fills it
        // again for this test's book.
        DataManager::resetSharedManager();
        view = std::make_unique<JOVWebView>();
        // The widget and the split width are both 600, so one page fills the view. Orientation 1
        // with page type 1 is the single-page set-up that most tests rely on; the spread test
        // switches both before loading.
        view->resize(600, 800);
        view->setSplitWidth(600);
        view->setOrientation(1);
        view->setPageType(1);
        view->setActionDelegate(&delegate);
        view->show();
        // Pages are counted from the layout, so the window has to be on screen with its real size
        // before a test loads anything.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    // Some tests release or destroy the view themselves, hence the null check. The delegate is
    // detached first so that nothing the view does while being destroyed is reported to it.
    void TearDown() override
    {
        if (view)
            view->setActionDelegate(nullptr);
        view.reset();
    }

    // Must run before loadSpine, because the builder needs the content, the settings and a parsed
    // book. The builder is given the address of the fixture's parser, so opening another book
    // reuses the same parser object.
    void openBook(const QString &folder)
    {
        content = std::make_shared<JOVePubContent>();
        content->setBookId(QStringLiteral("webview-book"));
        content->setContentPath(folder);
        DataManager::sharedManager()->LoadData(content->BookId());
        // These are the reading settings the pages are built with. They are fixed here because
        // page counts and positions depend on them, and tests compare pages within one set of
        // settings.
        DataManager::sharedManager()->setContent(
            content, QVariantMap{{DataManager::KeepBookStyleKey, false}, {DataManager::FontSizeKey, 100},
                                 {DataManager::TextAlignKey, 4}, {DataManager::FontColorKey, QStringLiteral("")},
                                 {DataManager::BackColorKey, QStringLiteral("")}, {DataManager::FontKey, QStringLiteral("")},
                                 {DataManager::FontPathKey, QStringLiteral("")}, {DataManager::FontWeightKey, QStringLiteral("")}});
        parser.initBook(folder, QStringLiteral("EPUB"));
        ASSERT_TRUE(parser.parseContent()) << parser.strErrorMsg().toStdString();
        builder.setDataManager(DataManager::sharedManager());
        builder.setBook(content, &parser);
    }

    // Moby-Dick, unpacked once for the whole program.
    static QString mobyDick()
    {
        // A function-local static is initialised on the first call only, so later tests get the
        // same folder without unpacking again. A failed unpacking is remembered too, as an empty
        // string, which callers check for before opening the book.
        static const QString folder = [] {
            const QString target = TestEnvironment::freshFolder(QStringLiteral("moby-dick"));
            const QString epub = TestEnvironment::fixturesPath() + QStringLiteral("/epub/moby-dick.epub");
            JOVUnZip unzip;
            return unzip.unzipFile(epub, target) == JOVUnZip::Success ? target : QString();
        }();
        return folder;
    }

    // Follows each spine entry's idref into the manifest and looks for the text in that item's
    // href, so "chapter_003" finds an href such as "chapter_003.xhtml". The first match in reading
    // order wins. An idref missing from the manifest yields an empty href and is passed over; -1
    // means no entry matched.
    int spineIndexOf(const QString &hrefPart) const
    {
        const QVariantList spine = parser.dictEpub().value(QStringLiteral("spine")).toList();
        const QVariantMap manifest = parser.dictEpub().value(QStringLiteral("manifest")).toMap();
        for (int i = 0; i < spine.size(); ++i) {
            const QString idref = spine.at(i).toMap().value(QStringLiteral("idref")).toString();
            if (manifest.value(idref).toMap().value(QStringLiteral("href")).toString().contains(hrefPart))
                return i;
        }
        return -1;
    }

    // Returns only after the view has reported the end of the load, so page numbers and positions
    // can be used right away. False means that the builder refused the item or that the report did
    // not come in time.
    bool loadSpine(int spine)
    {
        // Cleared before the load starts, since a "didFinish" left from an earlier load would end
        // the wait at once. Afterwards the events are those of this load alone.
        delegate.clear();
        if (!builder._loadHTMLWebView(view.get(), spine))
            return false;
        return waitFor([this] { return delegate.has(QStringLiteral("didFinish")); });
    }

    void openMobyDick()
    {
        ASSERT_FALSE(mobyDick().isEmpty());
        openBook(mobyDick());
        const int chapter = spineIndexOf(QStringLiteral("chapter_003"));
        ASSERT_GE(chapter, 0);
        ASSERT_TRUE(loadSpine(chapter));
        // The move tests need a page 2 that differs from page 1, so a chapter that fits on one
        // page would make them meaningless.
        ASSERT_GT(view->numberOfPages(), 1);
    }

    // Members are destroyed in reverse order, so the delegate outlives the view that points to it,
    // and the parser outlives the builder that was given its address.
    RecordingDelegate delegate;
    std::unique_ptr<JOVWebView> view;
    std::shared_ptr<JOVePubContent> content;
    JOVePubParser parser;
    JOVSpinePageBuilder builder;
};

TEST_F(WebViewTest, BuiltPageLoadsAndIsCounted)
{
    openMobyDick();
    EXPECT_TRUE(view->bLoadFinished());
    EXPECT_EQ(view->currentPage(), 1);
    // The whole list is compared, so an extra, missing or reordered callback fails the test. The
    // move to page 1 comes after the split because there are no pages to move to before it.
    const QStringList order{QStringLiteral("didStart"), QStringLiteral("willSplit"), QStringLiteral("calAnnotation"),
                            QStringLiteral("moved:1"), QStringLiteral("didFinish")};
    EXPECT_EQ(delegate.events, order);
    // The finish callback comes 0.2 seconds after the load's finish handling.
    EXPECT_GE(delegate.timeOf(QStringLiteral("didFinish")) - delegate.timeOf(QStringLiteral("moved:1")), 195);
    // The built page is addressed beside the book's own document with ".html" added, for example
    // "chapter_003.xhtml.html" for "chapter_003.xhtml". Both can then be requested without one
    // hiding the other.
    EXPECT_EQ(view->strOrgPath() + QStringLiteral(".html"), view->strPath());
}

TEST_F(WebViewTest, MovesBetweenPages)
{
    openMobyDick();
    const int last = view->numberOfPages();
    // Drops the "moved:1" of the load, so that the list checked below holds the moves made here
    // and nothing else.
    delegate.clear();
    EXPECT_TRUE(view->moveToNextPage());
    EXPECT_EQ(view->currentPage(), 2);
    EXPECT_TRUE(view->moveToPrevPage());
    EXPECT_EQ(view->currentPage(), 1);
    view->moveToLastPage();
    EXPECT_EQ(view->currentPage(), last);
    EXPECT_FLOAT_EQ(view->currentPercent(), 100.0f);
    view->moveToFirstPage();
    EXPECT_EQ(view->currentPage(), 1);
    view->moveToPage(2);
    EXPECT_EQ(view->currentPage(), 2);
    // Page numbers start at 1 and are clamped at both ends: 0 becomes page 1, and in a 20-page
    // chapter a request for page 70 would end on page 20.
    view->moveToPage(0);
    EXPECT_EQ(view->currentPage(), 1);
    view->moveToPage(last + 50);
    EXPECT_EQ(view->currentPage(), last);
    view->moveToPercent(0.0f);
    EXPECT_EQ(view->currentPage(), 1);
    // Eight moves give eight reports, each naming the page reached and not the one asked for, so
    // the clamped requests appear as page 1 and the last page.
    EXPECT_EQ(delegate.events,
              (QStringList{QStringLiteral("moved:2"), QStringLiteral("moved:1"), QStringLiteral("moved:%1").arg(last),
                           QStringLiteral("moved:1"), QStringLiteral("moved:2"), QStringLiteral("moved:1"),
                           QStringLiteral("moved:%1").arg(last), QStringLiteral("moved:1")}));
    // The page script really shows the page asked for.
    view->moveToPage(2);
    // The stored number is overwritten with -1 first. The call without an argument must then work
    // the number out from the page itself, so a 2 afterwards cannot be the value remembered from
    // the move.
    view->setCurrentPage(-1);
    view->setCurrentPage();
    EXPECT_EQ(view->currentPage(), 2);
}

// Every page of a book shares one origin, so a view keeps its renderer
// process from item to item: a new process per load costs hundreds of
// milliseconds and re-creates the view's drawing surface on the GUI thread.
TEST_F(WebViewTest, KeepsItsRendererProcessFromItemToItem)
{
    openMobyDick();
    // The process id is read after a finished load, as a page that has loaded nothing has no
    // renderer process and gives 0.
    const qint64 renderer = view->page()->renderProcessPid();
    ASSERT_GT(renderer, 0);
    for (const char *chapter : {"chapter_004", "chapter_005"}) {
        const int spine = spineIndexOf(QString::fromLatin1(chapter));
        ASSERT_GE(spine, 0);
        ASSERT_TRUE(loadSpine(spine)) << chapter;
        EXPECT_GT(view->numberOfPages(), 1) << chapter;
        // An unchanged id shows that the page was loaded in the same process. The page count above
        // it shows that the new item was really laid out there.
        EXPECT_EQ(view->page()->renderProcessPid(), renderer) << chapter;
    }
}

// A view's load is handled from the event loop, and not while any page
// script call waits; the web engine meanwhile reports the page loaded. In
// that gap the view must not pass for laid out with its old item, or a move
// meant for the new item is spent on the old one and then lost.
TEST_F(WebViewTest, AViewLoadingAnotherItemIsNotLaidOutUntilItsLoadIsHandled)
{
    openMobyDick();
    ASSERT_TRUE(view->bLoadFinished());
    const int next = spineIndexOf(QStringLiteral("chapter_004"));
    ASSERT_GE(next, 0);

    // A second page, independent of the view, whose only job is to keep a script call waiting
    // while the view's load goes on.
    QWebEnginePage busy(JOVURLProtocol::profile());
    QSignalSpy ready(&busy, &QWebEnginePage::loadFinished);
    busy.setHtml(QStringLiteral("<html><body>busy</body></html>"));
    ASSERT_TRUE(ready.wait(20000));
    JOVScriptBridge bridge(&busy);
    // The script below spins for 4 seconds, so the bridge's limit has to be well above that, or
    // the call would give up before the gap this test needs has been produced.
    bridge.setTimeLimit(20000);

    delegate.clear();
    ASSERT_TRUE(builder._loadHTMLWebView(view.get(), next));
    // Checked straight after the request, with no event loop run in between: the old layout stops
    // counting as soon as a load is asked for, not when the new page arrives.
    EXPECT_FALSE(view->bLoadFinished()) << "asked to load, the view holds no layout";
    // Another page's script call waits while this view's load completes.
    bool loaded = false;
    // The signal is emitted inside the waiting call below, so a direct connection notes it there.
    // The lambda refers to a local variable, which is why it is disconnected as soon as the call
    // returns.
    QMetaObject::Connection watch = QObject::connect(view->page(), &QWebEnginePage::loadFinished, [&] { loaded = true; });
    const QVariant answer = bridge.evaluate(QStringLiteral(
        "(function(){var t=Date.now(); while(Date.now()-t<4000){} return 1;})()"));
    QObject::disconnect(watch);
    ASSERT_EQ(answer.toInt(), 1);
    // The checks below only mean something if the web engine finished the load during the wait.
    // When it did not, the situation under test never arose, and the test is skipped instead of
    // passing for nothing.
    if (!loaded || view->isLoading())
        GTEST_SKIP() << "the load did not complete while the other page's call waited on this machine";
    EXPECT_FALSE(view->bLoadFinished()) << "the load is not handled yet";
    EXPECT_FALSE(delegate.has(QStringLiteral("didStart")));

    // Back in an ordinary event loop the postponed handling runs, and only then does the view
    // count as laid out, now with the new item.
    ASSERT_TRUE(waitFor([this] { return delegate.has(QStringLiteral("didFinish")); }));
    EXPECT_TRUE(view->bLoadFinished());
    EXPECT_EQ(view->currentSpine(), next);
}

TEST_F(WebViewTest, MovingPastTheEndsAsksForTheNeighbouringItem)
{
    openMobyDick();
    view->moveToLastPage();
    delegate.clear();
    // A step past the end still returns true, because the delegate was asked for the neighbouring
    // item. No "moved" event appears, as the view itself changes no page.
    EXPECT_TRUE(view->moveToNextPage());
    EXPECT_EQ(delegate.events, QStringList{QStringLiteral("requestNext")});
    view->moveToFirstPage();
    delegate.clear();
    EXPECT_TRUE(view->moveToPrevPage());
    EXPECT_EQ(delegate.events, QStringList{QStringLiteral("requestPrev")});

    // With the delegate now refusing a next item, the same step returns false and asks for
    // nothing. Only the forward direction is affected, as the last check shows.
    delegate.enableNext = false;
    view->moveToLastPage();
    delegate.clear();
    EXPECT_FALSE(view->moveToNextPage());
    EXPECT_TRUE(delegate.events.isEmpty());
    EXPECT_FALSE(view->enableMoveToNext());
    EXPECT_TRUE(view->enableMoveToPrev());
}

// A page script call that gets no answer must not be read as "no more pages here". Otherwise one
// failed call in the middle of a chapter would make the reader jump to the next item.
TEST_F(WebViewTest, AFailedStepIsNotTheEnd)
{
    openMobyDick();
    const int last = view->numberOfPages();
    struct Case {
        const char *name;
        int from;
        bool forward;
        bool twoSteps;
    };
    // The page ends are included on purpose: there a successful step would ask for the
    // neighbouring item, so a failed one must be told apart from it even when the guess would have
    // been right.
    const Case cases[] = {
        {"next inside the item", 1, true, false},
        {"next on the last page", last, true, false},
        {"previous on the first page", 1, false, false},
        {"two steps forward", 1, true, true},
        {"two steps back on the first page", 1, false, true},
    };
    for (const Case &c : cases) {
        view->moveToPage(c.from);
        delegate.clear();
        // Armed after moveToPage, which makes script calls of its own and would use up the single
        // failure before the step under test.
        JOVScriptBridge::failNextCalls(1);
        const bool moved = c.twoSteps ? (c.forward ? view->moveToMoreNextPage() : view->moveToMorePrevPage())
                                      : (c.forward ? view->moveToNextPage() : view->moveToPrevPage());
        EXPECT_FALSE(moved) << c.name;
        // The false result alone could also mean that there is nowhere to go, as at the end of a
        // book. This flag is what tells a caller that the step failed and may be tried again.
        EXPECT_TRUE(view->lastMoveFailed()) << c.name;
        // Neither a neighbouring item is asked for nor a page taken.
        EXPECT_TRUE(delegate.events.isEmpty()) << c.name << ": " << delegate.events.join(u',').toStdString();
        EXPECT_EQ(view->currentPage(), c.from) << c.name;
    }
    // The next call goes through again, and an answered move is no failure.
    view->moveToPage(1);
    EXPECT_TRUE(view->moveToNextPage());
    EXPECT_FALSE(view->lastMoveFailed());
    EXPECT_EQ(view->currentPage(), 2);
}

TEST_F(WebViewTest, PositionsRoundTrip)
{
    openMobyDick();
    view->moveToPage(3);
    const QStringList position = view->getCFI(0);
    // The three parts are used below as a CFI, an XPath and the offset that goes with the XPath.
    ASSERT_EQ(position.size(), 3);
    // Going back to page 1 before each jump makes arriving on page 3 the work of the jump and not
    // of the earlier move.
    view->moveToFirstPage();
    view->moveToCFI(position.at(0));
    EXPECT_EQ(view->currentPage(), 3);
    // The target is used up by the move, so a later load does not jump to it again.
    EXPECT_TRUE(view->moveCFI().isNull());
    view->moveToFirstPage();
    QString xpath = position.at(1);
    // The two DIV steps are taken out, so a path like /HTML/BODY/DIV/DIV/P[4] is handed over as
    // /HTML/BODY/P[4]. The view has to find the same place in its page from this shorter form too.
    xpath.replace(QStringLiteral("/HTML/BODY/DIV/DIV"), QStringLiteral("/HTML/BODY"));
    view->moveToXPath(xpath, position.at(2).toInt());
    EXPECT_EQ(view->currentPage(), 3);
}

TEST_F(WebViewTest, LoadOrderMovesAfterCounting)
{
    ASSERT_FALSE(mobyDick().isEmpty());
    openBook(mobyDick());
    const int chapter = spineIndexOf(QStringLiteral("chapter_003"));
    // The target is set before the load but can only be applied after it: a percentage becomes a
    // page number once the pages are counted. With order 2 and 100 percent that is the last page.
    view->setCurrentPercent(100.0f);
    view->setLoadOrder(2);
    ASSERT_TRUE(loadSpine(chapter));
    EXPECT_EQ(view->currentPage(), view->numberOfPages());
    // The order goes back to 0 once it has been carried out, so it applies to one load and the
    // next one starts normally.
    EXPECT_EQ(view->loadOrder(), 0);

    // With order 5 the load looks for the stored XPath. A path that matches nothing is reported
    // with result 0, and the view stays on page 1, so the load still ends properly.
    view->setMoveXPath(QStringLiteral("/HTML/BODY/NO/SUCH[9]"));
    view->setLoadOrder(5);
    ASSERT_TRUE(loadSpine(chapter));
    EXPECT_TRUE(delegate.has(QStringLiteral("xpathResult:0")));
    EXPECT_EQ(view->currentPage(), 1);
}

TEST_F(WebViewTest, ALoadWithoutASpineItemEndsEarly)
{
    openMobyDick();
    delegate.clear();
    QSignalSpy finished(view->page(), &QWebEnginePage::loadFinished);
    // Without a spine index the handling stops after the start report: no splitting, no counting
    // and no finish report follow, although the web engine itself loads the page.
    view->setCurrentSpine(-1);
    view->loadHTMLString(QStringLiteral("<html><body><div><div>x</div></div></body></html>"), view->strPath(),
                         mobyDick());
    ASSERT_TRUE(finished.wait(20000));
    // Twice the finish delay, so that a finish callback that had been scheduled after all would be
    // in the list by now.
    pause(2 * JOVWebView::FinishDelayMilliseconds);
    EXPECT_EQ(delegate.events, QStringList{QStringLiteral("didStart")});
    EXPECT_FALSE(view->bLoadFinished());
    // Zero pages differs from the -1 of a view that was never asked to load, which the spare view
    // test checks.
    EXPECT_EQ(view->numberOfPages(), 0);
}

TEST_F(WebViewTest, SpreadPagesAreBuiltForHalfTheWidth)
{
    openMobyDick();
    view->setPageType(2);
    view->setOrientation(0);
    // An odd width shows the rounding: half of 1061 is 530.5, and the page is built for 530.
    // Rounding up would give two halves wider than the view.
    view->setSplitWidth(1061);
    ASSERT_TRUE(loadSpine(spineIndexOf(QStringLiteral("chapter_003"))));
    QByteArray page;
    QByteArray mimeType;
    // Fetches the built page from the protocol object directly. The view keeps its path
    // percent-encoded while fileURL takes a plain one, so it is decoded first.
    ASSERT_TRUE(JOVURLProtocol::sharedProtocol().answer(
        JOVURLProtocol::fileURL(QUrl::fromPercentEncoding(view->strPath().toUtf8())), &page, &mimeType));
    EXPECT_TRUE(page.contains("max-width: 530px;"));
    EXPECT_EQ(mimeType, QByteArrayLiteral("text/html"));
}

// Views that show the same item share its built page: it is served until
// the last of them lets it go, so a view still loading it never gets the
// book's bare document (a page without its script) instead.
TEST_F(WebViewTest, ABuiltPageIsServedUntilTheLastViewShowingItLetsGo)
{
    openMobyDick();
    const int chapter = spineIndexOf(QStringLiteral("chapter_003"));
    // Taken before the view moves on, because its path then names another item.
    const QUrl url = JOVURLProtocol::fileURL(QUrl::fromPercentEncoding(view->strPath().toUtf8()));
    const JOVURLProtocol &protocol = JOVURLProtocol::sharedProtocol();
    // The script's address in the data is what tells the built page from the book's own document.
    // A successful answer alone would not be enough, since the bare file could be served too.
    const auto servedPage = [&] {
        QByteArray data;
        QByteArray mimeType;
        return protocol.answer(url, &data, &mimeType) && mimeType == "text/html"
            && data.contains(JOVURLProtocol::scriptURL().toUtf8());
    };
    ASSERT_TRUE(servedPage());

    // Declared before the second view so that it is destroyed after it, even when a failed check
    // leaves the test early.
    RecordingDelegate otherDelegate;
    auto other = std::make_unique<JOVWebView>();
    other->resize(600, 800);
    other->setSplitWidth(600);
    other->setOrientation(1);
    other->setPageType(1);
    other->setActionDelegate(&otherDelegate);
    ASSERT_TRUE(builder._loadHTMLWebView(other.get(), chapter));
    // Sharing depends on the path: both views name the same address, so they hold one page between
    // them.
    ASSERT_EQ(other->strPath(), view->strPath());

    // The first view moves on to another item; the other still shows it.
    ASSERT_TRUE(loadSpine(spineIndexOf(QStringLiteral("chapter_001"))));
    EXPECT_TRUE(servedPage()) << "let go while another view shows it";
    // Loading the same item again takes one more hold, never the other's.
    ASSERT_TRUE(loadSpine(chapter));
    ASSERT_TRUE(loadSpine(spineIndexOf(QStringLiteral("chapter_001"))));
    EXPECT_TRUE(servedPage()) << "let go twice by the view that held it once";

    other->setActionDelegate(nullptr);
    other.reset();
    EXPECT_FALSE(servedPage()) << "kept after the last view let it go";
}

TEST_F(WebViewTest, ServesOnlyTheBooksFolder)
{
    openMobyDick();
    const QString outside = TestEnvironment::freshFolder(QStringLiteral("outside"));
    writeFile(outside + QStringLiteral("/secret.css"), "body{}");
    // The link's own name lies inside the book's folder and its target outside, so a check of the
    // name alone would accept it.
    QFile::link(outside + QStringLiteral("/secret.css"), mobyDick() + QStringLiteral("/OPS/linked.css"));
    const JOVURLProtocol &protocol = JOVURLProtocol::sharedProtocol();
    QByteArray data;
    QByteArray mimeType;
    // This request has to succeed first. It shows that the folder is being served, so the refusals
    // that follow are due to the addresses themselves.
    EXPECT_TRUE(protocol.answer(JOVURLProtocol::fileURL(mobyDick() + QStringLiteral("/OPS/chapter_001.xhtml")), &data,
                                &mimeType));
    EXPECT_TRUE(data.contains("Loomings"));
    EXPECT_FALSE(protocol.answer(JOVURLProtocol::fileURL(outside + QStringLiteral("/secret.css")), &data, &mimeType));
    // Two ways of climbing out of the folder: plain ".." steps here, and in the next check the
    // same steps written as %2E%2E, which only become dots when the address is decoded.
    EXPECT_FALSE(protocol.answer(JOVURLProtocol::fileURL(mobyDick() + QStringLiteral("/OPS/../../outside/secret.css")),
                                 &data, &mimeType));
    EXPECT_FALSE(protocol.answer(QUrl(QStringLiteral("kavofile://book") + mobyDick() + QStringLiteral("/OPS/%2E%2E/%2E%2E/x")),
                                 &data, &mimeType));
    // A book file names nothing at another host, or without one.
    for (const QString &prefix : {QStringLiteral("kavofile://other"), QStringLiteral("kavofile://book:80"),
                                  QStringLiteral("kavofile://x@book"), QStringLiteral("kavofile:")}) {
        EXPECT_FALSE(protocol.answer(QUrl(prefix + mobyDick() + QStringLiteral("/OPS/chapter_001.xhtml")), &data,
                                     &mimeType))
            << prefix.toStdString();
    }
    EXPECT_FALSE(protocol.answer(JOVURLProtocol::fileURL(mobyDick() + QStringLiteral("/OPS/linked.css")), &data,
                                 &mimeType))
        << "a link inside the book leading out of it";
    // The engine's own scheme is no open folder either: the script is answered, this template is
    // not.
    EXPECT_FALSE(protocol.answer(QUrl(QStringLiteral("kavoengine:/template.html")), &data, &mimeType));
    EXPECT_TRUE(protocol.answer(QUrl(JOVURLProtocol::scriptURL()), &data, &mimeType));
    EXPECT_TRUE(data.contains("KavoEngine"));
    // Once no view shows the book, its files are no longer served.
    view.reset();
    EXPECT_FALSE(protocol.answer(JOVURLProtocol::fileURL(mobyDick() + QStringLiteral("/OPS/chapter_001.xhtml")), &data,
                                 &mimeType));
}

// Two views showing the same item share its page: one letting it go
// leaves it served to the other, until the last one lets it go too.
TEST_F(WebViewTest, ASharedPageStaysServedUntilItsLastViewLetsGo)
{
    const QString folder = TestEnvironment::freshFolder(QStringLiteral("shared-page"));
    const QString path = folder + QStringLiteral("/OEBPS/ch1.xhtml.html");
    // The views take the percent-encoded form while the protocol is asked through fileURL with the
    // plain path; both have to lead to the same page.
    const QString page = JOVURLProtocol::percentEncodedPath(path);
    const QString html = QStringLiteral("<html><body><div><div><p>shared</p></div></div></body></html>");
    const JOVURLProtocol &protocol = JOVURLProtocol::sharedProtocol();
    // No file was written at this path, so the answer can only come from the page the views handed
    // over.
    const auto served = [&] {
        QByteArray data;
        QByteArray mimeType;
        return protocol.answer(JOVURLProtocol::fileURL(path), &data, &mimeType) && data.contains("shared");
    };
    auto other = std::make_unique<JOVWebView>();
    // Neither load is waited for. The page has to be available as soon as it is handed over,
    // because the web engine requests it while the load is running.
    view->setStrPath(page);
    view->loadHTMLString(html, page, folder);
    other->setStrPath(page);
    other->loadHTMLString(html, page, folder);
    ASSERT_TRUE(served());
    other.reset();
    EXPECT_TRUE(served()) << "released from under the view still showing it";
    // Moving on to another item lets it go as well.
    view->loadHTMLString(html, JOVURLProtocol::percentEncodedPath(folder + QStringLiteral("/OEBPS/ch2.xhtml.html")), folder);
    EXPECT_FALSE(served());
}

// With a link inside the book to a folder outside it, "link/../x" is
// "x" of the book as written but the outside folder's parent on disk: what
// is read is the path that was checked.
TEST_F(WebViewTest, ReadsOnlyThePathItChecked)
{
    const QString base = TestEnvironment::freshFolder(QStringLiteral("checked-path"));
    const QString book = base + QStringLiteral("/book");
    writeFile(book + QStringLiteral("/OEBPS/a.xhtml"), "<html><body><p>in the book</p></body></html>");
    writeFile(base + QStringLiteral("/outside/SECRET"), "secret bytes");
    QDir().mkpath(base + QStringLiteral("/outside/dir"));
    ASSERT_TRUE(QFile::link(base + QStringLiteral("/outside/dir"), book + QStringLiteral("/OEBPS/link")));
    // Confirms the set-up: on disk, link leads to outside/dir and ".." from there to outside,
    // where the file exists. Read as plain text, the same path shortens to OEBPS/SECRET, which is
    // not in the book.
    ASSERT_TRUE(QFile::exists(book + QStringLiteral("/OEBPS/link/../SECRET")));
    JOVURLProtocol &protocol = JOVURLProtocol::sharedProtocol();
    // No view shows this book, so the folder is registered by hand. The protocol object is shared
    // with the other tests, hence the matching removeRoot at the end.
    protocol.addRoot(book);
    const QString prefix = QStringLiteral("kavofile://book") + book;
    for (const QString &address : {prefix + QStringLiteral("/OEBPS/link/../SECRET"),
                                   prefix + QStringLiteral("/OEBPS/link/%2e%2e/SECRET"),
                                   prefix + QStringLiteral("/OEBPS/link/%2E%2E/SECRET")}) {
        QByteArray data;
        QByteArray mimeType;
        // The result is not checked, because a refusal and an answer without the outside file's
        // bytes are equally acceptable. The buffers are new for each address, so nothing carries
        // over from the one before.
        protocol.answer(QUrl(address), &data, &mimeType);
        EXPECT_FALSE(data.contains("secret")) << address.toStdString();
    }
    QByteArray data;
    QByteArray mimeType;
    // An ordinary file of the same book is still answered, so the checks above did not pass merely
    // because nothing was served.
    EXPECT_TRUE(protocol.answer(QUrl(prefix + QStringLiteral("/OEBPS/a.xhtml")), &data, &mimeType));
    EXPECT_TRUE(data.contains("in the book"));
    protocol.removeRoot(book);
}

// A page without the engine's content policy, served by the engine: the
// request interceptor alone keeps its remote and local-file loads away.
TEST_F(WebViewTest, TheInterceptorStopsRemoteAndLocalFileLoads)
{
    // Listens on a free local port and never accepts, so any request that gets through stays
    // visible as a pending connection.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QString folder = TestEnvironment::freshFolder(QStringLiteral("no-policy"));
    const QString outside = TestEnvironment::freshFolder(QStringLiteral("no-policy-outside"));
    // A valid picture 40 pixels wide, so a width of 0 at the end means that it was not loaded and
    // not that it could not be drawn.
    writeFile(outside + QStringLiteral("/pic.svg"),
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"30\"><rect width=\"40\" height=\"30\"/></svg>");
    const QString remote = QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort());
    const QString html = QStringLiteral("<!DOCTYPE html><html><head><link rel=\"stylesheet\" href=\"%1/a.css\"/></head>"
                                        "<body><img id=\"remote\" src=\"%1/x.png\"/>"
                                        "<img id=\"local\" src=\"file://%2/pic.svg\"/></body></html>")
                             .arg(remote, outside);
    // Created before the load begins, since a spy records only the signals emitted after its
    // creation.
    QSignalSpy loaded(view->page(), &QWebEnginePage::loadFinished);
    const QString page = JOVURLProtocol::percentEncodedPath(folder + QStringLiteral("/page.html"));
    view->setStrPath(page);
    view->loadHTMLString(html, page, folder);
    // A request that got out would hold the load, as the server never answers.
    ASSERT_TRUE(waitFor([&] { return loaded.count() > 0 || server.hasPendingConnections(); }));
    // Half a second more for a request sent late, after the page was already reported as loaded.
    pause(500);
    ASSERT_FALSE(server.hasPendingConnections()) << "a request reached the network";
    ASSERT_TRUE(loaded.first().first().toBool()) << "the page itself loads";
    // Scripts answer through a callback from the event loop. The flag is needed besides the value,
    // because a null or zero answer could not be told from no answer yet.
    QVariant width;
    bool done = false;
    view->page()->runJavaScript(QStringLiteral("document.getElementById('local').naturalWidth"), [&](const QVariant &v) {
        width = v;
        done = true;
    });
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_EQ(width.toInt(), 0);
}

// A view released (with deleteLater) while one of its calls waits for the
// page script: the call gives up and touches nothing of the view.
TEST_F(WebViewTest, AViewReleasedWhileACallWaits)
{
    openMobyDick();
    delegate.clear();
    JOVWebView *raw = view.release();
    const QPointer<JOVWebView> watched(raw);
    // Keeps the page's script busy for 600 ms, so the move below cannot be answered at once. The
    // timer fires after 100 ms, in the middle of that wait, and asks for the view's deletion.
    raw->page()->runJavaScript(QStringLiteral("(function(){var t=Date.now();while(Date.now()-t<600){}})()"));
    QTimer::singleShot(100, raw, [raw] { raw->deleteLater(); });
    const bool moved = raw->moveToNextPage();
    // QPointer turns null when the object is destroyed. Only this pointer is consulted after the
    // call, as the raw one may no longer point to a view.
    if (watched) {
        // The deletion was not run inside the wait; nothing to check then.
        raw->deleteLater();
        GTEST_SKIP() << "the release did not happen while the call waited";
    }
    EXPECT_FALSE(moved);
    EXPECT_FALSE(delegate.has(QStringLiteral("moved:2")));
}

// A view kept as the spare keeps its renderer and comes back in the state
// of a new view: its last load, still running when it was kept, reaches
// neither its old delegate nor its new one, and the page it showed loads
// and counts again as in a new view, in the same renderer.
TEST_F(WebViewTest, AKeptSpareComesBackAsANewViewWithItsRenderer)
{
    openMobyDick();
    const qint64 renderer = view->page()->renderProcessPid();
    ASSERT_GT(renderer, 0);
    const int chapter = spineIndexOf(QStringLiteral("chapter_003"));
    ASSERT_GE(chapter, 0);
    delegate.clear();
    // Started and deliberately not waited for, so the view is put away in the middle of a load
    // whose callbacks are still to come.
    ASSERT_TRUE(builder._loadHTMLWebView(view.get(), chapter));
    QWidget home;
    home.show();
    JOVWebView *kept = view.release();
    // Ownership passes from the fixture to the home widget, which becomes the view's parent. The
    // view is hidden there and its delegate is taken off.
    JOVWebView::keepSpare(kept, &home);
    EXPECT_EQ(kept->actionDelegate(), nullptr);
    EXPECT_EQ(kept->parentWidget(), &home);
    EXPECT_TRUE(kept->isHidden());
    // Much longer than the finish delay, so callbacks of the interrupted load would have reached
    // the old delegate by now.
    pause(1000);
    EXPECT_TRUE(delegate.events.isEmpty()) << delegate.events.join(QLatin1Char(' ')).toStdString();

    RecordingDelegate next;
    // The fixture owns the view again, and with no parent given it has been taken out of its home.
    // The next check shows that the place for the spare is then empty.
    view.reset(JOVWebView::takeSpare(nullptr));
    ASSERT_EQ(view.get(), kept);
    EXPECT_EQ(JOVWebView::takeSpare(nullptr), nullptr) << "taken once";
    EXPECT_EQ(view->parentWidget(), nullptr);
    // These are the values of a view that was never asked to load: no spine item, a page count of
    // -1 instead of 0, no loads, and a finished state because nothing is pending.
    EXPECT_EQ(view->currentSpine(), -1);
    EXPECT_EQ(view->numberOfPages(), -1);
    EXPECT_EQ(view->loads(), 0);
    EXPECT_TRUE(view->bLoadFinished());
    EXPECT_TRUE(view->m_arrAnchors().isEmpty());
    EXPECT_TRUE(view->strPath().isEmpty());
    // Size, split width, orientation, page type and delegate are set up again just as for a new
    // view, and then the item it showed before is loaded.
    view->resize(600, 800);
    view->setSplitWidth(600);
    view->setOrientation(1);
    view->setPageType(1);
    view->setActionDelegate(&next);
    view->show();
    ASSERT_TRUE(builder._loadHTMLWebView(view.get(), chapter));
    ASSERT_TRUE(waitFor([&] { return next.has(QStringLiteral("didFinish")); }));
    const QStringList order{QStringLiteral("didStart"), QStringLiteral("willSplit"), QStringLiteral("calAnnotation"),
                            QStringLiteral("moved:1"), QStringLiteral("didFinish")};
    // The same sequence as for a first load, with a single "didFinish": nothing from the
    // interrupted load has slipped in.
    EXPECT_EQ(next.events, order);
    EXPECT_GT(view->numberOfPages(), 1);
    EXPECT_EQ(view->page()->renderProcessPid(), renderer);
    EXPECT_TRUE(delegate.events.isEmpty());
}

// One spare at most: a newer one replaces it; a view without a home or
// without a renderer is released, and the spare goes with its home.
TEST_F(WebViewTest, AtMostOneSpareIsKept)
{
    openMobyDick();
    auto home = std::make_unique<QWidget>();
    JOVWebView *first = view.release();
    const QPointer<JOVWebView> firstWatch(first);
    JOVWebView::keepSpare(first, home.get());

    // Only loading a page starts a renderer, so this view has none and there is nothing worth
    // keeping. The next one has no widget to live in.
    auto *noRenderer = new JOVWebView;
    const QPointer<JOVWebView> noRendererWatch(noRenderer);
    JOVWebView::keepSpare(noRenderer, home.get());
    auto *homeless = new JOVWebView;
    const QPointer<JOVWebView> homelessWatch(homeless);
    JOVWebView::keepSpare(homeless, nullptr);
    // Both are released through the event loop and not inside the call, so the test waits for the
    // watching pointers to turn null. The first view must survive this, as a refused view does not
    // replace the spare.
    ASSERT_TRUE(waitFor([&] { return !noRendererWatch && !homelessWatch; }));
    EXPECT_TRUE(firstWatch) << "the kept view stays";

    RecordingDelegate other;
    auto *second = new JOVWebView;
    second->resize(600, 800);
    second->setSplitWidth(600);
    second->setOrientation(1);
    second->setPageType(1);
    second->setActionDelegate(&other);
    second->show();
    ASSERT_TRUE(builder._loadHTMLWebView(second, 0));
    // A finished load gives this view a renderer, without which it would be turned down like the
    // one above and would not replace the first.
    ASSERT_TRUE(waitFor([&] { return other.has(QStringLiteral("didFinish")); }));
    JOVWebView::keepSpare(second, home.get());
    ASSERT_TRUE(waitFor([&] { return !firstWatch; })) << "the earlier spare is released";
    const QPointer<JOVWebView> secondWatch(second);
    // The spare is a child of its home, so it is destroyed together with it and no waiting is
    // needed. Asking for a spare afterwards gives null and not a pointer to the destroyed view.
    home.reset();
    EXPECT_FALSE(secondWatch);
    EXPECT_EQ(JOVWebView::takeSpare(nullptr), nullptr);
}

// A small book written by the test: a chapter with a script of its own,
// pictures inside and outside the book, and links of every kind.
class MiniBookTest : public WebViewTest {
protected:
    // The base set-up comes first because it creates the view that openBook and loadSpine work
    // with. When this returns, item one is loaded and each test starts from its page.
    void SetUp() override
    {
        WebViewTest::SetUp();
        folder = TestEnvironment::freshFolder(QStringLiteral("mini-book"));
        outside = TestEnvironment::freshFolder(QStringLiteral("mini-outside"));
        // The container names the package file, and the hrefs in that file are relative to its
        // folder, so one.xhtml is found under OPS.
        writeFile(folder + QStringLiteral("/META-INF/container.xml"),
                  "<?xml version=\"1.0\"?><container version=\"1.0\" "
                  "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles>"
                  "<rootfile full-path=\"OPS/book.opf\" media-type=\"application/oebps-package+xml\"/>"
                  "</rootfiles></container>");
        writeFile(folder + QStringLiteral("/OPS/book.opf"),
                  "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\" version=\"2.0\">"
                  "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>Mini</dc:title></metadata>"
                  "<manifest><item id=\"one\" href=\"one.xhtml\" media-type=\"application/xhtml+xml\"/>"
                  "<item id=\"two\" href=\"two.xhtml\" media-type=\"application/xhtml+xml\"/></manifest>"
                  "<spine><itemref idref=\"one\"/><itemref idref=\"two\"/></spine></package>");
        writeFile(folder + QStringLiteral("/OPS/pic.svg"), picture());
        // The same picture as in the book, so only the place it lies in can explain a different
        // result.
        writeFile(outside + QStringLiteral("/pic.svg"), picture());
        // The folder replaces %1, while the %20 in the web address stays as written: arg fills
        // only the lowest-numbered marker it finds.
        const QString page = QStringLiteral(
            "<html><head><title>One</title></head><body>"
            "<script>window.bookScriptRan = true;</script>"
            "<p><img id=\"inside\" src=\"pic.svg\"/><img id=\"outside\" src=\"kavofile://book%1/pic.svg\"/>"
            "<img id=\"remote\" src=\"http://127.0.0.1:9/x.png\"/></p>"
            "<p><a id=\"other\" href=\"two.xhtml\">other</a> <a id=\"deep\" href=\"two.xhtml#s2\">deep</a> "
            "<a id=\"web\" href=\"https://example.com/a%20b\">web</a> <a id=\"self\" href=\"#s1\">self</a></p>"
            "<p id=\"s1\">One</p>"
            "</body></html>").arg(outside);
        writeFile(folder + QStringLiteral("/OPS/one.xhtml"), page.toUtf8());
        writeFile(folder + QStringLiteral("/OPS/two.xhtml"), "<html><body><p id=\"s2\">Two</p></body></html>");
        openBook(folder);
        ASSERT_TRUE(loadSpine(0));
    }

    static QByteArray picture()
    {
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"30\"><rect width=\"40\" "
               "height=\"30\" fill=\"red\"/></svg>";
    }

    // Turns the asynchronous script call into one that returns its value. An invalid QVariant
    // comes back when no answer arrives in time. The script runs in the same world as the page's
    // own scripts and sees their variables.
    QVariant run(const QString &script)
    {
        QVariant result;
        bool done = false;
        view->page()->runJavaScript(script, [&](const QVariant &value) {
            result = value;
            done = true;
        });
        waitFor([&] { return done; });
        return result;
    }

    void clickElement(const QString &id)
    {
        // The rectangle is relative to the visible area, and at normal zoom one of its units is
        // one widget pixel, so the centre can be used directly as the click position.
        const QVariantList box = run(QStringLiteral("(function(){var r=document.getElementById(%1)"
                                                    ".getBoundingClientRect();return [r.left+r.width/2,r.top+r.height/2];})()")
                                         .arg(JOVScriptBridge::literal(id)))
                                     .toList();
        ASSERT_EQ(box.size(), 2);
        // The web view hands its input to an inner widget, its focus proxy. Mouse events sent to
        // the outer view would not reach the page.
        QWidget *target = view->focusProxy() ? view->focusProxy() : view.get();
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, QPoint(box.at(0).toInt(), box.at(1).toInt()));
    }

    // Clicks the middle of an element's text (a mark covers the text only).
    void clickText(const QString &id)
    {
        // A paragraph's own box is as wide as the column, so its centre lies far to the right of a
        // short text such as "One". A range over the contents gives the box of the text itself.
        const QVariantList box = run(QStringLiteral("(function(){var r=document.createRange();"
                                                    "r.selectNodeContents(document.getElementById(%1));"
                                                    "var b=r.getBoundingClientRect();return [b.left+b.width/2,b.top+b.height/2];})()")
                                         .arg(JOVScriptBridge::literal(id)))
                                     .toList();
        ASSERT_EQ(box.size(), 2);
        QWidget *target = view->focusProxy() ? view->focusProxy() : view.get();
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, QPoint(box.at(0).toInt(), box.at(1).toInt()));
    }

    QString folder;
    QString outside;
};

TEST_F(MiniBookTest, OnlyTheEnginesScriptRuns)
{
    // The book's script would have set this variable in the very world the test reads from. The
    // next check shows that scripts do run on the page, so it is the book's script that is kept
    // out.
    EXPECT_EQ(run(QStringLiteral("typeof window.bookScriptRan")).toString(), QStringLiteral("undefined"));
    EXPECT_EQ(run(QStringLiteral("typeof KavoEngine.HtmlCtrl.InitPage")).toString(), QStringLiteral("function"));
}

TEST_F(MiniBookTest, PicturesComeOnlyFromTheBook)
{
    // naturalWidth is the picture's own width, 40 here, and stays 0 for an image that could not be
    // loaded.
    const auto width = [this](const char *id) {
        return run(QStringLiteral("document.getElementById('%1').naturalWidth").arg(QLatin1String(id))).toInt();
    };
    EXPECT_EQ(width("inside"), 40);
    EXPECT_EQ(width("outside"), 0);
    EXPECT_EQ(width("remote"), 0);
}

TEST_F(MiniBookTest, LinksReachTheDelegate)
{
    const QString two = folder + QStringLiteral("/OPS/two.xhtml");
    delegate.clear();
    clickElement(QStringLiteral("other"));
    // A link to a whole file and a link to a place in it are reported differently: without a
    // fragment as "moveToAnchor:", with one as "checkMoveToAnchor:" and the fragment attached.
    EXPECT_TRUE(waitFor([&] { return delegate.has(QStringLiteral("moveToAnchor:") + two); }, 5000));
    clickElement(QStringLiteral("deep"));
    EXPECT_TRUE(waitFor([&] { return delegate.has(QStringLiteral("checkMoveToAnchor:") + two + QStringLiteral("#s2")); }, 5000));
    clickElement(QStringLiteral("web"));
    // The address goes on as written, encoded.
    EXPECT_TRUE(waitFor([&] { return delegate.has(QStringLiteral("url:https://example.com/a%20b")); }, 5000));
    // A fragment of the page itself names the spine file, every time.
    const QString self = QStringLiteral("checkMoveToAnchor:") + folder + QStringLiteral("/OPS/one.xhtml#s1");
    // Counted instead of looked up, because after the first click the event would already be
    // present and a lost second report would go unnoticed. A browser may treat a repeated jump to
    // the same fragment as no change.
    clickElement(QStringLiteral("self"));
    EXPECT_TRUE(waitFor([&] { return delegate.count(self) == 1; }, 5000));
    clickElement(QStringLiteral("self"));
    EXPECT_TRUE(waitFor([&] { return delegate.count(self) == 2; }, 5000));
    // The page stays where it was.
    EXPECT_TRUE(view->page()->url().path().endsWith(QStringLiteral("one.xhtml.html")));
}

TEST_F(MiniBookTest, ContextMenuOverASelectionHandsOverTheText)
{
    // Selecting by script involves no mouse button, so the report can only come from the right
    // click that follows. The click lands on an empty part of the page, near the bottom of the 600
    // by 800 view.
    run(QStringLiteral("window.getSelection().selectAllChildren(document.getElementById('s1'))"));
    delegate.clear();
    QWidget *target = view->focusProxy() ? view->focusProxy() : view.get();
    QTest::mouseClick(target, Qt::RightButton, Qt::NoModifier, QPoint(300, 700));
    EXPECT_TRUE(waitFor([&] { return delegate.has(QStringLiteral("selection:One")); }, 5000));
}

TEST_F(MiniBookTest, ReleasingTheButtonOverANewSelectionHandsOverTheText)
{
    // A drag across the text selects it; the release that ends the drag
    // reports the selection without any context-menu click.
    const QVariantList box = run(QStringLiteral("(function(){var r=document.createRange();"
                                                "r.selectNodeContents(document.getElementById('s1'));"
                                                "var b=r.getBoundingClientRect();return [b.left,b.right,b.top+b.height/2];})()"))
                                 .toList();
    ASSERT_EQ(box.size(), 3);
    // The drag starts 2 pixels before the text and ends 2 pixels after it, so that the first and
    // last letters are fully covered.
    const QPoint from(box.at(0).toInt() - 2, box.at(2).toInt());
    const QPoint to(box.at(1).toInt() + 2, box.at(2).toInt());
    delegate.clear();
    QWidget *target = view->focusProxy() ? view->focusProxy() : view.get();
    QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, from);
    // Moves in eight steps with a short wait after each, as the page handles input in its own
    // process. The last step, i = 8, lands exactly on the end point.
    for (int i = 1; i <= 8; ++i) {
        const QPoint at = from + (to - from) * i / 8;
        // Built by hand to say that the left button is held down during the move; without that the
        // page would see a hovering mouse and select nothing. The first button argument is empty
        // because a move is not caused by a button.
        QMouseEvent move(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &move);
        QTest::qWait(20);
    }
    QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_TRUE(waitFor([&] { return delegate.has(QStringLiteral("selection:One")); }, 5000))
        << delegate.events.join(QLatin1Char(' ')).toStdString();
}

TEST_F(MiniBookTest, ReleasingTheButtonWithNothingSelected)
{
    delegate.clear();
    QWidget *target = view->focusProxy() ? view->focusProxy() : view.get();
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, QPoint(300, 700));
    EXPECT_TRUE(waitFor([&] { return delegate.has(QStringLiteral("selectionNone")); }, 5000));
    // The position is kept in the view's own coordinates, the same as those of the click.
    EXPECT_EQ(view->touchPoint(), QPointF(300, 700));
}

// The counterpart of the forged report tests below: a reader's clicks on a picture and on a mark
// do reach the delegate, so silence there is not simply a broken connection.
TEST_F(MiniBookTest, RealReportsArrive)
{
    delegate.clear();
    clickElement(QStringLiteral("inside"));
    EXPECT_TRUE(waitFor([&] { return delegate.has(QStringLiteral("image:") + folder + QStringLiteral("/OPS/pic.svg")); },
                        5000))
        << delegate.events.join(QLatin1Char(' ')).toStdString();

    run(QStringLiteral("window.getSelection().selectAllChildren(document.getElementById('s1'))"));
    // The first two entries are the start and the end of the selection, and they are passed on to
    // mark the same text.
    const QStringList range = view->selectionCFI();
    ASSERT_GE(range.size(), 2);
    view->hideSelectionText();
    const QStringList drawn = view->highlightingHLId(QStringLiteral("note-7"), range.at(0), range.at(1),
                                                     QStringLiteral("#ffd700"), 0);
    ASSERT_EQ(drawn.value(0), QStringLiteral("0"));
    delegate.clear();
    // The mark lies over the text and not over the whole paragraph, so the click has to hit the
    // word. The report carries the id the mark was drawn with.
    clickText(QStringLiteral("s1"));
    EXPECT_TRUE(waitFor([&] { return delegate.has(QStringLiteral("annotation:note-7")); }, 5000))
        << delegate.events.join(QLatin1Char(' ')).toStdString();
}

// Book markup that imitates the page script's reports, and addresses the
// page is sent to without the reader's click.
const char *const ForgingMarkup =
    "<iframe src=\"kavoimgscheme:kavofile://book/etc/passwd\"></iframe>"
    "<iframe src=\"kavoscheme:ANY-ID\"></iframe>"
    "<iframe src=\"kavoimgscheme:https://tracker.example/p.png\"></iframe>"
    "<iframe src=\"touchend:1,2\"></iframe>"
    "<iframe src=\"ios-log:forged\"></iframe>";

// Looks for events that a reader's action would cause. Load events such as "didStart" or "moved:1"
// are not in the list, so an ordinary load gives false. "checkMoveToAnchor:" needs its own entry
// because names are compared from the start of the event.
bool anyReport(const RecordingDelegate &delegate)
{
    for (const QString &event : delegate.events) {
        for (const char *name : {"annotation:", "image:", "selectionNone", "url:", "moveToAnchor:", "checkMoveToAnchor:"}) {
            if (event.startsWith(QLatin1String(name)))
                return true;
        }
    }
    return false;
}

class ForgedReportTest : public WebViewTest {
protected:
    QString folder;
};

TEST_F(ForgedReportTest, ABuiltPageReportsNothingOfItsOwn)
{
    folder = TestEnvironment::freshFolder(QStringLiteral("forged-book"));
    writeFile(folder + QStringLiteral("/META-INF/container.xml"),
              "<?xml version=\"1.0\"?><container version=\"1.0\" "
              "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles>"
              "<rootfile full-path=\"book.opf\" media-type=\"application/oebps-package+xml\"/>"
              "</rootfiles></container>");
    writeFile(folder + QStringLiteral("/book.opf"),
              "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\" version=\"2.0\">"
              "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>Forged</dc:title></metadata>"
              "<manifest><item id=\"one\" href=\"one.xhtml\" media-type=\"application/xhtml+xml\"/></manifest>"
              "<spine><itemref idref=\"one\"/></spine></package>");
    // Besides the frames, the page asks to be sent to a report address after one second, again
    // without a click.
    writeFile(folder + QStringLiteral("/one.xhtml"),
              QByteArray("<html><head><meta http-equiv=\"refresh\" content=\"1;url=kavoscheme:X\"/></head><body><p>")
                  + ForgingMarkup + "</p></body></html>");
    openBook(folder);
    ASSERT_TRUE(loadSpine(0));
    // Half a second longer than the refresh takes, so it would have fired before the checks.
    pause(1500);
    EXPECT_FALSE(anyReport(delegate)) << delegate.events.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(delegate.has(QStringLiteral("didFail")));
    EXPECT_EQ(delegate.count(QStringLiteral("didFinish")), 1) << "the page was not replaced";
}

// The same markup on a page without the engine's content policy, which
// lets frames and refreshes go: the reports still come only from the
// engine's script, and nothing moves the reader without a click.
TEST_F(ForgedReportTest, APageWithoutThePolicyReportsNothingEither)
{
    folder = TestEnvironment::freshFolder(QStringLiteral("forged-raw"));
    writeFile(folder + QStringLiteral("/two.xhtml"), "<html><body><p>Two</p></body></html>");
    const QString html =
        QStringLiteral("<!DOCTYPE html><html><head><script src=\"%1\"></script></head><body><p>%2</p>"
                       "<iframe src=\"kavofile://book%3/two.xhtml\"></iframe>"
                       "<p><a id=\"forged\" href=\"kavoscheme:CLICKED\">forged</a></p></body></html>")
            .arg(JOVURLProtocol::scriptURL(), QString::fromLatin1(ForgingMarkup), folder);
    // Loads the page past the builder, with the given markup placed at the start of its head. The
    // spy is new for each call and counts only that load. Only the web engine's signal is awaited,
    // as no spine item is loaded here.
    const auto load = [&](const QString &head) {
        QSignalSpy loaded(view->page(), &QWebEnginePage::loadFinished);
        QString page = html;
        page.replace(QStringLiteral("<head>"), QStringLiteral("<head>") + head);
        const QString path = JOVURLProtocol::percentEncodedPath(folder + QStringLiteral("/page.html"));
        view->setStrPath(path);
        view->loadHTMLString(page, path, folder);
        return waitFor([&] { return loaded.count() > 0; });
    };
    delegate.clear();
    ASSERT_TRUE(load(QString()));
    pause(500);
    QVariant engine;
    bool done = false;
    view->page()->runJavaScript(QStringLiteral("typeof KavoEngine.HtmlCtrl.InitPage"), [&](const QVariant &v) {
        engine = v;
        done = true;
    });
    // Without this check the silence could also mean that the engine's script was missing and no
    // report was possible at all.
    ASSERT_TRUE(waitFor([&] { return done; }));
    ASSERT_EQ(engine.toString(), QStringLiteral("function")) << "the engine's script runs on this page";
    EXPECT_FALSE(anyReport(delegate)) << delegate.events.join(QLatin1Char(' ')).toStdString();

    // Refreshes to a report, an outside address and another book file.
    for (const QString &target : {QStringLiteral("kavoscheme:X"), QStringLiteral("https://example.com/"),
                                  JOVURLProtocol::fileURL(folder + QStringLiteral("/two.xhtml")).toString()}) {
        delegate.clear();
        ASSERT_TRUE(load(QStringLiteral("<meta http-equiv=\"refresh\" content=\"0;url=%1\"/>").arg(target)));
        pause(800);
        EXPECT_FALSE(anyReport(delegate)) << target.toStdString() << ": "
                                          << delegate.events.join(QLatin1Char(' ')).toStdString();
        // The view still shows the page it was given, so the refresh was not merely unreported but
        // did not take place.
        EXPECT_TRUE(view->page()->url().path().endsWith(QStringLiteral("page.html")));
    }
}

} // namespace
