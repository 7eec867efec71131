/*
 * Forwards the three virtual page calls unchanged to BaseImageBaseView, so different page loading
 * could be put here.
 */
#include "ComicImageBaseView.h"

void ComicImageBaseView::setPageMode(int mode, const QSizeF &baseSize)
{
    BaseImageBaseView::setPageMode(mode, baseSize);
}

void ComicImageBaseView::setSinglePage(int page)
{
    BaseImageBaseView::setSinglePage(page);
}

void ComicImageBaseView::setLeftPage(int leftPage, int rightPage)
{
    BaseImageBaseView::setLeftPage(leftPage, rightPage);
}
