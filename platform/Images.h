#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

// The application's named images: ":/images/<name>.svg" or ".png", drawn by
// scripts/gen-images and compiled in.
namespace Images {

// Resource path of the image, null when there is no image of that name.
QString path(const QString &name);

// The image at `size` (its own size when empty) for the screen's pixel
// ratio; a null pixmap when there is no such image.
QPixmap named(const QString &name, const QSize &size = QSize());

// The image as an icon, scalable when it is an SVG; a null icon when missing.
QIcon icon(const QString &name);

// The screen's pixel ratio (2 on a high-density display), 1 without an
// application object.
qreal pixelRatio();

// How many device pixels a picture shown at `size` needs to be crisp: a
// picture decoded at its view's own size looks blurred on a high-density
// display.
QSize devicePixels(const QSize &size);
// The same for a device of the given pixel ratio.
QSize devicePixels(const QSize &size, qreal ratio);

} // namespace Images
