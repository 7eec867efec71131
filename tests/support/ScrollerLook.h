#pragma once

#include "ColorContrast.h"

#include <QColor>
#include <QImage>
#include <QMap>
#include <QWidget>

#include <algorithm>

// How a scroll bar looks as painted: the lightness of its groove (its most
// common colour) and the strongest contrast of any of its pixels (the
// handle) against that groove.
struct ScrollerLook {
    double grooveLightness = 1.0;
    double handleContrast = 1.0;
};

inline ScrollerLook scrollerLook(QWidget *scrollBar)
{
    const QImage scroller = scrollBar->grab().toImage();
    QMap<QRgb, int> counts;
    for (int y = 0; y < scroller.height(); ++y)
        for (int x = 0; x < scroller.width(); ++x)
            ++counts[scroller.pixel(x, y)];
    ScrollerLook look;
    if (counts.isEmpty())
        return look;
    const QRgb groove = std::max_element(counts.keyValueBegin(), counts.keyValueEnd(),
                                         [](auto a, auto b) { return a.second < b.second; })->first;
    look.grooveLightness = QColor(groove).lightnessF();
    for (int y = 0; y < scroller.height(); ++y)
        for (int x = 0; x < scroller.width(); ++x)
            look.handleContrast =
                std::max(look.handleContrast, ColorContrast::ratio(scroller.pixelColor(x, y), QColor(groove)));
    return look;
}
