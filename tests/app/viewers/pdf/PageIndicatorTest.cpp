/*
 * Checks the comic and PDF page indicators as real widgets. Texts given to the string setters must
 * come back from the getters, and labels are also checked directly for text, format and palette
 * colour. Each test builds its own indicator, so no state passes between them. The last test also
 * draws the title field and looks at its pixels, because an overlong title goes wrong only in the
 * drawing.
 */
#include "ColorPalette.h"
#include "LightColumns.h"
#include "PDFViewerPageIndicator.h"
#include "ViewerPageIndicator.h"

#include <gtest/gtest.h>

namespace {

TEST(PageIndicator, ComicIndicatorShowsSpreadAndCountWithoutTitle)
{
    ViewerPageIndicator indicator;
    indicator.setPageInfoString(QStringLiteral("12-13"));
    indicator.setPageWholeString(QStringLiteral("/ 240"));
    EXPECT_EQ(indicator.pageInfoString(), QStringLiteral("12-13"));
    EXPECT_EQ(indicator.pageWholeString(), QStringLiteral("/ 240"));
    EXPECT_EQ(indicator.pageInfo->text(), QStringLiteral("12-13"));
    // Only the two texts: no title field.
    EXPECT_EQ(indicator.findChildren<QLabel *>().size(), 2);
    EXPECT_EQ(indicator.pageInfo->palette().color(QPalette::WindowText), colorWithHexValue(0x0E88DD, 1.0));
    EXPECT_EQ(indicator.pageWhole->palette().color(QPalette::WindowText), colorWithHexValue(0x2D4258, 1.0));
}

TEST(PageIndicator, PdfIndicatorKeepsItsTextsInItsFields)
{
    PDFViewerPageIndicator indicator;
    indicator.setPageTitleString(QStringLiteral("<b>Chapter</b>"));
    indicator.setPageInfoString(QStringLiteral("7"));
    indicator.setPageWholeString(QStringLiteral("/ 41"));
    EXPECT_EQ(indicator.pageTitleString(), QStringLiteral("<b>Chapter</b>"));
    // With plain text the tags in the title are drawn as characters; QLabel's default format would
    // detect them and show bold text instead.
    EXPECT_EQ(indicator.pageTitle->textFormat(), Qt::PlainText);
    EXPECT_EQ(indicator.pageInfoString(), QStringLiteral("7"));
    EXPECT_EQ(indicator.pageWholeString(), QStringLiteral("/ 41"));
    EXPECT_EQ(indicator.pageTitle->palette().color(QPalette::WindowText), colorWithHexValue(0xFFFFFF, 1.0));
    EXPECT_EQ(indicator.separator->palette().color(QPalette::Window), QColor(Qt::white));
}

// A chapter title longer than the indicator shows its beginning and ends
// in "…", whole letters inside the field, rather than losing both ends.
TEST(PageIndicator, ALongChapterTitleIsCutAtItsEnd)
{
    PDFViewerPageIndicator indicator;
    indicator.show();
    indicator.setPageTitleString(QStringLiteral("Section 1.2 with a rather long title to check eliding"));
    // Shortening belongs to the drawing alone, so the getter still returns the whole title.
    EXPECT_EQ(indicator.pageTitleString(), QStringLiteral("Section 1.2 with a rather long title to check eliding"));
    const QImage title = indicator.pageTitle->grab().toImage();
    // A negative first column means no light pixel was found. Letters cut at the left would light
    // column 0, and letters cut at the right would light column width − 1.
    const auto [first, last] = lightColumns(title);
    ASSERT_GE(first, 0) << "no title drawn";
    EXPECT_GT(first, 0) << "the title's beginning is cut off";
    EXPECT_LT(last, title.width() - 1) << "letters run past the field's end";
}

} // namespace
