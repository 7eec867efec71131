#pragma once

#include <QHash>
#include <QPair>
#include <QPointer>
#include <QWidget>

// A document view laid out in tiles of 250 × 250 points, for a scroll view
// that shows a large document a part at a time. `layoutDocumentView` walks
// the tiles of the visible part in a checkerboard and looks each up in the
// tile map; it adds no views, and the map starts empty.
class InfiniteDocumentView : public QWidget {
    Q_OBJECT
public:
    static constexpr int TileSize = 250;
    static constexpr int TileInset = 50;
    using TileKey = QPair<qint64, qint64>;

    explicit InfiniteDocumentView(const QRect &frame = QRect(), QWidget *parent = nullptr);

    void layoutDocumentView();
    // The tiles the last layout visited (column, row), and the rectangles it
    // gave the tiles missing from the map.
    QList<TileKey> visitedTiles() const { return m_visited; }
    QList<QRect> missingTileRects() const { return m_missing; }

    QHash<TileKey, QPointer<QWidget>> tileViewMap;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void internal_initInfiniteDocumentView();

    QList<TileKey> m_visited;
    QList<QRect> m_missing;
};
