/*
 * Runs the engine view in a real window and supplies the environment, books, waits and timings for
 * the benchmarks. open() closes the view that was running, sets up a new one and starts the clock
 * just before loading it. Events reported through record() are stored with their time since then,
 * and at() looks them up. Each book is written once per process and its folder is reused by later
 * calls.
 */
#include "EngineBench.h"

#include "DataManager.h"
#include "EpubFixture.h"
#include "JOVURLProtocol.h"
#include "JOVUnZip.h"
#include "JOVePubConfig.h"
#include "JOVePubContent.h"
#include "JOVePubMacView.h"
#include "RunningWait.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QMap>
#include <QTimer>
#include <QWidget>

// The benchmarks run with a window system (xvfb-run) like the gui tests.
extern const bool kOrvelGuiTest = true;

namespace {

// Makes a new object on each call, so the two settings open() passes to the engine are not shared.
std::shared_ptr<JOVePubConfig> readerSettings()
{
    auto config = std::make_shared<JOVePubConfig>();
    config->setKeepBookStyle(false);
    config->setFont(QStringLiteral(""));
    config->setFontPath(QStringLiteral(""));
    config->setFontWeight(QStringLiteral(""));
    config->setFontColor(QStringLiteral("000000"));
    config->setBackColor(QStringLiteral("ffffff"));
    config->setFontSize(100);
    config->setTextAlign(4);
    config->setLineHeight(1.0f);
    config->setLeftRightMargin(1.0f);
    config->setTopBottomMargin(1.0f);
    config->setParagraphMargin(0.5f);
    config->setParagraphIndent(0.0f);
    config->setPagingEffect(0);
    return config;
}

// Notes a paint without stopping it: the filter returns false, so the widget still handles the
// event. The flag is set ahead of that handling, but paintAfter() reads it only once the event has
// been dealt with.
class PaintWatch : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

} // namespace

void EngineBench::prepareEnvironment()
{
    TestEnvironment::prepare();
    JOVURLProtocol::registerSchemes();
}

QString EngineBench::mobyDick()
{
    static QString folder;
    // The folder is kept only after a successful unzip; a failure returns an empty string and the
    // next call tries again.
    if (folder.isEmpty()) {
        const QString target = TestEnvironment::freshFolder(QStringLiteral("moby-dick"));
        JOVUnZip unzip;
        if (unzip.unzipFile(QStringLiteral(ORVEL_TEST_FIXTURES "/epub/moby-dick.epub"), target) == JOVUnZip::Success)
            folder = target;
    }
    return folder;
}

QString EngineBench::generatedBook(int chapters, int bytes)
{
    static QMap<QPair<int, int>, QString> books;
    // The shape of the book is the key, so another chapter count or size gets its own folder: 60
    // chapters of 33792 bytes go to "generated-60-33792".
    const QPair<int, int> shape(chapters, bytes);
    if (books.contains(shape))
        return books.value(shape);
    const EpubFixture book = EpubFixture::manyChapters(chapters, bytes, "generated");
    const QString folder =
        TestEnvironment::freshFolder(QStringLiteral("generated-%1-%2").arg(chapters).arg(bytes));
    // A failed write is not remembered, so the same shape can be tried again.
    if (!book.writeFolder(folder))
        return QString();
    books.insert(shape, folder);
    return folder;
}

QString EngineBench::fontBook()
{
    static QString folder;
    if (folder.isEmpty()) {
        const EpubFixture book = EpubFixture::manyChaptersWithFont(60, 33 * 1024, "fonts", EpubFixture::InstalledFontFile);
        const QString target = TestEnvironment::freshFolder(QStringLiteral("font-book"));
        // A fixture without files is not written, and the caller gets an empty string.
        if (!book.files.empty() && book.writeFolder(target))
            folder = target;
    }
    return folder;
}

bool EngineBench::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    return runUntil(condition, timeoutMs);
}

// Returns whether a paint came in time; a null widget gives false without running the action.
bool EngineBench::paintAfter(QWidget *widget, const std::function<void()> &action, int timeoutMs)
{
    if (!widget)
        return false;
    PaintWatch watch;
    // Installed before the action, so that a paint made directly inside it counts too.
    widget->installEventFilter(&watch);
    if (action)
        action();
    QElapsedTimer clock;
    // The timeout covers the waiting alone, not the time the action takes.
    clock.start();
    while (!watch.painted && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 1);
    widget->removeEventFilter(&watch);
    return watch.painted;
}

EngineBench::EngineBench()
    : m_window(std::make_unique<QWidget>())
{
    m_window->resize(900, 700);
    m_window->show();
    waitFor([this] { return m_window->isVisible(); }, 5000);
}

EngineBench::~EngineBench()
{
    // Must run while the window and this object, the engine's delegate, still exist.
    close();
}

void EngineBench::open(const QString &folder, const QString &bookId, int countingViews, bool spread)
{
    close();
    // Emptied after close(), whose event loop can still let the old view report events.
    m_events.clear();
    m_times.clear();
    m_engine = new JOVePubMacView(m_window.get());
    m_engine->setGeometry(m_window->rect());
    m_engine->show();
    m_engine->setCountingViewCount(countingViews);
    m_engine->setEngine_delegate(this);
    m_engine->InitView();
    m_engine->SetEngineViewMargin(70.0, 50.0);
    m_engine->setDebug(0);
    auto content = std::make_shared<JOVePubContent>();
    content->setBookId(bookId);
    content->setTitle(QStringLiteral("Book"));
    content->setContentPath(folder);
    content->setType(QStringLiteral("EPUB"));
    content->setLastSpineID(QStringLiteral("0"));
    m_engine->setContent(content);
    m_engine->setAnnotation({});
    m_engine->setUseTTS(false);
    m_engine->setDefaultAnnotationColor(QStringLiteral("#ffd700"));
    m_engine->setConfig(readerSettings(), readerSettings(), spread);
    // Started after the whole set-up, so that it is not counted, and before loadView(), whose
    // events are timed against it.
    m_clock.start();
    m_engine->loadView();
}

void EngineBench::close()
{
    if (m_engine) {
        m_engine->closeView();
        m_engine->deleteLater();
        // Makes a second close() do nothing, as when the destructor follows an explicit call.
        m_engine = nullptr;
        // Gives events queued by the closing 50 ms to be handled before the caller goes on, so
        // that they weigh less on the next measurement.
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// Gives the time in milliseconds of the first event that starts with the prefix, or -1 if there is
// none. With "a1" at 12 and "a2" at 30, the prefix "a" gives 12.
double EngineBench::at(const QString &prefix) const
{
    for (int i = 0; i < m_events.size(); ++i) {
        if (m_events.at(i).startsWith(prefix))
            return m_times.at(i);
    }
    return -1;
}

void EngineBench::record(const QString &event)
{
    // Both lists grow together, since at() uses an event's index to find its time. 2500000 ns is
    // stored as 2.5.
    m_events.append(event);
    m_times.append(double(m_clock.nsecsElapsed()) / 1e6);
}
