/*
 * Wraps one download of the network thread so that its owner may cancel or destroy it at any time.
 * start() hands over two callbacks that share a life flag with the object; cancel() clears the
 * flag and then withdraws the ticket, and a callback tests the flag before it touches the object.
 */
#include "VORNAInstallItemConnection.h"

VORNAInstallItemConnection::VORNAInstallItemConnection(const QUrl &downloadURL)
    : m_downloadURL(downloadURL)
{
}

VORNAInstallItemConnection::~VORNAInstallItemConnection()
{
    cancel();
}

bool VORNAInstallItemConnection::shouldReport(qint64 received, qint64 total, int &lastTenth)
{
    if (total <= 0 || received < 0)
        return false;
    // With a total of 1000, 250 bytes give tenth 2, 290 give 2 again and are not reported, 999
    // give 9, and 1000 or more give 10.
    const int tenth = received >= total ? 10 : int(received * 10 / total);
    if (tenth <= lastTenth)
        return false;
    // Below a tenth nothing is worth showing yet, except the very end.
    if (tenth == 0)
        return false;
    lastTenth = tenth;
    return true;
}

void VORNAInstallItemConnection::start(const QString &targetPath, Progress progress, Finish finish)
{
    // Ends an earlier transfer first; its callbacks keep the old flag, now false, and cannot act
    // on the new one.
    cancel();
    m_alive = std::make_shared<bool>(true);
    m_lastTenth = 0;
    const std::weak_ptr<bool> alive = m_alive;
    auto onProgress = [this, alive, progress = std::move(progress)](qint64 received, qint64 total) {
        const std::shared_ptr<bool> living = alive.lock();
        if (!living || !*living)
            return;
        m_fileSize = total;
        if (shouldReport(received, total, m_lastTenth) && progress)
            progress(received, total);
    };
    auto onFinish = [this, alive, finish = std::move(finish)](const OrvelNetworkThread::TransferResult &result) {
        const std::shared_ptr<bool> living = alive.lock();
        if (!living || !*living)
            return;
        *living = false;
        // Cleared before finish runs, because finish may destroy this object.
        m_ticket = 0;
        if (finish)
            finish(result);
    };
    m_ticket = OrvelNetworkThread::shared().startDownload(m_downloadURL, targetPath, std::move(onProgress),
                                                          std::move(onFinish));
}

void VORNAInstallItemConnection::cancel()
{
    if (m_alive)
        *m_alive = false;
    m_alive.reset();
    if (m_ticket) {
        OrvelNetworkThread::shared().cancelDownload(m_ticket);
        m_ticket = 0;
    }
}
