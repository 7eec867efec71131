// Reopening a counted book: after one open that counted moby-dick.epub and
// closeView, the time from loadView to OnReadyContent YES with every count
// from the page cache (goal < 0.3 s), against the floor of a bare page web
// view shown in the same place loading the same built page up to its first
// paint ("ratio" = engine / floor). Run under xvfb-run -a.
#include "EngineBench.h"

#include "BenchPageView.h"
#include "JOVePubMacView.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

void BM_Reopen(benchmark::State &state)
{
    const QString folder = EngineBench::mobyDick();
    if (folder.isEmpty()) {
        state.SkipWithError("the book could not be prepared");
        return;
    }
    const QString bookId = QStringLiteral("reopen");
    EngineBench bench;
    bench.open(folder, bookId, 4);
    if (!EngineBench::waitFor([&] { return bench.has(QStringLiteral("OnPageCalEnd")); })) {
        state.SkipWithError("counting did not end");
        return;
    }
    bench.close();

    double engineSeconds = 0, cacheSeconds = 0, floorSeconds = 0, worst = 0;
    for (auto _ : state) {
        bench.open(folder, bookId, 4);
        if (!EngineBench::waitFor([&] { return bench.has(QStringLiteral("OnReadyContent")); }, 20000)
            || !bench.has(QStringLiteral("OnReadyContent:1")) || bench.has(QStringLiteral("OnPageCalStart"))) {
            state.SkipWithError("the book did not reopen from the cache");
            return;
        }
        const double seconds = bench.at(QStringLiteral("OnReadyContent:1")) / 1e3;
        engineSeconds += seconds;
        // From loadView to the counts taken from the cache.
        cacheSeconds += bench.at(QStringLiteral("OnPageCalEnd")) / 1e3;
        worst = std::max(worst, seconds);
        state.SetIterationTime(seconds);
        {
            BenchPageView floor(*bench.engine(), bench.window());
            floorSeconds += floor.show(0);
        }
        bench.close();
    }
    const double n = double(state.iterations());
    state.counters["engine_ms"] = engineSeconds / n * 1e3;
    state.counters["cache_ms"] = cacheSeconds / n * 1e3;
    state.counters["engine_worst_ms"] = worst * 1e3;
    state.counters["floor_ms"] = floorSeconds / n * 1e3;
    state.counters["ratio"] = engineSeconds / floorSeconds;
}
BENCHMARK(BM_Reopen)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    EngineBench::prepareEnvironment();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
