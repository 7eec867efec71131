#pragma once

#include <QString>
#include <QStringList>

// A book folder that an import or a download is still filling carries a
// mark, which goes once the book is saved in the library. A folder still
// marked when the program starts was left by a run that ended halfway (the
// process killed, the machine down): no book of the library lies in it,
// and its half-copied file would only take room on the disk for good.
class UnfinishedBookFolder {
public:
    // The mark's file name: no extension, so that a comic's page scan and
    // the viewers pass it over.
    static const QString MarkName;

    // Marks a folder being filled; false when the mark cannot be written.
    static bool mark(const QString &folder);
    static bool isMarked(const QString &folder);
    // The book at `bookPath` is saved: its folder is the path itself or
    // the folder that holds it (a PDF file, a comic's page folder).
    static void unmark(const QString &bookPath);
    // Removes every marked folder directly inside `bookFolder` that holds
    // no saved book; one that does is left as it is. Answers the folders
    // removed.
    static QStringList removeLeftovers(const QString &bookFolder, const QStringList &savedPaths);
};
