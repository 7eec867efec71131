#include "CoverImageLoader.h"

#include "CoreDataManagerInterface.h"
#include "Images.h"
#include "OrvelNetworkThread.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

std::unique_ptr<CoverImageLoader> &sharedSlot()
{
    static std::unique_ptr<CoverImageLoader> loader;
    return loader;
}

bool isInside(const QString &folder, const QString &path)
{
    if (folder.isEmpty() || path.isEmpty())
        return false;
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QString parent = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
    if (root.isEmpty() || parent.isEmpty())
        return false;
    return parent == root || parent.startsWith(root + QLatin1Char('/'));
}

// Whether the picture's header declares a size whose decode stays within
// the cover cap. A JPEG read for a smaller size is decoded at a fraction of
// its own (n/8 of each side, n from 1 to 8, never below the size asked for),
// so a high-resolution scan that makes a comic's cover is held in memory
// only at that fraction; other formats are decoded whole before they are
// scaled. A picture that does not tell its size is not decoded either: what
// it would take cannot be known beforehand.
bool declaresCoverSize(QImageReader &reader, const QSize &readSize)
{
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return false;
    qint64 eighths = 8;
    if (readSize.isValid() && !readSize.isEmpty() && reader.format() == "jpeg") {
        const double ratio = std::min(double(size.width()) / readSize.width(),
                                      double(size.height()) / readSize.height());
        eighths = std::clamp<qint64>(qint64(std::ceil(8 / ratio)), 1, 8);
    }
    const qint64 decodedWidth = (size.width() * eighths + 7) / 8;
    const qint64 decodedHeight = (size.height() * eighths + 7) / 8;
    return decodedWidth * decodedHeight <= CoverImageLoader::kMaxCoverPixels;
}

// Whether any receiver of a read or download is still there.
template <typename Waiters>
bool anyReceiverLeft(const Waiters &waiters)
{
    return std::any_of(waiters.begin(), waiters.end(), [](const auto &waiter) { return !waiter.first.isNull(); });
}

} // namespace

CoverImageLoader &CoverImageLoader::sharedLoader()
{
    auto &slot = sharedSlot();
    if (!slot)
        slot = std::make_unique<CoverImageLoader>();
    return *slot;
}

void CoverImageLoader::resetSharedForTests()
{
    sharedSlot().reset();
}

CoverImageLoader::CoverImageLoader()
{
    pool_ = new QThreadPool(this);
    pool_->setMaxThreadCount(2);
    network_ = new QNetworkAccessManager(this);
}

CoverImageLoader::~CoverImageLoader()
{
    // Workers post their results to this object; none may be left running.
    pool_->waitForDone();
    for (auto it = downloads_.begin(); it != downloads_.end(); ++it) {
        it.key()->disconnect(this);
        it.key()->abort();
        it.key()->deleteLater();
    }
}

QString CoverImageLoader::cacheFolder() const
{
    if (!cacheFolder_.isEmpty())
        return cacheFolder_;
    // The cover folder the data manager gives the records through the
    // model's interface, which it registers as soon as it is made.
    const CoreDataManagerInterface *manager = CoreDataManagerInterface::sharedInstance();
    return manager ? manager->m_AppDataThumbnailPath() : QString();
}

QString CoverImageLoader::cacheKey(const QString &path, const QSize &size)
{
    return path + QLatin1Char('|') + QString::number(size.width()) + QLatin1Char('x') +
           QString::number(size.height());
}

// ---- memory cache ----------------------------------------------------------

QPixmap CoverImageLoader::cachedPixmap(const QString &path, const QSize &size)
{
    auto it = cache_.find(cacheKey(path, size));
    if (it == cache_.end())
        return QPixmap();
    order_.splice(order_.begin(), order_, it->order);
    return it->pixmap;
}

void CoverImageLoader::insertCache(const QString &key, const QString &path, const QPixmap &pixmap)
{
    auto existing = cache_.find(key);
    if (existing != cache_.end()) {
        cacheBytes_ -= existing->cost;
        order_.erase(existing->order);
        cache_.erase(existing);
    }
    const qint64 cost = qint64(pixmap.width()) * pixmap.height() * std::max(1, pixmap.depth() / 8);
    if (cost > kCacheBudget)
        return;
    order_.push_front(key);
    cache_.insert(key, CacheEntry{pixmap, cost, order_.begin()});
    keysByPath_[path].insert(key);
    cacheBytes_ += cost;
    while (cacheBytes_ > kCacheBudget && !order_.empty()) {
        const QString victim = order_.back();
        order_.pop_back();
        auto it = cache_.find(victim);
        if (it != cache_.end()) {
            cacheBytes_ -= it->cost;
            cache_.erase(it);
        }
        const QString victimPath = victim.left(victim.lastIndexOf(QLatin1Char('|')));
        auto keys = keysByPath_.find(victimPath);
        if (keys != keysByPath_.end()) {
            keys->remove(victim);
            if (keys->isEmpty())
                keysByPath_.erase(keys);
        }
    }
}

void CoverImageLoader::invalidatePath(const QString &path)
{
    const QSet<QString> keys = keysByPath_.take(path);
    for (const QString &key : keys) {
        auto it = cache_.find(key);
        if (it == cache_.end())
            continue;
        cacheBytes_ -= it->cost;
        order_.erase(it->order);
        cache_.erase(it);
    }
    for (auto it = failed_.begin(); it != failed_.end();)
        it = it->startsWith(path + QLatin1Char('|')) ? failed_.erase(it) : std::next(it);
}

QImage CoverImageLoader::imageResize(const QImage &image, const QSize &size)
{
    if (image.isNull() || size.isEmpty())
        return QImage();
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// ---- reading cached files --------------------------------------------------

void CoverImageLoader::readImage(const QString &path, const QSize &size, QObject *receiver, ReadHandler handler,
                                 std::function<bool()> stillWanted)
{
    const QString key = cacheKey(path, size);
    auto it = reads_.find(key);
    if (it != reads_.end()) {
        (*it)->waiters.append({QPointer<QObject>(receiver), std::move(handler)});
        // A read joined by a plain request is wanted whatever the first asker says.
        if (!stillWanted)
            (*it)->stillWanted = nullptr;
        return;
    }
    auto read = std::make_shared<PendingRead>();
    read->path = path;
    read->size = size;
    // Decoded for the screen's pixels, so that a cover stays sharp on a
    // high-density display; the pixmap still measures `size` in points.
    read->pixels = size.isValid() && !size.isEmpty() ? Images::devicePixels(size) : size;
    read->waiters.append({QPointer<QObject>(receiver), std::move(handler)});
    read->stillWanted = std::move(stillWanted);
    reads_.insert(key, read);
    readQueue_.append(key);
    startReads();
}

void CoverImageLoader::startReads()
{
    while (runningReads_ < pool_->maxThreadCount() && !readQueue_.isEmpty()) {
        const QString key = readQueue_.takeFirst();
        auto read = reads_.value(key);
        if (!read)
            continue;
        const bool anyReceiver = anyReceiverLeft(read->waiters);
        if (!anyReceiver || (read->stillWanted && !read->stillWanted())) {
            reads_.remove(key);
            continue;
        }
        ++runningReads_;
        ++startedReads_;
        const QString path = read->path;
        const QSize size = read->pixels;
        pool_->start([this, key, path, size] {
            ReadResult result = ReadResult::Missing;
            QImage image;
            if (QFileInfo(path).isFile()) {
                QImageReader reader(path);
                reader.setDecideFormatFromContent(true);
                if (!declaresCoverSize(reader, size)) {
                    QMetaObject::invokeMethod(
                        this, [this, key] { finishRead(key, ReadResult::Undecodable, QImage()); },
                        Qt::QueuedConnection);
                    return;
                }
                if (size.isValid() && !size.isEmpty())
                    reader.setScaledSize(size); // stretched, as covers always are
                image = reader.read();
                result = image.isNull() || image.width() <= 0 ? ReadResult::Undecodable : ReadResult::Loaded;
                if (result == ReadResult::Loaded && size.isValid() && !size.isEmpty() && image.size() != size)
                    image = imageResize(image, size);
            }
            QMetaObject::invokeMethod(
                this, [this, key, result, image] { finishRead(key, result, image); }, Qt::QueuedConnection);
        });
    }
}

void CoverImageLoader::finishRead(const QString &key, ReadResult result, const QImage &image)
{
    --runningReads_;
    auto read = reads_.take(key);
    QPixmap pixmap;
    if (read && result == ReadResult::Loaded) {
        pixmap = QPixmap::fromImage(image);
        if (read->size.isValid() && !read->size.isEmpty())
            pixmap.setDevicePixelRatio(qreal(read->pixels.width()) / read->size.width());
        insertCache(key, read->path, pixmap);
    }
    if (read) {
        for (const auto &waiter : read->waiters) {
            if (waiter.first && waiter.second) {
                ++deliveredAnswers_;
                waiter.second(result, pixmap);
            }
        }
    }
    startReads();
}

// ---- downloads -------------------------------------------------------------

bool CoverImageLoader::isFetchableUrl(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && !parsed.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool CoverImageLoader::isWritablePath(const QString &path) const
{
    const QFileInfo info(path);
    if (info.fileName().isEmpty() || info.isSymLink() || info.isDir())
        return false;
    return isInside(cacheFolder(), path);
}

void CoverImageLoader::downloadImage(const QString &url, const QString &path, QObject *receiver,
                                     DownloadHandler handler)
{
    if (!isFetchableUrl(url) || !isWritablePath(path)) {
        QPointer<QObject> guard(receiver);
        QTimer::singleShot(0, this, [this, guard, handler] {
            ++answeredDownloads_;
            if (guard && handler)
                handler(false);
        });
        return;
    }
    for (auto it = downloads_.begin(); it != downloads_.end(); ++it) {
        if ((*it)->path == path) {
            (*it)->waiters.append({QPointer<QObject>(receiver), std::move(handler)});
            return;
        }
    }
    auto finishing = finishing_.find(path);
    if (finishing != finishing_.end()) {
        (*finishing)->waiters.append({QPointer<QObject>(receiver), std::move(handler)});
        return;
    }
    auto waiting = waitingDownloads_.find(path);
    if (waiting != waitingDownloads_.end()) {
        (*waiting)->waiters.append({QPointer<QObject>(receiver), std::move(handler)});
        return;
    }
    auto download = std::make_shared<Download>();
    download->url = url;
    download->path = path;
    download->waiters.append({QPointer<QObject>(receiver), std::move(handler)});
    waitingDownloads_.insert(path, download);
    downloadQueue_.append(path);
    startDownloads();
}

void CoverImageLoader::startDownloads()
{
    // A download keeps its slot until its body has been checked and written,
    // so that no more than kMaxDownloads bodies are held at once.
    while (runningDownloads() < kMaxDownloads && !downloadQueue_.isEmpty()) {
        const QString path = downloadQueue_.takeFirst();
        auto download = waitingDownloads_.take(path);
        if (!download)
            continue;
        const bool anyReceiver = anyReceiverLeft(download->waiters);
        if (!anyReceiver)
            continue;
        QNetworkRequest request{QUrl(download->url)};
        request.setTransferTimeout(kTransferTimeoutMs);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        // Pictures gain nothing from compression, and an inflated body is
        // unpacked on this thread, past the read buffer's limit and the size
        // check: only the bytes as sent are taken, so what is counted is
        // what is kept, and a compressed body is no picture.
        request.setRawHeader("Accept-Encoding", "identity");
        QNetworkReply *reply = network_->get(request);
        // Without a limit a flooding server fills memory before any size check runs.
        OrvelNetworkThread::limitReadBuffer(reply, kReadBufferBytes);
        ++startedDownloads_;
        downloads_.insert(reply, download);
        // The inactivity limit above never ends a server that sends a byte
        // now and then; this ends every transfer in time.
        auto *deadline = new QTimer(reply);
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, reply, [reply] { reply->abort(); });
        deadline->start(transferDeadlineMs_);
        // Every response (a redirect's too) starts a new body.
        connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply, download] {
            download->body.clear();
            download->received = 0;
            receive(reply, download);
        });
        connect(reply, &QNetworkReply::readyRead, this, [this, reply, download] { receive(reply, download); });
        connect(reply, &QNetworkReply::finished, this, [this, reply] { finishDownload(reply); });
    }
}

void CoverImageLoader::receive(QNetworkReply *reply, const std::shared_ptr<Download> &download)
{
    if (download->tooLarge)
        return;
    const QByteArray piece = reply->readAll();
    if (!piece.isEmpty()) {
        download->body.append(piece);
        download->received += piece.size();
    }
    const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    if (announced <= kMaxBody && download->received <= kMaxBody)
        return;
    download->tooLarge = true;
    download->body.clear();
    // Finishes the download at once.
    reply->abort();
}

void CoverImageLoader::finishDownload(QNetworkReply *reply)
{
    auto download = downloads_.take(reply);
    reply->deleteLater();
    if (!download)
        return;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool arrived = reply->error() == QNetworkReply::NoError && !download->tooLarge && status >= 200 && status < 300;
    if (arrived)
        receive(reply, download);
    // A cover whose every view has gone is not written for nobody.
    const bool anyReceiver = anyReceiverLeft(download->waiters);
    if (!arrived || !anyReceiver || !isWritablePath(download->path)) {
        download->body.clear();
        answer(download, false);
        startDownloads();
        return;
    }
    // Decoding a large picture takes long enough to stall the window: the
    // body is checked and written on a worker, and its path stays taken
    // until then.
    finishing_.insert(download->path, download);
    const QByteArrayList pieces = std::exchange(download->body, QByteArrayList());
    const QString path = download->path;
    pool_->start([this, pieces, path] {
        const bool ok = keepCover(pieces, path);
        QMetaObject::invokeMethod(
            this, [this, path, ok] { completeDownload(path, ok); }, Qt::QueuedConnection);
    });
}

bool CoverImageLoader::keepCover(const QByteArrayList &pieces, const QString &path)
{
    const QByteArray body = pieces.join();
    QBuffer buffer;
    buffer.setData(body);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Measured whole: a store's cover is never a scan that size.
    if (!declaresCoverSize(reader, QSize()))
        return false;
    // Whether it decodes is all that is asked here; the views decode it
    // again at their own size. A small target keeps the decode's memory
    // small where the format can scale while it reads.
    reader.setScaledSize(reader.size().scaled(64, 64, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    const QImage decoded = reader.read();
    // The file is the only cover cache: an error page must never land there.
    if (decoded.isNull() || decoded.width() <= 0)
        return false;
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(body) == body.size() && file.commit();
}

void CoverImageLoader::completeDownload(const QString &path, bool ok)
{
    auto download = finishing_.take(path);
    if (!download)
        return;
    if (ok)
        invalidatePath(path);
    answer(download, ok);
    startDownloads();
}

void CoverImageLoader::answer(const std::shared_ptr<Download> &download, bool ok)
{
    answeredDownloads_ += int(download->waiters.size());
    for (const auto &waiter : download->waiters) {
        if (waiter.first && waiter.second) {
            ++deliveredAnswers_;
            waiter.second(ok);
        }
    }
}

// ---- grid cells ------------------------------------------------------------

QPixmap CoverImageLoader::coverForCell(const QString &url, const QString &path, const QSize &size, QObject *receiver,
                                       const std::function<void()> &arrived,
                                       const std::function<bool()> &stillWanted)
{
    if (path.isEmpty())
        return QPixmap();
    const QString key = cacheKey(path, size);
    QPixmap hit = cachedPixmap(path, size);
    if (!hit.isNull() || failed_.contains(key) || cellBusy_.value(key))
        return hit;
    cellBusy_.insert(key, QPointer<QObject>(receiver));
    QPointer<QObject> guard(receiver);
    readImage(
        path, size, receiver,
        [this, key, url, path, guard, arrived](ReadResult result, const QPixmap &) {
            if (result == ReadResult::Loaded) {
                cellBusy_.remove(key);
                if (guard && arrived)
                    arrived();
                return;
            }
            if (url.isEmpty()) {
                cellBusy_.remove(key);
                failed_.insert(key);
                return;
            }
            downloadImage(url, path, guard, [this, key, guard, arrived](bool ok) {
                cellBusy_.remove(key);
                if (!ok) {
                    failed_.insert(key);
                    return;
                }
                if (guard && arrived)
                    arrived();
            });
        },
        [this, key, stillWanted] {
            const bool wanted = !stillWanted || stillWanted();
            if (!wanted)
                cellBusy_.remove(key); // asked again when the cell comes back
            return wanted;
        });
    return QPixmap();
}
