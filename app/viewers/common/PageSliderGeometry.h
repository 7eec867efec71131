#pragma once

#include <QRectF>
#include <QSizeF>

#include <array>

class QPainter;
class QSlider;

// The drawing rules shared by the viewers' page sliders: a thin rounded
// track, the filled part up to the current page (from the left, or from the
// right for right-to-left reading) and the dot knob. The sliders differ only
// in the offset that nudges the fill towards the knob's centre, so that is a
// parameter.
class PageSliderGeometry {
public:
    // Offsets for ranges above 500, above 100, above 50, and the rest.
    // A range of exactly 500, 100 or 50 takes the row below it.
    struct OffsetTable {
        std::array<double, 4> offsets;
    };

    // The EPUB slider: no offset for ranges of 50 or less.
    static OffsetTable epubOffsets();
    // The image viewers' slider: a small offset for short ranges as well.
    static OffsetTable imageViewerOffsets();

    static constexpr double kTrackHeight = 5.0;
    static constexpr double kTrackRadius = 2.5;
    static constexpr quint32 kTrackColor = 0xB8C1CA;
    static constexpr quint32 kFillColor = 0x3083FB;

    // The fraction of the control's width that is filled; 0 when the range
    // is empty or the value lies less than 1 above the minimum.
    static double fillFraction(double minimum, double maximum, double value, const OffsetTable &table);
    // The track, vertically centred in the bar rectangle.
    static QRectF trackRect(const QRectF &bar);
    // The fill over the track: from the left edge for direction 0, else
    // from the fill length to the control's right edge.
    static QRectF fillRect(const QRectF &track, double fraction, double controlWidth, int direction);
    // Draws the track and the fill.
    static void drawBar(QPainter &painter, const QRectF &bar, double controlWidth, double minimum, double maximum,
                        double value, int direction, const OffsetTable &table);

    // The knob's place along the control's bounds; its y is the platform
    // knob's y + 2. An empty range puts the knob at the start.
    static QRectF knobRect(const QRectF &bounds, const QSizeF &knobSize, double platformKnobY, double minimum,
                           double maximum, double value);
    // The knob's position fraction: the clamped value over the range, 0 for
    // an empty range.
    static double knobFraction(double minimum, double maximum, double value);

    // The dot knob image of every page slider.
    static constexpr const char *kKnobImageName = "contents_button_bottomdot";
    // The knob's place on a slider for its value, centred on the platform
    // handle so that the dot sits on the track whatever height the style
    // gives its handle.
    static QRectF sliderKnobRect(const QSlider &slider);
    // Draws the knob image at sliderKnobRect, source-over at full opacity.
    static void drawSliderKnob(QPainter &painter, const QSlider &slider);
};
