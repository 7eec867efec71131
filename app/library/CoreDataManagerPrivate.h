// File-system helpers shared by the data manager's source files.
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>

namespace CoreDataManagerPrivate {

inline bool exists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Makes the folder unless something is at its path already.
inline bool ensureFolder(const QString &path)
{
    return exists(path) || QDir().mkpath(path);
}

} // namespace CoreDataManagerPrivate
