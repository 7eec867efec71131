// The module that holds GraphicsMagick (see GraphicsMagickCoder.h).
#include "GraphicsMagickCoder.h"

#include "DecodeMemoryBudget.h"
#include "GraphicsMagickDecoder.h"

#include <magick/api.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <chrono>
#include <cstring>
#include <mutex>

namespace {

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

extern "C" __attribute__((visibility("default"))) bool
orvelGraphicsMagickDecode(const QByteArray *data, const QSize *size, long long timeLimitMs, QImage *result)
{
    initialise();
    ImageInfo *info = CloneImageInfo(nullptr);
    // The coder is named: the bytes are never sniffed for another format.
    std::strcpy(info->filename, "PCX:");
    std::strcpy(info->magick, "PCX");
    ExceptionInfo exception;
    GetExceptionInfo(&exception);
    t_timedOut = false;
    t_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeLimitMs);
    // Read from the caller's bytes in place: no second copy of the file.
    Image *image = BlobToImage(info, data->constData(), size_t(data->size()), &exception);
    bool failed = !image || exception.severity >= ErrorException || t_timedOut;
    if (!failed && overCaps(image))
        failed = true;
    if (!failed) {
        // Scaled down in the library, which frees its full-size pixels
        // before the image handed back is made.
        const QSize pixels(int(image->columns), int(image->rows));
        const QSize shown = GraphicsMagickDecoder::shownSize(pixels, *size);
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

    *result = image && !failed ? exportPixels(image) : QImage();
    if (image)
        DestroyImageList(image);
#if defined(__GLIBC__)
    // The coder's buffers are freed into this worker thread's own heap,
    // which keeps them resident for the next decode on this thread; with a
    // few workers that would hold several pages' worth beside the budget.
    malloc_trim(0);
#endif
    return !result->isNull();
}
