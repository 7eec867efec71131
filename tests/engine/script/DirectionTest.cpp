/*
 * Lays out generated chapters in several text directions and checks that page numbers, scroll
 * offsets, positions, page text and hit tests agree with one another. A test opens a chapter, lays
 * it out, and then drives the page script through the helpers of PageScriptTest. The page shown
 * and its scroll offset carry over from one call to the next, so the order of moves within a test
 * matters.
 */
#include "PageScriptTest.h"
#include "TestEnvironment.h"

#include <QSet>

// Books paginate along their own direction and writing mode: right-to-left
// pages follow each other leftwards, vertical ones downwards, and page 1 is
// always where the book begins.

namespace {

// The attributes are pasted straight into the html and body tags, so a non-empty one must begin
// with a space. The name ends up in the test's name, so it must be unique and hold only letters,
// digits or underscores.
struct Flow {
    const char *name;
    QString rootAttributes;
    QString bodyAttributes;
};

// RightToLeftSpreadTest picks its flow by index, so entry 1 has to stay a right-to-left one.
const Flow flows[] = {
    {"LeftToRight", QString(), QString()},
    {"RightToLeftBody", QString(), QStringLiteral(" dir=\"rtl\"")},
    {"RightToLeftRoot", QStringLiteral(" dir=\"rtl\" lang=\"ar\""), QString()},
    {"VerticalRightToLeft", QStringLiteral(" lang=\"ja\""), QStringLiteral(" style=\"writing-mode: vertical-rl\"")},
    {"VerticalLeftToRight", QString(), QStringLiteral(" style=\"writing-mode: vertical-lr\"")},
};

// GoogleTest finds this through the namespace of Flow and prints the name in its messages instead
// of the raw bytes of the struct.
void PrintTo(const Flow &flow, std::ostream *out)
{
    *out << flow.name;
}

// Serves both as the number of sections written and as the number of pages expected, which holds
// only while a section fits on one page.
constexpr int sectionCount = 8;

QByteArray chapter(const Flow &flow, const QString &body)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<html xmlns=\"http://www.w3.org/1999/xhtml\"%1>\n<head><title>Flow</title></head>\n"
                           "<body%2>\n%3</body>\n</html>\n")
                .arg(flow.rootAttributes, flow.bodyAttributes, body))
        .toUtf8();
}

// Eight short parts, each starting a page of its own; part 5 holds a link.
QByteArray pagedChapter(const Flow &flow)
{
    QString body;
    for (int i = 1; i <= sectionCount; ++i) {
        // Part 1 gets no break because it already starts the first page. The chained arg() calls
        // fill the lowest marker left each time, so i = 2 gives id s2, then the break style, then
        // an empty string for %3.
        body += QStringLiteral("<section id=\"s%1\"%2>\n<h2>Part %1</h2>\n<p>Words of part %1 stand here.</p>\n%3"
                               "</section>\n")
                    .arg(i)
                    .arg(i > 1 ? QStringLiteral(" style=\"break-before: column\"") : QString())
                    .arg(i == 5 ? QStringLiteral("<p>Back to <a id=\"link5\" href=\"#s1\">the start</a>.</p>\n")
                                : QString());
    }
    return chapter(flow, body);
}

// Paragraphs that run on over many pages.
QByteArray flowingChapter(const Flow &flow)
{
    QString body;
    for (int i = 1; i <= 90; ++i) {
        // No forced breaks here, so a change of type size moves the words to other pages.
        body += QStringLiteral("<p>Paragraph %1 walks past the harbour wall, the rope walk and the fish market "
                               "before the tide turns and the boats come home again.</p>\n")
                    .arg(i);
    }
    return chapter(flow, body);
}

const QString positionCall = QStringLiteral("jov_getLastReadPageCfi(0)");
const QString pageTextCall = QStringLiteral("KavoEngine.HtmlCtrl.PageInfo.GetLastReadPageCfiAndText_ReturnString(1)");
const QString scrollScript = QStringLiteral("scrollX + ',' + scrollY");

// Whether the text of an element is drawn wholly inside the view.
const QString insideViewScript = QStringLiteral(
    "(function(id){var r=document.createRange();r.selectNodeContents(document.getElementById(id));"
    "var b=r.getBoundingClientRect();return b.width>0&&b.height>0&&b.left>=-0.5&&b.top>=-0.5&&"
    "b.right<=innerWidth+0.5&&b.bottom<=innerHeight+0.5;})(%1)");

// The view point at the middle of an element's first box.
const QString centreScript = QStringLiteral(
    "(function(id){var b=document.getElementById(id).getClientRects()[0];"
    "return [b.left+b.width/2,b.top+b.height/2];})(%1)");

} // namespace

class DirectionTest : public PageScriptTest, public ::testing::WithParamInterface<Flow>
{
protected:
    // The text is the fourth field of the reply, and empty when there are fewer. A semicolon in a
    // chapter's words would cut it short.
    QString pageText() { return split(pageTextCall, QStringLiteral(";")).value(3); }
    QString position() { return text(positionCall); }
    QString hitTest(QPointF point)
    {
        return ctrl(QStringLiteral("PageInfo.GetHitTest(%1, %2)").arg(point.x()).arg(point.y()));
    }
    QPointF centreOf(const QString &id)
    {
        // Without two numbers the result is (-1, -1), which lies outside the view and so fails the
        // caller's check that the point is visible.
        const QVariantList c = json(centreScript.arg(lit(id))).toList();
        return c.size() == 2 ? QPointF(c[0].toDouble(), c[1].toDouble()) : QPointF(-1, -1);
    }
};

TEST_P(DirectionTest, EachPageShowsItsOwnPart)
{
    ASSERT_TRUE(open(pagedChapter(GetParam())));
    ASSERT_EQ(layoutSingle(), sectionCount);
    for (int page = 1; page <= sectionCount; ++page) {
        SCOPED_TRACE(page);
        const QString section = QStringLiteral("s%1").arg(page);
        EXPECT_EQ(ctrlNumber(QStringLiteral("PageNavi.MoveTargetPage(%1)").arg(page)), page);
        EXPECT_EQ(ctrlNumber(QStringLiteral("PageInfo.GetCurrPageNo()")), page);
        // Line breaks between the tags collapse to single spaces, so page 2 should read "Part 2
        // Words of part 2 stand here."
        EXPECT_EQ(pageText(),
                  text(QStringLiteral("document.getElementById('%1').textContent.replace(/\\s+/g,' ').trim()")
                           .arg(section)));
        // Page numbers could agree while the view had scrolled the wrong way; this checks where
        // the words are really drawn.
        EXPECT_EQ(text(insideViewScript.arg(lit(section))), QStringLiteral("true"));
        // The page's own position names a place on that page.
        const QString cfi = position().section(QLatin1Char(';'), 0, 0);
        EXPECT_EQ(ctrlNumber(QStringLiteral("PageInfo.GetCfiPageNumber(%1)").arg(lit(cfi))), page) << cfi.toStdString();
        EXPECT_EQ(ctrlNumber(QStringLiteral("PageNavi.GetAnchorPageNumber(%1)").arg(lit(section))), page);
    }
}

TEST_P(DirectionTest, MovingThroughEveryPageAndBackReturnsToTheStart)
{
    ASSERT_TRUE(open(pagedChapter(GetParam())));
    ASSERT_EQ(layoutSingle(), sectionCount);
    const QString startPosition = position();
    const QString startScroll = text(scrollScript);
    ASSERT_FALSE(startPosition.isEmpty());

    // Page n is kept at index n - 1, starting with page 1.
    QStringList scrolls{startScroll};
    for (int page = 2; page <= sectionCount; ++page) {
        EXPECT_EQ(ctrlNumber(QStringLiteral("PageNavi.MoveNextPage()")), page);
        scrolls << text(scrollScript);
    }
    // A refused move must leave the last page shown: the first step back below expects page 7, not
    // 6.
    EXPECT_EQ(ctrlNumber(QStringLiteral("PageNavi.MoveNextPage()")), -1);
    // Every page has a scroll place of its own.
    EXPECT_EQ(QSet<QString>(scrolls.begin(), scrolls.end()).size(), sectionCount);
    for (int page = sectionCount - 1; page >= 1; --page) {
        EXPECT_EQ(ctrlNumber(QStringLiteral("PageNavi.MovePrevPage()")), page);
        EXPECT_EQ(text(scrollScript), scrolls[page - 1]) << page;
    }
    EXPECT_EQ(ctrlNumber(QStringLiteral("PageNavi.MovePrevPage()")), -1);
    EXPECT_EQ(position(), startPosition);
    EXPECT_EQ(text(scrollScript), startScroll);

    EXPECT_EQ(ctrlNumber(QStringLiteral("PageNavi.MoveLastPage()")), sectionCount);
    EXPECT_EQ(text(scrollScript), scrolls.last());
    EXPECT_EQ(ctrlNumber(QStringLiteral("PageNavi.MoveFirstPage()")), 1);
    EXPECT_EQ(position(), startPosition);
}

TEST_P(DirectionTest, ShownPageStaysInPlaceAndCanBeShownAgain)
{
    ASSERT_TRUE(open(pagedChapter(GetParam())));
    ASSERT_EQ(layoutSingle(), sectionCount);
    ctrl(QStringLiteral("PageNavi.MoveTargetPage(5)"));
    const QString fifth = text(scrollScript);
    ctrl(QStringLiteral("PageNavi.MoveTargetPage(3)"));
    const QString third = text(scrollScript);

    // Something else scrolls the document: the page script puts it back.
    text(QStringLiteral("window.scrollTo(-1234, 987); 0"));
    // The scroll may be undone only after the call above has returned, so the offset is polled;
    // the last value read is kept for the failure message.
    QString back;
    TestEnvironment::runUntil([&] { return (back = text(scrollScript)) == third; }, 10000);
    EXPECT_EQ(back, third);

    // The engine's call that shows a page wherever the content puts it.
    EXPECT_EQ(ctrlNumber(QStringLiteral("PageNavi.ShowPage(5)")), 5);
    EXPECT_EQ(text(scrollScript), fifth);
    EXPECT_EQ(ctrlNumber(QStringLiteral("PageInfo.GetCurrPageNo()")), 5);
    // One past the last page and one before the first are both refused, and the view stays on page
    // 5.
    EXPECT_EQ(ctrlNumber(QStringLiteral("PageNavi.ShowPage(9)")), -1);
    EXPECT_EQ(ctrlNumber(QStringLiteral("PageNavi.ShowPage(0)")), -1);
    EXPECT_EQ(text(scrollScript), fifth);
}

TEST_P(DirectionTest, HitTestsFindLinksAndMarksOnLaterPages)
{
    ASSERT_TRUE(open(pagedChapter(GetParam())));
    ASSERT_EQ(layoutSingle(), sectionCount);

    ASSERT_EQ(ctrlNumber(QStringLiteral("PageNavi.MoveTargetPage(5)")), 5);
    // Measured only after the move, since view coordinates depend on the page shown.
    const QPointF link = centreOf(QStringLiteral("link5"));
    ASSERT_TRUE(QRectF(0, 0, 600, 800).contains(link)) << link.x() << "," << link.y();
    EXPECT_EQ(hitTest(link), QStringLiteral("true"));

    // A mark over the words of part 6, drawn while page 6 is shown.
    ASSERT_EQ(ctrlNumber(QStringLiteral("PageNavi.MoveTargetPage(6)")), 6);
    // Even steps in these positions count elements: /4 is the body, /12 its sixth section and the
    // next /4 that section's paragraph. Characters 0 to 14 of its first text are "Words of part ".
    // In the reply, field 2 is the page and fields 3 to 6 are left, top, width and height.
    const QStringList mark = split(QStringLiteral("jov_add_highlight_ios('m6', '/4/12[s6]/4/1:0', "
                                                  "'/4/12[s6]/4/1:14', '#ffd700', 0)"),
                                   QStringLiteral(":"));
    ASSERT_EQ(mark.size(), 7) << mark.join(QLatin1Char(':')).toStdString();
    EXPECT_EQ(mark[2], QStringLiteral("6"));
    const QRectF box(mark[3].toDouble(), mark[4].toDouble(), mark[5].toDouble(), mark[6].toDouble());
    ASSERT_TRUE(QRectF(0, 0, 600, 800).contains(box)) << mark.join(QLatin1Char(':')).toStdString();
    EXPECT_EQ(hitTest(box.center()), QStringLiteral("true"));

    // The same view points on the next page hold neither.
    ASSERT_EQ(ctrlNumber(QStringLiteral("PageNavi.MoveTargetPage(7)")), 7);
    // Part 7 has words but no link or mark, so a hit here would mean that the page's scroll offset
    // was ignored.
    EXPECT_EQ(hitTest(box.center()), QStringLiteral("false"));
    EXPECT_EQ(hitTest(link), QStringLiteral("false"));
}

TEST_P(DirectionTest, CfiOfALaterPageLandsOnTheSameWordsAfterRelayout)
{
    ASSERT_TRUE(open(flowingChapter(GetParam())));
    const int pages = layoutSingle();
    ASSERT_GT(pages, 6);
    // Stays clear of the last page, so a full page of text follows; with 7 pages this is page 5.
    const int later = pages - 2;
    ASSERT_EQ(ctrlNumber(QStringLiteral("PageNavi.MoveTargetPage(%1)").arg(later)), later);
    const QString cfi = position().section(QLatin1Char(';'), 0, 0);
    const QString words = pageText().left(40);
    ASSERT_EQ(words.size(), 40);

    // Larger type: the same words move to another page.
    text(QStringLiteral("document.documentElement.style.setProperty('font-size', '140%', 'important'); 0"));
    const int relaidPages = layoutSingle();
    // More pages prove that the larger type took effect; otherwise the position could land
    // correctly without anything having moved.
    ASSERT_GT(relaidPages, pages);
    const int landed = ctrlNumber(QStringLiteral("PageNavi.MoveCfiPage(%1)").arg(lit(cfi)));
    ASSERT_GT(landed, later);
    EXPECT_EQ(ctrlNumber(QStringLiteral("PageInfo.GetCfiPageNumber(%1)").arg(lit(cfi))), landed);
    const QString shown = pageText();
    EXPECT_TRUE(shown.contains(words.section(QLatin1Char(' '), 0, 0))) << shown.toStdString();
    // The position may fall near the end of the page, so that the forty characters begin there and
    // finish on the next. The texts are therefore joined with a space, unless the landing page is
    // the last.
    QString following = shown;
    if (landed < relaidPages) {
        ctrl(QStringLiteral("PageNavi.MoveNextPage()"));
        following += QLatin1Char(' ') + pageText();
    }
    EXPECT_TRUE(following.contains(words)) << words.toStdString() << " | " << following.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Flows, DirectionTest, ::testing::ValuesIn(flows),
                         [](const ::testing::TestParamInfo<Flow> &info) { return std::string(info.param.name); });

class RightToLeftSpreadTest : public PageScriptTest
{
};

// A right-to-left spread starts on the right: each pair shows its first page
// on the right half and the next one on the left.
TEST_F(RightToLeftSpreadTest, FirstPageOfEachPairIsOnTheRight)
{
    ASSERT_TRUE(open(pagedChapter(flows[1]), 100, QSize(1200, 800)));
    ASSERT_EQ(layout(0, 600, 800, 20), sectionCount);
    // The view is 1200 wide, so the halves meet at 600. Words must keep 10 pixels from the edges
    // of their half, with half a pixel of slack on the right; a box from 580 to 620 counts as off.
    const QString sideScript = QStringLiteral(
        "(function(id){var r=document.createRange();r.selectNodeContents(document.getElementById(id));"
        "var b=r.getBoundingClientRect();if(b.left>=610&&b.right<=1190.5)return 'right';"
        "if(b.left>=10&&b.right<=590.5)return 'left';return 'off';})(%1)");
    // The pair starts at the page asked for, odd or even: 6 goes with 7, not with 5. The highest
    // usable value is 7, because the section after it is looked up too.
    for (int first : {1, 3, 6}) {
        SCOPED_TRACE(first);
        ASSERT_EQ(ctrlNumber(QStringLiteral("PageNavi.MoveTargetPage(%1)").arg(first)), first);
        EXPECT_EQ(text(sideScript.arg(lit(QStringLiteral("s%1").arg(first)))), QStringLiteral("right"));
        EXPECT_EQ(text(sideScript.arg(lit(QStringLiteral("s%1").arg(first + 1)))), QStringLiteral("left"));
    }
}
