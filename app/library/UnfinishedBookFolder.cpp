#include "UnfinishedBookFolder.h"

#include "BookFolderGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include <algorithm>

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
    const QFileInfoList folders = QDir(bookFolder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo &entry : folders) {
        const QString folder = QDir::cleanPath(entry.absoluteFilePath());
        if (entry.isSymLink() || !isMarked(folder))
            continue;
        const bool holdsSavedBook = std::any_of(savedPaths.cbegin(), savedPaths.cend(), [&folder](const QString &path) {
            const QString saved = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
            return saved == folder || saved.startsWith(folder + u'/');
        });
        if (holdsSavedBook) {
            QFile::remove(QDir(folder).filePath(MarkName));
            continue;
        }
        if (BookFolderGuard::removeFolderInside(folder, {bookFolder})) {
            qInfo().noquote() << "Removed" << folder << "- an import or download that never finished";
            removed.append(folder);
        }
    }
    return removed;
}
