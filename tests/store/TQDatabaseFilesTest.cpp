/*
 * Checks that a database is moved or deleted together with its -wal and -shm files. writeSet gives
 * the three files contents that name both their role and their set, so after a move the tests can
 * tell that each file has the right new name and that two sets were not mixed. The files hold
 * plain words and no SQLite connection is opened.
 */
#include "StoreTestFiles.h"
#include "TQDatabaseFiles.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace StoreTestFiles;

namespace {

void writeSet(const QString &path, const QByteArray &tag)
{
    writeFile(path, "db " + tag);
    writeFile(path + QStringLiteral("-wal"), "wal " + tag);
    writeFile(path + QStringLiteral("-shm"), "shm " + tag);
}

// The log must travel with its database: left behind, it would be replayed
// into the next database made at the same path.
TEST(TQDatabaseFiles, SetAsideMovesTheWholeSetToTheFirstFreeName)
{
    const QString path = newDatabasePath(QStringLiteral("files-aside"));
    writeSet(path, "a");
    EXPECT_EQ(TQDatabaseFiles::setAside(path), path + QStringLiteral(".0.corrupt"));
    // A name is taken when any file of its set exists.
    writeFile(path + QStringLiteral(".1.corrupt-wal"), "someone else's");
    // Set b skips .0, taken by set a, and also .1, where only a log exists. Under .1 it would have
    // met a log that belongs to another database.
    writeSet(path, "b");
    EXPECT_EQ(TQDatabaseFiles::setAside(path), path + QStringLiteral(".2.corrupt"));

    for (const auto &[target, tag] : {std::pair{QStringLiteral(".0.corrupt"), QByteArray("a")},
                                      std::pair{QStringLiteral(".2.corrupt"), QByteArray("b")}}) {
        EXPECT_EQ(readFile(path + target), "db " + tag);
        EXPECT_EQ(readFile(path + target + QStringLiteral("-wal")), "wal " + tag);
        EXPECT_EQ(readFile(path + target + QStringLiteral("-shm")), "shm " + tag);
    }
    EXPECT_EQ(readFile(path + QStringLiteral(".1.corrupt-wal")), "someone else's");
    // Nothing may remain at the original path, neither the database nor its side files.
    for (const QString &suffix : {QString(""), QStringLiteral("-wal"), QStringLiteral("-shm")})
        EXPECT_FALSE(QFile::exists(path + suffix));
}

TEST(TQDatabaseFiles, SetAsideWithoutSideFilesAndWithoutAFile)
{
    const QString path = newDatabasePath(QStringLiteral("files-plain"));
    EXPECT_TRUE(TQDatabaseFiles::setAside(path).isNull()); // nothing to move
    writeFile(path, "db");
    // Missing side files do not stop the move or change the name chosen.
    EXPECT_EQ(TQDatabaseFiles::setAside(path), path + QStringLiteral(".0.corrupt"));
    EXPECT_EQ(readFile(path + QStringLiteral(".0.corrupt")), QByteArray("db"));
}

TEST(TQDatabaseFiles, RemoveDeletesTheWholeSet)
{
    const QString path = newDatabasePath(QStringLiteral("files-remove"));
    writeSet(path, "a");
    EXPECT_TRUE(TQDatabaseFiles::remove(path));
    for (const QString &suffix : {QString(""), QStringLiteral("-wal"), QStringLiteral("-shm")})
        EXPECT_FALSE(QFile::exists(path + suffix));
    // The set is already gone, so a second removal has nothing to delete and returns false.
    EXPECT_FALSE(TQDatabaseFiles::remove(path));
}

} // namespace
