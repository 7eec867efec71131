#include "NetworkReachability.h"

#include "Dispatch.h"

#include <QMutex>
#include <QMutexLocker>

#include <mutex>

namespace NetworkReachability {

namespace {

QMutex &overrideMutex()
{
    static QMutex mutex;
    return mutex;
}

std::optional<bool> &forced()
{
    static std::optional<bool> value;
    return value;
}

// The backend is loaded on the GUI thread, which it then lives in; a worker
// asking first gets the unknown state.
QNetworkInformation *information()
{
    static std::once_flag once;
    if (Dispatch::isMainThread()) {
        std::call_once(once, [] {
            QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
        });
    }
    return QNetworkInformation::instance();
}

} // namespace

bool counts(QNetworkInformation::Reachability reachability)
{
    return reachability != QNetworkInformation::Reachability::Disconnected;
}

bool isReachable()
{
    {
        QMutexLocker lock(&overrideMutex());
        if (forced())
            return *forced();
    }
    const QNetworkInformation *info = information();
    return !info || counts(info->reachability());
}

void setOverride(std::optional<bool> reachable)
{
    QMutexLocker lock(&overrideMutex());
    forced() = reachable;
}

} // namespace NetworkReachability
