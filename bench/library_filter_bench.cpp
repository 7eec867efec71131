// The library screen's filtering and sorting pass for each sort key, and one
// search keystroke, on ten thousand entries (one in ten a set of 2 to 10
// volumes, titles, authors and publishers mixing Hangul and Latin). The
// floor of the pass is a plain sort of the same pointers by title with a
// case-insensitive compare; the floor of a keystroke is that sort plus a
// plain case-insensitive scan of the same texts.
#include "CoreBookInfo.h"
#include "MyLibraryProcess.h"
#include "MyLibraryProcessStep.h"
#include "MyLibraryViewController.h"
#include "ProcessSettings.h"
#include "Utilities.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using Books = QList<std::shared_ptr<CoreBookInfo>>;

// Counts top-level entries, not books. A thousand of them are sets, whose volumes add 5996 books
// to the 9000 single ones, so book() runs 14996 times.
constexpr int kEntries = 10000;

// A deterministic word: Hangul syllables for odd seeds, Latin letters otherwise.
QString word(quint32 seed, int length)
{
    QString text;
    quint32 x = seed * 2654435761u + 12345u;
    const bool hangul = seed % 2 == 1;
    for (int i = 0; i < length; ++i) {
        x = x * 1103515245u + 12345u;
        // The lowest bits of such a generator repeat after very few steps, so they are dropped.
        // The remainder then picks one of the 11172 syllables from U+AC00 to U+D7A3, or one of 26
        // letters.
        const quint32 r = (x >> 8);
        if (hangul)
            text.append(QChar(char16_t(0xAC00 + r % 11172)));
        else
            text.append(QChar(char16_t((i == 0 && r % 2 ? 'A' : 'a') + r % 26)));
        // Only words longer than five get a space, after the fourth character: length 8 yields
        // nine characters, while lengths 4 and 5 stay unbroken.
        if (i == 3 && length > 5)
            text.append(QLatin1Char(' '));
    }
    return text;
}

// Every field is derived from n, so a book is reproducible. The seeds' parity mixes the scripts
// within one book: for n = 3 the title (seed 3) and publisher (seed 39) are Hangul and the author
// (seed 22) is Latin; for an even n it is the other way round.
std::shared_ptr<CoreBookInfo> book(int n)
{
    auto b = std::make_shared<CoreBookInfo>();
    b->uniqueId = QStringLiteral("b%1").arg(n);
    b->ebookId = b->uniqueId;
    b->title = word(quint32(n), 8);
    // Every seventeenth book has no author, so sorting and searching also meet empty text.
    b->authorName = n % 17 == 0 ? QString() : word(quint32(n * 7 + 1), 4);
    b->publishingName = word(quint32(n * 13), 5);
    b->contentsType = n % 5 == 0 ? QStringLiteral("PDF") : QStringLiteral("EPUB");
    b->saleType = 1 + n % 4;
    b->finishRead = n % 3 == 0 ? 1 : 0;
    // With n below 14996 the product stays under the modulus, so download dates rise steadily with
    // n.
    b->downloadDate = QDateTime(QDate(2020, 1, 1), QTime(0, 0)).addSecs(qint64(n) * 3617 % 100000000);
    // Every fourth book keeps its default last-read date and text. These are the books with
    // saleType 1, since both depend on n % 4.
    if (n % 4 != 0) {
        // The modulus takes effect from n = 12628, where 100001132 becomes 1132 seconds, so late
        // books fall back to the start of 2021 and the dates are not simply in order of n.
        b->lastReadDate = QDateTime(QDate(2021, 1, 1), QTime(0, 0)).addSecs(qint64(n) * 7919 % 100000000);
        b->lastReadDateStr = Utilities::dateStringFromDate(b->lastReadDate, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    if (b->saleType == 2) {
        b->rentEndDate = QDateTime(QDate(2030, 1, 1), QTime(0, 0)).addSecs(qint64(n) * 104729 % 100000000);
        b->rentEndDateStr = Utilities::dateStringFromDate(b->rentEndDate, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    return b;
}

// One counter n runs through single books and volumes alike, so no two share an id. Sets take
// their id from i with the prefix "s" and cannot clash with the "b" ids.
Books library()
{
    Books entries;
    int n = 0;
    for (int i = 0; i < kEntries; ++i) {
        if (i % 10 != 0) {
            entries.append(book(n++));
            continue;
        }
        auto set = std::make_shared<CoreBookInfo>();
        set->uniqueId = QStringLiteral("s%1").arg(i);
        // i is a multiple of ten here, so the seed is odd and every set title is Hangul.
        set->title = word(quint32(i * 3 + 1), 8);
        set->productType = 1;
        // Gives 2 volumes at i = 0, 10 at i = 80 and 2 again at i = 90.
        const int volumes = 2 + (i / 10) % 9;
        for (int v = 0; v < volumes; ++v) {
            auto volume = book(n++);
            volume->parentCode = set->uniqueId;
            set->setEbookList.append(volume);
        }
        entries.append(set);
    }
    return entries;
}

double floorSort(const Books &entries)
{
    QElapsedTimer timer;
    timer.start();
    // This only shares the list. The first begin() detaches it, so the floor's time includes
    // copying the pointers, and the caller's order stays as it was.
    Books copy = entries;
    std::sort(copy.begin(), copy.end(), [](const auto &a, const auto &b) {
        return QString::compare(a->title, b->title, Qt::CaseInsensitive) < 0;
    });
    benchmark::DoNotOptimize(copy.data());
    return double(timer.nsecsElapsed());
}

double floorScan(const Books &entries, const QString &keyword)
{
    QElapsedTimer timer;
    timer.start();
    int hits = 0;
    const auto matches = [&keyword](const CoreBookInfo &b) {
        return b.title.contains(keyword, Qt::CaseInsensitive) || b.authorName.contains(keyword, Qt::CaseInsensitive) ||
               b.publishingName.contains(keyword, Qt::CaseInsensitive);
    };
    for (const auto &entry : entries) {
        bool hit = matches(*entry);
        // Stops at the first matching volume, so a set counts as one hit however many of its
        // volumes match.
        for (qsizetype i = 0; !hit && i < entry->setEbookList.size(); ++i)
            hit = matches(*std::static_pointer_cast<CoreBookInfo>(entry->setEbookList.at(i)));
        hits += hit;
    }
    benchmark::DoNotOptimize(hits);
    return double(timer.nsecsElapsed());
}

struct Screen {
    Screen() : entries(library())
    {
        // Runs the search work at once on the calling thread, so its cost falls inside the timed
        // keystroke.
        screen.setSearchExecutor([](std::function<void()> work) { work(); });
        // With these three at 0 the pass must keep every entry; the size check in
        // BM_FilterAndSortPass relies on it.
        screen.contentsIndex = 0;
        screen.readingIndex = 0;
        screen.purchaseIndex = 0;
    }
    MyLibraryViewController screen;
    Books entries;
};

// Built on the first call, which comes from a benchmark and so after main has set the environment
// and created the application. Both benchmarks use this one screen, so state left by one is seen
// by the other.
Screen &shared()
{
    static Screen instance;
    return instance;
}

void BM_FilterAndSortPass(benchmark::State &state)
{
    Screen &s = shared();
    s.screen.bookOrderIndex = int(state.range(0));
    double pass = 0, floor = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // The pass works on this array in place, so each iteration puts the unsorted entries back
        // first.
        s.screen.currentBooksArray() = s.entries;
        s.screen.FilteringNSortingBooks();
        pass += double(timer.nsecsElapsed());
        // The floor runs inside the benchmark loop, so the library's own time column covers both;
        // pass_ms and floor_ms separate them.
        floor += floorSort(s.entries);
    }
    if (s.screen.currentBooksArray().size() != kEntries)
        state.SkipWithError("entries lost");
    const double n = double(state.iterations());
    state.counters["pass_ms"] = pass / n / 1e6;
    state.counters["floor_ms"] = floor / n / 1e6;
    state.counters["ratio"] = pass / floor;
}
BENCHMARK(BM_FilterAndSortPass)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_SearchKeystroke(benchmark::State &state)
{
    Screen &s = shared();
    // Set explicitly because the other benchmark leaves its last sort key on the shared screen.
    s.screen.bookOrderIndex = 2;
    auto node = std::make_shared<MyLibraryProcessStep>();
    node->add(s.entries, 0);
    MyLibraryProcess::sharedMyLibraryProcess().setMyLibraryData(node);
    s.screen.searchViewCall();
    const QString keyword = QStringLiteral("ab");
    double keystroke = 0, floor = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        s.screen.controlTextDidChange(keyword);
        QCoreApplication::processEvents(); // the result's return to this thread
        keystroke += double(timer.nsecsElapsed());
        floor += floorSort(s.entries) + floorScan(s.entries, keyword);
    }
    state.counters["found"] = double(s.screen.currentBooksArray().size());
    const double n = double(state.iterations());
    state.counters["keystroke_ms"] = keystroke / n / 1e6;
    state.counters["floor_ms"] = floor / n / 1e6;
    state.counters["ratio"] = keystroke / floor;
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The screen reads and writes its choices in the user defaults: a home of its own.
    QTemporaryDir home;
    // The environment has to be complete before the settings are applied and QApplication is
    // built, as Qt picks its platform plugin there.
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the application does at start-up.
    ProcessSettings::apply();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("library_filter_bench"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
