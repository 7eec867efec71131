#pragma once

#include <QRectF>

class QPainter;
class QSlider;

// Draws the EPUB viewer's page slider: a thin rounded track, the fill up to
// the value (from the left for direction 0, else from the right) and the dot
// knob "contents_button_bottomdot".
class JOVPageSliderCell {
public:
    explicit JOVPageSliderCell(QSlider *controlView);

    int direction() const { return m_direction; }
    void setDirection(int direction) { m_direction = direction; }

    // Track and fill inside the bar rectangle (the flag does not matter).
    void drawBarInside(QPainter &painter, const QRectF &rect, bool flipped) const;
    // Draws the knob image into knobRectFlipped; the rectangle is not used.
    void drawKnob(QPainter &painter, const QRectF &rect = QRectF()) const;
    // The knob's place for the control's value.
    QRectF knobRectFlipped(bool flipped) const;
    // The filled fraction of the control's width for its value.
    double fillFraction() const;


private:
    QSlider *m_controlView;
    int m_direction = 0;
};
