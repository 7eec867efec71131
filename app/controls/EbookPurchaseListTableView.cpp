/*
 * Paints stripes underneath a table's own drawing. Setting the colour asks for a redraw;
 * paintEvent then fills the exposed area, lays the rectangles from stripeRects over it and hands
 * on to QTableView, whose cells come on top. Without a valid colour only the QTableView part runs.
 */
#include "EbookPurchaseListTableView.h"

#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>

EbookPurchaseListTableView::EbookPurchaseListTableView(QWidget *parent)
    : QTableView(parent)
{
}

void EbookPurchaseListTableView::setAlternateBackgroundColor(const QColor &color)
{
    m_alternateBackgroundColor = color;
    viewport()->update();
}

int EbookPurchaseListTableView::stripePitch() const
{
    const int rowHeight = verticalHeader()->defaultSectionSize();
    const bool lines = showGrid() && (gridStyle() == Qt::SolidLine || gridStyle() == Qt::DashLine);
    // A default height of 20 gives 22 with a solid or dashed grid, but stays 20 with a dotted one.
    return rowHeight + (lines ? 2 : 0);
}

QList<QRect> EbookPurchaseListTableView::stripeRects(const QRect &clip) const
{
    QList<QRect> rects;
    if (!m_alternateBackgroundColor.isValid())
        return rects;
    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    // The real rows: every odd one.
    for (int row = 1; row < rows; row += 2) {
        const QRect rect(clip.x(), rowViewportPosition(row), clip.width(), rowHeight(row));
        if (rect.intersects(clip))
            rects.append(rect);
    }
    const int pitch = stripePitch();
    // A pitch of zero would never move y, and the loops below would not end.
    if (pitch <= 0)
        return rects;
    // Below the rows, down to the bottom of the clip.
    int y = rows > 0 ? rowViewportPosition(rows - 1) + rowHeight(rows - 1) : 0;
    // The index carries on from the row count, so the pattern does not break: after 5 rows the
    // first empty slot is 5 and striped, after 4 rows it is plain.
    for (int index = rows; y < clip.bottom() + 1; ++index, y += pitch) {
        if (index % 2 != 0)
            rects.append(QRect(clip.x(), y, clip.width(), pitch));
    }
    // Above the first row (when the rows start below the top).
    const int top = rows > 0 ? rowViewportPosition(0) : 0;
    y = top - pitch;
    for (int index = -1; y + pitch > clip.top(); --index, y -= pitch) {
        // Compared with 0 because -1 % 2 is -1 in C++.
        if (index % 2 != 0)
            rects.append(QRect(clip.x(), y, clip.width(), pitch));
    }
    return rects;
}

void EbookPurchaseListTableView::paintEvent(QPaintEvent *event)
{
    if (m_alternateBackgroundColor.isValid()) {
        // The painter ends with this block, before QTableView opens its own on the same viewport.
        QPainter painter(viewport());
        const QRect clip = event->rect();
        painter.fillRect(clip, viewport()->palette().color(viewport()->backgroundRole()));
        for (const QRect &stripe : stripeRects(clip))
            painter.fillRect(stripe, m_alternateBackgroundColor);
    }
    QTableView::paintEvent(event);
}
