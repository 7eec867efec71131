/*
 * Finds pictures among the compiled-in resources and turns them into pixmaps or icons. A request
 * for a pixmap resolves the name to a file, tries Qt's pixmap cache, and only then renders the SVG
 * or loads the bitmap. Icons bypass that cache and are built straight from the file.
 */
#include "Images.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

#include <cmath>

namespace Images {

namespace {

QPixmap renderSvg(const QString &path, QSize size)
{
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return QPixmap();
    if (size.isEmpty())
        size = renderer.defaultSize();
    const qreal ratio = pixelRatio();
    // The pixmap holds device pixels, but with its ratio set the painter works in logical ones: a
    // 10x10 picture at ratio 1.5 gets 15x15 pixels and is still drawn into a 10x10 rectangle.
    QPixmap pixmap(devicePixels(size));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return pixmap;
}

QPixmap loadBitmap(const QString &path, const QSize &size)
{
    QPixmap pixmap(path);
    if (pixmap.isNull() || size.isEmpty())
        return pixmap;
    return pixmap.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

QString path(const QString &name)
{
    // The order matters: an SVG wins over a PNG of the same name.
    for (const char *extension : {".svg", ".png"}) {
        const QString candidate = QStringLiteral(":/images/") + name + QLatin1String(extension);
        if (QFile::exists(candidate))
            return candidate;
    }
    return QString();
}

QPixmap named(const QString &name, const QSize &size)
{
    const QString file = path(name);
    if (file.isEmpty())
        return QPixmap();
    // The size is part of the key because each size is rendered separately; a default QSize()
    // appears as -1x-1.
    const QString key = QStringLiteral("orvel-image:%1:%2x%3").arg(name).arg(size.width()).arg(size.height());
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    pixmap = file.endsWith(QLatin1String(".svg")) ? renderSvg(file, size) : loadBitmap(file, size);
    if (!pixmap.isNull())
        QPixmapCache::insert(key, pixmap);
    return pixmap;
}

QIcon icon(const QString &name)
{
    const QString file = path(name);
    return file.isEmpty() ? QIcon() : QIcon(file);
}

qreal pixelRatio()
{
    return qApp ? qApp->devicePixelRatio() : 1.0;
}

QSize devicePixels(const QSize &size)
{
    return devicePixels(size, pixelRatio());
}

QSize devicePixels(const QSize &size, qreal ratio)
{
    // Rounded up so that the picture never falls short of its area: 33 at ratio 1.25 is 41.25, so
    // 42.
    return QSize(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio)));
}

} // namespace Images
