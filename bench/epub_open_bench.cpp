// Opening moby-dick.epub in the EPUB viewer, from its creation until the
// first page is on screen, against the floor of the engine's own open: a
// bare host that sets up the engine view of the same size (InitView,
// setContent, setConfig, loadView) on the same book. Both are timed the
// same way: until the ready callback, then until the page web view's next
// rendered frame. The viewer adds its records, layout and set-up on top;
// the "ratio" counter (viewer / floor) is expected within 1.2.
//
// Argument: book (0 moby-dick.epub, 1 a generated book of 60 chapters of
// about 33 KB whose style sheet embeds a TrueType font of the Nanum package).
//
// BM_OpenClickFeedback times a click on a library book in the main window,
// from the start of its handling (the library's openBook) to the window's
// first paint after it (its answer to the click), and to the viewer in
// place; its floor is one repaint of the main window's loading overlay on a
// bare window, and the counter "feedback_over_floor" is the ratio.
//
// Run by hand under a display: xvfb-run -a build/bench/epub_open_bench
#include "BaseKeyboardView.h"
#include "CoreDataManager.h"
#include "EpubFixture.h"
#include "EpubRecordConversions.h"
#include "JOVePubConfig.h"
#include "JOVePubMacView.h"
#include "JOVePubMacViewDelegate.h"
#include "JOVePubViewController.h"
#include "JOVURLProtocol.h"
#include "JOVWebView.h"
#include "MainViewController.h"
#include "MyLibraryProcess.h"
#include "NotificationCenter.h"
#include "OrvelIndicatorView.h"
#include "RunningWait.h"
#include "UserBookInstallManager.h"
#include "ViewerBenchMain.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>

#include <unistd.h>

namespace {

const QString Book = QStringLiteral(ORVEL_TEST_FIXTURES "/epub/moby-dick.epub");
const QSize HostSize(1280, 800);
// The engine view's place in the viewer: below the header, above the bottom bar.
const QRect EngineFrame(0, 65, 1280, 800 - 65 - 60);

// Sets `painted` at the watched widget's next paint.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget *widget, bool &painted)
        : QObject(widget)
        , m_painted(painted)
    {
        widget->installEventFilter(this);
        widget->update();
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted = true;
        return false;
    }

private:
    bool &m_painted;
};

// Waits for the ready callback, then for the main page web view's next frame.
bool waitForFirstFrame(JOVePubMacView *engine, const bool &ready)
{
    if (!runUntil([&] { return ready; }, 120000))
        return false;
    QWidget *surface = engine->m_uMainWebView ? engine->m_uMainWebView->focusProxy() : nullptr;
    if (!surface)
        return false;
    bool painted = false;
    auto *watch = new PaintWatch(surface, painted);
    const bool ok = runUntil([&] { return painted; }, 10000);
    delete watch;
    return ok;
}

class ReadyHost : public JOVePubMacViewDelegate {
public:
    bool ready = false;
    Operations implementedOperations() const override { return operations({Operation::OnReadyContent}); }
    void OnReadyContent(bool, const QString &) override { ready = true; }
};

class WatchedViewer : public JOVePubViewController {
public:
    using JOVePubViewController::JOVePubViewController;
    bool ready = false;
    void OnReadyContent(bool success, const QString &message) override
    {
        JOVePubViewController::OnReadyContent(success, message);
        ready = true;
    }
};

// The book's file: moby-dick.epub, or the font book written once.
QString bookFile(int which)
{
    if (which == 0)
        return Book;
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("font-book.epub"));
    if (!QFile::exists(path)) {
        const EpubFixture book =
            EpubFixture::manyChaptersWithFont(60, 33 * 1024, "fonts", EpubFixture::InstalledFontFile);
        if (book.files.empty() || !book.write(path))
            return QString();
    }
    return path;
}

std::shared_ptr<CoreBookInfo> importedBook(int which)
{
    static std::map<int, std::shared_ptr<CoreBookInfo>> books;
    std::shared_ptr<CoreBookInfo> &book = books[which];
    if (!book) {
        CoreDataManager &manager = CoreDataManager::sharedInstance();
        manager.LoadDataAsync(nullptr);
        const QString file = bookFile(which);
        const QStringList before = manager.m_BookList().keys();
        if (file.isEmpty() || !UserBookInstallManager::sharedInstance().addUserEpubFile(QUrl::fromLocalFile(file)))
            return book;
        for (auto it = manager.m_BookList().cbegin(); it != manager.m_BookList().cend(); ++it) {
            if (!before.contains(it.key()))
                book = it.value();
        }
    }
    return book;
}

double openViewer(const std::shared_ptr<CoreBookInfo> &book, bool &ok)
{
    QWidget host;
    host.resize(HostSize);
    host.show();
    QElapsedTimer timer;
    timer.start();
    auto viewer = std::make_unique<WatchedViewer>(QStringLiteral("JOVePubViewController"), book);
    viewer->view()->setParent(&host);
    viewer->view()->setGeometry(QRect(QPoint(), HostSize));
    viewer->view()->show();
    viewer->readyToStart();
    ok = waitForFirstFrame(viewer->uePubView, viewer->ready);
    const double elapsed = double(timer.nsecsElapsed());
    viewer->uePubView->closeView();
    viewer.reset();
    return elapsed;
}

double openFloor(const std::shared_ptr<CoreBookInfo> &book, bool &ok)
{
    QWidget host;
    host.resize(HostSize);
    host.show();
    ReadyHost delegate;
    QElapsedTimer timer;
    timer.start();
    auto *engine = new JOVePubMacView(&host);
    engine->setGeometry(EngineFrame);
    engine->show();
    engine->setEngine_delegate(&delegate);
    engine->InitView();
    engine->setContent(EpubRecordConversions::makeEngineContentFromBook(*book));
    engine->setConfig(std::make_shared<JOVePubConfig>(), std::make_shared<JOVePubConfig>(), true);
    engine->loadView();
    ok = waitForFirstFrame(engine, delegate.ready);
    const double elapsed = double(timer.nsecsElapsed());
    engine->closeView();
    delete engine;
    return elapsed;
}

void BM_EpubViewerOpen(benchmark::State &state)
{
    const auto book = importedBook(int(state.range(0)));
    if (!book) {
        state.SkipWithError("the book could not be imported");
        return;
    }
    bool ok = true;
    // One open of each first, so that both find the page counts in the cache.
    openViewer(book, ok);
    openFloor(book, ok);
    double viewer = 0, floor = 0;
    for (auto _ : state) {
        bool viewerOk = false, floorOk = false;
        viewer += openViewer(book, viewerOk);
        floor += openFloor(book, floorOk);
        if (!viewerOk || !floorOk) {
            state.SkipWithError("the first page did not appear");
            return;
        }
    }
    const double n = double(state.iterations());
    state.counters["viewer_ms"] = viewer / n / 1e6;
    state.counters["floor_ms"] = floor / n / 1e6;
    state.counters["ratio"] = viewer / floor;
}
BENCHMARK(BM_EpubViewerOpen)->ArgName("book")->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

// The time of the first paint in the watched window after the clock's start.
class WindowPaintWatch : public QObject {
public:
    explicit WindowPaintWatch(QWidget *window)
        : m_window(window)
    {
        qApp->installEventFilter(this);
    }
    ~WindowPaintWatch() override { qApp->removeEventFilter(this); }
    void start()
    {
        m_painted = -1;
        m_clock.start();
    }
    double paintedNs() const { return m_painted; }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_painted < 0 && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->window() == m_window)
            m_painted = double(m_clock.nsecsElapsed());
        return false;
    }

private:
    QWidget *m_window;
    QElapsedTimer m_clock;
    double m_painted = -1;
};

void BM_OpenClickFeedback(benchmark::State &state)
{
    const auto book = importedBook(0);
    if (!book) {
        state.SkipWithError("the book could not be imported");
        return;
    }
    QPointer<WatchedViewer> opened;
    MainViewController::setViewerFactory(MainViewController::ViewerKind::EPUB,
                                         [&opened](const std::shared_ptr<CoreBookInfo> &record) -> BaseViewer * {
                                             opened = new WatchedViewer(QStringLiteral("JOVePubViewController"), record);
                                             return opened;
                                         });
    MainViewController main;
    main.view()->resize(HostSize);
    main.view()->show();
    WindowPaintWatch mainWatch(main.view());
    runFor(100);

    QWidget bare;
    bare.resize(HostSize);
    bare.show();
    WindowPaintWatch bareWatch(&bare);
    runFor(100);

    double feedback = 0, inPlace = 0, floor = 0;
    for (auto _ : state) {
        QElapsedTimer click;
        click.start();
        mainWatch.start();
        MyLibraryProcess::sharedMyLibraryProcess().openBook(book->uniqueId, {});
        const double handled = double(click.nsecsElapsed());
        runUntil([&mainWatch] { return mainWatch.paintedNs() >= 0; }, 10000);
        if (mainWatch.paintedNs() < 0 || !opened) {
            state.SkipWithError("the window never answered the click");
            break;
        }
        feedback += mainWatch.paintedNs();
        inPlace += handled;
        const bool ready = waitForFirstFrame(opened->uePubView, opened->ready);
        opened->uePubView->closeView();
        NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("CloseViewer"));
        runFor(50);
        if (!ready) {
            state.SkipWithError("the first page did not appear");
            break;
        }

        bareWatch.start();
        auto *overlay = new OrvelIndicatorView(&bare);
        overlay->startAnimation();
        overlay->repaint();
        floor += bareWatch.paintedNs();
        delete overlay;
    }
    MainViewController::setViewerFactory(MainViewController::ViewerKind::EPUB, {});
    const double n = double(state.iterations());
    state.counters["feedback_ms"] = feedback / n / 1e6;
    state.counters["viewer_in_place_ms"] = inPlace / n / 1e6;
    state.counters["floor_ms"] = floor / n / 1e6;
    state.counters["feedback_over_floor"] = floor > 0 ? feedback / floor : 0;
}
BENCHMARK(BM_OpenClickFeedback)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runViewerBench(argc, argv, "epub_open_bench");
}
