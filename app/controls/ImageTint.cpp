/*
 * Recolours an image by its brightness: each pixel becomes a grey, which is multiplied by a
 * strengthened form of the tint colour. rw_imageTintedWithColor does this pixel by pixel;
 * tintedNamedImage wraps it for named images and keeps the result in QPixmapCache, so a repeated
 * request skips the loop.
 */
#include "ImageTint.h"

#include "Images.h"

#include <QPixmapCache>

#include <algorithm>

namespace {

// Luminance weights of the colour filters the tint imitates.
constexpr double kRedWeight = 0.2125;
constexpr double kGreenWeight = 0.7154;
constexpr double kBlueWeight = 0.0721;

double clamp01(double value)
{
    return std::clamp(value, 0.0, 1.0);
}

// The constant colour after saturation 3.0, brightness +0.35 and contrast 1.
void strengthen(const QColor &color, double out[3])
{
    const double rgb[3] = {color.redF(), color.greenF(), color.blueF()};
    const double luminance = rgb[0] * kRedWeight + rgb[1] * kGreenWeight + rgb[2] * kBlueWeight;
    // Pure red has luminance 0.2125: red becomes 0.2125 + 2.3625 + 0.35, cut to 1, while green and
    // blue become -0.075, raised to 0.
    for (int i = 0; i < 3; ++i)
        out[i] = clamp01(luminance + 3.0 * (rgb[i] - luminance) + 0.35);
}

} // namespace

QImage rw_imageTintedWithColor(const QImage &image, const QColor &color)
{
    if (!color.isValid() || image.isNull())
        return image.copy();
    double tint[3];
    strengthen(color, tint);
    // May still share its pixels with `image`; the first scanLine call detaches it, so the
    // caller's image stays unchanged.
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < result.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const QRgb pixel = line[x];
            const int alpha = qAlpha(pixel);
            // Premultiplied channels: the grey stays premultiplied as well.
            const double grey = 0.75 * (qRed(pixel) * kRedWeight + qGreen(pixel) * kGreenWeight
                                        + qBlue(pixel) * kBlueWeight);
            // A premultiplied channel may not exceed its alpha. Opaque white with factor 1 gives
            // 0.75 * 255, rounded to 191.
            auto channel = [&](double factor) { return std::clamp(int(grey * factor + 0.5), 0, alpha); };
            line[x] = qRgba(channel(tint[0]), channel(tint[1]), channel(tint[2]), alpha);
        }
    }
    return result;
}

QPixmap tintedNamedImage(const QString &name, const QSize &size, const QColor &color)
{
    const QPixmap source = Images::named(name, size);
    if (source.isNull())
        return source;
    // An invalid colour gets its own word, as its rgba() would read like a real colour.
    const QString key = QStringLiteral("orvel-tint:%1:%2x%3:%4")
                            .arg(name)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(color.isValid() ? QString::number(color.rgba(), 16) : QStringLiteral("none"));
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    QImage tinted = rw_imageTintedWithColor(source.toImage(), color);
    tinted.setDevicePixelRatio(source.devicePixelRatio());
    pixmap = QPixmap::fromImage(tinted);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}
