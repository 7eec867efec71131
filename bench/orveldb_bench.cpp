// Loading the purchase list and the installed books from the application
// database, beside a plain SQLite select of the same rows that only reads
// each column's text, and the batch write of a whole purchase list.

#include "CoreDataManagerInterface.h"
#include "OrvelDB.h"
#include "OrvelDBBookTables.h"
#include "PlainSelect.h"
#include "ProcessSettings.h"
#include "RecordValues.h"
#include "TQSQLite.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int Purchases = 10000;
// Installed books use the indices 0 to 4999 of the same fill(), so each has the same id as one of
// the purchases.
constexpr int Books = 5000;

// A minimal stand-alone manager for OrvelDB: every path is the one temporary folder, and both
// lists are its own members, returned by reference, so they live as long as the manager.
class BenchDataManager : public CoreDataManagerInterface {
public:
    QString m_AppDataDBPath() const override { return folder; }
    QString m_AppDataThumbnailPath() const override { return folder; }
    QString m_BookDataBasePath() const override { return folder; }
    QString m_BookDataPath() const override { return folder; }
    CorePurchaseInfoMap &m_PurchaseList() override { return purchases; }
    CoreBookClubBookInfoMap &m_BookClubList() override { return clubTitles; }
    void needPurchaseListFullSync() override {}
    bool SaveBookInfo(const std::shared_ptr<CoreBookInfo> &) override { return false; }

    QString folder;
    CorePurchaseInfoMap purchases;
    CoreBookClubBookInfoMap clubTitles;
};

// Fills the purchase fields from i alone. It also serves CoreBookInfo, which the constructor below
// passes in, so both tables get matching rows.
void fill(CorePurchaseInfo &info, int i)
{
    // Padding to six digits makes text order equal number order: 42 becomes mivo_paxel_000042.
    info.uniqueId = QStringLiteral("mivo_paxel_%1").arg(i, 6, 10, QLatin1Char('0'));
    info.storeId = QStringLiteral("mivo_paxel");
    info.userId = QStringLiteral("reader01");
    info.userNo = QStringLiteral("U100");
    info.ebookId = QStringLiteral("E%1").arg(i);
    // Holds both kinds of quote and Hangul, so the rows exercise quoting and multi-byte text
    // rather than plain ASCII.
    info.title = QStringLiteral("책 제목 '%1' \"부제\"").arg(i);
    info.authorName = QStringLiteral("저자 %1").arg(i % 300);
    info.publishingName = QStringLiteral("출판사 %1").arg(i % 40);
    info.bookDescription = QStringLiteral("소개 글 ").repeated(20);
    info.contentsType = QStringLiteral("EPUB");
    // One hour apart, so no two orders share a time. The last purchase, i = 9999, falls 416 days
    // and 15 hours after the first.
    info.orderDate = QDateTime(QDate(2020, 1, 1), QTime(9, 0), Qt::LocalTime).addSecs(qint64(i) * 3600);
    // Derived from the date just set, so that the two forms of the same moment agree; the rental
    // end below is handled the same way.
    info.orderDateStr = RecordValues::dateTimeText(info.orderDate);
    info.saleType = i % 5 == 0 ? 2 : 1;
    info.rentEndDate = info.orderDate.addDays(30);
    info.rentEndDateStr = RecordValues::dateTimeText(info.rentEndDate);
    info.purchaseListSeq = i;
    info.fileSize = 1000000 + i;
    info.coverUrl = QStringLiteral("https://covers.example/%1.jpg").arg(i);
    info.thumbnailUrl = info.coverUrl;
}

// One database with the two lists, made once for all benchmarks.
class BenchDatabase {
public:
    BenchDatabase()
    {
        // The order matters: the folder is set, then the manager is shared, and only then is
        // OrvelDB created, because its constructor takes no path and depends on the shared
        // manager.
        manager.folder = dir.path();
        CoreDataManagerInterface::setShared(&manager);
        db = std::make_unique<OrvelDB>();
        CorePurchaseInfoMap list;
        for (int i = 0; i < Purchases; ++i) {
            auto info = std::make_shared<CorePurchaseInfo>();
            fill(*info, i);
            list.insert(info->uniqueId, info);
        }
        db->SaveNewPurchaseInfo(list);
        // One transaction around all the single saves. Without it SQLite would commit each row on
        // its own, which makes building the database far slower.
        db->mSQLite()->beginTransaction();
        for (int i = 0; i < Books; ++i) {
            CoreBookInfo book;
            fill(book, i);
            book.bookShelfId = QStringLiteral("shelf");
            book.downloadDate = book.orderDate.addDays(1);
            book.lastReadCFI = QStringLiteral("epubcfi(/6/4!/4/2/1:0)");
            db->SaveBookInfo(book);
        }
        db->mSQLite()->commit();
    }

    // Members are destroyed in reverse order: the database goes first, then the manager, and the
    // temporary folder is removed last, when the database object no longer exists. Keep this
    // order.
    QTemporaryDir dir;
    BenchDataManager manager;
    std::unique_ptr<OrvelDB> db;
};

BenchDatabase &database()
{
    static BenchDatabase instance;
    return instance;
}

// Forwards to the two-argument function from PlainSelect.h. It uses OrvelDB's own connection, so
// the floor reads the same database through the same SQLite page cache as the loads.
qint64 plainSelect(const char *sql)
{
    return plainSelect(database().db->mSQLite()->sqliteHandle(), sql);
}

void LoadPurchaseInfo(benchmark::State &state)
{
    // Fetched before the loop, so that building the database on the first call is not timed.
    OrvelDB &db = *database().db;
    for (auto _ : state) {
        const auto records = db.LoadPurchaseInfo();
        // A null or short result would look like a fast load, so it marks the run as failed
        // instead.
        if (!records || records->size() != Purchases)
            state.SkipWithError("purchase list incomplete");
    }
    // Reported as rows per second, which makes runs over tables of different sizes comparable.
    state.SetItemsProcessed(state.iterations() * Purchases);
}

void PlainSelectPurchaseInfo(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(plainSelect("select * from PurchaseInfo"));
    state.SetItemsProcessed(state.iterations() * Purchases);
}

void LoadBookInfo(benchmark::State &state)
{
    OrvelDB &db = *database().db;
    for (auto _ : state) {
        const auto records = db.LoadBookInfo();
        if (!records || records->size() != Books)
            state.SkipWithError("installed books incomplete");
    }
    state.SetItemsProcessed(state.iterations() * Books);
}

void PlainSelectBookInfo(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(plainSelect("select * from BookInfo"));
    state.SetItemsProcessed(state.iterations() * Books);
}

// The floor of a replace: the same rows, their values already as UTF-8
// text, deleted and inserted again through one prepared statement in one
// transaction.
double plainReplace(sqlite3 *db, const QStringList &columns, const QList<QList<QByteArray>> &rows)
{
    QElapsedTimer timer;
    timer.start();
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "delete from PurchaseInfo", nullptr, nullptr, nullptr);
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks.append(QStringLiteral("?"));
    // Two columns a and b would give "insert into PurchaseInfo (a,b) values (?,?)". The values of
    // each row must therefore stand in the same order as the columns.
    const QByteArray sql = QStringLiteral("insert into PurchaseInfo (%1) values (%2)")
                               .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
                               .toUtf8();
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr);
    for (const QList<QByteArray> &row : rows) {
        // SQLite numbers parameters from 1, hence c + 1. SQLITE_STATIC makes it keep the pointer
        // without copying, which holds because the rows outlive every step.
        for (qsizetype c = 0; c < row.size(); ++c)
            sqlite3_bind_text(statement, int(c + 1), row[c].constData(), int(row[c].size()), SQLITE_STATIC);
        sqlite3_step(statement);
        // A stepped statement must be reset before new values can be bound. Old bindings survive a
        // reset, but each row overwrites them all.
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    return timer.nsecsElapsed() / 1e9;
}

// A full purchase-list synchronisation: every row replaced by one batch,
// beside the floor above; the counter "ratio" is the replace's time over
// the floor's.
void ReplacePurchaseList(benchmark::State &state)
{
    OrvelDB &db = *database().db;
    // Read once before timing, so the batch writes back the very records the table already holds.
    const auto loaded = db.LoadPurchaseInfo();
    CorePurchaseInfoMap list;
    const auto &table = OrvelDBBookTables::purchaseInfo();
    QList<QList<QByteArray>> floorRows;
    for (const auto &record : *loaded) {
        list.insert(record->uniqueId, record);
        QList<QByteArray> row;
        // The conversion to UTF-8 happens here, outside the clock, so the floor pays only for
        // SQLite's work. The values come from the same table description as the column names,
        // which keeps the two aligned.
        for (const QVariant &value : table.values(*record))
            row.append(value.toString().toUtf8());
        floorRows.append(row);
    }
    double replaceSeconds = 0;
    double floorSeconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // Deleting is part of the measured time, as it is in the floor.
        db.DeletePurchaseInfoList();
        if (!db.SaveNewPurchaseInfo(list))
            state.SkipWithError("batch failed");
        replaceSeconds += timer.nsecsElapsed() / 1e9;
        // Keeps the floor out of the benchmark's own time. The floor deletes and reinserts the
        // same list, so the next iteration and the later benchmarks again find the full number of
        // rows.
        state.PauseTiming();
        floorSeconds += plainReplace(db.mSQLite()->sqliteHandle(), table.writtenColumns(), floorRows);
        state.ResumeTiming();
    }
    state.counters["replace_ms"] = replaceSeconds * 1000 / double(state.iterations());
    state.counters["floor_ms"] = floorSeconds * 1000 / double(state.iterations());
    // Gives 0 instead of dividing by zero when no floor was timed.
    state.counters["ratio"] = floorSeconds > 0 ? replaceSeconds / floorSeconds : 0;
    state.SetItemsProcessed(state.iterations() * Purchases);
}

// The load beside its plain select, in one run, as a ratio.
template <class Load>
void loadAgainstSelect(benchmark::State &state, Load load, const char *sql, qsizetype expected)
{
    double loadSeconds = 0;
    double floorSeconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const auto records = load();
        // Read before the check and while the records are still alive, so freeing them counts
        // neither as load nor as select time.
        loadSeconds += timer.nsecsElapsed() / 1e9;
        if (!records || records->size() != expected)
            state.SkipWithError("rows incomplete");
        state.PauseTiming();
        // Restarts the clock, so the row check above is not charged to the select.
        timer.restart();
        benchmark::DoNotOptimize(plainSelect(sql));
        floorSeconds += timer.nsecsElapsed() / 1e9;
        state.ResumeTiming();
    }
    state.counters["load_ms"] = loadSeconds * 1000 / double(state.iterations());
    state.counters["select_ms"] = floorSeconds * 1000 / double(state.iterations());
    state.counters["ratio"] = floorSeconds > 0 ? loadSeconds / floorSeconds : 0;
}

void PurchaseLoadRatio(benchmark::State &state)
{
    OrvelDB &db = *database().db;
    // The lambda may hold db by reference, since the shared database lives until the program ends.
    loadAgainstSelect(state, [&db] { return db.LoadPurchaseInfo(); }, "select * from PurchaseInfo", Purchases);
}

void BookLoadRatio(benchmark::State &state)
{
    OrvelDB &db = *database().db;
    loadAgainstSelect(state, [&db] { return db.LoadBookInfo(); }, "select * from BookInfo", Books);
}

// The benchmarks run in the order they are registered, so the plain loads and selects see the
// table as first built, and PurchaseLoadRatio sees it after ReplacePurchaseList has rewritten it.
BENCHMARK(LoadPurchaseInfo)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectPurchaseInfo)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadBookInfo)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectBookInfo)->Unit(benchmark::kMillisecond);
BENCHMARK(ReplacePurchaseList)->Unit(benchmark::kMillisecond);
BENCHMARK(PurchaseLoadRatio)->Unit(benchmark::kMillisecond);
BENCHMARK(BookLoadRatio)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // As the program does at start-up.
    ProcessSettings::apply();
    // Nothing here draws, so the core application is enough. It exists before the first benchmark
    // creates the database.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
