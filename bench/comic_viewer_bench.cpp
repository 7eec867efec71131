// The comic page container against Qt's image reader alone, on generated
// 2000 x 3000 JPEG pages shown about 1000 px high: a turn to a page not yet
// decoded against one scaled decode of that file; a turn to a prefetched
// neighbour; and opening (loading the book, measuring the first page, and
// painting it) against one scaled decode.
//
// BM_HostilePcxBook and BM_HostilePngBook are memory drivers rather than
// timings: eight small pages whose headers state a large size, all asked
// for at once at the shown size as a reader's viewer does. Run one alone
// under `/usr/bin/time -v comic_viewer_bench --benchmark_filter=HostilePcx`
// and read the maximum resident set size.
#include "BaseImageBaseView.h"
#include "ContentsDataLoader.h"
#include "CoreBookInfo.h"
#include "GeneratedPictures.h"
#include "PageImageCache.h"
#include "TarnoImageView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

#include <zlib.h>

namespace {

using namespace GeneratedPictures;

constexpr int kPages = 12;
const QSize kPageSize(2000, 3000);
const QSizeF kView(1400, 1000);

void writePages(const QString &folder)
{
    for (int page = 1; page <= kPages; ++page) {
        QImage image(kPageSize, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(page * 25 % 360, 60, 240));
        QPainter painter(&image);
        painter.setPen(QPen(Qt::black, 8));
        for (int i = 0; i < 40; ++i)
            painter.drawLine(0, i * 75, kPageSize.width(), kPageSize.height() - i * 75);
        QFont font;
        font.setPixelSize(600);
        painter.setFont(font);
        painter.drawText(image.rect(), Qt::AlignCenter, QString::number(page));
        painter.end();
        image.save(folder + QStringLiteral("/p%1.jpg").arg(page, 3, 10, QLatin1Char('0')), "JPEG", 85);
    }
}

// Waits until the container has set the page's image and painted it. The
// GUI thread sleeps in its event loop meanwhile, as a reader's does: a
// thread spinning here would take the processor from the decoding workers.
void waitShown(BaseImageBaseView &container, int page)
{
    QElapsedTimer timer;
    timer.start();
    while (container.shownPage(container.singlePage()) != page && timer.elapsed() < 20000) {
        QEventLoop loop;
        QObject::connect(&container, &BaseImageBaseView::pageImageChanged, &loop, &QEventLoop::quit);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    container.singlePage()->repaint();
}

double scaledDecode(const QString &path, const QSize &size)
{
    QElapsedTimer timer;
    timer.start();
    QImageReader reader(path);
    reader.setScaledSize(reader.size().scaled(size, Qt::KeepAspectRatio));
    benchmark::DoNotOptimize(reader.read());
    return timer.nsecsElapsed() / 1e6;
}

void BM_ComicView(benchmark::State &state)
{
    QTemporaryDir dir;
    writePages(dir.path());
    auto book = std::make_shared<CoreBookInfo>();
    book->contentsType = QStringLiteral("COMIC");
    book->savePath = dir.path();
    book->uniqueId = QStringLiteral("bench");
    ContentsDataLoader &loader = ContentsDataLoader::sharedInstance();
    double open = 0, openFloor = 0, turn = 0, turnFloor = 0, prefetched = 0, boundedDecode = 0;
    int runs = 0;
    // The image plugin is loaded once per process; the floors, timed after
    // the first opening, would otherwise never pay for it.
    scaledDecode(dir.path() + QStringLiteral("/p%1.jpg").arg(kPages, 3, 10, QLatin1Char('0')), kView.toSize());
    for (auto _ : state) {
        ++runs;
        PageImageCache cache;
        QElapsedTimer timer;
        timer.start();
        loader.load(book);
        const QSize base = cache.imageSize(loader.pagePath(1));
        BaseImageBaseView container(QRect(0, 0, 100, 100));
        container.setImageCache(&cache);
        container.setPageMode(1, QSizeF(base));
        container.setScaleFactor(0, kView);
        container.show();
        container.setSinglePage(1);
        waitShown(container, 1);
        open += timer.nsecsElapsed() / 1e6;
        const QSize shown = (QSizeF(container.singlePage()->size()) * container.devicePixelRatioF()).toSize();
        openFloor += scaledDecode(loader.pagePath(1), shown);

        // A page far away: nothing decoded there.
        cache.waitForDone();
        QCoreApplication::processEvents();
        timer.restart();
        container.setSinglePage(8);
        waitShown(container, 8);
        turn += timer.nsecsElapsed() / 1e6;
        turnFloor += scaledDecode(loader.pagePath(8), shown);
        // The bounded decoder alone, on this thread: what the turn costs
        // beyond it is the hand-over to and from the worker.
        timer.restart();
        benchmark::DoNotOptimize(PageImageCache::decode(loader.pagePath(10), shown));
        boundedDecode += timer.nsecsElapsed() / 1e6;

        // The neighbour decoded while the reader looked at page 8.
        container.prefetchPages({9, 7});
        cache.waitForDone();
        QCoreApplication::processEvents();
        timer.restart();
        container.setSinglePage(9);
        waitShown(container, 9);
        prefetched += timer.nsecsElapsed() / 1e6;
        loader.unload();
    }
    state.counters["open_ms"] = open / runs;
    state.counters["open_floor_ms"] = openFloor / runs;
    state.counters["open_ratio"] = open / openFloor;
    state.counters["turn_ms"] = turn / runs;
    state.counters["turn_floor_ms"] = turnFloor / runs;
    state.counters["turn_ratio"] = turn / turnFloor;
    state.counters["prefetched_turn_ms"] = prefetched / runs;
    state.counters["bounded_decode_ms"] = boundedDecode / runs;
}
BENCHMARK(BM_ComicView)->Unit(benchmark::kMillisecond)->Iterations(5);

// A PNG page of the stated size, all transparent black: compressed as it is
// made, line by line, so that the driver never holds the page itself.
QByteArray blankPng(int width, int height)
{
    auto chunk = [](QByteArray &out, const char *type, const QByteArray &data) {
        const quint32 length = quint32(data.size());
        for (int shift = 24; shift >= 0; shift -= 8)
            out.append(char((length >> shift) & 0xFF));
        QByteArray body = QByteArray(type, 4) + data;
        out.append(body);
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size())));
        for (int shift = 24; shift >= 0; shift -= 8)
            out.append(char((crc >> shift) & 0xFF));
    };
    QByteArray header(13, '\0');
    for (int i = 0; i < 4; ++i) {
        header[i] = char((width >> (24 - 8 * i)) & 0xFF);
        header[4 + i] = char((height >> (24 - 8 * i)) & 0xFF);
    }
    header[8] = char(8); // bits per channel
    header[9] = char(6); // red, green, blue and alpha
    QByteArray compressed;
    z_stream stream{};
    deflateInit(&stream, 9);
    const QByteArray line(1 + width * 4, '\0');
    char out[1 << 16];
    for (int y = 0; y <= height; ++y) {
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(line.constData()));
        stream.avail_in = y < height ? uInt(line.size()) : 0;
        const int flush = y < height ? Z_NO_FLUSH : Z_FINISH;
        do {
            stream.next_out = reinterpret_cast<Bytef *>(out);
            stream.avail_out = sizeof(out);
            deflate(&stream, flush);
            compressed.append(out, int(sizeof(out) - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", compressed);
    chunk(png, "IEND", QByteArray());
    return png;
}

void decodeAllAtOnce(benchmark::State &state, const QStringList &paths, qint64 fileBytes)
{
    int decoded = 0;
    for (auto _ : state) {
        PageImageCache cache;
        for (const QString &path : paths)
            cache.request(path, kView.toSize(), PageImageCache::ShownPage, nullptr,
                          [&decoded](const QImage &image) { decoded += image.isNull() ? 0 : 1; });
        cache.waitForDone();
        QCoreApplication::processEvents();
    }
    state.counters["page_file_kb"] = double(fileBytes) / paths.size() / 1024;
    state.counters["pages_decoded"] = decoded;
}

// state.range(0) is the side the pages state: 10000 (100 megapixels, the
// cap of the pages Qt decodes), 4000 (16 megapixels), 3162 (the cap of those
// that go through the second decoder) or 2400 (two of which fit the budget
// at once).
void BM_HostilePcxBook(benchmark::State &state)
{
    const int side = int(state.range(0));
    QTemporaryDir dir;
    QStringList paths;
    qint64 fileBytes = 0;
    for (int page = 1; page <= 8; ++page) {
        const QString path = dir.path() + QStringLiteral("/p%1.pcx").arg(page);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            state.SkipWithError("cannot write the pages");
        fileBytes += file.write(flatPcx(side, side));
        paths << path;
    }
    decodeAllAtOnce(state, paths, fileBytes);
}
BENCHMARK(BM_HostilePcxBook)->Arg(10000)->Arg(4000)->Arg(3162)->Arg(2400)->Unit(benchmark::kMillisecond)->Iterations(1);

// state.range(0) is the side the pages state: 5600, just within the
// allocation limit of Qt's readers at 4 bytes a pixel.
void BM_HostilePngBook(benchmark::State &state)
{
    const int side = int(state.range(0));
    QTemporaryDir dir;
    QStringList paths;
    qint64 fileBytes = 0;
    const QByteArray page = blankPng(side, side);
    for (int number = 1; number <= 8; ++number) {
        const QString path = dir.path() + QStringLiteral("/p%1.png").arg(number);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            state.SkipWithError("cannot write the pages");
        fileBytes += file.write(page);
        paths << path;
    }
    decodeAllAtOnce(state, paths, fileBytes);
}
BENCHMARK(BM_HostilePngBook)->Arg(5600)->Unit(benchmark::kMillisecond)->Iterations(1);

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
