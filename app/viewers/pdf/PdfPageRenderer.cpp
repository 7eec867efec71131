#include "PdfPageRenderer.h"

#include "Dispatch.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QThread>

#include <poppler-qt6.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

Q_LOGGING_CATEGORY(lcPoppler, "orvel.pdf.poppler")

namespace {

std::atomic<int> g_renderDelay{0};

void popplerMessage(const QString &message, const QVariant &)
{
    qCDebug(lcPoppler).noquote() << message;
}

bool shouldAbort(const QVariant &closure)
{
    const auto *flag = reinterpret_cast<const std::atomic<bool> *>(closure.value<quintptr>());
    return flag && flag->load();
}

} // namespace

struct PdfPageRenderer::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> queue;
    bool closed = false;
    // Set on close, so that a render in flight stops early.
    std::atomic<bool> abort{false};
    QPointer<PdfPageRenderer> receiver;
    QSet<Qt::HANDLE> threads;
    int renders = 0;
};

PdfPageRenderer::PdfPageRenderer(const QString &filePath, QObject *parent)
    : QObject(parent)
    , m_shared(std::make_shared<Shared>())
{
    static std::once_flag once;
    std::call_once(once, [] { Poppler::setDebugErrorFunction(popplerMessage, QVariant()); });

    m_shared->receiver = this;
    std::thread([shared = m_shared, filePath] {
        std::unique_ptr<Poppler::Document> document = Poppler::Document::load(filePath);
        if (document) {
            document->setRenderHint(Poppler::Document::Antialiasing);
            document->setRenderHint(Poppler::Document::TextAntialiasing);
        }
        for (;;) {
            Job job;
            {
                std::unique_lock lock(shared->mutex);
                shared->wake.wait(lock, [&] { return shared->closed || !shared->queue.empty(); });
                if (shared->closed)
                    return;
                job = shared->queue.front();
                shared->queue.pop_front();
                shared->threads.insert(QThread::currentThreadId());
                ++shared->renders;
            }
            if (const int delay = g_renderDelay.load())
                QThread::msleep(delay);
            QImage image;
            std::unique_ptr<Poppler::Page> page(document ? document->page(job.pageIndex) : nullptr);
            const QSizeF points = page ? page->pageSizeF() : QSizeF();
            if (page && points.width() > 0 && points.height() > 0 && !shared->abort) {
                const double xres = 72.0 * job.pixelSize.width() / points.width();
                const double yres = 72.0 * job.pixelSize.height() / points.height();
                image = page->renderToImage(xres, yres, 0, 0, job.pixelSize.width(), job.pixelSize.height(),
                                            Poppler::Page::Rotate0, nullptr, nullptr, shouldAbort,
                                            QVariant::fromValue(quintptr(&shared->abort)));
            }
            if (shared->abort)
                return;
            Dispatch::main([shared, job, image] {
                if (shared->receiver)
                    shared->receiver->deliver(job.pageIndex, job.pixelSize, image);
            });
        }
    }).detach();
}

PdfPageRenderer::~PdfPageRenderer()
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->closed = true;
    m_shared->abort = true;
    m_shared->queue.clear();
    m_shared->wake.notify_all();
}

void PdfPageRenderer::request(const QList<Job> &jobs)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->queue.clear();
    for (const Job &job : jobs) {
        const Key key{job.pageIndex, job.pixelSize};
        if (job.pixelSize.isEmpty() || m_cache.contains(key) || m_failed.contains(key))
            continue;
        m_shared->queue.push_back(job);
    }
    m_shared->wake.notify_all();
}

QImage PdfPageRenderer::cached(int pageIndex, const QSize &pixelSize)
{
    auto it = m_cache.find(Key{pageIndex, pixelSize});
    if (it == m_cache.end())
        return QImage();
    m_lru.splice(m_lru.begin(), m_lru, it->second);
    return it->first;
}

QImage PdfPageRenderer::anyCached(int pageIndex) const
{
    QImage best;
    for (auto it = m_cache.cbegin(); it != m_cache.cend(); ++it) {
        if (it.key().pageIndex == pageIndex && it->first.width() > best.width())
            best = it->first;
    }
    return best;
}

bool PdfPageRenderer::failed(int pageIndex, const QSize &pixelSize) const
{
    return m_failed.contains(Key{pageIndex, pixelSize});
}

void PdfPageRenderer::setCacheLimit(qint64 bytes)
{
    m_limit = bytes;
    evict();
}

QSize PdfPageRenderer::cappedPixelSize(const QSizeF &pixelSize)
{
    const double area = pixelSize.width() * pixelSize.height();
    if (!(area > 0))
        return QSize();
    const double factor = area > MaxPixels ? std::sqrt(MaxPixels / area) : 1.0;
    return QSize(std::max(1, int(std::floor(pixelSize.width() * factor))),
                 std::max(1, int(std::floor(pixelSize.height() * factor))));
}

QSet<Qt::HANDLE> PdfPageRenderer::renderThreads() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->threads;
}

int PdfPageRenderer::renderCount() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->renders;
}

void PdfPageRenderer::setRenderDelayForTests(int milliseconds)
{
    g_renderDelay = milliseconds;
}

void PdfPageRenderer::deliver(int pageIndex, const QSize &pixelSize, const QImage &image)
{
    const Key key{pageIndex, pixelSize};
    if (image.isNull()) {
        m_failed.insert(key);
    } else if (!m_cache.contains(key)) {
        m_lru.push_front(key);
        m_cache.insert(key, {image, m_lru.begin()});
        m_bytes += image.sizeInBytes();
        evict();
    }
    emit pageRendered(pageIndex, pixelSize);
}

void PdfPageRenderer::evict()
{
    // The newest image always stays, even when it alone is over the limit.
    while (m_bytes > m_limit && m_lru.size() > 1) {
        const Key key = m_lru.back();
        m_lru.pop_back();
        m_bytes -= m_cache.value(key).first.sizeInBytes();
        m_cache.remove(key);
    }
}
