#pragma once

#include "OrvelNetworkThread.h"

#include <QUrl>

#include <functional>

// One running transfer of a book file: a streaming GET on the store client's
// network thread into the staging file. It keeps its own progress memory,
// so that each transfer reports each tenth it reaches (and its completion)
// independently of any other.
class VORNAInstallItemConnection {
public:
    using Progress = std::function<void(qint64 received, qint64 total)>;
    using Finish = std::function<void(const OrvelNetworkThread::TransferResult &)>;

    explicit VORNAInstallItemConnection(const QUrl &downloadURL);
    // Cancels a transfer still running.
    ~VORNAInstallItemConnection();
    VORNAInstallItemConnection(const VORNAInstallItemConnection &) = delete;
    VORNAInstallItemConnection &operator=(const VORNAInstallItemConnection &) = delete;

    // Starts the transfer into `targetPath`. `progress` is called, on the GUI
    // thread, when the received tenth of a known, non-zero total grows and
    // when the last byte arrived; `finish` once at the end, unless cancelled.
    void start(const QString &targetPath, Progress progress, Finish finish);
    void cancel();

    const QUrl &downloadURL() const { return m_downloadURL; }
    // The expected length; -1 while unknown.
    qint64 fileSize() const { return m_fileSize; }

    // Whether a report at (received, total) passes the tenth rule, given the
    // tenth last reported (-1 before the first); updates `lastTenth`.
    static bool shouldReport(qint64 received, qint64 total, int &lastTenth);

private:
    QUrl m_downloadURL;
    qint64 m_fileSize = -1;
    int m_lastTenth = -1;
    quint64 m_ticket = 0;
    // Shared with the callbacks: cleared on cancel, so that a report
    // already on its way to the GUI thread is dropped.
    std::shared_ptr<bool> m_alive;
};
