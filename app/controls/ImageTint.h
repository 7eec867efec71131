#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

// The hover tint of skinned buttons that have no hover image: the image's
// luminance in a 0.75 grey, multiplied by the colour strengthened (saturation
// 3.0, brightness +0.35); the alpha of every pixel is kept. An invalid colour
// gives an untinted copy.
QImage rw_imageTintedWithColor(const QImage &image, const QColor &color);

// The named image at `size` tinted with `color`, kept in the pixmap cache by
// name, size and colour; a null pixmap when there is no such image.
QPixmap tintedNamedImage(const QString &name, const QSize &size, const QColor &color);
