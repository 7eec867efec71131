// The purchase list's rebuild (stale installed marks, newest first), filter
// (a set passes when one volume passes) and sort (the order-date chain)
// over 10,000 purchase records, one in ten a set of three volumes, beside
// the floor: a plain std::sort of the same pointers by order date. The
// counter "ratio" is the list's time over the floor's.
#include "CoreDataManager.h"
#include "ProcessSettings.h"
#include "PurchaseListOrder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr int Records = 10000;

CorePurchaseInfoList makeRecords()
{
    CorePurchaseInfoList list;
    for (int i = 0; i < Records; ++i) {
        auto record = std::make_shared<CorePurchaseInfo>();
        record->uniqueId = QStringLiteral("P%1").arg(i);
        record->title = QStringLiteral("책 제목 %1").arg((i * 7919) % Records);
        record->authorName = QStringLiteral("저자 %1").arg(i % 300);
        record->contentsType = QStringLiteral("EPUB");
        record->saleType = 1 + i % 2;
        record->orderDate = QDateTime(QDate(2020, 1, 1), QTime(9, 0)).addSecs(qint64((i * 104729) % Records) * 3600);
        record->cellType = i % 5 == 0 ? CorePurchaseInfo::Installed : CorePurchaseInfo::NotDownloaded;
        if (i % 10 == 0) {
            record->contentsType = QStringLiteral("");
            record->productType = 1;
            for (int v = 0; v < 3; ++v) {
                auto volume = std::make_shared<CorePurchaseInfo>();
                volume->uniqueId = record->uniqueId + QStringLiteral("-%1").arg(v);
                volume->contentsType = v == 0 ? QStringLiteral("EPUB") : QStringLiteral("PDF");
                volume->saleType = 1;
                record->setEbookList.append(volume);
            }
        }
        list.append(record);
    }
    return list;
}

// One pass of the screen's rebuild with the EPUB filter and the default sort.
void rebuildFilterSort(CorePurchaseInfoList list)
{
    for (const auto &record : list)
        PurchaseListOrder::resetStaleInstalledMarks(*record);
    PurchaseListOrder::sortByOrderDateNewestFirst(list);
    CorePurchaseInfoList shown;
    for (const auto &item : list) {
        bool keep = false;
        if (!item->setEbookList.isEmpty()) {
            for (const auto &volume : item->setEbookList)
                keep = keep || PurchaseListOrder::passesPurchaseFilter(*volume, PurchaseListOrder::isInstalled(*volume), 1, 0, 0);
        } else {
            keep = PurchaseListOrder::passesPurchaseFilter(*item, PurchaseListOrder::isInstalled(*item), 1, 0, 0);
        }
        if (keep)
            shown.append(item);
    }
    PurchaseListOrder::sortPurchases(shown, 2, PurchaseListOrder::PurchaseDirections());
    benchmark::DoNotOptimize(shown.size());
}

void floorSort(CorePurchaseInfoList list)
{
    std::sort(list.begin(), list.end(), [](const auto &a, const auto &b) { return a->orderDate < b->orderDate; });
    benchmark::DoNotOptimize(list.size());
}

template <class Pass>
double secondsOf(Pass pass, const CorePurchaseInfoList &list)
{
    QElapsedTimer timer;
    timer.start();
    pass(list);
    return double(timer.nsecsElapsed()) / 1e9;
}

void BM_PurchaseListRebuildFilterSort(benchmark::State &state)
{
    const CorePurchaseInfoList records = makeRecords();
    double list = 0;
    double floor = 0;
    for (auto _ : state) {
        list += secondsOf(rebuildFilterSort, records);
        floor += secondsOf(floorSort, records);
    }
    state.counters["list_ms"] = benchmark::Counter(list * 1000, benchmark::Counter::kAvgIterations);
    state.counters["floor_ms"] = benchmark::Counter(floor * 1000, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = floor > 0 ? list / floor : 0;
}
BENCHMARK(BM_PurchaseListRebuildFilterSort)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The data manager (asked whether a book is installed) keeps its files
    // in a folder of its own.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    // As the application does at start-up.
    ProcessSettings::apply();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
