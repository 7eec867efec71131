#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QString>

#include <atomic>
#include <functional>
#include <list>
#include <memory>

class DecodeMemoryBudget;
class QThreadPool;

// Decodes the page and thumbnail files of image books off the GUI thread and
// keeps the results under one byte budget, least recently used first out.
//
// The files come from downloaded or imported archives, so decoding is
// bounded: only regular files are read (a FIFO named like a page would block
// a worker for ever), a header claiming more than 100 megapixels (10 for
// the pages that go through GraphicsMagick) is refused before decoding, and
// Qt's own allocation limit stays on. A page that fails to decode for good
// is remembered and not decoded again. Every decode
// first reserves the memory it will hold in the decoders' shared budget
// (DecodeMemoryBudget), so that pages decoded at once stay within it
// together. A refused or unreadable file gives a null image.
//
// Everything but the decoding itself belongs to the GUI thread.
class PageImageCache : public QObject {
    Q_OBJECT
public:
    enum Priority { Thumbnail = 0, Neighbour = 1, ShownPage = 2 };
    using Handler = std::function<void(const QImage &image)>;

    static constexpr qint64 kDefaultByteBudget = 192ll * 1024 * 1024;
    static constexpr qint64 kMaxPixels = 100ll * 1000 * 1000;

    explicit PageImageCache(QObject *parent = nullptr);
    ~PageImageCache() override;

    // The application's cache.
    static PageImageCache &sharedCache();

    // Decodes the file at `size` (its own size when `size` is empty; a larger
    // image is scaled down keeping its aspect, a smaller one is never
    // enlarged; a page too large to be read at that size comes smaller, see
    // decodeWithinShare) and hands the image to the handler on the GUI
    // thread, unless the request was cancelled or the receiver is gone by
    // then. A cached
    // image is handed over at once. A new request with the same receiver and
    // a non-empty `slot` cancels the earlier one of that slot. Returns the
    // request's id (0 when answered at once).
    int request(const QString &path, const QSize &size, Priority priority, QObject *receiver, Handler handler,
                const QString &slot = QString());
    // The request does no work it has not started and never calls back.
    void cancel(int requestId);

    // The decoded image if it is in the cache, else a null image.
    QImage cached(const QString &path, const QSize &size);
    // The pixel size the file's header states (cached); empty for a file
    // that is refused or unreadable.
    QSize imageSize(const QString &path);

    void setByteBudget(qint64 bytes);
    qint64 byteBudget() const { return m_byteBudget; }
    qint64 cachedBytes() const { return m_cachedBytes; }
    int cachedCount() const { return int(m_entries.size()); }

    // How many decodes were handed to the workers (measurements, tests).
    int queuedDecodes() const { return m_queuedDecodes; }

    // Waits until every started decoding has finished (closing, tests).
    void waitForDone();

    // The bounded decoding, on any thread, within the shared budget: a
    // worker waits for its share, the GUI thread does not.
    static QImage decode(const QString &path, const QSize &size);
    // The same within the given budget. Every format's reservation covers
    // what its decoder allocates, also the whole picture's coefficients a
    // progressive JPEG keeps; a page needing more than one decode may hold
    // is refused.
    static QImage decode(const QString &path, const QSize &size, DecodeMemoryBudget &budget);
    // `lasting` tells whether a null image will stay null when asked again
    // (false when only the busy budget refused it).
    static QImage decode(const QString &path, const QSize &size, DecodeMemoryBudget &budget, bool *lasting);
    // The same, except that a page which at `size` would need more than one
    // decode may hold is read at the largest smaller size that fits (what
    // the requests do: a very large page zoomed in is drawn from that,
    // scaled up). A page that fits at no size is refused as above.
    static QImage decodeWithinShare(const QString &path, const QSize &size, DecodeMemoryBudget &budget,
                                    bool *lasting = nullptr);
    // The header's size under the same bounds, on any thread.
    static QSize headerSize(const QString &path);

private:
    struct Pending {
        QString key;
        QString slot;
        QPointer<QObject> receiver;
        bool hadReceiver = false;
        Handler handler;
        std::shared_ptr<std::atomic<bool>> cancelled;
    };
    struct Entry {
        QString key;
        QImage image;
    };

    static QImage decode(const QString &path, const QSize &size, DecodeMemoryBudget &budget, bool *lasting,
                         bool withinShare);
    static QString cacheKey(const QString &path, const QSize &size);
    void deliver(int requestId, const QImage &image, bool lasting);
    void insert(const QString &key, const QImage &image);
    void evict();

    std::unique_ptr<QThreadPool> m_pool;
    QHash<int, Pending> m_pending;
    int m_nextId = 1;

    std::list<Entry> m_entries; // most recently used first
    QHash<QString, std::list<Entry>::iterator> m_index;
    qint64 m_byteBudget = kDefaultByteBudget;
    qint64 m_cachedBytes = 0;
    QHash<QString, QSize> m_sizes;
    // Keys whose decode failed for good: answered at once with no image.
    QSet<QString> m_failed;
    int m_queuedDecodes = 0;
};
