#pragma once

#include <QImage>
#include <QMap>
#include <QRectF>
#include <QString>

// Images for the engine's views, cached per session: a session is any
// object whose address keys its own dictionary of images, so a view's
// images stay cached until that view clears its session. GUI thread only.
class NSImageExtension {
public:
    using Session = QMap<QString, QImage>;

    // Every session, keyed by the text of its object's address.
    static QMap<QString, Session> &imageSession();
    // The session stored under the key, made empty when missing.
    static Session &sessionForKey(const QString &key);
    // The image of that name in any session, or a null image.
    static QImage findImageWithName(const QString &name);
    // The image from the session, else from any session, else loaded from
    // the application's images (":/images/<name>", "png" and then "svg" when
    // the name has no extension) and cached in the session. Null when there is none.
    static QImage imageNamed(const QString &name, const void *session);
    static void clearSession(const void *session);

    // The named image drawn into a bitmap of the rectangle's size, at the
    // rectangle's origin counted from the bottom left. Null without an image.
    static QImage imageResize(const QString &name, const void *session, const QRectF &rect);
    static QImage imageResizeWithImage(const QImage &image, const QRectF &rect);

    // The named image scaled to fill width × height, cut evenly on the long
    // side so that its middle stays.
    static QImage imageCrop(const QString &name, const void *session, float width, float height);
    static QImage imageCropWithImage(const QImage &image, float width, float height);

    // The image's bitmap for its full size, ready to be a layer's contents.
    static QImage imageToCGImage(const QImage &image);

private:
    static QString sessionKey(const void *session);
};
