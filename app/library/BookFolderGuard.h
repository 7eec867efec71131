#pragma once

#include <QString>
#include <QStringList>

// Removes a book's folder only when it lies inside one of the known book
// folders. A stored path is outside input: a damaged row ("/", the home
// folder, a book folder itself) or a link planted on the way must never
// lead a recursive removal to the reader's own files.
class BookFolderGuard {
public:
    // True when `folder` is a real folder strictly inside one of the roots,
    // with no symbolic link between the root and it (itself included).
    static bool isRemovable(const QString &folder, const QStringList &roots);
    // Removes the folder with everything in it when isRemovable(); otherwise
    // removes nothing and warns. True when the folder was removed.
    static bool removeFolderInside(const QString &folder, const QStringList &roots);
};
