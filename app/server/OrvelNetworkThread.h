#pragma once

#include "OrvelHttpReply.h"
#include "OrvelServerURLRequest.h"

#include <QHash>

#include <atomic>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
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

    static OrvelNetworkThread &shared();

    // Sends `request`; ends it with a time-out error once its time limit has
    // passed, and with a transport error once its body passes
    // MaximumReplyBytes. Answers a ticket for cancel().
    quint64 start(const OrvelServerURLRequest &request, Completion completion);
    // Aborts a request still running; its completion is not called.
    void cancel(quint64 ticket);

private:
    struct Pending;

    OrvelNetworkThread();
    ~OrvelNetworkThread();
    static void shutDown();

    // On the network thread.
    void send(quint64 ticket, const OrvelServerURLRequest &request, Completion completion);
    void finish(quint64 ticket);
    // Takes the data that arrived out of the reply and ends the request once
    // the body grows, or is announced, past MaximumReplyBytes.
    void checkSize(quint64 ticket);
    void abortAll();
    QNetworkAccessManager &manager();

    QThread *m_thread;
    QObject *m_context;
    QNetworkAccessManager *m_manager = nullptr;
    QHash<quint64, Pending *> m_pending;
    std::atomic<quint64> m_nextTicket{1};
};
