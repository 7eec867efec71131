#pragma once

#include <QByteArray>
#include <QString>

// Files the store tests make and inspect.
namespace StoreTestFiles {

// A path for a database file that does not exist yet, in a fresh folder.
QString newDatabasePath(const QString &folderName);
void writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);
// Bytes that no SQLite version reads as a database header.
QByteArray garbage();

} // namespace StoreTestFiles
