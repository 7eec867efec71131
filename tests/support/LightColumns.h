#pragma once

#include <QImage>

#include <utility>

// The first and last columns of a picture that hold a pixel lighter than
// `lightness`: where light text on a dark field begins and ends. {-1, -1}
// when no pixel is that light.
inline std::pair<int, int> lightColumns(const QImage &picture, double lightness = 0.6)
{
    int first = -1;
    int last = -1;
    for (int x = 0; x < picture.width(); ++x)
        for (int y = 0; y < picture.height(); ++y)
            if (picture.pixelColor(x, y).lightnessF() > lightness) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}
