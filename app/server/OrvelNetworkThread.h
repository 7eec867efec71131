#pragma once

#include "OrvelHttpReply.h"
#include "OrvelServerURLRequest.h"

#include <QHash>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QObject;
class QThread;

// The thread every store request runs on, with its own network access
// manager. Requests are started from any thread; each one ends exactly once,
// with its completion called on the network thread.
class OrvelNetworkThread {
public:
    using Completion = std::function<void(const OrvelHttpReply &)>;

    // The largest reply body taken, as received and once inflated. Store
    // replies are a few hundred kilobytes at most; a reply that grows past
    // this is aborted while it arrives and ends with a transport error.
    static constexpr qint64 MaximumReplyBytes = 8 * 1024 * 1024;
    // Each piece of a body that the network layer hands over costs a round
    // of work however small it is, so every piece counts against the cap as
    // at least this many bytes. A body trickled a byte per chunk arrives
    // at a few kilobytes a second: counted by its size alone it would reach
    // the cap only long after the time limit, having kept the request (and
    // the network threads) busy all along. A real reply comes in pieces of
    // a network packet or more, and counts as at most about one and a half
    // times its size.
    static constexpr qint64 MinimumPieceBytes = 2048;
    // How much of a reply the network layer may read ahead of us. Without a
    // bound its HTTP worker reads on while data keeps coming, and hands
    // nothing over (no readyRead, no progress) until the sender pauses: an
    // endless body then piles up unseen, past every size check, until the
    // time limit.
    static constexpr qint64 ReadBufferBytes = 1024 * 1024;
    // The same for store calls. The bound is counted in bytes, but the
    // network layer hands a body over a piece at a time, and a body sent a
    // byte per chunk would have it queue a piece per byte, to the bound,
    // ahead of us: the smaller bound keeps that queue short. A store reply
    // is small, and comes just as fast through it.
    static constexpr qint64 StoreReadBufferBytes = 64 * 1024;

    static OrvelNetworkThread &shared();
    // Bounds what the network layer reads ahead of the reply's reader to
    // `bytes`, in time for the first byte of the body, also after redirects.
    static void limitReadBuffer(QNetworkReply *reply, qint64 bytes);

    // Sends `request`; ends it with a time-out error once its time limit has
    // passed, and with a transport error once its body passes
    // MaximumReplyBytes (counting each piece as at least MinimumPieceBytes).
    // Answers a ticket for cancel().
    quint64 start(const OrvelServerURLRequest &request, Completion completion);
    // Aborts a request still running; its completion is not called.
    void cancel(quint64 ticket);

    // For tests: certificates trusted as authorities, besides the system's,
    // by every request sent after the call. Connections kept from earlier
    // requests are dropped, since a kept connection holds on to the trust it
    // was made with. HTTPS certificates are always checked; nothing here
    // turns the check off.
    void setAdditionalCaCertificates(const QList<QSslCertificate> &certificates);

    // ---- Streaming file transfers (book files)
    // How a transfer ended. `ok` only when the reply was HTTP 200, carried
    // exactly its Content-Length (when it gave one) and the file was
    // committed at the target path.
    struct TransferResult {
        bool ok = false;
        int statusCode = 0;
        qint64 received = 0;
        QString errorText;
    };
    // Bytes received so far and the expected total (-1 when unknown).
    using TransferProgress = std::function<void(qint64 received, qint64 total)>;
    using TransferCompletion = std::function<void(const TransferResult &)>;
    static constexpr int TransferTimeoutMs = 30000;

    // Fetches `url` (http or https only) with a GET and writes every chunk
    // to a temporary file beside `targetPath` as it arrives, renamed over the
    // target only when the reply ended well, so that the target
    // only ever holds a complete file. Progress and completion are delivered
    // on the GUI thread; the transfer fails after 30 s without data, but
    // has no total time limit. Answers a ticket for cancelDownload().
    quint64 startDownload(const QUrl &url, const QString &targetPath, TransferProgress progress,
                          TransferCompletion completion);
    // Aborts a transfer and discards its partial file; its completion is
    // not called (a progress report already on its way may still arrive).
    void cancelDownload(quint64 ticket);

private:
    struct Pending;

    OrvelNetworkThread();
    ~OrvelNetworkThread();
    static void shutDown();

    // On the network thread.
    void send(quint64 ticket, const OrvelServerURLRequest &request, Completion completion);
    void finish(quint64 ticket);
    // Takes the data that arrived out of the reply and ends the request once
    // the body grows (as counted), or is announced, past MaximumReplyBytes.
    void checkSize(quint64 ticket);
    void abortAll();
    QNetworkAccessManager &manager();
    // Adds the certificates of setAdditionalCaCertificates() to the request's
    // trusted authorities.
    void addTrust(QNetworkRequest &request) const;
    struct Transfer;
    void beginTransfer(quint64 ticket, const QUrl &url, const QString &targetPath, TransferProgress progress,
                       TransferCompletion completion);
    void readTransfer(quint64 ticket);
    void endTransfer(quint64 ticket);
    void dropTransfer(Transfer *transfer);
    // Puts the finished file under the target's name.
    static bool commit(Transfer &transfer);

    QThread *m_thread;
    QObject *m_context;
    QNetworkAccessManager *m_manager = nullptr;
    QHash<quint64, Pending *> m_pending;
    QHash<quint64, Transfer *> m_transfers;
    QList<QSslCertificate> m_additionalCaCertificates;
    std::atomic<quint64> m_nextTicket{1};
};
