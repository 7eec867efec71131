/*
 * Runs the page arithmetic of the comic viewer on tables of cases: the two pages of a spread, the
 * page a turn leads to, the slider value of a page and the way back, and the indicator's text and
 * x. The functions take plain numbers, so no viewer or book is needed. Pages count from 1, and 0
 * stands for the empty side of a spread; direction 0 is left to right, 1 right to left. The loops
 * share their assertions, so SCOPED_TRACE names the failing case.
 */
#include "PagePairing.h"

#include <gtest/gtest.h>

namespace {

// Pairing 1 joins an odd page with the next: 5 and 6 both give (5, 6). Pairing 0 leaves page 1
// alone and then joins an even page with the next: 6 gives (6, 7). Right to left swaps the sides.
// No page count is passed, so a pair may reach past the last page.
TEST(ComicPagePairing, SpreadPagesByDirectionPairingAndPage)
{
    const struct {
        const char *name;
        int direction, pairing, page, left, right;
    } cases[] = {
        {"ltr pairing 1, page 1", 0, 1, 1, 1, 2},
        {"ltr pairing 1, odd page", 0, 1, 5, 5, 6},
        {"ltr pairing 1, even page", 0, 1, 6, 5, 6},
        {"ltr pairing 0, page 1 alone on the right", 0, 0, 1, 0, 1},
        {"ltr pairing 0, odd page", 0, 0, 5, 4, 5},
        {"ltr pairing 0, even page", 0, 0, 6, 6, 7},
        {"rtl pairing 1, page 1", 1, 1, 1, 2, 1},
        {"rtl pairing 1, odd page", 1, 1, 5, 6, 5},
        {"rtl pairing 1, even page", 1, 1, 6, 6, 5},
        {"rtl pairing 0, page 1 alone on the left", 1, 0, 1, 1, 0},
        {"rtl pairing 0, odd page", 1, 0, 5, 5, 4},
        {"rtl pairing 0, even page", 1, 0, 6, 7, 6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const PagePairing::Spread spread = PagePairing::spreadPages(c.page, c.direction, c.pairing);
        EXPECT_EQ(spread.left, c.left);
        EXPECT_EQ(spread.right, c.right);
    }
}

// A turn lands on the first page of the new pair, whichever page of the old pair it starts from.
// At either end the page stays as given, even on a right-hand page, and the flag for that end is
// set.
TEST(ComicPagePairing, NextAndPreviousInTwoPagesOfTen)
{
    const struct {
        const char *name;
        bool next;
        int pairing, from, to;
        bool alert;
    } cases[] = {
        {"pairing 1: 1 -> (3,4)", true, 1, 1, 3, false},
        {"pairing 1: right page 2 -> (3,4)", true, 1, 2, 3, false},
        {"pairing 1: next on 9 is the end", true, 1, 9, 9, true},
        {"pairing 1: next on 10 is the end", true, 1, 10, 10, true},
        {"pairing 0: 1 -> (2,3)", true, 0, 1, 2, false},
        {"pairing 0: 2 -> (4,5)", true, 0, 2, 4, false},
        {"pairing 0: typed 9 shows (8,9); next shows 10", true, 0, 9, 10, false},
        {"pairing 0: next on 10 is the end", true, 0, 10, 10, true},
        {"pairing 1: previous on right page 2 is the start", false, 1, 2, 2, true},
        {"pairing 1: previous on 1 is the start", false, 1, 1, 1, true},
        {"pairing 1: previous on 5 -> (3,4)", false, 1, 5, 3, false},
        {"pairing 1: previous on right page 6 -> (3,4)", false, 1, 6, 3, false},
        {"pairing 0: previous on 2 -> 1", false, 0, 2, 1, false},
        {"pairing 0: previous on right page 3 -> 1", false, 0, 3, 1, false},
        {"pairing 0: previous on 1 is the start", false, 0, 1, 1, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const PagePairing::Turn turn = c.next ? PagePairing::next(c.from, 0, 10, 2, c.pairing)
                                              : PagePairing::previous(c.from, 0, 10, 2, c.pairing);
        EXPECT_EQ(turn.currentPage, c.to);
        EXPECT_EQ(c.next ? turn.pastLast : turn.beforeFirst, c.alert);
    }
}

TEST(ComicPagePairing, SliderValuesInBothDirections)
{
    const struct {
        const char *name;
        // For ten pages the values run from 0 to 9. In spreads the ends are pinned: page 9 left to
        // right gives 9, not 8, so the slider reaches its end with the last pair. Right to left,
        // page 5 gives 10 - 6 = 4, counted from the pair's second page.
        int page, mode, direction, value;
    } cases[] = {
        {"one page ltr", 3, 1, 0, 2},
        {"one page rtl: page 3 of 10 is 7", 3, 1, 1, 7},
        {"one page rtl last page", 10, 1, 1, 0},
        {"two pages ltr page 1", 1, 2, 0, 0},
        {"two pages rtl page 1", 1, 2, 1, 9},
        {"two pages ltr page 5", 5, 2, 0, 4},
        {"two pages rtl page 5", 5, 2, 1, 4},
        {"two pages ltr last pair", 9, 2, 0, 9},
        {"two pages rtl last pair", 9, 2, 1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PagePairing::sliderValueForPage(c.page, 10, c.mode, c.direction), c.value);
    }
    // Back from the slider: right to left counts from the maximum, and a
    // spread lands on the first page of its pair.
    EXPECT_EQ(PagePairing::pageForSliderValue(7, 1, 1, 1, 9), 3);
    EXPECT_EQ(PagePairing::pageForSliderValue(0, 2, 0, 0, 9), 1);
    // 9 - 4 = 5 is page 6, whose pair starts at 5; likewise 9 - 6 = 3 is page 4, which goes back
    // to 3.
    EXPECT_EQ(PagePairing::pageForSliderValue(4, 2, 1, 1, 9), 5);
    EXPECT_EQ(PagePairing::pageForSliderValue(6, 2, 1, 1, 9), 3);
}

TEST(ComicPagePairing, IndicatorTextAndPlacement)
{
    // The given page is joined with the next one without looking up its pair: 12 gives "12-13"
    // although pairing 1 would show (11, 12). A lone first page and the last page stand by
    // themselves.
    EXPECT_EQ(PagePairing::indicatorText(12, 30, 2, 1, 0), QStringLiteral("12-13"));
    EXPECT_EQ(PagePairing::indicatorText(12, 30, 2, 1, 1), QStringLiteral("13-12"));
    EXPECT_EQ(PagePairing::indicatorText(1, 30, 2, 0, 1), QStringLiteral("1"));
    EXPECT_EQ(PagePairing::indicatorText(30, 30, 2, 1, 1), QStringLiteral("30"));
    EXPECT_EQ(PagePairing::indicatorText(7, 30, 1, 1, 1), QStringLiteral("7"));

    const struct {
        const char *name;
        int page, direction, x;
    } cases[] = {
        // W 600, 30 pages: 20 points a page.
        {"ltr middle", 15, 0, 15 * 20 - (1 + 40)},
        {"ltr near the start goes to the slider's x - 19", 1, 0, 100 - 19},
        {"ltr near the end stops 96 from the right", 29, 0, 600 - 96},
        {"rtl middle", 15, 1, 600 - 15 * 20 - 50},
        {"rtl first page stands at the right end", 1, 1, 600 - 96},
        {"rtl last page goes to the slider's x - 19", 30, 1, 100 - 19},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Middle cases: 300 - 41 = 259 and 600 - 300 - 50 = 250. Page 1 left to right would come
        // to -21 and is held at 81; page 29 would come to 539 and is held at 504.
        EXPECT_EQ(PagePairing::indicatorX(c.page, 30, 600, 100, c.direction, 10, 96), c.x);
    }
    // The PDF placement is unchanged.
    EXPECT_EQ(PagePairing::indicatorX(15, 30, 600, 100), 15 * 20 - 40);
}

} // namespace
