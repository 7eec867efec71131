/*
 * Runs an HTTP server on the loopback address that answers with scripted replies. Each GET or POST
 * passes through one handler, which records the request, picks a reply by path, waits out any
 * delay and then sends it plain, streamed, repeated or cut off. Handlers run on the server's
 * threads while the test calls the public methods, so routes, requests and transfer counts are
 * shared under m_lock. Stopping has its own lock and condition variable, which lets the destructor
 * wake replies that are still waiting before it stops the server and joins the thread.
 */
#include "FakeStore.h"

#include "Bundle.h"

#include <QFile>
#include <QJsonDocument>

#include <httplib.h>
#include <zlib.h>

#include <chrono>

namespace {

QByteArray gzipped(const QByteArray &data)
{
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write a gzip wrapper instead of its own. The bound
    // is asked for after this call so that it allows for that wrapper, and the output then fits in
    // a single deflate pass.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

QByteArray bytes(const std::string &text)
{
    return QByteArray(text.data(), qsizetype(text.size()));
}

std::string text(const QByteArray &data)
{
    return std::string(data.constData(), size_t(data.size()));
}

// Copies everything out of the library's request, so the record stays valid after the handler
// returns. Repeated headers are kept as separate entries.
FakeStore::Request recordOf(const httplib::Request &req)
{
    FakeStore::Request request;
    request.method = bytes(req.method);
    request.path = bytes(req.path);
    request.target = bytes(req.target);
    for (const auto &[name, value] : req.headers)
        request.headers.append({bytes(name), bytes(value)});
    request.body = bytes(req.body);
    return request;
}

} // namespace

FakeStore::Reply FakeStore::Reply::json(const QByteArray &body, int status)
{
    Reply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

FakeStore::Reply FakeStore::Reply::xml(const QByteArray &body, int status)
{
    Reply reply = json(body, status);
    reply.contentType = "application/xml; charset=utf-8";
    return reply;
}

// A file that cannot be opened gives an empty body with the status asked for, not an error.
FakeStore::Reply FakeStore::Reply::file(const QString &path, int status)
{
    QFile file(path);
    const QByteArray body = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    return path.endsWith(QStringLiteral(".xml")) ? xml(body, status) : json(body, status);
}

FakeStore::Reply FakeStore::Reply::bytes(const QByteArray &body)
{
    Reply reply;
    reply.body = body;
    reply.contentType = "application/octet-stream";
    reply.streamed = true;
    return reply;
}

FakeStore::Reply FakeStore::Reply::bytesOfFile(const QString &path)
{
    QFile file(path);
    return bytes(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
}

int FakeStore::inFlight(const QString &path) const
{
    QMutexLocker locker(&m_lock);
    return m_inFlight.value(path.toUtf8());
}

int FakeStore::maxInFlight(const QString &path) const
{
    QMutexLocker locker(&m_lock);
    return m_maxInFlight.value(path.toUtf8());
}

// Sets up the transfer and returns; the library calls the lambdas later to send the body. They
// therefore hold the body through a shared pointer and copies of the settings, not references to
// the arguments.
void FakeStore::stream(void *response, const QByteArray &path, const Reply &reply)
{
    auto &res = *static_cast<httplib::Response *>(response);
    {
        QMutexLocker locker(&m_lock);
        // Count and peak are updated under one lock, so two transfers starting together cannot
        // miss the peak of 2.
        const int now = ++m_inFlight[path];
        m_maxInFlight[path] = std::max(m_maxInFlight.value(path), now);
    }
    const auto body = std::make_shared<QByteArray>(reply.body);
    // A cut can shorten the body but not lengthen it: cutAfter 100 allows 100 of 1000 bytes, and
    // 50 of a 50-byte body.
    const qint64 available = reply.cutAfter >= 0 ? std::min<qint64>(reply.cutAfter, body->size()) : body->size();
    // Writes the next piece at `offset`; false once the connection is to close.
    const auto writeFrom = [this, body, available, reply](size_t offset, httplib::DataSink &sink) {
        if (qint64(offset) >= available)
            return false;
        if (!pause(reply.chunkDelayMs))
            return false;
        // The library calls again with the offset moved on by what was written, so 10 bytes with
        // chunkBytes 4 go out as 4, 4 and 2.
        const qint64 piece = reply.chunkBytes > 0 ? std::min<qint64>(reply.chunkBytes, available - qint64(offset))
                                                  : available - qint64(offset);
        return sink.write(body->constData() + offset, size_t(piece));
    };
    // Runs whether the transfer succeeded or failed, so the count drops again for clients that
    // went away too.
    const auto release = [this, path](bool) {
        QMutexLocker locker(&m_lock);
        --m_inFlight[path];
    };
    if (reply.chunked) {
        res.set_chunked_content_provider(
            text(reply.contentType),
            [writeFrom, available, cut = reply.cutAfter >= 0](size_t offset, httplib::DataSink &sink) {
                if (qint64(offset) >= available) {
                    // With a cut set, the closing chunk is withheld even if the whole body went
                    // out, so the client sees a broken transfer instead of a short but complete
                    // one.
                    if (cut)
                        return false;
                    sink.done();
                    return true;
                }
                return writeFrom(offset, sink);
            },
            release);
        return;
    }
    // The announced length ignores cutAfter. A 10-byte body announced as 20, or cut after 4, ends
    // with the connection closing before the promised bytes arrive.
    const qint64 length = reply.declaredLength >= 0 ? reply.declaredLength : body->size();
    res.set_content_provider(size_t(length), text(reply.contentType),
                             [writeFrom](size_t offset, size_t, httplib::DataSink &sink) { return writeFrom(offset, sink); },
                             release);
}

// Returns the first match when a header is repeated.
QByteArray FakeStore::Request::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return QByteArray();
}

// A body that is not a JSON object gives an empty object, so lookups on it yield undefined values.
QJsonObject FakeStore::Request::json() const
{
    return QJsonDocument::fromJson(body).object();
}

FakeStore::FakeStore()
    : FakeStore(0)
{
}

FakeStore::FakeStore(int port)
    : m_server(std::make_unique<httplib::Server>())
{
    // One request per connection, so that stopping never waits on an idle
    // keep-alive connection.
    m_server->set_keep_alive_max_count(1);
    // The order of the checks decides which reply settings win: streamed first, then drop, then
    // flood or repeatedSize, and last the plain body. A streamed reply therefore ignores drop and
    // gzip.
    const auto handler = [this](const httplib::Request &req, httplib::Response &res) {
        const Request request = recordOf(req);
        // Recording comes before the wait, so a test can see a request whose reply hangs.
        record(request);
        const Reply reply = replyFor(request);
        if (!pause(reply.hang ? -1 : reply.delayMs))
            return;
        res.status = reply.status;
        if (!reply.location.isEmpty())
            res.set_header("Location", text(reply.location));
        if (reply.streamed) {
            stream(&res, request.path, reply);
            return;
        }
        if (reply.drop) {
            // Announces one byte more than the body, so the length is above 0 even for an empty
            // body, and then refuses the first piece. The client gets the headers and a closed
            // connection.
            res.set_content_provider(size_t(reply.body.size() + 1), text(reply.contentType),
                                     [](size_t, size_t, httplib::DataSink &) { return false; });
            return;
        }
        if (reply.flood || reply.repeatedSize > 0) {
            stream(reply, res);
            return;
        }
        res.set_content(text(reply.gzip ? gzipped(reply.body) : reply.body), text(reply.contentType));
        if (reply.gzip || reply.compressed)
            res.set_header("Content-Encoding", "gzip");
    };
    m_server->Get(".*", handler);
    m_server->Post(".*", handler);
    // Binding happens before the thread starts, so port() and baseUrl() can be used as soon as the
    // constructor returns.
    if (port > 0)
        m_port = m_server->bind_to_port("127.0.0.1", port) ? port : 0;
    else
        m_port = m_server->bind_to_any_port("127.0.0.1");
    // The flag is set even when no port was bound and nothing listened; the destructor's wait loop
    // relies on that to end.
    m_thread = std::thread([this] {
        if (m_port > 0)
            m_server->listen_after_bind();
        m_listenEnded = true;
    });
}

FakeStore::~FakeStore()
{
    {
        // Setting the flag under the lock keeps a waiter from checking it, missing the
        // notification and then sleeping on. Waiting replies have to be released before the join
        // below, which needs the handlers to finish.
        std::lock_guard guard(m_stopLock);
        m_stopping = true;
    }
    m_stopped.notify_all();
    // A stop asked before the server listens is lost and the server would
    // listen for ever: a store that served nothing is stopped once it listens.
    while (!m_server->is_running() && !m_listenEnded)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    m_server->stop();
    m_thread.join();
    // The list runs from newest to oldest, so a key overridden twice passes through its first
    // override and ends at its original value.
    for (const auto &[name, value] : m_savedEnvironment) {
        if (value.isNull())
            qunsetenv(name.constData());
        else
            qputenv(name.constData(), value);
    }
}

void FakeStore::stream(const Reply &reply, httplib::Response &res)
{
    // The body repeated from `offset` on, up to `length` bytes at a time.
    const auto piece = [body = text(reply.body.isEmpty() ? QByteArray(" ") : reply.body)](size_t offset, size_t length) {
        std::string out;
        out.reserve(length);
        while (out.size() < length)
            out += body.substr((offset + out.size()) % body.size(), length - out.size());
        return out;
    };
    const size_t chunk = reply.flood && reply.floodChunkBytes > 0 ? size_t(reply.floodChunkBytes) : 64 * 1024;
    if (reply.flood) {
        // The provider never reports being done, so the flood goes on until a write fails or the
        // store is stopping.
        res.set_chunked_content_provider(text(reply.contentType), [this, piece, chunk](size_t offset, httplib::DataSink &sink) {
            return !stopping() && sink.write(piece(offset, chunk).data(), chunk);
        });
        return;
    }
    res.set_content_provider(size_t(reply.repeatedSize), text(reply.contentType),
                             [this, piece, chunk](size_t offset, size_t length, httplib::DataSink &sink) {
        // The last piece shrinks to what is left: 100000 bytes go out as 65536 and 34464.
        const std::string data = piece(offset, std::min(length, chunk));
        return !stopping() && sink.write(data.data(), data.size());
    });
}

bool FakeStore::stopping()
{
    std::lock_guard guard(m_stopLock);
    return m_stopping;
}

// Saves the old value before overwriting it. The environment belongs to the whole process, so the
// override is seen by other code in the test until the destructor restores it.
void FakeStore::overrideInfoKey(const QString &key, const QString &path)
{
    const QByteArray name = Bundle::environmentName(key).toLatin1();
    m_savedEnvironment.prepend({name, qEnvironmentVariableIsSet(name.constData()) ? qgetenv(name.constData()) : QByteArray()});
    qputenv(name.constData(), (baseUrl() + path).toUtf8());
}

QString FakeStore::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

// Replies already queued for the path stay and are still used first.
void FakeStore::setReply(const QString &path, const Reply &reply)
{
    QMutexLocker locker(&m_lock);
    Route &route = m_routes[path.toUtf8()];
    route.standing = reply;
    route.responder.reset();
}

void FakeStore::setResponder(const QString &path, std::function<Reply(const Request &)> responder)
{
    QMutexLocker locker(&m_lock);
    Route &route = m_routes[path.toUtf8()];
    route.standing.reset();
    // Held by shared pointer so that replyFor() can keep the function alive after unlocking, even
    // if a test replaces it during the call.
    route.responder = std::make_shared<std::function<Reply(const Request &)>>(std::move(responder));
}

// Creates the route if needed. Once the queue is used up, a path without a standing reply or
// responder answers 404.
void FakeStore::queueReply(const QString &path, const Reply &reply)
{
    QMutexLocker locker(&m_lock);
    m_routes[path.toUtf8()].queued.append(reply);
}

void FakeStore::setDownloadAddress(const QString &ebookId, const QString &address)
{
    QMutexLocker locker(&m_lock);
    m_downloadAddresses.insert(ebookId, address.startsWith(u'/') ? baseUrl() + address : address);
}

// Hands out a copy, so the caller can walk through it while the server goes on recording.
QList<FakeStore::Request> FakeStore::requests() const
{
    QMutexLocker locker(&m_lock);
    return m_requests;
}

void FakeStore::clearRequests()
{
    QMutexLocker locker(&m_lock);
    m_requests.clear();
}

// Looks for a queued reply, then a registered download address, then the responder or standing
// reply. The lock covers the lookup because taking a queued reply changes the route.
FakeStore::Reply FakeStore::replyFor(const Request &request)
{
    static const QByteArray DownloadUrlPath = "/Service/License/LicenseService/GetDownloadUrl";
    QMutexLocker locker(&m_lock);
    auto route = m_routes.find(request.path);
    if (route != m_routes.end() && !route->queued.isEmpty())
        return route->queued.takeFirst();
    if (request.path == DownloadUrlPath) {
        const QString ebookId = request.json().value(QStringLiteral("ebookId")).toString();
        const auto address = m_downloadAddresses.constFind(ebookId);
        // A book without a registered address falls through to whatever the path itself has been
        // given.
        if (address != m_downloadAddresses.cend()) {
            const QJsonObject reply{{QStringLiteral("resultCode"), QStringLiteral("100")},
                                    {QStringLiteral("resultMessage"), QStringLiteral("OK")},
                                    {QStringLiteral("downloadUrl"), *address}};
            return Reply::json(QJsonDocument(reply).toJson(QJsonDocument::Compact));
        }
    }
    if (route == m_routes.end())
        return Reply::json(QByteArray(), 404);
    // Copies the pointer while locked; the route iterator must not be used after the unlock, as
    // other threads may then change the map. Being unlocked also lets the responder call the
    // store's own methods without deadlock.
    if (const auto responder = route->responder) {
        // Outside the lock: one request at a time, however long it takes.
        locker.unlock();
        // Being static, this mutex is shared by all stores in the process, so a responder must not
        // wait for another responder to finish.
        static std::mutex oneAtATime;
        std::lock_guard serial(oneAtATime);
        return (*responder)(request);
    }
    return route->standing ? *route->standing : Reply::json(QByteArray(), 404);
}

void FakeStore::record(const Request &request)
{
    QMutexLocker locker(&m_lock);
    m_requests.append(request);
}

// True means the full time passed and the reply may go on. Testing the flag as the wait's
// condition covers early wake-ups and a store already stopping, and 0 returns without waiting.
bool FakeStore::pause(int ms)
{
    std::unique_lock guard(m_stopLock);
    if (ms < 0) {
        m_stopped.wait(guard, [this] { return m_stopping; });
        return false;
    }
    return !m_stopped.wait_for(guard, std::chrono::milliseconds(ms), [this] { return m_stopping; });
}
