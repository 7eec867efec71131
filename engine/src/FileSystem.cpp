#include "FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool removeBytes(const std::string &path);

// The names in a folder as bytes; none when it cannot be opened as a folder
// (a link to one is not opened).
std::optional<std::vector<std::string>> namesIn(const std::string &folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return std::nullopt;
    }
    std::vector<std::string> names;
    while (const dirent *entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

// Only one folder is open at a time, so deep trees need no more handles.
bool removeContentsBytes(const std::string &folder)
{
    const std::optional<std::vector<std::string>> names = namesIn(folder);
    if (!names)
        return false;
    bool ok = true;
    for (const std::string &name : *names)
        ok = removeBytes(folder + '/' + name) && ok;
    return ok;
}

bool removeBytes(const std::string &path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode))
        return ::unlink(path.c_str()) == 0 || errno == ENOENT;
    removeContentsBytes(path);
    return ::rmdir(path.c_str()) == 0 || errno == ENOENT;
}

} // namespace

namespace FileSystem {

bool itemExists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool removeItem(const QString &path)
{
    if (path.isEmpty())
        return true;
    return removeBytes(QFile::encodeName(path).toStdString());
}

bool removeContents(const QString &folder)
{
    if (folder.isEmpty())
        return true;
    const std::string bytes = QFile::encodeName(folder).toStdString();
    struct stat st {};
    if (::lstat(bytes.c_str(), &st) != 0)
        return errno == ENOENT;
    return removeContentsBytes(bytes);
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
