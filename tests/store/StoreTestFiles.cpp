#include "StoreTestFiles.h"

#include "TestEnvironment.h"

#include <QFile>

namespace StoreTestFiles {

QString newDatabasePath(const QString &folderName)
{
    return TestEnvironment::freshFolder(folderName) + QStringLiteral("/test.db");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray garbage()
{
    return QByteArray("this is not a database file, only some words. ").repeated(200);
}

} // namespace StoreTestFiles
