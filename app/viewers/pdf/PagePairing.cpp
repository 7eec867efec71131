/*
 * Works out page turns, spreads and slider positions from numbers alone and keeps no state, so the
 * caller has to store the result of a step itself. The two-page rules rest on the parity test in
 * isLeftPage: leftPageOf rounds with it, and the turn limits and the slider's reading round
 * through leftPageOf. Calls for one book need the same pairing, or turns and shown spreads would
 * disagree.
 */
#include "PagePairing.h"

#include <algorithm>

bool PagePairing::isLeftPage(int page, int pairing)
{
    return pairing == 1 ? page % 2 == 1 : page % 2 == 0;
}

int PagePairing::leftPageOf(int page, int pageMode, int pairing)
{
    // Page 1 must leave here: with pairing 0 it is no left page, and the rounding below would make
    // it page 0.
    if (pageMode != 2 || page <= 1)
        return page;
    return isLeftPage(page, pairing) ? page : page - 1;
}

bool PagePairing::isFirstSpread(int page, int pageMode, int pairing)
{
    return leftPageOf(page, pageMode, pairing) <= 1;
}

bool PagePairing::isLastSpread(int page, int pageCount, int pageMode, int pairing)
{
    if (pageMode != 2)
        return page >= pageCount;
    const int left = leftPageOf(page, pageMode, pairing);
    // Page 1 stands alone with pairing 0; every other spread has a right page.
    const bool alone = pairing == 0 && left == 1;
    // This may lie past the end: page 5 of five with pairing 1 gives 6, which still counts as the
    // last spread.
    const int right = alone ? left : left + 1;
    return right >= pageCount || (alone && left >= pageCount);
}

PagePairing::Turn PagePairing::previous(int currentPage, int prevPage, int pageCount, int pageMode, int pairing)
{
    Turn turn{currentPage, prevPage, false, false};
    if (pageMode != 2) {
        if (currentPage <= 1) {
            turn.beforeFirst = true;
        } else {
            turn.prevPage = currentPage;
            turn.currentPage = currentPage - 1;
        }
    } else if (isFirstSpread(currentPage, pageMode, pairing)) {
        // Decided by the spread that holds the page, so that previous on the
        // right page of (1,2) says "first page" instead of moving nowhere.
        turn.beforeFirst = true;
    } else {
        turn.prevPage = currentPage;
        // Both cases land on the left page of the spread before: with pairing 1, pages 3 and 4
        // lead to 1. With pairing 0, pages 2 and 3 give 0, which the clamp below lifts to the lone
        // page 1.
        turn.currentPage = isLeftPage(currentPage, pairing) ? currentPage - 2 : currentPage - 3;
    }
    turn.currentPage = std::clamp(turn.currentPage, 1, std::max(1, pageCount));
    return turn;
}

PagePairing::Turn PagePairing::next(int currentPage, int prevPage, int pageCount, int pageMode, int pairing)
{
    Turn turn{currentPage, prevPage, false, false};
    if (pageMode != 2) {
        if (currentPage >= pageCount) {
            turn.pastLast = true;
        } else {
            turn.prevPage = currentPage;
            turn.currentPage = currentPage + 1;
        }
    } else if (isLastSpread(currentPage, pageCount, pageMode, pairing)) {
        // Decided by the spread that holds the page, so that a right page
        // before the last spread still leads on to it.
        turn.pastLast = true;
    } else {
        turn.prevPage = currentPage;
        // With pairing 0 page 1 counts as a right page, so it leads to 2 and not to 3.
        turn.currentPage = isLeftPage(currentPage, pairing) ? currentPage + 2 : currentPage + 1;
    }
    turn.currentPage = std::clamp(turn.currentPage, 1, std::max(1, pageCount));
    return turn;
}

PagePairing::Spread PagePairing::spreadPages(int page, int direction, int pairing)
{
    Spread spread;
    int lower = 0;
    int upper = 0;
    if (page <= 1) {
        // Page 1 stands alone with pairing 0.
        lower = 1;
        upper = pairing == 1 ? 2 : 0;
    } else if (isLeftPage(page, pairing)) {
        lower = page;
        upper = page + 1;
    } else {
        lower = page - 1;
        upper = page;
    }
    if (pairing == 0 && page <= 1) {
        // The lone first page stands where the second page of a pair would.
        spread = direction == 0 ? Spread{0, 1} : Spread{1, 0};
    } else {
        spread = direction == 0 ? Spread{lower, upper} : Spread{upper, lower};
    }
    return spread;
}

int PagePairing::sliderValueForPage(int page, int pageCount, int pageMode, int direction)
{
    const bool reversed = direction == 1;
    if (pageMode != 2)
        return reversed ? pageCount - page : page - 1;
    // The last two pages share the slider's end value: of 10 pages, both 9 and 10 give 9.
    if (page < pageCount - 1) {
        if (page == 1)
            return reversed ? pageCount - 1 : 0;
        // One lower than in one-page mode, which the rounding in pageForSliderValue evens out.
        // Page 3 of 10 gives 6; with a maximum of 9 that reads as page 4, whose left page is 3
        // with pairing 1.
        return reversed ? pageCount - 1 - page : page - 1;
    }
    return reversed ? 0 : pageCount - 1;
}

int PagePairing::pageForSliderValue(int value, int pageMode, int pairing, int direction, int maximum)
{
    const int page = direction != 0 ? maximum - value + 1 : value + 1;
    return leftPageOf(page, pageMode, pairing);
}

QString PagePairing::indicatorText(int page, int pageCount, int pageMode, int pairing, int direction)
{
    if (pageMode != 2)
        return QString::number(page);
    if (page == 1 && pairing == 0)
        return QStringLiteral("1");
    if (page >= pageCount)
        return QString::number(page);
    if (direction == 1)
        return QStringLiteral("%1-%2").arg(page + 1).arg(page);
    return QStringLiteral("%1-%2").arg(page).arg(page + 1);
}

int PagePairing::indicatorX(int page, int pageCount, int sliderWidth, int sliderX)
{
    return indicatorX(page, pageCount, sliderWidth, sliderX, 0, 50, 97);
}

int PagePairing::indicatorX(int page, int pageCount, int sliderWidth, int sliderX, int direction, int pageDivisor,
                            int rightInset)
{
    if (pageCount <= 0)
        return sliderX;
    const double step = double(sliderWidth) / pageCount;
    // Page 90 of 100 on a width of 500 with divisor 50 gives 450 - 41 = 409; as 409 + 110 passes
    // 500, the right inset then decides.
    int x = direction != 0 ? int(sliderWidth - page * step - 50)
                           : int(page * step) - (page / std::max(1, pageDivisor) + 40);
    if (x + 110 > sliderWidth)
        x = sliderWidth - rightInset;
    else if (x < 5)
        x = sliderX - 19;
    return x;
}
