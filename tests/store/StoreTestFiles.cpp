/*
 * Supplies the store tests with fresh database paths and with content that is not a database.
 */
#include "StoreTestFiles.h"

namespace StoreTestFiles {

QString newDatabasePath(const QString &folderName)
{
    return TestEnvironment::freshFolder(folderName) + QStringLiteral("/test.db");
}

QByteArray garbage()
{
    // The 46 bytes repeated 200 times give 9200, well beyond SQLite's 100-byte header.
    return QByteArray("this is not a database file, only some words. ").repeated(200);
}

} // namespace StoreTestFiles
