// Counting a whole book's pages from an empty cache: the engine view from
// loadView to OnPageCalEnd, against the floor of the same number of bare
// page web views, shown off screen, loading the engine's built pages in
// spine order and laying each out once (the counting call, no finish
// delay), with no engine logic. Goal: engine ≤ 1.2 × floor ("ratio").
// While the engine counts, a 4 ms timer on the GUI thread measures how late
// the event loop answers ("timer_late_max_ms", goal ≤ 16 ms); the same timer
// runs while the floor counts ("floor_timer_late_max_ms"): what the bare
// views' own drawing and loading cost the GUI thread.
//
// Arguments: book (0 moby-dick.epub, 1 a generated book of 300 chapters of
// about 33 KB, 2 a generated book of 60 such chapters in an embedded
// TrueType font) and the number of counting views N.
// Run under xvfb-run -a.
#include "EngineBench.h"

#include "JOVSpinePageBuilder.h"
#include "JOVWebView.h"
#include "JOVWebViewDelegate.h"
#include "JOVePubMacView.h"
#include "JOVePubParser.h"

#include <QApplication>
#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The book's font files as if written anew: the web engine's verdict on a
// font it could not decode is kept per file, so without this the side that
// runs second would never fetch such a font at all. Each side pays the one
// fetch a newly opened book pays.
void renewFonts(const QString &folder)
{
    static qint64 stamp = QDateTime::currentSecsSinceEpoch();
    ++stamp;
    QDirIterator it(folder, {QStringLiteral("*.ttf"), QStringLiteral("*.otf"), QStringLiteral("*.woff"),
                             QStringLiteral("*.woff2")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile font(it.next());
        if (font.open(QIODevice::ReadWrite))
            font.setFileTime(QDateTime::fromSecsSinceEpoch(stamp), QFileDevice::FileModificationTime);
    }
}

// No display web view of the engine is laying out a page.
bool displayViewsIdle(const JOVePubMacView &engine)
{
    for (const JOVWebView *webView : engine.m_arrWebView) {
        if (webView->currentSpine() >= 0 && (webView->isLoading() || !webView->bLoadFinished()))
            return false;
    }
    return true;
}

QString bookFolder(int book)
{
    if (book == 2)
        return EngineBench::fontBook();
    return book == 0 ? EngineBench::mobyDick() : EngineBench::generatedBook(300, 33 * 1024);
}

// A 4 ms timer on the GUI thread: the most it fired late, in milliseconds.
class LatenessProbe {
public:
    LatenessProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(4);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_late = std::max(m_late, double(now - m_last) / 1e6 - 4.0);
            m_last = now;
        });
        m_clock.start();
        m_timer.start();
    }
    double stop()
    {
        m_timer.stop();
        return m_late;
    }

private:
    QElapsedTimer m_clock;
    QTimer m_timer;
    qint64 m_last = 0;
    double m_late = 0;
};

// N bare web views counting every item of the engine's book: each takes
// the next item in spine order as soon as its last one is laid out.
class FloorCounter : public JOVWebViewDelegate {
public:
    FloorCounter(JOVePubMacView &engine, int views)
    {
        m_builder.setBook(engine.content(), engine.m_epubParser.get());
        m_builder.setDataManager(engine.m_gDataMgr);
        m_items = int(engine._arrSpine().size());
        const QRectF r = engine.pageRect();
        for (int i = 0; i < views; ++i) {
            auto webView = std::make_unique<JOVWebView>();
            webView->setAttribute(Qt::WA_DontShowOnScreen);
            webView->resize(r.size().toSize());
            webView->setOrientation(1);
            webView->setPageType(1);
            webView->setSplitWidth(int(r.width()));
            webView->setActionDelegate(this);
            webView->show();
            m_views.push_back(std::move(webView));
        }
    }

    // Seconds to count every item.
    double run()
    {
        QElapsedTimer clock;
        clock.start();
        for (auto &webView : m_views)
            next(webView.get());
        EngineBench::waitFor([this] { return m_done == m_items; });
        return double(clock.nsecsElapsed()) / 1e9;
    }
    int pages() const { return m_pages; }

    void jovWebViewDidFinishLoad(JOVWebView *webView) override
    {
        m_pages += webView->numberOfPages();
        ++m_done;
        next(webView);
    }
    void jovWebViewWillSplitScript(JOVWebView *) override {}
    void jovWebViewDidStartLoad(JOVWebView *) override {}
    void jovWebViewDidFailLoadWithError(JOVWebView *, const QString &) override {}
    void jovWebViewCalAnnotation(JOVWebView *) override {}
    void jovWebView(JOVWebView *, int) override {}
    bool jovWebViewEnableMoveToPrevSpine(JOVWebView *) override { return false; }
    bool jovWebViewEnableMoveToNextSpine(JOVWebView *) override { return false; }
    void jovWebViewSelectionData(JOVWebView *, const QString &) override {}
    void jovWebViewSelectionNone(JOVWebView *) override {}

private:
    void next(JOVWebView *webView)
    {
        while (m_next < m_items) {
            const int item = m_next++;
            webView->setCountsOnly(true);
            if (m_builder._loadHTMLWebView(webView, item))
                return;
            ++m_done;
        }
    }

    JOVSpinePageBuilder m_builder;
    std::vector<std::unique_ptr<JOVWebView>> m_views;
    int m_items = 0;
    int m_next = 0;
    int m_done = 0;
    int m_pages = 0;
};

void BM_PageCount(benchmark::State &state)
{
    const int book = int(state.range(0));
    const int views = int(state.range(1));
    const QString folder = bookFolder(book);
    if (folder.isEmpty()) {
        state.SkipWithError("the book could not be prepared");
        return;
    }
    static int run = 0;
    double engineSeconds = 0, floorSeconds = 0, lateMax = 0, floorLateMax = 0;
    int enginePages = 0, floorPages = 0;
    for (auto _ : state) {
        EngineBench bench;
        renewFonts(folder);
        // A book id of its own: the page cache is empty.
        bench.open(folder, QStringLiteral("count-%1").arg(++run), views);
        LatenessProbe probe;
        if (!EngineBench::waitFor([&] { return bench.has(QStringLiteral("OnPageCalEnd")); })) {
            state.SkipWithError("counting did not end");
            return;
        }
        const double late = probe.stop();
        const double seconds = bench.at(QStringLiteral("OnPageCalEnd")) / 1e3;
        engineSeconds += seconds;
        lateMax = std::max(lateMax, late);
        enginePages = bench.engine()->m_nTotalPageCount;
        state.SetIterationTime(seconds);

        // The engine view stays open, idle: its parser reads the book's files.
        // The reader's views first finish what they lay out after counting.
        EngineBench::waitFor([&] { return displayViewsIdle(*bench.engine()); });
        renewFonts(folder);
        FloorCounter floor(*bench.engine(), views);
        LatenessProbe floorProbe;
        floorSeconds += floor.run();
        floorLateMax = std::max(floorLateMax, floorProbe.stop());
        floorPages = floor.pages();
    }
    const double n = double(state.iterations());
    state.counters["engine_s"] = engineSeconds / n;
    state.counters["floor_s"] = floorSeconds / n;
    state.counters["ratio"] = engineSeconds / floorSeconds;
    state.counters["timer_late_max_ms"] = lateMax;
    state.counters["floor_timer_late_max_ms"] = floorLateMax;
    state.counters["pages"] = enginePages;
    state.counters["floor_pages"] = floorPages;
}
BENCHMARK(BM_PageCount)
    ->ArgNames({"book", "N"})
    ->Args({0, 1})
    ->Args({0, 4})
    ->Args({1, 1})
    ->Args({1, 4})
    ->Args({2, 1})
    ->Args({2, 4})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    EngineBench::prepareEnvironment();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
