#include "DeviceIdentity.h"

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

QString hostName()
{
    return QSysInfo::machineHostName();
}

} // namespace DeviceIdentity
