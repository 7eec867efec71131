#include "GraphicsMagickDecoder.h"

#include "DecodeMemoryBudget.h"

#include <magick/api.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

namespace {

constexpr int PcxHeaderSize = 128;
// What the library keeps per pixel: four 16-bit channels and a 16-bit
// colour index beside them.
constexpr qint64 LibraryBytesPerPixel = 10;
constexpr qint64 ImageBytesPerPixel = 4;

std::atomic<int> s_libraryReads{0};

// The end of the decode running on this thread; the library reports its
// progress row by row, and a decode past its end is stopped there.
thread_local std::chrono::steady_clock::time_point t_deadline = std::chrono::steady_clock::time_point::max();
thread_local bool t_timedOut = false;

MagickPassFail watchTime(const char *, const magick_int64_t, const magick_uint64_t, ExceptionInfo *)
{
    if (std::chrono::steady_clock::now() < t_deadline)
        return MagickPass;
    t_timedOut = true;
    return MagickFail;
}

quint16 littleEndian16(const QByteArray &bytes, int at)
{
    return quint16(quint8(bytes.at(at)) | (quint8(bytes.at(at + 1)) << 8));
}

void initialise()
{
    static std::once_flag once;
    std::call_once(once, [] {
        InitializeMagick(nullptr);
        // Second line behind the header checks: the library refuses on its
        // own anything over the page caps, keeps its pixels in memory within
        // the decoders' budget (never in a file on disk), reads no more than
        // the largest file handed to it, and works on the calling thread.
        SetMagickResourceLimit(PixelsResource, GraphicsMagickDecoder::kMaxPixels);
        SetMagickResourceLimit(WidthResource, GraphicsMagickDecoder::kMaxSide);
        SetMagickResourceLimit(HeightResource, GraphicsMagickDecoder::kMaxSide);
        SetMagickResourceLimit(MemoryResource, DecodeMemoryBudget::kTotalBytes);
        SetMagickResourceLimit(MapResource, 0);
        SetMagickResourceLimit(DiskResource, 0);
        SetMagickResourceLimit(ReadResource, GraphicsMagickDecoder::kMaxFileBytes);
        SetMagickResourceLimit(ThreadsResource, 1);
        SetMonitorHandler(watchTime);
    });
}

bool overCaps(const Image *image)
{
    const qint64 columns = qint64(image->columns);
    const qint64 rows = qint64(image->rows);
    return columns <= 0 || rows <= 0 || columns > GraphicsMagickDecoder::kMaxSide
        || rows > GraphicsMagickDecoder::kMaxSide || columns * rows > GraphicsMagickDecoder::kMaxPixels;
}

// The decoded pixels as a Qt image, or a null one; the library's image is
// freed by the caller.
QImage exportPixels(Image *image)
{
    if (overCaps(image))
        return QImage();
    const int columns = int(image->columns);
    const int rows = int(image->rows);
    QImage result(columns, rows, QImage::Format_RGBA8888);
    if (result.isNull())
        return QImage();
    ExceptionInfo exception;
    GetExceptionInfo(&exception);
    const MagickPassFail written
        = DispatchImage(image, 0, 0, ulong(columns), ulong(rows), "RGBA", CharPixel, result.bits(), &exception);
    DestroyExceptionInfo(&exception);
    return written == MagickPass ? result : QImage();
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

QSize GraphicsMagickDecoder::shownSize(const QSize &pixels, const QSize &size)
{
    if (!size.isValid() || size.isEmpty() || (pixels.width() <= size.width() && pixels.height() <= size.height()))
        return pixels;
    return pixels.scaled(size, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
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
    initialise();
    s_libraryReads.fetch_add(1);

    ImageInfo *info = CloneImageInfo(nullptr);
    // The coder is named: the bytes are never sniffed for another format.
    std::strcpy(info->filename, "PCX:");
    std::strcpy(info->magick, "PCX");
    ExceptionInfo exception;
    GetExceptionInfo(&exception);
    t_timedOut = false;
    t_deadline = std::chrono::steady_clock::now() + timeLimit;
    // Read from the caller's bytes in place: no second copy of the file.
    Image *image = BlobToImage(info, data.constData(), size_t(data.size()), &exception);
    bool failed = !image || exception.severity >= ErrorException || t_timedOut;
    if (!failed && overCaps(image))
        failed = true;
    if (!failed) {
        // Scaled down in the library, which frees its full-size pixels
        // before the image handed back is made.
        const QSize pixels(int(image->columns), int(image->rows));
        const QSize shown = shownSize(pixels, size);
        if (shown != pixels) {
            Image *scaled = ScaleImage(image, ulong(shown.width()), ulong(shown.height()), &exception);
            DestroyImageList(image);
            image = scaled;
            failed = !image || exception.severity >= ErrorException || t_timedOut;
        }
    }
    t_deadline = std::chrono::steady_clock::time_point::max();
    DestroyExceptionInfo(&exception);
    DestroyImageInfo(info);

    QImage result;
    if (image && !failed)
        result = exportPixels(image);
    if (image)
        DestroyImageList(image);
#if defined(__GLIBC__)
    // The coder's buffers are freed into this worker thread's own heap,
    // which keeps them resident for the next decode on this thread; with a
    // few workers that would hold several pages' worth beside the budget.
    malloc_trim(0);
#endif
    return result;
}

int GraphicsMagickDecoder::libraryReads()
{
    return s_libraryReads.load();
}
