#pragma once

#include <QRectF>

class QPainter;
class QSlider;

// Draws the image viewers' page slider: the track with the fill up to the
// value and the dot knob. `direction` 0 fills from the left, any other value
// from the right.
class ViewerPageSliderCell {
public:
    explicit ViewerPageSliderCell(QSlider *controlView);

    int direction() const { return m_direction; }
    void setDirection(int direction) { m_direction = direction; }

    // Track and fill inside the bar rectangle (the flag does not matter).
    void drawBarInside(QPainter &painter, const QRectF &rect, bool flipped) const;
    // Draws the knob image into knobRectFlipped.
    void drawKnob(QPainter &painter) const;
    // The knob's place for the control's value.
    QRectF knobRectFlipped(bool flipped) const;

    static constexpr const char *kKnobImageName = "contents_button_bottomdot";

private:
    QSlider *m_controlView;
    int m_direction = 0;
};
