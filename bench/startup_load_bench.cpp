// The data manager's start-up load (accounts, settings, purchase list with
// sets, installed books on their shelves) over a large library, beside a
// plain SQLite select of the same rows that only reads each column's text.
// The counter "ratio" is the load's time over the plain select's.
//
// StartupToFirstPaint starts the program itself (this benchmark run as a
// child with --first-paint, through the program's own start) over the same
// library and times it from the start of the process to the library grid's
// first paint, beside the load alone and beside the floor of a bare Qt
// program (startup_floor) that reads the same rows with a plain select and
// paints as many covers in a plain grid of the same size; the counter
// "paint_over_floor" is the program's time over the floor's.

#include "CoreDataManager.h"
#include "OrvelDB.h"
#include "PlainSelect.h"
#include "ProcessSettings.h"
#include "RecordValues.h"
#include "TQSQLite.h"

#include "OrvelCollectionView.h"
#include "ProgramStart.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>
#include <cstring>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int Purchases = 10000;
constexpr int PurchaseSets = 200;
constexpr int VolumesPerSet = 5;
constexpr int Books = 5000;
constexpr int BookSets = 100;
constexpr int UserShelves = 20;

void fill(CorePurchaseInfo &info, const QString &id, int i)
{
    info.uniqueId = id;
    info.storeId = QStringLiteral("mivo_paxel");
    info.userId = QStringLiteral("reader01");
    info.userNo = QStringLiteral("U100");
    info.ebookId = QStringLiteral("E%1").arg(i);
    info.title = QStringLiteral("책 제목 '%1' \"부제\"").arg(i);
    info.authorName = QStringLiteral("저자 %1").arg(i % 300);
    info.publishingName = QStringLiteral("출판사 %1").arg(i % 40);
    info.bookDescription = QStringLiteral("소개 글 ").repeated(20);
    info.contentsType = QStringLiteral("EPUB");
    info.orderDate = QDateTime(QDate(2020, 1, 1), QTime(9, 0), Qt::LocalTime).addSecs(qint64(i) * 3600);
    info.orderDateStr = RecordValues::dateTimeText(info.orderDate);
    info.saleType = 1;
    info.purchaseListSeq = i;
    info.fileSize = 1000000 + i;
    info.coverUrl = QStringLiteral("https://covers.example/%1.jpg").arg(i);
    info.thumbnailUrl = info.coverUrl;
}

void makeSet(CorePurchaseInfo &info)
{
    info.contentsType = QStringLiteral("");
    info.productType = 1;
}

// One home folder whose application folder holds the library, written once.
class BenchLibrary {
public:
    BenchLibrary()
    {
        restart();
        OrvelDB &db = OrvelDB::sharedInstance();
        CorePurchaseInfoMap list;
        int n = 0;
        for (int s = 0; s < PurchaseSets; ++s) {
            auto set = std::make_shared<CorePurchaseInfo>();
            fill(*set, QStringLiteral("set%1").arg(s), n++);
            makeSet(*set);
            for (int v = 0; v < VolumesPerSet; ++v) {
                auto volume = std::make_shared<CorePurchaseInfo>();
                fill(*volume, QStringLiteral("set%1-%2").arg(s).arg(v), n++);
                volume->parentCode = set->uniqueId;
                set->setChildItem(volume);
            }
            list.insert(set->uniqueId, set);
        }
        while (n < Purchases) {
            auto info = std::make_shared<CorePurchaseInfo>();
            fill(*info, QStringLiteral("p%1").arg(n), n);
            ++n;
            list.insert(info->uniqueId, info);
        }
        db.SaveNewPurchaseInfo(list);

        QStringList shelves;
        const CoreBookShelfList stored = db.LoadBookShelfInfo().value_or(CoreBookShelfList());
        for (const auto &shelf : stored)
            shelves.append(shelf->bookshelfId);
        for (int s = 0; s < UserShelves; ++s) {
            CoreBookShelf shelf(QStringLiteral("책장 %1").arg(s), s, CoreBookShelf::UserShelf);
            shelf.bookshelfId = QStringLiteral("shelf%1").arg(s);
            db.SaveBookShelfInfo(shelf);
            shelves.append(shelf.bookshelfId);
        }
        db.mSQLite()->beginTransaction();
        int b = 0;
        for (int s = 0; s < BookSets; ++s) {
            CoreBookInfo set;
            fill(set, QStringLiteral("bset%1").arg(s), b++);
            makeSet(set);
            set.bookShelfId = shelves.at(s % shelves.size());
            db.SaveBookInfo(set);
            for (int v = 0; v < VolumesPerSet; ++v) {
                CoreBookInfo volume;
                fill(volume, QStringLiteral("bset%1-%2").arg(s).arg(v), b++);
                volume.parentCode = set.uniqueId;
                volume.bookShelfId = set.bookShelfId;
                db.SaveBookInfo(volume);
            }
        }
        for (; b < Books; ++b) {
            CoreBookInfo book;
            fill(book, QStringLiteral("b%1").arg(b), b);
            book.bookShelfId = shelves.at(b % shelves.size());
            book.downloadDate = book.orderDate.addDays(1);
            book.lastReadCFI = QStringLiteral("epubcfi(/6/4!/4/2/1:0)");
            db.SaveBookInfo(book);
        }
        db.mSQLite()->commit();
    }

    // A new start of the application over the same folder.
    void restart()
    {
        OrvelDB::resetSharedInstanceForTests();
        manager.reset();
        manager = std::make_unique<CoreDataManager>(appDataFolder());
    }

    // Where the program started with this home keeps its data.
    QString appDataFolder() const { return dir.path() + QStringLiteral("/.local/share/Orvel/PAXEL_eBook"); }

    QTemporaryDir dir;
    std::unique_ptr<CoreDataManager> manager;
};

BenchLibrary &library()
{
    static BenchLibrary instance;
    return instance;
}

// The load of a freshly restarted library, as the program's splash runs it,
// in seconds.
double timedLoad(BenchLibrary &lib)
{
    QElapsedTimer timer;
    timer.start();
    lib.manager->LoadUserList();
    lib.manager->LoadDataAsync(nullptr);
    return timer.nsecsElapsed() / 1e9;
}

void StartupLoad(benchmark::State &state)
{
    BenchLibrary &lib = library();
    double loadSeconds = 0;
    double floorSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        lib.restart();
        state.ResumeTiming();
        loadSeconds += timedLoad(lib);
        state.PauseTiming();
        if (lib.manager->m_PurchaseList().size() != Purchases || lib.manager->m_BookList().size() != Books)
            state.SkipWithError("library incomplete");
        // The floor opens its own connection, as the load opens the database.
        const QByteArray file = (lib.manager->m_AppDataDBPath() + QStringLiteral("/") + OrvelDB::FileName).toUtf8();
        QElapsedTimer timer;
        timer.start();
        sqlite3 *db = nullptr;
        sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        for (const char *table : {"UserInfo", "ApplicationInfo", "PurchaseInfo", "BookClubInfo", "BookInfo", "BookShelf"})
            benchmark::DoNotOptimize(plainSelect(db, (QByteArray("select * from ") + table).constData()));
        sqlite3_close(db);
        floorSeconds += timer.nsecsElapsed() / 1e9;
        state.ResumeTiming();
    }
    state.counters["load_ms"] = loadSeconds * 1000 / double(state.iterations());
    state.counters["select_ms"] = floorSeconds * 1000 / double(state.iterations());
    state.counters["ratio"] = floorSeconds > 0 ? loadSeconds / floorSeconds : 0;
}

BENCHMARK(StartupLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

// The program over the library's home, on the offscreen display, with every
// store address on a closed local port so that nothing waits for a network.
QProcessEnvironment programEnvironment(const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const char *key : {"ORVEL_PLATFORM_API_SERVER", "ORVEL_STORE_API_SERVER", "ORVEL_UPDATE_SERVER"})
        env.insert(QStringLiteral("ORVEL_INFO_") + QLatin1String(key), QStringLiteral("http://127.0.0.1:9"));
    return env;
}

// What a started child said at its first paint: its time from the start and
// its line ("painted <covers> <width> <height>").
struct FirstPaint {
    double seconds = 0;
    QList<QByteArray> words;
};

std::optional<FirstPaint> timeToFirstPaint(const QString &program, const QStringList &arguments,
                                           const QProcessEnvironment &environment)
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    child.start(program, arguments);
    QByteArray output;
    std::optional<FirstPaint> result;
    while (!result && child.waitForReadyRead(60000)) {
        output += child.readAll();
        const qsizetype line = output.indexOf("painted");
        const qsizetype end = line >= 0 ? output.indexOf('\n', line) : -1;
        if (end > line)
            result = FirstPaint{timer.nsecsElapsed() / 1e9, output.mid(line, end - line).split(' ')};
    }
    child.kill();
    child.waitForFinished();
    return result;
}

void StartupToFirstPaint(benchmark::State &state)
{
    BenchLibrary &lib = library();
    // The floor: a bare Qt program beside this one (startup_floor) that
    // opens the same database, reads its rows with a plain select and paints
    // as many covers in a plain grid, in a window of the same size.
    const QString floorProgram = QCoreApplication::applicationDirPath() + QStringLiteral("/startup_floor");
    double paintSeconds = 0;
    double loadSeconds = 0;
    double floorSeconds = 0;
    int covers = 0;
    for (auto _ : state) {
        state.PauseTiming();
        lib.restart();
        loadSeconds += timedLoad(lib);
        const QString database = lib.manager->m_AppDataDBPath() + QStringLiteral("/") + OrvelDB::FileName;
        lib.manager.reset();
        OrvelDB::resetSharedInstanceForTests();
        state.ResumeTiming();

        const QProcessEnvironment environment = programEnvironment(lib.dir.path());
        const std::optional<FirstPaint> painted = timeToFirstPaint(
            QCoreApplication::applicationFilePath(), {QStringLiteral("--first-paint")}, environment);
        state.PauseTiming();
        if (!painted || painted->words.size() < 4) {
            state.SkipWithError("the library grid was never painted");
            break;
        }
        paintSeconds += painted->seconds;
        covers = painted->words.at(1).toInt();
        const std::optional<FirstPaint> floor = timeToFirstPaint(
            floorProgram,
            {database, QString::fromLatin1(painted->words.at(1)), QString::fromLatin1(painted->words.at(2)),
             QString::fromLatin1(painted->words.at(3))},
            environment);
        if (!floor) {
            state.SkipWithError("the floor program (startup_floor) never painted");
            break;
        }
        floorSeconds += floor->seconds;
        state.ResumeTiming();
    }
    state.counters["paint_ms"] = paintSeconds * 1000 / double(state.iterations());
    state.counters["load_ms"] = loadSeconds * 1000 / double(state.iterations());
    state.counters["paint_over_load"] = loadSeconds > 0 ? paintSeconds / loadSeconds : 0;
    state.counters["floor_ms"] = floorSeconds * 1000 / double(state.iterations());
    state.counters["covers"] = covers;
    state.counters["paint_over_floor"] = floorSeconds > 0 ? paintSeconds / floorSeconds : 0;
}

BENCHMARK(StartupToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(3);

// In the child: once the library grid has painted its first covers, says
// "painted" with the number of covers in view and the window's size, and
// ends. A paint of the grid before its books are there does not count.
class FirstGridPaint : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The grid paints its cells on its viewport.
        auto *grid = qobject_cast<OrvelCollectionView *>(watched->parent());
        if (event->type() != QEvent::Paint || !grid || m_painting)
            return false;
        // The grid paints first; the line follows its painted cells, as the
        // floor's follows its own.
        m_painting = true;
        QCoreApplication::sendEvent(watched, event);
        m_painting = false;
        const QRectF shown = grid->clippedRect();
        int covers = 0;
        for (qint64 index : grid->visibleIndexes())
            covers += grid->rectForItemAtIndex(index).intersects(shown) ? 1 : 0;
        if (covers == 0)
            return true;
        const QSize window = grid->window()->size();
        std::printf("painted %d %d %d\n", covers, window.width(), window.height());
        std::fflush(stdout);
        std::_Exit(0);
    }

private:
    bool m_painting = false;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--first-paint") == 0) {
        FirstGridPaint watcher;
        return ProgramStart::run(1, argv, [&watcher](QApplication &app) { app.installEventFilter(&watcher); });
    }
    // As the program does at start-up.
    ProcessSettings::apply();
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("OrvelBench"));
    QCoreApplication::setApplicationName(QStringLiteral("startup_load_bench"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
