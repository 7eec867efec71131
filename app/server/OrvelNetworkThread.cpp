#include "OrvelNetworkThread.h"

#include "OrvelServerError.h"

#include "Dispatch.h"

#include <QCoreApplication>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>

#include <optional>

#include <cstdio>

#include <zlib.h>

struct OrvelNetworkThread::Pending {
    QNetworkReply *reply = nullptr;
    Completion completion;
    bool timedOut = false;
    bool tooLarge = false;
    // The body read so far.
    QByteArray body;
    // Its size as counted against the cap: every piece at least
    // MinimumPieceBytes.
    qint64 counted = 0;
};

struct OrvelNetworkThread::Transfer {
    QNetworkReply *reply = nullptr;
    // The file being written, under a temporary name beside the target.
    QTemporaryFile *file = nullptr;
    QString targetPath;
    qint64 received = 0;
    qint64 total = -1;
    bool writeFailed = false;
    // The hundredth (or mebibyte) last reported; -1 before the first report.
    int lastReportStep = -1;
    TransferProgress progress;
    TransferCompletion completion;
};

namespace {

OrvelNetworkThread *&instance()
{
    static OrvelNetworkThread *thread = nullptr;
    return thread;
}

QMutex &instanceLock()
{
    static QMutex lock;
    return lock;
}

// Inflates a gzip body (or, with `zlibOrGzip`, a "deflate" one, which is
// zlib-wrapped); nothing when it is damaged or would grow past `limit` bytes
// (set *tooLarge then).
std::optional<QByteArray> gunzip(const QByteArray &data, qint64 limit, bool *tooLarge, bool zlibOrGzip = false)
{
    z_stream stream{};
    if (inflateInit2(&stream, (zlibOrGzip ? 32 : 16) + MAX_WBITS) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    QByteArray result;
    char chunk[64 * 1024];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(chunk);
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        const qsizetype produced = qsizetype(sizeof chunk - stream.avail_out);
        if (result.size() + produced > limit) {
            *tooLarge = true;
            break;
        }
        result.append(chunk, produced);
        if (status == Z_BUF_ERROR && stream.avail_in == 0)
            break;
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END || *tooLarge)
        return std::nullopt;
    return result;
}

// Errors that only restate an HTTP status above 200 the reply carries (the
// network layer names 400 and 418 an invalid operation and 407 a proxy
// failure, besides its content and server errors); the reply rules judge
// those by the status itself. Failures of the connection (codes below 100)
// stay failures even after a status arrived.
bool isHttpStatusError(QNetworkReply::NetworkError error, int status)
{
    return status > 200 && int(error) >= 100;
}

OrvelHttpReply replyOf(QNetworkReply *reply, QByteArray body, bool timedOut, bool tooLarge)
{
    const qint64 limit = OrvelNetworkThread::MaximumReplyBytes;
    OrvelHttpReply result;
    if (timedOut) {
        result.transportError = OrvelServerError::timedOut();
        return result;
    }
    if (tooLarge) {
        result.transportError = OrvelServerError::replyTooLarge(limit);
        return result;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError && !isHttpStatusError(reply->error(), status)) {
        result.transportError = OrvelServerError::transport(reply->error(), reply->errorString());
        return result;
    }
    result.statusCode = status;
    result.body = std::move(body);
    result.body += reply->readAll();
    if (result.body.size() > limit)
        return {0, {}, OrvelServerError::replyTooLarge(limit)};
    const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (encoding == "gzip" || encoding == "deflate") {
        bool inflatedTooLarge = false;
        const std::optional<QByteArray> inflated = gunzip(result.body, limit, &inflatedTooLarge, encoding == "deflate");
        if (inflatedTooLarge)
            return {0, {}, OrvelServerError::replyTooLarge(limit)};
        if (!inflated)
            return {0, {}, OrvelServerError::transport(QNetworkReply::ProtocolFailure, QStringLiteral("compressed body could not be inflated"))};
        result.body = *inflated;
    }
    return result;
}

} // namespace

OrvelNetworkThread &OrvelNetworkThread::shared()
{
    QMutexLocker locker(&instanceLock());
    if (!instance()) {
        instance() = new OrvelNetworkThread;
        qAddPostRoutine(shutDown);
    }
    return *instance();
}

void OrvelNetworkThread::shutDown()
{
    QMutexLocker locker(&instanceLock());
    delete instance();
    instance() = nullptr;
}

OrvelNetworkThread::OrvelNetworkThread()
    : m_thread(new QThread)
    , m_context(new QObject)
{
    m_thread->setObjectName(QStringLiteral("OrvelNetwork"));
    m_context->moveToThread(m_thread);
    m_thread->start();
}

OrvelNetworkThread::~OrvelNetworkThread()
{
    QMetaObject::invokeMethod(m_context, [this] { abortAll(); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_context;
    delete m_thread;
}

quint64 OrvelNetworkThread::start(const OrvelServerURLRequest &request, Completion completion)
{
    const quint64 ticket = m_nextTicket++;
    QMetaObject::invokeMethod(m_context, [this, ticket, request, completion = std::move(completion)]() mutable {
        send(ticket, request, std::move(completion));
    }, Qt::QueuedConnection);
    return ticket;
}

void OrvelNetworkThread::cancel(quint64 ticket)
{
    QMetaObject::invokeMethod(m_context, [this, ticket] {
        Pending *pending = m_pending.take(ticket);
        if (!pending)
            return;
        pending->reply->disconnect();
        pending->reply->abort();
        pending->reply->deleteLater();
        delete pending;
    }, Qt::QueuedConnection);
}

void OrvelNetworkThread::setAdditionalCaCertificates(const QList<QSslCertificate> &certificates)
{
    QMetaObject::invokeMethod(m_context, [this, certificates] {
        m_additionalCaCertificates = certificates;
        manager().clearConnectionCache();
    }, Qt::BlockingQueuedConnection);
}

void OrvelNetworkThread::addTrust(QNetworkRequest &request) const
{
    if (m_additionalCaCertificates.isEmpty())
        return;
    QSslConfiguration configuration = request.sslConfiguration();
    configuration.addCaCertificates(m_additionalCaCertificates);
    request.setSslConfiguration(configuration);
}

QNetworkAccessManager &OrvelNetworkThread::manager()
{
    if (!m_manager)
        m_manager = new QNetworkAccessManager(m_context);
    return *m_manager;
}

void OrvelNetworkThread::limitReadBuffer(QNetworkReply *reply, qint64 bytes)
{
    // The limit has to reach the network layer's HTTP worker before the
    // body does. The worker takes it from a queued call, between two reads
    // of the socket; but while it reads a chunked body it goes on reading as
    // long as the socket holds data, and until it knows of a limit it hands
    // nothing over before the socket runs dry. A sender that keeps ahead of
    // it (an endless reply on a loaded machine) then keeps it reading for
    // good: the limit is never taken, no readyRead or progress ever reaches
    // this thread, so no size check can run, and the body piles up in the
    // worker until the time limit. Limiting the reply once the request was
    // sent, or once its headers arrived, is too late for such a sender.
    //
    // A reply with nothing to upload has already asked the worker to start:
    // the limit queued here follows that start and is taken before an answer
    // can come in.
    const auto limit = [reply, bytes] { reply->setReadBufferSize(bytes); };
    limit();
    // A reply with a body to upload starts only from this thread's event
    // loop, so the limit above went nowhere. Queued behind that start it
    // reaches the worker ahead of the upload, which the worker fetches
    // through this thread: the server cannot have answered before.
    QMetaObject::invokeMethod(reply, limit, Qt::QueuedConnection);
    // A redirect that is followed starts over with a worker that knows no
    // limit; that start is queued before `redirected` is emitted, so the
    // limit queued then follows it just the same.
    QObject::connect(reply, &QNetworkReply::redirected, reply,
                     [reply, limit] { QMetaObject::invokeMethod(reply, limit, Qt::QueuedConnection); });
}

void OrvelNetworkThread::send(quint64 ticket, const OrvelServerURLRequest &request, Completion completion)
{
    auto *pending = new Pending;
    pending->completion = std::move(completion);
    // A request that does not ask for gzip itself takes what a URL loader
    // takes by default. Naming it here makes the network layer leave a
    // compressed body alone: it is inflated below, under the size cap,
    // rather than by the network layer, which inflates without a limit.
    QNetworkRequest networkRequest = request.networkRequest();
    if (!networkRequest.hasRawHeader(QByteArrayLiteral("Accept-Encoding")))
        networkRequest.setRawHeader(QByteArrayLiteral("Accept-Encoding"), QByteArrayLiteral("gzip, deflate"));
    addTrust(networkRequest);
    pending->reply = manager().sendCustomRequest(networkRequest, request.method(), request.body());
    limitReadBuffer(pending->reply, StoreReadBufferBytes);
    m_pending.insert(ticket, pending);

    auto *timer = new QTimer(pending->reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, m_context, [this, ticket] {
        if (Pending *running = m_pending.value(ticket)) {
            running->timedOut = true;
            running->reply->abort();
        }
    });
    timer->start(qMax(1, int(request.timeoutInterval() * 1000.0)));
    // The size is checked as the headers and the data arrive, so that an
    // endless or oversized body is never held in full.
    QObject::connect(pending->reply, &QNetworkReply::metaDataChanged, m_context, [this, ticket] { checkSize(ticket); });
    QObject::connect(pending->reply, &QNetworkReply::readyRead, m_context, [this, ticket] { checkSize(ticket); });
    QObject::connect(pending->reply, &QNetworkReply::finished, m_context, [this, ticket] { finish(ticket); });
}

void OrvelNetworkThread::checkSize(quint64 ticket)
{
    Pending *running = m_pending.value(ticket);
    if (!running || running->tooLarge)
        return;
    QNetworkReply *reply = running->reply;
    const QByteArray piece = reply->readAll();
    if (!piece.isEmpty()) {
        running->body += piece;
        running->counted += qMax<qint64>(piece.size(), MinimumPieceBytes);
    }
    const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    if (announced <= MaximumReplyBytes && running->counted <= MaximumReplyBytes)
        return;
    running->tooLarge = true;
    // Aborting finishes the request, which may end `running`.
    reply->abort();
}

void OrvelNetworkThread::finish(quint64 ticket)
{
    Pending *pending = m_pending.take(ticket);
    if (!pending)
        return;
    const OrvelHttpReply result = replyOf(pending->reply, std::move(pending->body), pending->timedOut, pending->tooLarge);
    pending->reply->deleteLater();
    const Completion completion = std::move(pending->completion);
    delete pending;
    if (completion)
        completion(result);
}

quint64 OrvelNetworkThread::startDownload(const QUrl &url, const QString &targetPath, TransferProgress progress,
                                          TransferCompletion completion)
{
    const quint64 ticket = m_nextTicket++;
    QMetaObject::invokeMethod(m_context, [this, ticket, url, targetPath, progress = std::move(progress),
                                          completion = std::move(completion)]() mutable {
        beginTransfer(ticket, url, targetPath, std::move(progress), std::move(completion));
    }, Qt::QueuedConnection);
    return ticket;
}

void OrvelNetworkThread::cancelDownload(quint64 ticket)
{
    QMetaObject::invokeMethod(m_context, [this, ticket] {
        if (Transfer *transfer = m_transfers.take(ticket))
            dropTransfer(transfer);
    }, Qt::QueuedConnection);
}

void OrvelNetworkThread::beginTransfer(quint64 ticket, const QUrl &url, const QString &targetPath,
                                       TransferProgress progress, TransferCompletion completion)
{
    const auto fail = [&completion](const QString &text) {
        TransferResult result;
        result.errorText = text;
        Dispatch::main([completion, result] { completion(result); });
    };
    // The network layer would also read file:, qrc: and data: addresses; a
    // book file only ever comes from a web server.
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        fail(QStringLiteral("unsupported download address"));
        return;
    }
    // A temporary name beside the target ("<target>.XXXXXX"), renamed over
    // it only once the whole body is written, so the target never holds a
    // partial file. Unlike a QSaveFile's commit this does not flush the
    // file to the disk first: the staging file is unpacked and checked at
    // once, and a book that a crash left damaged fails that check.
    auto *file = new QTemporaryFile(targetPath + QStringLiteral(".XXXXXX"));
    if (!file->open()) {
        const QString text = file->errorString();
        delete file;
        fail(text);
        return;
    }
    // A temporary file is private to its owner; the book file is not.
    file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                         | QFileDevice::ReadOther);
    QNetworkRequest request(url);
    request.setTransferTimeout(TransferTimeoutMs);
    addTrust(request);
    auto *transfer = new Transfer;
    transfer->file = file;
    transfer->targetPath = targetPath;
    transfer->progress = std::move(progress);
    transfer->completion = std::move(completion);
    transfer->reply = manager().get(request);
    limitReadBuffer(transfer->reply, ReadBufferBytes);
    m_transfers.insert(ticket, transfer);
    QObject::connect(transfer->reply, &QNetworkReply::readyRead, m_context, [this, ticket] { readTransfer(ticket); });
    QObject::connect(transfer->reply, &QNetworkReply::finished, m_context, [this, ticket] { endTransfer(ticket); });
}

void OrvelNetworkThread::readTransfer(quint64 ticket)
{
    Transfer *transfer = m_transfers.value(ticket);
    if (!transfer || transfer->writeFailed)
        return;
    QNetworkReply *reply = transfer->reply;
    if (transfer->received == 0) {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        transfer->total = length.isValid() ? length.toLongLong() : -1;
    }
    const QByteArray chunk = reply->readAll();
    if (chunk.isEmpty())
        return;
    if (transfer->file->write(chunk) != chunk.size()) {
        // A full disk: stop fetching what cannot be kept.
        transfer->writeFailed = true;
        reply->abort();
        return;
    }
    transfer->received += chunk.size();
    // One report per hundredth of a known length (per mebibyte of an
    // unknown one) and at the end: a report per chunk would keep the GUI
    // thread busy with thousands of them for a large book.
    const qint64 received = transfer->received;
    const qint64 total = transfer->total;
    const qint64 step = total > 0 ? total * (transfer->lastReportStep + 1) / 100 : (transfer->lastReportStep + 1) * 1048576;
    if (transfer->progress && (received >= step || (total > 0 && received >= total))) {
        transfer->lastReportStep = total > 0 ? int(received * 100 / total) : int(received / 1048576);
        Dispatch::main([progress = transfer->progress, received, total] { progress(received, total); });
    }
}

void OrvelNetworkThread::endTransfer(quint64 ticket)
{
    if (!m_transfers.contains(ticket))
        return;
    readTransfer(ticket);
    Transfer *transfer = m_transfers.take(ticket);
    QNetworkReply *reply = transfer->reply;
    TransferResult result;
    result.statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.received = transfer->received;
    if (transfer->writeFailed)
        result.errorText = transfer->file->errorString();
    else if (reply->error() != QNetworkReply::NoError)
        result.errorText = reply->errorString();
    else if (result.statusCode != 200)
        result.errorText = QStringLiteral("HTTP status %1").arg(result.statusCode);
    else if (transfer->total >= 0 && transfer->received != transfer->total)
        result.errorText = QStringLiteral("received %1 of %2 bytes").arg(transfer->received).arg(transfer->total);
    else if (!commit(*transfer))
        result.errorText = transfer->file->errorString();
    else
        result.ok = true;
    const TransferCompletion completion = transfer->completion;
    dropTransfer(transfer);
    if (completion)
        Dispatch::main([completion, result] { completion(result); });
}

bool OrvelNetworkThread::commit(Transfer &transfer)
{
    QTemporaryFile &file = *transfer.file;
    if (!file.flush())
        return false;
    file.close();
    if (file.error() != QFileDevice::NoError)
        return false;
    // rename(2) replaces the target in one step.
    if (::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(transfer.targetPath).constData()) != 0)
        return false;
    file.setAutoRemove(false);
    return true;
}

void OrvelNetworkThread::dropTransfer(Transfer *transfer)
{
    transfer->reply->disconnect();
    transfer->reply->abort();
    transfer->reply->deleteLater();
    // Without a commit the partial file is discarded (the temporary file
    // removes itself).
    delete transfer->file;
    delete transfer;
}

void OrvelNetworkThread::abortAll()
{
    for (Transfer *transfer : std::as_const(m_transfers))
        dropTransfer(transfer);
    m_transfers.clear();
    for (Pending *pending : std::as_const(m_pending)) {
        pending->reply->disconnect();
        pending->reply->abort();
        delete pending;
    }
    m_pending.clear();
    delete m_manager;
    m_manager = nullptr;
}
