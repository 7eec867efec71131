// Reading through the engine view: cached counts, moves into items still
// loading, and books whose markup the page builder must keep as written.
#include "EngineViewFixture.h"
#include "JOVWebPage.h"
#include "JOVWebView.h"
#include "JOVePubMacView.h"
#include "PageSelection.h"

#include "TestEnvironment.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

namespace {

bool laidOut(const JOVWebView *webView)
{
    return webView->bLoadFinished() && !webView->isLoading();
}

QString bookIdOf(const QString &folder)
{
    return QStringLiteral("book-") + QFileInfo(folder).fileName();
}

// Counts laid out by an earlier page script must not stand: an entry as
// the previous version wrote it (no version of its own) is recounted.
TEST_F(EngineViewTest, CountsOfAnEarlierPageScriptAreRecounted)
{
    const QString folder = writeBook(QStringLiteral("recount"));
    open(folder);
    ASSERT_TRUE(waitForReady());
    ASSERT_TRUE(waitForCounted());
    const int total = engine->m_nTotalPageCount;
    const QString key = engine->_bookInfoKey();
    const std::shared_ptr<JOVePubContent> content = engine->content();
    closeEngine();

    const std::shared_ptr<DataManager> store = DataManager::sharedManager();
    store->LoadData(bookIdOf(folder));
    QVariantMap entry = store->getContentInfo(content, key).toMap();
    ASSERT_TRUE(entry.contains(QStringLiteral("total_page")));
    // Self-consistent counts of another layout, without a version.
    QVariantMap counts = entry.value(QStringLiteral("spine_page_count")).toMap();
    QVariantMap totals = entry.value(QStringLiteral("spine_page_count_total")).toMap();
    int running = 0;
    for (auto it = counts.begin(); it != counts.end(); ++it) {
        it.value() = 1;
        totals.insert(it.key(), running++);
    }
    entry.insert(QStringLiteral("spine_page_count"), counts);
    entry.insert(QStringLiteral("spine_page_count_total"), totals);
    entry.insert(QStringLiteral("total_page"), running);
    entry.remove(QStringLiteral("page_cache_version"));
    store->setContentBookInfoKeyData(content, key, entry);

    host.events.clear();
    open(folder);
    ASSERT_TRUE(waitForReady());
    ASSERT_TRUE(waitForCounted());
    EXPECT_TRUE(host.has(QStringLiteral("OnPageCalStart"))) << "the old counts were taken";
    EXPECT_EQ(engine->m_nTotalPageCount, total);
    EXPECT_TRUE(host.has(QStringLiteral("OnPageCalEnd:1:%1").arg(total)));

    // What it wrote now is taken on the next opening.
    closeEngine();
    host.events.clear();
    open(folder);
    ASSERT_TRUE(waitForReady());
    EXPECT_FALSE(host.has(QStringLiteral("OnPageCalStart")));
    EXPECT_EQ(engine->m_nTotalPageCount, total);
}

// A move to a place in an item whose page is still loading lands on that
// place once the page is laid out, not where the replaced page was.
TEST_F(EngineViewTest, AMoveIntoAnItemStillLoadingLandsOnItsPlace)
{
    const QString folder = writeBook(QStringLiteral("move-loading"), [](EpubFixture &book) {
        addChapters(book, 4, 9, 40);
    });
    open(folder);
    ASSERT_TRUE(waitForReady());
    ASSERT_TRUE(waitForCounted());
    ASSERT_TRUE(waitFor([&] { return lastReport(QStringLiteral("OnPageChanged:")).startsWith(QStringLiteral("OnPageChanged:1:")); }));
    const QString deep = QStringLiteral("/HTML/BODY/P[36]");
    const QString early = QStringLiteral("/HTML/BODY/P[2]");
    const int spine = 7;

    // Where the deep place lies, moved to with nothing loading.
    int from = int(host.events.size());
    engine->MoveToXPath(spine, deep, 0);
    ASSERT_TRUE(waitForReport(from, QStringLiteral("OnPageChanged:")));
    ASSERT_TRUE(waitFor([&] { return engine->m_uMainWebView && laidOut(engine->m_uMainWebView); }));
    pause(300);
    const int expected = engine->m_nCurrentPageCount;
    const int chapterStart = engine->_totalPageCountAtSpine(spine, 1);
    ASSERT_GT(expected, chapterStart + 1) << "the place lies deep in its item";

    from = int(host.events.size());
    engine->MoveToPage(1);
    ASSERT_TRUE(waitForReport(from, QStringLiteral("OnPageChanged:1:")));
    ASSERT_TRUE(waitFor([&] { return engine->m_uMainWebView && laidOut(engine->m_uMainWebView); }));
    pause(300);

    // The first move starts the item's load; the second comes while it loads.
    engine->MoveToXPath(spine, early, 0);
    JOVWebView *loading = engine->m_uMainWebView;
    ASSERT_NE(loading, nullptr);
    ASSERT_EQ(loading->currentSpine(), spine);
    ASSERT_FALSE(laidOut(loading));
    engine->MoveToXPath(spine, deep, 0);
    EXPECT_TRUE(waitFor([&] { return engine->m_nCurrentPageCount == expected; }, 15000))
        << "landed on " << engine->m_nCurrentPageCount << ", the place is on " << expected;
    pause(500);
    EXPECT_EQ(engine->m_nCurrentPageCount, expected);
}

// On a first opening the shown views and the counting views load the same
// items at once. Every page they lay out has its page script: no call ever
// finds it missing.
TEST_F(EngineViewTest, EveryPageHasItsScriptWhenLaidOut)
{
    QStringList missing;
    QSet<JOVWebView *> watched;
    const auto watch = [&](JOVWebView *webView) {
        if (!webView || watched.contains(webView))
            return;
        watched.insert(webView);
        if (auto *page = qobject_cast<JOVWebPage *>(webView->page())) {
            page->setConsoleHandler([&missing](const QString &message) {
                if (message.contains(QStringLiteral("is not defined")))
                    missing.append(message);
            });
        }
    };
    for (int round = 0; round < 3; ++round) {
        const QString folder = writeBook(QStringLiteral("script-present-%1").arg(round), [](EpubFixture &book) {
            addChapters(book, 4, 14, 2);
        });
        host.events.clear();
        watched.clear();
        open(folder, round == 1, 4);
        QElapsedTimer clock;
        clock.start();
        while (host.indexOf(QStringLiteral("OnPageCalEnd:")) < 0 && clock.elapsed() < 60000) {
            for (JOVWebView *webView : engine->m_arrWebView)
                watch(webView);
            for (JOVWebView *webView : engine->countingViews())
                watch(webView);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        }
        ASSERT_TRUE(waitForReady());
        ASSERT_TRUE(waitForCounted());
        pause(300);
        closeEngine();
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
}

// Documents the spine marks non-linear are not in the reading order, but
// every contents entry is kept: one aimed at such a document leads to it,
// laid out after the last page, and none lists page 0 and moves nowhere.
TEST_F(EngineViewTest, EveryContentsEntryLeadsToAPage)
{
    const QString folder = writeBook(QStringLiteral("non-linear"), [](EpubFixture &book) {
        QByteArray &opf = book.files["OEBPS/content.opf"];
        opf.replace("</manifest>", "<item id=\"notes\" href=\"text/notes.xhtml\" media-type=\"application/xhtml+xml\"/>\n"
                                   "<item id=\"part\" href=\"text/part.xhtml\" media-type=\"application/xhtml+xml\"/>\n"
                                   "</manifest>");
        opf.replace("</spine>", "<itemref idref=\"notes\" linear=\"no\"/>\n<itemref idref=\"part\" linear=\"no\"/>\n</spine>");
        book.files["OEBPS/text/notes.xhtml"] = chapter("Notes", 2);
        book.files["OEBPS/text/part.xhtml"] = chapter("Part", 1);
        book.files["OEBPS/toc.ncx"].replace(
            "</navMap>",
            "<navPoint id=\"d\" playOrder=\"4\"><navLabel><text>Notes</text></navLabel><content src=\"text/notes.xhtml\"/></navPoint>\n"
            "<navPoint id=\"e\" playOrder=\"5\"><navLabel><text>Part</text></navLabel><content src=\"text/part.xhtml\"/>"
            "<navPoint id=\"f\" playOrder=\"6\"><navLabel><text>Two again</text></navLabel><content src=\"text/ch2.xhtml#top\"/></navPoint>"
            "</navPoint>\n</navMap>");
    });
    open(folder);
    ASSERT_TRUE(waitForReady());
    ASSERT_TRUE(waitForCounted());
    const QVariantList toc = engine->getToc();
    QStringList texts;
    for (const QVariant &entry : toc)
        texts.append(entry.toMap().value(QStringLiteral("text")).toString());
    EXPECT_EQ(texts, (QStringList{QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three"),
                                  QStringLiteral("Notes"), QStringLiteral("Part")}));
    std::function<void(const QVariantList &)> check = [&](const QVariantList &entries) {
        for (const QVariant &value : entries) {
            const QVariantMap entry = value.toMap();
            EXPECT_GE(entry.value(QStringLiteral("page")).toInt(), 1) << entry.value(QStringLiteral("text")).toString().toStdString();
            check(entry.value(QStringLiteral("navPoint")).toList());
        }
    };
    check(toc);
    ASSERT_EQ(toc.size(), 5);
    // The reading order keeps its numbers; the two documents follow it, each
    // entry at the first page of its own document.
    EXPECT_EQ(engine->_spineKey(3), QStringLiteral("notes"));
    EXPECT_EQ(engine->_spineKey(4), QStringLiteral("part"));
    for (int i = 3; i < 5; ++i) {
        const QVariantMap entry = toc.at(i).toMap();
        const QString key = engine->_spineKey(i);
        EXPECT_EQ(entry.value(QStringLiteral("href")).toString(), QStringLiteral("text/%1.xhtml").arg(key));
        EXPECT_EQ(entry.value(QStringLiteral("page")).toInt(), engine->m_dictSpineTotal.value(key).toInt() + 1) << key.toStdString();
    }
    const QVariantList partChildren = toc.at(4).toMap().value(QStringLiteral("navPoint")).toList();
    ASSERT_EQ(partChildren.size(), 1);
    EXPECT_EQ(partChildren.at(0).toMap().value(QStringLiteral("page")), toc.at(1).toMap().value(QStringLiteral("page")));
}

// A non-linear document that neither the contents nor any link of the book
// reaches (a cover at the front of the spine) is not a page: the book ends
// with its last chapter. One that a link reaches is laid out after it.
TEST_F(EngineViewTest, ANonLinearDocumentThatNothingReachesIsNoPage)
{
    const QString folder = writeBook(QStringLiteral("non-linear-cover"), [](EpubFixture &book) {
        QByteArray &opf = book.files["OEBPS/content.opf"];
        opf.replace("</manifest>", "<item id=\"cover\" href=\"text/cover.xhtml\" media-type=\"application/xhtml+xml\"/>\n"
                                   "<item id=\"answers\" href=\"text/answers.xhtml\" media-type=\"application/xhtml+xml\"/>\n"
                                   "<item id=\"more\" href=\"text/more%20answers.xhtml\" media-type=\"application/xhtml+xml\"/>\n"
                                   "</manifest>");
        opf.replace("<itemref idref=\"ch1\"/>", "<itemref idref=\"cover\" linear=\"no\"/>\n<itemref idref=\"ch1\"/>");
        opf.replace("</spine>", "<itemref idref=\"answers\" linear=\"no\"/>\n<itemref idref=\"more\" linear=\"no\"/>\n</spine>");
        book.files["OEBPS/text/cover.xhtml"] = chapter("Cover", 1);
        // Answers reached from a chapter, and more answers reached only from them.
        QByteArray answers = chapter("Answers", 2);
        answers.replace("</body>", "<p><a href='more%20answers.xhtml#top'>More</a></p>\n</body>");
        book.files["OEBPS/text/answers.xhtml"] = answers;
        book.files["OEBPS/text/more answers.xhtml"] = chapter("More answers", 2);
        book.files["OEBPS/text/ch2.xhtml"].replace("</body>", "<p><a href=\"answers.xhtml#top\">Answers</a></p>\n</body>");
    });
    open(folder);
    ASSERT_TRUE(waitForReady());
    ASSERT_TRUE(waitForCounted());
    QStringList keys;
    for (const QVariant &item : engine->_arrSpine())
        keys.append(item.toMap().value(QStringLiteral("idref")).toString());
    EXPECT_EQ(keys, (QStringList{QStringLiteral("ch1"), QStringLiteral("ch2"), QStringLiteral("ch3"),
                                 QStringLiteral("answers"), QStringLiteral("more")}));
    EXPECT_FALSE(engine->m_dictSpine.contains(QStringLiteral("cover")));
    EXPECT_EQ(engine->m_nTotalPageCount, engine->m_dictSpineTotal.value(QStringLiteral("more")).toInt()
                                             + engine->m_dictSpine.value(QStringLiteral("more")).toInt());
    // The first page is the first chapter's.
    EXPECT_EQ(engine->m_uMainWebView->currentSpine(), 0);
}

// A link to a document the spine keeps out of the reading order (notes
// marked linear="no") opens that document at the linked place; the items of
// the reading order keep their numbers and the contents stay as they were.
TEST_F(EngineViewTest, ALinkToANonLinearDocumentOpensIt)
{
    const QString folder = writeBook(QStringLiteral("non-linear-link"), [](EpubFixture &book) {
        QByteArray &opf = book.files["OEBPS/content.opf"];
        opf.replace("</manifest>", "<item id=\"notes\" href=\"text/notes.xhtml\" media-type=\"application/xhtml+xml\"/>\n"
                                   "</manifest>");
        // Between the first two chapters, as books often place their notes.
        opf.replace("<itemref idref=\"ch2\"/>", "<itemref idref=\"notes\" linear=\"no\"/>\n<itemref idref=\"ch2\"/>");
        QByteArray notes = chapter("Notes", 30);
        notes.replace("</body>", "<p id=\"n2\">The second note, far down the notes.</p>\n</body>");
        book.files["OEBPS/text/notes.xhtml"] = notes;
        book.files["OEBPS/text/ch1.xhtml"].replace("</body>", "<p><a href=\"notes.xhtml#n2\">2</a></p>\n</body>");
    });
    open(folder);
    ASSERT_TRUE(waitForReady());
    ASSERT_TRUE(waitForCounted());
    // The reading order keeps its numbers; the notes come after it.
    EXPECT_EQ(engine->_spineKey(0), QStringLiteral("ch1"));
    EXPECT_EQ(engine->_spineKey(1), QStringLiteral("ch2"));
    EXPECT_EQ(engine->_spineKey(2), QStringLiteral("ch3"));
    EXPECT_EQ(engine->_spineKey(3), QStringLiteral("notes"));
    QStringList texts;
    for (const QVariant &entry : engine->getToc())
        texts.append(entry.toMap().value(QStringLiteral("text")).toString());
    EXPECT_EQ(texts, (QStringList{QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")}));

    JOVWebView *main = engine->m_uMainWebView;
    ASSERT_EQ(main->currentSpine(), 0);
    const QString textFolder = QFileInfo(QUrl::fromPercentEncoding(main->strOrgPath().toUtf8())).path();
    const int start = int(host.events.size());
    engine->jovWebViewCheckMoveToAnchor(main, textFolder + QStringLiteral("/notes.xhtml#n2"));
    const int before = engine->m_dictSpineTotal.value(QStringLiteral("notes")).toInt();
    const int pages = engine->m_dictSpine.value(QStringLiteral("notes")).toInt();
    ASSERT_GT(pages, 1);
    ASSERT_TRUE(waitFor([&] {
        for (int i = start; i < host.events.size(); ++i) {
            if (host.events.at(i) == QStringLiteral("OnPageChanged:%1:%2").arg(before + pages).arg(engine->m_nTotalPageCount))
                return true;
        }
        return false;
    })) << "the last page of the notes, where the note stands: " << host.events.mid(start).join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(engine->m_uMainWebView->currentSpine(), 3);
    EXPECT_EQ(engine->m_nTotalPageCount, before + pages);
}

} // namespace

// In a spread the left page has an even book page number. While counting
// runs, a spread is shown from the page its load or step reached; once the
// items before it are counted it is paired as it will stay after counting,
// not one page off until counting ends. Here two one-page items come first:
// the third item's first page is book page 3, the right page of a spread
// whose left page is the second item's.
TEST_F(EngineViewTest, WhileCountingASpreadPairsItsPagesAsTheBookDoes)
{
    const QString folder = slowlyCountedBook(QStringLiteral("spread-pairing"), chapter, 1, 1, 80);
    open(folder, true, 1, [](JOVePubMacView &, JOVePubContent &content) { content.setLastSpineID(QStringLiteral("2")); });
    ASSERT_TRUE(waitForReady());
    const auto countOf = [this](const char *idref) { return engine->m_dictSpine.value(QString::fromLatin1(idref)); };
    // The spread of the second item's page and the third item's first page.
    const auto shown = [this](int mainSpine, int mainPage, int subSpine, int subPage) {
        JOVWebView *main = engine->m_uMainWebView;
        JOVWebView *sub = engine->m_uSubWebView;
        return main && main->currentSpine() == mainSpine && main->currentPage() == mainPage
            && (subSpine < 0 ? !sub : sub && sub->currentSpine() == subSpine && sub->currentPage() == subPage);
    };
    const auto describe = [this] {
        JOVWebView *main = engine->m_uMainWebView;
        JOVWebView *sub = engine->m_uSubWebView;
        return QStringLiteral("main %1:%2, sub %3:%4")
            .arg(main ? main->currentSpine() : -1)
            .arg(main ? main->currentPage() : -1)
            .arg(sub ? sub->currentSpine() : -1)
            .arg(sub ? sub->currentPage() : -1)
            .toStdString();
    };
    // Checked only while counting runs: afterwards every spread is paired by book pages anyway.
    const auto expectShown = [&](int mainSpine, int mainPage, int subSpine, int subPage) {
        const bool found =
            waitFor([&] { return engine->m_bLoadFinished || shown(mainSpine, mainPage, subSpine, subPage); }, 1500);
        if (engine->m_bLoadFinished)
            return false;
        EXPECT_TRUE(found) << mainSpine << ":" << mainPage << " wanted, " << describe();
        return true;
    };
    // Once the first two items are counted and the second is laid out.
    ASSERT_TRUE(waitFor([&] {
        if (engine->m_bLoadFinished)
            return true;
        bool secondLaidOut = false;
        for (JOVWebView *webView : std::as_const(engine->m_arrWebView))
            secondLaidOut |= webView->currentSpine() == 1 && laidOut(webView);
        return countOf("ch1").isValid() && countOf("ch2").isValid() && secondLaidOut;
    }));
    if (engine->m_bLoadFinished)
        GTEST_SKIP() << "counting ended before the spread could be looked at";
    ASSERT_EQ(countOf("ch1").toInt() + countOf("ch2").toInt(), 2);
    if (!expectShown(1, 1, 2, 1))
        GTEST_SKIP() << "counting ended before the spread could be looked at";
    // Forward: book pages 4 and 5 (the item's pages 2 and 3), then 6 and 7;
    // back again, to the spread of two items.
    struct Step {
        bool forward;
        int mainSpine, mainPage, subSpine, subPage;
    };
    const Step steps[] = {{true, 2, 2, -1, -1}, {true, 2, 4, -1, -1}, {false, 2, 2, -1, -1}, {false, 1, 1, 2, 1}};
    for (const Step &step : steps) {
        if (step.forward)
            engine->MoveToNextPage();
        else
            engine->MoveToPrevPage();
        if (!expectShown(step.mainSpine, step.mainPage, step.subSpine, step.subPage))
            GTEST_SKIP() << "counting ended during the turns";
    }
}

// A bookmark made while the pages are counted has no book page yet: once
// counting ends it gets the page it was made on, and that page shows it.
TEST_F(EngineViewTest, ABookmarkMadeWhileCountingGetsItsPageOnceCounted)
{
    const QString folder = slowlyCountedBook(QStringLiteral("bookmark-while-counting"), chapter, 12, 3, 80);
    open(folder, true, 1, [](JOVePubMacView &, JOVePubContent &content) { content.setLastSpineID(QStringLiteral("2")); });
    ASSERT_TRUE(waitForReady());
    if (engine->m_bLoadFinished)
        GTEST_SKIP() << "counting ended before the bookmark could be made";
    engine->MoveToNextPage();
    ASSERT_TRUE(waitFor([&] { return engine->m_bLoadFinished || engine->m_uMainWebView->currentPage() > 1; }));
    if (engine->m_bLoadFinished)
        GTEST_SKIP() << "counting ended before the bookmark could be made";
    engine->CreateBookmark();
    ASSERT_TRUE(host.lastAnnotation);
    const std::shared_ptr<JOVePubAnnotation> bookmark = host.lastAnnotation;
    EXPECT_EQ(bookmark->pageNo(), 0);
    ASSERT_TRUE(waitForCounted());
    ASSERT_TRUE(waitFor([&] { return engine->m_nCurrentPageCount > 0; }));
    const int shown = engine->m_nCurrentPageCount;
    EXPECT_TRUE(bookmark->pageNo() == shown || bookmark->pageNo() == shown + 1)
        << bookmark->pageNo() << " on the spread of " << shown;
    EXPECT_TRUE(lastReport(QStringLiteral("OnBookmarkExist:")).startsWith(QStringLiteral("OnBookmarkExist:1")))
        << lastReport(QStringLiteral("OnBookmarkExist:")).toStdString();
}

// New settings are applied as the settings preview ends. The page they lay
// out again stays covered until it is ready; the end of the preview must
// not uncover the half-made page (the last layout's page stretched over the
// new frame). A preview ended without new settings uncovers the page.
TEST_F(EngineViewTest, PagesLaidOutAgainAfterThePreviewStayCoveredUntilReady)
{
    open(writeBook(QStringLiteral("preview-apply")), true);
    ASSERT_TRUE(waitForReady());
    ASSERT_TRUE(waitForCounted());
    ASSERT_TRUE(waitFor([&] { return !engine->isCoverShown(); }));

    // Looked at, nothing applied.
    engine->setViewHideAllForPreview(true);
    EXPECT_TRUE(engine->isCoverShown());
    engine->setViewHideAllForPreview(false);
    EXPECT_FALSE(engine->isCoverShown());

    // A larger font applied, then the preview ends.
    engine->setViewHideAllForPreview(true);
    host.events.clear();
    auto book = readerSettings();
    book->setFontSize(book->FontSize() + 30);
    engine->readConfig(book, readerSettings(), true);
    ASSERT_EQ(host.events.value(0), QStringLiteral("OnPrepareContent"));
    engine->setViewHideAllForPreview(false);
    EXPECT_TRUE(engine->isCoverShown()) << "the page being laid out again shows";
    ASSERT_TRUE(waitForReady());
    EXPECT_TRUE(waitFor([&] { return !engine->isCoverShown(); })) << "the ready page stays covered";
}

// The book's first page stands alone on the right of the first spread.
// After a re-layout, while the new layout is counted, the page web views
// left from the last layout show no item: none of them may take the empty
// left half with the page it held before, and once counted the first
// spread is reported again.
TEST_F(EngineViewTest, TheFirstSpreadLaidOutAgainShowsNothingOnItsLeft)
{
    open(slowlyCountedBook(QStringLiteral("first-spread"), chapter, 3, 12, 12), true);
    ASSERT_TRUE(waitForReady());
    ASSERT_TRUE(waitForCounted());
    ASSERT_TRUE(waitFor([&] { return lastReport(QStringLiteral("OnDualPageChanged:")).startsWith("OnDualPageChanged:0:1:"); }));
    // The neighbours are laid out beside the first spread.
    ASSERT_TRUE(waitFor([&] {
        return std::any_of(engine->m_arrWebView.cbegin(), engine->m_arrWebView.cend(),
                           [](const JOVWebView *w) { return w->currentSpine() == 1 && laidOut(w); });
    }));
    pause(500);

    // One counting view: the new layout is counted for a while.
    engine->setCountingViewCount(1);
    window->resize(1200, 760);
    engine->setGeometry(0, 0, 1200, 760);
    const int from = int(host.events.size());
    engine->reloadView(true);
    ASSERT_TRUE(waitFor([&] { return !engine->isCoverShown(); }, 120000));
    ASSERT_FALSE(engine->m_bLoadFinished) << "counting ended before the spread could be looked at";
    const auto firstSpreadAlone = [&] {
        JOVWebView *main = engine->m_uMainWebView;
        return main && main->currentSpine() == 0 && !engine->m_uSubWebView
            && main->geometry().left() >= engine->pageRect().center().x() - 1;
    };
    for (int i = 0; i < 10 && !engine->m_bLoadFinished; ++i) {
        EXPECT_TRUE(firstSpreadAlone()) << "while counting";
        pause(100);
    }
    ASSERT_TRUE(waitFor([&] { return engine->m_bLoadFinished; }, 120000));
    EXPECT_TRUE(waitForReport(from, QStringLiteral("OnDualPageChanged:0:1:"))) << "the counted first spread is reported";
    EXPECT_TRUE(firstSpreadAlone()) << "once counted";
}

// Opens a counted book in two-page mode on the spread of pages 2 and 3:
// pages 1 and 2 are the first two items, page 3 begins the third, so the
// spread's pages lie in two items.
void EngineViewTest::openOnASpreadOfTwoItems(const QString &name)
{
    open(writeBook(name,
                   [](EpubFixture &book) {
                       book.files["OEBPS/text/ch1.xhtml"] = chapter("One", 1);
                       book.files["OEBPS/text/ch2.xhtml"] = chapter("Two", 1);
                       book.files["OEBPS/text/ch3.xhtml"] = chapter("Three", 20);
                   }),
         true);
    ASSERT_TRUE(waitForReady());
    ASSERT_TRUE(waitForCounted());
    const int from = int(host.events.size());
    engine->_moveToPageIndex(2);
    ASSERT_TRUE(waitForReport(from, QStringLiteral("OnDualPageChanged:2:3:")));
    ASSERT_TRUE(waitFor([&] { return engine->m_uSubWebView && laidOut(engine->m_uSubWebView); }));
}

// A spread drawn by two page web views holds one selection: text selected
// on one page ends the selection on the other, so that no selected text is
// left standing that the menu does not act on.
TEST_F(EngineViewTest, TextSelectedOnOnePageOfASpreadEndsTheSelectionOnTheOther)
{
    ASSERT_NO_FATAL_FAILURE(openOnASpreadOfTwoItems(QStringLiteral("spread-selection")));
    JOVWebView *left = engine->m_uMainWebView;
    JOVWebView *right = engine->m_uSubWebView;
    ASSERT_NE(left->currentSpine(), right->currentSpine());
    engine->setPreventInteraction(false);

    const auto select = [&](JOVWebView *page) {
        bool done = false;
        page->page()->runJavaScript(SelectFirstParagraphScript, [&done](const QVariant &) { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; }, 5000));
        const QString text = page->selectionText();
        ASSERT_FALSE(text.isEmpty());
        engine->jovWebViewSelectionData(page, text);
        EXPECT_EQ(engine->uAnnotationWebView, page);
    };
    select(left);
    select(right);
    EXPECT_TRUE(left->selectionText().isEmpty()) << "the left page keeps its selection";
    EXPECT_FALSE(right->selectionText().isEmpty());
    select(left);
    EXPECT_TRUE(right->selectionText().isEmpty()) << "the right page keeps its selection";
    EXPECT_FALSE(left->selectionText().isEmpty());
}

// New reading settings lay the shown spread out again: a spread whose
// pages lie in two items shows both of them again.
TEST_F(EngineViewTest, NewSettingsShowBothPagesOfASpreadOfTwoItems)
{
    ASSERT_NO_FATAL_FAILURE(openOnASpreadOfTwoItems(QStringLiteral("spread-theme")));
    int from = int(host.events.size());
    pause(500);

    const auto bothShown = [&] {
        JOVWebView *left = engine->m_uMainWebView;
        JOVWebView *right = engine->m_uSubWebView;
        return left && right && left->currentSpine() == 1 && right->currentSpine() == 2
            && engine->isWebViewShown(left) && engine->isWebViewShown(right) && laidOut(right)
            && right->geometry().left() > left->geometry().left();
    };
    ASSERT_TRUE(bothShown());
    const struct {
        const char *back;
        int fontStep; // a larger font lays the pages out anew
    } cases[] = {{"000000", 0}, {"e3b98f", 0}, {"e3b98f", 10}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.back) + " +" + std::to_string(c.fontStep));
        auto book = readerSettings();
        book->setBackColor(QString::fromLatin1(c.back));
        book->setFontSize(book->FontSize() + c.fontStep);
        from = int(host.events.size());
        engine->readConfig(book, readerSettings(), true);
        ASSERT_TRUE(waitForReport(from, QStringLiteral("OnReadyContent")));
        EXPECT_TRUE(waitFor([&] { return bothShown(); }, 10000)) << "the right page of the spread is missing";
        pause(300);
        EXPECT_TRUE(bothShown());
    }
}

// A reading theme gives the text its colour everywhere in the page: a
// block the book paints in a colour of its own (code, a box, a table cell)
// takes the theme's background too, so that its text stays legible, and
// without a theme the book's own colours stand.
TEST_F(EngineViewTest, AThemeLeavesNoTextOnTheBooksOwnBackground)
{
    const QByteArray page =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Code</title>"
        "<style>pre { background-color: #eeeeee; color: #333333; } .box { background: #dddddd; }</style></head><body>"
        "<h1>Code</h1><pre id=\"code\">&lt;item id=\"cover\"/&gt;</pre><div class=\"box\" id=\"box\"><p>Boxed</p></div>"
        "<table><tr><td id=\"cell\" style=\"background-color:#f0f0f0\">Cell</td></tr></table></body></html>\n";
    const auto withCode = [&](EpubFixture &book) { book.files["OEBPS/text/ch1.xhtml"] = page; };
    const auto colours = [](JOVWebView *webView, const char *id) {
        return pageValue(webView, QStringLiteral("(function(){var e=document.getElementById('%1');var s=getComputedStyle(e);"
                                                 "return s.backgroundColor+'|'+s.color;})()")
                                      .arg(QLatin1String(id)))
            .toString();
    };
    struct Case {
        const char *name;
        QString back, text;
        QString code, box, cell; // background|colour as computed
    };
    const Case cases[] = {
        {"black theme", QStringLiteral("000000"), QStringLiteral("FFFFFF"), QStringLiteral("rgb(0, 0, 0)|rgb(255, 255, 255)"),
         QStringLiteral("rgb(0, 0, 0)|rgb(255, 255, 255)"), QStringLiteral("rgb(0, 0, 0)|rgb(255, 255, 255)")},
        {"the book's own colours", QString(""), QString(""), QStringLiteral("rgb(238, 238, 238)|rgb(51, 51, 51)"),
         QStringLiteral("rgb(221, 221, 221)|rgb(0, 0, 0)"), QStringLiteral("rgb(240, 240, 240)|rgb(0, 0, 0)")},
    };
    open(writeBook(QStringLiteral("theme-blocks"), withCode));
    ASSERT_TRUE(waitForReady());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto book = readerSettings();
        book->setBackColor(c.back);
        book->setFontColor(c.text);
        const int from = int(host.events.size());
        engine->readConfig(book, readerSettings(), false);
        ASSERT_TRUE(waitForReport(from, QStringLiteral("OnReadyContent")));
        JOVWebView *main = engine->m_uMainWebView;
        ASSERT_TRUE(main && main->currentSpine() == 0);
        EXPECT_EQ(colours(main, "code").toStdString(), c.code.toStdString());
        EXPECT_EQ(colours(main, "box").toStdString(), c.box.toStdString());
        EXPECT_EQ(colours(main, "cell").toStdString(), c.cell.toStdString());
    }
}

// The book's first page stands alone on the right of the first spread: the
// menu of a selection made there opens over the selection, not over the
// empty left half.
TEST_F(EngineViewTest, TheMenuOfASelectionOnTheFirstPageOpensOverIt)
{
    open(writeBook(QStringLiteral("first-page-menu")), true);
    ASSERT_TRUE(waitForReady());
    ASSERT_TRUE(waitForCounted());
    ASSERT_TRUE(waitFor([&] { return lastReport(QStringLiteral("OnDualPageChanged:")).startsWith("OnDualPageChanged:0:1:"); }));
    JOVWebView *main = engine->m_uMainWebView;
    ASSERT_TRUE(main && !engine->m_uSubWebView);
    ASSERT_GT(main->geometry().left(), engine->pageRect().center().x() - 1) << "the first page is on the right";
    engine->setPreventInteraction(false);
    bool done = false;
    main->page()->runJavaScript(SelectFirstParagraphScript, [&done](const QVariant &) { done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }, 5000));
    engine->jovWebViewSelectionData(main, main->selectionText());
    const auto anchor = engine->selectionAnchor();
    ASSERT_TRUE(anchor.has_value());
    const QRect page = main->geometry();
    EXPECT_GE((*anchor)[0], page.left()) << "the menu opens left of the page it serves";
    EXPECT_LE((*anchor)[0], page.right());
}
