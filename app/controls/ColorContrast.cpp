/*
 * Measures the contrast of two colours and adjusts text until it can be read. ratio compares the
 * luminances from relativeLuminance, and legibleOn calls it for each candidate colour.
 */
#include "ColorContrast.h"

#include <algorithm>
#include <cmath>

namespace {

double linear(double channel)
{
    // Undoes the sRGB curve, since luminance is a weighted sum of linear light.
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

} // namespace

double ColorContrast::relativeLuminance(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

double ColorContrast::ratio(const QColor &first, const QColor &second)
{
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    // The lighter colour goes on top, so argument order does not matter. White on black gives 1.05
    // / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor ColorContrast::legibleOn(const QColor &text, const QColor &background)
{
    if (ratio(text, background) >= LegibleRatio)
        return text;
    const QColor from = text.toRgb();
    const QColor towards = ratio(Qt::white, background) >= ratio(Qt::black, background) ? QColor(Qt::white)
                                                                                         : QColor(Qt::black);
    // Moves 5% at a time and stops at the first legible mix: black on black stops at step 10, as
    // step 9 reaches only about 4.4.
    for (int step = 1; step <= 20; ++step) {
        const double t = step / 20.0;
        const QColor mixed = QColor::fromRgbF(float(from.redF() + (towards.redF() - from.redF()) * t),
                                              float(from.greenF() + (towards.greenF() - from.greenF()) * t),
                                              float(from.blueF() + (towards.blueF() - from.blueF()) * t));
        if (ratio(mixed, background) >= LegibleRatio)
            return mixed;
    }
    return towards;
}
