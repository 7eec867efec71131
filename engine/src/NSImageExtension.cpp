/*
 * Loads named images from the program's resources, caches them by session, and draws scaled or
 * cropped copies. A session is known only by its address written as text. Lookup goes from the
 * caller's session to the other sessions and then to the resources; a null image means nothing was
 * found.
 */
#include "NSImageExtension.h"

#include <QFileInfo>
#include <QPainter>

QMap<QString, NSImageExtension::Session> &NSImageExtension::imageSession()
{
    static QMap<QString, Session> sessions;
    return sessions;
}

NSImageExtension::Session &NSImageExtension::sessionForKey(const QString &key)
{
    // The index operator creates an empty session when the key is new.
    return imageSession()[key];
}

QString NSImageExtension::sessionKey(const void *session)
{
    return QString::asprintf("%p", session);
}

QImage NSImageExtension::findImageWithName(const QString &name)
{
    for (const Session &session : std::as_const(imageSession())) {
        const auto it = session.constFind(name);
        if (it != session.cend())
            return *it;
    }
    return QImage();
}

QImage NSImageExtension::imageNamed(const QString &name, const void *session)
{
    const QString key = sessionKey(session);
    // constFind leaves the map as it is, so a mere lookup creates no session.
    const auto own = imageSession().constFind(key);
    if (own != imageSession().cend() && own->contains(name))
        return own->value(name);
    // A hit from another session is returned but not stored under this one; after that other
    // session is cleared, the image is loaded again.
    QImage image = findImageWithName(name);
    if (!image.isNull())
        return image;
    const QFileInfo info(name);
    if (info.suffix().isEmpty()) {
        // Drawn images are SVG; a PNG of the same name wins.
        image = QImage(QStringLiteral(":/images/%1.png").arg(name));
        if (image.isNull())
            image = QImage(QStringLiteral(":/images/%1.svg").arg(name));
    } else {
        // Any folder in the name is dropped here: "a/b.c.png" becomes ":/images/b.c.png".
        image = QImage(QStringLiteral(":/images/%1.%2").arg(info.completeBaseName(), info.suffix()));
    }
    // Failed loads are not remembered, so the next call tries again.
    if (!image.isNull())
        sessionForKey(key).insert(name, image);
    return image;
}

void NSImageExtension::clearSession(const void *session)
{
    // Images requested with a null session are cached under the null address, and this check keeps
    // them there.
    if (session)
        imageSession().remove(sessionKey(session));
}

QImage NSImageExtension::imageResize(const QString &name, const void *session, const QRectF &rect)
{
    return imageResizeWithImage(imageNamed(name, session), rect);
}

QImage NSImageExtension::imageResizeWithImage(const QImage &image, const QRectF &rect)
{
    if (image.isNull())
        return QImage();
    // Fractions are cut off, so a width of 10.7 gives 10 pixels.
    const QSize size(int(rect.width()), int(rect.height()));
    QImage result(size, image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The origin counts from the bottom left, as the page layers do.
    const QRectF target(rect.x(), size.height() - rect.y() - rect.height(), rect.width(), rect.height());
    painter.drawImage(target, image);
    return result;
}

QImage NSImageExtension::imageCrop(const QString &name, const void *session, float width, float height)
{
    return imageCropWithImage(imageNamed(name, session), width, height);
}

QImage NSImageExtension::imageCropWithImage(const QImage &image, float width, float height)
{
    if (image.isNull() || width <= 0 || height <= 0)
        return QImage();
    const double w = image.width();
    const double h = image.height();
    QRectF crop(0, 0, w, h);
    if (w > h) {
        const double scale = height / h;
        // The surplus is measured at target scale, halved for the two sides, and divided back into
        // source pixels. Fitting 200 by 100 into 50 by 50 gives scale 0.5 and cut 50, so columns
        // 50 to 150 are used.
        const double cut = (w * scale - width) / 2 / scale;
        crop.adjust(cut, 0, -cut, 0);
    } else {
        const double scale = width / w;
        const double cut = (h * scale - height) / 2 / scale;
        crop.adjust(0, cut, 0, -cut);
    }
    // The cut is negative when the scaled image is smaller than the target; this keeps the source
    // rectangle within the image.
    crop = crop.intersected(QRectF(0, 0, w, h));
    QImage result(QSize(int(width), int(height)), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, width, height), image, crop);
    return result;
}

QImage NSImageExtension::imageToCGImage(const QImage &image)
{
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
