#pragma once

#include <QString>
#include <QStringList>

// A database file together with its write-ahead log and shared-memory index.
// They are only ever moved or deleted as one set: a log left behind would be
// replayed into whatever database is made next at the same path.
class TQDatabaseFiles {
public:
    // "-wal" and "-shm".
    static QStringList sideSuffixes();

    // Moves the set to the first free "<path>.<n>.corrupt" (n = 0, 1, ...),
    // the side files keeping their suffixes. The path of the moved database
    // file, or a null text when the move failed.
    static QString setAside(const QString &path);
    // Deletes the set; false when any of its files stays.
    static bool remove(const QString &path);

private:
    static bool existsAny(const QString &path);
};
