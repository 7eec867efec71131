#include "FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>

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
    if (root.contains(QChar(u'\0')) || path.contains(QChar(u'\0')))
        return false;
    const QString cleanRoot = QDir::cleanPath(root);
    const QString cleanPath = QDir::cleanPath(path);
    if (cleanPath == cleanRoot)
        return true;
    // A whole component must match: "/x/book2" does not lie in "/x/book".
    const QString prefix = cleanRoot.endsWith(QLatin1Char('/')) ? cleanRoot : cleanRoot + QLatin1Char('/');
    return cleanPath.startsWith(prefix);
}

QString resolveInside(const QString &root, const QString &base, const QString &relative)
{
    if (relative.isEmpty() || relative.contains(QChar(u'\0')))
        return QString();
    const QString path = QDir::cleanPath(QDir::isAbsolutePath(relative) ? relative
                                                                        : base + QLatin1Char('/') + relative);
    if (!isInside(root, path))
        return QString();
    // A link inside the folder must not lead out of it either. Where the
    // path does not exist (yet), its nearest existing folder is checked, so
    // that a link to a folder outside cannot be passed through.
    const QString realRoot = QFileInfo(root).canonicalFilePath();
    QString existing = path;
    while (!itemExists(existing) && isInside(root, existing) && existing != QDir::cleanPath(root))
        existing = QFileInfo(existing).path();
    const QString realPath = QFileInfo(existing).canonicalFilePath();
    if (!realPath.isEmpty() && !isInside(realRoot, realPath))
        return QString();
    if (realPath.isEmpty() && itemExists(existing))
        return QString(); // a dangling link
    return path;
}

bool moveWithoutReplacing(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // File systems without the flag: check, then rename.
    if (errno != EINVAL || itemExists(to))
        return false;
    return ::rename(source.constData(), target.constData()) == 0;
}

std::optional<QByteArray> readFile(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool writeAtomically(const QString &path, const QByteArray &data, Durability durability)
{
    if (QFileInfo(path).isSymLink() && !QFile::remove(path))
        return false;
    if (durability == Durability::Synced) {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(data);
        return file.commit();
    }
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open() || file.write(data) != data.size() || !file.flush())
        return false;
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    if (::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return false;
    file.setAutoRemove(false);
    return true;
}

} // namespace FileSystem
