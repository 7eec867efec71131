#include "GraphicsMagickDecoder.h"

#include <Magick++.h>

#include <mutex>

namespace {

constexpr int PcxHeaderSize = 128;

quint16 littleEndian16(const QByteArray &bytes, int at)
{
    return quint16(quint8(bytes.at(at)) | (quint8(bytes.at(at + 1)) << 8));
}

void initialise(qint64 maxPixels)
{
    static std::once_flag once;
    std::call_once(once, [maxPixels] {
        Magick::InitializeMagick(nullptr);
        // The library's own cap as a second line behind the header check.
        MagickLib::SetMagickResourceLimit(MagickLib::PixelsResource, maxPixels);
    });
}

} // namespace

bool GraphicsMagickDecoder::handles(const QByteArray &header)
{
    if (header.size() < PcxHeaderSize)
        return false;
    const quint8 manufacturer = quint8(header.at(0));
    const quint8 version = quint8(header.at(1));
    const quint8 encoding = quint8(header.at(2));
    const quint8 bitsPerPixel = quint8(header.at(3));
    return manufacturer == 0x0A && (version == 0 || (version >= 2 && version <= 5)) && encoding == 1
        && (bitsPerPixel == 1 || bitsPerPixel == 2 || bitsPerPixel == 4 || bitsPerPixel == 8);
}

QSize GraphicsMagickDecoder::headerSize(const QByteArray &header)
{
    if (!handles(header))
        return QSize();
    const int xMin = littleEndian16(header, 4);
    const int yMin = littleEndian16(header, 6);
    const int xMax = littleEndian16(header, 8);
    const int yMax = littleEndian16(header, 10);
    if (xMax < xMin || yMax < yMin)
        return QSize();
    return QSize(xMax - xMin + 1, yMax - yMin + 1);
}

QImage GraphicsMagickDecoder::decode(const QByteArray &data, const QSize &size, qint64 maxPixels)
{
    const QSize stated = headerSize(data);
    if (stated.isEmpty() || qint64(stated.width()) * stated.height() > maxPixels)
        return QImage();
    initialise(maxPixels);
    try {
        Magick::Image image;
        image.quiet(true);
        const Magick::Blob blob(data.constData(), size_t(data.size()));
        image.read(blob, Magick::Geometry(), std::string("PCX"));
        qint64 columns = image.columns();
        qint64 rows = image.rows();
        if (columns <= 0 || rows <= 0 || columns * rows > maxPixels)
            return QImage();
        if (size.isValid() && !size.isEmpty() && (columns > size.width() || rows > size.height())) {
            const QSize fitted = QSize(int(columns), int(rows)).scaled(size, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
            Magick::Geometry geometry(unsigned(fitted.width()), unsigned(fitted.height()));
            image.resize(geometry);
            columns = image.columns();
            rows = image.rows();
        }
        QImage result(int(columns), int(rows), QImage::Format_RGBA8888);
        if (result.isNull())
            return QImage();
        image.write(0, 0, unsigned(columns), unsigned(rows), "RGBA", Magick::CharPixel, result.bits());
        return result;
    } catch (const std::exception &) {
        return QImage();
    }
}
