#include "PageImageCache.h"

#include "DecodeMemoryBudget.h"
#include "Dispatch.h"
#include "GraphicsMagickDecoder.h"

#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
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

// What Qt's readers hold to decode a page whose header states `stated`
// into `scaled`. A reader that scales while it decodes (PNG line by line,
// JPEG by eighths) holds the scaled image and at most an eighth of the page
// more per side; the others hold the full image and the scaled one. A size
// the header does not state is bounded by Qt's own allocation limit.
qint64 qtDecodeCost(const QImageReader &reader, const QSize &stated, const QSize &scaled)
{
    constexpr qint64 BytesPerPixel = 4;
    if (!stated.isValid())
        return std::max<qint64>(1, qint64(QImageReader::allocationLimit()) * 1024 * 1024);
    const auto area = [](const QSize &s) { return qint64(s.width()) * s.height(); };
    if (!scaled.isValid())
        return std::max<qint64>(1, area(stated) * BytesPerPixel);
    QSize working = stated;
    if (reader.supportsOption(QImageIOHandler::ScaledSize))
        working = stated.boundedTo(scaled + QSize((stated.width() + 7) / 8, (stated.height() + 7) / 8));
    return std::max<qint64>(1, (area(working) + area(scaled)) * BytesPerPixel);
}

// The first bytes of a file Qt's readers did not take, for the second
// decoder's header check.
QByteArray headerBytes(QFile &file)
{
    if (!file.seek(0))
        return QByteArray();
    return file.read(128);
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
        const QByteArray header = headerBytes(file);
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
    QFile file;
    if (!openRegularFile(path, file))
        return QImage();
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    // Decoded as stored, so that the size agrees with the header's size.
    reader.setAutoTransform(false);
    if (!reader.canRead()) {
        // Not a format Qt reads: PCX pages go to the second decoder, on
        // this worker, under that decoder's caps and with the whole file's
        // bytes counted against the budget, as it holds them all.
        const QByteArray header = headerBytes(file);
        const qint64 fileBytes = file.size();
        if (!GraphicsMagickDecoder::handles(header) || fileBytes > GraphicsMagickDecoder::kMaxFileBytes)
            return QImage();
        const qint64 cost = GraphicsMagickDecoder::memoryCost(header, fileBytes, size);
        if (cost <= 0)
            return QImage();
        const DecodeMemoryBudget::Reservation held = budget.reserve(cost, budgetWait());
        if (!held.isValid() || !file.seek(0))
            return QImage();
        return GraphicsMagickDecoder::decode(file.readAll(), size);
    }
    const QSize stated = reader.size();
    // A format whose header states no size is decoded under Qt's own
    // allocation limit; one that states too large a size is refused here.
    if (stated.isValid() && !acceptableSize(stated))
        return QImage();
    QSize scaled;
    if (stated.isValid() && size.isValid() && !size.isEmpty()
        && (stated.width() > size.width() || stated.height() > size.height())) {
        scaled = stated.scaled(size, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        // A picture sized from the page's proportions can differ from the
        // kept aspect by a rounding pixel; decoded at the picture's own size
        // the image is copied on every paint, not resampled.
        if (std::abs(scaled.width() - size.width()) <= 1 && std::abs(scaled.height() - size.height()) <= 1)
            scaled = size;
        reader.setScaledSize(scaled);
    }
    const DecodeMemoryBudget::Reservation held = budget.reserve(qtDecodeCost(reader, stated, scaled), budgetWait());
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
    if (!hit.isNull()) {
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

    QPointer<PageImageCache> self(this);
    m_pool->start(
        [self, cancelled, id, path, size]() {
            if (cancelled->load())
                return;
            const QImage image = decode(path, size);
            if (cancelled->load())
                return;
            Dispatch::main([self, cancelled, id, image]() {
                if (self && !cancelled->load())
                    self->deliver(id, image);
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

void PageImageCache::deliver(int requestId, const QImage &image)
{
    auto it = m_pending.find(requestId);
    if (it == m_pending.end())
        return;
    Pending pending = std::move(*it);
    m_pending.erase(it);
    if (!image.isNull())
        insert(pending.key, image);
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
