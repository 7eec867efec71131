// A page turn inside a chapter: MoveToNextPage (paging effect off) to the
// next paint of the main web view, in single page and spread mode, against
// the floor of one script call scrolling a bare page web view showing the
// same chapter by the same step, to its next paint. Goal: median ≤ 16 ms; the
// engine's own work per turn ("engine_ms" − "floor_ms") stays near the
// two script calls a turn costs. Run under xvfb-run -a -s "-screen 0 1920x1080x24".
#include "BenchPageView.h"
#include "EngineBench.h"

#include "JOVWebView.h"
#include "JOVePubMacView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWebEnginePage>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

double timed(const std::function<bool()> &run)
{
    QElapsedTimer clock;
    clock.start();
    return run() ? double(clock.nsecsElapsed()) / 1e6 : -1;
}

void BM_PageTurn(benchmark::State &state)
{
    const bool spread = state.range(0) != 0;
    const int step = spread ? 2 : 1;
    // Long chapters: many turns inside each.
    const QString folder = EngineBench::generatedBook(3, 200 * 1024);
    EngineBench bench;
    bench.open(folder, QStringLiteral("turn-%1").arg(int(spread)), 4, spread);
    if (!EngineBench::waitFor([&] { return bench.has(QStringLiteral("OnPageCalEnd")) && bench.has(QStringLiteral("OnReadyContent")); })) {
        state.SkipWithError("the book did not open");
        return;
    }
    JOVePubMacView *engine = bench.engine();
    EngineBench::waitFor([&] { return false; }, 500);

    // In the engine's window, at the main web view's place: raised above
    // the engine view for its own scroll, under it for the engine's turn.
    BenchPageView floorView(*engine, bench.window(), spread);
    if (floorView.show(0) < 0) {
        state.SkipWithError("the floor's page did not show");
        return;
    }
    JOVWebView *bare = floorView.webView();
    int floorPage = 1;

    std::vector<double> engineTimes, floorTimes;
    for (auto _ : state) {
        JOVWebView *main = engine->m_uMainWebView;
        // In a spread page 1 stands alone; the turns start from page 2.
        const int first = spread ? 2 : 1;
        if (!main || main->currentPage() < first || main->currentPage() + 2 * step > main->numberOfPages()
            || main->currentSpine() != 0) {
            state.PauseTiming();
            engine->MoveToPage(first);
            EngineBench::waitFor([&] { return false; }, 300);
            main = engine->m_uMainWebView;
            state.ResumeTiming();
        }
        EngineBench::paintAfter(main->focusProxy(), [&] { bare->lower(); });
        const int before = main->currentPage();
        const double engineMs = timed([&] {
            return EngineBench::paintAfter(main->focusProxy(), [engine] { engine->MoveToNextPage(); });
        });
        if (engineMs < 0 || main->currentPage() != before + step) {
            state.SkipWithError("the turn did not show the next page");
            return;
        }
        engineTimes.push_back(engineMs);
        state.SetIterationTime(engineMs / 1e3);

        if (floorPage + 2 * step > bare->numberOfPages())
            floorPage = 1;
        floorPage += step;
        EngineBench::paintAfter(bare->focusProxy(), [&] { bare->raise(); });
        // The page script keeps the document on its shown page (a plain
        // window.scrollTo is undone before it is drawn), so the floor scrolls
        // through the script's own page placement, and the view is told the
        // page first so that its own snap-back keeps it there.
        bare->setCurrentPage(floorPage);
        const QString scroll = QStringLiteral("KavoEngine.HtmlCtrl.PageNavi.ShowPage(%1);").arg(floorPage);
        const double floorMs = timed([&] {
            return EngineBench::paintAfter(bare->focusProxy(), [bare, scroll] { bare->page()->runJavaScript(scroll); });
        });
        if (floorMs >= 0)
            floorTimes.push_back(floorMs);
    }
    state.counters["engine_ms"] = median(engineTimes);
    state.counters["floor_ms"] = median(floorTimes);
    state.counters["ratio"] = median(engineTimes) / std::max(1e-9, median(floorTimes));
}
BENCHMARK(BM_PageTurn)
    ->ArgName("spread")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(30)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    EngineBench::prepareEnvironment();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
