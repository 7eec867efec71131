/*
 * Works out which tiles of the visible region fall on the checkerboard and, where the map has no
 * live view for one, the inset rectangle such a view would take. Every resize repeats the walk,
 * which rebuilds both result lists from empty.
 */
#include "InfiniteDocumentView.h"

#include <cmath>

InfiniteDocumentView::InfiniteDocumentView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    if (frame.isValid())
        setGeometry(frame);
    internal_initInfiniteDocumentView();
}

void InfiniteDocumentView::internal_initInfiniteDocumentView()
{
    tileViewMap.clear();
}

void InfiniteDocumentView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutDocumentView();
}

void InfiniteDocumentView::layoutDocumentView()
{
    m_visited.clear();
    m_missing.clear();
    const QRect visible = visibleRegion().boundingRect();
    if (visible.isEmpty())
        return;
    // Dividing as double and flooring puts negative coordinates in the right tile. With the end
    // rounded up, a span from 240 to 510 covers columns 0 to 2.
    const auto first = [](int min) { return qint64(std::floor(double(min) / TileSize)); };
    const auto last = [](int maxExclusive) { return qint64(std::ceil(double(maxExclusive) / TileSize)); };
    for (qint64 column = first(visible.left()); column < last(visible.left() + visible.width()); ++column) {
        for (qint64 row = first(visible.top()); row < last(visible.top() + visible.height()); ++row) {
            if ((column + row) % 2 != 0)
                continue;
            const TileKey key(column, row);
            m_visited << key;
            if (!tileViewMap.value(key))
                m_missing << QRect(int(column * TileSize), int(row * TileSize), TileSize, TileSize)
                                 .adjusted(TileInset, TileInset, -TileInset, -TileInset);
        }
    }
}
