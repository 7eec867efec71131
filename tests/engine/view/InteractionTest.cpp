#include "EngineViewFixture.h"

#include "JOVScriptBridge.h"
#include "JOVWebView.h"
#include "JOVePubColorMenuController.h"
#include "JOVePubHighlightMenuController.h"
#include "JOVePubMainMenuController.h"
#include "JOVePubMemoView.h"
#include "JOVePubPopover.h"
#include "JOVePubPageTurnView.h"

#include <QFileInfo>
#include <QApplication>
#include <QKeyEvent>
#include <QVariantAnimation>
#include <QToolButton>
#include <QUrl>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

class InteractionTest : public EngineViewTest {
protected:
    // The render surface of the main page web view and a point of the
    // engine view mapped onto it.
    // Keys go to the page's render surface itself, whatever has the focus.
    void pressKey(Qt::Key key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(surface(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(surface(), &release);
    }
    QWidget *surface() const
    {
        JOVWebView *main = engine->m_uMainWebView;
        return main ? main->focusProxy() : nullptr;
    }
    QPoint onSurface(const QPoint &enginePoint) const { return surface()->mapFrom(engine.data(), enginePoint); }
    int from() const { return int(host.events.size()); }
    bool openCounted(const QString &folder, bool spread = false)
    {
        open(folder, spread);
        return waitForReady() && waitForCounted()
            && waitFor([&] { return host.count(QStringLiteral("OnPageChanged:")) + host.count(QStringLiteral("OnDualPageChanged:")) > 0; });
    }
};

// ---------------------------------------------------------------------------
// Reader input through the page's render widget

TEST_F(InteractionTest, ClicksKeysAndWheelTurnPages)
{
    ASSERT_TRUE(openCounted(writeBook(QStringLiteral("input"))));
    engine->setPreventInteraction(false);
    ASSERT_NE(surface(), nullptr);
    const int total = engine->m_nTotalPageCount;
    const int W = engine->width();
    const int H = engine->height();

    // A left release in the next zone turns one page.
    int start = from();
    QTest::mouseClick(surface(), Qt::LeftButton, {}, onSurface(QPoint(int(W * 0.85), H / 2)));
    ASSERT_TRUE(waitForReport(start, QStringLiteral("OnPageChanged:2:%1").arg(total)));
    engine->setPreventInteraction(false);

    // In the centre the host's toolbar is asked for, and no page turns.
    start = from();
    QTest::mouseClick(surface(), Qt::LeftButton, {}, onSurface(QPoint(W / 2, H / 2)));
    ASSERT_TRUE(waitForReport(start, QStringLiteral("toggleToolbar:1")));
    pause(100);
    EXPECT_EQ(host.count(QStringLiteral("OnPageChanged:")), host.starting(QStringLiteral("OnPageChanged:")).size());
    for (int i = start; i < host.events.size(); ++i)
        EXPECT_FALSE(host.events.at(i).startsWith(QStringLiteral("OnPageChanged"))) << host.events.at(i).toStdString();

    // With text selected a release in the next zone turns nothing.
    JOVWebView *main = engine->m_uMainWebView;
    main->page()->runJavaScript(QStringLiteral(
        "window.getSelection().selectAllChildren(document.querySelectorAll('p')[3]);"));
    ASSERT_TRUE(waitFor([&] { return !main->selectionText().isEmpty(); }, 5000));
    start = from();
    engine->mouseUp(QPointF(W * 0.85, H / 2));
    pause(100);
    for (int i = start; i < host.events.size(); ++i)
        EXPECT_FALSE(host.events.at(i).startsWith(QStringLiteral("OnPageChanged"))) << host.events.at(i).toStdString();
    main->hideSelectionText();
    engine->strSelectionText.clear();

    // Arrow keys turn after the injected delay: down forward, up back.
    engine->setKeyTurnDelay(50);
    engine->setPreventInteraction(false);
    start = from();
    pressKey(Qt::Key_Down);
    EXPECT_EQ(int(host.events.size()), start) << "nothing before the delay";
    ASSERT_TRUE(waitForReport(start, QStringLiteral("OnPageChanged:3:%1").arg(total)));
    engine->setPreventInteraction(false);
    start = from();
    pressKey(Qt::Key_Up);
    ASSERT_TRUE(waitForReport(start, QStringLiteral("OnPageChanged:2:%1").arg(total)))
        << host.events.mid(start - 6).join(' ').toStdString();
    engine->setPreventInteraction(false);
    // Page Down and Page Up turn like the arrows.
    start = from();
    pressKey(Qt::Key_PageDown);
    ASSERT_TRUE(waitForReport(start, QStringLiteral("OnPageChanged:3:%1").arg(total)));
    engine->setPreventInteraction(false);
    start = from();
    pressKey(Qt::Key_PageUp);
    ASSERT_TRUE(waitForReport(start, QStringLiteral("OnPageChanged:2:%1").arg(total)));
    engine->setPreventInteraction(false);

    // One wheel event turns once.
    start = from();
    const QPoint at = onSurface(QPoint(W / 2, H / 2));
    QWheelEvent wheel(at, surface()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(surface(), &wheel);
    ASSERT_TRUE(waitForReport(start, QStringLiteral("OnPageChanged:3:%1").arg(total)));
    pause(200);
    EXPECT_EQ(host.count(QStringLiteral("OnPageChanged:4:")), 0);
}

// A neighbouring item's load waits for its page script now and then; a key
// turn that comes due meanwhile is made once that wait is over, not lost.
TEST_F(InteractionTest, AKeyTurnDueWhileAPageCallWaitsIsMadeAfterIt)
{
    ASSERT_TRUE(openCounted(writeBook(QStringLiteral("keywait"))));
    const int total = engine->m_nTotalPageCount;
    ASSERT_GT(total, 2);
    engine->setKeyTurnDelay(0);
    engine->setPreventInteraction(false);
    const int start = from();
    pressKey(Qt::Key_Down);
    JOVScriptBridge other(engine->m_uMainWebView->page());
    const QVariant waited =
        other.evaluate(QStringLiteral("(function(){var t=Date.now(); while(Date.now()-t<200){} return 1;})()"));
    ASSERT_EQ(waited.toInt(), 1);
    EXPECT_FALSE(host.has(QStringLiteral("OnPageChanged:2:%1").arg(total))) << "not inside the wait";
    EXPECT_TRUE(waitForReport(start, QStringLiteral("OnPageChanged:2:%1").arg(total)));
}

// Escape and Space pressed while the page has the focus (as it has after a
// click into it, or after full screen is entered from the menu) reach the
// engine view's host, whose key path leaves full screen, closes panels and
// turns the page; the page's web engine would keep them. Other keys stay
// with the page, and the block on page input does not hold these two back.
TEST_F(InteractionTest, EscapeAndSpaceOnThePageReachTheHost)
{
    ASSERT_TRUE(openCounted(writeBook(QStringLiteral("keys-to-host"))));
    struct KeyLog : QObject {
        QList<int> keys;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::KeyPress)
                keys.append(static_cast<QKeyEvent *>(event)->key());
            return false;
        }
    } hostKeys;
    window->installEventFilter(&hostKeys);
    ASSERT_NE(surface(), nullptr);
    for (const bool blocked : {false, true}) {
        SCOPED_TRACE(blocked);
        engine->setPreventInteraction(blocked);
        hostKeys.keys.clear();
        for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Space, Qt::Key_A})
            pressKey(key);
        EXPECT_EQ(hostKeys.keys, (QList<int>{Qt::Key_Escape, Qt::Key_Space}));
    }
    window->removeEventFilter(&hostKeys);
}

// ---------------------------------------------------------------------------
// Annotation display

std::shared_ptr<JOVePubAnnotation> annotation(const QString &id, int type, int spine, const QString &start,
                                              const QString &end)
{
    auto a = std::make_shared<JOVePubAnnotation>();
    a->setAnnotationId(id);
    a->setType(type);
    a->setVersion(0);
    a->setSpineID(QString::number(spine));
    a->setStartXPath(start);
    a->setEndXPath(end);
    a->setStartXPathOffset(0);
    a->setEndXPathOffset(8);
    a->setColor(QStringLiteral("#ffd700"));
    a->setDrawType(0);
    a->setMemo(type == 3 ? QStringLiteral("memo") : QString());
    return a;
}

TEST_F(InteractionTest, AnnotationsConvertDrawAndReport)
{
    annotations = {
        annotation(QStringLiteral("memo-shown"), 3, 0, QStringLiteral("/HTML/BODY/P[1]"), QStringLiteral("/HTML/BODY/P[1]")),
        annotation(QStringLiteral("memo-later"), 3, 2, QStringLiteral("/HTML/BODY/P[18]"), QStringLiteral("/HTML/BODY/P[18]")),
        annotation(QStringLiteral("highlight"), 2, 0, QStringLiteral("/HTML/BODY/P[2]"), QStringLiteral("/HTML/BODY/P[2]")),
        annotation(QStringLiteral("lost"), 3, 0, QStringLiteral("/HTML/BODY/P[99]"), QStringLiteral("/HTML/BODY/P[99]")),
    };
    open(writeBook(QStringLiteral("annotations")));
    ASSERT_TRUE(waitForReady());
    ASSERT_TRUE(waitForCounted());
    ASSERT_TRUE(waitFor([&] { return host.count(QStringLiteral("OnAnnotationInfo:")) >= 4; }));
    // Drawing before the end of counting reports nothing; the end of
    // counting reports each annotation once, before OnPageCalEnd.
    const int end = host.indexOf(QStringLiteral("OnPageCalEnd"));
    const int drawn = host.indexOf(QStringLiteral("OnXPathToCFIError:lost"));
    ASSERT_GE(drawn, 0);
    for (int i = 0; i < drawn; ++i)
        EXPECT_FALSE(host.events.at(i).startsWith(QStringLiteral("OnAnnotationInfo"))) << host.events.join(' ').toStdString();
    for (const auto &a : std::as_const(annotations))
        EXPECT_EQ(host.events.mid(0, end).count(QStringLiteral("OnAnnotationInfo:") + a->AnnotationId()), 1)
            << a->AnnotationId().toStdString();
    // The held list was converted once; the unconvertible one stays XPath and is reported.
    const auto held = [&](const QString &id) {
        for (const auto &a : std::as_const(engine->m_arrAnnotation))
            if (a->AnnotationId() == id)
                return a;
        return std::shared_ptr<JOVePubAnnotation>();
    };
    ASSERT_TRUE(held(QStringLiteral("memo-shown")));
    EXPECT_EQ(held(QStringLiteral("memo-shown"))->Version(), 1);
    EXPECT_TRUE(held(QStringLiteral("memo-shown"))->StartPos().contains(QLatin1Char('/')));
    EXPECT_EQ(held(QStringLiteral("highlight"))->Version(), 1);
    EXPECT_EQ(held(QStringLiteral("lost"))->Version(), 0);
    EXPECT_GE(host.count(QStringLiteral("OnXPathToCFIError:lost")), 1);
    EXPECT_EQ(host.count(QStringLiteral("OnXPathToCFIError:memo-shown")), 0);
    EXPECT_EQ(held(QStringLiteral("memo-shown"))->pageNo(), 1);
    // An item never shown was placed by the view that counted it.
    const auto later = held(QStringLiteral("memo-later"));
    EXPECT_EQ(later->Version(), 1);
    EXPECT_GT(later->_pageNo(), 1);
    EXPECT_EQ(later->pageNo(), engine->_totalPageCountAtSpine(2, later->_pageNo()));
    EXPECT_GT(held(QStringLiteral("highlight"))->Width(), 0);

    // Memo icons only for the shown page: the first page's memo.
    engine->MoveToPage(1);
    ASSERT_TRUE(waitFor([&] { return !engine->m_arrMemoIcon.isEmpty(); }, 5000));
    QStringList ids;
    for (const auto &icon : std::as_const(engine->m_arrMemoIcon))
        ids.append(icon ? icon->SelectAnnotationId() : QString());
    EXPECT_EQ(ids, QStringList{QStringLiteral("memo-shown")});
    EXPECT_EQ(engine->m_arrMemoIcon.first()->imageName(), QStringLiteral("annotation_icon_memo_right"));
    EXPECT_EQ(engine->m_arrMemoIcon.first()->x(), engine->m_nDeviceWidth - 17);
    // A click on the icon opens the memo's menu at the host.
    const int start = from();
    QTest::mouseClick(engine->m_arrMemoIcon.first(), Qt::LeftButton);
    EXPECT_TRUE(waitForReport(start, QStringLiteral("OnMemoViewMenuSelected")));
}

TEST_F(InteractionTest, NoteReferencesPairWithTheirBackLinks)
{
    // A note reference in the first chapter and its back-link in the second.
    ASSERT_TRUE(openCounted(writeBook(QStringLiteral("notes"), [](EpubFixture &book) {
        book.files["OEBPS/text/ch1.xhtml"].replace(
            "<h1 id=\"top\">One</h1>", "<h1 id=\"top\">One</h1><p>See<a id=\"r1\" href=\"ch2.xhtml#n1\">[1]</a>.</p>"
                                      "<p><a href=\"https://example.com/#x\">Out</a></p>");
        book.files["OEBPS/text/ch2.xhtml"].replace(
            "<h1 id=\"top\">Two</h1>", "<h1 id=\"top\">Two</h1><p id=\"n1\"><a href=\"ch1.xhtml#r1\">Back</a> The note.</p>");
    })));
    const std::shared_ptr<JOVePubAnchor> reference = engine->m_dictAnchors.value(QStringLiteral("0__r1"));
    const std::shared_ptr<JOVePubAnchor> back = engine->m_dictAnchors.value(QStringLiteral("1__n1"));
    ASSERT_TRUE(reference);
    ASSERT_TRUE(back);
    EXPECT_TRUE(reference->IsInsideLink());
    EXPECT_TRUE(back->IsInsideLink());
    EXPECT_EQ(reference->TargetId(), QStringLiteral("n1"));
    EXPECT_EQ(reference->TargetSpineIdx(), 1);
    EXPECT_EQ(back->TargetId(), QStringLiteral("r1"));
    EXPECT_EQ(back->TargetSpineIdx(), 0);
    for (const auto &anchor : std::as_const(engine->m_arrAnchors))
        EXPECT_FALSE(anchor->Href().startsWith(QStringLiteral("https:"))) << "outside links are not registered";
    // Following a link whose target is itself a link tells the host and stays.
    JOVWebView *main = engine->m_uMainWebView;
    const QString folder = QFileInfo(QUrl::fromPercentEncoding(main->strOrgPath().toUtf8())).path();
    const int page = engine->m_nCurrentPageCount;
    engine->jovWebViewCheckMoveToAnchor(main, folder + QStringLiteral("/ch2.xhtml#n1"));
    EXPECT_TRUE(host.has(QStringLiteral("OnAnchorFired:n1")));
    pause(100);
    EXPECT_EQ(engine->m_nCurrentPageCount, page);
}

// ---------------------------------------------------------------------------
// Search

TEST_F(InteractionTest, SearchReportsEveryItemOnceAndStops)
{
    ASSERT_TRUE(openCounted(writeBook(QStringLiteral("search"))));
    engine->Search(QStringLiteral("quick brown"));
    ASSERT_TRUE(waitFor([&] { return host.has(QStringLiteral("OnSearchEnd")); }));
    EXPECT_EQ(host.count(QStringLiteral("OnSearchStart")), 1);
    EXPECT_EQ(host.starting(QStringLiteral("OnSearchStatus:")),
              (QStringList{QStringLiteral("OnSearchStatus:1:3:12"), QStringLiteral("OnSearchStatus:2:3:3"),
                           QStringLiteral("OnSearchStatus:3:3:20")}));
    EXPECT_LT(host.indexOf(QStringLiteral("OnSearchStatus:3:")), host.indexOf(QStringLiteral("OnSearchEnd")));
    // Book pages: the second chapter's hits lie after the first chapter's pages.
    const int firstChapter = engine->m_dictSpine.value(QStringLiteral("ch1")).toInt();
    ASSERT_EQ(host.searchHits.size(), 35);
    EXPECT_GT(host.searchHits.at(12)->PageNo().toInt(), firstChapter);
    EXPECT_TRUE(host.searchHits.first()->Text().contains(QStringLiteral("<b>quick brown</b>")));
    EXPECT_EQ(engine->m_uSearchView, nullptr);

    // A stop while an item loads: its hits are not reported, the search ends.
    host.events.clear();
    host.searchHits.clear();
    engine->Search(QStringLiteral("fox"));
    engine->StopSearch(true);
    ASSERT_TRUE(waitFor([&] { return host.has(QStringLiteral("OnSearchEnd")); }));
    EXPECT_EQ(host.count(QStringLiteral("OnSearchStatus:")), 0);
    EXPECT_EQ(host.count(QStringLiteral("OnSearchEnd")), 1);
    EXPECT_TRUE(waitFor([&] { return engine->m_uSearchView.isNull(); }, 2000)) << "the stopped search's view goes";

    // The next search runs cleanly.
    host.events.clear();
    engine->Search(QStringLiteral("Three paragraph 1"));
    ASSERT_TRUE(waitFor([&] { return host.has(QStringLiteral("OnSearchEnd")); }));
    EXPECT_EQ(host.count(QStringLiteral("OnSearchStatus:")), 3);

    // A re-layout during a search ends it.
    host.events.clear();
    engine->Search(QStringLiteral("fox"));
    engine->reloadView(true);
    EXPECT_EQ(host.count(QStringLiteral("OnSearchEnd")), 1);
    EXPECT_EQ(engine->m_uSearchView, nullptr);
    pause(300);
    EXPECT_EQ(host.count(QStringLiteral("OnSearchStatus:")), 0);
}

TEST_F(InteractionTest, SearchOfALongBook)
{
    const QString folder = unpacked(QStringLiteral("moby-dick.epub"));
    ASSERT_FALSE(folder.isEmpty());
    open(folder);
    ASSERT_TRUE(waitForReady());
    // The search runs beside page counting; neither holds the other up.
    engine->Search(QStringLiteral("whale"));
    ASSERT_TRUE(waitFor([&] { return host.has(QStringLiteral("OnSearchEnd")); }, 600000));
    // Exactly one report per item, in order, with the spine count.
    const int total = int(engine->_arrSpine().size());
    const QStringList statuses = host.starting(QStringLiteral("OnSearchStatus:"));
    ASSERT_EQ(statuses.size(), total);
    for (int i = 0; i < statuses.size(); ++i)
        EXPECT_TRUE(statuses.at(i).startsWith(QStringLiteral("OnSearchStatus:%1:%2:").arg(i + 1).arg(total)))
            << statuses.at(i).toStdString();
    ASSERT_FALSE(host.searchHits.isEmpty());
    // Pages within the item while counting ran, book pages after it ended.
    ASSERT_TRUE(waitFor([&] { return host.indexOf(QStringLiteral("OnPageCalEnd")) >= 0; }, 300000));
    for (const auto &hit : std::as_const(host.searchHits)) {
        const int page = hit->PageNo().toInt();
        ASSERT_GE(page, 1);
        ASSERT_LE(page, engine->m_nTotalPageCount);
    }
}

// A chapter with the word "zebra" as its first word, in its middle and as
// its last word.
QByteArray zebraChapter(const QByteArray &title, int paragraphs)
{
    QByteArray body;
    for (int i = 0; i < paragraphs; ++i) {
        QByteArray text = title + " paragraph " + QByteArray::number(i)
            + ". The quick brown fox jumps over the lazy dog, and the reader turns the page again and again.";
        if (i == 0)
            text = "Zebra " + text;
        if (i == paragraphs / 2)
            text += " A zebra stands in the middle.";
        if (i == paragraphs - 1)
            text += " The last word is zebra";
        body += "<p>" + text + "</p>\n";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>"
        + title + "</title></head><body>\n" + body + "</body></html>\n";
}

QString zebraBook(const QString &name)
{
    return writeBook(name, [](EpubFixture &book) {
        book.files["OEBPS/text/ch1.xhtml"] = zebraChapter("One", 40);
        book.files["OEBPS/text/ch2.xhtml"] = zebraChapter("Two", 3);
        book.files["OEBPS/text/ch3.xhtml"] = zebraChapter("Three", 70);
    });
}

// A search that runs while the pages are counted: a hit goes out with its
// book page as soon as the items before its own are counted, with no page
// (0) until then, and every hit has its book page once counting ends, never
// a page counted within its item.
TEST_F(InteractionTest, HitsFoundWhileCountingGetTheirBookPages)
{
    open(slowlyCountedBook(QStringLiteral("zebra-counting"), zebraChapter, 40, 3, 70), true, 1);
    ASSERT_TRUE(waitForReady());
    engine->Search(QStringLiteral("zebra"));
    // Every hit lies in the first three items.
    ASSERT_TRUE(waitFor([&] { return host.searchHits.size() >= 9 || host.has(QStringLiteral("OnSearchEnd")); }, 120000));
    if (engine->m_bLoadFinished)
        GTEST_SKIP() << "counting ended before the hits were found";
    ASSERT_EQ(host.searchHits.size(), 9);
    ASSERT_TRUE(waitForCounted());
    ASSERT_TRUE(waitFor([&] { return host.has(QStringLiteral("OnSearchEnd")); }, 120000));
    for (const auto &hit : std::as_const(host.searchHits)) {
        const QString idref = QStringLiteral("ch%1").arg(hit->SpineID().toInt() + 1);
        const int before = engine->m_dictSpineTotal.value(idref).toInt();
        const int pages = engine->m_dictSpine.value(idref).toInt();
        const int page = hit->PageNo().toInt();
        EXPECT_GT(page, before) << idref.toStdString() << " " << hit->Text().toStdString();
        EXPECT_LE(page, before + pages) << idref.toStdString() << " " << hit->Text().toStdString();
    }
}

// Hits at the start, middle and end of every item, on the first and last
// page of its columns, in two-page spreads: all are found, while counting
// runs and after it, and each lies on the book page it names.
TEST_F(InteractionTest, SearchFindsEveryHitOfASpreadOnItsPage)
{
    open(zebraBook(QStringLiteral("zebra")), true);
    ASSERT_TRUE(waitForReady());
    engine->Search(QStringLiteral("zebra"));
    ASSERT_TRUE(waitFor([&] { return host.has(QStringLiteral("OnSearchEnd")); }, 120000));
    EXPECT_EQ(host.starting(QStringLiteral("OnSearchStatus:")),
              (QStringList{QStringLiteral("OnSearchStatus:1:3:3"), QStringLiteral("OnSearchStatus:2:3:3"),
                           QStringLiteral("OnSearchStatus:3:3:3")}));

    ASSERT_TRUE(waitForCounted());
    host.events.clear();
    host.searchHits.clear();
    engine->Search(QStringLiteral("zebra"));
    ASSERT_TRUE(waitFor([&] { return host.has(QStringLiteral("OnSearchEnd")); }, 120000));
    ASSERT_EQ(host.searchHits.size(), 9);
    for (int i = 0; i < host.searchHits.size(); ++i) {
        const auto &hit = host.searchHits.at(i);
        const int spine = hit->SpineID().toInt();
        const QString idref = QStringLiteral("ch%1").arg(spine + 1);
        const int before = engine->m_dictSpineTotal.value(idref).toInt();
        const int pages = engine->m_dictSpine.value(idref).toInt();
        const int page = hit->PageNo().toInt();
        SCOPED_TRACE(QStringLiteral("hit %1 in item %2 on page %3 (item pages %4-%5)")
                         .arg(i).arg(spine).arg(page).arg(before + 1).arg(before + pages).toStdString());
        EXPECT_GE(page, before + 1);
        EXPECT_LE(page, before + pages);
        if (i % 3 == 0) {
            EXPECT_EQ(page, before + 1) << "the first word is on the item's first page";
        }
        if (i % 3 == 2) {
            EXPECT_EQ(page, before + pages) << "the last word is on the item's last page";
        }
    }
}

// The mark of a chosen hit as the page shows it: "text|1" when its first box
// lies inside the page web view's visible area, "text|0" when it lies
// outside, "" when the page has no mark.
QString searchMarkIn(JOVWebView *webView)
{
    if (!webView)
        return QString();
    JOVScriptBridge bridge(webView->page());
    return bridge
        .evaluate(QStringLiteral(
            "(function(){var e=document.getElementById('kavo-found-hl');"
            "if(!e||!e.firstChild)return '';var r=e.firstChild.getBoundingClientRect();"
            "var seen=r.left>=0&&r.right<=innerWidth+1&&r.top>=0&&r.bottom<=innerHeight+1;"
            "return e.dataset.text+'|'+(seen?1:0);})()"))
        .toString();
}

// A hit chosen on a later page of another item: the spread that holds it is
// shown and the hit's own text is marked there; the next choice moves the
// mark and the next search takes it away.
TEST_F(InteractionTest, AChosenSearchHitIsShownOnItsSpreadAndMarked)
{
    open(zebraBook(QStringLiteral("zebra-mark")), true);
    ASSERT_TRUE(waitForReady());
    ASSERT_TRUE(waitForCounted());
    engine->Search(QStringLiteral("zebra"));
    ASSERT_TRUE(waitFor([&] { return host.has(QStringLiteral("OnSearchEnd")); }, 120000));
    ASSERT_EQ(host.searchHits.size(), 9);

    const auto shownMarks = [&] {
        QStringList marks;
        for (JOVWebView *webView : {engine->m_uMainWebView.data(), engine->m_uSubWebView.data()}) {
            const QString mark = searchMarkIn(webView);
            if (!mark.isEmpty())
                marks.append(mark);
        }
        return marks;
    };
    // The middle and the last hit of the long third chapter, then the first
    // hit of the first one.
    for (const int chosen : {7, 8, 0}) {
        SCOPED_TRACE(chosen);
        const auto hit = host.searchHits.at(chosen);
        const int page = hit->PageNo().toInt();
        const int start = from();
        engine->MarkSearchResult(hit->SpineID().toInt(), hit->StartNo(), hit->EndNo());
        engine->MoveToCfi(hit->SpineID().toInt(), hit->StartNo());
        ASSERT_TRUE(waitFor([&] {
            for (int i = start; i < host.events.size(); ++i) {
                const QStringList report = host.events.at(i).split(QLatin1Char(':'));
                if (report.first() == QLatin1String("OnDualPageChanged") && report.size() == 4
                    && (report.at(1).toInt() == page || report.at(2).toInt() == page))
                    return true;
            }
            return false;
        })) << "the spread of page " << page << " is shown: " << host.events.mid(start).join(QLatin1Char(' ')).toStdString();
        ASSERT_TRUE(waitFor([&] { return !shownMarks().isEmpty(); }, 5000));
        pause(100);
        const QStringList marks = shownMarks();
        ASSERT_EQ(marks.size(), 1) << marks.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(marks.first().toLower(), QStringLiteral("zebra|1"));
    }
    // Only the last choice is marked: no other page web view holds a mark.
    int marked = 0;
    for (JOVWebView *webView : std::as_const(engine->m_arrWebView))
        marked += searchMarkIn(webView).isEmpty() ? 0 : 1;
    EXPECT_EQ(marked, 1);

    // The next search takes the mark away.
    host.events.clear();
    engine->Search(QStringLiteral("quick"));
    EXPECT_TRUE(shownMarks().isEmpty());
    ASSERT_TRUE(waitFor([&] { return host.has(QStringLiteral("OnSearchEnd")); }, 120000));
    EXPECT_TRUE(shownMarks().isEmpty());
}

// A vertical book in spreads: the second page of a spread is drawn by the
// facing page view, and a hit chosen there is marked where the reader sees
// it, as on the shown page.
TEST_F(InteractionTest, AChosenSearchHitIsMarkedOnBothPagesOfAVerticalSpread)
{
    open(writeBook(QStringLiteral("zebra-vertical"),
                   [](EpubFixture &book) {
                       QByteArray chapter = zebraChapter("One", 60);
                       // A hit every few paragraphs, so some fall on each page of a spread.
                       chapter.replace("The quick brown fox", "A zebra and a fox");
                       chapter.replace("<body>", "<body style=\"writing-mode: vertical-rl\">");
                       book.files["OEBPS/text/ch1.xhtml"] = chapter;
                   }),
         true);
    ASSERT_TRUE(waitForReady());
    ASSERT_TRUE(waitForCounted());
    engine->Search(QStringLiteral("zebra"));
    ASSERT_TRUE(waitFor([&] { return host.has(QStringLiteral("OnSearchEnd")); }, 120000));
    QList<std::shared_ptr<JOVePubSearchItem>> hits;
    for (const auto &hit : std::as_const(host.searchHits)) {
        if (hit->SpineID().toInt() == 0)
            hits.append(hit);
    }
    ASSERT_GT(hits.size(), 20);

    int onFacing = 0;
    for (int chosen = 0; chosen < hits.size(); chosen += 7) {
        SCOPED_TRACE(chosen);
        const auto hit = hits.at(chosen);
        engine->MarkSearchResult(0, hit->StartNo(), hit->EndNo());
        engine->MoveToCfi(0, hit->StartNo());
        JOVWebView *markedIn = nullptr;
        ASSERT_TRUE(waitFor(
            [&] {
                for (JOVWebView *webView : {engine->m_uMainWebView.data(), engine->facingWebView()}) {
                    if (webView && engine->isWebViewShown(webView) && searchMarkIn(webView).endsWith(QStringLiteral("|1"))) {
                        markedIn = webView;
                        return true;
                    }
                }
                return false;
            },
            10000))
            << "hit on page " << hit->PageNo().toStdString() << " is marked on a shown page";
        onFacing += markedIn == engine->facingWebView() ? 1 : 0;
    }
    EXPECT_GT(onFacing, 0) << "some hits lie on the facing page";
}

// The highlights a page web view shows: "id|colour|opacity" of each mark with
// a box inside the view's visible area, in drawing order.
QStringList shownHighlightsIn(JOVWebView *webView)
{
    if (!webView)
        return {};
    JOVScriptBridge bridge(webView->page());
    return bridge
        .evaluate(QStringLiteral(
            "(function(){var out=[];document.querySelectorAll('#kavo-mark-layer > .kavo-mark').forEach(function(m){"
            "var seen=Array.prototype.some.call(m.children,function(b){var r=b.getBoundingClientRect();"
            "return r.width>0&&r.left>=0&&r.right<=innerWidth+1&&r.top>=0&&r.bottom<=innerHeight+1;});"
            "if(!seen)return;var s=getComputedStyle(m.firstChild);"
            "out.push(m.dataset.markId+'|'+s.backgroundColor+'|'+s.opacity);});return out.join(';');})()"))
        .toString()
        .split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// A vertical book in spreads: the highlights that lie on the second page of
// a spread are drawn on the facing page, and making, recolouring, retyping
// and deleting one shows there at once, without losing a chosen search hit.
TEST_F(InteractionTest, HighlightsOnTheFacingPageOfAVerticalSpreadAreDrawnAndEdited)
{
    // The start of every other paragraph is highlighted, so some highlights
    // fall on each page.
    for (int p = 1; p <= 60; p += 2) {
        const QString path = QStringLiteral("/HTML/BODY/P[%1]").arg(p);
        annotations.append(annotation(QStringLiteral("hl%1").arg(p), 2, 0, path, path));
    }
    open(writeBook(QStringLiteral("highlight-vertical"),
                   [](EpubFixture &book) {
                       QByteArray chapter = zebraChapter("One", 60);
                       chapter.replace("<body>", "<body style=\"writing-mode: vertical-rl\">");
                       book.files["OEBPS/text/ch1.xhtml"] = chapter;
                   }),
         true);
    ASSERT_TRUE(waitForReady());
    ASSERT_TRUE(waitForCounted());
    // The book's first page stands alone; the next spread has two pages.
    engine->MoveToPage(3);
    JOVWebView *main = nullptr;
    ASSERT_TRUE(waitFor([&] {
        main = engine->m_uMainWebView;
        JOVWebView *facing = engine->facingWebView();
        return facing && engine->isWebViewShown(facing) && facing->bLoadFinished() && !facing->isLoading()
            && main && main->bLoadFinished() && main->currentPage() > 1;
    })) << "a vertical spread shows its second page in the facing page";
    JOVWebView *facing = engine->facingWebView();
    ASSERT_EQ(facing->currentPage(), main->currentPage() + 1);

    const auto idOf = [](const QString &shown) { return shown.section(QLatin1Char('|'), 0, 0); };
    const auto find = [&](const QString &id) -> QString {
        for (const QString &shown : shownHighlightsIn(facing)) {
            if (idOf(shown) == id)
                return shown;
        }
        return QString();
    };
    const QStringList onFacing = shownHighlightsIn(facing);
    ASSERT_FALSE(onFacing.isEmpty()) << "the highlights of the facing page are drawn there";
    QStringList onMain;
    for (const QString &shown : shownHighlightsIn(main))
        onMain.append(idOf(shown));
    ASSERT_FALSE(onMain.isEmpty());
    const QString chosen = idOf(onFacing.first());
    EXPECT_FALSE(onMain.contains(chosen)) << "it lies on the facing page only";
    EXPECT_TRUE(onFacing.first().startsWith(chosen + QStringLiteral("|rgb(255, 215, 0)|0.")))
        << onFacing.first().toStdString();

    // A search hit chosen on the facing page stays marked through the edits.
    std::shared_ptr<JOVePubAnnotation> held;
    for (const auto &a : std::as_const(engine->m_arrAnnotation))
        if (a->AnnotationId() == chosen)
            held = a;
    ASSERT_TRUE(held);
    ASSERT_EQ(held->Version(), 1);
    engine->MarkSearchResult(0, held->StartPos(), held->EndPos());
    ASSERT_TRUE(searchMarkIn(facing).endsWith(QStringLiteral("|1")));

    engine->ChangeAnnotationColor(chosen, 0, QStringLiteral("#00ff00"));
    EXPECT_TRUE(find(chosen).startsWith(chosen + QStringLiteral("|rgb(0, 255, 0)|0."))) << find(chosen).toStdString();
    engine->ChangeAnnotationType(chosen, 2, 1, QStringLiteral("#0000ff"));
    EXPECT_EQ(find(chosen).toStdString(), (chosen + QStringLiteral("|rgb(0, 0, 255)|1")).toStdString()) << "an underline";
    engine->DeleteAnnotation(chosen);
    EXPECT_TRUE(find(chosen).isEmpty());
    EXPECT_EQ(shownHighlightsIn(facing).size(), onFacing.size() - 1) << "the others stay";

    // A highlight made from the shown page's selection of text that lies on
    // the facing page.
    const int paragraph = chosen.mid(2).toInt() - 1;
    main->page()->runJavaScript(
        QStringLiteral("window.getSelection().selectAllChildren(document.querySelectorAll('p')[%1]);").arg(paragraph));
    ASSERT_TRUE(waitFor([&] { return !main->selectionText().isEmpty(); }, 5000));
    engine->uAnnotationWebView = main;
    engine->arrSelectionCfi = main->selectionCFI();
    engine->strSelectionText = main->selectionText();
    engine->CreateAnnotation(2, 0, QStringLiteral("#ff0000"), QString());
    ASSERT_TRUE(host.has(QStringLiteral("OnAnnotationCreated:1")));
    const QString made = host.lastAnnotation->AnnotationId();
    EXPECT_TRUE(find(made).startsWith(made + QStringLiteral("|rgb(255, 0, 0)|0."))) << find(made).toStdString();

    EXPECT_TRUE(searchMarkIn(facing).endsWith(QStringLiteral("|1"))) << "the chosen hit is still marked";
}

// ---------------------------------------------------------------------------
// Page turn

std::shared_ptr<JOVePubConfig> withPagingEffect()
{
    auto config = readerSettings();
    config->setPagingEffect(1);
    return config;
}

TEST_F(InteractionTest, SpreadTurnShowsTheLeafAndEnds)
{
    ASSERT_TRUE(openCounted(writeBook(QStringLiteral("turn")), true));
    engine->readConfig(withPagingEffect(), withPagingEffect(), true);
    ASSERT_TRUE(waitFor([&] { return !engine->isCoverShown(); }));
    ASSERT_GT(engine->_animationDuration(), 0.0f);
    const int grabs = engine->captureCount();
    const int start = from();
    engine->MoveToNextPage();
    JOVePubPageTurnView *turn = engine->pageTurnView();
    ASSERT_NE(turn, nullptr);
    EXPECT_TRUE(turn->isVisible());
    EXPECT_FALSE(turn->topPageLayer.image.isNull()) << host.events.mid(start).join(' ').toStdString();
    EXPECT_FALSE(turn->leftPageLayer.image.isNull());
    EXPECT_GT(engine->captureCount(), grabs);
    EXPECT_FLOAT_EQ(engine->fLeafEdge(), 1.0f);
    ASSERT_TRUE(waitFor([&] { return !turn->isVisible(); }, 5000));
    // The leaf ran its whole way to 0 (a busy machine may show few frames of it).
    const auto *leaf = engine->findChild<QVariantAnimation *>();
    ASSERT_NE(leaf, nullptr);
    EXPECT_FLOAT_EQ(leaf->endValue().toFloat(), 0.0f);
    EXPECT_FLOAT_EQ(leaf->startValue().toFloat(), 1.0f);
    EXPECT_FLOAT_EQ(engine->fLeafEdge(), 1.0f);
    EXPECT_TRUE(waitForReport(start, QStringLiteral("OnDualPageChanged:")));

    // At the last page: no turn, and the host hears it.
    engine->MoveToPage(engine->m_nTotalPageCount);
    ASSERT_TRUE(waitFor([&] { return engine->m_nCurrentPageCount >= engine->m_nTotalPageCount - 1 && !turn->isVisible(); }));
    pause(300);
    const int end = from();
    engine->MoveToNextPage();
    EXPECT_TRUE(waitForReport(end, QStringLiteral("OnPageCantMoved:0")));
    EXPECT_FALSE(turn->isVisible());
}

TEST_F(InteractionTest, SinglePageTurnGrabsNothing)
{
    ASSERT_TRUE(openCounted(writeBook(QStringLiteral("single-turn"))));
    engine->readConfig(withPagingEffect(), withPagingEffect(), false);
    ASSERT_TRUE(waitFor([&] { return !engine->isCoverShown(); }));
    const int start = from();
    engine->MoveToNextPage();
    ASSERT_TRUE(waitForReport(start, QStringLiteral("OnPageChanged:")));
    EXPECT_EQ(engine->captureCount(), 0);
    EXPECT_TRUE(!engine->pageTurnView() || !engine->pageTurnView()->isVisible());
}

} // namespace

// ---------------------------------------------------------------------------
// Selection menus on a shown page

namespace {

class MenuOnPageTest : public InteractionTest {
protected:
    // Selects paragraph `index` of the main page by script and presses the
    // context-menu key on the page.
    // `byKey` false: the page's own report of the selection opens it.
    bool selectAndOpenMenu(int index, bool byKey = true)
    {
        // The host lifts the input block, as it does on its position reports.
        engine->setPreventInteraction(false);
        JOVWebView *main = engine->m_uMainWebView;
        // The page tells its selection late: wait for the new one.
        const QString before = main->page()->selectedText();
        main->page()->runJavaScript(
            QStringLiteral("window.getSelection().selectAllChildren(document.querySelectorAll('p')[%1]);").arg(index));
        if (!waitFor([&] { return !main->page()->selectedText().isEmpty() && main->page()->selectedText() != before; }, 5000))
            return false;
        if (byKey)
            QTest::keyClick(surface(), Qt::Key_Menu);
        else
            engine->jovWebViewSelectionData(main, main->page()->selectedText());
        return waitFor([&] { return engine->popOver() && engine->popOver()->isVisible(); }, 5000);
    }
    QWidget *shownMenu() const
    {
        JOVePubPopover *popover = engine->popOver();
        return popover && popover->isVisible() ? popover->contentViewController() : nullptr;
    }
};

TEST_F(MenuOnPageTest, ContextMenuKeyHighlightsAndDeletes)
{
    ASSERT_TRUE(openCounted(writeBook(QStringLiteral("menus"))));
    engine->setPreventInteraction(false);

    // The default colour highlights at once, in yellow, reached by keyboard.
    ASSERT_TRUE(selectAndOpenMenu(2));
    ASSERT_EQ(shownMenu(), engine->mainMenuController);
    EXPECT_EQ(engine->popOver()->focusWidget(), static_cast<QWidget *>(engine->mainMenuController->uAddHighlight));
    QTest::keyClick(engine->popOver()->focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return host.has(QStringLiteral("OnAnnotationCreated:1")); }, 5000));
    const std::shared_ptr<JOVePubAnnotation> yellow = host.lastAnnotation;
    EXPECT_EQ(yellow->Color(), QStringLiteral("#ffd700"));
    EXPECT_EQ(yellow->drawType(), 0);
    EXPECT_FALSE(yellow->SelectedText().isEmpty());

    // Red underlines.
    engine->setDefaultAnnotationColor(QStringLiteral("#ff0000"));
    ASSERT_TRUE(selectAndOpenMenu(4, false));
    engine->mainMenuController->uAddHighlight->click();
    ASSERT_TRUE(waitFor([&] { return host.count(QStringLiteral("OnAnnotationCreated:1")) == 2; }, 5000));
    EXPECT_EQ(host.lastAnnotation->drawType(), 1);

    // Without a default the colour menu opens.
    engine->setDefaultAnnotationColor(QString());
    ASSERT_TRUE(selectAndOpenMenu(5, false));
    engine->mainMenuController->uAddHighlight->click();
    EXPECT_EQ(shownMenu(), static_cast<QWidget *>(engine->colorMenuContoller));

    // The search button carries the selected text.
    engine->_closePopupMenu(true);
    ASSERT_TRUE(selectAndOpenMenu(6, false));
    engine->mainMenuController->uDictionary->click();
    EXPECT_EQ(host.count(QStringLiteral("OnSearchMenuSelected:")), 1);
    EXPECT_GT(host.starting(QStringLiteral("OnSearchMenuSelected:")).first().size(), 30);

    // A highlight's menu deletes it.
    engine->_closePopupMenu(true);
    engine->jovWebViewSelectedAnnotation(engine->m_uMainWebView, yellow->AnnotationId());
    ASSERT_TRUE(waitFor([&] { return shownMenu() == static_cast<QWidget *>(engine->highlightMenuController); }, 5000));
    engine->highlightMenuController->uDeleteAnno->click();
    EXPECT_TRUE(waitFor([&] { return host.has(QStringLiteral("OnAnnotationDeleted:") + yellow->AnnotationId()); }, 5000));
}

} // namespace
