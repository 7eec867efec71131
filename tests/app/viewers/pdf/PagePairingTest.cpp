/*
 * Pins the page arithmetic of the viewers with plain numbers and no widgets: where a turn lands,
 * which page is the left one of a spread, how pages and slider values convert, and what the
 * indicator reads and where it stands. Pages count from 1 and slider values from 0. Mode 1 shows
 * one page and mode 2 a spread. Pairing 1 gives the spreads (1,2), (3,4) and so on; pairing 0
 * leaves page 1 alone and goes on with (2,3), (4,5).
 */
#include "PagePairing.h"

#include <gtest/gtest.h>

namespace {

// One row of the turn table. An alert is expected exactly where the page stays put: next on 9 of
// 10 pages in pairing 1 keeps page 9 and sets pastLast.
struct TurnCase {
    const char *name;
    int pageCount;
    int pageMode;
    int pairing;
    int from;
    bool forward;
    int to;           // currentPage afterwards
    bool beforeFirst; // first-page alert
    bool pastLast;    // end-of-book alert
};

TEST(PagePairing, PreviousAndNextByModeAndPairing)
{
    // The page count decides whether a spread is the last. In pairing 0, next from 8 reaches 10 in
    // a book of 10 pages, but in a book of 9 the spread (8,9) is already the end.
    const TurnCase cases[] = {
        {"single, next from 1", 10, 1, 1, 1, true, 2, false, false},
        {"single, next on the last page", 10, 1, 1, 10, true, 10, false, true},
        {"single, previous on page 1", 10, 1, 1, 1, false, 1, true, false},
        {"single, previous from 6", 10, 1, 1, 6, false, 5, false, false},
        {"pairing 1, next from 1", 10, 2, 1, 1, true, 3, false, false},
        {"pairing 1, next from 7", 10, 2, 1, 7, true, 9, false, false},
        {"pairing 1, next on 9", 10, 2, 1, 9, true, 9, false, true},
        {"pairing 1, 9 pages, next from 7", 9, 2, 1, 7, true, 9, false, false},
        {"pairing 1, 9 pages, next on 9", 9, 2, 1, 9, true, 9, false, true},
        {"pairing 1, previous from 3", 10, 2, 1, 3, false, 1, false, false},
        {"pairing 0, next from 1", 10, 2, 0, 1, true, 2, false, false},
        {"pairing 0, next from 2", 10, 2, 0, 2, true, 4, false, false},
        {"pairing 0, next from 8", 10, 2, 0, 8, true, 10, false, false},
        {"pairing 0, next on 10", 10, 2, 0, 10, true, 10, false, true},
        {"pairing 0, previous from 2", 10, 2, 0, 2, false, 1, false, false},
        {"pairing 0, previous on 1", 10, 2, 0, 1, false, 1, true, false},
        {"pairing 0, 9 pages, next on 8", 9, 2, 0, 8, true, 8, false, true},
        // Right pages left in currentPage by a side panel or a mode switch.
        {"pairing 0, right page 9 of (8,9) goes on to 10", 10, 2, 0, 9, true, 10, false, false},
        {"pairing 1, right page 2 of (1,2) is the first spread", 10, 2, 1, 2, false, 2, true, false},
        {"pairing 1, right page 4 goes back to (1,2)", 10, 2, 1, 4, false, 1, false, false},
        {"pairing 1, right page 10 is the last spread", 10, 2, 1, 10, true, 10, false, true},
        {"one page, next", 1, 2, 0, 1, true, 1, false, true},
        {"one page, previous", 1, 2, 0, 1, false, 1, true, false},
        {"one page, single mode", 1, 1, 1, 1, true, 1, false, true},
    };
    for (const TurnCase &c : cases) {
        SCOPED_TRACE(c.name);
        const PagePairing::Turn turn = c.forward ? PagePairing::next(c.from, 0, c.pageCount, c.pageMode, c.pairing)
                                                 : PagePairing::previous(c.from, 0, c.pageCount, c.pageMode, c.pairing);
        EXPECT_EQ(turn.currentPage, c.to);
        EXPECT_EQ(turn.beforeFirst, c.beforeFirst);
        EXPECT_EQ(turn.pastLast, c.pastLast);
        // A turn that moves records the page it left, so next from 7 to 9 gives 7; a refused turn
        // gives 0, the value passed in.
        EXPECT_EQ(turn.prevPage, c.to == c.from ? 0 : c.from);
    }
}

TEST(PagePairing, PageFieldAndSliderRoundToTheLeftPage)
{
    struct Case {
        const char *name;
        int pageMode, pairing, page, left;
    };
    const Case cases[] = {
        {"pairing 1, 6", 2, 1, 6, 5}, {"pairing 1, 5", 2, 1, 5, 5}, {"pairing 0, 5", 2, 0, 5, 4},
        {"pairing 0, 1", 2, 0, 1, 1}, {"pairing 0, 4", 2, 0, 4, 4}, {"single, 6", 1, 1, 6, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PagePairing::leftPageOf(c.page, c.pageMode, c.pairing), c.left);
        // The slider is one behind the page, so value 5 means page 6, which pairing 1 rounds down
        // to 5.
        EXPECT_EQ(PagePairing::pageForSliderValue(c.page - 1, c.pageMode, c.pairing), c.left);
    }
    EXPECT_EQ(PagePairing::sliderValueForPage(5, 10, 1), 4);
    EXPECT_EQ(PagePairing::sliderValueForPage(5, 10, 2), 4);
    // Value 9 is the slider's end for 10 pages. In spread mode page 9 goes there too, not to 8, so
    // the knob reaches the end on the spread (9,10).
    EXPECT_EQ(PagePairing::sliderValueForPage(9, 10, 2), 9);
    EXPECT_EQ(PagePairing::sliderValueForPage(10, 10, 2), 9);
}

TEST(PagePairing, IndicatorTextsAndPlace)
{
    EXPECT_EQ(PagePairing::indicatorText(PagePairing::pageForSliderValue(0, 2, 0), 10, 2, 0), QStringLiteral("1"));
    EXPECT_EQ(PagePairing::indicatorText(1, 10, 2, 1), QStringLiteral("1-2"));
    EXPECT_EQ(PagePairing::indicatorText(4, 10, 2, 0), QStringLiteral("4-5"));
    // Page 9 is the left page of a spread here, but a book of 9 pages has no page 10 to name
    // beside it.
    EXPECT_EQ(PagePairing::indicatorText(9, 9, 2, 1), QStringLiteral("9"));
    EXPECT_EQ(PagePairing::indicatorText(7, 10, 1, 0), QStringLiteral("7"));

    // 50 pages on a 500 px slider: page 20 → 200 − 40.
    EXPECT_EQ(PagePairing::indicatorX(20, 50, 500, 30), 160);
    // Near the right end the panel is pulled in; near the left end it moves
    // to the slider's x − 19.
    EXPECT_EQ(PagePairing::indicatorX(50, 50, 500, 30), 403);
    // Page 1 would land at 10 − 40 = −30, so the left rule applies: 30 − 19 = 11.
    EXPECT_EQ(PagePairing::indicatorX(1, 50, 500, 30), 11);
    // Every 50 pages the panel moves one more point left.
    EXPECT_EQ(PagePairing::indicatorX(100, 400, 1000, 0), 250 - 42);
    // Without pages there is no share of the width to compute, and the slider's own x comes back.
    EXPECT_EQ(PagePairing::indicatorX(1, 0, 500, 30), 30);
}

} // namespace
