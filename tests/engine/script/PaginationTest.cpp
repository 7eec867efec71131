/*
 * Checks how the page script divides a chapter into pages and moves between them, mostly on long
 * chapters of a shared book. Each test opens a chapter and lays it out, then turns pages through
 * script calls and compares the answer, the current page number and the window's scroll position.
 * These three have to agree: pages stand side by side, count from 1, and page n starts at n - 1
 * page widths. Other tests cover two-column spreads, quirks mode, stray scrolling, unusable sizes
 * and anchors.
 */
#include "PageScriptTest.h"

#include <QTest>

namespace {

const QString mobyDick = QStringLiteral("moby-dick.epub");
const QString loomings = QStringLiteral("OPS/chapter_001.xhtml");
const QString spouterInn = QStringLiteral("OPS/chapter_003.xhtml");

// Last words of the book's text in the page, white space collapsed.
const QString lastWordsScript = QStringLiteral(
    "(function(){var t=document.body.firstElementChild.firstElementChild.textContent"
    ".replace(/\\s+/g,' ').trim();return t.slice(t.length-30);})()");

} // namespace

class PaginationTest : public PageScriptTest
{
protected:
    // Loads the chapter anew for each size, since both the view and the font are fixed when the
    // page is opened. The answer -1 marks a failed load, while 0 is the script's own answer to an
    // unusable layout.
    int pagesAt(int fontPercent, QSize size)
    {
        if (!openShared(mobyDick, spouterInn, fontPercent, size))
            return -1;
        return layout(1, size.width(), size.height(), 0);
    }
};

TEST_F(PaginationTest, PageCountGrowsWithFontAndShrinksWithWidth)
{
    // Each of the other three layouts changes one thing from this one, so a different count can be
    // put down to font, width or height alone.
    const int normal = pagesAt(100, QSize(600, 800));
    const int larger = pagesAt(150, QSize(600, 800));
    const int wider = pagesAt(100, QSize(900, 800));
    const int taller = pagesAt(100, QSize(600, 1000));
    EXPECT_GT(normal, 4);
    EXPECT_GT(larger, normal);
    EXPECT_LT(wider, normal);
    EXPECT_LT(taller, normal);
}

TEST_F(PaginationTest, MovesBetweenPagesAndStopsAtEitherEnd)
{
    ASSERT_TRUE(openShared(mobyDick, spouterInn));
    const int pages = layoutSingle();
    // The steps below go to page 4 and expect further pages behind it.
    ASSERT_GT(pages, 4);

    // One call, the number it should answer, and the page that should be current afterwards. The
    // last two differ when a move is refused: the answer is -1 and the page stays.
    struct Step {
        QString call;
        int answer;
        int pageAfter;
    };
    // The order matters, as each step starts from the page the one before left. Both ends are
    // tried, and so are the targets just outside the range, 0 and pages + 1.
    const QList<Step> steps{
        {QStringLiteral("PageNavi.MovePrevPage()"), -1, 1},
        {QStringLiteral("PageNavi.MoveNextPage()"), 2, 2},
        {QStringLiteral("PageNavi.MoveNextPage()"), 3, 3},
        {QStringLiteral("PageNavi.MovePrevPage()"), 2, 2},
        {QStringLiteral("PageNavi.MoveLastPage()"), pages, pages},
        {QStringLiteral("PageNavi.MoveNextPage()"), -1, pages},
        {QStringLiteral("PageNavi.MoveTargetPage(0)"), -1, pages},
        {QStringLiteral("PageNavi.MoveTargetPage(%1)").arg(pages + 1), -1, pages},
        {QStringLiteral("PageNavi.MoveTargetPage(4)"), 4, 4},
        {QStringLiteral("PageNavi.MoveFirstPage()"), 1, 1},
    };
    for (const Step &step : steps) {
        // All steps share the same checks, so the trace names the call that failed.
        SCOPED_TRACE(step.call.toStdString());
        EXPECT_EQ(ctrlNumber(step.call), step.answer);
        EXPECT_EQ(ctrlNumber(QStringLiteral("PageInfo.GetCurrPageNo()")), step.pageAfter);
        // On page 3 the window has to stand at (3 - 1) * 600 = 1200.
        EXPECT_EQ(number(QStringLiteral("window.scrollX")), (step.pageAfter - 1) * 600);
    }
}

TEST_F(PaginationTest, LastPageHoldsTheEndOfTheChapter)
{
    ASSERT_TRUE(openShared(mobyDick, loomings));
    layoutSingle();
    const QString lastWords = text(lastWordsScript);
    // A full 30 characters shows that the text was found; an empty ending would match any page.
    ASSERT_EQ(lastWords.size(), 30);

    ctrl(QStringLiteral("PageNavi.MoveLastPage()"));
    // The fourth field of the answer is the page's text. The argument 1 limits it to the current
    // page, where 0 takes in both pages of a spread.
    const QString lastPage = split(QStringLiteral("KavoEngine.HtmlCtrl.PageInfo.GetLastReadPageCfiAndText_ReturnString(1)"),
                                   QStringLiteral(";")).value(3);
    EXPECT_TRUE(lastPage.endsWith(lastWords)) << lastPage.toStdString();

    // The page before must have text but not the ending; otherwise the last page would hold
    // nothing new.
    ctrl(QStringLiteral("PageNavi.MovePrevPage()"));
    const QString before = split(QStringLiteral("KavoEngine.HtmlCtrl.PageInfo.GetLastReadPageCfiAndText_ReturnString(1)"),
                                 QStringLiteral(";")).value(3);
    EXPECT_FALSE(before.isEmpty());
    EXPECT_FALSE(before.contains(lastWords));
}

TEST_F(PaginationTest, SpreadShowsTwoColumnsWithTheGapBetween)
{
    ASSERT_TRUE(openShared(mobyDick, spouterInn, 100, QSize(1200, 800)));
    // The view is 1200 wide and shows two pages of 600 side by side, with a gap of 20 between
    // their texts.
    const int pages = layout(0, 600, 800, 20);
    ASSERT_GT(pages, 2);

    // The text of a column keeps half the gap from either edge of its page.
    const QVariant edges = json(QStringLiteral(
        "(function(){var r=[];var w=document.createTreeWalker(document.body,NodeFilter.SHOW_TEXT);"
        "var min=1e9,max=-1e9,min2=1e9,max2=-1e9;while(w.nextNode()){var g=document.createRange();"
        "g.selectNodeContents(w.currentNode);var l=g.getClientRects();for(var i=0;i<l.length;i++){"
        "var x=l[i].left+scrollX,y=l[i].right+scrollX;if(l[i].width<=0)continue;"
        "if(x<600){min=Math.min(min,x);max=Math.max(max,y);}else if(x<1200){min2=Math.min(min2,x);max2=Math.max(max2,y);}}}"
        "return [min,max,min2,max2];})()"));
    // Half the gap is 10, so the left text lies between 10 and 590 and the right one between 610
    // and 1190. The right edges get half a pixel for rounding. Boxes from 1200 on belong to later
    // pages and are left out, as are boxes without width.
    const QVariantList e = edges.toList();
    ASSERT_EQ(e.size(), 4);
    EXPECT_GE(e[0].toDouble(), 10.0);
    EXPECT_LE(e[1].toDouble(), 590.5);
    EXPECT_GE(e[2].toDouble(), 610.0);
    EXPECT_LE(e[3].toDouble(), 1190.5);

    // Both pages of a spread, or only the current one.
    const QString one = split(QStringLiteral("KavoEngine.HtmlCtrl.PageInfo.GetLastReadPageCfiAndText_ReturnString(1)"),
                              QStringLiteral(";")).value(3);
    const QString two = split(QStringLiteral("KavoEngine.HtmlCtrl.PageInfo.GetLastReadPageCfiAndText_ReturnString(0)"),
                              QStringLiteral(";")).value(3);
    // The spread's text starts with that of the current page, and the extra length shows that the
    // second page was really added.
    EXPECT_TRUE(two.startsWith(one));
    EXPECT_GT(two.size(), one.size() + 100);

    // Every page can be the left one, the last included.
    EXPECT_EQ(ctrlNumber(QStringLiteral("PageNavi.MoveLastPage()")), pages);
    // The last page can scroll to the left half only if the document reaches one page beyond it,
    // so this also guards the empty space there.
    EXPECT_EQ(number(QStringLiteral("window.scrollX")), (pages - 1) * 600);
    EXPECT_EQ(ctrlNumber(QStringLiteral("PageNavi.MoveTargetPage(2)")), 2);
    // Moves count single pages, not spreads: page 2 starts at 600, with page 3 to its right.
    EXPECT_EQ(number(QStringLiteral("window.scrollX")), 600);
}

TEST_F(PaginationTest, QuirksModePageLaysOutTheSame)
{
    const int standards = pagesAt(100, QSize(600, 800));
    // Has to be set before the chapter is opened, because the doctype is decided when the page is
    // built.
    m_standardsMode = false;
    ASSERT_TRUE(openShared(mobyDick, spouterInn));
    // Proves that the page really runs in quirks mode; otherwise the equal page counts below would
    // show nothing.
    ASSERT_EQ(text(QStringLiteral("document.compatMode")), QStringLiteral("BackCompat"));
    EXPECT_EQ(layoutSingle(), standards);
    EXPECT_EQ(ctrlNumber(QStringLiteral("PageNavi.MoveLastPage()")), standards);
    EXPECT_EQ(number(QStringLiteral("window.scrollX")), (standards - 1) * 600);
}

TEST_F(PaginationTest, ScrollingElsewhereSnapsBackToTheShownPage)
{
    ASSERT_TRUE(openShared(mobyDick, spouterInn));
    layoutSingle();
    ctrl(QStringLiteral("PageNavi.MoveTargetPage(3)"));
    // Position 1900 lies between two page starts and 40 below the top, so both axes have to be put
    // back. The closing 0 gives the script a plain value to return.
    text(QStringLiteral("window.scrollTo(1900, 40); 0"));
    // The snap back happens in response to the scrolling, so the page needs a moment before it is
    // checked.
    QTest::qWait(200);
    // Page 3 starts at 1200. The nearer page start would be 1800, so the script returns to the
    // current page and does not round the position.
    EXPECT_EQ(number(QStringLiteral("window.scrollX")), 1200);
    EXPECT_EQ(number(QStringLiteral("window.scrollY")), 0);
    EXPECT_EQ(ctrlNumber(QStringLiteral("PageInfo.GetCurrPageNo()")), 3);
}

TEST_F(PaginationTest, UnusableLayoutFailsAndMovesNothing)
{
    ASSERT_TRUE(openFixture(QStringLiteral("positions.xhtml")));
    // No layout has been made yet: there is no page to turn to, and the current page is 0.
    EXPECT_EQ(ctrlNumber(QStringLiteral("PageNavi.MoveNextPage()")), -1);
    EXPECT_EQ(ctrlNumber(QStringLiteral("PageInfo.GetCurrPageNo()")), 0);
    EXPECT_EQ(layout(1, 0, 800, 0), 0);
    EXPECT_EQ(layout(1, 600, 0, 0), 0);
    // A gap as wide as the page leaves no room for text, so this fails like a width or height of
    // zero.
    EXPECT_EQ(layout(0, 20, 800, 20), 0);
    // The failed attempts must not spoil the page; a proper layout afterwards still gives its
    // single page.
    EXPECT_EQ(layout(1, 600, 800, 0), 1);
}

TEST_F(PaginationTest, FindsThePagesOfAnchors)
{
    ASSERT_TRUE(openShared(mobyDick, loomings));
    const int pages = layoutSingle();
    // The last paragraph's id lies on the last page.
    const QString lastId = text(QStringLiteral(
        "(function(){var l=document.body.firstElementChild.firstElementChild.querySelectorAll('[id]');return l[l.length-1].id;})()"));
    ASSERT_FALSE(lastId.isEmpty());
    // Asking for the page moves nothing, so the jump that follows still starts from page 1.
    EXPECT_EQ(ctrlNumber(QStringLiteral("PageNavi.GetAnchorPageNumber(%1)").arg(lit(lastId))), pages);
    EXPECT_EQ(ctrlNumber(QStringLiteral("PageNavi.MoveAnchorName(%1)").arg(lit(lastId))), pages);
    EXPECT_EQ(ctrlNumber(QStringLiteral("PageInfo.GetCurrPageNo()")), pages);
    EXPECT_EQ(ctrlNumber(QStringLiteral("PageNavi.MoveAnchorName('no-such-anchor')")), -1);
    // A jump to an unknown anchor answers -1 and leaves the last page on show.
    EXPECT_EQ(ctrlNumber(QStringLiteral("PageInfo.GetCurrPageNo()")), pages);
    EXPECT_EQ(ctrlNumber(QStringLiteral("PageNavi.GetAnchorPageNumber('no-such-anchor')")), -1);
}
