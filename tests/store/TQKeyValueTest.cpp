/*
 * Checks a store that files values under a key and a collection in a database file, in one of
 * several stored forms. Tests write with setObject and read with objectForKey, and open a TQSQLite
 * connection of their own on the same file where the rows themselves matter.
 * defaultKeyValueWithPath hands out one shared store and, given another path, moves that same
 * store there. TearDown therefore resets it, so that no test inherits the store of the one before.
 */
#include "StoreTestFiles.h"
#include "TQKeyValue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

class TQKeyValueTest : public ::testing::Test {
protected:
    void SetUp() override { path = StoreTestFiles::newDatabasePath(QStringLiteral("keyvalue")); }
    void TearDown() override { TQKeyValue::resetDefaultKeyValueForTesting(); }

    QString path;
};

TEST_F(TQKeyValueTest, WritingAKeyTwiceKeepsOneRowWithTheSecondValue)
{
    TQKeyValue store;
    store.setPath(path);
    store.setObject(QStringLiteral("first"), QStringLiteral("k"), QStringLiteral("c"), QStringLiteral("meta"));
    EXPECT_EQ(store.objectForKey(QStringLiteral("k"), QStringLiteral("c")), QVariant(QStringLiteral("first")));
    // The second write differs in type and carries no metadata. It must replace the whole row: the
    // typeof check below finds null where "meta" was stored.
    store.setObject(QVariantList{1, 2}, QStringLiteral("k"), QStringLiteral("c"), QVariant());
    EXPECT_EQ(store.objectForKey(QStringLiteral("k"), QStringLiteral("c")), QVariant(QVariantList{1, 2}));
    EXPECT_FALSE(store.objectForKey(QStringLiteral("k")).isValid()); // other collection

    const auto db = TQSQLite::databaseWithPath(path);
    EXPECT_EQ(db->intForQuery(QStringLiteral("select count(*) from \"TQSQLite.Database2\"")), 1);
    EXPECT_EQ(db->stringForQuery(QStringLiteral("select typeof(metadata) from \"TQSQLite.Database2\"")),
              QStringLiteral("null"));
}

TEST_F(TQKeyValueTest, ValuesWithoutACollectionGoToTheDefaultOne)
{
    const auto store = TQKeyValue::defaultKeyValueWithPath(path);
    EXPECT_EQ(TQKeyValue::defaultKeyValueWithPath(path), store);
    store->setObject(42, QStringLiteral("answer"));
    // The value was written without a collection, so it is found both under the default
    // collection's name and with the collection left out.
    EXPECT_EQ(store->objectForKey(QStringLiteral("answer"), QStringLiteral("TQSQLite.Collection")), QVariant(42));
    EXPECT_EQ(store->objectForKey(QStringLiteral("answer")), QVariant(42));
    EXPECT_FALSE(store->objectForKey(QStringLiteral("missing")).isValid());
    EXPECT_FALSE(store->objectForKey(QString()).isValid());
    store->setObject(1, QString()); // no key: nothing written
    const auto db = TQSQLite::databaseWithPath(path);
    // The one row is that of "answer"; the write with a null key added none.
    EXPECT_EQ(db->intForQuery(QStringLiteral("select count(*) from \"TQSQLite.Database2\"")), 1);
}

TEST_F(TQKeyValueTest, EachValueTypeUsesItsOwnForm)
{
    TQKeyValue store(TQKeyValue::PropertyList);
    store.setPath(path);
    const QVariantMap map{{QStringLiteral("a"), 1}};
    store.setObject(map, QStringLiteral("plist"));
    EXPECT_EQ(store.objectForKey(QStringLiteral("plist")).toMap().value(QStringLiteral("a")).toInt(), 1);

    // The form can be changed while the store is in use and applies to the calls that follow.
    store.setValueType(TQKeyValue::JSON);
    store.setObject(map, QStringLiteral("dict")); // the JSON form takes no dictionaries
    EXPECT_FALSE(store.objectForKey(QStringLiteral("dict")).isValid());
    // The JSON form takes text and gives back the parsed value, so the string written here is read
    // as a map whose "a" is the list 1, 2.
    store.setObject(QStringLiteral("{\"a\":[1,2]}"), QStringLiteral("text"));
    EXPECT_EQ(store.objectForKey(QStringLiteral("text")).toMap().value(QStringLiteral("a")).toList(),
              (QVariantList{1, 2}));
}

TEST_F(TQKeyValueTest, NoPathWritesNothing)
{
    // With no setPath call there is no file to write to; both calls must simply do nothing instead
    // of failing hard.
    TQKeyValue store;
    store.setObject(1, QStringLiteral("k"));
    EXPECT_FALSE(store.objectForKey(QStringLiteral("k")).isValid());
}

TEST_F(TQKeyValueTest, PathCanChange)
{
    const auto store = TQKeyValue::defaultKeyValueWithPath(path);
    store->setObject(1, QStringLiteral("k"));
    const QString other = StoreTestFiles::newDatabasePath(QStringLiteral("keyvalue-other"));
    EXPECT_EQ(TQKeyValue::defaultKeyValueWithPath(other)->path(), other);
    // The shared store now looks in the other file, where "k" was never written, even though this
    // pointer was obtained for the first path.
    EXPECT_FALSE(store->objectForKey(QStringLiteral("k")).isValid());
    store->setPath(path);
    // Going back finds the value again, so changing the path leaves the earlier file's rows in
    // place.
    EXPECT_EQ(store->objectForKey(QStringLiteral("k")), QVariant(1));
}

// Two threads share one store. Its connection admits one statement at a time,
// so without the serial queue writes are refused or interleave inside each
// other's transactions and values go missing.
TEST_F(TQKeyValueTest, ConcurrentUseFromTwoThreadsLosesNothing)
{
    const auto store = TQKeyValue::defaultKeyValueWithPath(path);
    constexpr int Rounds = 150;
    // Both threads count here, so a plain int would be a data race.
    std::atomic<int> mismatches{0};
    auto work = [&](const QString &collection) {
        for (int i = 0; i < Rounds; ++i) {
            // Ten keys are written over and over, so both threads keep replacing rows as well as
            // adding them.
            const QString key = QString::number(i % 10);
            store->setObject(i, key, collection, QVariant());
            // Each thread has a collection to itself, so it must read back exactly what it just
            // wrote; the other thread uses the same keys but may not disturb them.
            if (store->objectForKey(key, collection) != QVariant(i))
                ++mismatches;
        }
    };
    std::thread first(work, QStringLiteral("first"));
    std::thread second(work, QStringLiteral("second"));
    first.join();
    second.join();
    EXPECT_EQ(mismatches.load(), 0);
    // Key 9 is last written in round 149, as 149 % 10 is 9, so it must hold Rounds - 1 in both
    // collections.
    for (const QString &collection : {QStringLiteral("first"), QStringLiteral("second")})
        EXPECT_EQ(store->objectForKey(QStringLiteral("9"), collection).toInt(), Rounds - 1);
}

} // namespace
