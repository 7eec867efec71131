#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <list>
#include <memory>

// Renders the pages of one PDF file off the GUI thread and keeps them.
//
// A few worker threads each own their own document of the file: poppler
// must never see one document used from two threads, so the GUI thread's
// document (the content loader's) is only asked for sizes, links and the
// outline. With two workers both pages of a spread render at once, and a
// prefetch never holds up the shown page. Jobs are taken in the order given
// (the shown row first, then the rows beside it); a new request replaces
// the queued jobs before they start and stops a running render that it no
// longer wants, so that a reader jumping through the book waits only for
// the page in front of them. Finished images come back to the GUI thread
// and go into a byte-bounded least-recently-used cache keyed by page index
// and pixel size.
//
// Closing (destroying the renderer) drops the queued jobs and does not wait
// for a running render: the worker's state is shared, the render is told
// to abort, and its late result has nowhere to go.
class PdfPageRenderer : public QObject {
    Q_OBJECT

public:
    struct Job {
        int pageIndex = 0;
        QSize pixelSize;
        // Horizontal bands the workers render side by side (at most one per
        // worker): the shown page, when it is alone, arrives in about half
        // the time of one render.
        int bands = 1;
    };

    explicit PdfPageRenderer(const QString &filePath, QObject *parent = nullptr);
    ~PdfPageRenderer() override;

    // Replaces the queued jobs; jobs already in the cache are left out, a
    // job being rendered goes on, and a running render of a page no longer
    // asked for is stopped.
    void request(const QList<Job> &jobs);
    // The page at exactly that pixel size, null when not rendered yet.
    QImage cached(int pageIndex, const QSize &pixelSize);
    // Any cached image of the page (the largest), for a stand-in while the
    // exact size is rendered; null when none.
    QImage anyCached(int pageIndex) const;
    // A render that gave no image (a damaged page): drawn white, not cached.
    bool failed(int pageIndex, const QSize &pixelSize) const;

    // Every page's crop-box size in points, read by a worker once it is
    // first idle; empty until then.
    QList<QSizeF> pageSizes() const { return m_pageSizes; }

    qint64 cacheBytes() const { return m_bytes; }
    void setCacheLimit(qint64 bytes);
    static constexpr qint64 DefaultCacheLimit = 192ll * 1024 * 1024;
    // Renders are capped at this many pixels; a larger page is drawn scaled.
    static constexpr qint64 MaxPixels = 32ll * 1000 * 1000;
    // The render size of a page shown at `pixelSize`: scaled down with its
    // aspect kept when over the cap; empty for an empty size.
    static QSize cappedPixelSize(const QSizeF &pixelSize);
    // The number of render workers, each with its own document.
    static constexpr int WorkerCount = 2;

    // Test hooks: the threads renders ran on, the number of renders started
    // (a stopped one included), and a pause before every render (to hold a
    // render in flight).
    QSet<Qt::HANDLE> renderThreads() const;
    int renderCount() const;
    static void setRenderDelayForTests(int milliseconds);

signals:
    void pageRendered(int pageIndex, const QSize &pixelSize);

private:
    struct Shared;
    struct Key {
        int pageIndex;
        QSize size;
        bool operator==(const Key &o) const { return pageIndex == o.pageIndex && size == o.size; }
    };
    friend size_t qHash(const Key &key, size_t seed) { return qHashMulti(seed, key.pageIndex, key.size.width(), key.size.height()); }

    void deliver(int pageIndex, const QSize &pixelSize, const QImage &image);
    void evict();
    void deliverPageSizes(const QList<QSizeF> &sizes);
    void startWorker(int slot);

    QString m_filePath;
    std::shared_ptr<Shared> m_shared;
    std::list<Key> m_lru;
    QHash<Key, std::pair<QImage, std::list<Key>::iterator>> m_cache;
    QSet<Key> m_failed;
    QList<QSizeF> m_pageSizes;
    bool m_firstDelivered = false;
    qint64 m_bytes = 0;
    qint64 m_limit = DefaultCacheLimit;
};
