/*
 * Exercises what TQSQLite offers beside its plain statement calls: schema questions, single-value
 * queries, header fields, SQL validation, scripts, SQL functions and serializers. The fixture
 * opens a database for the test about to run, and a test then creates the tables it needs and asks
 * about them through the same connection. The tests outside the fixture call static members only
 * and need no database. Serializers and deserializers are checked as pairs, along with input they
 * must turn down by giving an invalid or null value.
 */
#include "StoreTestFiles.h"
#include "TQSQLite.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {

class TQSQLiteExtras : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GoogleTest builds a new fixture object for each test, so no test sees another's
        // connection. A fatal failure in SetUp skips the test body, which is why the bodies use db
        // without checking it.
        db = TQSQLite::databaseWithPath(StoreTestFiles::newDatabasePath(QStringLiteral("extras")));
        ASSERT_TRUE(db);
    }

    std::shared_ptr<TQSQLite> db;
};

TEST_F(TQSQLiteExtras, TablesAndColumnsAreFoundInAnyLetterCase)
{
    ASSERT_TRUE(db->executeUpdate(QStringLiteral("create table BookInfo (BookId TEXT, Title TEXT)")));
    EXPECT_TRUE(db->tableExists(QStringLiteral("bookinfo")));
    EXPECT_TRUE(db->tableExists(QStringLiteral("BookInfo")));
    // Book is only the beginning of the real name, so a lookup by prefix or pattern would be
    // caught here.
    EXPECT_FALSE(db->tableExists(QStringLiteral("Book")));
    EXPECT_TRUE(db->columnExists(QStringLiteral("bookid"), QStringLiteral("BookInfo")));
    EXPECT_TRUE(db->columnExists(QStringLiteral("TITLE"), QStringLiteral("bookinfo")));
    EXPECT_FALSE(db->columnExists(QStringLiteral("Author"), QStringLiteral("BookInfo")));
}

// Table names reach the schema questions as values, never as SQL.
TEST_F(TQSQLiteExtras, TableNamesWithQuotesAreOnlyNames)
{
    // Inside a quoted SQL name a doubled quote stands for one, so the column is really called a"b,
    // the spelling asked for next.
    ASSERT_TRUE(db->executeUpdate(QStringLiteral("create table \"it's\" (\"a\"\"b\")")));
    EXPECT_TRUE(db->columnExists(QStringLiteral("a\"b"), QStringLiteral("it's")));
    // Pasted into SQL text, this name could end a literal early and run the drop. The tableExists
    // check that follows shows the table is still there.
    EXPECT_FALSE(db->columnExists(QStringLiteral("a"), QStringLiteral("x'); drop table \"it's\"; --")));
    EXPECT_TRUE(db->tableExists(QStringLiteral("it's")));
}

TEST_F(TQSQLiteExtras, SchemaListsTablesAndIndexes)
{
    ASSERT_TRUE(db->executeUpdate(QStringLiteral("create table b (x)")));
    const auto rows = db->getSchema();
    QStringList names;
    while (rows->next())
        names << rows->stringForColumn(QStringLiteral("name"));
    // The test creates only b, so the other two names come with the connection's own setup. List
    // equality also checks the order, which is not sorted by name: b comes after true_primary_key.
    EXPECT_EQ(names, (QStringList{QStringLiteral("TQSQLite.Database2"), QStringLiteral("true_primary_key"),
                                  QStringLiteral("b")}));
}

TEST_F(TQSQLiteExtras, SingleValueQueries)
{
    ASSERT_TRUE(db->executeUpdate(QStringLiteral("create table t (s, i, d, b)")));
    // 1 << 33 is 8589934592, too big for 32 bits. Cut down to an int it would become 0, so the
    // reads below show that the full width is kept.
    ASSERT_TRUE(db->executeUpdate(QStringLiteral("insert into t values (?, ?, ?, ?)"), QStringLiteral("text"),
                                  qint64(1) << 33, 0.5, QByteArray("blob")));
    EXPECT_EQ(db->stringForQuery(QStringLiteral("select s from t")), QStringLiteral("text"));
    EXPECT_EQ(db->longForQuery(QStringLiteral("select i from t")), qint64(1) << 33);
    EXPECT_EQ(db->doubleForQuery(QStringLiteral("select d from t")), 0.5);
    // The low 32 bits of this number are all 0, so a truth test made on a narrowed int would
    // answer false.
    EXPECT_TRUE(db->boolForQuery(QStringLiteral("select i from t")));
    EXPECT_EQ(db->dataForQuery(QStringLiteral("select b from t")), QByteArray("blob"));
    // No row: none, or 0.
    EXPECT_TRUE(db->stringForQuery(QStringLiteral("select s from t where 0")).isNull());
    EXPECT_EQ(db->intForQuery(QStringLiteral("select i from t where 0")), 0);
    // The single-value calls must finish their own rows, also when the query found none, because
    // the caller gets no result set to close.
    EXPECT_FALSE(db->hasOpenResultSets());
}

TEST_F(TQSQLiteExtras, HeaderValues)
{
    db->setUserVersion(7);
    EXPECT_EQ(db->userVersion(), 7);
    db->setApplicationIDString(QStringLiteral("ORVL"));
    // The first character lands in the highest byte: O, R, V and L are 0x4F, 0x52, 0x56 and 0x4C.
    EXPECT_EQ(db->applicationID(), 0x4F52564Cu);
    EXPECT_EQ(db->applicationIDString(), QStringLiteral("ORVL"));
    // SQLite keeps this field as a signed 32-bit number, where the value is -268435455. It must
    // come back unsigned and unchanged.
    db->setApplicationID(0xF0000001u);
    EXPECT_EQ(db->applicationID(), 0xF0000001u);
}

TEST_F(TQSQLiteExtras, ValidateSQLRunsNothing)
{
    TQErrorPtr error;
    // The statement is compiled but not stepped, so it counts as valid and yet leaves no table
    // behind.
    EXPECT_TRUE(db->validateSQL(QStringLiteral("create table never (a)"), &error));
    EXPECT_FALSE(db->tableExists(QStringLiteral("never")));
    EXPECT_FALSE(db->validateSQL(QStringLiteral("selec 1"), &error));
    ASSERT_TRUE(error);
    // Validation errors carry this domain, whereas a wrong bind count is reported under the domain
    // TQSQLite.
    EXPECT_EQ(error->domain(), QStringLiteral("NSCocoaErrorDomain"));
    EXPECT_EQ(error->code(), SQLITE_ERROR);
    EXPECT_EQ(error->localizedDescription(), QStringLiteral("near \"selec\": syntax error"));
}

TEST_F(TQSQLiteExtras, StatementScriptsStopWhenTheBlockAsks)
{
    ASSERT_TRUE(db->executeStatements(QStringLiteral("create table s (a, b); insert into s values (1, null); "
                                                     "insert into s values (2, 'two'); insert into s values (3, 'x');")));
    QList<QVariantMap> seen;
    // A non-zero answer from the block stops the script and makes the call answer false. Row 1
    // gives 0 and goes on, row 2 gives 1 and stops, so row 3 is not seen and two maps are
    // collected.
    EXPECT_FALSE(db->executeStatements(QStringLiteral("select a, b from s order by a"), [&](const QVariantMap &row) {
        seen << row;
        return row.value(QStringLiteral("a")).toInt() == 2 ? 1 : 0;
    }));
    ASSERT_EQ(seen.size(), 2);
    // Script rows arrive as text: the integer 1 comes back as the string "1".
    EXPECT_EQ(seen[0].value(QStringLiteral("a")), QVariant(QStringLiteral("1")));
    // A null column keeps its key and holds an invalid value, so contains() alone does not tell
    // whether there is a value.
    EXPECT_TRUE(seen[0].contains(QStringLiteral("b")));
    EXPECT_FALSE(seen[0].value(QStringLiteral("b")).isValid());
    EXPECT_EQ(seen[1].value(QStringLiteral("b")), QVariant(QStringLiteral("two")));
    // One bad statement fails the whole call, even though the statement before it is valid.
    EXPECT_FALSE(db->executeStatements(QStringLiteral("create table z (a); bogus;")));
}

TEST_F(TQSQLiteExtras, FunctionsWrittenAsBlocks)
{
    // Each SQLite type is changed in its own way, so the result also tells which branch ran.
    db->makeFunctionNamed(QStringLiteral("describe"), 1, [](sqlite3_context *context, int, sqlite3_value **argv) {
        switch (TQSQLite::valueType(argv[0])) {
        case SQLITE_INTEGER:
            TQSQLite::resultLong(TQSQLite::valueLong(argv[0]) * 2, context);
            break;
        case SQLITE_FLOAT:
            TQSQLite::resultDouble(TQSQLite::valueDouble(argv[0]) / 2, context);
            break;
        case SQLITE_TEXT:
            TQSQLite::resultString(TQSQLite::valueString(argv[0]) + QStringLiteral("!"), context);
            break;
        case SQLITE_BLOB:
            TQSQLite::resultData(TQSQLite::valueData(argv[0]).toUpper(), context);
            break;
        default:
            TQSQLite::resultError(QStringLiteral("no value"), context);
        }
    });
    EXPECT_EQ(db->longForQuery(QStringLiteral("select describe(?)"), qint64(1) << 40), qint64(1) << 41);
    // The literal 3.0 is a real and is halved. A plain 3 would take the integer branch and give 6.
    EXPECT_EQ(db->doubleForQuery(QStringLiteral("select describe(3.0)")), 1.5);
    EXPECT_EQ(db->stringForQuery(QStringLiteral("select describe('책')")), QStringLiteral("책!"));
    EXPECT_EQ(db->dataForQuery(QStringLiteral("select describe(?)"), QByteArray("ab")), QByteArray("AB"));
    // The error arises when the row is computed, not when the query is prepared. The caller
    // therefore gets a result set, and only next() fails.
    const auto rows = db->executeQuery(QStringLiteral("select describe(null)"));
    ASSERT_TRUE(rows);
    EXPECT_FALSE(rows->next());
    EXPECT_EQ(db->lastErrorMessage(), QStringLiteral("no value"));
}

TEST_F(TQSQLiteExtras, ArticlesCountReadsTheBookClubTable)
{
    // A database without the BookClubInfo table counts as 0 articles.
    EXPECT_EQ(db->getArticlesCount(), 0);
    ASSERT_TRUE(db->executeStatements(QStringLiteral("create table BookClubInfo (a); insert into BookClubInfo "
                                                     "values (1); insert into BookClubInfo values (2);")));
    EXPECT_EQ(db->getArticlesCount(), 2);
}

TEST_F(TQSQLiteExtras, EncryptionIsNotSupported)
{
    EXPECT_FALSE(db->setKey(QStringLiteral("k")));
    EXPECT_FALSE(db->rekey(QStringLiteral("k")));
    EXPECT_FALSE(db->setKeyWithData(QByteArray("k")));
    EXPECT_FALSE(db->rekeyWithData(QByteArray("k")));
}

TEST(TQSQLiteLibrary, Versions)
{
    EXPECT_EQ(TQSQLite::TQUserVersion(), QStringLiteral("1.1.1"));
    // 273 is 0x0111, so the parts of 1.1.1 take one hexadecimal digit each.
    EXPECT_EQ(TQSQLite::TQVersion(), 273u);
    EXPECT_TRUE(TQSQLite::isSQLiteThreadSafe());
    EXPECT_EQ(TQSQLite::sqliteLibVersion(), QString::fromUtf8(sqlite3_libversion()));
}

TEST(TQSQLiteSerializers, TimestampsAreEightBytesFromTheReferenceDate)
{
    const QDateTime date(QDate(2001, 1, 1), QTime(0, 0, 10), Qt::UTC);
    // The date lies ten seconds after the start of 2001 in UTC, so the eight bytes hold the double
    // 10.0.
    const QByteArray data = TQSQLite::timestampSerializer()({}, {}, date);
    ASSERT_EQ(data.size(), 8);
    double seconds = 0;
    std::memcpy(&seconds, data.constData(), 8);
    EXPECT_EQ(seconds, 10.0);
    EXPECT_EQ(TQSQLite::timestampDeserializer()({}, {}, data).toDateTime(), date);

    // Anything that is not 8 bytes is an archive.
    const QByteArray archived = TQSQLite::timestampSerializer()({}, {}, QStringLiteral("not a date"));
    // The deserializer tells the two forms apart by size, so this archive must not be 8 bytes
    // long.
    EXPECT_NE(archived.size(), 8);
    EXPECT_EQ(TQSQLite::timestampDeserializer()({}, {}, archived), QVariant(QStringLiteral("not a date")));
}

TEST(TQSQLiteSerializers, EachFormRoundTrips)
{
    const QVariantMap value{{QStringLiteral("title"), QStringLiteral("책")},
                            {QStringLiteral("pages"), QVariantList{1, 2}}};
    const QByteArray archived = TQSQLite::defaultSerializer()({}, {}, value);
    EXPECT_EQ(TQSQLite::defaultDeserializer()({}, {}, archived), QVariant(value));
    // Empty or malformed bytes give an invalid variant, so callers can test isValid() on what they
    // read.
    EXPECT_FALSE(TQSQLite::defaultDeserializer()({}, {}, QByteArray()).isValid());
    EXPECT_FALSE(TQSQLite::defaultDeserializer()({}, {}, QByteArray("\x01\x02")).isValid());

    const QByteArray plist = TQSQLite::propertyListSerializer()({}, {}, value);
    EXPECT_EQ(TQSQLite::propertyListDeserializer()({}, {}, plist).toMap().value(QStringLiteral("title")),
              QVariant(QStringLiteral("책")));
}

TEST(TQSQLiteSerializers, JsonFormPassesTextAndDataOnly)
{
    const TQSerializer json = TQSQLite::jsonSerializer();
    EXPECT_EQ(json({}, {}, QStringLiteral("{\"a\":[1]}")), QByteArray("{\"a\":[1]}"));
    EXPECT_EQ(json({}, {}, QByteArray("[2]")), QByteArray("[2]"));
    // The JSON serializer does not encode objects: a map gives null data, although the
    // deserializer below does build maps.
    EXPECT_TRUE(json({}, {}, QVariantMap{{QStringLiteral("a"), 1}}).isNull());
    const QVariant read = TQSQLite::jsonDeserializer()({}, {}, QByteArray("{\"a\":[1]}"));
    EXPECT_EQ(read.toMap().value(QStringLiteral("a")).toList(), QVariantList{1});
    EXPECT_FALSE(TQSQLite::jsonDeserializer()({}, {}, QByteArray("not json")).isValid());
}

TEST(TQSQLiteSerializers, ObjectsAndData)
{
    EXPECT_EQ(TQSQLite::object2Data(QStringLiteral("책")), QStringLiteral("책").toUtf8());
    EXPECT_EQ(TQSQLite::object2Data(QByteArray("raw")), QByteArray("raw"));
    EXPECT_EQ(TQSQLite::object2Data(QVariantList{1, QStringLiteral("a")}), QByteArray("[1,\"a\"]"));
    // A lone number has no data form here, unlike a list, which becomes compact JSON.
    EXPECT_TRUE(TQSQLite::object2Data(42).isNull());
    EXPECT_EQ(TQSQLite::data2Object(QByteArray("[1]")).toList(), QVariantList{1});
    // Only byte arrays are parsed. A string comes back as it is, even if it holds JSON.
    EXPECT_EQ(TQSQLite::data2Object(QStringLiteral("[1]")), QVariant(QStringLiteral("[1]")));
}

} // namespace
