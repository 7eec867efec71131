#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// File operations on paths built from outside names: they never follow a
// link out of the folder they work in.
namespace FileSystem {

// Removes what is at the path: a link itself (never what it points to), a
// file, or a folder with everything in it. True when nothing is left there.
// Works on the names as the disk holds them, so that names Qt cannot
// represent (bytes that are not UTF-8) go too.
bool removeItem(const QString &path);

// Removes everything inside the folder, as removeItem does; the folder stays.
// True when the folder is empty afterwards (or does not exist).
bool removeContents(const QString &folder);

// The path of `relative` resolved against `base`, when the result lies
// inside `root` both as written and after following links; null otherwise.
// `relative` may be absolute only when it already lies inside root.
QString resolveInside(const QString &root, const QString &base, const QString &relative);

// True when `path` is `root` or lies below it, as written (no link is followed).
bool isInside(const QString &root, const QString &path);

// True when something (also a dangling link) is at the path.
bool itemExists(const QString &path);

// Renames, failing when anything is already at the new path.
bool moveWithoutReplacing(const QString &from, const QString &to);

// The whole file; none when the path is empty or the file cannot be read.
std::optional<QByteArray> readFile(const QString &path);

enum class Durability { Synced, Unsynced };

// Writes the bytes atomically (a reader sees the old file or the whole new
// one); a link at the path is replaced, not followed. Synced also waits for
// the disk, for files whose loss after a crash matters.
bool writeAtomically(const QString &path, const QByteArray &data, Durability durability = Durability::Synced);

} // namespace FileSystem
