/*
 * Checks the engine's input, annotation, link, search and page-turn rules, mostly as tables of
 * input and expected result. Many of the functions under test are static and work from their
 * arguments alone, so no book or page is loaded. The tap zone test is the exception: it sets a
 * view's size, mode and touch point and then asks which zones were hit. Coordinates are
 * bottom-left based where a zone or a memo icon is placed, so a larger y in a result lies higher
 * up on the view.
 */
#include "JOVePubMacView.h"
#include "JOVePubPageTurnView.h"
#include "JOVePubSearchParser.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One touch and the zones it should hit. The three answers are independent, since a point may lie
// in two zones or in none.
struct ZoneCase {
    const char *name;
    bool side;
    QPointF point; // bottom-left based
    bool prev, next, centre;
};

} // namespace

TEST(EngineInput, TapZonesInBothModes)
{
    // 1000 × 750: the edges are 0.2f × W etc. in single precision.
    const float prevEdge = 0.2f * 1000.0f;
    // Computed in single precision like the zones themselves, so that points placed exactly on an
    // edge test the true boundary.
    const float nextEdge = 0.8f * 1000.0f;
    const float bottomEdge = 0.2f * 750.0f;
    const float topEdge = 0.8f * 750.0f;
    // A zone includes its lower edge and excludes its upper one: x = 200 is already centre, x =
    // 800 is already next, and x = 1000 belongs to no zone.
    const ZoneCase cases[] = {
        {"side: left edge is previous", true, {0, 10}, true, false, false},
        {"side: just left of 0.2 W", true, {std::nextafter(prevEdge, 0.0f), 400}, true, false, false},
        {"side: 0.2 W is centre", true, {prevEdge, 400}, false, false, true},
        {"side: 0.8 W is next", true, {nextEdge, 400}, false, true, false},
        {"side: right border is outside", true, {1000, 400}, false, false, false},
        {"bottom/top: bottom fifth is previous", false, {500, 10}, true, false, false},
        {"bottom/top: 0.2 H is centre", false, {500, bottomEdge}, false, false, true},
        // 0.6f × 750 rounds up in single precision: the centre reaches past 0.8 H.
        {"bottom/top: 0.8 H is next and still centre", false, {500, topEdge}, false, true, true},
        {"bottom/top: above 0.8 H is next only", false, {500, topEdge + 1}, false, true, false},
        {"bottom/top: top border is outside", false, {500, 750}, false, false, false},
    };
    JOVePubMacView engine;
    engine.resize(1000, 750);
    for (const ZoneCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The mode is set before the touch is tested because it decides where the zones lie.
        engine.setTouchSidePortrait(c.side);
        engine.ptTouchBegan = c.point;
        EXPECT_EQ(engine._touchedPrevRect(), c.prev);
        EXPECT_EQ(engine._touchedNextRect(), c.next);
        EXPECT_EQ(engine._touchedCenterRect(), c.centre);
    }
}

TEST(EngineInput, WheelDecisions)
{
    // The expected turn is 1 for forward, -1 for back and 0 for none.
    struct Case {
        const char *name;
        QPoint angle, pixel;
        int turn;
    };
    // Only the sign of the chosen delta counts, not its size: -30 turns one page just as -120
    // does. The angle is looked at before the pixels, and within the angle x before y, so {120,
    // -120} follows the 120 and turns back.
    const Case cases[] = {
        {"both deltas 0: nothing", {0, 0}, {0, 0}, 0},
        {"down turns forward", {0, -120}, {0, 0}, 1},
        {"up turns back", {0, 120}, {0, 0}, -1},
        {"horizontal wins over vertical", {120, -120}, {0, 0}, -1},
        {"horizontal alone", {-30, 0}, {0, 0}, 1},
        {"pixel delta when the angle is 0", {0, 0}, {0, -5}, 1},
        {"angle delta wins over pixels", {0, 120}, {0, -5}, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JOVePubMacView::wheelTurn(c.angle, c.pixel), c.turn);
    }
}

TEST(EngineAnnotations, MemoIconPlacement)
{
    using Shown = JOVePubMacView::ShownPage;
    // The two shown pages are written as present, spine index and page within the item. An empty
    // pair of braces means there is no such web view. When counted is false the book page is not
    // known yet and is passed as 0.
    struct Case {
        const char *name;
        bool dual;
        Shown main, sub;
        bool counted;
        int spine, inItemPage, bookPage;
        bool icon;
        double x;
        const char *image;
    };
    const char *L = "annotation_icon_memo_left";
    const char *R = "annotation_icon_memo_right";
    // W = 1000, H = 800, T = 40, the memo's y = 100: y = 800 - 140 - 16 = 644.
    const Case cases[] = {
        {"single: on the shown page", false, {true, 2, 3}, {}, true, 2, 3, 10, true, 983, R},
        {"single: another page", false, {true, 2, 3}, {}, true, 2, 4, 11, false, 0, nullptr},
        {"single: another item", false, {true, 2, 3}, {}, true, 1, 3, 5, false, 0, nullptr},
        {"spread: no main web view", true, {}, {}, true, 2, 3, 10, false, 0, nullptr},
        {"spread of two items: main page", true, {true, 1, 7}, {true, 2, 1}, true, 1, 7, 20, true, 2, L},
        {"spread of two items: sub page", true, {true, 1, 7}, {true, 2, 1}, true, 2, 1, 21, true, 983, R},
        {"spread of two items: neither", true, {true, 1, 7}, {true, 2, 1}, true, 2, 2, 22, false, 0, nullptr},
        {"two items, counting: the sub page on an odd page is the right one", true, {true, 1, 7}, {true, 2, 1}, false, 2, 1, 0, true, 983, R},
        {"two items, counting: the main page is the left one", true, {true, 1, 8}, {true, 2, 1}, false, 1, 8, 0, true, 2, L},
        {"two items, counting: the sub item's page of the main page number", true, {true, 1, 8}, {true, 2, 1}, false, 2, 8, 0, false, 0, nullptr},
        {"one item: odd book page", true, {true, 2, 3}, {}, true, 2, 4, 11, true, 983, L},
        {"one item: even book page", true, {true, 2, 3}, {}, true, 2, 3, 10, true, 2, R},
        {"one item: page beyond the spread", true, {true, 2, 3}, {}, true, 2, 5, 12, false, 0, nullptr},
        {"one item, counting: odd in-item page", true, {true, 2, 3}, {}, false, 2, 3, 0, true, 2, L},
        {"one item, counting: even in-item page", true, {true, 2, 3}, {}, false, 2, 4, 0, true, 983, R},
        // After a resize or a jump, a spread may begin on an even page of its item.
        {"one item, counting: spread from an even page, its left page", true, {true, 2, 4}, {}, false, 2, 4, 0, true, 2, L},
        {"one item, counting: spread from an even page, its right page", true, {true, 2, 4}, {}, false, 2, 5, 0, true, 983, R},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        JOVePubAnnotation memo;
        memo.setType(3);
        memo.setVersion(1);
        memo.setSpineID(QString::number(c.spine));
        memo.set_pageNo(c.inItemPage);
        memo.setPageNo(c.bookPage);
        memo.setY(100);
        const auto place = JOVePubMacView::memoIconPlace(memo, c.dual, c.main, c.sub, c.counted, 1000, 800, 40);
        // An assertion, because the checks below read through the optional; a mismatch ends the
        // whole test, not just this case.
        ASSERT_EQ(place.has_value(), c.icon);
        if (!place)
            continue;
        EXPECT_EQ(place->frame, QRectF(c.x, 644, 16, 16));
        EXPECT_EQ(place->image, QString::fromLatin1(c.image));
    }
    // Highlights, bookmarks and unconverted memos get none.
    JOVePubAnnotation other;
    other.setSpineID(QStringLiteral("2"));
    other.set_pageNo(3);
    for (const auto &[type, version] : {std::pair{2, 1}, std::pair{1, 1}, std::pair{3, 0}}) {
        other.setType(type);
        other.setVersion(version);
        EXPECT_FALSE(JOVePubMacView::memoIconPlace(other, false, {true, 2, 3}, {}, true, 1000, 800, 40));
    }
}

TEST(EngineAnnotations, XPathPrefixEveryOccurrence)
{
    // The prefix is extended inside the path as well as at its start. A path that has already been
    // converted must not be passed in again, as it would gain two more DIV steps.
    EXPECT_EQ(JOVePubMacView::pageXPath(QStringLiteral("/HTML/BODY/P[2]/HTML/BODY/SPAN")),
              QStringLiteral("/HTML/BODY/DIV/DIV/P[2]/HTML/BODY/DIV/DIV/SPAN"));
    EXPECT_EQ(JOVePubMacView::pageXPath(QStringLiteral("/HTML/BODY")), QStringLiteral("/HTML/BODY/DIV/DIV"));
}

TEST(EngineAnnotations, LinkTargets)
{
    // Relative links are resolved against the folder of the page's file, while a link into the
    // item itself yields the original item's path. The two file names differ, so a result shows
    // which of them was used.
    const QString page = QStringLiteral("/books/b/OEBPS/text/.jov_ch1.html");
    const QString org = QStringLiteral("/books/b/OEBPS/text/ch1.xhtml");
    struct Case {
        const char *name;
        const char *href;
        QString target;
    };
    // Exactly one # with text before it names another file. An empty target means nothing is
    // registered, which covers links without a fragment and external schemes in upper or lower
    // case. With "../" the folder text is left, giving OEBPS/notes.xhtml.
    const Case cases[] = {
        {"a file beside the item", "notes.xhtml#note1", QStringLiteral("/books/b/OEBPS/text/notes.xhtml")},
        {"the item itself", "#note1", org},
        {"one folder up", "../notes.xhtml#note1", QStringLiteral("/books/b/OEBPS/notes.xhtml")},
        {"no fragment registers nothing", "notes.xhtml", QString()},
        {"two fragments: the item itself", "a#b#c", org},
        {"http", "http://example.com/#x", QString()},
        {"https", "HTTPS://example.com/#x", QString()},
        {"mailto", "mailto://someone@example.com#x", QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JOVePubMacView::anchorTargetPath(QString::fromUtf8(c.href), page, org), c.target);
    }
    // Pages' paths are percent-encoded.
    EXPECT_EQ(JOVePubMacView::anchorTargetPath(QStringLiteral("n.xhtml#a"), QStringLiteral("/my%20books/t/p.html"), org),
              QStringLiteral("/my books/t/n.xhtml"));
}

TEST(EngineSearch, HitXml)
{
    // Holds the awkward inputs: escaped markup inside a text, line breaks around one, an element
    // that is not an item, and hits whose pages are not in ascending order.
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><result>"
                           "<item><start>/4/2/1:0</start><end>/4/2/1:5</end>"
                           "<text>the whale&apos;s &lt;b&gt;tail&lt;/b&gt;</text><page>3</page></item>"
                           "<other>ignored</other>"
                           "<item><start>/4/8/1:2</start><end>/4/8/1:6</end><text>\nsea\n</text><page>1</page></item>"
                           "</result>";
    struct Case {
        const char *name;
        int previous;
        QStringList pages;
    };
    // The number of pages before the item is added to each hit's page: with 40 before it, 3
    // becomes 43 and 1 becomes 41. With 0 the page within the item stays as it is.
    const Case cases[] = {
        {"while counting: pages within the item", 0, {QStringLiteral("3"), QStringLiteral("1")}},
        {"after counting: book pages", 40, {QStringLiteral("43"), QStringLiteral("41")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        JOVePubSearchParser parser(xml);
        // The spine index and the page offset go into the items, so both are set before parsing.
        parser.setNSpineID(7);
        parser.setNPrevTotalPage(c.previous);
        ASSERT_TRUE(parser.parse());
        const auto &items = parser.arrResultList();
        // The unknown element adds no hit, and the count has to be right before items are read by
        // index.
        ASSERT_EQ(items.size(), 2);
        EXPECT_EQ(items.at(0)->StartNo(), QStringLiteral("/4/2/1:0"));
        EXPECT_EQ(items.at(0)->EndNo(), QStringLiteral("/4/2/1:5"));
        // Escaped tags come out as literal text, and the apostrophe is turned into a backtick.
        EXPECT_EQ(items.at(0)->Text(), QStringLiteral("the whale`s <b>tail</b>"));
        // Line breaks around the text are trimmed.
        EXPECT_EQ(items.at(1)->Text(), QStringLiteral("sea"));
        EXPECT_EQ(items.at(0)->SpineID(), QStringLiteral("7"));
        // Hits keep the order of the XML and are not sorted by page.
        EXPECT_EQ((QStringList{items.at(0)->PageNo(), items.at(1)->PageNo()}), c.pages);
    }
    // Input that breaks off inside an element makes parse fail, while a complete result without
    // items succeeds with an empty list.
    JOVePubSearchParser broken(QByteArray("<result><item><start>x</start>"));
    EXPECT_FALSE(broken.parse());
    JOVePubSearchParser empty(QByteArray("<result></result>"));
    EXPECT_TRUE(empty.parse());
    EXPECT_TRUE(empty.arrResultList().isEmpty());
}

TEST(EnginePageTurn, LeafGeometry)
{
    // The value e runs from 1 for a flat page to 0 for a fully turned one.
    struct Case {
        const char *name;
        float e;
        bool dual;
        QRectF top, reverse, shadow, bottomShadow, left;
        double opacity;
    };
    // Capture view 800 × 600 at the origin: a spread turns its right half (400 wide).
    const QRectF capture(0, 0, 800, 600);
    // The leaf narrows to its full width times e, and its reverse side fills the rest. Both share
    // their right edge, which is the fold: in a spread at 0.5 the top page ends at 400 + 200 =
    // 600, and so does the reverse at 400 + 200. In a single page at 0.5 both end at 400. The page
    // shadow is 40 wide and sits directly left of the reverse side. Only a spread has a left page.
    const Case cases[] = {
        {"spread, flat", 1.0f, true, {400, 0, 400, 600}, {800, 0, 0, 600}, {760, 0, 40, 600}, {400, 0, 40, 600},
         {0, 0, 400, 600}, 0.0},
        {"spread, half", 0.5f, true, {400, 0, 200, 600}, {400, 0, 200, 600}, {360, 0, 40, 600}, {200, 0, 40, 600},
         {0, 0, 400, 600}, 1.0},
        {"spread, turned", 0.0f, true, {400, 0, 0, 600}, {0, 0, 400, 600}, {-40, 0, 40, 600}, {0, 0, 40, 600},
         {0, 0, 400, 600}, 1.0},
        {"single, flat", 1.0f, false, {0, 0, 800, 600}, {800, 0, 0, 600}, {760, 0, 40, 600}, {800, 0, 40, 600},
         {}, 0.0},
        {"single, half", 0.5f, false, {0, 0, 400, 600}, {0, 0, 400, 600}, {-40, 0, 40, 600}, {400, 0, 40, 600}, {},
         1.0},
        {"single, turned", 0.0f, false, {0, 0, 0, 600}, {-800, 0, 800, 600}, {-840, 0, 40, 600}, {0, 0, 40, 600},
         {}, 1.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const JOVePubPageTurnView::Frames f = JOVePubPageTurnView::frames(c.e, c.dual, capture);
        EXPECT_EQ(f.topPage, c.top);
        EXPECT_EQ(f.topPageReverse, c.reverse);
        EXPECT_EQ(f.topPageShadow, c.shadow);
        EXPECT_EQ(f.bottomPageShadow, c.bottomShadow);
        EXPECT_EQ(f.leftPage, c.left);
        // The shading is placed relative to the reverse page and covers the strip by its right
        // edge. A reverse width of 200 gives x = 150, and a flat page with width 0 gives -50.
        EXPECT_EQ(f.topPageReverseShading, QRectF(c.reverse.width() - 50, 0, 51, 600));
        // The shadow is invisible on a flat page and already at full strength halfway through the
        // turn.
        EXPECT_DOUBLE_EQ(f.shadowOpacity, c.opacity);
    }
    // An empty capture area yields an empty leaf at the origin.
    EXPECT_EQ(JOVePubPageTurnView::frames(0.5f, true, QRectF()).topPage, QRectF(0, 0, 0, 0));
}
