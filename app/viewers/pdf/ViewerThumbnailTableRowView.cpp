/*
 * Fills a thumbnail row's whole rectangle with one opaque grey.
 */
#include "ViewerThumbnailTableRowView.h"

#include "ColorPalette.h"

#include <QPainter>

void ViewerThumbnailTableRowView::drawBackground(QPainter &painter, const QRect &rowRect)
{
    painter.fillRect(rowRect, colorWithHexValue(kRowColor, 1.0));
}
