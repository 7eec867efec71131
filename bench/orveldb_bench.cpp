// Loading the purchase list and the installed books from the application
// database, beside a plain SQLite select of the same rows that only reads
// each column's text, and the batch write of a whole purchase list.

#include "CoreDataManagerInterface.h"
#include "OrvelDB.h"
#include "PlainSelect.h"
#include "RecordValues.h"
#include "TQSQLite.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int Purchases = 10000;
constexpr int Books = 5000;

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

void fill(CorePurchaseInfo &info, int i)
{
    info.uniqueId = QStringLiteral("mivo_paxel_%1").arg(i, 6, 10, QLatin1Char('0'));
    info.storeId = QStringLiteral("mivo_paxel");
    info.userId = QStringLiteral("reader01");
    info.userNo = QStringLiteral("U100");
    info.ebookId = QStringLiteral("E%1").arg(i);
    info.title = QStringLiteral("책 제목 '%1' \"부제\"").arg(i);
    info.authorName = QStringLiteral("저자 %1").arg(i % 300);
    info.publishingName = QStringLiteral("출판사 %1").arg(i % 40);
    info.bookDescription = QStringLiteral("소개 글 ").repeated(20);
    info.contentsType = QStringLiteral("EPUB");
    info.orderDate = QDateTime(QDate(2020, 1, 1), QTime(9, 0), Qt::LocalTime).addSecs(qint64(i) * 3600);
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

    QTemporaryDir dir;
    BenchDataManager manager;
    std::unique_ptr<OrvelDB> db;
};

BenchDatabase &database()
{
    static BenchDatabase instance;
    return instance;
}

qint64 plainSelect(const char *sql)
{
    return plainSelect(database().db->mSQLite()->sqliteHandle(), sql);
}

void LoadPurchaseInfo(benchmark::State &state)
{
    OrvelDB &db = *database().db;
    for (auto _ : state) {
        const auto records = db.LoadPurchaseInfo();
        if (!records || records->size() != Purchases)
            state.SkipWithError("purchase list incomplete");
    }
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

// A full purchase-list synchronisation: every row replaced by one batch.
void ReplacePurchaseList(benchmark::State &state)
{
    OrvelDB &db = *database().db;
    const auto loaded = db.LoadPurchaseInfo();
    CorePurchaseInfoMap list;
    for (const auto &record : *loaded)
        list.insert(record->uniqueId, record);
    for (auto _ : state) {
        db.DeletePurchaseInfoList();
        if (!db.SaveNewPurchaseInfo(list))
            state.SkipWithError("batch failed");
    }
    state.SetItemsProcessed(state.iterations() * Purchases);
}

BENCHMARK(LoadPurchaseInfo)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectPurchaseInfo)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadBookInfo)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectBookInfo)->Unit(benchmark::kMillisecond);
BENCHMARK(ReplacePurchaseList)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
