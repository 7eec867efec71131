#pragma once

#include "TestEnvironment.h"

#include <QByteArray>
#include <QString>

// Files the store tests make and inspect.
namespace StoreTestFiles {

// A path for a database file that does not exist yet, in a fresh folder.
QString newDatabasePath(const QString &folderName);
using TestEnvironment::readFile;
using TestEnvironment::writeFile;
// Bytes that no SQLite version reads as a database header.
QByteArray garbage();

} // namespace StoreTestFiles
