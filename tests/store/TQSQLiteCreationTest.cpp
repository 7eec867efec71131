#include "StoreTestFiles.h"
#include "TQSQLite.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <gtest/gtest.h>

using namespace StoreTestFiles;

namespace {

// Lists the table and its indexes as "type:name". sqlite_master gives an index the tbl_name of its
// table, so one condition finds both, and the descending order puts "table" ahead of "index". A
// failed query gives an empty list.
QStringList keyValueSchema(TQSQLite &db)
{
    QStringList names;
    const auto rows = db.executeQuery(QStringLiteral(
        "select type, name from sqlite_master where tbl_name = 'TQSQLite.Database2' order by type desc"));
    while (rows && rows->next())
        names << rows->stringForColumn(QStringLiteral("type")) + u':' + rows->stringForColumn(QStringLiteral("name"));
    return names;
}

TEST(TQSQLiteCreation, NewFileIsInWriteAheadModeWithTheKeyValueTable)
{
    const QString path = newDatabasePath(QStringLiteral("creation-new"));
    const auto db = TQSQLite::databaseWithPath(path);
    ASSERT_TRUE(db);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(db->stringForQuery(QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
    EXPECT_EQ(db->intForQuery(QStringLiteral("PRAGMA auto_vacuum")), 1); // FULL
    EXPECT_EQ(db->intForQuery(QStringLiteral("PRAGMA synchronous")), 1); // NORMAL
    EXPECT_EQ(db->intForQuery(QStringLiteral("PRAGMA journal_size_limit")), 0);
    // Zero turns off SQLite's automatic checkpoints, so the log is not folded into the file merely
    // because it has grown.
    EXPECT_EQ(db->intForQuery(QStringLiteral("PRAGMA wal_autocheckpoint")), 0);
    EXPECT_EQ(keyValueSchema(*db),
              (QStringList{QStringLiteral("table:TQSQLite.Database2"), QStringLiteral("index:true_primary_key")}));
    const auto columns = db->getTableSchema(QStringLiteral("TQSQLite.Database2"));
    QStringList declared;
    while (columns->next())
        declared << columns->stringForColumn(QStringLiteral("name")) + u' ' + columns->stringForColumn(QStringLiteral("type"));
    EXPECT_EQ(declared, (QStringList{QStringLiteral("rowid INTEGER"), QStringLiteral("collection CHAR"),
                                     QStringLiteral("key CHAR"), QStringLiteral("data BLOB"),
                                     QStringLiteral("metadata BLOB")}));
    EXPECT_TRUE(db->open()); // already open: no second handle
    // databaseWithPath turns busy retries on; the initialiser that takes options, tested next,
    // does not.
    EXPECT_EQ(db->maxBusyRetryTimeInterval(), 2.0);
}

TEST(TQSQLiteCreation, OptionsSetPageSizeAndMemoryMapOfANewFile)
{
    TQOptions options;
    // SQLite fixes the page size when a database gets its first content, and write-ahead mode
    // keeps it from changing later, so this option has to be applied before both.
    options.pragmaPageSize = 8192;
    options.pragmaJournalSizeLimit = 65536;
    options.pragmaMMapSize = 1 << 20;
    const auto db = TQSQLite::initWithPath(newDatabasePath(QStringLiteral("creation-options")), options);
    ASSERT_TRUE(db);
    EXPECT_EQ(db->intForQuery(QStringLiteral("PRAGMA page_size")), 8192);
    EXPECT_EQ(db->intForQuery(QStringLiteral("PRAGMA journal_size_limit")), 65536);
    // This reads back the option that was kept, 1048576 bytes, and not SQLite's own mmap_size,
    // which a build may cap.
    EXPECT_EQ(db->options().pragmaMMapSize, 1 << 20);
    // The fuller initialisers leave busy retries off.
    EXPECT_EQ(db->maxBusyRetryTimeInterval(), 0.0);
}

TEST(TQSQLiteCreation, SecondConnectionKeepsTheExistingKeyValueRows)
{
    const QString path = newDatabasePath(QStringLiteral("creation-twice"));
    {
        // This connection lives only in the block, so the next one finds a file that already has
        // the table and a row.
        const auto db = TQSQLite::databaseWithPath(path);
        ASSERT_TRUE(db->executeUpdate(
            QStringLiteral("insert into \"TQSQLite.Database2\" (collection, key, data) values (?, ?, ?)"),
            QStringLiteral("c"), QStringLiteral("k"), QByteArray("v")));
    }
    const auto db = TQSQLite::databaseWithPath(path);
    ASSERT_TRUE(db);
    EXPECT_EQ(db->dataForQuery(QStringLiteral("select data from \"TQSQLite.Database2\" where key = ?"),
                               QStringLiteral("k")),
              QByteArray("v"));
    // Still one table and one index: opening again neither repeats nor drops them.
    EXPECT_EQ(keyValueSchema(*db).size(), 2);
}

TEST(TQSQLiteCreation, PathIsStandardized)
{
    const QString folder = QDir::homePath() + QStringLiteral("/standardized");
    QDir().mkpath(folder);
    // The tilde stands for the home folder and the step up and down again cancels out. The -wal
    // and -shm paths must be derived from the cleaned path too, since SQLite puts those files
    // beside the real one.
    const auto db = TQSQLite::databaseWithPath(QStringLiteral("~/standardized/../standardized/x.db"));
    ASSERT_TRUE(db);
    EXPECT_EQ(db->databasePath(), folder + QStringLiteral("/x.db"));
    EXPECT_EQ(db->databasePath_wal(), folder + QStringLiteral("/x.db-wal"));
    EXPECT_EQ(db->databasePath_shm(), folder + QStringLiteral("/x.db-shm"));
}

TEST(TQSQLiteCreation, NoPathGivesAnInMemoryDatabase)
{
    const auto db = TQSQLite::init();
    ASSERT_TRUE(db);
    // A database in memory gets the key-value table just as a file does.
    EXPECT_TRUE(db->tableExists(QStringLiteral("TQSQLite.Database2")));
}

// A damaged file is set aside under the first free "<name>.<n>.corrupt" name
// and a fresh database takes its place. SQLite itself drops the unreadable
// log and index of the failed attempt when it can; nothing of them may stay
// beside the fresh file.
TEST(TQSQLiteCreation, DamagedFileIsSetAsideAndReplaced)
{
    const QString path = newDatabasePath(QStringLiteral("creation-corrupt"));
    // The first pass moves the damaged file to .0.corrupt. The second writes garbage over the
    // fresh database and, as .0 is taken, must end at .1. Two passes never reach .2.
    for (int n = 0; n < 2; ++n) {
        writeFile(path, garbage());
        writeFile(path + QStringLiteral("-wal"), QByteArray("old log"));
        writeFile(path + QStringLiteral("-shm"), QByteArray("old index"));
        {
            const auto db = TQSQLite::databaseWithPath(path);
            ASSERT_TRUE(db) << n;
            EXPECT_TRUE(db->tableExists(QStringLiteral("TQSQLite.Database2")));
            EXPECT_EQ(db->stringForQuery(QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
            // A real write brings the new log into use before its content is compared with the old
            // one.
            EXPECT_TRUE(db->executeUpdate(QStringLiteral("create table fresh (a)")));
            EXPECT_NE(readFile(path + QStringLiteral("-wal")), QByteArray("old log"));
            EXPECT_NE(readFile(path + QStringLiteral("-shm")), QByteArray("old index"));
        }
        // The set-aside copy must hold the damaged bytes unchanged, so that whatever is in them
        // can still be examined.
        EXPECT_EQ(readFile(path + QStringLiteral(".%1.corrupt").arg(n)), garbage()) << n;
    }
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".2.corrupt")));
}

// Another process holding the file's lock is no damage: the reader's
// library must not be set aside and replaced by an empty one.
TEST(TQSQLiteCreation, LockedFileIsNotSetAside)
{
    const QString path = newDatabasePath(QStringLiteral("creation-locked"));
    // A second connection in this process plays the other one. The file it makes is in
    // rollback-journal mode, where begin exclusive keeps out readers as well as writers until the
    // commit.
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "create table library (a); insert into library values (1);"
                                  "begin exclusive;", nullptr, nullptr, nullptr),
              SQLITE_OK);

    // The open fails because of the lock, and a file that cannot be read for that reason must not
    // be taken for a damaged one.
    EXPECT_FALSE(TQSQLite::databaseWithPath(path));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".0.corrupt")));

    sqlite3_exec(other, "commit;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    const auto db = TQSQLite::databaseWithPath(path);
    ASSERT_TRUE(db);
    // Once the lock is released the same file opens with its row intact.
    EXPECT_EQ(db->intForQuery(QStringLiteral("select a from library")), 1);
}

TEST(TQSQLiteCreation, CorruptActionZeroGivesNoConnectionAndLeavesTheFile)
{
    const QString path = newDatabasePath(QStringLiteral("creation-fail"));
    writeFile(path, garbage());
    TQOptions options;
    // With 0 the damaged file is neither moved nor deleted, and the caller gets no connection.
    options.corruptAction = 0;
    EXPECT_FALSE(TQSQLite::initWithPath(path, options));
    EXPECT_EQ(readFile(path), garbage());
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".0.corrupt")));
}

TEST(TQSQLiteCreation, OtherCorruptActionDeletesTheDamagedFiles)
{
    const QString path = newDatabasePath(QStringLiteral("creation-delete"));
    writeFile(path, garbage());
    writeFile(path + QStringLiteral("-wal"), QByteArray("old log"));
    TQOptions options;
    options.corruptAction = 2;
    const auto db = TQSQLite::initWithPath(path, options);
    ASSERT_TRUE(db);
    EXPECT_TRUE(db->tableExists(QStringLiteral("TQSQLite.Database2")));
    // No copy is kept with this value; the damaged file is gone and a new database stands at its
    // path.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".0.corrupt")));
    // The content is compared rather than the file's existence, because the fresh database may
    // have a log of its own under this name.
    EXPECT_NE(readFile(path + QStringLiteral("-wal")), QByteArray("old log"));
}

TEST(TQSQLiteCreation, UnopenableFolderGivesNoConnection)
{
    // SQLite creates a missing file but not a missing folder, so this open cannot succeed.
    EXPECT_FALSE(TQSQLite::databaseWithPath(QDir::homePath() + QStringLiteral("/missing-folder/x.db")));
}

TEST(TQSQLiteCreation, CloseAndReopen)
{
    const QString path = newDatabasePath(QStringLiteral("creation-reopen"));
    const auto db = TQSQLite::databaseWithPath(path);
    ASSERT_TRUE(db->executeUpdate(QStringLiteral("create table t (a)")));
    EXPECT_TRUE(db->close());
    // The object outlives its connection. databaseExists tells whether a connection is open, not
    // whether the file is on disk, where it still is.
    EXPECT_FALSE(db->databaseExists());
    EXPECT_FALSE(db->executeUpdate(QStringLiteral("insert into t values (1)")));
    EXPECT_FALSE(db->goodConnection());
    EXPECT_TRUE(db->close()); // closing twice is harmless
    // The log was folded into the file when the connection closed.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
    // The same object can be opened again, and table t, created before the close, is found through
    // the new connection.
    ASSERT_TRUE(db->open());
    EXPECT_TRUE(db->goodConnection());
    EXPECT_TRUE(db->tableExists(QStringLiteral("t")));
}

TEST(TQSQLiteCreation, SerializerBlocksAreKeptAndDefaultsFillTheGaps)
{
    int calls = 0;
    // The block counts its calls through a reference, so calls is declared before the database
    // that holds the block.
    const TQSerializer serializer = [&calls](const QString &, const QString &, const QVariant &) {
        ++calls;
        return QByteArray("mine");
    };
    const auto db = TQSQLite::initWithPath(newDatabasePath(QStringLiteral("creation-blocks")), serializer, nullptr);
    ASSERT_TRUE(db);
    EXPECT_EQ(calls, 0); // held, not applied
    // One serializer was passed, and it serves the metadata as well as the objects.
    EXPECT_EQ(db->metadataSerializer()({}, {}, {}), QByteArray("mine"));
    const QByteArray archived = TQSQLite::defaultSerializer()({}, {}, QStringLiteral("x"));
    // The null deserializer was replaced by the default one, which must read what the default
    // serializer wrote: "x" comes back as "x".
    EXPECT_EQ(db->objectDeserializer()({}, {}, archived).toString(), QStringLiteral("x"));
    // Sanitizers have no default, so this one stays empty and must be tested before it is called.
    EXPECT_FALSE(db->objectPreSanitizer());
}

} // namespace
