#include "UnfinishedBookFolder.h"

#include "BookFolderGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtDebug>

const QString UnfinishedBookFolder::MarkName = QStringLiteral(".paxel-unfinished");

bool UnfinishedBookFolder::mark(const QString &folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    QFile file(QDir(folder).filePath(MarkName));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

bool UnfinishedBookFolder::isMarked(const QString &folder)
{
    return !folder.isEmpty() && QFileInfo(QDir(folder).filePath(MarkName)).isFile();
}

void UnfinishedBookFolder::unmark(const QString &bookPath)
{
    if (bookPath.isEmpty())
        return;
    const QFileInfo info(bookPath);
    for (const QString &folder : {info.isDir() ? info.filePath() : QString(), info.path()}) {
        if (isMarked(folder))
            QFile::remove(QDir(folder).filePath(MarkName));
    }
}

QStringList UnfinishedBookFolder::removeLeftovers(const QString &bookFolder, const QStringList &savedPaths)
{
    QStringList removed;
    if (bookFolder.isEmpty())
        return removed;
    // The folders directly inside that hold a saved book (the book's own
    // folder, or the folder around its file or page folder): they stay as
    // they are, and only the others are looked at, so that a large library
    // costs no look into each of its books' folders at start-up.
    const QString root = QDir::cleanPath(QFileInfo(bookFolder).absoluteFilePath());
    QSet<QString> holding;
    for (const QString &path : savedPaths) {
        const QString saved = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        if (!saved.startsWith(root + u'/'))
            continue;
        const qsizetype end = saved.indexOf(u'/', root.size() + 1);
        holding.insert(end < 0 ? saved : saved.left(end));
    }
    const QFileInfoList folders = QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo &entry : folders) {
        const QString folder = QDir::cleanPath(entry.absoluteFilePath());
        if (holding.contains(folder) || entry.isSymLink() || !isMarked(folder))
            continue;
        if (BookFolderGuard::removeFolderInside(folder, {bookFolder})) {
            qInfo().noquote() << "Removed" << folder << "- an import or download that never finished";
            removed.append(folder);
        }
    }
    return removed;
}
