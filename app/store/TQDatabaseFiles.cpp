/*
 * Moves or deletes an SQLite database file with its side files, main file first, stopping at the
 * first file that fails and leaving the earlier steps as they are.
 */
#include "TQDatabaseFiles.h"

#include <QFile>

QStringList TQDatabaseFiles::sideSuffixes()
{
    return {QStringLiteral("-wal"), QStringLiteral("-shm")};
}

bool TQDatabaseFiles::existsAny(const QString &path)
{
    if (QFile::exists(path))
        return true;
    for (const QString &suffix : sideSuffixes()) {
        if (QFile::exists(path + suffix))
            return true;
    }
    return false;
}

QString TQDatabaseFiles::setAside(const QString &path)
{
    // The null target forces a first pass. Side files count as well: if only "a.db.0.corrupt-wal"
    // exists, "a.db" still moves to "a.db.1.corrupt", so it never joins a foreign log.
    QString target;
    for (int n = 0; target.isNull() || existsAny(target); ++n)
        target = path + QStringLiteral(".%1.corrupt").arg(n);
    if (!QFile::rename(path, target))
        return {};
    for (const QString &suffix : sideSuffixes()) {
        if (QFile::exists(path + suffix) && !QFile::rename(path + suffix, target + suffix))
            return {};
    }
    return target;
}

bool TQDatabaseFiles::remove(const QString &path)
{
    if (!QFile::remove(path))
        return false;
    for (const QString &suffix : sideSuffixes()) {
        if (QFile::exists(path + suffix) && !QFile::remove(path + suffix))
            return false;
    }
    return true;
}
