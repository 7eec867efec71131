#include "PageImageCache.h"

#include "DecodeMemoryBudget.h"
#include "Dispatch.h"
#include "GraphicsMagickDecoder.h"

#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QList>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens the file for reading only when it is a regular file. The check is
// made on the opened descriptor, and the open itself does not block on a
// FIFO, so a file swapped for a pipe after a check cannot stall the reader.
bool openRegularFile(const QString &path, QFile &file)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    // Reads of a regular file never block; clear the flag all the same.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

bool acceptableSize(const QSize &size)
{
    return size.isValid() && !size.isEmpty() && qint64(size.width()) * size.height() <= PageImageCache::kMaxPixels;
}

// What a decode on a worker waits, at most, for the shared memory budget;
// after that the page gives no image this time.
constexpr std::chrono::milliseconds kBudgetWait{30000};

// The GUI thread never waits for the budget: its decodes are small (a
// bookmark row's picture) and a busy budget only leaves that picture out.
std::chrono::milliseconds budgetWait()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread() ? std::chrono::milliseconds(0) : kBudgetWait;
}

// Whether Qt's reader decodes straight into the scaled size, holding only
// a few lines of the page at a time: JPEG by eighths, and PNG when it is
// not interlaced and decodes to 32 bits a pixel. Other PNGs (grey, with a
// palette, 16 bits a colour) and every other format are read whole first,
// then converted to 32 bits and scaled.
bool readsScaled(QImageReader &reader, const QByteArray &head)
{
    if (!reader.supportsOption(QImageIOHandler::ScaledSize))
        return false;
    const QByteArray format = reader.format();
    if (format == "jpeg" || format == "jpg")
        return true;
    if (format != "png")
        return false;
    // The header chunk's interlace byte follows the signature, the chunk's
    // length and type, and twelve bytes of its data.
    constexpr int InterlaceAt = 8 + 8 + 12;
    const bool interlaced = head.size() <= InterlaceAt || head.at(InterlaceAt) != 0;
    const QImage::Format decoded = reader.imageFormat();
    return !interlaced
        && (decoded == QImage::Format_RGB32 || decoded == QImage::Format_ARGB32
            || decoded == QImage::Format_ARGB32_Premultiplied);
}

// What Qt's readers hold to decode a page whose header states `stated`
// into `scaled`, beside `fixedBytes` the decoder keeps whatever the size
// read. A reader that scales while it decodes holds the scaled image and at
// most an eighth of the page more per side; the others hold the full image
// at its own depth (a 16-bit PNG takes eight bytes a pixel), its 32-bit
// copy and the scaled one. A size the header does not state is bounded by
// Qt's own allocation limit.
qint64 qtDecodeCost(QImageReader &reader, const QByteArray &head, const QSize &stated, const QSize &scaled,
                    qint64 fixedBytes)
{
    constexpr qint64 BytesPerPixel = 4;
    if (!stated.isValid())
        return std::max<qint64>(1, qint64(QImageReader::allocationLimit()) * 1024 * 1024);
    const QImage::Format format = reader.imageFormat();
    const qint64 ownBytesPerPixel =
        format == QImage::Format_Invalid ? BytesPerPixel : std::max(1, QImage::toPixelFormat(format).bitsPerPixel() / 8);
    const auto area = [](const QSize &s) { return qint64(s.width()) * s.height(); };
    if (!scaled.isValid())
        return std::max<qint64>(1, fixedBytes + area(stated) * std::max(BytesPerPixel, ownBytesPerPixel));
    if (readsScaled(reader, head)) {
        const QSize working =
            stated.boundedTo(scaled + QSize((stated.width() + 7) / 8, (stated.height() + 7) / 8));
        return std::max<qint64>(1, fixedBytes + (area(working) + area(scaled)) * BytesPerPixel);
    }
    return std::max<qint64>(1, fixedBytes + area(stated) * (ownBytesPerPixel + BytesPerPixel)
                                   + area(scaled) * BytesPerPixel);
}

// How far into a JPEG its frame and first scan headers are looked for;
// past that the worst case is assumed.
constexpr qint64 kJpegHeadBytes = 256 * 1024;

// What the JPEG library keeps, whatever size the picture is read at, when
// the picture comes in more than one scan (progressive, or its colours in
// separate scans): every coefficient of the whole picture, two bytes each,
// which for a 10,000 × 10,000 page is 300 MB. 0 for a picture read in one
// pass or for no JPEG; for a JPEG whose headers cannot be followed within
// kJpegHeadBytes, the most its stated size could take (four full colours).
qint64 jpegCoefficientBytes(const QByteArray &head, const QSize &stated)
{
    const auto byteAt = [&head](qint64 at) { return at < head.size() ? int(quint8(head.at(at))) : -1; };
    if (byteAt(0) != 0xFF || byteAt(1) != 0xD8)
        return 0;
    const qint64 worst = stated.isValid() ? qint64(stated.width() + 15) * (stated.height() + 15) * 4 * 2 : 0;
    struct Component {
        int h = 1;
        int v = 1;
    };
    QList<Component> components;
    int width = 0;
    int height = 0;
    bool progressive = false;
    int scanComponents = -1;
    qint64 at = 2;
    while (scanComponents < 0) {
        if (byteAt(at) != 0xFF)
            return worst;
        while (byteAt(at) == 0xFF)
            ++at;
        const int marker = byteAt(at++);
        if (marker < 0)
            return worst;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue; // no length
        const int length = byteAt(at) < 0 || byteAt(at + 1) < 0 ? -1 : byteAt(at) << 8 | byteAt(at + 1);
        if (length < 2 || at + length > head.size())
            return worst;
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame && length >= 8) {
            progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
            height = byteAt(at + 3) << 8 | byteAt(at + 4);
            width = byteAt(at + 5) << 8 | byteAt(at + 6);
            const int count = byteAt(at + 7);
            components.clear();
            for (int i = 0; i < count && 8 + 3 * i + 2 < length; ++i) {
                const int sampling = byteAt(at + 9 + 3 * i);
                components.append(Component{std::max(1, sampling >> 4), std::max(1, sampling & 0x0F)});
            }
        } else if (marker == 0xDA) {
            scanComponents = length > 2 ? byteAt(at + 2) : 0;
        }
        at += length;
    }
    if (components.isEmpty() || width <= 0 || height <= 0)
        return worst;
    if (!progressive && scanComponents >= components.size())
        return 0;
    int hMax = 1;
    int vMax = 1;
    for (const Component &c : std::as_const(components)) {
        hMax = std::max(hMax, c.h);
        vMax = std::max(vMax, c.v);
    }
    // Blocks of 8 × 8 per component, rounded up to whole sampling units.
    const auto blocks = [](qint64 pixels, int factor, int maxFactor) {
        const qint64 samples = (pixels * factor + maxFactor - 1) / maxFactor;
        const qint64 count = (samples + 7) / 8;
        return (count + factor - 1) / factor * factor;
    };
    qint64 bytes = 0;
    for (const Component &c : std::as_const(components))
        bytes += blocks(width, c.h, hMax) * blocks(height, c.v, vMax) * 64 * 2;
    return bytes;
}

} // namespace

PageImageCache::PageImageCache(QObject *parent)
    : QObject(parent)
    , m_pool(std::make_unique<QThreadPool>())
{
    m_pool->setMaxThreadCount(std::max(2, QThread::idealThreadCount() / 2));
    // One worker is started now and waits, so that the first page asked for
    // (the opening page) does not also wait for a thread to be created.
    m_pool->start([] {});
}

PageImageCache::~PageImageCache()
{
    for (auto &pending : m_pending)
        pending.cancelled->store(true);
    m_pool->clear();
    m_pool->waitForDone();
}

PageImageCache &PageImageCache::sharedCache()
{
    static PageImageCache cache;
    return cache;
}

QString PageImageCache::cacheKey(const QString &path, const QSize &size)
{
    return QStringLiteral("%1x%2|").arg(size.width()).arg(size.height()) + path;
}

QSize PageImageCache::headerSize(const QString &path)
{
    QFile file;
    if (!openRegularFile(path, file))
        return QSize();
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);
    QSize size = reader.size();
    // Qt's readers first; a format they do not know may be the second
    // decoder's, under that decoder's own caps.
    if (!size.isValid() && !reader.canRead()) {
        const QByteArray header = file.seek(0) ? file.read(128) : QByteArray();
        size = GraphicsMagickDecoder::withinCaps(header) ? GraphicsMagickDecoder::headerSize(header) : QSize();
    }
    return acceptableSize(size) ? size : QSize();
}

QImage PageImageCache::decode(const QString &path, const QSize &size)
{
    return decode(path, size, DecodeMemoryBudget::shared());
}

QImage PageImageCache::decode(const QString &path, const QSize &size, DecodeMemoryBudget &budget)
{
    return decode(path, size, budget, nullptr);
}

QImage PageImageCache::decode(const QString &path, const QSize &size, DecodeMemoryBudget &budget, bool *lasting)
{
    return decode(path, size, budget, lasting, false);
}

QImage PageImageCache::decodeWithinShare(const QString &path, const QSize &size, DecodeMemoryBudget &budget,
                                         bool *lasting)
{
    return decode(path, size, budget, lasting, true);
}

QImage PageImageCache::decode(const QString &path, const QSize &size, DecodeMemoryBudget &budget, bool *lasting,
                              bool withinShare)
{
    // A failure is lasting unless only the budget was busy.
    if (lasting)
        *lasting = true;
    QFile file;
    if (!openRegularFile(path, file))
        return QImage();
    // Read before Qt's readers move through the file.
    const QByteArray head = file.peek(kJpegHeadBytes);
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    // Decoded as stored, so that the size agrees with the header's size.
    reader.setAutoTransform(false);
    const auto reserve = [&budget, lasting](qint64 cost) {
        DecodeMemoryBudget::Reservation held = budget.reserve(cost, budgetWait());
        if (!held.isValid() && lasting)
            *lasting = cost > budget.largestReservation();
        return held;
    };
    if (!reader.canRead()) {
        // Not a format Qt reads: PCX pages go to the second decoder, on
        // this worker, under that decoder's caps and with the whole file's
        // bytes counted against the budget, as it holds them all.
        const QByteArray header = head.left(128);
        const qint64 fileBytes = file.size();
        if (!GraphicsMagickDecoder::handles(header) || fileBytes > GraphicsMagickDecoder::kMaxFileBytes)
            return QImage();
        const qint64 cost = GraphicsMagickDecoder::memoryCost(header, fileBytes, size);
        if (cost <= 0)
            return QImage();
        const DecodeMemoryBudget::Reservation held = reserve(cost);
        if (!held.isValid() || !file.seek(0))
            return QImage();
        return GraphicsMagickDecoder::decode(file.readAll(), size);
    }
    const QSize stated = reader.size();
    // A format whose header states no size is decoded under Qt's own
    // allocation limit; one that states too large a size is refused here.
    if (stated.isValid() && !acceptableSize(stated))
        return QImage();
    const qint64 fixedBytes = jpegCoefficientBytes(head, stated);
    QSize scaled;
    if (stated.isValid() && size.isValid() && !size.isEmpty()
        && (stated.width() > size.width() || stated.height() > size.height())) {
        scaled = stated.scaled(size, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        // A picture sized from the page's proportions can differ from the
        // kept aspect by a rounding pixel; decoded at the picture's own size
        // the image is copied on every paint, not resampled.
        if (std::abs(scaled.width() - size.width()) <= 1 && std::abs(scaled.height() - size.height()) <= 1)
            scaled = size;
    }
    qint64 cost = qtDecodeCost(reader, head, stated, scaled, fixedBytes);
    // A very large page zoomed in would need more than one decode may hold:
    // read it at the largest size that fits instead, and let the picture
    // draw it scaled up, rather than show no page at all.
    if (withinShare && stated.isValid() && cost > budget.largestReservation()) {
        const QSize from = scaled.isValid() ? scaled : stated;
        for (double factor = 0.9; factor > 0.01; factor *= 0.9) {
            const QSize smaller = stated.scaled(from * factor, Qt::KeepAspectRatio);
            if (smaller.width() < 16 || smaller.height() < 16)
                break;
            const qint64 smallerCost = qtDecodeCost(reader, head, stated, smaller, fixedBytes);
            if (smallerCost <= budget.largestReservation()) {
                scaled = smaller;
                cost = smallerCost;
                break;
            }
        }
    }
    if (scaled.isValid())
        reader.setScaledSize(scaled);
    // More than one decode may hold is refused at once by the budget.
    const DecodeMemoryBudget::Reservation held = reserve(cost);
    if (!held.isValid())
        return QImage();
    QImage image = reader.read();
    if (image.isNull() || qint64(image.width()) * image.height() > kMaxPixels)
        return QImage();
    return image;
}

int PageImageCache::request(const QString &path, const QSize &size, Priority priority, QObject *receiver,
                            Handler handler, const QString &slot)
{
    const QString key = cacheKey(path, size);
    if (!slot.isEmpty()) {
        for (auto it = m_pending.begin(); it != m_pending.end();) {
            if (it->slot == slot && it->receiver == receiver) {
                it->cancelled->store(true);
                it = m_pending.erase(it);
            } else {
                ++it;
            }
        }
    }
    const QImage hit = cached(path, size);
    // A picture that failed to decode is not decoded again for every
    // repaint that asks for it.
    if (!hit.isNull() || m_failed.contains(key)) {
        if (handler)
            handler(hit);
        return 0;
    }
    const int id = m_nextId++;
    Pending pending;
    pending.key = key;
    pending.slot = slot;
    pending.receiver = receiver;
    pending.hadReceiver = receiver != nullptr;
    pending.handler = std::move(handler);
    pending.cancelled = std::make_shared<std::atomic<bool>>(false);
    auto cancelled = pending.cancelled;
    m_pending.insert(id, std::move(pending));

    ++m_queuedDecodes;
    QPointer<PageImageCache> self(this);
    m_pool->start(
        [self, cancelled, id, path, size]() {
            if (cancelled->load())
                return;
            bool lasting = true;
            const QImage image = decodeWithinShare(path, size, DecodeMemoryBudget::shared(), &lasting);
            if (cancelled->load())
                return;
            Dispatch::main([self, cancelled, id, image, lasting]() {
                if (self && !cancelled->load())
                    self->deliver(id, image, lasting);
            });
        },
        int(priority));
    return id;
}

void PageImageCache::cancel(int requestId)
{
    auto it = m_pending.find(requestId);
    if (it == m_pending.end())
        return;
    it->cancelled->store(true);
    m_pending.erase(it);
}

void PageImageCache::deliver(int requestId, const QImage &image, bool lasting)
{
    auto it = m_pending.find(requestId);
    if (it == m_pending.end())
        return;
    Pending pending = std::move(*it);
    m_pending.erase(it);
    if (!image.isNull())
        insert(pending.key, image);
    else if (lasting)
        m_failed.insert(pending.key);
    if (pending.hadReceiver && !pending.receiver)
        return;
    if (pending.handler)
        pending.handler(image);
}

QImage PageImageCache::cached(const QString &path, const QSize &size)
{
    auto found = m_index.find(cacheKey(path, size));
    if (found == m_index.end())
        return QImage();
    // Most recently used moves to the front.
    m_entries.splice(m_entries.begin(), m_entries, found.value());
    return m_entries.front().image;
}

QSize PageImageCache::imageSize(const QString &path)
{
    auto found = m_sizes.constFind(path);
    if (found != m_sizes.constEnd())
        return found.value();
    const QSize size = headerSize(path);
    m_sizes.insert(path, size);
    return size;
}

void PageImageCache::insert(const QString &key, const QImage &image)
{
    auto found = m_index.find(key);
    if (found != m_index.end()) {
        m_cachedBytes -= found.value()->image.sizeInBytes();
        m_entries.erase(found.value());
        m_index.erase(found);
    }
    // An image larger than the whole budget is handed over but not kept.
    if (image.sizeInBytes() > m_byteBudget)
        return;
    m_entries.push_front(Entry{key, image});
    m_index.insert(key, m_entries.begin());
    m_cachedBytes += image.sizeInBytes();
    evict();
}

void PageImageCache::evict()
{
    while (m_cachedBytes > m_byteBudget && !m_entries.empty()) {
        const Entry &last = m_entries.back();
        m_cachedBytes -= last.image.sizeInBytes();
        m_index.remove(last.key);
        m_entries.pop_back();
    }
}

void PageImageCache::setByteBudget(qint64 bytes)
{
    m_byteBudget = std::max<qint64>(0, bytes);
    evict();
}

void PageImageCache::waitForDone()
{
    m_pool->waitForDone();
}
