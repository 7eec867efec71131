#pragma once

#include <QRectF>
#include <QScrollBar>

class QPainter;

// The thin scroller of the image viewers' scroll views: 10 px thick, a
// translucent slate track and a white rounded knob 10 px across, centred
// on the track whatever the scroller's own thickness.
class ViewerPageScroller : public QScrollBar {
    Q_OBJECT

public:
    // The parts of a scroller, numbered as the drawing order names them.
    enum Part {
        NoPart = 0,
        DecrementPage = 1,
        Knob = 2,
        IncrementPage = 3,
        DecrementLine = 4,
        IncrementLine = 5,
        KnobSlot = 6,
    };

    explicit ViewerPageScroller(Qt::Orientation orientation, QWidget *parent = nullptr);

    // The thickness, the same for every control size.
    static qreal scrollerWidth();
    static qreal scrollerWidthForControlSize(int controlSize);

    // The part's rectangle in the scroller, empty for NoPart and for parts
    // the style does not show.
    QRectF rectForPart(Part part) const;
    // The knob as drawn: 10 px across, centred on the knob's rectangle.
    QRectF drawnKnobRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

    // Draws the track's parts and the knob.
    void drawKnob(QPainter &painter);
    // Fills the rectangle in the track colour.
    void drawBackground(QPainter &painter, const QRectF &rect);
};
