#pragma once

#include <QColor>

// Contrast of text against what lies behind it, as relative luminance
// ratios (1 to 21); text that people read needs at least LegibleRatio.
namespace ColorContrast {

constexpr double LegibleRatio = 4.5;

double relativeLuminance(const QColor &color);
double ratio(const QColor &first, const QColor &second);

} // namespace ColorContrast
