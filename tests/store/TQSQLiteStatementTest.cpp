/*
 * Checks how a TQSQLite connection binds, runs and caches statements and how its rows are read
 * back. Values go in through variadic arguments, lists, dictionaries or format strings, and come
 * out through a result set or a single-value query. The fixture starts with an empty table t,
 * which the tests fill as they need. Later tests cover lifetimes: rows that close at their end, a
 * connection that closes its open rows, rows that keep their connection alive, and statements that
 * are reused or refused while another is running.
 */
#include "StoreTestFiles.h"
#include "TQDateFormatter.h"
#include "TQSQLite.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {

class TQSQLiteStatement : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = TQSQLite::databaseWithPath(StoreTestFiles::newDatabasePath(QStringLiteral("statements")));
        ASSERT_TRUE(db);
        // The columns have no declared type, so SQLite converts nothing on insert and a value
        // keeps the type it was bound with.
        ASSERT_TRUE(db->executeUpdate(QStringLiteral("create table t (a, b, c)")));
    }

    // Gives a null string when there is no error, so a missing error shows up as a failed
    // comparison and not as a null dereference.
    QString errorText(const TQErrorPtr &error) { return error ? error->localizedDescription() : QString(); }

    std::shared_ptr<TQSQLite> db;
};

TEST_F(TQSQLiteStatement, BindCountMustMatchTheParameters)
{
    TQErrorPtr error;
    const QString sql = QStringLiteral("insert into t (a, b) values (?, ?)");
    // One value for two parameters is refused before the statement runs, which the row count of 0
    // below confirms.
    EXPECT_FALSE(db->executeUpdateValuesError(sql, {1}, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), QStringLiteral("TQSQLite"));
    EXPECT_EQ(errorText(error),
              QStringLiteral("Error: the bind count (1) is not correct for the # of variables in the query (2) "
                             "(insert into t (a, b) values (?, ?)) (executeUpdate)"));
    EXPECT_EQ(db->intForQuery(QStringLiteral("select count(*) from t")), 0);

    // Values past the parameters are ignored.
    error.reset();
    // The values 1 and 2 go to a and b, and the 3 has no parameter to go to.
    EXPECT_TRUE(db->executeUpdateValuesError(sql, {1, 2, 3}, &error));
    EXPECT_FALSE(error);
    EXPECT_EQ(db->intForQuery(QStringLiteral("select b from t where a = ?"), 1), 2);
    // The row gets id 1, so the refused insert above used up no row id.
    EXPECT_EQ(db->lastInsertRowId(), 1);
    EXPECT_EQ(db->changes(), 1);
}

TEST_F(TQSQLiteStatement, UpdateThatReturnsRowsFails)
{
    TQErrorPtr error;
    // The SQL is valid, but it yields a row, and an update call treats that as a failure.
    EXPECT_FALSE(db->executeUpdateWithErrorAndBindings(QStringLiteral("select 1"), &error));
    EXPECT_EQ(errorText(error), QStringLiteral("A executeUpdate is being called with a query string 'select 1'"));
}

TEST_F(TQSQLiteStatement, FailuresReportSQLitesMessage)
{
    TQErrorPtr error;
    EXPECT_FALSE(db->executeUpdateValuesError(QStringLiteral("insert into nowhere values (1)"), {}, &error));
    EXPECT_EQ(errorText(error), QStringLiteral("no such table: nowhere"));
    EXPECT_EQ(error->code(), SQLITE_ERROR);
    // The connection remembers its last failure until a later statement succeeds, as the end of
    // this test shows.
    EXPECT_TRUE(db->hadError());
    EXPECT_EQ(db->lastErrorMessage(), QStringLiteral("no such table: nowhere"));

    EXPECT_FALSE(db->executeQueryValuesError(QStringLiteral("select * from nowhere"), {}, &error));
    EXPECT_EQ(errorText(error), QStringLiteral("no such table: nowhere"));

    ASSERT_TRUE(db->executeUpdate(QStringLiteral("create unique index ta on t (a)")));
    ASSERT_TRUE(db->executeUpdate(QStringLiteral("insert into t (a) values (?)"), 1));
    EXPECT_FALSE(db->executeUpdateWithErrorAndBindings(QStringLiteral("insert into t (a) values (?)"), &error, 1));
    // The plain constraint code is expected here, not SQLite's extended code for a unique index.
    EXPECT_EQ(error->code(), SQLITE_CONSTRAINT);
    EXPECT_TRUE(db->executeUpdate(QStringLiteral("insert into t (a) values (2)")));
    // The insert of 2 succeeded, so the constraint error before it no longer counts.
    EXPECT_FALSE(db->hadError());
}

TEST_F(TQSQLiteStatement, NullAndMissingColumnsReadAsEmptyText)
{
    // An invalid QVariant and a nullptr both bind as SQL null.
    ASSERT_TRUE(db->executeUpdate(QStringLiteral("insert into t (a, b, c) values (?, ?, ?)"), QVariant(), nullptr,
                                  QStringLiteral("x")));
    const auto rows = db->executeQuery(QStringLiteral("select a, b, c as Mixed from t"));
    ASSERT_TRUE(rows && rows->next());
    // The four reads are a null by name, a null by index, an unknown name and an index past the
    // three columns. All must give text that is empty but not null, so callers cannot tell null or
    // missing from empty this way.
    for (const QString &text : {rows->stringForColumn(QStringLiteral("a")), rows->stringForColumnIndex(1),
                                rows->stringForColumn(QStringLiteral("nothere")), rows->stringForColumnIndex(7)}) {
        EXPECT_TRUE(text.isEmpty());
        EXPECT_FALSE(text.isNull());
    }
    EXPECT_EQ(rows->intForColumn(QStringLiteral("a")), 0);
    // Data and dates do keep the difference: a null column gives null data and an invalid date.
    EXPECT_TRUE(rows->dataForColumn(QStringLiteral("a")).isNull());
    EXPECT_FALSE(rows->dateForColumn(QStringLiteral("a")).isValid());
    // The alias is Mixed, so neither spelling matches it exactly and both rely on the lookup
    // ignoring letter case.
    EXPECT_EQ(rows->stringForColumn(QStringLiteral("MIXED")), QStringLiteral("x"));
    EXPECT_EQ(rows->stringForColumn(QStringLiteral("mixed")), QStringLiteral("x"));
    EXPECT_EQ(rows->columnCount(), 3);
    EXPECT_FALSE(rows->next());
}

// A column's text read through the row-to-row sharing is the row's own
// text: while the column repeats, after a long run of new texts (when it is
// taken not to repeat and no longer compared), and when it repeats again.
TEST_F(TQSQLiteStatement, SharedColumnTextsAreEachRowsOwnText)
{
    QStringList texts;
    for (int i = 0; i < 3; ++i)
        texts.append(QStringLiteral("같은 값"));
    // Twelve different texts in a row make up the long run after which the column is no longer
    // compared.
    for (int i = 0; i < 12; ++i)
        texts.append(QStringLiteral("제목 %1").arg(i));
    // The loop ended with 제목 11, so this repeats it right after the run. The pairs that follow
    // check repeats again, with empty text as well.
    texts += {QStringLiteral("제목 11"), QStringLiteral(""), QStringLiteral(""), QStringLiteral("끝"),
              QStringLiteral("끝")};
    for (const QString &text : std::as_const(texts))
        ASSERT_TRUE(db->executeUpdate(QStringLiteral("insert into t (a) values (?)"), text));
    // Row id order is insert order. It keeps equal texts next to each other and lets the final
    // list comparison hold.
    const auto rows = db->executeQuery(QStringLiteral("select a from t order by rowid"));
    ASSERT_TRUE(rows);
    QStringList read;
    while (rows->next()) {
        // The shared read gets the row's UTF-8 bytes and must give the same text as a plain read
        // of that row.
        const QString shared = rows->sharedStringForColumnIndex(0, rows->utf8ForColumnIndex(0));
        EXPECT_EQ(shared, rows->stringForColumnIndex(0));
        // Empty text must stay non-null on the shared path too.
        EXPECT_FALSE(shared.isNull());
        read.append(shared);
    }
    // The strings are compared again once all rows are read, so a shared string changed by a later
    // row would be noticed.
    EXPECT_EQ(read, texts);
}

TEST_F(TQSQLiteStatement, IntegerColumnFoundByNameInOtherLetterCase)
{
    ASSERT_TRUE(db->executeUpdate(QStringLiteral("create table Books (BookCount INTEGER, Price REAL)")));
    ASSERT_TRUE(db->executeUpdate(QStringLiteral("insert into Books values (?, ?)"), 42, 1.5));
    const auto rows = db->executeQuery(QStringLiteral("select * from Books"));
    ASSERT_TRUE(rows->next());
    EXPECT_EQ(rows->intForColumn(QStringLiteral("bookcount")), 42);
    EXPECT_EQ(rows->intForColumnIndex(0), 42);
    EXPECT_EQ(rows->longForColumn(QStringLiteral("BOOKCOUNT")), 42);
    EXPECT_TRUE(rows->boolForColumn(QStringLiteral("bookCount")));
    EXPECT_EQ(rows->doubleForColumn(QStringLiteral("price")), 1.5);
    // Reading a real column as text gives SQLite's own text form of the number.
    EXPECT_EQ(rows->stringForColumn(QStringLiteral("price")), QStringLiteral("1.5"));
}

// How each kind of value is stored, as SQLite sees it.
TEST_F(TQSQLiteStatement, ValuesAreBoundByTheirKind)
{
    // One value to bind, the type name SQLite should report for it, and the text it should read
    // back as.
    struct Case {
        QVariant value;
        QString type;
        QString text;
    };
    // No date formatter is set here, so a date is bound as seconds since 1970: 1500 ms becomes
    // 1.5.
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(1500);
    // Several cases sit on an edge. An empty byte array stays a blob and a null QString stays
    // text, while only an invalid or nullptr variant becomes null. A char is stored as a number.
    // 4000000000 is above the largest signed 32-bit value, 2147483647, and would turn negative if
    // narrowed. 0.25 has an exact binary form, so widening the float to a double adds no stray
    // digits.
    const std::vector<Case> cases = {
        {QVariant(), QStringLiteral("null"), QString()},
        {QVariant::fromValue(nullptr), QStringLiteral("null"), QString()},
        {QByteArray(""), QStringLiteral("blob"), QString()},
        {QByteArray("ab"), QStringLiteral("blob"), QStringLiteral("ab")},
        {true, QStringLiteral("integer"), QStringLiteral("1")},
        {QVariant::fromValue(char(7)), QStringLiteral("integer"), QStringLiteral("7")},
        {QVariant::fromValue(qint64(1) << 40), QStringLiteral("integer"), QStringLiteral("1099511627776")},
        {QVariant::fromValue(4000000000u), QStringLiteral("integer"), QStringLiteral("4000000000")},
        {QVariant::fromValue(0.25f), QStringLiteral("real"), QStringLiteral("0.25")},
        {2.5, QStringLiteral("real"), QStringLiteral("2.5")},
        {QString(), QStringLiteral("text"), QString()},
        {QStringLiteral("한글"), QStringLiteral("text"), QStringLiteral("한글")},
        {date, QStringLiteral("real"), QStringLiteral("1.5")},
    };
    for (const Case &c : cases) {
        // ?1 appears twice but is a single parameter, so one bound value supplies both its type
        // and its text.
        const auto rows = db->executeQuery(QStringLiteral("select typeof(?1), ?1"), c.value);
        ASSERT_TRUE(rows && rows->next());
        EXPECT_EQ(rows->stringForColumnIndex(0), c.type) << c.value.typeName();
        EXPECT_EQ(rows->stringForColumnIndex(1), c.text) << c.value.typeName();
    }
}

TEST_F(TQSQLiteStatement, VariadicArgumentsKeepTheirType)
{
    const char *name = "plain";
    const long wide = 1L << 40;
    // The type names are joined without a separator. The C string binds as text, and the single
    // character 'c' as an integer, not as text.
    EXPECT_EQ(db->stringForQuery(QStringLiteral("select typeof(?) || typeof(?) || typeof(?) || typeof(?)"), name,
                                 wide, QByteArray("d"), 'c'),
              QStringLiteral("textintegerblobinteger"));
}

TEST_F(TQSQLiteStatement, DatesTravelThroughTheDateFormatter)
{
    const QDateTime date(QDate(2021, 3, 4), QTime(5, 6, 7), Qt::UTC);
    // The format names no time zone. The exact text and the equal date below show that the
    // formatter writes and reads UTC.
    db->setDateFormat(TQSQLite::storeableDateFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    ASSERT_TRUE(db->hasDateFormatter());
    EXPECT_EQ(db->stringForQuery(QStringLiteral("select ?"), date), QStringLiteral("2021-03-04 05:06:07"));
    EXPECT_EQ(db->dateForQuery(QStringLiteral("select '2021-03-04 05:06:07'")), date);
    db->setDateFormat(nullptr);
    // Without a formatter the same date is bound as the number 1614834367 and read back from it,
    // so stored dates only make sense under the setting they were written with.
    EXPECT_EQ(db->doubleForQuery(QStringLiteral("select ?"), date), double(date.toSecsSinceEpoch()));
    EXPECT_EQ(db->dateForQuery(QStringLiteral("select ?"), date), date);
}

TEST_F(TQSQLiteStatement, NamedParametersComeFromTheDictionary)
{
    TQErrorPtr error;
    // The dictionary keys leave out the colon that marks the parameters in the SQL.
    EXPECT_TRUE(db->executeUpdateWithParameterDictionary(
        QStringLiteral("insert into t (a, b) values (:a, :b)"),
        {{QStringLiteral("a"), 1}, {QStringLiteral("b"), QStringLiteral("two")}}));
    EXPECT_EQ(db->stringForQuery(QStringLiteral("select b from t where a = 1")), QStringLiteral("two"));
    // A key naming no parameter is skipped; the count decides.
    EXPECT_FALSE(db->executeUpdateWithParameterDictionary(QStringLiteral("insert into t (a) values (:a)"),
                                                          {{QStringLiteral("z"), 1}}));
    // Here a fills the only parameter and z is skipped, so the counts agree. Above, z alone left
    // that parameter without a value and the update failed.
    const auto rows = db->executeQueryWithParameterDictionary(QStringLiteral("select b from t where a = :a"),
                                                              {{QStringLiteral("a"), 1}, {QStringLiteral("z"), 9}});
    ASSERT_TRUE(rows && rows->next());
    EXPECT_EQ(rows->stringForColumn(QStringLiteral("b")), QStringLiteral("two"));
}

TEST_F(TQSQLiteStatement, FormatConversionsBecomeBoundParameters)
{
    const QString hostile = QStringLiteral("x'); drop table t; --");
    // The conversions turn into parameters, so the quotes and the drop in the first value are
    // stored as plain text. The invalid variant passed for %@ is bound as null.
    EXPECT_TRUE(db->executeUpdateWithFormat(QStringLiteral("insert into t (a, b, c) values (%@, %ld, %@)"), hostile,
                                            7L, QVariant()));
    EXPECT_TRUE(db->tableExists(QStringLiteral("t")));
    // %% takes no value and ends up as one percent sign, while %d becomes a parameter.
    const auto rows = db->executeQueryWithFormat(QStringLiteral("select a, b, typeof(c), '100%%' from t where b = %d"), 7);
    ASSERT_TRUE(rows && rows->next());
    EXPECT_EQ(rows->stringForColumnIndex(0), hostile);
    EXPECT_EQ(rows->intForColumnIndex(1), 7);
    EXPECT_EQ(rows->stringForColumnIndex(2), QStringLiteral("null"));
    EXPECT_EQ(rows->stringForColumnIndex(3), QStringLiteral("100%"));
    // A row holding null gives empty text, whereas a query without any row gives a null string.
    EXPECT_EQ(db->stringForQuery(QStringLiteral("select ?"), QVariant()), QString(""));
    EXPECT_FALSE(db->executeQueryWithFormat(QStringLiteral("select %d, %d"), 1)); // too few values
}

TEST_F(TQSQLiteStatement, RowsCloseThemselvesAndTheConnectionClosesOpenRows)
{
    ASSERT_TRUE(db->executeUpdate(QStringLiteral("insert into t (a) values (1), (2)")));
    auto rows = db->executeQuery(QStringLiteral("select a from t order by a"));
    EXPECT_TRUE(db->hasOpenResultSets());
    EXPECT_TRUE(rows->next());
    EXPECT_TRUE(rows->next());
    EXPECT_FALSE(rows->next());
    // Stepping past the last row closed the result set, with no call to close().
    EXPECT_FALSE(db->hasOpenResultSets());
    rows->close(); // a second close does nothing

    rows = db->executeQuery(QStringLiteral("select a from t"));
    ASSERT_TRUE(rows->next());
    // The rows are still open on their first row here. The connection closes them, and the object
    // the caller holds then answers false and empty text.
    db->close();
    EXPECT_FALSE(db->hasOpenResultSets());
    EXPECT_FALSE(rows->next());
    EXPECT_EQ(rows->stringForColumn(QStringLiteral("a")), QString(""));
}

TEST_F(TQSQLiteStatement, OpenRowsKeepTheirConnectionAlive)
{
    ASSERT_TRUE(db->executeUpdate(QStringLiteral("insert into t (a) values (5)")));
    auto rows = db->executeQuery(QStringLiteral("select a from t"));
    // Watches the connection without owning it, so the test can tell when it is destroyed.
    std::weak_ptr<TQSQLite> weak = db;
    // Drops the fixture's own reference. The open rows must now be what keeps the connection
    // alive.
    db.reset();
    ASSERT_FALSE(weak.expired());
    ASSERT_TRUE(rows->next());
    EXPECT_EQ(rows->intForColumnIndex(0), 5);
    // With the rows gone nothing owns the connection. It would not expire if the two kept each
    // other alive.
    rows.reset();
    EXPECT_TRUE(weak.expired());
}

TEST_F(TQSQLiteStatement, CachedStatementsAreReused)
{
    db->setShouldCacheStatements(true);
    const QString insert = QStringLiteral("insert into t (a) values (?)");
    // The same text runs three times with different values, so a cached statement must be reset
    // and bound anew before each use.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(db->executeUpdate(insert, i));
    // Two readers of the same text at once need two statements.
    const QString select = QStringLiteral("select a from t order by a");
    const auto first = db->executeQuery(select);
    const auto second = db->executeQuery(select);
    // The first reader stays on 0 while the second moves on to 1. If they shared a statement,
    // stepping one would move the other.
    ASSERT_TRUE(first->next() && second->next());
    EXPECT_TRUE(second->next());
    EXPECT_EQ(first->intForColumnIndex(0), 0);
    EXPECT_EQ(second->intForColumnIndex(0), 1);
    first->close();
    second->close();
    EXPECT_EQ(db->intForQuery(QStringLiteral("select count(*) from t")), 3);
    db->setShouldCacheStatements(false);
    // This text was cached before caching was turned off, and it must still run afterwards.
    EXPECT_TRUE(db->executeUpdate(insert, 9));
    EXPECT_TRUE(db->close());
}

TEST_F(TQSQLiteStatement, NoSecondStatementWhileOneIsExecuting)
{
    // Starts as true so that the final check also fails if the function is never called.
    bool nestedUpdate = true;
    // SQLite calls this in the middle of the outer insert, on the same connection, which is how a
    // second statement comes to be tried while one is executing.
    db->makeFunctionNamed(QStringLiteral("nested"), 0, [&](sqlite3_context *context, int, sqlite3_value **) {
        nestedUpdate = db->executeUpdate(QStringLiteral("insert into t (a) values (1)"));
        // Gives 1 if the row id reads as 0 at this moment. The outer insert stores that number,
        // which is how the test sees it later.
        TQSQLite::resultInt(db->lastInsertRowId() == 0 ? 1 : 0, context);
    });
    // The outer insert must still succeed although the update inside it was refused.
    ASSERT_TRUE(db->executeUpdate(QStringLiteral("insert into t (a) values (nested())")));
    EXPECT_FALSE(nestedUpdate);
    EXPECT_EQ(db->intForQuery(QStringLiteral("select a from t")), 1); // 0 while executing
}

} // namespace
