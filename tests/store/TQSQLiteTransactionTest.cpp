/*
 * Checks transactions and savepoints on one connection, then how a second connection behaves while
 * the first has the file locked. The first fixture works on a table t and judges by the rows that
 * remain after commit or rollback. The second keeps a transaction open on a holder connection, and
 * its tests write through another connection to the same path. Where the write should succeed, a
 * helper thread commits the holder's transaction in the meantime, and the test must join that
 * thread before it ends.
 */
#include "StoreTestFiles.h"
#include "TQSQLite.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <thread>

namespace {

class TQSQLiteTransaction : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = TQSQLite::databaseWithPath(StoreTestFiles::newDatabasePath(QStringLiteral("transactions")));
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->executeUpdate(QStringLiteral("create table t (a)")));
    }

    int rowCount() { return db->intForQuery(QStringLiteral("select count(*) from t")); }

    std::shared_ptr<TQSQLite> db;
};

TEST_F(TQSQLiteTransaction, CommitWithoutATransactionAnswersNo)
{
    EXPECT_FALSE(db->commit());
    // A failed commit or rollback must leave the flag as it was, since no transaction ever began.
    EXPECT_FALSE(db->inTransaction());
    EXPECT_FALSE(db->rollback());
    EXPECT_FALSE(db->inTransaction());
}

TEST_F(TQSQLiteTransaction, CommitKeepsAndRollbackDropsTheRows)
{
    ASSERT_TRUE(db->beginTransaction());
    EXPECT_TRUE(db->inTransaction());
    // The refused second begin leaves the first transaction open, so the insert and commit below
    // still belong to it.
    EXPECT_FALSE(db->beginDeferredTransaction()); // no nesting
    EXPECT_TRUE(db->inTransaction());
    ASSERT_TRUE(db->executeUpdate(QStringLiteral("insert into t values (1)")));
    EXPECT_TRUE(db->commit());
    EXPECT_FALSE(db->inTransaction());

    ASSERT_TRUE(db->beginDeferredTransaction());
    ASSERT_TRUE(db->executeUpdate(QStringLiteral("insert into t values (2)")));
    EXPECT_TRUE(db->rollback());
    EXPECT_FALSE(db->inTransaction());
    // Row 1 was committed and row 2 rolled back, which leaves one.
    EXPECT_EQ(rowCount(), 1);
}

TEST_F(TQSQLiteTransaction, SavePointNamesMayHoldQuotes)
{
    // Holds both kinds of quote, so the name only works if it is escaped wherever it enters the
    // SQL.
    const QString name = QStringLiteral("it's a \"point\"");
    TQErrorPtr error;
    // The streamed message is evaluated only when the assertion fails, so error is not
    // dereferenced on success.
    ASSERT_TRUE(db->startSavePointWithName(name, &error)) << error->localizedDescription().toStdString();
    ASSERT_TRUE(db->executeUpdate(QStringLiteral("insert into t values (1)")));
    EXPECT_TRUE(db->rollbackToSavePointWithName(name, &error));
    // Rolling back to a savepoint undoes the insert but leaves the savepoint in place, so it can
    // still be released.
    EXPECT_TRUE(db->releaseSavePointWithName(name, &error));
    EXPECT_FALSE(error);
    EXPECT_EQ(rowCount(), 0);
    EXPECT_FALSE(db->releaseSavePointWithName(QStringLiteral("never started"), &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->localizedDescription(), QStringLiteral("no such savepoint: never started"));
}

TEST_F(TQSQLiteTransaction, InSavePointRollsBackWhenAsked)
{
    // The result tests false when all went well, and a rollback the block asked for counts as
    // going well.
    EXPECT_FALSE(db->inSavePoint([&](bool *) { db->executeUpdate(QStringLiteral("insert into t values (1)")); }));
    EXPECT_FALSE(db->inSavePoint([&](bool *rollback) {
        db->executeUpdate(QStringLiteral("insert into t values (2)"));
        *rollback = true;
    }));
    EXPECT_EQ(db->intForQuery(QStringLiteral("select sum(a) from t")), 1);
    // Nested savepoints get names of their own.
    EXPECT_FALSE(db->inSavePoint([&](bool *) {
        // The inner block sets its own rollback flag, so only the 4 is dropped. The outer block
        // goes on and keeps the 8, and 1 + 8 gives 9.
        db->inSavePoint([&](bool *rollback) {
            db->executeUpdate(QStringLiteral("insert into t values (4)"));
            *rollback = true;
        });
        db->executeUpdate(QStringLiteral("insert into t values (8)"));
    }));
    EXPECT_EQ(db->intForQuery(QStringLiteral("select sum(a) from t")), 9);
}

} // namespace

namespace {

// A second connection on a file that another connection holds locked.
class TQSQLiteBusy : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = StoreTestFiles::newDatabasePath(QStringLiteral("busy"));
        holder = TQSQLite::databaseWithPath(path);
        ASSERT_TRUE(holder && holder->executeUpdate(QStringLiteral("create table t (a)")));
        // The holder writes nothing, so beginTransaction itself must take the lock. A deferred
        // transaction would take none yet.
        ASSERT_TRUE(holder->beginTransaction());
    }

    // Lets go of the lock from another thread while the test's thread waits.
    std::thread releaseLater()
    {
        // The thread uses this fixture's holder, so it must be joined while the fixture still
        // exists.
        return std::thread([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            holder->commit();
        });
    }

    QString path;
    std::shared_ptr<TQSQLite> holder;
};

TEST_F(TQSQLiteBusy, WithoutRetriesALockedFileFailsBusy)
{
    const auto db = TQSQLite::databaseWithPath(path);
    ASSERT_TRUE(db);
    // With no time to retry, the insert reports the lock at once instead of waiting.
    db->setMaxBusyRetryTimeInterval(0);
    TQErrorPtr error;
    EXPECT_FALSE(db->executeUpdateWithErrorAndBindings(QStringLiteral("insert into t values (1)"), &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), SQLITE_BUSY);
}

TEST_F(TQSQLiteBusy, RetriesWaitForTheLockWithinTheInterval)
{
    const auto db = TQSQLite::databaseWithPath(path);
    // The interval must outlast the 150 ms for which the holder keeps its lock.
    db->setMaxBusyRetryTimeInterval(30);
    std::thread releaser = releaseLater();
    // An ASSERT here would return before join() on failure, and destroying a thread that is still
    // joinable ends the whole program.
    EXPECT_TRUE(db->executeUpdate(QStringLiteral("insert into t values (1)")));
    releaser.join();
}

TEST_F(TQSQLiteBusy, MultiProcessSupportWaitsForTheLock)
{
    TQOptions options;
    // No retry interval is set in this test, so the waiting must come from this option, given when
    // the connection is opened.
    options.enableMultiProcessSupport = true;
    const auto db = TQSQLite::initWithPath(path, options);
    ASSERT_TRUE(db);
    std::thread releaser = releaseLater();
    EXPECT_TRUE(db->executeUpdate(QStringLiteral("insert into t values (1)")));
    releaser.join();
}

} // namespace
