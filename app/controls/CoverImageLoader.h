#pragma once

#include <QByteArrayList>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QString>

#include <functional>
#include <list>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QThreadPool;

// Loads book covers for every cover view and grid cell: cached cover files
// are read and scaled on two worker threads, downloads run on the GUI
// thread's own network access, and scaled covers stay in a small LRU so that
// scrolling back paints at once. Results come back on the GUI thread, and
// only to receivers that still exist.
//
// A downloaded body is written only when it decodes as an image, only into
// the cover folder, and only from an http or https address. Bodies are cut
// off while they arrive once they pass kMaxBody, transfers end at their
// deadline, and pictures are measured from their header (kMaxCoverPixels)
// and decoded on a worker, never on the GUI thread.
class CoverImageLoader : public QObject {
    Q_OBJECT
public:
    enum class ReadResult { Loaded, Missing, Undecodable };
    using ReadHandler = std::function<void(ReadResult result, const QPixmap &pixmap)>;
    using DownloadHandler = std::function<void(bool ok)>;

    static constexpr qint64 kCacheBudget = 64 * 1024 * 1024;
    static constexpr qint64 kMaxBody = 10 * 1024 * 1024;
    static constexpr int kMaxDownloads = 4;
    // A download ends after this long without data...
    static constexpr int kTransferTimeoutMs = 30 * 1000;
    // ...and after this long in all, however steadily data comes, so that a
    // slow server gives its slot back to the covers queued behind it.
    static constexpr int kTransferDeadlineMs = 30 * 1000;
    // How far the network layer may read a body ahead of us.
    static constexpr qint64 kReadBufferBytes = 256 * 1024;
    // Pictures declaring more pixels than this are refused unread.
    static constexpr qint64 kMaxCoverPixels = 32ll * 1000 * 1000;

    // The single loader, made on first use.
    static CoverImageLoader &sharedLoader();
    // Drops the loader and everything it holds (tests).
    static void resetSharedForTests();

    CoverImageLoader();
    ~CoverImageLoader() override;

    // The folder downloads may write into; the data manager's cover folder
    // unless set.
    QString cacheFolder() const;
    void setCacheFolder(const QString &folder) { cacheFolder_ = folder; }
    // The whole-transfer deadline of downloads started from now on.
    int transferDeadline() const { return transferDeadlineMs_; }
    void setTransferDeadline(int ms) { transferDeadlineMs_ = ms; }

    // The scaled cover when it is in memory, else a null pixmap.
    QPixmap cachedPixmap(const QString &path, const QSize &size);
    // Puts a scaled cover in memory as a read would (warming the cache).
    void cachePixmap(const QString &path, const QSize &size, const QPixmap &pixmap)
    {
        insertCache(cacheKey(path, size), path, pixmap);
    }
    // Reads and scales the file (stretched to the size; its own size when
    // empty). The handler runs on the GUI thread while the receiver lives.
    // When `stillWanted` answers false as the read is about to start, the
    // read is dropped and the handler never runs.
    void readImage(const QString &path, const QSize &size, QObject *receiver, ReadHandler handler,
                   std::function<bool()> stillWanted = {});
    // Downloads the address into the cover file. Only one download runs per
    // path; a second request for the same path waits for it.
    void downloadImage(const QString &url, const QString &path, QObject *receiver, DownloadHandler handler);

    // For grid cells, which have no view of their own: the cover at once
    // when it is in memory, else null after starting what brings it (a read,
    // then a download when the file is missing or broken and there is an
    // address). `arrived` runs when a cover came in. A cover that failed is
    // not asked for again until forgetFailures().
    QPixmap coverForCell(const QString &url, const QString &path, const QSize &size, QObject *receiver,
                         const std::function<void()> &arrived, const std::function<bool()> &stillWanted);
    void forgetFailures() { failed_.clear(); }

    // Drops the scaled covers of a file (it has been replaced).
    void invalidatePath(const QString &path);

    // Image stretched to exactly the size; null for a null image or size.
    static QImage imageResize(const QImage &image, const QSize &size);
    // Whether a download may write this path / fetch this address.
    bool isWritablePath(const QString &path) const;
    static bool isFetchableUrl(const QString &url);

    qint64 cacheBytes() const { return cacheBytes_; }
    // Downloads holding a slot: receiving, or being checked and written.
    int runningDownloads() const { return int(downloads_.size() + finishing_.size()); }
    int startedDownloads() const { return startedDownloads_; }
    // Downloads answered so far, refused ones included.
    int answeredDownloads() const { return answeredDownloads_; }
    // Answers handed to a receiver that was still there.
    int deliveredAnswers() const { return deliveredAnswers_; }
    int startedReads() const { return startedReads_; }

private:
    struct PendingRead {
        QString path;
        QSize size;
        // What is decoded: `size` in the screen's device pixels.
        QSize pixels;
        QList<std::pair<QPointer<QObject>, ReadHandler>> waiters;
        std::function<bool()> stillWanted;
    };
    struct Download {
        QString url;
        QString path;
        // The body as it came, in pieces: joined on the worker, so that the
        // GUI thread never copies a growing buffer.
        QByteArrayList body;
        qint64 received = 0;
        bool tooLarge = false;
        QList<std::pair<QPointer<QObject>, DownloadHandler>> waiters;
    };
    struct CacheEntry {
        QPixmap pixmap;
        qint64 cost = 0;
        std::list<QString>::iterator order;
    };

    static QString cacheKey(const QString &path, const QSize &size);
    void startReads();
    void finishRead(const QString &key, ReadResult result, const QImage &image);
    void insertCache(const QString &key, const QString &path, const QPixmap &pixmap);
    void startDownloads();
    // Takes what arrived; ends the download once it passes kMaxBody.
    void receive(QNetworkReply *reply, const std::shared_ptr<Download> &download);
    void finishDownload(QNetworkReply *reply);
    void completeDownload(const QString &path, bool ok);
    void answer(const std::shared_ptr<Download> &download, bool ok);
    // On a worker: whether the body is a picture within kMaxCoverPixels,
    // and then whether it was written to the path.
    static bool keepCover(const QByteArrayList &pieces, const QString &path);

    QString cacheFolder_;
    int transferDeadlineMs_ = kTransferDeadlineMs;
    QThreadPool *pool_ = nullptr;
    QNetworkAccessManager *network_ = nullptr;
    // Reads waiting to start, in the order asked, and those running.
    QList<QString> readQueue_;
    QHash<QString, std::shared_ptr<PendingRead>> reads_;
    int runningReads_ = 0;
    // Downloads waiting and running, by path.
    QList<QString> downloadQueue_;
    QHash<QString, std::shared_ptr<Download>> waitingDownloads_;
    QHash<QNetworkReply *, std::shared_ptr<Download>> downloads_;
    // Downloads received and being checked on a worker, by path.
    QHash<QString, std::shared_ptr<Download>> finishing_;
    // LRU of scaled covers; most recent at the front.
    QHash<QString, CacheEntry> cache_;
    std::list<QString> order_;
    QHash<QString, QSet<QString>> keysByPath_;
    qint64 cacheBytes_ = 0;
    // Cell covers that could not be had (key of path and size).
    QSet<QString> failed_;
    // Cell covers being brought in, by the grid that asked (busy while it lives).
    QHash<QString, QPointer<QObject>> cellBusy_;
    int startedDownloads_ = 0;
    int answeredDownloads_ = 0;
    int deliveredAnswers_ = 0;
    int startedReads_ = 0;
};
