#include "GraphicsMagickDecoder.h"

#include "GraphicsMagickCoder.h"

#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <atomic>

namespace {

constexpr int PcxHeaderSize = 128;
// What the library keeps per pixel: four 16-bit channels and a 16-bit
// colour index beside them.
constexpr qint64 LibraryBytesPerPixel = 10;
constexpr qint64 ImageBytesPerPixel = 4;

std::atomic<int> s_libraryReads{0};

quint16 littleEndian16(const QByteArray &bytes, int at)
{
    return quint16(quint8(bytes.at(at)) | (quint8(bytes.at(at + 1)) << 8));
}

// The module lies with the program's own shared libraries (lib/ of the
// build or of an installation): in the folder the platform library was
// loaded from. Named by its full path, it is found the same way whoever
// calls dlopen (a sanitizer's hook in between would search its own run path).
QByteArray modulePath()
{
    QString folder;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            const QFileInfo file(QString::fromLocal8Bit(info->dlpi_name));
            if (!file.fileName().startsWith(QLatin1String("liborvel_platform.so")))
                return 0;
            *static_cast<QString *>(data) = file.absolutePath();
            return 1;
        },
        &folder);
    if (folder.isEmpty())
        return QByteArray(GraphicsMagickCoder::ModuleName);
    return QFile::encodeName(folder + u'/' + QLatin1String(GraphicsMagickCoder::ModuleName));
}

// The module's decode, loaded once, on the first page that needs it; null
// when the module cannot be loaded (such pages then show no image).
GraphicsMagickCoder::DecodeFunction coder()
{
    static const GraphicsMagickCoder::DecodeFunction loaded = []() -> GraphicsMagickCoder::DecodeFunction {
        void *module = ::dlopen(modulePath().constData(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            qWarning("PCX pages cannot be shown: %s", ::dlerror());
            return nullptr;
        }
        void *decode = ::dlsym(module, GraphicsMagickCoder::DecodeSymbol);
        if (!decode)
            qWarning("PCX pages cannot be shown: %s", ::dlerror());
        return reinterpret_cast<GraphicsMagickCoder::DecodeFunction>(decode);
    }();
    return loaded;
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

bool GraphicsMagickDecoder::withinCaps(const QByteArray &header)
{
    const QSize stated = headerSize(header);
    return !stated.isEmpty() && stated.width() <= kMaxSide && stated.height() <= kMaxSide
        && qint64(stated.width()) * stated.height() <= kMaxPixels;
}

qint64 GraphicsMagickDecoder::memoryCost(const QByteArray &header, qint64 fileBytes, const QSize &size)
{
    if (!withinCaps(header))
        return 0;
    const QSize stated = headerSize(header);
    const qint64 pixels = qint64(stated.width()) * stated.height();
    // While reading, the coder keeps every plane of every row, each as long
    // as the header's line length, however short the stated width.
    const qint64 planes = std::max<qint64>(1, quint8(header.at(65)));
    const qint64 lineBytes = std::max<qint64>(littleEndian16(header, 66), stated.width());
    const qint64 planeBuffer = planes * lineBytes * stated.height();
    // After reading, beside the library's pixels: the scaled copy in the
    // library and the image handed back.
    const QSize shown = shownSize(stated, size);
    const qint64 shownPixels = qint64(shown.width()) * shown.height();
    const qint64 handedBack = shownPixels * (ImageBytesPerPixel + (shown == stated ? 0 : LibraryBytesPerPixel));
    return std::max<qint64>(0, fileBytes) + pixels * LibraryBytesPerPixel + std::max(planeBuffer, handedBack);
}

QImage GraphicsMagickDecoder::decode(const QByteArray &data, const QSize &size, std::chrono::milliseconds timeLimit)
{
    if (data.size() > kMaxFileBytes || !withinCaps(data))
        return QImage();
    const GraphicsMagickCoder::DecodeFunction decodeInLibrary = coder();
    if (!decodeInLibrary)
        return QImage();
    s_libraryReads.fetch_add(1);
    QImage image;
    decodeInLibrary(&data, &size, timeLimit.count(), &image);
    return image;
}

int GraphicsMagickDecoder::libraryReads()
{
    return s_libraryReads.load();
}
