#pragma once

// Small pictures built in memory for tests and benchmarks: a PNG of one
// colour, fine stripes that show whether a picture was blurred, and PCX
// pages that are tiny on disk but large once decoded.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

#include <algorithm>
#include <cstdlib>

namespace GeneratedPictures {

inline QByteArray filledPng(const QColor &color, QSize size = QSize(12, 16))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Black and white columns one pixel wide: decoded below its size it turns
// into an even grey, so a picture that keeps them shows every pixel it has.
inline QImage stripedImage(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int x = 0; x < size.width(); ++x)
        for (int y = 0; y < size.height(); ++y)
            image.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    return image;
}

inline QByteArray stripedPng(QSize size)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    stripedImage(size).save(&buffer, "PNG");
    return bytes;
}

// The largest brightness step between neighbouring pixels along the middle
// row of `area`: about 255 where one-pixel stripes survive, small where they
// were blurred.
inline int sharpestStep(const QImage &image, const QRect &area)
{
    const int y = area.center().y();
    int step = 0;
    for (int x = area.left() + 1; x <= area.right(); ++x)
        step = std::max(step, std::abs(qGray(image.pixel(x, y)) - qGray(image.pixel(x - 1, y))));
    return step;
}

// A whole PCX page of the stated size whose lines are each one colour: a
// few bytes of runs per line in the file, the full size once decoded. The
// line length the header states may be given apart from the width.
inline QByteArray flatPcx(int width, int height, int lineBytes = 0)
{
    QByteArray bytes(128, '\0');
    const auto put16 = [&bytes](int at, int value) {
        bytes[at] = char(value & 0xFF);
        bytes[at + 1] = char((value >> 8) & 0xFF);
    };
    bytes[0] = char(0x0A);
    bytes[1] = char(5);
    bytes[2] = char(1);
    bytes[3] = char(8);
    put16(8, width - 1);
    put16(10, height - 1);
    bytes[65] = char(3);
    if (lineBytes <= 0)
        lineBytes = width + width % 2;
    put16(66, lineBytes);
    put16(68, 1);
    qint64 left = qint64(lineBytes) * 3 * height;
    bytes.reserve(int(128 + left / 63 * 2 + 2));
    while (left > 0) {
        const int run = int(std::min<qint64>(63, left));
        bytes.append(char(0xC0 | run));
        bytes.append(char(0x5A));
        left -= run;
    }
    return bytes;
}

} // namespace GeneratedPictures
