#include "FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace FileSystem {

bool itemExists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool removeItem(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink() || (info.exists() && !info.isDir()))
        return QFile::remove(path);
    if (info.isDir())
        return QDir(path).removeRecursively();
    return true;
}

bool isInside(const QString &root, const QString &path)
{
    if (root.isEmpty() || path.isEmpty())
        return false;
    const QString cleanRoot = QDir::cleanPath(root);
    const QString cleanPath = QDir::cleanPath(path);
    return cleanPath == cleanRoot || cleanPath.startsWith(cleanRoot + QLatin1Char('/'));
}

QString resolveInside(const QString &root, const QString &base, const QString &relative)
{
    if (relative.isEmpty() || relative.contains(QChar(u'\0')))
        return QString();
    const QString path = QDir::cleanPath(QDir::isAbsolutePath(relative) ? relative
                                                                        : base + QLatin1Char('/') + relative);
    if (!isInside(root, path))
        return QString();
    // A link inside the folder must not lead out of it either.
    const QString realRoot = QFileInfo(root).canonicalFilePath();
    const QString realPath = QFileInfo(path).canonicalFilePath();
    if (!realPath.isEmpty() && !isInside(realRoot, realPath))
        return QString();
    return path;
}

} // namespace FileSystem
