#pragma once

#include <QColor>

// Contrast of text against what lies behind it, as relative luminance
// ratios (1 to 21); text that people read needs at least LegibleRatio.
namespace ColorContrast {

constexpr double LegibleRatio = 4.5;

double relativeLuminance(const QColor &color);
double ratio(const QColor &first, const QColor &second);

// The text colour as it stands where it reads on the background; otherwise
// the same colour drawn towards white (or black, on a light background) just
// far enough that it reads.
QColor legibleOn(const QColor &text, const QColor &background);

} // namespace ColorContrast
