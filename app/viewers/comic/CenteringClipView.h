#pragma once

#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <QWidget>

// The viewport of the comic viewer's scroll view. It paints the theme
// colour around the page container; the scroll area, aligned to the centre
// with whole-pixel geometry, keeps a smaller document centred and a larger
// one inside its edges, which is what `constrainScrollPoint` computes.
class CenteringClipView : public QWidget {
    Q_OBJECT
public:
    explicit CenteringClipView(QWidget *parent = nullptr);

    void setBackgroundColor(const QColor &color);
    QColor backgroundColor() const { return m_background; }

    // The scroll origin for a proposed one, per axis: a document shorter
    // than the visible length sits centred (a negative origin); a longer
    // one is clamped to 0 … document − visible. Whole points, halves away
    // from zero.
    static QPointF constrainScrollPoint(const QPointF &proposed, const QSizeF &visible, const QSizeF &document);

private:
    void applyBackground();

    QColor m_background;
};
