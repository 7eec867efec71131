/*
 * Works out and paints a page slider's track, fill and knob, keeping no state between calls.
 * drawBar goes through trackRect, fillFraction and fillRect, while drawSliderKnob goes through
 * sliderKnobRect, which asks the widget's style for its handle and lets knobRect and knobFraction
 * find the place. Fill and knob thus follow separate formulas, so a change to one has to be
 * checked against the other.
 */
#include "PageSliderGeometry.h"

#include "ColorPalette.h"
#include "Images.h"

#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <cmath>

PageSliderGeometry::OffsetTable PageSliderGeometry::epubOffsets()
{
    return {{1.2, 0.5, 0.15, 0.0}};
}

PageSliderGeometry::OffsetTable PageSliderGeometry::imageViewerOffsets()
{
    return {{1.2, 0.5, 0.15, 0.02}};
}

double PageSliderGeometry::fillFraction(double minimum, double maximum, double value, const OffsetTable &table)
{
    const double range = maximum - minimum;
    double u = value - minimum;
    // Less than 1 above the minimum counts as the start, so that the offset below cannot give an
    // empty fill a length.
    if (u < 1.0)
        u = 0.0;
    if (range <= 0.0 || u == 0.0)
        return 0.0;
    double d;
    if (range > 500.0)
        d = table.offsets[0];
    else if (range > 100.0)
        d = table.offsets[1];
    else if (range > 50.0)
        d = table.offsets[2];
    else
        d = table.offsets[3];
    // The offset lengthens the fill in the first half and shortens it in the second. With a range
    // of 200 it is 0.5: 50 above the minimum gives 50.5 / 200 = 0.2525, and 150 gives 149.5 / 200
    // = 0.7475. Exactly half still adds.
    if (2.0 * u > range)
        d = -d;
    return (u + d) / range;
}

QRectF PageSliderGeometry::trackRect(const QRectF &bar)
{
    return QRectF(bar.x(), bar.y() + (bar.height() - kTrackHeight) * 0.5, bar.width(), kTrackHeight);
}

QRectF PageSliderGeometry::fillRect(const QRectF &track, double fraction, double controlWidth, int direction)
{
    // The filled length for direction 0, otherwise the unfilled part on the left. A fraction of
    // 0.25 over a width of 400 fills 0 to 100, or 100 to 400.
    const double length = fraction * controlWidth;
    if (direction == 0)
        return QRectF(0.0, track.y(), length, kTrackHeight);
    return QRectF(length, track.y(), controlWidth - length, kTrackHeight);
}

void PageSliderGeometry::drawBar(QPainter &painter, const QRectF &bar, double controlWidth, double minimum,
                                 double maximum, double value, int direction, const OffsetTable &table)
{
    const QRectF track = trackRect(bar);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colorWithHexValue(kTrackColor, 1.0));
    painter.drawRoundedRect(track, kTrackRadius, kTrackRadius);
    const double fraction = fillFraction(minimum, maximum, value, table);
    const QRectF fill = fillRect(track, fraction, controlWidth, direction);
    // An empty fill from the left draws nothing; from the right the whole
    // track is the fill then, as the knob stands at the left end.
    if (fill.width() > 0.0) {
        painter.setBrush(colorWithHexValue(kFillColor, 1.0));
        painter.drawRoundedRect(fill, kTrackRadius, kTrackRadius);
    }
    painter.restore();
}

double PageSliderGeometry::knobFraction(double minimum, double maximum, double value)
{
    if (maximum <= minimum)
        return 0.0;
    const double clamped = std::clamp(value, minimum, maximum);
    return (clamped - minimum) / (maximum - minimum);
}

QRectF PageSliderGeometry::knobRect(const QRectF &bounds, const QSizeF &knobSize, double platformKnobY,
                                    double minimum, double maximum, double value)
{
    // The knob's centre travels between points half a knob in from each end. With bounds 216 wide
    // from 0 and a 16-point knob, the travel is 200 from x 8, and a fraction of 0.5 puts the left
    // edge at 8 + 100 - 8 + 1 = 101.
    const double inset = std::ceil(knobSize.width() * 0.5);
    const QRectF b = bounds.adjusted(inset, 0.0, -inset, 0.0);
    const double p = knobFraction(minimum, maximum, value);
    const double x = b.x() + p * b.width() - knobSize.width() * 0.5 + 1.0;
    return QRectF(QPointF(x, platformKnobY + 2.0), knobSize);
}

namespace {

QSizeF knobImageSize()
{
    const QPixmap knob = Images::named(QString::fromLatin1(PageSliderGeometry::kKnobImageName));
    if (knob.isNull())
        return QSizeF(16.0, 16.0);
    // Pixels over the device pixel ratio give points: 32 pixels at ratio 2 make 16.
    return QSizeF(knob.size()) / knob.devicePixelRatio();
}

} // namespace

QRectF PageSliderGeometry::sliderKnobRect(const QSlider &slider)
{
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.orientation = slider.orientation();
    option.minimum = slider.minimum();
    option.maximum = slider.maximum();
    option.sliderPosition = slider.sliderPosition();
    option.sliderValue = slider.value();
    const QRect platform = slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider);
    const QSizeF size = knobImageSize();
    // knobRect adds 2 to this y, so 2 comes off here to land the dot's centre on the handle's. The
    // handle's x is not used.
    const double platformY = platform.center().y() - size.height() * 0.5 - 2.0;
    return knobRect(QRectF(slider.rect()), size, platformY, slider.minimum(), slider.maximum(), slider.value());
}

void PageSliderGeometry::drawSliderKnob(QPainter &painter, const QSlider &slider)
{
    const QRectF target = sliderKnobRect(slider);
    const QPixmap knob = Images::named(QString::fromLatin1(kKnobImageName), target.size().toSize());
    if (knob.isNull())
        return;
    painter.save();
    painter.setOpacity(1.0);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawPixmap(target, knob, QRectF(knob.rect()));
    painter.restore();
}
