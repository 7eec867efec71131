#include "BookFolderGuard.h"

#include <QDir>
#include <QFileInfo>
#include <QtDebug>

namespace {

QString cleanAbsolute(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The part of `path` below `root`, empty unless it lies strictly inside.
QString relativeInside(const QString &path, const QString &root)
{
    if (root.isEmpty() || root == QLatin1String("/"))
        return {};
    const QString prefix = root + u'/';
    return path.startsWith(prefix) ? path.mid(prefix.size()) : QString();
}

// No component from the root down to the folder is a link.
bool noLinkBelow(const QString &root, const QString &relative)
{
    QString current = root;
    for (const QString &part : relative.split(u'/', Qt::SkipEmptyParts)) {
        current += u'/' + part;
        if (QFileInfo(current).isSymLink())
            return false;
    }
    return true;
}

} // namespace

bool BookFolderGuard::isRemovable(const QString &folder, const QStringList &roots)
{
    if (folder.isEmpty())
        return false;
    const QFileInfo info(folder);
    if (info.isSymLink() || !info.isDir())
        return false;
    const QString path = cleanAbsolute(folder);
    const QString canonical = info.canonicalFilePath();
    for (const QString &rootText : roots) {
        if (rootText.isEmpty())
            continue;
        const QString root = cleanAbsolute(rootText);
        const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
        // The path as written must name something inside the root, and so
        // must the place it really leads to.
        for (const QString &base : {root, canonicalRoot}) {
            const QString relative = relativeInside(path, base);
            if (relative.isEmpty() || !noLinkBelow(base, relative))
                continue;
            if (!canonicalRoot.isEmpty() && !relativeInside(canonical, canonicalRoot).isEmpty())
                return true;
        }
    }
    return false;
}

bool BookFolderGuard::removeFolderInside(const QString &folder, const QStringList &roots)
{
    if (!isRemovable(folder, roots)) {
        qWarning("Refused to remove %s: not a book folder inside the book folders", qPrintable(folder));
        return false;
    }
    return QDir(folder).removeRecursively();
}
