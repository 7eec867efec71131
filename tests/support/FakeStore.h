#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QPair>
#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <atomic>
#include <thread>

namespace httplib {
class Server;
struct Response;
}

// A store on 127.0.0.1 for tests: an HTTP server in its own thread that
// answers scripted replies per path and records every request it receives.
//
//     FakeStore store;                        // listening once constructed
//     store.setReply("/Service/Product/ProductService/GetPurchaseList",
//                    FakeStore::Reply::json(R"({"resultCode":"100"})"));
//     store.overrideInfoKey("Orvel Platform API Server");   // point the client at it
//     ...
//     EXPECT_EQ(store.requests().last().json()["storeId"], "mivo_paxel");
//
// A path (without its query) answers its queued one-shot replies first, in
// the order queued, then its standing reply; a path with neither answers 404
// with an empty body. Every request is recorded before it is answered.
// Destroying the store releases hung replies and stops the server.
class FakeStore {
public:
    struct Reply {
        int status = 200;
        QByteArray body;
        // Types the server leaves uncompressed; the client's own
        // Accept-Encoding then does not change what is sent.
        QByteArray contentType = "application/json; charset=utf-8";
        bool gzip = false;  // body sent gzip-compressed, with "Content-Encoding: gzip"
        bool compressed = false;  // body already gzip-compressed: sent as it stands, with "Content-Encoding: gzip"
        qint64 repeatedSize = 0;  // when above 0: the body repeated to this many bytes, streamed with that length
        bool flood = false;  // the body repeated without end in chunks, until the client goes away
        int floodChunkBytes = 0;  // the size of each chunk of a flood (64 KiB when 0)
        int delayMs = 0;    // wait this long before answering
        bool hang = false;  // never answer (until the store is destroyed)
        bool drop = false;  // send the status line and headers, then close the connection
        QByteArray location;  // sent as the "Location" header (for a redirect status)
        // File transfers (see bytes()): the body goes out in pieces of
        // chunkBytes (all at once when 0), each after chunkDelayMs.
        bool streamed = false;
        qint64 declaredLength = -1;  // Content-Length to announce instead of the body's size
        qint64 cutAfter = -1;        // close the connection after this many body bytes
        bool chunked = false;        // no Content-Length: chunked transfer encoding
        int chunkBytes = 0;
        int chunkDelayMs = 0;

        static Reply json(const QByteArray &body, int status = 200);
        static Reply xml(const QByteArray &body, int status = 200);
        // The body of a file; XML when the name ends in ".xml", else JSON.
        static Reply file(const QString &path, int status = 200);
        // The bytes of a file (or given bytes), streamed as
        // "application/octet-stream" with their Content-Length.
        static Reply bytes(const QByteArray &body);
        static Reply bytesOfFile(const QString &path);
    };

    struct Request {
        QByteArray method;
        QByteArray path;    // decoded, without the query
        QByteArray target;  // as sent on the request line, query included
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;

        // The value of a header (name case-insensitive), null when absent.
        QByteArray header(const QByteArray &name) const;
        QJsonObject json() const;
    };

    FakeStore();
    // Listens on the given port of 127.0.0.1 (any free one when 0); port()
    // is 0 when it could not be bound.
    explicit FakeStore(int port);
    ~FakeStore();
    FakeStore(const FakeStore &) = delete;
    FakeStore &operator=(const FakeStore &) = delete;

    int port() const { return m_port; }
    // "http://127.0.0.1:<port>"
    QString baseUrl() const;

    // Points an information key of the bundle (a store address) at this
    // store, its base address followed by `path`, until it is destroyed.
    void overrideInfoKey(const QString &key, const QString &path = QString());

    void setReply(const QString &path, const Reply &reply);
    // Answers a path from what is asked, as a store that keeps what it is
    // sent would; it and the path's standing reply replace each other. The responder
    // runs on the server's thread, one request at a time.
    void setResponder(const QString &path, std::function<Reply(const Request &)> responder);
    void queueReply(const QString &path, const Reply &reply);
    // Answers the download-address call ("GetDownloadUrl" of the licence
    // service) for one book: a request whose "ebookId" is this one gets
    // result code "100" and the address, an address beginning with "/" being
    // one on this store. Replies queued on the call's path go first.
    void setDownloadAddress(const QString &ebookId, const QString &address);

    // Streamed replies of a path being sent now, and the most at once.
    int inFlight(const QString &path) const;
    int maxInFlight(const QString &path) const;

    // Requests received so far, in arrival order.
    QList<Request> requests() const;
    void clearRequests();

private:
    struct Route {
        QList<Reply> queued;
        std::optional<Reply> standing;
        std::shared_ptr<std::function<Reply(const Request &)>> responder;
    };

    Reply replyFor(const Request &request);
    void record(const Request &request);
    // Waits `ms` milliseconds, or for ever when negative; false once the
    // store is stopping.
    bool pause(int ms);
    bool stopping();
    // Answers a reply whose body is repeated (repeatedSize, flood).
    void stream(const Reply &reply, httplib::Response &res);
    // Answers a book file in chunks (streamed, throttled, cut short).
    void stream(void *response, const QByteArray &path, const Reply &reply);

    QList<QPair<QByteArray, QByteArray>> m_savedEnvironment;  // name, previous value (null: unset)

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    // Set once the server's listening has returned (or never started).
    std::atomic<bool> m_listenEnded = false;
    int m_port = 0;

    mutable QMutex m_lock;
    QMap<QByteArray, Route> m_routes;
    QMap<QString, QString> m_downloadAddresses;  // ebook id -> address
    QList<Request> m_requests;
    QMap<QByteArray, int> m_inFlight;
    QMap<QByteArray, int> m_maxInFlight;

    std::mutex m_stopLock;
    std::condition_variable m_stopped;
    bool m_stopping = false;
};
