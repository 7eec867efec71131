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

    static OrvelNetworkThread &shared();

    // Sends `request`; ends it with a time-out error once its time limit has
    // passed. Answers a ticket for cancel().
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
    void abortAll();
    QNetworkAccessManager &manager();

    QThread *m_thread;
    QObject *m_context;
    QNetworkAccessManager *m_manager = nullptr;
    QHash<quint64, Pending *> m_pending;
    std::atomic<quint64> m_nextTicket{1};
};
