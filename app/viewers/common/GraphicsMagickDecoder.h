#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// Decodes the page formats of comic books that Qt's own image readers do
// not know, which is PCX, through GraphicsMagick. Only that format's coder
// is ever used: the bytes must start with a PCX header, and the coder is
// named explicitly, so that no other coder of the library sees outside
// bytes. The caller reads the bytes under its own bounds.
class GraphicsMagickDecoder {
public:
    // Whether the bytes begin with a header of a format decoded here.
    static bool handles(const QByteArray &header);
    // The pixel size the header states; empty when it is no such header.
    static QSize headerSize(const QByteArray &header);
    // Decodes the bytes, scaled down into `size` keeping the aspect when
    // the image is larger (never enlarged); a null image for bytes that do
    // not decode or an image above `maxPixels`.
    static QImage decode(const QByteArray &data, const QSize &size, qint64 maxPixels);
};
