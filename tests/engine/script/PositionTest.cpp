/*
 * Checks that the page script names one reading place consistently as a CFI, as an XPath with a
 * character offset and as a page number. Each test opens a document and lays it out first, because
 * page numbers and selection boxes depend on the layout. Script answers arrive as one string that
 * is split into fields, and expected values come from fixed tables, from the live DOM selection or
 * from a second call that must agree with the first.
 */
#include "PageScriptTest.h"

namespace {

// The answer has ten fields: start CFI, end CFI, the box as top, left, width and height, then
// XPath and offset of the start, and XPath and offset of the end. With nothing selected it is an
// empty string.
const QString rangeCall = QStringLiteral("KavoEngine.HtmlCtrl.DPControl.GetSelectedRange()");
const QString positionCall = QStringLiteral("jov_getLastReadPageCfi(0)");

QString pageTextCall(int flag)
{
    return QStringLiteral("KavoEngine.HtmlCtrl.PageInfo.GetLastReadPageCfiAndText_ReturnString(%1)").arg(flag);
}

} // namespace

class PositionTest : public PageScriptTest
{
protected:
    // A single place comes back in the form of a range, so both halves around the comma are the
    // same CFI. The offset counts characters across the element's text, child elements included.
    QString xpathToCfi(const QString &xpath, int offset)
    {
        return text(QStringLiteral("jov_XPathToCfi2_ios(%1, %2)").arg(lit(xpath)).arg(offset));
    }
};

TEST_F(PositionTest, ConvertsBetweenXPathAndCfi)
{
    ASSERT_TRUE(openFixture(QStringLiteral("positions.xhtml")));
    layoutSingle();

    struct Place {
        QString xpath;
        int offset;
        QString cfi;
    };
    // XPaths count the two wrapper DIVs under BODY while CFIs leave them out, so
    // /HTML/BODY/DIV/DIV/H1 is /4/2. Even CFI steps are elements and odd steps are the text
    // between them. P[1] starts with 6 characters, then EM holds 4, so offset 11 lies 11 - 6 - 4 =
    // 1 into the text after EM, which gives /3:1.
    const QList<Place> places{
        {QStringLiteral("/HTML/BODY/DIV/DIV/P[1]"), 0, QStringLiteral("/4/4[first]/1:0")},
        {QStringLiteral("/HTML/BODY/DIV/DIV/P[1]"), 11, QStringLiteral("/4/4[first]/3:1")},
        {QStringLiteral("/HTML/BODY/DIV/DIV/P[1]/EM"), 2, QStringLiteral("/4/4[first]/2/1:2")},
        {QStringLiteral("/HTML/BODY/DIV/DIV/DIV/P[1]"), 16, QStringLiteral("/4/6/2/5:0")},
        {QStringLiteral("/HTML/BODY/DIV/DIV/DIV/P[2]"), 6, QStringLiteral("/4/6/4/1:6")},
        {QStringLiteral("/HTML/BODY/DIV/DIV/H1"), 3, QStringLiteral("/4/2[title]/1:3")},
        {QStringLiteral("/HTML/BODY/DIV/DIV/ASIDE/P"), 2, QStringLiteral("/4/10[note1]/2/1:2")},
    };
    for (const Place &place : places) {
        SCOPED_TRACE(place.xpath.toStdString() + " " + std::to_string(place.offset));
        EXPECT_EQ(xpathToCfi(place.xpath, place.offset), place.cfi + QLatin1Char(',') + place.cfi);

        // The other way: a selection made there reports the same CFI, XPath
        // and offset.
        ASSERT_TRUE(selectAtXPath(place.xpath, place.offset, 1));
        const QStringList range = split(rangeCall, QStringLiteral(";"));
        ASSERT_EQ(range.size(), 10);
        EXPECT_EQ(range[0], place.cfi);
        EXPECT_EQ(range[6], place.xpath);
        EXPECT_EQ(range[7].toInt(), place.offset);
    }

    // A range of two places, and places that cannot be found.
    EXPECT_EQ(text(QStringLiteral("jov_XPathToCfi_ios('/HTML/BODY/DIV/DIV/P[1]', '/HTML/BODY/DIV/DIV/DIV/P[2]', 11, 6)")),
              QStringLiteral("/4/4[first]/3:1,/4/6/4/1:6"));
    // An offset past the end is held at the end of the element's text. The last text node of P[1]
    // has 7 characters, so 999 becomes /3:7.
    EXPECT_EQ(xpathToCfi(QStringLiteral("/HTML/BODY/DIV/DIV/P[1]"), 999),
              QStringLiteral("/4/4[first]/3:7,/4/4[first]/3:7"));
    // An index with no element, a path without a leading slash, an index that is no number, and an
    // empty path. A place that is found has a comma in its answer, so a missing comma shows the
    // failure.
    for (const QString &bad : {QStringLiteral("/HTML/BODY/DIV/DIV/P[7]"), QStringLiteral("P[1]"),
                               QStringLiteral("/HTML/BODY/DIV/DIV/P[x]"), QString()}) {
        EXPECT_FALSE(xpathToCfi(bad, 0).contains(QLatin1Char(','))) << bad.toStdString();
    }
    EXPECT_EQ(text(QStringLiteral("jov_XPathToCfi_ios('/HTML/BODY/DIV/DIV/P[1]', '/HTML/BODY/DIV/DIV/P[5]', 0, 0)")),
              QString());
}

TEST_F(PositionTest, ReadsAndWritesCfisOfOtherProducers)
{
    ASSERT_TRUE(openShared(QStringLiteral("georgia-cfi.epub"), QStringLiteral("EPUB/georgia.xhtml")));
    const int pages = layoutSingle();
    ASSERT_GT(pages, 10);

    // CFIs from the book's own page list, with the text their assertions name.
    struct Known {
        QString cfi;
        QString elementId;
        QString text;
        int before;
    };
    // The last number is where the words are split: 5 in "Bryan and" puts "Bryan" before the place
    // and " and" after it, so the selection has to start at offset 1552, between the two.
    const QList<Known> known{
        {QStringLiteral("/4/2[d10e42]/12[d10e85]/6[d10e93]/1:1552"), QStringLiteral("d10e93"),
         QStringLiteral("Bryan and"), 5},
        {QStringLiteral("/4/2[d10e42]/24[d10e209]/4[d10e214]/3:2180"), QStringLiteral("d10e214"),
         QStringLiteral("for taxation"), 3},
    };
    for (const Known &k : known) {
        SCOPED_TRACE(k.cfi.toStdString());
        ASSERT_TRUE(selectText(k.elementId, k.text, k.before, 4));
        const QStringList range = split(rangeCall, QStringLiteral(";"));
        ASSERT_EQ(range.size(), 10);
        EXPECT_EQ(range[0], k.cfi);

        // The full form, with package steps and text assertion, resolves to
        // the page that shows the selection.
        const QString full = QStringLiteral("epubcfi(/6/4[ct]!%1[%2,%3])")
                                 .arg(k.cfi, k.text.left(k.before), k.text.mid(k.before));
        const int page = ctrlNumber(QStringLiteral("PageNavi.MoveCfiPage(%1)").arg(lit(full)));
        EXPECT_GE(page, 1);
        // Pages are columns 600 pixels apart, so a left edge of 30 with scrollX 1200 gives
        // floor(1230 / 600) + 1 = 3. The first client rectangle is taken because it belongs to the
        // start of the selection, which is what the CFI names.
        const int selectionPage = number(QStringLiteral(
            "Math.floor((getSelection().getRangeAt(0).getClientRects()[0].left+scrollX)/600)+1"));
        EXPECT_EQ(page, selectionPage);
    }
    // A CFI whose step matches no element answers -1, the same as text that cannot be parsed.
    EXPECT_EQ(ctrlNumber(QStringLiteral("PageNavi.MoveCfiPage('/4/2[d10e42]/400/1:0')")), -1);
    EXPECT_EQ(ctrlNumber(QStringLiteral("PageInfo.GetCfiPageNumber('not a cfi')")), -1);
    // An id assertion wins over a step index that no longer fits.
    EXPECT_EQ(ctrlNumber(QStringLiteral("PageInfo.GetCfiPageNumber('/4/2[d10e42]/2[d10e214]/3:2180')")),
              ctrlNumber(QStringLiteral("PageInfo.GetCfiPageNumber('/4/2[d10e42]/24[d10e209]/4[d10e214]/3:2180')")));
}

TEST_F(PositionTest, PositionSurvivesAnotherFontSizeAndWindowSize)
{
    const QString book = QStringLiteral("moby-dick.epub");
    const QString chapter = QStringLiteral("OPS/chapter_003.xhtml");
    ASSERT_TRUE(openShared(book, chapter));
    layoutSingle();
    const int startPage = 6;
    ASSERT_EQ(ctrlNumber(QStringLiteral("PageNavi.MoveTargetPage(%1)").arg(startPage)), startPage);
    const QStringList taken = split(pageTextCall(1), QStringLiteral(";"));
    ASSERT_EQ(taken.size(), 4);
    const QString cfi = taken[0];
    const QString firstWords = taken[3].left(16);
    // A short text would weaken the check after each new layout, because contains() is true for an
    // empty string.
    ASSERT_EQ(firstWords.size(), 16);

    struct Relayout {
        int fontPercent;
        QSize view;
        int orientation;
        int columnWidth;
        int gap;
    };
    const QList<Relayout> relayouts{
        {160, QSize(600, 800), 1, 600, 0},
        {100, QSize(900, 700), 1, 900, 0},
        {80, QSize(500, 900), 1, 500, 0},
        {130, QSize(1200, 800), 0, 600, 20},
    };
    for (const Relayout &r : relayouts) {
        SCOPED_TRACE("font " + std::to_string(r.fontPercent) + " width " + std::to_string(r.columnWidth));
        ASSERT_TRUE(openShared(book, chapter, r.fontPercent, r.view));
        ASSERT_GT(layout(r.orientation, r.columnWidth, r.view.height(), r.gap), 0);
        const int page = ctrlNumber(QStringLiteral("PageNavi.MoveCfiPage(%1)").arg(lit(cfi)));
        // A larger font in the same page size puts the place further on.
        EXPECT_TRUE(r.fontPercent <= 100 || r.orientation == 0 || page > startPage) << page;
        EXPECT_GE(page, 1);
        EXPECT_EQ(ctrlNumber(QStringLiteral("PageInfo.GetCurrPageNo()")), page);
        EXPECT_EQ(ctrlNumber(QStringLiteral("PageInfo.GetCfiPageNumber(%1)").arg(lit(cfi))), page);
        // The words may stand anywhere in the page's text, as the place can fall in the middle of
        // a page once the layout has changed.
        const QString shown = split(pageTextCall(1), QStringLiteral(";")).value(3);
        EXPECT_TRUE(shown.contains(firstWords)) << shown.left(200).toStdString();
    }
}

TEST_F(PositionTest, PositionOfEveryPageConvertsBackFromItsXPath)
{
    ASSERT_TRUE(openShared(QStringLiteral("moby-dick.epub"), QStringLiteral("OPS/chapter_001.xhtml")));
    const int pages = layoutSingle();
    ASSERT_GT(pages, 2);
    QString previous;
    for (int page = 1; page <= pages; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        ctrl(QStringLiteral("PageNavi.MoveTargetPage(%1)").arg(page));
        const QStringList position = split(positionCall, QStringLiteral(";"));
        ASSERT_EQ(position.size(), 3);
        EXPECT_TRUE(position[1].startsWith(QStringLiteral("/HTML/BODY/DIV/DIV/")));
        // The three fields describe one place, so converting the XPath and offset must give back
        // the CFI.
        EXPECT_EQ(xpathToCfi(position[1], position[2].toInt()), position[0] + QLatin1Char(',') + position[0]);
        EXPECT_EQ(ctrlNumber(QStringLiteral("PageInfo.GetCfiPageNumber(%1)").arg(lit(position[0]))), page);
        EXPECT_NE(position[0], previous);
        previous = position[0];
    }
}

TEST_F(PositionTest, SelectionTextRangeAndClearing)
{
    ASSERT_TRUE(openFixture(QStringLiteral("positions.xhtml")));
    layoutSingle();
    EXPECT_EQ(ctrl(QStringLiteral("DPControl.GetSelectedRange()")), QString());
    EXPECT_EQ(ctrl(QStringLiteral("DPControl.GetSelectedText()")), QString());

    // "beta gamma" runs from inside <em> to the text after it.
    ASSERT_TRUE(selectAtXPath(QStringLiteral("/HTML/BODY/DIV/DIV/P[1]"), 6, 4));
    // The selection starts in the text inside EM, so the next sibling of that text's parent is the
    // text node after EM. Ending 6 characters into it takes in " gamma".
    text(QStringLiteral("(function(){var r=getSelection().getRangeAt(0);var t=r.startContainer.parentNode.nextSibling;"
                        "r.setEnd(t,6);return 1;})()"));
    EXPECT_EQ(ctrl(QStringLiteral("DPControl.GetSelectedText()")), QStringLiteral("beta gamma"));
    const QStringList range = split(rangeCall, QStringLiteral(";"));
    ASSERT_EQ(range.size(), 10);
    EXPECT_EQ(range[0], QStringLiteral("/4/4[first]/2/1:0"));
    EXPECT_EQ(range[1], QStringLiteral("/4/4[first]/3:6"));
    EXPECT_EQ(range[8], QStringLiteral("/HTML/BODY/DIV/DIV/P[1]"));
    // The XPath offset counts from the start of P[1], 6 + 4 + 6 = 16, while the CFI above counts 6
    // within its own text node.
    EXPECT_EQ(range[9].toInt(), 16);
    const QVariantList box = json(QStringLiteral(
        "(function(){var r=getSelection().getRangeAt(0).getBoundingClientRect();"
        "return [Math.round(r.top),Math.round(r.left),Math.round(r.width),Math.round(r.height)];})()")).toList();
    ASSERT_EQ(box.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(range[2 + i].toInt(), box[i].toInt()) << "field " << 2 + i;
    // Rules out a collapsed selection, whose zero width could match on both sides.
    EXPECT_GT(range[4].toInt(), 0);

    EXPECT_EQ(ctrl(QStringLiteral("Selection.DeleteSelection()")), QString());
    EXPECT_EQ(ctrl(QStringLiteral("DPControl.GetSelectedText()")), QString());
    EXPECT_EQ(ctrl(QStringLiteral("DPControl.GetSelectedRange()")), QString());
}
