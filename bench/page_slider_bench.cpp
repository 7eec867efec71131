// Dragging the EPUB viewer's page slider through 500 pages of moby-dick.epub
// (single-page mode, 1280 × 800) with mouse-move events, against the floor
// of the same events on a plain QSlider that writes its value into a
// QLabel. Each step is the move event and the repaint it causes. The
// "ratio" counter (viewer step / floor step) is expected below 3. The
// benchmark also checks that the engine was asked for no page before the
// release, and that the release asked once and showed the page under the
// knob. Successive drags run forwards and backwards, as a reader's would,
// so that each release lands on another page than the one shown.
//
// Where a step's time goes: handling the move (the slider, the indicator's
// texts and place) is the "viewer_event_us" counter; the rest is the repaint
// of the viewer's window. That window holds the engine's page web views,
// so each repaint composes them through OpenGL, which on a machine without
// a graphics card (Xvfb, software rendering) costs tens of milliseconds,
// while the floor's window is painted by the raster engine alone.
//
// Run by hand under a display: xvfb-run -a build/bench/page_slider_bench
#include "CoreDataManager.h"
#include "JOVePubMacView.h"
#include "JOVePubViewController.h"
#include "JOVPageSlider.h"
#include "JOVURLProtocol.h"
#include "OrvelButton.h"
#include "RunningWait.h"
#include "SliderPointer.h"
#include "UserBookInstallManager.h"
#include "ViewerBenchMain.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QSlider>
#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include <unistd.h>

namespace {

const QString Book = QStringLiteral(ORVEL_TEST_FIXTURES "/epub/moby-dick.epub");
const QSize HostSize(1280, 800);
constexpr int Steps = 500;
constexpr int MinimumPages = 500;

class WatchedViewer : public JOVePubViewController {
public:
    using JOVePubViewController::JOVePubViewController;
    bool ready = false;
    int countedTotal = 0;
    int pageReports = 0;
    void OnReadyContent(bool success, const QString &message) override
    {
        JOVePubViewController::OnReadyContent(success, message);
        ready = true;
    }
    void OnPageCalEnd(int status, int total) override
    {
        JOVePubViewController::OnPageCalEnd(status, total);
        countedTotal = total;
    }
    void OnPageChanged(int page, int total) override
    {
        JOVePubViewController::OnPageChanged(page, total);
        ++pageReports;
    }
    void OnDualPageChanged(int left, int right, int total) override
    {
        JOVePubViewController::OnDualPageChanged(left, right, total);
        ++pageReports;
    }
    // The moves asked of the engine, and the page of the last one.
    int moves = 0;
    int movedTo = -1;

protected:
    void requestMoveToPage(int page) override
    {
        ++moves;
        movedTo = page;
        JOVePubViewController::requestMoveToPage(page);
    }
};

std::shared_ptr<CoreBookInfo> importedBook()
{
    static std::shared_ptr<CoreBookInfo> book;
    if (!book) {
        CoreDataManager &manager = CoreDataManager::sharedInstance();
        manager.LoadDataAsync(nullptr);
        if (UserBookInstallManager::sharedInstance().addUserEpubFile(QUrl::fromLocalFile(Book)) &&
            !manager.m_BookList().isEmpty())
            book = manager.m_BookList().first();
    }
    return book;
}

void send(QWidget *widget, QEvent::Type type, const QPoint &at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// As a reader does: presses the knob where it stands and drags it through
// `Steps` pages, towards the end of the book from its first half and
// towards the start from its second half, so that every drag ends on
// another page than the one shown. Answers the nanoseconds of the moves
// (each with the repaint it causes); the release is not timed. `last`
// receives the value the drag ended on, `handling` adds the nanoseconds of
// the move events alone (without the repaint).
double drag(QSlider *slider, const std::function<void()> &beforeRelease, int *last = nullptr,
            double *handling = nullptr)
{
    const int from = slider->value();
    const int way = 2 * (from - slider->minimum()) <= slider->maximum() - slider->minimum() ? 1 : -1;
    const QPoint start = sliderPointForValue(slider, from);
    QList<QPoint> points;
    points.reserve(Steps);
    for (int i = 1; i <= Steps; ++i)
        points.append(sliderPointForValue(slider, from + way * i));
    send(slider, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QElapsedTimer timer;
    timer.start();
    QElapsedTimer event;
    qint64 events = 0;
    for (const QPoint &at : points) {
        event.start();
        send(slider, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        events += event.nsecsElapsed();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    const double elapsed = double(timer.nsecsElapsed());
    if (handling)
        *handling += double(events);
    beforeRelease();
    if (last)
        *last = slider->value();
    send(slider, QEvent::MouseButtonRelease, points.last(), Qt::LeftButton, Qt::NoButton);
    return elapsed;
}

void BM_PageSliderDrag(benchmark::State &state)
{
    const auto book = importedBook();
    if (!book) {
        state.SkipWithError("moby-dick.epub could not be imported");
        return;
    }
    QWidget host;
    host.resize(HostSize);
    host.show();
    auto viewer = std::make_unique<WatchedViewer>(QStringLiteral("JOVePubViewController"), book);
    viewer->view()->setParent(&host);
    viewer->view()->setGeometry(QRect(QPoint(), HostSize));
    viewer->view()->show();
    viewer->readyToStart();
    if (!runUntil([&] { return viewer->ready; }, 120000)) {
        state.SkipWithError("the book did not open");
        return;
    }
    viewer->uOnePageViewButton->click();
    // Counting a long book takes minutes on a busy machine; its progress
    // goes to the error output every half minute.
    QElapsedTimer counting;
    counting.start();
    qint64 lastReport = 0;
    if (!runUntil(
            [&] {
                if (counting.elapsed() - lastReport > 30000) {
                    lastReport = counting.elapsed();
                    fprintf(stderr, "counting: %s after %lld s\n", qPrintable(viewer->percenText->text()),
                            lastReport / 1000);
                }
                return viewer->countedTotal > 0 && !viewer->m_bPrepareContent &&
                       viewer->totalPageNo == viewer->countedTotal;
            },
            1800000)) {
        state.SkipWithError("the pages were not counted");
        return;
    }
    fprintf(stderr, "counted: %d pages\n", viewer->countedTotal);
    if (viewer->countedTotal < MinimumPages) {
        state.SkipWithError("the book has fewer than 500 pages in single-page mode");
        return;
    }
    viewer->uBottomView->show();
    viewer->uBottomView->raise();

    QWidget floorHost;
    floorHost.resize(HostSize);
    QSlider plain(Qt::Horizontal, &floorHost);
    QLabel label(&floorHost);
    plain.setGeometry(viewer->uPositionSlider->geometry());
    label.setGeometry(10, 10, 150, 64);
    plain.setRange(0, viewer->totalPageNo);
    QObject::connect(&plain, &QSlider::valueChanged, &label, [&label](int v) { label.setText(QString::number(v)); });
    floorHost.show();

    double viewerNs = 0, floorNs = 0, viewerEventNs = 0, floorEventNs = 0;
    for (auto _ : state) {
        const int reports = viewer->pageReports;
        const int moves = viewer->moves;
        const int from = viewer->uPositionSlider->value();
        bool movedEarly = false;
        int target = 0;
        viewerNs += drag(
            viewer->uPositionSlider,
            [&] { movedEarly = viewer->pageReports != reports || viewer->moves != moves; }, &target,
            &viewerEventNs);
        if (movedEarly) {
            state.SkipWithError("the engine moved before the release");
            return;
        }
        if (viewer->moves != moves + 1 || viewer->movedTo != target) {
            state.SkipWithError("the release did not ask the engine once for the page under the knob");
            return;
        }
        // A far page of a long book is laid out first: that takes a while.
        if (!runUntil([&] { return viewer->pageReports > reports; }, 180000)) {
            state.SkipWithError("the release moved no page");
            return;
        }
        runFor(200);
        if (viewer->pageReports != reports + 1) {
            state.SkipWithError("the release moved more than once");
            return;
        }
        if (viewer->leftPageNo != target) {
            state.SkipWithError("the release did not show the page under the knob");
            return;
        }
        // The floor drags through the same values the same way.
        plain.setValue(from);
        floorNs += drag(&plain, [] {}, nullptr, &floorEventNs);
    }
    const double n = double(state.iterations()) * Steps;
    state.counters["viewer_step_us"] = viewerNs / n / 1e3;
    state.counters["floor_step_us"] = floorNs / n / 1e3;
    state.counters["ratio"] = viewerNs / floorNs;
    // The share of a step spent handling the move (the slider, the viewer's
    // indicator and texts) rather than repainting the window.
    state.counters["viewer_event_us"] = viewerEventNs / n / 1e3;
    state.counters["floor_event_us"] = floorEventNs / n / 1e3;
    state.counters["pages"] = viewer->totalPageNo;
    viewer->uePubView->closeView();
}
BENCHMARK(BM_PageSliderDrag)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runViewerBench(argc, argv, "page_slider_bench");
}
