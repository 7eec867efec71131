// Importing moby-dick.epub (unpack, parse, cover) against the floor: a plain
// minizip extraction of the same archive with no checks at all. The import
// should stay within 1.5 times the floor.
//
// Reading a large generated package (40,000 manifest items, 20,000 repeated
// titles), an NCX of 8,000 entries (half flat, half the children of one
// entry) and a navigation document of the same shape, against the floor of
// a bare libxml2 read of the same bytes. The readers must stay linear: the
// "ratio" counter (readers / floor) is the figure, and it must not grow
// with the size of the files.
#include "JOVUtil.h"
#include "JOVePubNavParser.h"
#include "JOVePubOPFParser.h"
#include "JOVePubParser.h"
#include "JOVePubTocParser.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <libxml/xmlreader.h>
#include <unzip.h>

#include <chrono>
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

struct LargePackage {
    QByteArray opf;
    QByteArray ncx;
    QByteArray nav;
};

// `scale` 1 gives the sizes named above; 2 doubles every count.
LargePackage largePackage(int scale)
{
    LargePackage files;
    QByteArray metadata;
    for (int i = 0; i < 20000 * scale; ++i)
        metadata += "<dc:title>Title part</dc:title>\n";
    QByteArray manifest;
    QByteArray spine;
    for (int i = 0; i < 40000 * scale; ++i) {
        const QByteArray n = QByteArray::number(i);
        manifest += "<item id=\"i" + n + "\" href=\"text/c" + n + ".xhtml\" media-type=\"application/xhtml+xml\"/>\n";
        if (i % 10 == 0)
            spine += "<itemref idref=\"i" + n + "\"/>\n";
    }
    files.opf = "<?xml version=\"1.0\"?>\n<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\">"
                "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
        + metadata + "</metadata><manifest>" + manifest + "</manifest><spine toc=\"ncx\">" + spine
        + "</spine></package>\n";

    const int half = 4000 * scale;
    QByteArray points;
    QByteArray items;
    const auto point = [](int i) {
        const QByteArray n = QByteArray::number(i);
        return "<navPoint id=\"p" + n + "\" playOrder=\"" + n + "\"><navLabel><text>Chapter " + n
            + "</text></navLabel><content src=\"text/c" + n + ".xhtml\"/>";
    };
    const auto item = [](int i) {
        const QByteArray n = QByteArray::number(i);
        return "<li><a href=\"text/c" + n + ".xhtml\">Chapter " + n + "</a>";
    };
    for (int i = 0; i < half; ++i) {
        points += point(i) + "</navPoint>\n";
        items += item(i) + "</li>\n";
    }
    points += point(half);
    items += item(half) + "<ol>";
    for (int i = half + 1; i < 2 * half; ++i) {
        points += point(i) + "</navPoint>\n";
        items += item(i) + "</li>\n";
    }
    points += "</navPoint>\n";
    items += "</ol></li>\n";
    files.ncx = "<?xml version=\"1.0\"?>\n<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\"><navMap>\n" + points
        + "</navMap></ncx>\n";
    files.nav = "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" "
                "xmlns:epub=\"http://www.idpf.org/2007/ops\"><body><nav epub:type=\"toc\"><ol>\n"
        + items + "</ol></nav></body></html>\n";
    return files;
}

// Every node of the document read with libxml2's streaming reader, nothing kept.
int bareRead(const QByteArray &bytes)
{
    xmlTextReaderPtr reader = xmlReaderForMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr, XML_PARSE_NONET);
    int nodes = 0;
    while (xmlTextReaderRead(reader) == 1) {
        ++nodes;
        if (xmlTextReaderNodeType(reader) == XML_READER_TYPE_ELEMENT)
            nodes += xmlTextReaderAttributeCount(reader);
    }
    xmlFreeTextReader(reader);
    return nodes;
}

void BM_PackageReaders(benchmark::State &state)
{
    const LargePackage files = largePackage(int(state.range(0)));
    using Clock = std::chrono::steady_clock;
    double floorSeconds = 0;
    double readerSeconds = 0;
    qsizetype entries = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(bareRead(files.opf) + bareRead(files.ncx) + bareRead(files.nav));
        const auto floorEnd = Clock::now();
        JOVePubOPFParser opf(files.opf);
        JOVePubTocParser ncx(files.ncx);
        JOVePubNavParser nav(files.nav);
        if (!opf.parse() || !ncx.parse() || !nav.parse())
            state.SkipWithError("a generated file did not parse");
        entries = opf.dictDatas().value(QStringLiteral("manifest")).toMap().size() + ncx.dictDatas().size()
            + nav.dictDatas().size();
        const auto end = Clock::now();
        floorSeconds += std::chrono::duration<double>(floorEnd - start).count();
        readerSeconds += std::chrono::duration<double>(end - floorEnd).count();
        state.SetIterationTime(std::chrono::duration<double>(end - floorEnd).count());
    }
    state.counters["entries"] = double(entries);
    state.counters["floor_ms"] = benchmark::Counter(floorSeconds * 1000, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = floorSeconds > 0 ? readerSeconds / floorSeconds : 0;
}

BENCHMARK(BM_PlainExtraction)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportContent)->Unit(benchmark::kMillisecond);
// Scale 1 and 2: a linear reader keeps the same ratio at twice the size.
BENCHMARK(BM_PackageReaders)->Arg(1)->Arg(2)->UseManualTime()->MinTime(3.0)->Unit(benchmark::kMillisecond);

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
