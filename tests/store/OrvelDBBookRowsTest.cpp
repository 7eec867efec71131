/*
 * Writes purchases, installed books and book-club titles through the database and checks them
 * along two paths: the raw row, which shows the stored text, and the loaded record, compared field
 * by field. Other tests insert raw rows first, to set column texts directly, and check what a load
 * makes of them. Batches are watched through an SQLite trace on the same connection, which tells
 * how many rows a statement carried and whether it was reused. A save may rewrite the record
 * passed to it, so some tests look at that record again afterwards.
 */
#include "BookRecordFields.h"
#include "OrvelDBTestSupport.h"
#include "RecordValues.h"
#include "TQSQLite.h"
#include "Utilities.h"

#include <sqlite3.h>

using namespace BookRecordFields;

namespace {

using OrvelDBBookRows = OrvelDBTest;

// Rows per insert statement run on the table while the counter lives.
class InsertCounter {
public:
    // `columns` is the number of values bound per row. SQLite keeps the address of this object as
    // the trace context, and one trace callback per connection, so a second counter on the same
    // connection would replace the first.
    InsertCounter(TQSQLite &db, const QString &table, int columns)
        : m_db(db), m_prefix(QStringLiteral("insert into \"%1\"").arg(table).toUtf8()), m_columns(columns)
    {
        sqlite3_trace_v2(m_db.sqliteHandle(), SQLITE_TRACE_STMT, &InsertCounter::trace, this);
    }
    // An empty mask and a null callback end the trace; otherwise the next statement would call
    // into a destroyed object. The connection must therefore outlive the counter.
    ~InsertCounter() { sqlite3_trace_v2(m_db.sqliteHandle(), 0, nullptr, nullptr); }

    QList<int> rowsPerStatement;
    // How often each statement had run before: 0 for a newly prepared one.
    QList<int> earlierRuns;

private:
    static int trace(unsigned, void *context, void *statement, void *sql)
    {
        auto *self = static_cast<InsertCounter *>(context);
        // The text is the statement with its placeholders, not the bound values. SQLite also
        // reports a trigger's start here, as an SQL comment, which the prefix leaves out. The
        // match is exact, including lower case and the quotes around the table name.
        if (QByteArray(static_cast<const char *>(sql)).startsWith(self->m_prefix)) {
            // With every value bound, parameters divided by columns gives the rows: 4242
            // parameters at 42 a row are 101 rows. A value written into the SQL itself would make
            // the result too low.
            const int parameters = sqlite3_bind_parameter_count(static_cast<sqlite3_stmt *>(statement));
            self->rowsPerStatement.append(parameters / self->m_columns);
            // The final 0 reads the run counter without resetting it, so a statement used three
            // times shows 0, 1 and 2.
            self->earlierRuns.append(
                sqlite3_stmt_status(static_cast<sqlite3_stmt *>(statement), SQLITE_STMTSTATUS_RUN, 0));
        }
        return 0;
    }

    TQSQLite &m_db;
    QByteArray m_prefix;
    int m_columns;
};

// Gives null both when the load failed and when no record has the id, so a caller's single check
// on the result covers both cases.
template <class Record>
std::shared_ptr<Record> findIn(const std::optional<QList<std::shared_ptr<Record>>> &records, const QString &uniqueId)
{
    if (records) {
        for (const auto &record : *records) {
            if (record->uniqueId == uniqueId)
                return record;
        }
    }
    return nullptr;
}

// Uses the program's own escaping: the tests show which columns hold escaped text, not whether the
// escaping itself is right.
QString escaped(const QString &text)
{
    return Utilities::stringByEscapeDb(text);
}

// ---- Every column round-trips -------------------------------------------

TEST_F(OrvelDBBookRows, PurchaseRowHoldsEveryFieldInItsColumnAndLoadsBackEqual)
{
    const auto info = purchase(QStringLiteral("mivo_paxel_E110"));
    ASSERT_TRUE(db().SavePurchaseInfo(*info));
    const QVariantMap row = rowOf(QStringLiteral("PurchaseInfo"), info->uniqueId);
    // Title, author and publisher are expected in escaped form, with the sort columns repeating
    // title and author. The description is expected exactly as the record has it; the book-club
    // table differs in this.
    const QMap<QString, QString> stored{
        {QStringLiteral("authorName"), escaped(info->authorName)},
        {QStringLiteral("authorSort"), escaped(info->authorName)},
        {QStringLiteral("categoryNo"), QStringLiteral("115")},
        {QStringLiteral("contentsType"), QStringLiteral("EPUB")},
        {QStringLiteral("description"), info->bookDescription},
        {QStringLiteral("ebookCode"), QStringLiteral("109")},
        {QStringLiteral("ebookId"), QStringLiteral("E110")},
        {QStringLiteral("fileSize"), QStringLiteral("119")},
        {QStringLiteral("language"), QStringLiteral("ko")},
        {QStringLiteral("orderType"), QStringLiteral("105")},
        {QStringLiteral("isDisplay"), QStringLiteral("106")},
        {QStringLiteral("coverUrl"), info->coverUrl},
        {QStringLiteral("orderDate"), QStringLiteral("2021-03-04 05:06:07")},
        {QStringLiteral("orderDetailSeq"), QStringLiteral("103")},
        {QStringLiteral("orderSeq"), QStringLiteral("102")},
        {QStringLiteral("parentCode"), QStringLiteral("P-parent")},
        {QStringLiteral("productCode"), QStringLiteral("108")},
        {QStringLiteral("productType"), QStringLiteral("107")},
        {QStringLiteral("publishingName"), escaped(info->publishingName)},
        {QStringLiteral("rating"), QStringLiteral("116")},
        {QStringLiteral("readDirection"), QStringLiteral("118")},
        {QStringLiteral("rentEndDate"), QStringLiteral("2021-04-01 23:59:59")},
        {QStringLiteral("rentPeriod"), QStringLiteral("120")},
        {QStringLiteral("rentStartDate"), QStringLiteral("2021-03-01 00:00:00")},
        {QStringLiteral("saleType"), QStringLiteral("2")},
        {QStringLiteral("sellerOrderCd"), QStringLiteral("S-104")},
        {QStringLiteral("serialNumber"), QStringLiteral("117")},
        {QStringLiteral("seriesCode"), QStringLiteral("111")},
        {QStringLiteral("storeId"), QStringLiteral("mivo_paxel")},
        {QStringLiteral("thumbnailPath"), info->thumbnailPath},
        {QStringLiteral("thumbnailUrl"), info->thumbnailUrl},
        {QStringLiteral("title"), escaped(info->title)},
        {QStringLiteral("titleSort"), escaped(info->title)},
        {QStringLiteral("uniqueId"), info->uniqueId},
        {QStringLiteral("userId"), QStringLiteral("reader01")},
        {QStringLiteral("userNo"), QStringLiteral("U100")},
        {QStringLiteral("purchaseListSeq"), QStringLiteral("101")},
        {QStringLiteral("ebookSeq"), QStringLiteral("112")},
        {QStringLiteral("purchaseStatusCd"), QStringLiteral("OK")},
        {QStringLiteral("download"), QStringLiteral("113")},
        {QStringLiteral("isCdnUpload"), QStringLiteral("114")},
        {QStringLiteral("isDownloadLimit"), QStringLiteral("1")},
    };
    // The list has 42 entries, so the row must have 43 columns. A column added to the table fails
    // here until its expected value is listed.
    EXPECT_EQ(row.size(), stored.size() + 1); // and "id"
    for (auto it = stored.begin(); it != stored.end(); ++it)
        EXPECT_EQ(row.value(it.key()).toString(), it.value()) << it.key().toStdString();

    // Equality here also proves that loading undoes the escaping checked above.
    const auto loaded = findIn(db().LoadPurchaseInfo(), info->uniqueId);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(purchaseFields(*loaded), purchaseFields(*info));
}

TEST_F(OrvelDBBookRows, InstalledBookRowHoldsItsTailAndLoadsBackEqual)
{
    // The function is named with its namespace because the variable `book` hides it from the
    // moment it is declared, its own initializer included.
    const auto book = BookRecordFields::book(QStringLiteral("mivo_paxel_B1"));
    ASSERT_TRUE(db().SaveBookInfo(*book));
    const QVariantMap row = rowOf(QStringLiteral("BookInfo"), book->uniqueId);
    // Names 23 of the 62 columns; the others are covered by the column count and by the comparison
    // of the loaded record.
    const QMap<QString, QString> stored{
        {QStringLiteral("description"), book->bookDescription},
        {QStringLiteral("bookshelfId"), book->bookShelfId},
        {QStringLiteral("downloadDate"), QStringLiteral("2021-03-05 06:07:08")},
        {QStringLiteral("editAnnotationDate"), QStringLiteral("2021-03-10 11:12:13")},
        {QStringLiteral("favorite"), QStringLiteral("201")},
        {QStringLiteral("readDone"), QStringLiteral("1")},
        {QStringLiteral("readDoneDate"), QStringLiteral("2021-03-06 07:08:09")},
        {QStringLiteral("readDoneCount"), QStringLiteral("202")},
        {QStringLiteral("lastReadFileIndex"), QStringLiteral("205")},
        {QStringLiteral("lastReadPosType"), QStringLiteral("0")},
        {QStringLiteral("lastReadCFI"), book->lastReadCFI},
        {QStringLiteral("lastReadXPath"), book->lastReadXPath},
        {QStringLiteral("lastReadOffset"), QStringLiteral("204")},
        {QStringLiteral("lastReadPercent"), QStringLiteral("206")},
        {QStringLiteral("lastReadDate"), QStringLiteral("2021-03-07 08:09:10")},
        {QStringLiteral("lastReadSeq"), QStringLiteral("207")},
        {QStringLiteral("lastReadUpdateDate"), QStringLiteral("2021-03-08 09:10:11")},
        {QStringLiteral("lastUpdateDate"), QStringLiteral("2021-03-09 10:11:12")},
        {QStringLiteral("savePath"), book->savePath},
        {QStringLiteral("seq"), QStringLiteral("208")},
        {QStringLiteral("statusCd"), QStringLiteral("U")},
        {QStringLiteral("userSelected"), QStringLiteral("1")},
        {QStringLiteral("isDownloadLimit"), QStringLiteral("1")},
    };
    EXPECT_EQ(row.size(), 62);
    for (auto it = stored.begin(); it != stored.end(); ++it)
        EXPECT_EQ(row.value(it.key()).toString(), it.value()) << it.key().toStdString();

    const auto loaded = findIn(db().LoadBookInfo(), book->uniqueId);
    ASSERT_TRUE(loaded);
    book->dFileSize = book->fileSize; // a loaded book counts its own file
    EXPECT_EQ(bookFields(*loaded), bookFields(*book));
}

TEST_F(OrvelDBBookRows, ClubRowEscapesItsDescriptionAndLoadsBackEqual)
{
    const auto club = clubTitle(QStringLiteral("mivo_paxel_C1"));
    ASSERT_TRUE(db().SaveBookClubInfo(*club));
    const QVariantMap row = rowOf(QStringLiteral("BookClubInfo"), club->uniqueId);
    // Unlike the purchase and installed-book tables, this one stores the description escaped. The
    // remaining entries are mostly columns the purchase table lacks.
    const QMap<QString, QString> stored{
        {QStringLiteral("description"), escaped(club->bookDescription)},
        {QStringLiteral("epubid"), QStringLiteral("301")},
        {QStringLiteral("syncDate"), QStringLiteral("2021-04-02 03:04:05")},
        {QStringLiteral("supportTTS"), QStringLiteral("121")},
        {QStringLiteral("version"), QStringLiteral("122")},
        {QStringLiteral("contentsSubType"), QStringLiteral("123")},
        {QStringLiteral("userSelected"), QStringLiteral("1")},
        {QStringLiteral("isCancel"), QStringLiteral("1")},
        {QStringLiteral("bookClubEndDate"), QStringLiteral("2021-12-31 23:59:59")},
        {QStringLiteral("ebookDate"), QStringLiteral("2021-04-03 00:00:00")},
        {QStringLiteral("regDate"), QStringLiteral("2021-04-04 04:04:04")},
        {QStringLiteral("ebookSelectDate"), QStringLiteral("2021-04-05 05:05:05")},
    };
    EXPECT_EQ(row.size(), 51);
    for (auto it = stored.begin(); it != stored.end(); ++it)
        EXPECT_EQ(row.value(it.key()).toString(), it.value()) << it.key().toStdString();

    const auto loaded = findIn(db().LoadBookClubInfo(), club->uniqueId);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(clubFields(*loaded), clubFields(*club));
}

TEST_F(OrvelDBBookRows, SaveUpdatesTheRowOfItsUniqueIdInsteadOfAddingOne)
{
    const auto info = purchase(QStringLiteral("p1"));
    ASSERT_TRUE(db().SavePurchaseInfo(*info));
    info->title = QStringLiteral("새 제목");
    info->userId = QString(); // absent texts are stored empty
    ASSERT_TRUE(db().SavePurchaseInfo(*info));
    // The second save has to find the row by its unique id; a plain insert would leave two rows
    // here, or fail.
    EXPECT_EQ(countOf(QStringLiteral("PurchaseInfo")), 1);
    EXPECT_EQ(info->userId, QStringLiteral(""));
    const auto loaded = findIn(db().LoadPurchaseInfo(), QStringLiteral("p1"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->title, QStringLiteral("새 제목"));
    EXPECT_EQ(loaded->userId, QStringLiteral(""));
}

// ---- Date texts and sale types -------------------------------------------

TEST_F(OrvelDBBookRows, PurchaseSaveKeepsRentTextsOfRentalsOnly)
{
    // The text decides whether a rent end is stored, and the date supplies what is stored:
    // "2021-04-01" becomes "2021-04-01 23:59:59". An empty text keeps the end out although the
    // date is set, while the start is still written. For sale types other than 2 both columns stay
    // empty.
    struct Case {
        const char *name;
        int saleType;
        const char *rentEndText;
        const char *storedEnd;
        const char *storedStart;
    };
    // The record's rent end is 2021-04-01 23:59:59 and its start 2021-03-01.
    const Case cases[] = {
        {"rental", 2, "2021-04-01", "2021-04-01 23:59:59", "2021-03-01 00:00:00"},
        {"rental without end text", 2, "", "", "2021-03-01 00:00:00"},
        {"purchase", 1, "2021-04-01", "", ""},
        {"book club", 3, "2021-04-01", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The case's name serves as the unique id, so each case gets its own row in the shared
        // table.
        const auto info = purchase(QString::fromLatin1(c.name));
        info->saleType = c.saleType;
        info->rentEndDateStr = QString::fromLatin1(c.rentEndText);
        // A single save writes this text unchanged, without consulting the order date. A batch
        // save behaves differently and replaces it.
        info->orderDateStr = QStringLiteral("as sent");
        ASSERT_TRUE(db().SavePurchaseInfo(*info));
        const QVariantMap row = rowOf(QStringLiteral("PurchaseInfo"), info->uniqueId);
        EXPECT_EQ(row.value(QStringLiteral("rentEndDate")).toString(), QString::fromLatin1(c.storedEnd));
        EXPECT_EQ(row.value(QStringLiteral("rentStartDate")).toString(), QString::fromLatin1(c.storedStart));
        EXPECT_EQ(row.value(QStringLiteral("orderDate")).toString(), QStringLiteral("as sent"));
        EXPECT_EQ(row.value(QStringLiteral("saleType")).toString(), QString::number(c.saleType));
    }
}

TEST_F(OrvelDBBookRows, PurchaseLoadMakesEveryRowWithARentEndARental)
{
    // Raw rows reach combinations that a purchase save does not store, such as sale type 1 with a
    // rent end, and columns holding NULL.
    run(QStringLiteral("insert into PurchaseInfo (uniqueId, saleType, rentEndDate, orderDate, rentStartDate) values "
                       "('rented', '1', '2021-04-01 23:59:59', '', ''),"
                       "('bought', '1', '', '2021-03-04 05:06:07', 'garbage'),"
                       "('old', NULL, NULL, NULL, NULL)"));
    const auto loaded = db().LoadPurchaseInfo();
    ASSERT_TRUE(loaded);
    const auto rented = findIn(loaded, QStringLiteral("rented"));
    ASSERT_TRUE(rented);
    EXPECT_EQ(rented->saleType, 2);
    EXPECT_EQ(rented->rentEndDate, localDate(2021, 4, 1, 23, 59, 59));
    // Loading keeps two kinds of missing date apart: an empty text becomes the distant past, which
    // is a valid date, while "garbage" becomes an invalid one. Code that tests only `isValid()`
    // would take the first for a real date.
    EXPECT_TRUE(RecordValues::isDistantPast(rented->orderDate));
    EXPECT_TRUE(RecordValues::isDistantPast(rented->rentStartDate));
    const auto bought = findIn(loaded, QStringLiteral("bought"));
    ASSERT_TRUE(bought);
    EXPECT_EQ(bought->saleType, 1);
    EXPECT_TRUE(RecordValues::isDistantPast(bought->rentEndDate));
    EXPECT_EQ(bought->orderDate, localDate(2021, 3, 4, 5, 6, 7));
    EXPECT_FALSE(bought->rentStartDate.isValid()); // unreadable text: no date
    // NULL in every column but the id must still give a usable record, with false, empty text and
    // 0 in the fields checked here.
    const auto old = findIn(loaded, QStringLiteral("old"));
    ASSERT_TRUE(old);
    EXPECT_FALSE(old->isDownloadLimit);
    EXPECT_EQ(old->title, QStringLiteral(""));
    EXPECT_EQ(old->saleType, 0);
}

TEST_F(OrvelDBBookRows, BookSaveRewritesItsDateTextsAndTurnsAPurchaseWithARentEndIntoARental)
{
    const auto rented = book(QStringLiteral("rented"));
    // Sale type 1 with a valid rent end is saved as 2, and the record passed in changes along with
    // the row.
    rented->saleType = 1;
    // This save derives the texts from the dates, so "soon" and "stale" are overwritten; a single
    // purchase save would have stored "stale" as the order date.
    rented->rentEndDateStr = QStringLiteral("soon");
    rented->orderDateStr = QStringLiteral("stale");
    // A book that is merely opened has no finishing date to store, so the column stays empty,
    // whereas the finished book saved in the earlier test keeps its date.
    rented->finishRead = CoreBookInfo::Opened;
    ASSERT_TRUE(db().SaveBookInfo(*rented));
    EXPECT_EQ(rented->saleType, 2);
    EXPECT_EQ(rented->rentEndDateStr, QStringLiteral("2021-04-01 23:59:59"));
    EXPECT_EQ(rented->orderDateStr, QStringLiteral("2021-03-04 05:06:07"));
    EXPECT_EQ(rented->finishReadDateStr, QStringLiteral(""));
    QVariantMap row = rowOf(QStringLiteral("BookInfo"), rented->uniqueId);
    EXPECT_EQ(row.value(QStringLiteral("saleType")).toString(), QStringLiteral("2"));
    EXPECT_EQ(row.value(QStringLiteral("readDoneDate")).toString(), QStringLiteral(""));

    const auto bought = book(QStringLiteral("bought"));
    bought->saleType = 1;
    // Without a rent end the sale type stays 1 and the rent start is emptied as well, although its
    // date was not touched here.
    bought->rentEndDate = QDateTime();
    ASSERT_TRUE(db().SaveBookInfo(*bought));
    EXPECT_EQ(bought->saleType, 1);
    EXPECT_EQ(bought->rentEndDateStr, QStringLiteral(""));
    EXPECT_EQ(bought->rentStartDateStr, QStringLiteral(""));
    row = rowOf(QStringLiteral("BookInfo"), bought->uniqueId);
    EXPECT_EQ(row.value(QStringLiteral("rentStartDate")).toString(), QStringLiteral(""));
}

TEST_F(OrvelDBBookRows, BookLoadReadsNullRentTextsAsNoDateAndEmptyColumnsAsDefaults)
{
    // The rent end of the first row is the four-letter text 'null', not an SQL NULL, and must read
    // as no date.
    run(QStringLiteral("insert into BookInfo (uniqueId, rentEndDate, rentStartDate, downloadDate, lastReadPosType, "
                       "favorite, fileSize, orderDate) values "
                       "('null rent', 'null', '', '', '', '', '42', ''),"
                       "('rented', '2021-04-01 23:59:59', '2021-03-01', '2021-03-05 06:07:08', '0', '3', '', '')"));
    const auto loaded = db().LoadBookInfo();
    const auto nullRent = findIn(loaded, QStringLiteral("null rent"));
    ASSERT_TRUE(nullRent);
    EXPECT_FALSE(nullRent->rentEndDate.isValid());
    EXPECT_EQ(nullRent->rentEndDateStr, QStringLiteral(""));
    // Empty rent and download dates load as invalid here, while an empty order date loads as the
    // distant past. A purchase load gives the distant past for an empty rent date too, so the two
    // loads are not interchangeable.
    EXPECT_FALSE(nullRent->rentStartDate.isValid());
    EXPECT_FALSE(nullRent->downloadDate.isValid());
    EXPECT_TRUE(RecordValues::isDistantPast(nullRent->orderDate));
    // An empty position type means 1, whereas a stored '0' has to stay 0, as the second row shows.
    // A plain conversion to a number would merge the two.
    EXPECT_EQ(nullRent->lastReadPosType, 1);
    EXPECT_EQ(nullRent->favor, 0);
    EXPECT_EQ(nullRent->fileSize, 42);
    EXPECT_EQ(nullRent->dFileSize, 42.0);
    const auto rented = findIn(loaded, QStringLiteral("rented"));
    ASSERT_TRUE(rented);
    EXPECT_EQ(rented->rentEndDate, localDate(2021, 4, 1, 23, 59, 59));
    // A text without a time is accepted and read as midnight.
    EXPECT_EQ(rented->rentStartDate, localDate(2021, 3, 1));
    EXPECT_EQ(rented->downloadDate, localDate(2021, 3, 5, 6, 7, 8));
    EXPECT_EQ(rented->lastReadPosType, 0);
    EXPECT_EQ(rented->favor, 3);
}

TEST_F(OrvelDBBookRows, ClubLoadKeepsRentEndsOfRentalsAndClubTitlesOnly)
{
    struct Case {
        const char *uniqueId;
        const char *storedSaleType;
        const char *rentEnd;
        int saleType;
        bool keepsDate;
    };
    // A rent end turns sale type 1 into 2, is kept for 2 and 3, and is dropped for 0. Without a
    // rent end, type 1 stays 1 and gets the distant past.
    const Case cases[] = {
        {"purchase", "1", "2021-04-01 23:59:59", 2, true},
        {"club", "3", "2021-04-01 23:59:59", 3, true},
        // Saved again after a load made it a rental, it keeps its date.
        {"rental", "2", "2021-04-01 23:59:59", 2, true},
        {"other", "0", "2021-04-01 23:59:59", 0, false},
        {"no end", "1", "", 1, false},
    };
    for (const Case &c : cases) {
        run(QStringLiteral("insert into BookClubInfo (uniqueId, saleType, rentEndDate) values ('%1', '%2', '%3')")
                .arg(QString::fromLatin1(c.uniqueId), QString::fromLatin1(c.storedSaleType),
                     QString::fromLatin1(c.rentEnd)));
    }
    // One load after all the inserts, so the cases are also checked side by side: the outcome for
    // one row must not carry over to the next.
    const auto loaded = db().LoadBookClubInfo();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.uniqueId);
        const auto club = findIn(loaded, QString::fromLatin1(c.uniqueId));
        ASSERT_TRUE(club);
        EXPECT_EQ(club->saleType, c.saleType);
        if (c.keepsDate) {
            EXPECT_EQ(club->rentEndDate, localDate(2021, 4, 1, 23, 59, 59));
        } else {
            EXPECT_TRUE(RecordValues::isDistantPast(club->rentEndDate));
        }
        // These columns were left out of the insert and hold NULL, which must load as the distant
        // past and as not cancelled.
        EXPECT_TRUE(RecordValues::isDistantPast(club->syncDate));
        EXPECT_TRUE(RecordValues::isDistantPast(club->ebookSelectDate));
        EXPECT_FALSE(club->isCancel);
    }
}

TEST_F(OrvelDBBookRows, ClubSaveRewritesItsDatesButKeepsEmptySelectAndRentTexts)
{
    const auto club = clubTitle(QStringLiteral("c1"));
    club->regDateStr = QStringLiteral("stale");
    // An empty select or rent start text holds the date back even though the record has one, while
    // the registration text is rewritten from its date. The sync text goes in as given.
    club->ebookSelectDateStr = QStringLiteral("");
    club->rentStartDateStr = QStringLiteral("");
    club->syncDateStr = QStringLiteral("as sent");
    ASSERT_TRUE(db().SaveBookClubInfo(*club));
    EXPECT_EQ(club->regDateStr, QStringLiteral("2021-04-04 04:04:04"));
    EXPECT_EQ(club->ebookSelectDateStr, QStringLiteral(""));
    EXPECT_EQ(club->rentStartDateStr, QStringLiteral(""));
    const QVariantMap row = rowOf(QStringLiteral("BookClubInfo"), club->uniqueId);
    EXPECT_EQ(row.value(QStringLiteral("syncDate")).toString(), QStringLiteral("as sent"));
    EXPECT_EQ(row.value(QStringLiteral("ebookSelectDate")).toString(), QStringLiteral(""));
    EXPECT_EQ(row.value(QStringLiteral("rentEndDate")).toString(), QStringLiteral("2021-04-01 23:59:59"));
}

// ---- Batches -------------------------------------------------------------

TEST_F(OrvelDBBookRows, HundredFiftyPurchasesAreWrittenByTwoStatementsAndLoadBackEqual)
{
    CorePurchaseInfoMap list;
    // Padding the number to three digits makes the order of the texts the order of the numbers: 7
    // becomes "p007". Unpadded, "p10" would come before "p2".
    for (int i = 0; i < 150; ++i) {
        const auto info = purchase(QStringLiteral("p%1").arg(i, 3, 10, QLatin1Char('0')), i);
        info->orderDateStr = QStringLiteral("stale"); // a batch writes the order date's own text
        list.insert(info->uniqueId, info);
    }
    // 42 is the number of values in a purchase row. The counter starts after the records are built
    // and must exist before the save, since it sees only statements run during its life.
    InsertCounter counter(*db().mSQLite(), QStringLiteral("PurchaseInfo"), 42);
    ASSERT_TRUE(db().SaveNewPurchaseInfo(list));
    // The first statement takes 101 rows and the second the remaining 49, which makes 150.
    EXPECT_EQ(counter.rowsPerStatement, (QList<int>{101, 49}));
    const auto loaded = db().LoadPurchaseInfo();
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->size(), 150);
    for (const auto &record : *loaded) {
        ASSERT_TRUE(list.contains(record->uniqueId));
        EXPECT_EQ(purchaseFields(*record), purchaseFields(*list.value(record->uniqueId)));
    }
    // The map shares its records with the caller, so the rewritten text shows up in the list that
    // was passed in.
    EXPECT_EQ(list.first()->orderDateStr, QStringLiteral("2021-03-04 05:06:07"));
}

// Every stored column of the table, its type and its bytes, row by row in
// the order of the unique ids.
QList<QList<QByteArray>> storedBytes(TQSQLite &db, const QString &table)
{
    QList<QList<QByteArray>> rows;
    sqlite3_stmt *statement = nullptr;
    const QByteArray sql = QStringLiteral("select * from \"%1\" order by uniqueId").arg(table).toUtf8();
    // A failed prepare gives an empty list, which the callers' size checks turn into a test
    // failure.
    if (sqlite3_prepare_v2(db.sqliteHandle(), sql.constData(), -1, &statement, nullptr) != SQLITE_OK)
        return rows;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        QList<QByteArray> row;
        for (int c = 0; c < sqlite3_column_count(statement); ++c) {
            // The row number is left out because rows deleted and inserted again need not get the
            // same one.
            if (qstrcmp(sqlite3_column_name(statement, c), "id") == 0)
                continue;
            // The type has to be read before the blob: asking for a number's bytes converts the
            // value, after which SQLite no longer vouches for the type.
            const int type = sqlite3_column_type(statement, c);
            const auto *bytes = static_cast<const char *>(sqlite3_column_blob(statement, c));
            // The type in front keeps NULL apart from an empty text, "5:" against "3:". The length
            // is asked for after the pointer, and the bytes are copied at once because the next
            // step invalidates them.
            row.append(QByteArray::number(type) + ':' + QByteArray(bytes, sqlite3_column_bytes(statement, c)));
        }
        rows.append(row);
    }
    sqlite3_finalize(statement);
    return rows;
}

// A batch binds its texts from one UTF-8 buffer: the rows must hold the
// very bytes a row saved on its own holds, whatever the texts are made of.
TEST_F(OrvelDBBookRows, BatchRowsHoldTheBytesOfRowsSavedOneByOne)
{
    // The samples vary in bytes per character. The two surrogates stand at opposite ends, so they
    // form no pair and have no valid UTF-8 form; both ways of saving must replace them alike.
    const QString texts[] = {
        QStringLiteral(""),
        QStringLiteral("plain ascii"),
        QString::fromUtf8("책 제목 'ㄱ' \"부제\""),
        QString::fromUtf8("emoji \xF0\x9F\x93\x9A and \r\n lines"),
        QString(QChar(0xD800)) + QStringLiteral("lone surrogate") + QChar(0xDC00),
        QString::fromUtf8("\xC3\xA9t\xC3\xA9"),
    };
    CorePurchaseInfoMap list;
    int n = 0;
    for (const QString &text : texts) {
        const auto info = purchase(QStringLiteral("p%1").arg(n), n);
        info->title = text;
        // Shifting by one and two places puts different samples next to each other in a row. The
        // last record takes sample 5 as title, 0 as author and 1 as description, so a wrong offset
        // in the shared buffer would show.
        info->authorName = texts[(n + 1) % std::size(texts)];
        info->bookDescription = texts[(n + 2) % std::size(texts)];
        info->coverUrl = text;
        // A single save stores this text as it stands and a batch derives it from the date.
        // Setting it to the derived form removes a difference that is not under test.
        info->orderDateStr = RecordValues::dateTimeText(info->orderDate);
        list.insert(info->uniqueId, info);
        ++n;
    }
    for (const auto &info : list)
        ASSERT_TRUE(db().SavePurchaseInfo(*info));
    const QList<QList<QByteArray>> single = storedBytes(*db().mSQLite(), QStringLiteral("PurchaseInfo"));
    ASSERT_EQ(single.size(), n);

    // The table is emptied first so that the batch inserts new rows; rows left from the single
    // saves could hide a batch that wrote nothing.
    ASSERT_TRUE(db().DeletePurchaseInfoList());
    ASSERT_TRUE(db().SaveNewPurchaseInfo(list));
    const QList<QList<QByteArray>> batch = storedBytes(*db().mSQLite(), QStringLiteral("PurchaseInfo"));
    ASSERT_EQ(batch.size(), single.size());
    for (qsizetype r = 0; r < batch.size(); ++r)
        EXPECT_EQ(batch[r], single[r]) << "row " << r;
}

// A whole purchase list is written by statements of the same size: each is
// prepared once and run again with the next rows' values.
TEST_F(OrvelDBBookRows, BatchStatementsOfOneSizeArePreparedOnce)
{
    CorePurchaseInfoMap list;
    for (int i = 0; i < 350; ++i) {
        const auto info = purchase(QStringLiteral("p%1").arg(i, 3, 10, QLatin1Char('0')), i);
        list.insert(info->uniqueId, info);
    }
    InsertCounter counter(*db().mSQLite(), QStringLiteral("PurchaseInfo"), 42);
    ASSERT_TRUE(db().SaveNewPurchaseInfo(list));
    // 350 rows are three statements of 101 and one of 47.
    EXPECT_EQ(counter.rowsPerStatement, (QList<int>{101, 101, 101, 47}));
    // The three large statements share one text and are one prepared statement, run again each
    // time. The last has fewer placeholders, hence another text, and starts at 0.
    EXPECT_EQ(counter.earlierRuns, (QList<int>{0, 1, 2, 0}));
    const auto loaded = db().LoadPurchaseInfo();
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->size(), 350);
    for (const auto &record : *loaded)
        EXPECT_EQ(purchaseFields(*record), purchaseFields(*list.value(record->uniqueId))) << record->uniqueId.toStdString();
}

TEST_F(OrvelDBBookRows, SetOfThreeHundredVolumesIsOneStatementWithTheVolumesOwnValues)
{
    const auto root = purchase(QStringLiteral("set"));
    // Type 1 together with an empty contents type is meant to make the record a set; the assertion
    // below stops the test if it does not, because the volumes would then prove nothing.
    root->productType = 1;
    root->contentsType = QStringLiteral("");
    root->isDownloadLimit = false;
    ASSERT_TRUE(root->isGroupRoot());
    for (int i = 0; i < 300; ++i) {
        const auto volume = purchase(QStringLiteral("set_v%1").arg(i, 3, 10, QLatin1Char('0')), i);
        volume->parentCode = root->uniqueId;
        // Alternating the flag exposes a save that copies the root's value, false, into its
        // volumes.
        volume->isDownloadLimit = i % 2 == 0;
        root->setChildItem(volume);
    }
    InsertCounter counter(*db().mSQLite(), QStringLiteral("PurchaseInfo"), 42);
    // The map holds the root alone; the volumes are reached through its `setEbookList`.
    ASSERT_TRUE(db().SaveNewPurchaseInfo({{root->uniqueId, root}}));
    // The root and its 300 volumes stay together in one statement of 301 × 42 = 12,642 parameters,
    // well past the 101 rows at which the lists of single titles were divided.
    EXPECT_EQ(counter.rowsPerStatement, QList<int>{301});
    const auto loaded = db().LoadPurchaseInfo();
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->size(), 301);
    EXPECT_EQ(purchaseFields(*findIn(loaded, QStringLiteral("set"))), purchaseFields(*root));
    for (const auto &volume : root->setEbookList)
        EXPECT_EQ(purchaseFields(*findIn(loaded, volume->uniqueId)), purchaseFields(*volume));
}

TEST_F(OrvelDBBookRows, BatchIsSplitBelowTheConnectionsParameterLimit)
{
    // Room for ten purchase rows of 42 values per statement.
    sqlite3_limit(db().mSQLite()->sqliteHandle(), SQLITE_LIMIT_VARIABLE_NUMBER, 42 * 10 + 5);
    CorePurchaseInfoMap list;
    for (int i = 0; i < 25; ++i) {
        const auto info = purchase(QStringLiteral("p%1").arg(i, 2, 10, QLatin1Char('0')), i);
        list.insert(info->uniqueId, info);
    }
    InsertCounter counter(*db().mSQLite(), QStringLiteral("PurchaseInfo"), 42);
    ASSERT_TRUE(db().SaveNewPurchaseInfo(list));
    // Ten rows use 420 parameters; the 25 records therefore go out as 10, 10 and 5.
    EXPECT_EQ(counter.rowsPerStatement, (QList<int>{10, 10, 5}));
    EXPECT_EQ(countOf(QStringLiteral("PurchaseInfo")), 25);
}

TEST_F(OrvelDBBookRows, FailedRowLeavesNothingOfTheBatchAndAnswersNo)
{
    // The first statement holds p000 to p100, so the refused row falls into the second. That is
    // what makes the test show that rows already written are taken back.
    run(QStringLiteral("create trigger refuse before insert on PurchaseInfo when new.uniqueId = 'p140' "
                       "begin select raise(abort, 'refused'); end;"));
    CorePurchaseInfoMap list;
    for (int i = 0; i < 150; ++i) {
        const auto info = purchase(QStringLiteral("p%1").arg(i, 3, 10, QLatin1Char('0')), i);
        list.insert(info->uniqueId, info);
    }
    InsertCounter counter(*db().mSQLite(), QStringLiteral("PurchaseInfo"), 42);
    EXPECT_FALSE(db().SaveNewPurchaseInfo(list));
    // The trace fires as a statement starts, so the one that fails is counted too.
    EXPECT_EQ(counter.rowsPerStatement, (QList<int>{101, 49})); // the first one had succeeded
    EXPECT_EQ(countOf(QStringLiteral("PurchaseInfo")), 0);
    // An open transaction left behind would block or swallow the next save, which the same list
    // without the refused row then tries.
    EXPECT_FALSE(db().mSQLite()->inTransaction());
    list.remove(QStringLiteral("p140"));
    EXPECT_TRUE(db().SaveNewPurchaseInfo(list));
    EXPECT_EQ(countOf(QStringLiteral("PurchaseInfo")), 149);
}

TEST_F(OrvelDBBookRows, EmptyBatchWritesNothingAndAnswersNo)
{
    // An empty list answers no, like a failure, so a caller with nothing to save has to expect
    // that. It must not leave a transaction open either.
    EXPECT_FALSE(db().SaveNewPurchaseInfo({}));
    EXPECT_FALSE(db().SaveNewBookClubInfo({}));
    EXPECT_FALSE(db().mSQLite()->inTransaction());
}

TEST_F(OrvelDBBookRows, ClubBatchStoresPlainVolumesWithFreshClubColumns)
{
    const auto root = clubTitle(QStringLiteral("club set"));
    root->productType = 2;
    root->contentsType = QStringLiteral("");
    // The volume is a plain purchase record without the club's own fields, yet it is written to
    // the club table.
    const auto volume = purchase(QStringLiteral("club set v1"));
    volume->supportTTS = 7;
    volume->rentEndDateStr = QStringLiteral("");
    root->setChildItem(volume);
    const auto single = clubTitle(QStringLiteral("club single"));
    single->orderDateStr = QStringLiteral("stale");
    ASSERT_TRUE(db().SaveNewBookClubInfo({{root->uniqueId, root}, {single->uniqueId, single}}));
    // The root, its volume and the single title make three rows.
    EXPECT_EQ(countOf(QStringLiteral("BookClubInfo")), 3);
    EXPECT_EQ(single->orderDateStr, QStringLiteral("2021-03-04 05:06:07"));
    const QVariantMap row = rowOf(QStringLiteral("BookClubInfo"), volume->uniqueId);
    // The volume's own value is kept, while the columns that only a club record can fill get 0 or
    // an empty text. Values left over from the root, or from another row of the batch, would show
    // up here.
    EXPECT_EQ(row.value(QStringLiteral("supportTTS")).toString(), QStringLiteral("7"));
    EXPECT_EQ(row.value(QStringLiteral("epubid")).toString(), QStringLiteral("0"));
    EXPECT_EQ(row.value(QStringLiteral("isCancel")).toString(), QStringLiteral("0"));
    EXPECT_EQ(row.value(QStringLiteral("syncDate")).toString(), QStringLiteral(""));
    // The escaping follows the table, not the kind of record: this purchase's description would be
    // stored unescaped in the purchase table.
    EXPECT_EQ(row.value(QStringLiteral("description")).toString(), escaped(volume->bookDescription));
    const auto loaded = db().LoadBookClubInfo();
    ASSERT_TRUE(findIn(loaded, single->uniqueId));
    EXPECT_EQ(clubFields(*findIn(loaded, single->uniqueId)), clubFields(*single));
}

// ---- Deletes -------------------------------------------------------------

TEST_F(OrvelDBBookRows, DeletesAnswerNoWhenNoRowMatches)
{
    const auto first = purchase(QStringLiteral("p1"));
    const auto other = purchase(QStringLiteral("p2"));
    // A second store name lets the delete by store prove that it removes this row and leaves the
    // other.
    other->storeId = QStringLiteral("user");
    ASSERT_TRUE(db().SavePurchaseInfo(*first));
    ASSERT_TRUE(db().SavePurchaseInfo(*other));
    EXPECT_FALSE(db().DeletePurchaseInfo(*purchase(QStringLiteral("p3"))));
    EXPECT_FALSE(db().DeletePurchaseInfoList(QStringLiteral("elsewhere")));
    EXPECT_TRUE(db().DeletePurchaseInfoList(QStringLiteral("user")));
    EXPECT_EQ(countOf(QStringLiteral("PurchaseInfo")), 1);
    EXPECT_TRUE(db().DeletePurchaseInfo(*first));
    // Both rows are gone by now, yet the delete without a store answers yes: only the deletes
    // limited to a record or a store report that nothing matched.
    EXPECT_TRUE(db().DeletePurchaseInfoList());
    EXPECT_EQ(countOf(QStringLiteral("PurchaseInfo")), 0);

    const auto book = BookRecordFields::book(QStringLiteral("b1"));
    EXPECT_FALSE(db().DeleteBookInfo(*book));
    ASSERT_TRUE(db().SaveBookInfo(*book));
    EXPECT_FALSE(db().DeleteBookInfoByStore(QStringLiteral("user")));
    EXPECT_TRUE(db().DeleteBookInfoByStore(QStringLiteral("mivo_paxel")));
    // Saved again because the delete by store has just removed it, so that `DeleteBookAll` has a
    // row to remove.
    ASSERT_TRUE(db().SaveBookInfo(*book));
    EXPECT_TRUE(db().DeleteBookAll());
    EXPECT_EQ(countOf(QStringLiteral("BookInfo")), 0);

    const auto club = clubTitle(QStringLiteral("c1"));
    EXPECT_FALSE(db().DeleteBookClubInfo(*club));
    ASSERT_TRUE(db().SaveBookClubInfo(*club));
    EXPECT_FALSE(db().DeleteBookClubInfoList(QStringLiteral("user")));
    EXPECT_TRUE(db().DeleteBookClubInfoList(QStringLiteral("mivo_paxel")));
    ASSERT_TRUE(db().SaveBookClubInfo(*club));
    EXPECT_TRUE(db().DeleteBookClubInfo(*club));
    // Like the purchase list above, the club table is already empty here, and the delete without a
    // store still answers yes.
    EXPECT_TRUE(db().DeleteBookClubInfoList());
}

} // namespace
