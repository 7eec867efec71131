/*
 * Drives the page script's highlight calls in a real web view and compares what they answer with
 * what the page draws. A test opens a chapter and lays it out, then adds marks by start and end
 * position; one helper splits the answer into fields and another reads the drawn boxes back from
 * the mark layer. Expected places come from the browser's own text ranges, so the script's
 * geometry is checked against an independent source. The last test turns to hit testing and to the
 * reports a click sends.
 */
#include "PageScriptTest.h"

namespace {

// The four texts go in through a single arg call, so none of them is scanned for the place of
// another; drawType then fills the %5 that is left. Each text passes through lit first and arrives
// as a quoted JavaScript string.
QString addCall(const QString &id, const QString &start, const QString &end, const QString &colour, int drawType)
{
    return QStringLiteral("jov_add_highlight_ios(%1, %2, %3, %4, %5)")
        .arg(PageScriptTest::lit(id), PageScriptTest::lit(start), PageScriptTest::lit(end),
             PageScriptTest::lit(colour))
        .arg(drawType);
}

// Colour, opacity and height of every box of a mark, as the page draws them.
const QString boxesScript = QStringLiteral(
    "(function(id){var l=document.getElementById('kavo-mark-layer');var out=[];"
    "Array.prototype.forEach.call(l.children,function(m){if(m.dataset.markId!==id)return;"
    "Array.prototype.forEach.call(m.children,function(b){var s=getComputedStyle(b);"
    "out.push([s.backgroundColor,s.opacity,parseFloat(s.height),parseFloat(s.top)]);});});return out;})(%1)");

// Counts whole marks, not boxes, so a mark of several boxes still counts once. It gives 0 also
// while the page has no mark layer, where boxesScript needs the layer to exist.
const QString markCountScript = QStringLiteral(
    "document.querySelectorAll('#kavo-mark-layer > .kavo-mark').length");

// Viewport box of the text of a one-line element.
const QString firstLineScript = QStringLiteral(
    "(function(id){var r=document.createRange();r.selectNodeContents(document.getElementById(id));"
    "var b=r.getBoundingClientRect();return [b.left,b.top,b.width,b.height];})(%1)");

} // namespace

class HighlightTest : public PageScriptTest
{
protected:
    // Each box is a list of four: colour at 0, opacity at 1, height at 2 and top at 3. An id
    // without a mark gives an empty list as long as the layer exists.
    QVariantList boxes(const QString &id) { return json(boxesScript.arg(lit(id))).toList(); }

    // Draws a mark and answers its result fields.
    QStringList mark(const QString &id, const QString &start, const QString &end, const QString &colour,
                     int drawType = 0)
    {
        // A drawn mark answers seven fields: "0", "-", the page number, then left, top, width and
        // height. A refusal is a bare "-1" and splits into one field, so check the size before
        // using an index.
        return split(addCall(id, start, end, colour, drawType), QStringLiteral(":"));
    }

    // Marks the whole first paragraph of the positions fixture.
    QStringList markFirstParagraph(const QString &id, const QString &colour)
    {
        // In these positions odd steps are runs of text and even steps are elements. The range
        // runs from character 0 of the first run to character 7 of the run behind the paragraph's
        // first child element, so it also crosses that child.
        return mark(id, QStringLiteral("/4/4[first]/1:0"), QStringLiteral("/4/4[first]/3:7"), colour);
    }
};

TEST_F(HighlightTest, AddsRecoloursAndRemovesMarks)
{
    ASSERT_TRUE(openFixture(QStringLiteral("positions.xhtml")));
    layoutSingle();

    const QStringList added = markFirstParagraph(QStringLiteral("bhl1"), QStringLiteral("#228b22"));
    ASSERT_EQ(added.size(), 7);
    EXPECT_EQ(added[0], QStringLiteral("0"));
    EXPECT_EQ(added[1], QStringLiteral("-"));
    EXPECT_EQ(added[2], QStringLiteral("1"));
    const QVariantList line = json(firstLineScript.arg(lit(QStringLiteral("first")))).toList();
    ASSERT_EQ(line.size(), 4);
    // The script answers whole pixels while the browser measures fractions, hence the tolerance of
    // one pixel. The page is not scrolled here, so viewport and document coordinates agree.
    EXPECT_NEAR(added[3].toInt(), line[0].toDouble(), 1.0);
    EXPECT_NEAR(added[4].toInt(), line[1].toDouble(), 1.0);
    EXPECT_NEAR(added[5].toInt(), line[2].toDouble(), 1.0);
    EXPECT_NEAR(added[6].toInt(), line[3].toDouble(), 1.0);

    QVariantList drawn = boxes(QStringLiteral("bhl1"));
    ASSERT_EQ(drawn.size(), 1);
    // The computed style turns #228b22 into decimal: 0x22 is 34 and 0x8b is 139. Draw type 0 is a
    // translucent fill, hence the opacity of 0.35 below.
    EXPECT_EQ(drawn[0].toList()[0].toString(), QStringLiteral("rgb(34, 139, 34)"));
    EXPECT_EQ(drawn[0].toList()[1].toString(), QStringLiteral("0.35"));

    // Underlined in red: a thin bar under the same text.
    EXPECT_EQ(ctrlNumber(QStringLiteral("Highlight.ChangeBackColor('bhl1', '#ff0000', 1)")), 0);
    // The boxes must be read again, since the earlier list is only a copy of the styles at that
    // time. There is still one box: the mark was changed in place, not drawn a second time.
    drawn = boxes(QStringLiteral("bhl1"));
    ASSERT_EQ(drawn.size(), 1);
    EXPECT_EQ(drawn[0].toList()[0].toString(), QStringLiteral("rgb(255, 0, 0)"));
    EXPECT_EQ(drawn[0].toList()[1].toString(), QStringLiteral("1"));
    EXPECT_EQ(drawn[0].toList()[2].toDouble(), 2.0);
    // An id without a mark answers -1, where a successful change answers 0.
    EXPECT_EQ(ctrlNumber(QStringLiteral("Highlight.ChangeBackColor('nobody', '#ff0000', 1)")), -1);

    EXPECT_EQ(mark(QStringLiteral("bhl2"), QStringLiteral("/4/6/4/1:0"), QStringLiteral("/4/6/4/1:5"),
                   QStringLiteral("#4169e1")).value(0),
              QStringLiteral("0"));
    EXPECT_EQ(number(markCountScript), 2);
    // With two marks present, removing one by id has to leave the other and its box untouched.
    EXPECT_EQ(ctrlNumber(QStringLiteral("Highlight.Remove('bhl1')")), 1);
    EXPECT_EQ(number(markCountScript), 1);
    EXPECT_EQ(boxes(QStringLiteral("bhl1")).size(), 0);
    EXPECT_EQ(boxes(QStringLiteral("bhl2")).size(), 1);
    ctrl(QStringLiteral("Highlight.RemoveAll()"));
    EXPECT_EQ(number(markCountScript), 0);
}

TEST_F(HighlightTest, RefusesRangesItCannotFindAndColoursItCannotUse)
{
    ASSERT_TRUE(openFixture(QStringLiteral("positions.xhtml")));
    layoutSingle();
    // Step /4/40 names an element the fixture does not have, while the end position is well
    // formed. The next call has a start that is no position at all; both give the same bare "-1".
    EXPECT_EQ(text(addCall(QStringLiteral("bhl3"), QStringLiteral("/4/40/1:0"), QStringLiteral("/4/4/1:3"),
                           QStringLiteral("#ffd700"), 0)),
              QStringLiteral("-1"));
    EXPECT_EQ(text(addCall(QStringLiteral("bhl3"), QStringLiteral("garbage"), QStringLiteral("/4/4/1:3"),
                           QStringLiteral("#ffd700"), 0)),
              QStringLiteral("-1"));
    // A refused call must leave nothing behind in the layer, not even an empty mark.
    EXPECT_EQ(number(markCountScript), 0);

    // A colour that is not "#rrggbb" never reaches the style sheet.
    EXPECT_EQ(mark(QStringLiteral("bhl4"), QStringLiteral("/4/4[first]/1:0"), QStringLiteral("/4/4[first]/1:5"),
                   QStringLiteral("red;background-image:url(x)")).value(0),
              QStringLiteral("0"));
    // The mark is still added, but in the fallback colour #ffd700, which is rgb(255, 215, 0). The
    // value() chain yields an empty string if no box was drawn, so the check fails instead of
    // reading out of range.
    EXPECT_EQ(boxes(QStringLiteral("bhl4")).value(0).toList().value(0).toString(), QStringLiteral("rgb(255, 215, 0)"));
}

TEST_F(HighlightTest, MarksFollowANewLayout)
{
    ASSERT_TRUE(openFixture(QStringLiteral("positions.xhtml")));
    layoutSingle();
    mark(QStringLiteral("bhl5"), QStringLiteral("/4/6/4/1:0"), QStringLiteral("/4/6/4/1:5"), QStringLiteral("#ffd700"));
    // Measures the same five characters the mark covers. Adding the scroll offsets turns the
    // viewport box into document coordinates, which can be compared with the box's top whatever
    // page is shown.
    const QString textBox = QStringLiteral(
        "(function(){var t=document.evaluate('/html/body/div/div/div/p[2]',document,null,9,null)"
        ".singleNodeValue.firstChild;var r=document.createRange();r.setStart(t,0);r.setEnd(t,5);"
        "var b=r.getClientRects()[0];return [b.left+scrollX,b.top+scrollY];})()");
    const QVariantList before = json(textBox).toList();

    // A page of 300 by 150 forces the short fixture onto more than one page, so the marked text
    // has to move.
    ASSERT_GT(layout(1, 300, 150, 0), 1);
    const QVariantList after = json(textBox).toList();
    ASSERT_EQ(after.size(), 2);
    // Without a real move of the text, a mark left at its old place would pass the comparison
    // below.
    EXPECT_NE(after, before);
    const QVariantList drawn = boxes(QStringLiteral("bhl5"));
    ASSERT_EQ(drawn.size(), 1);
    EXPECT_NEAR(drawn[0].toList()[3].toDouble(), after[1].toDouble(), 1.0);
    // The new layout must redraw the existing mark rather than add another beside it.
    EXPECT_EQ(number(markCountScript), 1);
}

TEST_F(HighlightTest, MarkOnALaterPageReportsThatPage)
{
    ASSERT_TRUE(openShared(QStringLiteral("moby-dick.epub"), QStringLiteral("OPS/chapter_001.xhtml")));
    layoutSingle();
    // The start position is taken from the text of page 3, so the test needs no hard-coded
    // position in the book.
    ctrl(QStringLiteral("PageNavi.MoveTargetPage(3)"));
    const QString start = split(QStringLiteral("jov_getLastReadPageCfi(0)"), QStringLiteral(";")).value(0);
    // The number behind the last colon is the character offset. Raising it by 5 gives the end: a
    // start ending in ":120" gives an end ending in ":125".
    const int colon = start.lastIndexOf(QLatin1Char(':'));
    const QString end = start.left(colon + 1) + QString::number(start.mid(colon + 1).toInt() + 5);
    // Going back to page 1 makes sure the answered page comes from the marked text and not from
    // the page on show.
    ctrl(QStringLiteral("PageNavi.MoveFirstPage()"));
    const QStringList added = mark(QStringLiteral("bmm1"), start, end, QStringLiteral("#ffc0cb"));
    ASSERT_EQ(added.size(), 7);
    EXPECT_EQ(added[2], QStringLiteral("3"));
    // Pages are 600 wide, so page 3 starts at (3 - 1) * 600 = 1200. The left edge is therefore
    // counted from the start of the document, not from the view.
    EXPECT_GE(added[3].toInt(), 1200);
}

TEST_F(HighlightTest, ClickOnAMarkReportsItsId)
{
    ASSERT_TRUE(openFixture(QStringLiteral("positions.xhtml")));
    layoutSingle();
    const QStringList added = markFirstParagraph(QStringLiteral("bhl9"), QStringLiteral("#800080"));
    ASSERT_EQ(added.size(), 7);
    // Left plus half the width and top plus half the height. This is also a point of the view,
    // because page 1 is shown with no scrolling.
    const QPoint centre(added[3].toInt() + added[5].toInt() / 2, added[4].toInt() + added[6].toInt() / 2);

    EXPECT_EQ(ctrl(QStringLiteral("PageInfo.GetHitTest(%1, %2)").arg(centre.x()).arg(centre.y())),
              QStringLiteral("true"));
    // The text of note1 carries neither the mark nor a link at its start; five pixels in from the
    // left edge is enough to be on its letters.
    const QVariantList plain = json(firstLineScript.arg(lit(QStringLiteral("note1")))).toList();
    ASSERT_EQ(plain.size(), 4);
    EXPECT_EQ(ctrl(QStringLiteral("PageInfo.GetHitTest(%1, %2)")
                       .arg(plain[0].toDouble() + 5)
                       .arg(plain[1].toDouble() + plain[3].toDouble() / 2)),
              QStringLiteral("false"));
    // A link counts as a hit as well, although no mark lies on it.
    const QVariantList link = json(firstLineScript.arg(lit(QStringLiteral("ref1")))).toList();
    ASSERT_EQ(link.size(), 4);
    EXPECT_EQ(ctrl(QStringLiteral("PageInfo.GetHitTest(%1, %2)")
                       .arg(link[0].toDouble() + link[2].toDouble() / 2)
                       .arg(link[1].toDouble() + link[3].toDouble() / 2)),
              QStringLiteral("true"));

    // The touchend report shows that the page has handled the click. Only after it does the
    // absence of a mark report mean anything.
    click(QPoint(int(plain[0].toDouble() + 5), int(plain[1].toDouble() + plain[3].toDouble() / 2)));
    ASSERT_TRUE(m_page->waitForReport(QStringLiteral("touchend:")));
    EXPECT_FALSE(m_page->reports().join(QLatin1Char(' ')).contains(QStringLiteral("kavoscheme:")));

    // Drops the reports of the first click, so the wait below can only be met by the click on the
    // mark.
    m_page->clearReports();
    click(centre);
    ASSERT_TRUE(m_page->waitForReport(QStringLiteral("kavoscheme:")));
    EXPECT_TRUE(m_page->reports().contains(QStringLiteral("kavoscheme:bhl9")));
}
