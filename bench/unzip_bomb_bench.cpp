// Unpacking a zip bomb of many small entries (1 MiB of zeros each, so that
// no single entry's ratio gives it away) against unpacking a real book with
// the same unzipper. The bomb is refused while its directory is read; the
// book is the figure to keep: the bomb's checks must not slow it down.
//
// Peak memory: run one case under /usr/bin/time -v, for instance
//   /usr/bin/time -v bench/unzip_bomb_bench --benchmark_filter=BM_Bomb/4096
#include "JOVUnZip.h"
#include "ZipFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const QString Book = QStringLiteral(ORVEL_TEST_FIXTURES "/epub/moby-dick.epub");

// Unpacks the archive into a fresh folder each time; reports the archive's
// size, whether it was refused and what was left on disk.
void unpack(benchmark::State &state, const QString &archive)
{
    qint64 left = 0;
    bool refused = false;
    for (auto _ : state) {
        QTemporaryDir destination;
        JOVUnZip unzip;
        refused = unzip.unzipFile(archive, destination.path()) != JOVUnZip::Success;
        state.PauseTiming();
        left = 0;
        QDirIterator files(destination.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext())
            left += QFileInfo(files.next()).size();
        state.ResumeTiming();
    }
    state.counters["archive_kb"] = double(QFileInfo(archive).size()) / 1024;
    state.counters["left_mb"] = double(left) / (1 << 20);
    state.counters["refused"] = refused ? 1 : 0;
}

void BM_Bomb(benchmark::State &state)
{
    QTemporaryDir work;
    const QString archive = work.filePath(QStringLiteral("bomb.epub"));
    if (!ZipFixture()
             .addStored("mimetype", "application/epub+zip")
             .addCopies("page", int(state.range(0)), QByteArray(1 << 20, '\0'))
             .write(archive)) {
        state.SkipWithError("the bomb could not be written");
        return;
    }
    unpack(state, archive);
}

void BM_RealBook(benchmark::State &state)
{
    unpack(state, Book);
}

// 256 MiB, 1 GiB and just under 4 GiB declared, in archives of 0.3, 1.1 and
// 4.5 MB.
BENCHMARK(BM_Bomb)->Arg(256)->Arg(1024)->Arg(4095)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RealBook)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
