#pragma once

#include "ColorContrast.h"

#include <QHash>
#include <QImage>

#include <algorithm>

// The best contrast any opaque pixel of a picture reaches against its most
// common opaque colour: how a label or drawing reads on the plate it is drawn
// on. A picture less than half opaque draws on whatever lies behind it, which
// only the screen can judge: it gives 0. Draw the picture at twice its size,
// so that thin lines and glyphs have pixels of their full colour.
inline double pictureContrast(const QImage &picture)
{
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    QHash<QRgb, int> counts;
    qsizetype opaque = 0;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(argb.pixel(x, y)) == 255) {
                ++counts[argb.pixel(x, y)];
                ++opaque;
            }
    if (opaque * 2 < qsizetype(argb.width()) * argb.height())
        return 0;
    QRgb ground = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        ground = it.value() > counts.value(ground) ? it.key() : ground;
    double best = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, ColorContrast::ratio(QColor(it.key()), QColor(ground)));
    return best;
}
