#pragma once

#include <QString>

// The page arithmetic the two image viewers share: how pages pair into
// spreads, where previous and next lead, how the page field and the slider
// round to a spread's left page, and what the slider's page indicator says
// and where it stands.
//
// Pages are 1-based. `pageMode` is 1 (one page) or 2 (two pages);
// `pairing` is the first-page pairing: 1 pairs (1,2), (3,4) ...; 0 shows
// page 1 alone, then (2,3), (4,5) ...
class PagePairing {
public:
    // The outcome of a previous or next step.
    struct Turn {
        int currentPage = 1;
        // The page the step left, for the history button; unchanged when
        // the step did not move.
        int prevPage = 0;
        // The step tried to go before the first or past the last page.
        bool beforeFirst = false;
        bool pastLast = false;
    };

    // Whether the page starts a spread by the step rules (odd pages with
    // pairing 1, even pages with pairing 0).
    static bool isLeftPage(int page, int pairing);
    // The left page of the spread that holds `page`; the page itself in
    // one-page mode and for page 1 with pairing 0.
    static int leftPageOf(int page, int pageMode, int pairing);
    // The spread that holds `page` is the first or the last of the book.
    static bool isFirstSpread(int page, int pageMode, int pairing);
    static bool isLastSpread(int page, int pageCount, int pageMode, int pairing);

    static Turn previous(int currentPage, int prevPage, int pageCount, int pageMode, int pairing);
    static Turn next(int currentPage, int prevPage, int pageCount, int pageMode, int pairing);

    // The left and right pages a spread shows for `page` (0: that half
    // stays empty). `direction` 1 reads right to left, so that the lower
    // page of a pair stands on the right.
    struct Spread {
        int left = 0;
        int right = 0;
    };
    static Spread spreadPages(int page, int direction, int pairing);

    // The slider's value for a shown page and the page for a slider value.
    // A right-to-left slider (`direction` 1) counts from its other end;
    // `maximum` is the slider's maximum, which only that direction needs.
    static int sliderValueForPage(int page, int pageCount, int pageMode, int direction = 0);
    static int pageForSliderValue(int value, int pageMode, int pairing, int direction = 0, int maximum = 0);

    // The indicator's page text while the slider is dragged; a right-to-left
    // spread names its right page first.
    static QString indicatorText(int page, int pageCount, int pageMode, int pairing, int direction = 0);
    // The indicator's x in the slider's coordinates for the slider's width
    // and x (the PDF viewer's placement).
    static int indicatorX(int page, int pageCount, int sliderWidth, int sliderX);
    // The same with the placement's constants: the page count divided by
    // `pageDivisor` widens the left offset, and a panel running past the
    // right end moves to `rightInset` from it. A right-to-left slider
    // places it from the right.
    static int indicatorX(int page, int pageCount, int sliderWidth, int sliderX, int direction, int pageDivisor,
                          int rightInset);
};
