// The PDF page view against poppler alone, on a generated 500-page book with
// text and vector drawing on every page: opening to the first painted page
// against loading the file and rendering one page at the same pixel size; a
// turn to a page not yet rendered against one render of it; a turn to a
// prefetched neighbour; and a search of the whole book against reading every
// page's words.
#include "PdfPageRenderer.h"
#include "PdfTextFinder.h"
#include "TarnoPDFView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <poppler-qt6.h>

#include <benchmark/benchmark.h>

namespace {

constexpr int kPages = 500;

QString writeBook(const QString &folder)
{
    const QString path = folder + QStringLiteral("/book.pdf");
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(72);
    QPainter painter(&writer);
    for (int page = 0; page < kPages; ++page) {
        if (page > 0)
            writer.newPage();
        painter.setPen(QPen(Qt::darkBlue, 2));
        for (int i = 0; i < 12; ++i)
            painter.drawEllipse(QPointF(300, 420), 40.0 + i * 18, 30.0 + i * 14);
        painter.fillRect(QRectF(40, 40, 200, 60), QColor(200, 120, 40));
        painter.setPen(Qt::black);
        for (int line = 0; line < 30; ++line)
            painter.drawText(QPointF(40, 130 + line * 20),
                             QStringLiteral("Page %1 line %2 alpha bravo charlie delta echo").arg(page + 1).arg(line));
    }
    painter.end();
    return path;
}

// Waits until the view paints its row with final images; answers the ms.
// The GUI thread sleeps in its event loop meanwhile, as a reader's does: a
// thread spinning here would take the processor from the render workers.
double waitPainted(TarnoPDFView &, QSignalSpy &spy)
{
    QElapsedTimer timer;
    timer.start();
    if (spy.isEmpty())
        spy.wait(20000);
    return timer.nsecsElapsed() / 1e6;
}

void BM_PdfView(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = writeBook(dir.path());
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    double open = 0, openFloor = 0, turn = 0, turnFloor = 0, prefetched = 0, search = 0, searchFloor = 0;
    int runs = 0;
    for (auto _ : state) {
        ++runs;
        std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
        // The turn's floor renders as the view does (antialiased), with a
        // document that has drawn a page and read its page tree before, as
        // the view's workers have.
        document->setRenderHint(Poppler::Document::Antialiasing);
        document->setRenderHint(Poppler::Document::TextAntialiasing);
        benchmark::DoNotOptimize(std::unique_ptr<Poppler::Page>(document->page(0))->renderToImage(72, 72));
        benchmark::DoNotOptimize(std::unique_ptr<Poppler::Page>(document->page(kPages - 1))->pageSizeF());
        // Opening: the view's first painted page.
        QElapsedTimer timer;
        timer.start();
        {
            TarnoPDFView view(QRect(0, 0, 900, 700), document.get(), path);
            QSignalSpy painted(&view, &TarnoPDFView::rowPainted);
            view.show();
            view.setPageNumber(0);
            view.setScaleFactor(0, QSizeF(900, 700));
            waitPainted(view, painted);
            open += timer.nsecsElapsed() / 1e6;
            const QSize pixels = PdfPageRenderer::cappedPixelSize(
                std::unique_ptr<Poppler::Page>(document->page(0))->pageSizeF() * view.scaleFactor()
                * view.devicePixelRatioF());

            // Floors are timed while the view is idle (its prefetches done),
            // so that they do not share the processor with its workers.
            QTest::qWait(300);
            timer.restart();
            {
                auto floorDoc = Poppler::Document::loadFromData(bytes);
                floorDoc->setRenderHint(Poppler::Document::Antialiasing);
                floorDoc->setRenderHint(Poppler::Document::TextAntialiasing);
                std::unique_ptr<Poppler::Page> page(floorDoc->page(0));
                const QSizeF points = page->pageSizeF();
                benchmark::DoNotOptimize(page->renderToImage(72.0 * pixels.width() / points.width(),
                                                             72.0 * pixels.height() / points.height(), 0, 0,
                                                             pixels.width(), pixels.height()));
            }
            openFloor += timer.nsecsElapsed() / 1e6;

            // A turn far away: nothing cached there.
            painted.clear();
            timer.restart();
            view.setPageNumber(250);
            waitPainted(view, painted);
            turn += timer.nsecsElapsed() / 1e6;
            QTest::qWait(300);
            timer.restart();
            {
                std::unique_ptr<Poppler::Page> page(document->page(250));
                const QSizeF points = page->pageSizeF();
                benchmark::DoNotOptimize(page->renderToImage(72.0 * pixels.width() / points.width(),
                                                             72.0 * pixels.height() / points.height(), 0, 0,
                                                             pixels.width(), pixels.height()));
            }
            turnFloor += timer.nsecsElapsed() / 1e6;

            // The neighbour was prefetched while the reader looked at 250.
            painted.clear();
            timer.restart();
            view.setPageNumber(251);
            waitPainted(view, painted);
            prefetched += timer.nsecsElapsed() / 1e6;
        }

        // Search the whole book.
        PdfTextFinder finder(path);
        QSignalSpy ended(&finder, &PdfTextFinder::findEnded);
        timer.restart();
        finder.beginFindString(QStringLiteral("charlie delta"));
        if (ended.isEmpty())
            ended.wait(60000);
        search += timer.nsecsElapsed() / 1e6;
        timer.restart();
        {
            auto floorDoc = Poppler::Document::load(path);
            for (int i = 0; i < floorDoc->numPages(); ++i)
                benchmark::DoNotOptimize(std::unique_ptr<Poppler::Page>(floorDoc->page(i))->textList());
        }
        searchFloor += timer.nsecsElapsed() / 1e6;
    }
    state.counters["open_ms"] = open / runs;
    state.counters["open_floor_ms"] = openFloor / runs;
    state.counters["open_ratio"] = open / openFloor;
    state.counters["turn_ms"] = turn / runs;
    state.counters["turn_floor_ms"] = turnFloor / runs;
    state.counters["turn_ratio"] = turn / turnFloor;
    state.counters["prefetched_turn_ms"] = prefetched / runs;
    state.counters["search_ms"] = search / runs;
    state.counters["search_floor_ms"] = searchFloor / runs;
    state.counters["search_ratio"] = search / searchFloor;
}
BENCHMARK(BM_PdfView)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
