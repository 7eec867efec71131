/*
 * Renames where the system allows it and otherwise copies the tree with copyTree, which calls
 * itself for each directory entry and gives up at the first failure. copyTree leaves its partial
 * output behind, so move does the cleanup.
 */
#include "FolderMove.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool FolderMove::move(const QString &from, const QString &to)
{
    const QFileInfo source(from);
    // The target must be absent, since the cleanup after a failed copy deletes what stands there.
    if (from.isEmpty() || to.isEmpty() || !source.exists() || source.isSymLink() || QFileInfo::exists(to))
        return false;
    if (QDir().rename(from, to))
        return true;
    if (!copyTree(from, to)) {
        if (source.isDir())
            QDir(to).removeRecursively();
        else
            QFile::remove(to);
        return false;
    }
    // The copy is complete: the move has happened even if some of the source
    // cannot be removed.
    if (source.isDir())
        QDir(from).removeRecursively();
    else
        QFile::remove(from);
    return true;
}

bool FolderMove::copyTree(const QString &from, const QString &to)
{
    const QFileInfo source(from);
    if (source.isSymLink())
        return false;
    if (!source.isDir())
        return QFile::copy(from, to);
    if (!QDir().mkdir(to))
        return false;
    // Hidden and system entries must be listed, or removing the source would lose them.
    const QFileInfoList entries =
        QDir(from).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (!copyTree(entry.filePath(), QDir(to).filePath(entry.fileName())))
            return false;
    }
    return true;
}
