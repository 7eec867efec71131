#pragma once

#include <QString>

#include <optional>

// The identity of this computer as the store sees it. The machine's own id
// never leaves the machine: the identifier is a salted SHA-256 of it.
namespace DeviceIdentity {

// 64 lower-case hex digits made from /etc/machine-id; empty when there is
// no machine id.
QString identifier();
// The same made from the machine id in the given file.
QString identifierFromFile(const QString &machineIdPath);

// The computer's host name.
QString hostName();
// Makes hostName() answer the given name; nullopt returns to the machine's.
// For tests.
void setHostNameOverride(std::optional<QString> name);

} // namespace DeviceIdentity
