#include "PdfPageRenderer.h"

#include "Dispatch.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QThread>

#include <poppler-qt6.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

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

struct PdfPageRenderer::Shared : std::enable_shared_from_this<PdfPageRenderer::Shared> {
    // One page at one size, rendered whole or in bands.
    struct Render {
        Job job;
        int bandsLeft = 0;
        // A band was stopped: the image is unfinished and is dropped.
        bool spoiled = false;
        // A band gave no image: the page is damaged.
        bool failed = false;
        QImage image;
        // The image's rows, taken on the GUI thread: the workers copy their
        // bands into disjoint rows without touching the QImage itself.
        uchar *bits = nullptr;
        qsizetype bytesPerLine = 0;
    };
    struct Task {
        std::shared_ptr<Render> render;
        QRect band;
    };
    struct Worker {
        bool busy = false;
        Task task;
        // Set when a request no longer wants the page (or on close), so that
        // the render ends early.
        std::atomic<bool> stop{false};
    };

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Task> queue;
    // Renders with a band queued or running.
    std::vector<std::shared_ptr<Render>> inFlight;
    bool closed = false;
    std::array<Worker, WorkerCount> workers;
    QPointer<PdfPageRenderer> receiver;
    QSet<Qt::HANDLE> threads;
    int renders = 0;

    void run(const QString &filePath, int slot);
};

void PdfPageRenderer::Shared::run(const QString &filePath, int slot)
{
    Worker &worker = workers[size_t(slot)];
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(filePath);
    if (document) {
        document->setRenderHint(Poppler::Document::Antialiasing);
        document->setRenderHint(Poppler::Document::TextAntialiasing);
    }
    bool warmed = false;
    // The first worker starts with the opening page and warms up once it
    // is idle; the others, started after it, warm up before their first
    // page.
    bool worked = slot != 0;
    for (;;) {
        Task task;
        bool warmNow = false;
        {
            std::unique_lock lock(mutex);
            if (!warmed && worked && !closed && (slot != 0 || queue.empty())) {
                warmNow = true;
            } else {
                wake.wait(lock, [&] { return closed || !queue.empty(); });
                if (closed)
                    return;
                task = queue.front();
                queue.pop_front();
                worker.busy = true;
                worker.task = task;
                worker.stop = false;
                threads.insert(QThread::currentThreadId());
                ++renders;
            }
        }
        if (warmNow) {
            // Read the whole page tree now. Poppler reads it only as far as
            // a page asked for, so the first jump deep into a long book
            // would otherwise read hundreds of pages' entries while the
            // reader waits. The first worker also hands the page sizes to
            // the view, whose own document then need not read the tree on
            // the GUI thread.
            warmed = true;
            const int count = document ? document->numPages() : 0;
            if (count > 0) {
                std::unique_ptr<Poppler::Page> last(document->page(count - 1));
                // A document's first render also loads its fonts; done on a
                // tiny image here, it is not done while a reader waits.
                if (slot != 0) {
                    if (std::unique_ptr<Poppler::Page> first(document->page(0)); first)
                        first->renderToImage(4, 4);
                }
                if (slot == 0) {
                    QList<QSizeF> sizes;
                    sizes.reserve(count);
                    for (int i = 0; i < count; ++i) {
                        std::unique_ptr<Poppler::Page> page(document->page(i));
                        sizes << (page ? page->pageSizeF() : QSizeF());
                    }
                    Dispatch::main([self = shared_from_this(), sizes] {
                        if (self->receiver)
                            self->receiver->deliverPageSizes(sizes);
                    });
                }
            }
            continue;
        }
        worked = true;
        if (const int delay = g_renderDelay.load())
            QThread::msleep(delay);
        Render &render = *task.render;
        QImage band;
        std::unique_ptr<Poppler::Page> page(document && !worker.stop ? document->page(render.job.pageIndex) : nullptr);
        const QSizeF points = page ? page->pageSizeF() : QSizeF();
        if (page && points.width() > 0 && points.height() > 0) {
            const QSize pixels = render.job.pixelSize;
            band = page->renderToImage(72.0 * pixels.width() / points.width(), 72.0 * pixels.height() / points.height(),
                                       task.band.x(), task.band.y(), task.band.width(), task.band.height(),
                                       Poppler::Page::Rotate0, nullptr, nullptr, shouldAbort,
                                       QVariant::fromValue(quintptr(&worker.stop)));
        }
        const bool stopped = worker.stop.load();
        // Drawn as it is on every paint: converted once here, not on the GUI
        // thread each time.
        if (!stopped && !band.isNull()) {
            const QImage::Format format = render.bits ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
            if (band.format() != QImage::Format_RGB32 && band.format() != format)
                band.convertTo(format);
            if (render.bits && band.size() == task.band.size()) {
                // Rows of its own band only: no other worker writes there.
                for (int y = 0; y < band.height(); ++y)
                    std::memcpy(render.bits + (task.band.y() + y) * render.bytesPerLine
                                    + qsizetype(task.band.x()) * 4,
                                band.constScanLine(y), size_t(band.width()) * 4);
            }
        }
        bool done;
        {
            std::lock_guard lock(mutex);
            worker.busy = false;
            worker.task = Task();
            if (closed)
                return;
            if (stopped)
                render.spoiled = true;
            else if (band.isNull() || (render.bits && band.size() != task.band.size()))
                render.failed = true;
            else if (!render.bits)
                render.image = band;
            done = --render.bandsLeft == 0;
            if (done)
                std::erase(inFlight, task.render);
        }
        // A stopped render is unfinished: neither an image nor a failure.
        if (!done || render.spoiled)
            continue;
        const QImage image = render.failed ? QImage() : render.image;
        const Job job = render.job;
        Dispatch::main([self = shared_from_this(), job, image] {
            if (self->receiver)
                self->receiver->deliver(job.pageIndex, job.pixelSize, image);
        });
    }
}

PdfPageRenderer::PdfPageRenderer(const QString &filePath, QObject *parent)
    : QObject(parent)
    , m_shared(std::make_shared<Shared>())
{
    static std::once_flag once;
    std::call_once(once, [] { Poppler::setDebugErrorFunction(popplerMessage, QVariant()); });

    m_shared->receiver = this;
    m_filePath = filePath;
    // The other workers start once the opening page is in: until then they
    // would only load the file and its fonts beside the one render the
    // reader waits for.
    startWorker(0);
}

void PdfPageRenderer::startWorker(int slot)
{
    std::thread([shared = m_shared, filePath = m_filePath, slot] { shared->run(filePath, slot); }).detach();
}

PdfPageRenderer::~PdfPageRenderer()
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->closed = true;
    for (auto &worker : m_shared->workers)
        worker.stop = true;
    m_shared->queue.clear();
    m_shared->inFlight.clear();
    m_shared->wake.notify_all();
}

void PdfPageRenderer::request(const QList<Job> &jobs)
{
    using Render = Shared::Render;
    using Task = Shared::Task;
    auto same = [](const Job &a, const Job &b) { return a.pageIndex == b.pageIndex && a.pixelSize == b.pixelSize; };

    std::lock_guard lock(m_shared->mutex);
    std::deque<Task> queued = std::move(m_shared->queue);
    m_shared->queue.clear();
    std::vector<std::shared_ptr<Render>> renders;
    // Renders under way that are still wanted go on; the others stop.
    for (const std::shared_ptr<Render> &render : m_shared->inFlight) {
        const bool wanted =
            std::any_of(jobs.cbegin(), jobs.cend(), [&](const Job &job) { return same(job, render->job); });
        if (wanted) {
            renders.push_back(render);
            continue;
        }
        render->spoiled = true;
        for (auto &worker : m_shared->workers) {
            if (worker.busy && worker.task.render == render)
                worker.stop = true;
        }
    }
    std::vector<std::shared_ptr<Render>> kept;
    for (const Job &job : jobs) {
        const Key key{job.pageIndex, job.pixelSize};
        if (job.pixelSize.isEmpty() || m_cache.contains(key) || m_failed.contains(key))
            continue;
        auto found = std::find_if(renders.begin(), renders.end(),
                                  [&](const std::shared_ptr<Render> &render) { return same(render->job, job); });
        if (found != renders.end()) {
            // Its bands not started yet go back in the order asked now.
            for (const Task &task : queued) {
                if (task.render == *found)
                    m_shared->queue.push_back(task);
            }
            kept.push_back(*found);
            renders.erase(found);
            continue;
        }
        if (std::any_of(kept.cbegin(), kept.cend(), [&](const auto &render) { return same(render->job, job); }))
            continue;
        auto render = std::make_shared<Render>();
        render->job = job;
        // The first page is rendered whole: a worker's first render also
        // loads the book's fonts, which bands would make every worker do
        // while the reader waits.
        const int most = std::min(WorkerCount, std::max(1, job.pixelSize.height() / 64));
        const int bands = m_firstDelivered ? std::clamp(job.bands, 1, most) : 1;
        render->bandsLeft = bands;
        if (bands > 1) {
            render->image = QImage(job.pixelSize, QImage::Format_RGB32);
            if (render->image.isNull())
                continue;
            render->bits = render->image.bits();
            render->bytesPerLine = render->image.bytesPerLine();
        }
        const int height = (job.pixelSize.height() + bands - 1) / bands;
        for (int b = 0; b < bands; ++b) {
            const int top = b * height;
            m_shared->queue.push_back(
                {render, QRect(0, top, job.pixelSize.width(), std::min(height, job.pixelSize.height() - top))});
        }
        kept.push_back(render);
    }
    // Every wanted render is kept; `renders` holds none by now.
    m_shared->inFlight = std::move(kept);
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
    if (!(area > 0) || !std::isfinite(area))
        return QSize();
    const double factor = area > MaxPixels ? std::sqrt(double(MaxPixels) / area) : 1.0;
    // A side thinner than a pixel still gets one; the other side then gives
    // way, so that a sliver of a page stays within the cap as well.
    const double width = std::clamp(std::floor(pixelSize.width() * factor), 1.0, double(MaxPixels));
    const double height = std::clamp(std::floor(pixelSize.height() * factor), 1.0, std::floor(MaxPixels / width));
    return QSize(int(width), int(height));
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
    const bool first = !m_firstDelivered;
    m_firstDelivered = true;
    const Key key{pageIndex, pixelSize};
    if (image.isNull()) {
        m_failed.insert(key);
    } else if (!m_cache.contains(key)) {
        m_lru.push_front(key);
        m_cache.insert(key, {image, m_lru.begin()});
        m_bytes += image.sizeInBytes();
        evict();
    }
    const QPointer<PdfPageRenderer> alive(this);
    emit pageRendered(pageIndex, pixelSize);
    if (!alive)
        return;
    // Once the opening page is painted (the view repaints inside the
    // signal), not before: starting a thread and loading the file beside
    // that paint only delays it.
    if (first) {
        for (int slot = 1; slot < WorkerCount; ++slot)
            startWorker(slot);
    }
}

void PdfPageRenderer::deliverPageSizes(const QList<QSizeF> &sizes)
{
    m_pageSizes = sizes;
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
