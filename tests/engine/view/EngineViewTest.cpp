#include "EngineViewFixture.h"
#include "JOVScriptBridge.h"
#include "JOVURLProtocol.h"
#include "JOVUnZip.h"
#include "JOVWebView.h"
#include "PageSelection.h"
#include "JOVePubCoverView.h"
#include "JOVePubMacView.h"
#include "RecordingHost.h"

#include "TestEnvironment.h"

#include <algorithm>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

TEST_F(EngineViewTest, OpensCountsAndCachesASmallBook)
{
    const QString folder = writeBook(QStringLiteral("three"));
    open(folder);
    ASSERT_TRUE(waitForReady());
    ASSERT_TRUE(waitForCounted());
    EXPECT_EQ(host.events.first(), QStringLiteral("OnPrepareContent"));
    EXPECT_TRUE(engine->preventInteraction()) << "input is blocked before OnPrepareContent";
    EXPECT_EQ(host.count(QStringLiteral("OnPageCalStart")), 1);
    EXPECT_EQ(host.starting(QStringLiteral("OnReadyContent")), QStringList{QStringLiteral("OnReadyContent:1:")});
    // Progress never goes back.
    int last = -1;
    for (const QString &status : host.starting(QStringLiteral("OnPageCalStatus:"))) {
        const int index = status.section(QLatin1Char(':'), 1, 1).toInt();
        EXPECT_GT(index, last) << status.toStdString();
        EXPECT_EQ(status.section(QLatin1Char(':'), 2, 2), QStringLiteral("3"));
        last = index;
    }
    const int total = engine->m_nTotalPageCount;
    int sum = 0;
    for (const QVariant &count : std::as_const(engine->m_dictSpine))
        sum += count.toInt();
    EXPECT_EQ(total, sum);
    EXPECT_GT(total, 3);
    EXPECT_TRUE(host.has(QStringLiteral("OnPageCalEnd:1:%1").arg(total)));
    EXPECT_FALSE(engine->isCoverShown());
    EXPECT_TRUE(waitFor([&] { return engine->countingViews().size() == 1; })) << "extra counting views are released";
    // Table of contents pages in book order.
    const QVariantList toc = engine->getToc();
    ASSERT_EQ(toc.size(), 3);
    EXPECT_EQ(toc.at(0).toMap().value(QStringLiteral("page")).toInt(), 1);
    EXPECT_LT(toc.at(0).toMap().value(QStringLiteral("page")).toInt(), toc.at(1).toMap().value(QStringLiteral("page")).toInt());
    EXPECT_LT(toc.at(1).toMap().value(QStringLiteral("page")).toInt(), toc.at(2).toMap().value(QStringLiteral("page")).toInt());

    // Reopening finds the counts in the cache, and shows the first page in
    // the closed view's main web view, whose renderer runs on.
    const QPointer<JOVWebView> closedMain(engine->m_uMainWebView.data());
    closeEngine();
    ASSERT_TRUE(closedMain);
    host.events.clear();
    open(folder);
    ASSERT_TRUE(waitForReady());
    EXPECT_EQ(engine->m_uMainWebView.data(), closedMain.data());
    EXPECT_FALSE(host.has(QStringLiteral("OnPageCalStart")));
    const int end = host.indexOf(QStringLiteral("OnPageCalEnd:1:%1").arg(total));
    ASSERT_GE(end, 0);
    EXPECT_LT(end, host.indexOf(QStringLiteral("OnReadyContent:1:")));
    EXPECT_GT(engine->getToc().at(2).toMap().value(QStringLiteral("page")).toInt(), 1) << "pages present at once";
    EXPECT_TRUE(engine->countingViews().isEmpty()) << "nothing to count: no counting view is made";
}

TEST_F(EngineViewTest, SinglePageMoves)
{
    open(writeBook(QStringLiteral("single")));
    ASSERT_TRUE(waitForReady());
    ASSERT_TRUE(waitForCounted());
    ASSERT_TRUE(waitFor([&] { return lastReport(QStringLiteral("OnPageChanged:")).endsWith(
                                         QStringLiteral(":%1").arg(engine->m_nTotalPageCount)); }));
    const int total = engine->m_nTotalPageCount;
    EXPECT_FALSE(engine->_moveToPageIndex(0));
    EXPECT_FALSE(engine->_moveToPageIndex(total + 1));
    // The shown page is 1; a move to the page already shown reports nothing.
    for (int page = 2; page <= total; ++page) {
        const int from = int(host.events.size());
        engine->MoveToPage(page);
        ASSERT_TRUE(waitForReport(from, QStringLiteral("OnPageChanged:%1:%2").arg(page).arg(total))) << page;
    }
    // At the end a turn forward cannot move.
    int from = int(host.events.size());
    engine->MoveToNextPage();
    EXPECT_TRUE(waitForReport(from, QStringLiteral("OnPageCantMoved:0")));
    engine->MoveToPage(1);
    ASSERT_TRUE(waitForReport(from, QStringLiteral("OnPageChanged:1:")));
    from = int(host.events.size());
    engine->MoveToPrevPage();
    EXPECT_TRUE(waitForReport(from, QStringLiteral("OnPageCantMoved:1")));
    // Turning forward walks across items page by page.
    for (int page = 2; page <= total; ++page) {
        from = int(host.events.size());
        engine->MoveToNextPage();
        ASSERT_TRUE(waitForReport(from, QStringLiteral("OnPageChanged:%1:%2").arg(page).arg(total))) << page;
    }
}

// While counting runs a turn is a step call of the shown page; one that
// fails is neither the end of the book nor a move.
TEST_F(EngineViewTest, AFailedTurnIsNotTheEnd)
{
    // Many items and one counting view keep counting running for a while.
    open(writeBook(QStringLiteral("failing-step"), [](EpubFixture &book) { addChapters(book, 4, 60, 30); }), false, 1);
    ASSERT_TRUE(waitForReady());
    if (engine->m_bLoadFinished)
        GTEST_SKIP() << "counting ended before the turn could be made";
    JOVWebView *main = engine->m_uMainWebView;
    ASSERT_NE(main, nullptr);
    ASSERT_GT(main->numberOfPages(), 1);
    const int page = main->currentPage();
    const int from = int(host.events.size());
    JOVScriptBridge::failNextCalls(1);
    engine->MoveToNextPage();
    pause(300);
    for (int i = from; i < host.events.size(); ++i) {
        EXPECT_FALSE(host.events.at(i).startsWith(QStringLiteral("OnPageCantMoved"))) << host.events.at(i).toStdString();
        EXPECT_FALSE(host.events.at(i).startsWith(QStringLiteral("OnPageChanged"))) << host.events.at(i).toStdString();
    }
    EXPECT_EQ(main->currentPage(), page);
    EXPECT_FALSE(engine->isCoverShown());
    // The next turn goes through.
    engine->MoveToNextPage();
    EXPECT_EQ(main->currentPage(), page + 1);
}

TEST_F(EngineViewTest, SpreadMoves)
{
    open(writeBook(QStringLiteral("spread")), true);
    ASSERT_TRUE(waitForReady());
    ASSERT_TRUE(waitForCounted());
    ASSERT_TRUE(waitFor([&] { return host.count(QStringLiteral("OnDualPageChanged:")) > 0; }));
    const int total = engine->m_nTotalPageCount;
    struct Case {
        int page;
        QString report;
    };
    const QList<Case> cases{
        // The book opens on page 1, alone on the right.
        {2, QStringLiteral("OnDualPageChanged:2:3:%1").arg(total)},
        {0, QStringLiteral("OnDualPageChanged:0:1:%1").arg(total)},
        {3, QStringLiteral("OnDualPageChanged:2:3:%1").arg(total)},
        {1, QStringLiteral("OnDualPageChanged:0:1:%1").arg(total)},
    };
    for (const Case &c : cases) {
        const int from = int(host.events.size());
        engine->_moveToPageIndex(c.page);
        ASSERT_TRUE(waitForReport(from, c.report)) << c.page;
    }
    // A spread whose pages lie in two items is drawn by two web views.
    const QStringList idrefs{QStringLiteral("ch1"), QStringLiteral("ch2")};
    const int firstItemPages = engine->m_dictSpine.value(QStringLiteral("ch1")).toInt();
    if (firstItemPages % 2 == 0) {
        const int from = int(host.events.size());
        engine->_moveToPageIndex(firstItemPages);
        ASSERT_TRUE(waitForReport(from, QStringLiteral("OnDualPageChanged:%1:").arg(firstItemPages)));
        ASSERT_TRUE(waitFor([&] { return !engine->m_uSubWebView.isNull(); }));
        EXPECT_EQ(engine->m_uMainWebView->currentSpine(), 0);
        EXPECT_EQ(engine->m_uSubWebView->currentSpine(), 1);
        EXPECT_LT(engine->m_uMainWebView->geometry().x(), engine->m_uSubWebView->geometry().x());
    }
    const int even = total - total % 2;
    const int from = int(host.events.size());
    engine->_moveToPageIndex(total);
    const QString expected = total % 2 == 0 ? QStringLiteral("OnDualPageChanged:%1:0:%1").arg(total)
                                            : QStringLiteral("OnDualPageChanged:%1:%2:%3").arg(even).arg(even + 1).arg(total);
    EXPECT_TRUE(waitForReport(from, expected));
}

TEST_F(EngineViewTest, UnparsableBookReportsOnce)
{
    const QString folder = TestEnvironment::freshFolder(QStringLiteral("broken"));
    TestEnvironment::writeFile(folder + QStringLiteral("/mimetype"), "application/epub+zip");
    open(folder);
    ASSERT_TRUE(waitForReady());
    pause(300);
    ASSERT_EQ(host.events.size(), 2) << host.events.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(host.events.at(0), QStringLiteral("OnPrepareContent"));
    EXPECT_TRUE(host.events.at(1).startsWith(QStringLiteral("OnReadyContent:0:")));
    EXPECT_GT(host.events.at(1).size(), QStringLiteral("OnReadyContent:0:").size()) << "with the parser's reason";
    EXPECT_FALSE(engine->isCoverShown());
}

// The page view a closed engine view leaves behind still holds its book's
// page: a book that cannot be opened after it must not show that page.
TEST_F(EngineViewTest, UnparsableBookAfterAnotherShowsNoPageOfIt)
{
    open(writeBook(QStringLiteral("before")));
    ASSERT_TRUE(waitFor([this] { return host.has(QStringLiteral("OnReadyContent:1:")); }, 30000));
    closeEngine();
    host.events.clear();

    const QString folder = TestEnvironment::freshFolder(QStringLiteral("broken-after"));
    TestEnvironment::writeFile(folder + QStringLiteral("/mimetype"), "application/epub+zip");
    open(folder);
    ASSERT_TRUE(waitForReady());
    ASSERT_TRUE(host.events.at(1).startsWith(QStringLiteral("OnReadyContent:0:")));
    EXPECT_FALSE(engine->m_uMainWebView && engine->isWebViewShown(engine->m_uMainWebView));
    EXPECT_FALSE(engine->facingWebView() && engine->isWebViewShown(engine->facingWebView()));
}

TEST_F(EngineViewTest, EmptySpineIsReported)
{
    const QString folder = writeBook(QStringLiteral("nospine"), [](EpubFixture &book) {
        book.files["OEBPS/content.opf"] = EpubFixture::package(
            "2.0", "<dc:title>Empty</dc:title>\n<dc:identifier id=\"bookid\">x</dc:identifier>\n",
            "<item id=\"ch1\" href=\"text/ch1.xhtml\" media-type=\"application/xhtml+xml\"/>\n", "", "");
    });
    open(folder);
    ASSERT_TRUE(waitForReady());
    EXPECT_TRUE(host.has(QStringLiteral("OnReadyContent:0:SPINE이 존재 하지 않습니다.")) || host.events.at(1).startsWith(QStringLiteral("OnReadyContent:0:")));
    EXPECT_TRUE(engine->isClosed());
}

TEST_F(EngineViewTest, MissingItemCountsAsOnePageAndCanBeTurnedPast)
{
    const QString folder = writeBook(QStringLiteral("missing"), [](EpubFixture &book) { book.files.erase("OEBPS/text/ch2.xhtml"); });
    open(folder);
    ASSERT_TRUE(waitForReady());
    ASSERT_TRUE(waitForCounted());
    EXPECT_EQ(engine->m_dictSpine.value(QStringLiteral("ch2")).toInt(), 1);
    const int total = engine->m_nTotalPageCount;
    const int ch1 = engine->m_dictSpine.value(QStringLiteral("ch1")).toInt();
    int from = int(host.events.size());
    engine->MoveToPage(ch1 + 1);
    ASSERT_TRUE(waitForReport(from, QStringLiteral("OnPageChanged:%1:%2").arg(ch1 + 1).arg(total)));
    from = int(host.events.size());
    engine->MoveToNextPage();
    EXPECT_TRUE(waitForReport(from, QStringLiteral("OnPageChanged:%1:%2").arg(ch1 + 2).arg(total)));
}

// Positions during counting are estimated from the items' file sizes; a
// book none of whose files can be read gives nothing to estimate from, and
// a turn then reports no made-up percentage.
TEST_F(EngineViewTest, NoEstimateWithoutAnyFileSize)
{
    open(writeBook(QStringLiteral("no-files"), [](EpubFixture &book) {
             addChapters(book, 4, 40, 0);
             for (const char *name : {"OEBPS/text/ch1.xhtml", "OEBPS/text/ch2.xhtml", "OEBPS/text/ch3.xhtml"})
                 book.files.erase(name);
         }),
         false, 1);
    ASSERT_TRUE(waitForReady());
    int turns = 0;
    for (; turns < 3 && !engine->m_bLoadFinished; ++turns) {
        engine->MoveToNextPage();
        pause(300);
    }
    if (turns == 0)
        GTEST_SKIP() << "counting ended before a page could be turned";
    for (const QString &report : host.starting(QStringLiteral("OnPageChanged:"))) {
        const QStringList parts = report.split(QLatin1Char(':'));
        ASSERT_EQ(parts.size(), 3) << report.toStdString();
        const int page = parts.at(1).toInt();
        EXPECT_TRUE(page >= 0 && page <= parts.at(2).toInt()) << report.toStdString();
    }
}

TEST_F(EngineViewTest, ClosingInsideACallbackEndsTheCallbacks)
{
    for (const QString &trigger : {QStringLiteral("OnReadyContent"), QStringLiteral("OnPageCalEnd"),
                                   QStringLiteral("OnPageChanged"), QStringLiteral("OnPageCalStatus")}) {
        SCOPED_TRACE(trigger.toStdString());
        DataManager::resetSharedManager();
        host.events.clear();
        bool closed = false;
        int eventsAtClose = -1;
        host.onEvent = [&](const QString &event) {
            if (closed || !event.startsWith(trigger))
                return;
            closed = true;
            eventsAtClose = int(host.events.size());
            engine->closeView();
            engine->deleteLater();
        };
        open(writeBook(QStringLiteral("close-") + trigger));
        ASSERT_TRUE(waitFor([&] { return closed; }));
        pause(600);
        EXPECT_EQ(host.events.size(), eventsAtClose) << host.events.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(engine.isNull());
        host.onEvent = nullptr;
    }
}

TEST_F(EngineViewTest, BookmarksOnTheShownPage)
{
    open(writeBook(QStringLiteral("bookmarks")));
    ASSERT_TRUE(waitForReady());
    ASSERT_TRUE(waitForCounted());
    engine->CreateBookmark();
    ASSERT_EQ(host.count(QStringLiteral("OnBookmarkCreated:")), 1);
    const std::shared_ptr<JOVePubAnnotation> first = host.lastAnnotation;
    EXPECT_EQ(first->Type(), 1);
    EXPECT_TRUE(first->StartPos().contains(QLatin1Char('/')));
    EXPECT_EQ(first->pageNo(), 1);
    engine->CreateBookmark();
    ASSERT_EQ(host.count(QStringLiteral("OnBookmarkCreated:")), 2);
    EXPECT_NE(host.lastAnnotation->AnnotationId(), first->AnnotationId()) << "two bookmarks in one second";
    EXPECT_TRUE(first->AnnotationId().startsWith(QStringLiteral("bmk")));
    // The next position report finds it.
    int from = int(host.events.size());
    engine->MoveToPage(2);
    ASSERT_TRUE(waitForReport(from, QStringLiteral("OnBookmarkExist:0:")));
    from = int(host.events.size());
    engine->MoveToPage(1);
    ASSERT_TRUE(waitForReport(from, QStringLiteral("OnBookmarkExist:1:") + first->AnnotationId()));
    engine->DeleteBookmark(first->AnnotationId());
    EXPECT_TRUE(host.has(QStringLiteral("OnBookmarkDeleted:") + first->AnnotationId()));
    // A highlight id matches no bookmark.
    const int before = int(host.events.size());
    engine->DeleteBookmark(QStringLiteral("bhl1"));
    EXPECT_EQ(host.events.size(), before);
    // A position call that fails gives no position, and no bookmark is made
    // without one.
    const qsizetype annotations = engine->m_arrAnnotation.size();
    JOVScriptBridge::failNextCalls(1);
    engine->CreateBookmark();
    EXPECT_EQ(host.count(QStringLiteral("OnBookmarkCreated:")), 2);
    EXPECT_EQ(engine->m_arrAnnotation.size(), annotations);
}

// Until the shown page reports a position, the reader's place is where the
// book opens: a close or a re-layout during the opening keeps it.
TEST_F(EngineViewTest, TheOpeningPositionStandsUntilAPageReportsOne)
{
    const QString cfi = QStringLiteral("/4/2/6:0");
    open(writeBook(QStringLiteral("opening-place")), false, 4, [&cfi](JOVePubMacView &, JOVePubContent &content) {
        content.setLastReadPositionType(1);
        content.setLastSpineID(QStringLiteral("1"));
        content.setLastPosition(cfi);
    });
    const std::shared_ptr<JOVePubPosition> place = engine->getLastReadPos();
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->LastReadPositionType(), 1);
    EXPECT_EQ(place->LastSpineID(), 1);
    EXPECT_EQ(place->LastPosition(), cfi);
}

TEST_F(EngineViewTest, HighlightWithoutSelectionSendsNothing)
{
    open(writeBook(QStringLiteral("highlight")));
    ASSERT_TRUE(waitForReady());
    ASSERT_TRUE(waitForCounted());
    const int before = int(host.events.size());
    engine->CreateAnnotation(2, 0, QStringLiteral("#ffd700"), QString());
    EXPECT_EQ(host.events.size(), before);
    // A selection record too short to place makes nothing either.
    engine->strSelectionText = QStringLiteral("text");
    engine->arrSelectionCfi = QStringList{QStringLiteral("a"), QStringLiteral("b")};
    engine->uAnnotationWebView = engine->m_uMainWebView;
    engine->CreateAnnotation(2, 0, QStringLiteral("#ff0000"), QString());
    EXPECT_EQ(host.events.size(), before);
    EXPECT_EQ(engine->getDefaultAnnotationColor(), QStringLiteral("#ffd700"));
}

TEST_F(EngineViewTest, ColourChangeWithCachedCountsKeepsThePlace)
{
    open(writeBook(QStringLiteral("colour")));
    ASSERT_TRUE(waitForReady());
    ASSERT_TRUE(waitForCounted());
    const int total = engine->m_nTotalPageCount;
    int from = int(host.events.size());
    engine->MoveToPage(3);
    ASSERT_TRUE(waitForReport(from, QStringLiteral("OnPageChanged:3:")));
    host.events.clear();
    auto book = readerSettings();
    book->setBackColor(QStringLiteral("222222"));
    engine->readConfig(book, readerSettings(), false);
    ASSERT_TRUE(waitForReady());
    EXPECT_EQ(host.events.first(), QStringLiteral("OnPrepareContent"));
    EXPECT_TRUE(host.has(QStringLiteral("OnPageCalEnd:1:%1").arg(total)));
    EXPECT_FALSE(host.has(QStringLiteral("OnPageCalStart")));
    EXPECT_TRUE(waitForReport(0, QStringLiteral("OnPageChanged:3:%1").arg(total)));
    EXPECT_EQ(engine->backgroundColor(), QColor(0x22, 0x22, 0x22));

    // The same settings again: nothing happens.
    host.events.clear();
    engine->readConfig(book, readerSettings(), false);
    pause(300);
    EXPECT_TRUE(host.events.isEmpty());

    // Another page mode lays the book out again.
    engine->readConfig(book, readerSettings(), true);
    ASSERT_TRUE(waitForReady());
    EXPECT_TRUE(waitForCounted());
    EXPECT_TRUE(engine->_isDualMode());
}

TEST_F(EngineViewTest, LoadingWebViewsAreNeverHidden)
{
    open(writeBook(QStringLiteral("visible")));
    bool hiddenWhileLoading = false;
    QElapsedTimer clock;
    clock.start();
    while (host.indexOf(QStringLiteral("OnPageCalEnd:1:")) < 0 && clock.elapsed() < 30000) {
        for (JOVWebView *webView : engine->m_arrWebView)
            hiddenWhileLoading |= webView->isLoading() && !webView->isVisible();
        for (JOVWebView *webView : engine->countingViews())
            hiddenWhileLoading |= webView->isLoading() && !webView->isVisible();
        pause(5);
    }
    EXPECT_FALSE(hiddenWhileLoading);
    ASSERT_TRUE(waitForReady());
    engine->reloadView(false);
    clock.restart();
    const int from = int(host.events.size());
    while (clock.elapsed() < 5000 && !waitForReport(from, QStringLiteral("OnReadyContent"))) {
        for (JOVWebView *webView : engine->m_arrWebView)
            hiddenWhileLoading |= webView->isLoading() && !webView->isVisible();
    }
    EXPECT_FALSE(hiddenWhileLoading);
}

// Counting runs beside the reader: during an opening, a reloadView: and a
// re-layout by readConfig, the counting views never make the GUI thread wait
// on their pages, no page web view that loads is hidden, and no script call
// of any page runs out of time.
TEST_F(EngineViewTest, CountingNeverWaitsNorHidesNorTimesOut)
{
    QStringList countingWaits;
    int timeOuts = 0;
    JOVScriptBridge::setWaitWatch([&](const QWebEnginePage *page, bool answered) {
        if (!answered)
            ++timeOuts;
        if (!engine)
            return;
        for (JOVWebView *webView : engine->countingViews()) {
            if (webView->page() == page)
                countingWaits.append(QStringLiteral("spine %1").arg(webView->currentSpine()));
        }
    });
    bool hiddenWhileLoading = false;
    const auto watchUntil = [&](const std::function<bool()> &done, int timeoutMs) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < timeoutMs) {
            if (engine) {
                for (JOVWebView *webView : engine->m_arrWebView)
                    hiddenWhileLoading |= webView->isLoading() && !webView->isVisible();
                for (JOVWebView *webView : engine->countingViews())
                    hiddenWhileLoading |= webView->isLoading() && !webView->isVisible();
            }
            pause(5);
        }
        return done();
    };
    const auto since = [&](int from, const QString &prefix) {
        for (int i = from; i < host.events.size(); ++i) {
            if (host.events.at(i).startsWith(prefix))
                return true;
        }
        return false;
    };
    // Forty chapters and one counting view: counting lasts long enough to
    // be interrupted.
    const QString folder = writeBook(QStringLiteral("forty-chapters"), [](EpubFixture &book) {
        QByteArray manifest, spine;
        for (int c = 1; c <= 40; ++c) {
            const QByteArray id = "ch" + QByteArray::number(c);
            manifest += "<item id=\"" + id + "\" href=\"text/" + id + ".xhtml\" media-type=\"application/xhtml+xml\"/>\n";
            spine += "<itemref idref=\"" + id + "\"/>\n";
            book.files["OEBPS/text/" + id + ".xhtml"] = chapter("Chapter " + QByteArray::number(c), 10 + c % 7);
        }
        book.files["OEBPS/content.opf"] = EpubFixture::package(
            "2.0", "<dc:title>Forty</dc:title>\n<dc:identifier id=\"bookid\">urn:uuid:forty</dc:identifier>\n",
            manifest, "", spine);
    });
    open(folder, false, 1);
    ASSERT_TRUE(watchUntil([&] { return since(0, QStringLiteral("OnReadyContent:1")); }, 30000))
        << host.events.join(QLatin1Char(' ')).toStdString();

    // A reload while counting runs.
    int from = int(host.events.size());
    engine->reloadView(false);
    ASSERT_TRUE(watchUntil([&] { return since(from, QStringLiteral("OnReadyContent:1")); }, 30000));

    // Another font size lays the book out again and counts it anew.
    from = int(host.events.size());
    auto book = readerSettings();
    book->setFontSize(120);
    engine->readConfig(book, readerSettings(), false);
    ASSERT_TRUE(watchUntil([&] { return since(from, QStringLiteral("OnReadyContent:1")); }, 30000));
    EXPECT_TRUE(watchUntil([&] { return since(from, QStringLiteral("OnPageCalEnd:1:")); }, 120000));
    JOVScriptBridge::setWaitWatch(nullptr);

    EXPECT_TRUE(countingWaits.isEmpty()) << countingWaits.join(QStringLiteral(", ")).toStdString();
    EXPECT_FALSE(hiddenWhileLoading);
    EXPECT_EQ(timeOuts, 0);
}

// While a book is counted, the reader's views lay out only the items a page
// turn reaches next, and a page web view is made only when one is needed:
// further ones would lay out what the counting views lay out, and each new
// view's first drawing holds the window. Once counting ends, the farther
// neighbours follow.
TEST_F(EngineViewTest, WhileCountingOnlyTheAdjacentItemsAreLaidOutForTheReader)
{
    open(writeBook(QStringLiteral("neighbours"), [](EpubFixture &book) { addChapters(book, 4, 40, 12); }), false, 1);
    int mostViews = 0;
    QStringList farWhileCounting;
    bool nextHeldWhileCounting = false;
    ASSERT_TRUE(waitFor(
        [&] {
            if (host.indexOf(QStringLiteral("OnPageCalEnd")) >= 0)
                return true;
            if (engine->m_bLoadFinished)
                return false;
            mostViews = std::max(mostViews, int(engine->m_arrWebView.size()));
            for (JOVWebView *webView : std::as_const(engine->m_arrWebView)) {
                const int spine = webView->currentSpine();
                if (spine > 1)
                    farWhileCounting.append(QString::number(spine));
                nextHeldWhileCounting |= spine == 1 && webView->bLoadFinished() && !webView->isLoading();
            }
            return false;
        },
        120000));
    EXPECT_TRUE(farWhileCounting.isEmpty()) << farWhileCounting.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(nextHeldWhileCounting);
    EXPECT_LE(mostViews, 2);
    // The farther neighbours of the first item, once counting has ended.
    EXPECT_TRUE(waitFor([&] {
        QSet<int> held;
        for (JOVWebView *webView : std::as_const(engine->m_arrWebView))
            held.insert(webView->currentSpine());
        for (int spine = 1; spine <= 5; ++spine) {
            if (!held.contains(spine))
                return false;
        }
        return true;
    }));
}

// While a book loads, is laid out again or is previewed in other settings,
// the cover hides the pages in their own background. A reading theme that
// keeps the book's colours has no background colour of its own, and its
// pages are white: so is the cover, never black.
TEST_F(EngineViewTest, TheCoverHidesThePagesInTheirOwnBackground)
{
    open(writeBook(QStringLiteral("cover-colour")));
    ASSERT_TRUE(waitForReady());
    ASSERT_TRUE(engine->m_uCoverView);
    EXPECT_EQ(engine->m_uCoverView->backgroundColor(), QColor(Qt::white));
    const struct {
        const char *back;
        QColor page;
    } cases[] = {{"", Qt::white}, {"000000", Qt::black}, {"e3b98f", QColor(0xe3, 0xb9, 0x8f)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.back);
        auto book = readerSettings();
        book->setBackColor(QString::fromLatin1(c.back));
        const int from = int(host.events.size());
        engine->readConfig(book, readerSettings(), false);
        EXPECT_EQ(engine->backgroundColor(), c.page);
        EXPECT_EQ(engine->m_uCoverView->backgroundColor(), c.page);
        ASSERT_TRUE(waitForReport(from, QStringLiteral("OnReadyContent")));
    }
    // The settings preview shows the pages in another background, over the
    // cover: no strip of the old background shows beside the preview.
    engine->setBackgroundForPreview(Qt::black);
    engine->setViewHideAllForPreview(true);
    EXPECT_EQ(engine->m_uCoverView->backgroundColor(), QColor(Qt::black));
    engine->setBackgroundForPreview(QColor(0xe3, 0xb9, 0x8f));
    engine->setViewHideAllForPreview(false);
    EXPECT_EQ(engine->m_uCoverView->backgroundColor(), QColor(0xe3, 0xb9, 0x8f));
}

// The host may close the engine view while page web views are still
// loading: their finished loads (and their delayed finish steps) tell the
// host nothing any more.
TEST_F(EngineViewTest, NoCallbackAfterCloseWhenAPageWebViewFinishes)
{
    open(writeBook(QStringLiteral("close-while-loading")));
    QList<QPointer<JOVWebView>> loading;
    ASSERT_TRUE(waitFor([&] {
        for (JOVWebView *webView : engine->m_arrWebView) {
            if (webView->isLoading())
                loading.append(webView);
        }
        return !loading.isEmpty();
    }, 10000));
    engine->closeView();
    const int eventsAtClose = int(host.events.size());
    pause(1500);
    EXPECT_EQ(host.events.size(), eventsAtClose) << host.events.mid(eventsAtClose).join(QLatin1Char(' ')).toStdString();
    // A finish reported late by a page web view that is still there.
    for (const QPointer<JOVWebView> &webView : loading) {
        if (webView)
            engine->jovWebViewDidFinishLoad(webView);
    }
    EXPECT_EQ(host.events.size(), eventsAtClose);
    // A host that hands itself back as the delegate after closing hears
    // nothing either: the closed view itself stays silent.
    engine->setEngine_delegate(&host);
    engine->jovWebViewXPathToCfiResult(nullptr, false);
    engine->jovWebViewGetSentence(nullptr, QStringLiteral("late"), 0, 1);
    EXPECT_EQ(host.events.size(), eventsAtClose) << host.events.mid(eventsAtClose).join(QLatin1Char(' ')).toStdString();
    engine->setEngine_delegate(nullptr);
}

// A host that keeps (or hands back) its delegate after closeView hears
// nothing: the closed flag alone stops every callback, those the page web
// views still deliver included, without waiting for a load to be caught in
// flight.
TEST_F(EngineViewTest, AClosedViewIsSilentToAHostThatKeepsItsDelegate)
{
    open(writeBook(QStringLiteral("closed-silent")));
    ASSERT_TRUE(waitForReady());
    engine->closeView();
    ASSERT_TRUE(engine->isClosed());
    engine->setEngine_delegate(&host);
    const int eventsAtClose = int(host.events.size());
    engine->jovWebViewXPathToCfiResult(nullptr, false);
    engine->jovWebViewGetSentence(nullptr, QStringLiteral("late"), 0, 1);
    engine->jovWebViewEndSentence(nullptr, QStringLiteral("#ffd700"));
    pause(200);
    EXPECT_TRUE(host.events.mid(eventsAtClose).isEmpty())
        << host.events.mid(eventsAtClose).join(QLatin1Char(' ')).toStdString();
    engine->setEngine_delegate(nullptr);
}

TEST_F(EngineViewTest, MobyDickCountsInOrder)
{
    const QString folder = unpacked(QStringLiteral("moby-dick.epub"));
    ASSERT_FALSE(folder.isEmpty());
    open(folder, false, 4);
    ASSERT_TRUE(waitForReady());
    ASSERT_TRUE(waitFor([&] { return host.indexOf(QStringLiteral("OnPageCalEnd")) >= 0; }, 180000));
    const QStringList statuses = host.starting(QStringLiteral("OnPageCalStatus:"));
    ASSERT_FALSE(statuses.isEmpty());
    int last = -1;
    for (const QString &status : statuses) {
        const int index = status.section(QLatin1Char(':'), 1, 1).toInt();
        EXPECT_GT(index, last);
        last = index;
    }
    EXPECT_LE(last, 149);
    EXPECT_LT(host.indexOf(QStringLiteral("OnReadyContent:1:")), host.indexOf(QStringLiteral("OnPageCalEnd")));
    // Positions before the end of counting are estimates in percent.
    const int end = host.indexOf(QStringLiteral("OnPageCalEnd"));
    for (int i = 0; i < end; ++i) {
        if (host.events.at(i).startsWith(QStringLiteral("OnPageChanged:"))) {
            EXPECT_TRUE(host.events.at(i).endsWith(QStringLiteral(":100")));
        }
    }
    // The chapters' entries come in book order (the navigation's landmarks
    // after them point back into the book).
    int previous = 0;
    const QVariantList toc = engine->getToc().mid(0, 40);
    for (const QVariant &entry : toc) {
        const int page = entry.toMap().value(QStringLiteral("page")).toInt();
        // Entries outside the spine (the cover, the contents page itself) have no page.
        if (entry.toMap().value(QStringLiteral("index")).toInt() < 0)
            continue;
        EXPECT_GE(page, previous);
        EXPECT_GE(page, 1);
        EXPECT_LE(page, engine->m_nTotalPageCount);
        previous = page;
    }
}

} // namespace

namespace {

TEST_F(EngineViewTest, CountsDoNotDependOnHowManyViewsCount)
{
    QVariantMap counts[2];
    const int views[2] = {1, 4};
    for (int i = 0; i < 2; ++i) {
        DataManager::resetSharedManager();
        host.events.clear();
        open(writeBook(QStringLiteral("views-%1").arg(views[i])), false, views[i]);
        ASSERT_TRUE(waitForReady());
        ASSERT_TRUE(waitForCounted());
        counts[i] = engine->m_dictSpine;
        closeEngine();
    }
    EXPECT_EQ(counts[0], counts[1]);
}

} // namespace

namespace {



// A vertical book's pages follow each other downwards, so a spread's second
// page of the same item is drawn by the facing page view beside the shown
// one; turning forward shows every page of every item once.
TEST_F(EngineViewTest, VerticalBookInSpreadShowsEveryPage)
{
    open(writeBook(QStringLiteral("vertical"),
                   [](EpubFixture &book) {
                       for (const QByteArray name : {"ch1", "ch2", "ch3"})
                           book.files["OEBPS/text/" + name + ".xhtml"].replace(
                               "<body>", "<body style=\"writing-mode: vertical-rl\">");
                   }),
         true);
    ASSERT_TRUE(waitForReady());
    ASSERT_TRUE(waitForCounted());
    ASSERT_TRUE(waitFor([&] { return host.count(QStringLiteral("OnDualPageChanged:")) > 0; }));
    const QStringList idrefs{QStringLiteral("ch1"), QStringLiteral("ch2"), QStringLiteral("ch3")};
    ASSERT_GT(engine->m_dictSpine.value(QStringLiteral("ch3")).toInt(), 3) << "a chapter of several pages";

    QSet<QPair<int, int>> shown;
    const QRectF page = engine->pageRect();
    for (int turn = 0; turn < 200; ++turn) {
        JOVWebView *main = engine->m_uMainWebView;
        ASSERT_NE(main, nullptr);
        shown.insert({main->currentSpine(), main->currentPage()});
        JOVWebView *sub = engine->m_uSubWebView;
        if (sub && engine->isWebViewShown(sub)) {
            shown.insert({sub->currentSpine(), sub->currentPage()});
        } else if (main->geometry().width() >= int(page.width()) && main->currentPage() < main->numberOfPages()) {
            ASSERT_TRUE(waitFor(
                [&] {
                    JOVWebView *facing = engine->facingWebView();
                    return facing && engine->isWebViewShown(facing) && facing->bLoadFinished() && !facing->isLoading()
                        && facing->currentSpine() == main->currentSpine()
                        && facing->currentPage() == main->currentPage() + 1;
                },
                10000))
                << "spine " << main->currentSpine() << " page " << main->currentPage();
            JOVWebView *facing = engine->facingWebView();
            // Lines run right-to-left: the shown page lies on the right half
            // of the main web view, the next page on the left half.
            EXPECT_LT(facing->geometry().center().x(), page.center().x());
            EXPECT_GE(pageValue(main, QStringLiteral("document.documentElement.getBoundingClientRect().left")).toDouble(),
                      main->width() / 2 - 2);
            shown.insert({facing->currentSpine(), facing->currentPage()});
        }
        const int from = int(host.events.size());
        engine->MoveToNextPage();
        ASSERT_TRUE(waitFor([&] {
            for (int i = from; i < host.events.size(); ++i) {
                if (host.events.at(i).startsWith(QStringLiteral("OnDualPageChanged:"))
                    || host.events.at(i).startsWith(QStringLiteral("OnPageCantMoved:")))
                    return true;
            }
            return false;
        }));
        if (host.indexOf(QStringLiteral("OnPageCantMoved:0")) >= from)
            break;
    }
    for (int spine = 0; spine < idrefs.size(); ++spine) {
        const int pages = engine->m_dictSpine.value(idrefs.at(spine)).toInt();
        for (int p = 1; p <= pages; ++p)
            EXPECT_TRUE(shown.contains({spine, p})) << "spine " << spine << " page " << p << " never shown";
    }
}

// Selects the text of the page's first paragraph by script.
bool selectFirstParagraph(JOVWebView *webView)
{
    bool done = false;
    webView->page()->runJavaScript(SelectFirstParagraphScript, [&done](const QVariant &) { done = true; });
    return waitFor([&] { return done; }, 5000);
}


TEST_F(EngineViewTest, HighlightOverASelection)
{
    open(writeBook(QStringLiteral("highlight-selection")));
    ASSERT_TRUE(waitForReady());
    ASSERT_TRUE(waitForCounted());
    JOVWebView *main = engine->m_uMainWebView;
    const auto takeSelection = [&] {
        ASSERT_TRUE(selectFirstParagraph(main));
        engine->strSelectionText = main->selectionText();
        engine->arrSelectionCfi = main->selectionCFI();
        engine->uAnnotationWebView = main;
        ASSERT_FALSE(engine->strSelectionText.isEmpty());
        ASSERT_GE(engine->arrSelectionCfi.size(), 10);
    };
    takeSelection();
    engine->CreateAnnotation(2, 0, QStringLiteral("#ff0000"), QString());
    ASSERT_EQ(host.starting(QStringLiteral("OnAnnotationCreated:")), QStringList{QStringLiteral("OnAnnotationCreated:1")});
    ASSERT_NE(host.lastAnnotation, nullptr);
    EXPECT_TRUE(host.lastAnnotation->AnnotationId().startsWith(QStringLiteral("bhl")));
    EXPECT_EQ(host.lastAnnotation->pageNo(), 1);
    EXPECT_FALSE(host.lastAnnotation->StartPos().isEmpty());
    EXPECT_EQ(engine->getDefaultAnnotationColor(), QStringLiteral("#ff0000")) << "the new default colour";

    // The page script's answer fails: no mark, and the colour stays.
    takeSelection();
    JOVScriptBridge::failNextCalls(1);
    engine->CreateAnnotation(2, 0, QStringLiteral("#00ff00"), QString());
    EXPECT_EQ(host.starting(QStringLiteral("OnAnnotationCreated:")).value(1), QStringLiteral("OnAnnotationCreated:0"));
    EXPECT_EQ(host.lastAnnotation, nullptr);
    EXPECT_EQ(engine->getDefaultAnnotationColor(), QStringLiteral("#ff0000"));
    EXPECT_EQ(engine->m_arrAnnotation.size(), 1);
}

// Read-aloud starts on the shown page and is switched off by the host's
// second start; while it reads, pages do not turn.
TEST_F(EngineViewTest, ReadAloudIsSwitchedOffByTheHost)
{
    open(writeBook(QStringLiteral("read-aloud")));
    ASSERT_TRUE(waitForReady());
    ASSERT_TRUE(waitForCounted());
    engine->setUseTTS(true);
    const QString sentence = engine->StartTTSWithPage(QStringLiteral("#ffff00"));
    EXPECT_TRUE(sentence.contains(QStringLiteral("One"))) << sentence.toStdString();
    const int before = int(host.events.size());
    engine->MoveToNextPage();
    engine->MoveToPage(2);
    pause(300);
    EXPECT_EQ(host.events.size(), before) << host.events.mid(before).join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(engine->StartTTSWithPage(QStringLiteral("#ffff00")).isEmpty());
    EXPECT_FALSE(engine->m_bTTSIng);
    EXPECT_EQ(engine->uTTSWebView, nullptr);
    const int from = int(host.events.size());
    engine->MoveToNextPage();
    EXPECT_TRUE(waitForReport(from, QStringLiteral("OnPageChanged:2:")));
}


// A font outside the user's cache folder is never served to the page: it
// applies by its family name, which the web engine finds among the
// installed fonts.
TEST_F(EngineViewTest, SystemFontAppliesByFamilyName)
{
    open(writeBook(QStringLiteral("font")));
    ASSERT_TRUE(waitForReady());
    ASSERT_TRUE(waitForCounted());
    host.events.clear();
    auto book = readerSettings();
    book->setFont(QStringLiteral("NanumGothic"));
    book->setFontPath(QStringLiteral("/usr/share/fonts/truetype/nanum/NanumGothic.ttf"));
    engine->readConfig(book, readerSettings(), false);
    ASSERT_TRUE(waitForReady());
    ASSERT_TRUE(waitFor([&] { return engine->m_uMainWebView && engine->m_uMainWebView->bLoadFinished(); }));
    JOVWebView *main = engine->m_uMainWebView;
    const QVariant fontFaces = pageValue(
        main, QStringLiteral("Array.from(document.styleSheets).reduce(function(n,s){return n+Array.from(s.cssRules)"
                             ".filter(function(r){return r instanceof CSSFontFaceRule;}).length;},0)"));
    EXPECT_EQ(fontFaces.toInt(), 0) << pageValue(main, QStringLiteral("Array.from(document.styleSheets).map(function(s){return Array.from(s.cssRules).filter(function(r){return r instanceof CSSFontFaceRule;}).map(function(r){return r.cssText;}).join(' ');}).join(' ')")).toString().toStdString();
    EXPECT_FALSE(pageValue(main, QStringLiteral("document.documentElement.outerHTML.indexOf('@font-face')>=0")).toBool());
    EXPECT_TRUE(pageValue(main, QStringLiteral("getComputedStyle(document.querySelector('p')).fontFamily"))
                    .toString()
                    .contains(QStringLiteral("NanumGothic")));
}

} // namespace

namespace {

// An item that keeps giving no pages (here every layout call fails) is
// loaded three times in all, then counts as one page and the book opens.
TEST_F(EngineViewTest, AnItemWithoutPagesIsLoadedThreeTimes)
{
    const QString folder = writeBook(QStringLiteral("no-pages"));
    open(folder);
    ASSERT_TRUE(waitForReady());
    ASSERT_TRUE(waitForCounted());
    closeEngine();
    host.events.clear();
    // Reopened from the page cache: only the shown views load.
    JOVScriptBridge::failNextCalls(1000000);
    open(folder);
    const bool ready = waitForReady();
    pause(1000);
    JOVWebView *main = engine->m_uMainWebView;
    const int loads = main ? main->loads() : -1;
    const int spine = main ? main->currentSpine() : -1;
    JOVScriptBridge::failNextCalls(0);
    ASSERT_TRUE(ready);
    EXPECT_EQ(host.starting(QStringLiteral("OnReadyContent")), QStringList{QStringLiteral("OnReadyContent:1:")});
    EXPECT_EQ(spine, 0);
    EXPECT_EQ(loads, 3);
}

} // namespace

// The host lifts the input block when a position report arrives. A spread
// opened and turned as the reader would must leave input live, or clicks,
// keys and the wheel stay dead until the next click in the page.
TEST_F(EngineViewTest, InputIsLiveAfterTheOpeningAndEveryTurn)
{
    host.onEvent = [this](const QString &event) {
        if (engine && (event.startsWith(QStringLiteral("OnPageChanged:")) ||
                       event.startsWith(QStringLiteral("OnDualPageChanged:")) ||
                       event == QStringLiteral("OnSelectionNothing")))
            engine->setPreventInteraction(false);
    };
    open(writeBook(QStringLiteral("input-block")), true);
    ASSERT_TRUE(waitForReady());
    ASSERT_TRUE(waitForCounted());
    ASSERT_TRUE(waitFor([&] { return host.count(QStringLiteral("OnDualPageChanged:")) > 0; }));
    pause(500);
    EXPECT_FALSE(engine->preventInteraction()) << "after opening: " << host.events.join(QLatin1Char(' ')).toStdString();
    const int total = engine->m_nTotalPageCount;
    for (int turn = 0; turn < total / 2 + 1; ++turn) {
        engine->MoveToNextPage();
        pause(400);
        EXPECT_FALSE(engine->preventInteraction()) << "after turn " << turn << ": " << lastReport(QStringLiteral("OnDualPageChanged:")).toStdString();
    }
}

// A re-layout (another window size, full screen and back) shows the page
// that holds the reader's place, the first text the reader saw, and reports
// that page; going back and forth never drifts the place backwards.
TEST_F(EngineViewTest, ARelayoutKeepsThePlaceOnTheShownPage)
{
    host.onEvent = [this](const QString &event) {
        if (engine && event.startsWith(QStringLiteral("OnDualPageChanged:")))
            engine->setPreventInteraction(false);
    };
    open(writeBook(QStringLiteral("relayout"),
                   [](EpubFixture &book) { book.files["OEBPS/text/ch3.xhtml"] = chapter("Three", 160); }),
         true);
    ASSERT_TRUE(waitForReady());
    ASSERT_TRUE(waitForCounted());
    ASSERT_TRUE(waitFor([&] { return host.count(QStringLiteral("OnDualPageChanged:")) > 0; }));
    const int total = engine->m_nTotalPageCount;
    ASSERT_GT(total, 20);
    int from = int(host.events.size());
    engine->MoveToPage(total - 6);
    ASSERT_TRUE(waitForReport(from, QStringLiteral("OnDualPageChanged:")));
    pause(300);
    const auto place = engine->getLastReadPos();
    ASSERT_TRUE(place);
    const QString cfi = place->LastPosition();
    const int spine = place->LastSpineID();
    ASSERT_FALSE(cfi.isEmpty());

    const QList<QSize> sizes{QSize(1200, 760), QSize(900, 700), QSize(1200, 760), QSize(900, 700)};
    for (const QSize &size : sizes) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()).toStdString());
        window->resize(size);
        engine->setGeometry(QRect(QPoint(0, 0), size));
        from = int(host.events.size());
        engine->reloadView(true);
        ASSERT_TRUE(waitFor([&] {
            return engine->m_bLoadFinished && !engine->isCoverShown() && engine->m_uMainWebView
                && !engine->m_uMainWebView->isLoading();
        }, 120000));
        ASSERT_TRUE(waitForReport(from, QStringLiteral("OnDualPageChanged:")));
        pause(500);
        JOVWebView *main = engine->m_uMainWebView;
        ASSERT_EQ(main->currentSpine(), spine);
        const int placePage = engine->_totalPageCountAtSpine(spine, main->getPageNumberFromCFI(cfi));
        const QStringList report = lastReport(QStringLiteral("OnDualPageChanged:")).split(QLatin1Char(':'));
        ASSERT_EQ(report.size(), 4);
        const int left = report.at(1).toInt();
        const int right = report.at(2).toInt();
        EXPECT_TRUE(placePage == left || placePage == right)
            << "the place is on page " << placePage << ", the report says " << left << "-" << right;
        EXPECT_EQ(engine->m_nCurrentPageCount, left > 0 ? left : right) << "the report describes the page shown";
        EXPECT_EQ(engine->getLastReadPos()->LastPosition().toStdString(), cfi.toStdString()) << "the reader's place stays as it was";
    }
    // A re-layout that ends on the page number shown before still reports
    // it: the host cannot know the page is the same.
    from = int(host.events.size());
    engine->reloadView(true);
    EXPECT_TRUE(waitForReport(from, QStringLiteral("OnDualPageChanged:")));
}

// The contents' page numbers follow the layout shown: the footer's chapter
// title and the contents list come from them. Back at a size counted before
// (the page cache answers) the numbers are that size's again, not the ones
// of the size in between.
TEST_F(EngineViewTest, ContentsPagesFollowEveryRelayout)
{
    open(writeBook(QStringLiteral("relayout-toc"),
                   [](EpubFixture &book) { book.files["OEBPS/text/ch1.xhtml"] = chapter("One", 60); }),
         true);
    ASSERT_TRUE(waitForReady());
    ASSERT_TRUE(waitForCounted());
    const auto tocPages = [this] {
        QList<int> pages;
        for (const QVariant &entry : engine->getToc())
            pages.append(entry.toMap().value(QStringLiteral("page")).toInt());
        return pages;
    };
    const auto relayout = [this](const QSize &size) {
        window->resize(size);
        engine->setGeometry(QRect(QPoint(0, 0), size));
        engine->reloadView(true);
        return waitFor([&] { return engine->m_bLoadFinished && !engine->isCoverShown(); }, 120000);
    };
    const QSize wide = window->size();
    const QList<int> atWide = tocPages();
    ASSERT_EQ(atWide.size(), 3);

    ASSERT_TRUE(relayout(QSize(700, 600)));
    const QList<int> atNarrow = tocPages();
    ASSERT_NE(atNarrow, atWide) << "the narrow layout puts the later chapters on other pages";
    EXPECT_EQ(atNarrow.at(1), engine->_totalPageCountAtSpine(1, 1)) << "chapter two starts where its item starts";
    EXPECT_EQ(atNarrow.at(2), engine->_totalPageCountAtSpine(2, 1));

    ASSERT_TRUE(relayout(wide));
    EXPECT_EQ(tocPages(), atWide) << "back at the first size, from the page cache";
}

// Reopening a book at another window size shows the saved place, and a
// reader who closes again without turning keeps that place: reopening
// never moves it back by the pages the other size puts before it.
TEST_F(EngineViewTest, ReopeningAtAnotherSizeKeepsTheSavedPlace)
{
    const QString folder = writeBook(QStringLiteral("reopen"),
                                     [](EpubFixture &book) { book.files["OEBPS/text/ch3.xhtml"] = chapter("Three", 160); });
    open(folder, true);
    ASSERT_TRUE(waitForReady());
    ASSERT_TRUE(waitForCounted());
    int from = int(host.events.size());
    engine->MoveToPage(engine->m_nTotalPageCount - 6);
    ASSERT_TRUE(waitForReport(from, QStringLiteral("OnDualPageChanged:")));
    pause(300);
    QString cfi = engine->getLastReadPos()->LastPosition();
    const int spine = engine->getLastReadPos()->LastSpineID();
    ASSERT_FALSE(cfi.isEmpty());
    const QString saved = cfi;

    for (const QSize &size : {QSize(1200, 760), QSize(900, 700), QSize(1200, 760)}) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()).toStdString());
        closeEngine();
        host.events.clear();
        window->resize(size);
        open(folder, true, 4, [&](JOVePubMacView &, JOVePubContent &content) {
            content.setLastReadPositionType(1);
            content.setLastSpineID(QString::number(spine));
            content.setLastPosition(cfi);
        });
        ASSERT_TRUE(waitForReady());
        ASSERT_TRUE(waitForCounted());
        ASSERT_TRUE(waitFor([&] { return host.count(QStringLiteral("OnDualPageChanged:")) > 0; }));
        pause(500);
        JOVWebView *main = engine->m_uMainWebView;
        ASSERT_EQ(main->currentSpine(), spine);
        const int placePage = engine->_totalPageCountAtSpine(spine, main->getPageNumberFromCFI(saved));
        const QStringList report = lastReport(QStringLiteral("OnDualPageChanged:")).split(QLatin1Char(':'));
        ASSERT_EQ(report.size(), 4);
        EXPECT_TRUE(placePage == report.at(1).toInt() || placePage == report.at(2).toInt())
            << "the place is on page " << placePage << ", the report says " << report.at(1).toStdString() << "-"
            << report.at(2).toStdString();
        // What the host saves when the reader closes now.
        cfi = engine->getLastReadPos()->LastPosition();
        EXPECT_EQ(cfi.toStdString(), saved.toStdString());
    }
}

// A book's style sheet may pick its fonts by orientation. A spread is shown
// by page web views of two shapes (one page alone is narrower than high,
// both pages together wider) and counted in views of the whole spread: the
// reading area's shape decides for all of them, so that one text never shows
// in two fonts and the pages counted are the pages shown.
TEST_F(EngineViewTest, OrientationRulesFollowTheReadingAreaInEveryView)
{
    const QByteArray sheet = "@media all and (orientation:portrait) { p { font-family: serif; } }\n"
                             "@media all and (orientation: landscape) { p { font-family: sans-serif; } }\n";
    const auto linked = [](const QByteArray &title, int paragraphs) {
        QByteArray page = chapter(title, paragraphs);
        page.replace("</title>", "</title><link rel=\"stylesheet\" type=\"text/css\" href=\"../style.css\"/>");
        return page;
    };
    open(writeBook(QStringLiteral("orientation"), [&](EpubFixture &book) {
        book.files["OEBPS/style.css"] = sheet;
        book.files["OEBPS/text/ch1.xhtml"] = linked("One", 12);
        book.files["OEBPS/text/ch2.xhtml"] = chapter("Two", 3).replace("</title>", "</title><style>" + sheet + "</style>");
        book.files["OEBPS/text/ch3.xhtml"] = linked("Three", 20);
    }), true);
    const auto font = [](JOVWebView *webView) {
        JOVScriptBridge bridge(webView->page());
        return bridge.evaluate(QStringLiteral("(function(){var p=document.querySelector('p');"
                                              "return p?getComputedStyle(p).fontFamily:'';})()")).toString();
    };
    // Every view holding a spine item, with its shape.
    const auto fonts = [&] {
        QStringList seen;
        QList<JOVWebView *> views = engine->countingViews();
        for (JOVWebView *webView : std::as_const(engine->m_arrWebView))
            views.append(webView);
        for (JOVWebView *webView : views) {
            if (!webView || webView->currentSpine() < 0 || webView->isLoading())
                continue;
            const QString family = font(webView);
            if (!family.isEmpty())
                seen.append(QStringLiteral("%1 (%2x%3, item %4)")
                                .arg(family).arg(webView->width()).arg(webView->height()).arg(webView->currentSpine()));
        }
        return seen;
    };
    const auto allIn = [](const QStringList &seen, const QString &family) {
        return !seen.isEmpty() && std::all_of(seen.cbegin(), seen.cend(), [&](const QString &s) {
            return s.startsWith(family + QLatin1Char(' '));
        });
    };
    const auto relayout = [this](const QSize &size, bool spread) {
        window->resize(size);
        engine->setGeometry(QRect(QPoint(0, 0), size));
        engine->reloadView(spread);
        return waitFor([&] {
            return engine->m_bLoadFinished && !engine->isCoverShown() && engine->m_uMainWebView
                && !engine->m_uMainWebView->isLoading();
        }, 120000);
    };

    ASSERT_TRUE(waitForReady());
    ASSERT_TRUE(waitForCounted());
    pause(500);
    QStringList seen = fonts();
    EXPECT_TRUE(allIn(seen, QStringLiteral("sans-serif"))) << seen.join(QLatin1String(", ")).toStdString();

    ASSERT_TRUE(relayout(QSize(1200, 760), true));
    pause(500);
    seen = fonts();
    EXPECT_TRUE(allIn(seen, QStringLiteral("sans-serif"))) << seen.join(QLatin1String(", ")).toStdString();

    // A reading area higher than wide: the portrait rules, in every view.
    ASSERT_TRUE(relayout(QSize(560, 900), false));
    pause(500);
    seen = fonts();
    EXPECT_TRUE(allIn(seen, QStringLiteral("serif"))) << seen.join(QLatin1String(", ")).toStdString();
}

// Bookmarks made one page at a time show on the spreads that hold them once
// the reader turns to two pages: the pages they were made on belong to the
// other layout, and a spread's right page may begin the next item.
TEST_F(EngineViewTest, BookmarksShowOnTheSpreadsThatHoldThemAfterARelayout)
{
    open(writeBook(QStringLiteral("bookmark-relayout"),
                   [](EpubFixture &book) {
                       book.files["OEBPS/text/ch1.xhtml"] = chapter("One", 40);
                       book.files["OEBPS/text/ch2.xhtml"] = chapter("Two", 40);
                   }));
    ASSERT_TRUE(waitForReady());
    ASSERT_TRUE(waitForCounted());
    // Every page around the start of the third item carries a bookmark.
    const int first = engine->_totalPageCountAtSpine(2, 1) - 3;
    const int last = engine->_totalPageCountAtSpine(2, 1) + 3;
    ASSERT_GT(first, 1);
    for (int page = first; page <= last; ++page) {
        const int from = int(host.events.size());
        engine->MoveToPage(page);
        ASSERT_TRUE(waitForReport(from, QStringLiteral("OnPageChanged:%1:").arg(page)));
        engine->CreateBookmark();
    }
    ASSERT_EQ(host.count(QStringLiteral("OnBookmarkCreated:")), last - first + 1);

    engine->reloadView(true);
    ASSERT_TRUE(waitFor([&] {
        return engine->m_bLoadFinished && !engine->isCoverShown() && engine->m_uMainWebView
            && !engine->m_uMainWebView->isLoading();
    }, 120000));
    // The spreads over the same text, each judged against where its views
    // place the bookmarks now.
    const int from2 = engine->_totalPageCountAtSpine(1, 1);
    const int to2 = engine->_totalPageCountAtSpine(2, 1) + 2;
    int checked = 0;
    for (int left = from2 + (from2 % 2); left <= to2; left += 2) {
        SCOPED_TRACE(QStringLiteral("spread %1").arg(left).toStdString());
        const int from = int(host.events.size());
        engine->MoveToPage(left);
        if (!waitForReport(from, QStringLiteral("OnBookmarkExist:")))
            continue;
        pause(300);
        bool held = false;
        for (const std::shared_ptr<JOVePubAnnotation> &bookmark : std::as_const(engine->m_arrAnnotation)) {
            const int spine = bookmark->SpineID().toInt();
            JOVWebView *holder = nullptr;
            for (JOVWebView *webView : std::as_const(engine->m_arrWebView))
                holder = !holder && webView->currentSpine() == spine ? webView : holder;
            if (!holder || !holder->bLoadFinished())
                continue;
            const int page = engine->_totalPageCountAtSpine(spine, holder->getPageNumberFromCFI(bookmark->StartPos()));
            held = held || page == engine->m_nCurrentPageCount || page == engine->m_nCurrentPageCount + 1;
        }
        EXPECT_EQ(lastReport(QStringLiteral("OnBookmarkExist:")).startsWith(QStringLiteral("OnBookmarkExist:1:")), held)
            << lastReport(QStringLiteral("OnDualPageChanged:")).toStdString();
        ++checked;
    }
    EXPECT_GE(checked, 3);
}
