#include "PagePairing.h"

#include <algorithm>

bool PagePairing::isLeftPage(int page, int pairing)
{
    return pairing == 1 ? page % 2 == 1 : page % 2 == 0;
}

int PagePairing::leftPageOf(int page, int pageMode, int pairing)
{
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
        turn.currentPage = isLeftPage(currentPage, pairing) ? currentPage + 2 : currentPage + 1;
    }
    turn.currentPage = std::clamp(turn.currentPage, 1, std::max(1, pageCount));
    return turn;
}

int PagePairing::sliderValueForPage(int page, int pageCount, int pageMode)
{
    if (pageMode != 2)
        return page - 1;
    return page < pageCount - 1 ? page - 1 : pageCount - 1;
}

int PagePairing::pageForSliderValue(int value, int pageMode, int pairing)
{
    return leftPageOf(value + 1, pageMode, pairing);
}

QString PagePairing::indicatorText(int page, int pageCount, int pageMode, int pairing)
{
    if (pageMode != 2)
        return QString::number(page);
    if (page == 1 && pairing == 0)
        return QStringLiteral("1");
    if (page >= pageCount)
        return QString::number(page);
    return QStringLiteral("%1-%2").arg(page).arg(page + 1);
}

int PagePairing::indicatorX(int page, int pageCount, int sliderWidth, int sliderX)
{
    if (pageCount <= 0)
        return sliderX;
    int x = int(page * (double(sliderWidth) / pageCount)) - (page / 50 + 40);
    if (x + 110 > sliderWidth)
        x = sliderWidth - 97;
    else if (x < 5)
        x = sliderX - 19;
    return x;
}
