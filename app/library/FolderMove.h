#pragma once

#include <QString>

// Moves a folder (or a file) to a new place that must not exist yet. The
// reader chooses the book folder, so it may lie on another file system than
// the engine's folders, where a rename fails: the move then copies and
// removes the source once the copy is complete. A failed copy removes what
// it wrote and leaves the source as it was.
class FolderMove {
public:
    static bool move(const QString &from, const QString &to);

private:
    static bool copyTree(const QString &from, const QString &to);
};
