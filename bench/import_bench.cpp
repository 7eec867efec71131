// Importing moby-dick.epub (unpack, parse, cover) against the floor: a plain
// minizip extraction of the same archive with no checks at all. The import
// should stay within 1.5 times the floor.
#include "JOVUtil.h"
#include "JOVePubParser.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <unzip.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

const QString Book = QStringLiteral(ORVEL_TEST_FIXTURES "/epub/moby-dick.epub");

void makeParents(const std::string &root, const std::string &name)
{
    for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1))
        QDir().mkpath(QString::fromStdString(root + '/' + name.substr(0, slash)));
}

// Extracts every entry as it stands, in 8192-byte chunks.
bool plainExtract(const std::string &archivePath, const std::string &root)
{
    unzFile archive = unzOpen64(archivePath.c_str());
    if (!archive)
        return false;
    std::vector<char> chunk(8192);
    char name[2049];
    for (int status = unzGoToFirstFile(archive); status == UNZ_OK; status = unzGoToNextFile(archive)) {
        unz_file_info64 info{};
        unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        const std::string entry(name);
        makeParents(root, entry);
        if (entry.back() == '/' || unzOpenCurrentFile(archive) != UNZ_OK)
            continue;
        FILE *out = std::fopen((root + '/' + entry).c_str(), "wb");
        for (int read; out && (read = unzReadCurrentFile(archive, chunk.data(), unsigned(chunk.size()))) > 0;)
            std::fwrite(chunk.data(), 1, size_t(read), out);
        if (out)
            std::fclose(out);
        unzCloseCurrentFile(archive);
    }
    unzClose(archive);
    return true;
}

void BM_PlainExtraction(benchmark::State &state)
{
    const std::string archive = Book.toStdString();
    for (auto _ : state) {
        state.PauseTiming();
        auto folder = std::make_unique<QTemporaryDir>();
        state.ResumeTiming();
        benchmark::DoNotOptimize(plainExtract(archive, folder->path().toStdString()));
        state.PauseTiming();
        folder.reset();
        state.ResumeTiming();
    }
}

void BM_ImportContent(benchmark::State &state)
{
    for (auto _ : state) {
        JOVePubParser parser;
        if (!parser.importContent(Book))
            state.SkipWithError(parser.strErrorMsg().toUtf8().constData());
        state.PauseTiming();
        JOVePubParser::DeleteConfigCaches();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_PlainExtraction)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportContent)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Keep the engine's folders away from the user's own.
    QTemporaryDir home;
    ::setenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8().constData(), 1);
    ::setenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toUtf8().constData(), 1);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
