#include "DeviceIdentity.h"

#include <QMutex>
#include <optional>

#include <QCryptographicHash>
#include <QFile>
#include <QSysInfo>

namespace DeviceIdentity {

namespace {

// Fixed for the application, so that the identifier stays the same across
// runs and versions but cannot be matched with the id other programs see.
constexpr char kSalt[] = "PAXEL_eBook device identity 1";

} // namespace

QString identifier()
{
    return identifierFromFile(QStringLiteral("/etc/machine-id"));
}

QString identifierFromFile(const QString &machineIdPath)
{
    QFile file(machineIdPath);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("");
    const QByteArray machineId = file.read(4096).trimmed();
    if (machineId.isEmpty())
        return QStringLiteral("");
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayView(kSalt));
    hash.addData(machineId);
    return QString::fromLatin1(hash.result().toHex());
}

namespace {

QMutex &hostNameMutex()
{
    static QMutex mutex;
    return mutex;
}

std::optional<QString> &hostNameOverride()
{
    static std::optional<QString> name;
    return name;
}

} // namespace

QString hostName()
{
    {
        QMutexLocker lock(&hostNameMutex());
        if (hostNameOverride())
            return *hostNameOverride();
    }
    return QSysInfo::machineHostName();
}

void setHostNameOverride(std::optional<QString> name)
{
    QMutexLocker lock(&hostNameMutex());
    hostNameOverride() = std::move(name);
}

} // namespace DeviceIdentity
