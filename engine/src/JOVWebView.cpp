/*
 * Takes a chapter from served HTML to a paginated view at the wanted position and reports the
 * outcome to a delegate. loadHTMLString registers the markup with the shared protocol object and
 * starts the load; the engine's events return through post and deliver, which hold them back while
 * a script call is waiting, and then drive the sequencer built in makeSequencer. A view set to
 * count only goes through countLoaded and takeCount instead. The generation, load number and load
 * count let late callbacks notice that the state they were made for is gone.
 */
#include "JOVWebView.h"
#include "UrlText.h"

#include "JOVCompositing.h"

#include "JOVLoadSequencer.h"
#include "JOVNavigationDecider.h"
#include "JOVPageScript.h"
#include "JOVReportChannel.h"
#include "JOVScriptBridge.h"
#include "JOVTrace.h"
#include "JOVURLProtocol.h"
#include "JOVWebPage.h"
#include "JOVWebViewDelegate.h"
#include "NSStringHTML.h"

#include <QContextMenuEvent>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWebEngineLoadingInfo>
#include <QWebEngineSettings>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using Operation = JOVWebViewDelegate::Operation;
using Action = JOVNavigationPolicy::Action;
using Decision = JOVNavigationPolicy::Decision;

const int TraceBit = 0x10;
// startCfiOfXPath swaps the first path for the second, so /HTML/BODY/P[2] becomes
// /HTML/BODY/DIV/DIV/P[2].
const QString BookBodyPath = QStringLiteral("/HTML/BODY");
const QString PageBodyPath = QStringLiteral("/HTML/BODY/DIV/DIV");

// Notes when the reader presses a button or key on the page, which happens
// on the web engine's child widget; fragment links count as the reader's
// own only right after such a press.
class UserInputWatch : public QObject {
public:
    // The view becomes the watch's parent and so deletes it. The timer is only borrowed from the
    // view.
    UserInputWatch(QWidget *view, QElapsedTimer *lastInput)
        : QObject(view)
        , m_lastInput(lastInput)
    {
        // The view itself is filtered as well, since ChildAdded events are sent to the parent. The
        // loop below covers children that exist already.
        view->installEventFilter(this);
        for (QObject *child : view->children())
            child->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::ChildAdded:
            static_cast<QChildEvent *>(event)->child()->installEventFilter(this);
            break;
        case QEvent::MouseButtonPress:
        // The release restarts the timer too, so after a long press the time is measured from the
        // moment the button is let go.
        case QEvent::MouseButtonRelease:
        case QEvent::KeyPress:
            m_lastInput->start();
            break;
        default:
            break;
        }
        // The base class returns false, so the watched widget still receives the event.
        return QObject::eventFilter(watched, event);
    }

private:
    // Restarted on each press or release; onUrlChanged reads the time elapsed since.
    QElapsedTimer *m_lastInput;
};

// Hands a decision to the view's delegate. Runs from the event loop, after
// the web engine's own callback has returned.
void dispatch(JOVWebView *view, const Decision &decision, bool touchEnd)
{
    // Fetching the selection below may outlast the view or its delegate, so both are checked again
    // before the delegate is used.
    const QPointer<JOVWebView> alive(view);
    JOVWebViewDelegate *delegate = view->actionDelegate();
    const auto responds = [delegate](Operation operation) { return delegate && delegate->respondsTo(operation); };
    switch (decision.action) {
    case Action::Touch:
        // The point is stored even when there is no delegate or the touch has not ended.
        view->setTouchPoint(decision.point);
        // A left-button release ends a selection by dragging (or double
        // clicking): with text selected it reports the new selection, as the
        // context-menu click does, and with nothing selected it ends any
        // selection state.
        if (touchEnd && delegate) {
            const QString selected = view->selectionText();
            if (!alive || view->actionDelegate() != delegate)
                break;
            if (selected.isEmpty())
                delegate->jovWebViewSelectionNone(view);
            else
                delegate->jovWebViewSelectionData(view, selected);
        }
        break;
    case Action::SelectedAnnotation:
        if (responds(Operation::selectedAnnotation))
            delegate->jovWebViewSelectedAnnotation(view, decision.payload);
        break;
    case Action::SelectedImage:
        if (responds(Operation::selectedImage))
            delegate->jovWebViewSelectedImage(view, decision.payload);
        break;
    case Action::CheckMoveToAnchor:
        if (responds(Operation::CheckMoveToAnchor))
            delegate->jovWebViewCheckMoveToAnchor(view, decision.payload);
        break;
    case Action::MoveToAnchor:
        if (responds(Operation::moveToAnchor))
            delegate->jovWebViewMoveToAnchor(view, decision.payload);
        break;
    case Action::UrlClicked:
        if (responds(Operation::urlClicked))
            delegate->jovWebViewUrlClicked(view, decision.payload);
        break;
    default:
        break;
    }
}

} // namespace

// The comma expression runs JOVCompositing::choose() before the base class constructor and passes
// on only parent. resetState comes before configurePage, so the state has its starting values
// before any page signal is connected.
JOVWebView::JOVWebView(QWidget *parent)
    : QWebEngineView((JOVCompositing::choose(), parent))
{
    resetState();
    configurePage();
    new UserInputWatch(this, &m_userInput);
}

JOVWebView::~JOVWebView()
{
    // Cleared first, so whatever the teardown below sets off finds no delegate to call.
    m_actionDelegate = nullptr;
    m_pending.clear();
    m_sequencer.reset();
    releaseServedPage();
    // The page goes before the view so that it never outlives its profile's users.
    delete m_page;
}

// Builds the page, its script and report channel, and the sequencer, and connects them before
// setPage shows the page. m_script has to exist before its bridge is connected, and the
// sequencer's steps use it as well.
void JOVWebView::configurePage()
{
    m_page = new JOVWebPage(JOVURLProtocol::profile(), this);
    QWebEngineSettings *settings = m_page->settings();
    settings->setFontSize(QWebEngineSettings::DefaultFontSize, 18);
    settings->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    // Together with the lines below, this withholds file and remote URLs, local storage, plugins,
    // new windows and the clipboard from the book's content.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    // With no error page from the engine, a failed load shows up only through loadingChanged and
    // the delegate's failure call.
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    settings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    settings->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    // The engine needs its answer at once, so decideNavigation returns it directly and posts any
    // delegate call for later.
    m_page->setNavigationHandler([this](const QUrl &url, QWebEnginePage::NavigationType type, bool isMainFrame) {
        return decideNavigation(url, int(type), isMainFrame);
    });
    m_page->setConsoleHandler([this](const QString &message) {
        JOVURLProtocol::sharedProtocol().noteConsoleMessage(message);
        trace(__LINE__, __func__, message);
    });
    auto *channel = new JOVReportChannel(m_page);
    connect(channel, &JOVReportChannel::reported, this, &JOVWebView::onReport);
    m_script = new JOVPageScript(m_page, this);
    // Queued, so the held events run from the event loop and not inside the script call whose wait
    // has just ended.
    connect(m_script->bridge(), &JOVScriptBridge::waitEnded, this, &JOVWebView::deliverPending, Qt::QueuedConnection);
    makeSequencer();
    connect(m_page, &QWebEnginePage::loadingChanged, this, &JOVWebView::onLoadingChanged);
    // Snapping calls the page script, so it is posted and not run inside the engine's signal.
    connect(m_page, &QWebEnginePage::scrollPositionChanged, this, [this] { post([this] { snapScroll(); }); });
    connect(m_page, &QWebEnginePage::urlChanged, this, &JOVWebView::onUrlChanged);
    setPage(m_page);
}

// Puts the view back to the state of a new one. It leaves the page, the sequencer, the delegate
// and the served page alone; clearForReuse and the destructor deal with those they need to.
void JOVWebView::resetState()
{
    // Posted events, typesetting polls and finish timers carry the old generation and drop
    // themselves once it differs.
    ++m_generation;
    // A page count still on its way compares this number in countLoaded and is then ignored.
    ++m_loadNumber;
    m_pending.clear();
    m_anchors.clear();
    m_anchorPages.clear();
    m_countsOnly = false;
    m_countAnchors.clear();
    m_countMarks.clear();
    m_countedMarks.clear();
    m_moveFailed = false;
    m_loading = false;
    // Starting again at 0 cannot revive an old typesetting poll, because the poll compares the
    // generation as well.
    m_loads = 0;
    // An invalid timer means no press so far; onUrlChanged then passes -1 as the time since input.
    m_userInput.invalidate();
    setOrientation(0);
    setPageType(1);
    setSplitWidth(0);
    setLoadOrder(0);
    setCurrentSpine(-1);
    setNumberOfPages(-1);
    setCurrentPage(-1);
    setCurrentPercent(-1.0f);
    setCurrentCFI(QString());
    setCurrentXPath(QString());
    setCurrentXPathOffset(0);
    setMoveAnchor(QString());
    setMoveCFI(QString());
    setMoveXPath(QString());
    setMoveXPathOffset(0);
    setBLoadFinished(true);
    setSearchKeyword(QString());
    setTtsTotal(0);
    setTtsCurrent(0);
    setStrPath(QString());
    setStrOrgPath(QString());
    setTouchPoint(QPointF());
    setDebug(0);
    setDefaultFontSize(0);
    setFinishDelay(FinishDelayMilliseconds);
    setBTouched(false);
    setPageFlow(0);
    m_typesetsMath = false;
}

// ---------------------------------------------------------------------------
// The spare view

namespace {

// There is at most one spare. The pointer turns null by itself if the view is deleted, for example
// together with its home widget.
QPointer<JOVWebView> spareView;

} // namespace

// Takes over a view that is no longer needed: it either becomes the spare under home or is
// deleted, so the caller must not go on using it.
void JOVWebView::keepSpare(JOVWebView *webView, QWidget *home)
{
    if (!webView)
        return;
    webView->setActionDelegate(nullptr);
    if (webView->isLoading())
        webView->stopLoading();
    // A pid of 0 or less means no render process is running, so there is nothing worth keeping. A
    // view cannot be its own parent either.
    if (!home || home == webView || webView->m_page->renderProcessPid() <= 0) {
        webView->deleteLater();
        return;
    }
    // The earlier spare gives way to the new one, unless the same view is handed in twice.
    if (spareView && spareView != webView)
        spareView->deleteLater();
    webView->clearForReuse();
    webView->hide();
    webView->setParent(home);
    webView->lower();
    spareView = webView;
}

// Returns the spare under its new parent, or null when the caller has to create a view. The view
// comes back hidden, as setParent hides a widget, and without a delegate, since keepSpare removed
// it.
JOVWebView *JOVWebView::takeSpare(QWidget *parent)
{
    JOVWebView *webView = spareView;
    // Emptied before the checks, so the same view is never handed out twice.
    spareView = nullptr;
    if (!webView)
        return nullptr;
    // The render process may have ended while the view was waiting.
    if (webView->m_page->renderProcessPid() <= 0) {
        webView->deleteLater();
        return nullptr;
    }
    // Cleared a second time to drop whatever arrived since keepSpare.
    webView->clearForReuse();
    webView->setParent(parent);
    return webView;
}

void JOVWebView::clearForReuse()
{
    if (isLoading())
        stopLoading();
    releaseServedPage();
    // A sequence of the last load still on the stack stops at its next
    // step, and that load's events and timers are dropped.
    makeSequencer();
    resetState();
}

// Steps is filled by position, so the functions must stay in the order of its members. They read
// the view's state when they are called, so a load order or delegate changed in mid-sequence is
// seen by the next step.
void JOVWebView::makeSequencer()
{
    m_sequencer = std::make_unique<JOVLoadSequencer>(JOVLoadSequencer::Steps{
        [this] { return m_actionDelegate != nullptr; },
        [this] { return currentSpine(); },
        [this] { return loadOrder(); },
        [this] {
            // Until layoutPage sets a count, 0 pages keeps snapScroll from moving the page and
            // hasNext from reporting a further page.
            setBLoadFinished(false);
            setNumberOfPages(0);
            if (m_actionDelegate && m_actionDelegate->respondsTo(Operation::jovWebViewDidStartLoad))
                m_actionDelegate->jovWebViewDidStartLoad(this);
        },
        [this] {
            trace(__LINE__, "onLoadFinished", QStringLiteral("didFailLoadWithError"));
            if (m_actionDelegate && m_actionDelegate->respondsTo(Operation::didFailLoadWithError))
                m_actionDelegate->jovWebViewDidFailLoadWithError(this, QStringLiteral("The page could not be loaded."));
        },
        [this] { checkReady(); },
        [this] {
            if (m_actionDelegate && m_actionDelegate->respondsTo(Operation::jovWebViewWillSplitScript))
                m_actionDelegate->jovWebViewWillSplitScript(this);
        },
        [this] { return layoutPage(); },
        [this] { moveToXPathTarget(); },
        [this] { readAnchors(); },
        [this] {
            if (m_actionDelegate && m_actionDelegate->respondsTo(Operation::jovWebViewCalAnnotation))
                m_actionDelegate->jovWebViewCalAnnotation(this);
        },
        [this] { moveForLoadOrder(); },
        [this] { finishLater(); },
    });
}

void JOVWebView::setScriptTimeLimit(int milliseconds)
{
    m_script->setTimeLimit(milliseconds);
}

void JOVWebView::trace(int line, const char *method, const QString &message) const
{
    JOVTrace::print(m_Debug(), TraceBit, line, method, message);
}

// ---------------------------------------------------------------------------
// Loading

void JOVWebView::releaseServedPage()
{
    JOVURLProtocol &protocol = JOVURLProtocol::sharedProtocol();
    // Both names are cleared below, so a second call, such as the destructor's after
    // clearForReuse, removes nothing.
    if (!m_servedPage.isEmpty())
        protocol.removePage(m_servedPage);
    if (!m_servedRoot.isEmpty())
        protocol.removeRoot(m_servedRoot);
    m_servedPage.clear();
    m_servedRoot.clear();
}

void JOVWebView::loadHTMLString(const QString &string, const QString &baseURL, const QString &bookFolder)
{
    // Withdrawn before the new page is registered: with an unchanged baseURL the reverse order
    // would remove the page just set.
    releaseServedPage();
    JOVURLProtocol &protocol = JOVURLProtocol::sharedProtocol();
    // Kept in decoded form, because onUrlChanged compares it with the file path taken from a URL.
    m_servedPage = UrlText::percentDecoded(baseURL);
    m_servedRoot = bookFolder;
    protocol.setPage(m_servedPage, string.toUtf8());
    protocol.addRoot(m_servedRoot);
    // The new page replaces the laid-out one from now on. The load's own
    // handling may wait behind another view's script call after the web
    // engine has already reported it loaded; until that handling finishes,
    // nothing may take the old layout for the new one.
    setBLoadFinished(false);
    m_loading = true;
    // Counts requested loads, so a typesetting poll for the previous page stops as soon as a new
    // one is asked for.
    ++m_loads;
    // Only markup that names the math script makes the finished load wait in afterTypesetting.
    m_typesetsMath = string.contains(JOVURLProtocol::mathScriptURL());
    m_page->load(JOVURLProtocol::fileURL(m_servedPage));
}

void JOVWebView::stopLoading()
{
    m_page->triggerAction(QWebEnginePage::Stop);
}

void JOVWebView::setDrawsBackground(bool draws)
{
    m_page->setBackgroundColor(draws ? QColor(Qt::white) : QColor(Qt::transparent));
}

void JOVWebView::post(std::function<void()> event)
{
    // The web engine's own callbacks must return before any script call
    // can be answered, so page events are handled from the event loop.
    const int generation = m_generation;
    // With this as context, Qt drops the queued call if the view is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this, generation, event = std::move(event)]() mutable {
            // The generation is compared when the event finally runs, as it may be held in
            // m_pending. An event posted in generation 4 does nothing once resetState has moved on
            // to 5.
            deliver([this, generation, event = std::move(event)] {
                if (generation == m_generation)
                    event();
            });
        },
        Qt::QueuedConnection);
}

// Runs the event now, or holds it while a script call of any view is waiting. It is also held when
// earlier events are still queued, which keeps them in order.
void JOVWebView::deliver(std::function<void()> event)
{
    if (JOVScriptBridge::anyWaiting() || !m_pending.isEmpty()) {
        m_pending.append(std::move(event));
        return;
    }
    event();
}

void JOVWebView::deliverPending()
{
    // An event may wait for the page script, during which the view may go.
    const QPointer<JOVWebView> alive(this);
    // Every condition is tested again for each event: the one just run may have started a new
    // wait, deleted the view or emptied the list. An event is taken off the list before it runs,
    // so it cannot run twice.
    while (alive && !m_pending.isEmpty() && !JOVScriptBridge::anyWaiting())
        m_pending.takeFirst()();
}

// A navigation the view refused is reported as a load that started and
// failed; only the view's own loads reach the sequencer.
void JOVWebView::onLoadingChanged(const QWebEngineLoadingInfo &info)
{
    if (!JOVNavigationDecider::loadsInView(info.url(), m_servedPage, {strPath(), strOrgPath()}))
        return;
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
        // Set at once, while the load number rises only in the posted step, in order with the
        // other held events.
        m_loading = true;
        post([this] {
            ++m_loadNumber;
            m_anchorPages.clear();
            m_sequencer->loadStarted();
        });
        return;
    }
    m_loading = false;
    // Any status other than success counts as a failure, a stopped load included.
    const bool ok = info.status() == QWebEngineLoadingInfo::LoadSucceededStatus;
    // m_countsOnly is read when this runs, so setCountsOnly still takes effect until then.
    const auto finished = [this, ok] {
        if (m_countsOnly)
            countLoaded(ok);
        else
            m_sequencer->loadFinished(ok);
    };
    // A failed load has no formulas to wait for and is reported straight away.
    if (ok && m_typesetsMath)
        afterTypesetting(finished);
    else
        post(finished);
}

// A page's formulas are typeset after the page has loaded; its layout, and
// with it the page count and every position, waits until they are drawn.
// Asked without waiting, so that nothing else is held meanwhile.
void JOVWebView::afterTypesetting(std::function<void()> next, qint64 startedMs)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // A negative start marks the first call. Later polls pass the first time on, so the limit
    // covers the whole wait and not each poll.
    if (startedMs < 0)
        startedMs = now;
    const int generation = m_generation;
    const int loads = m_loads;
    m_page->runJavaScript(
        QStringLiteral("(window.KavoMath && window.KavoMath.state) || '';"),
        [this, alive = QPointer<JOVWebView>(this), generation, loads, startedMs, next = std::move(next)](
            const QVariant &state) {
            // alive is tested before any member is read. A reset, a newer request or a load in
            // progress drops the callback without calling next.
            if (!alive || generation != m_generation || loads != m_loads || m_loading)
                return;
            // Only the state "loading" keeps waiting. An empty answer, any other state or a wait
            // of MathTypesetMilliseconds lets the page go on.
            const bool waiting = state.toString() == u"loading"
                && QDateTime::currentMSecsSinceEpoch() - startedMs < MathTypesetMilliseconds;
            if (!waiting) {
                post(next);
                return;
            }
            // Asks again after 20 ms. The conditions are repeated because a new load may begin in
            // between.
            QTimer::singleShot(20, this, [this, generation, loads, startedMs, next] {
                if (generation == m_generation && loads == m_loads && !m_loading)
                    afterTypesetting(next, startedMs);
            });
        });
}

// Has to be called again after clearForReuse, since resetState turns counting off. Turning it off
// here also discards the given anchors and marks.
void JOVWebView::setCountsOnly(bool countsOnly, const QStringList &anchors, const QString &marks)
{
    m_countsOnly = countsOnly;
    m_countAnchors = countsOnly ? anchors : QStringList();
    m_countMarks = countsOnly ? marks : QString();
    m_countedMarks.clear();
}

// A counting view's finished load: one call that waits for nothing, so that
// counting never holds the GUI thread nor another view's script call.
void JOVWebView::countLoaded(bool ok)
{
    if (!m_actionDelegate)
        return;
    if (!ok) {
        trace(__LINE__, "onLoadFinished", QStringLiteral("didFailLoadWithError"));
        if (m_actionDelegate->respondsTo(Operation::didFailLoadWithError))
            m_actionDelegate->jovWebViewDidFailLoadWithError(this, QStringLiteral("The page could not be loaded."));
        return;
    }
    // resetState leaves the spine at -1; a view without a chapter set is not counted and sends no
    // finish.
    if (currentSpine() == -1)
        return;
    // Called before the measures are taken, so a page type or split width set by the delegate here
    // still applies.
    if (m_actionDelegate->respondsTo(Operation::jovWebViewWillSplitScript))
        m_actionDelegate->jovWebViewWillSplitScript(this);
    // For page type 2 a page is half the split width, so 1000 gives 500; other types use the
    // widget's width. Type 1 has no gap and the others have 20. layoutPage must use the same
    // measures, or counted and shown page numbers would differ.
    const int width = pageType() == 2 ? splitWidth() / 2 : this->width();
    const int gap = pageType() == 1 ? 0 : 20;
    const int load = m_loadNumber;
    const QPointer<JOVWebView> alive(this);
    m_script->countPage(
        orientation(), width, height(), gap, m_countAnchors,
        [this, alive, load](const QString &answer) {
            if (!alive)
                return;
            deliver([this, alive, load, answer] {
                // A newer load has started meanwhile: its own answer counts.
                if (alive && load == m_loadNumber && !m_loading)
                    takeCount(answer);
            });
        },
        m_countMarks);
}

void JOVWebView::takeCount(const QString &answer)
{
    // An empty or malformed answer yields an empty object and so a count of 0.
    const QJsonObject result = QJsonDocument::fromJson(answer.toUtf8()).object();
    const double count = result.value(QStringLiteral("pages")).toDouble(0);
    setNumberOfPages(std::isfinite(count) ? std::max(0, int(count)) : 0);
    if (answer.isEmpty())
        trace(__LINE__, __func__, QStringLiteral("Initialize PAGES error"));
    const QPointer<JOVWebView> alive(this);
    if (numberOfPages() > 0) {
        const QJsonObject pages = result.value(QStringLiteral("anchorPages")).toObject();
        // A page value that is not a whole number is stored as -1.
        for (auto it = pages.begin(); it != pages.end(); ++it)
            m_anchorPages.insert(it.key(), it.value().toInt(-1));
        takeAnchors(result.value(QStringLiteral("anchors")).toString());
        m_countedMarks = result.value(QStringLiteral("marks")).toArray().toVariantList();
        // The view is taken to be on page 1, and the percentage follows from it: with 4 pages it
        // becomes 25.
        setCurrentPage(1);
        updatePositionSyncPageIndex();
        if (m_actionDelegate && m_actionDelegate->respondsTo(Operation::jovWebViewCalAnnotation))
            m_actionDelegate->jovWebViewCalAnnotation(this);
        if (!alive)
            return;
    }
    // The finish is sent even for 0 pages, so the delegate still gets an answer. Unlike
    // finishLater, it does not wait for the finish delay.
    setLoadOrder(0);
    setBLoadFinished(true);
    sendFinish();
}

// Only leaves a trace; the sequence goes on whatever the state is.
void JOVWebView::checkReady()
{
    if (m_script->readyState() != QStringLiteral("complete"))
        trace(__LINE__, "finishLoad", QStringLiteral("webViewDidFinishLoad not loaded"));
}

void JOVWebView::finishLater()
{
    // The flag is set now, while the delegate hears of the finish only after the delay. A reset in
    // between cancels the call.
    setBLoadFinished(true);
    const int generation = m_generation;
    // A negative delay counts as 0, and even then the call comes from the event loop.
    QTimer::singleShot(std::max(0, finishDelay()), Qt::PreciseTimer, this, [this, generation] {
        deliver([this, generation] {
            if (generation == m_generation)
                sendFinish();
        });
    });
}

void JOVWebView::sendFinish()
{
    if (m_actionDelegate && m_actionDelegate->respondsTo(Operation::jovWebViewDidFinishLoad))
        m_actionDelegate->jovWebViewDidFinishLoad(this);
}

// Lays the page out through the script and returns the page count, which is 0 when the answer is
// no number or the view has gone.
int JOVWebView::layoutPage()
{
    const int width = pageType() == 2 ? splitWidth() / 2 : this->width();
    const int gap = pageType() == 1 ? 0 : 20;
    const QPointer<JOVWebView> alive(this);
    const QVariant pages = m_script->initPage(orientation(), width, height(), gap, currentSpine());
    if (!alive)
        return 0;
    bool ok = false;
    const double count = pages.toDouble(&ok);
    // Non-finite values are caught before the conversion to int, which is undefined for them, and
    // negative counts become 0.
    setNumberOfPages(ok && std::isfinite(count) ? std::max(0, int(count)) : 0);
    if (!ok)
        trace(__LINE__, __func__, QStringLiteral("Initialize PAGES error : %1").arg(pages.toString()));
    if (numberOfPages() > 0) {
        const int flow = m_script->pageFlow();
        if (!alive)
            return 0;
        setPageFlow(flow);
    }
    return numberOfPages();
}

// The book's body path becomes the page's; the start of the range the
// script finds for the position, none when it finds no range (or the view
// went while it waited).
std::optional<QString> JOVWebView::startCfiOfXPath(const QString &xpath, int offset)
{
    // The argument has to be in the book's form: a path already converted would gain the two DIV
    // steps again. The converted path stays in moveXPath.
    setMoveXPath(QString(xpath).replace(BookBodyPath, PageBodyPath));
    const QPointer<JOVWebView> alive(this);
    const QString cfi = m_script->xpathToCfi2(moveXPath(), offset);
    // The script answers a range as parts separated by commas, and the first part is returned:
    // "a,b,c" gives "a". An answer without a comma counts as no range.
    if (!alive || !cfi.contains(QLatin1Char(',')))
        return std::nullopt;
    return cfi.section(QLatin1Char(','), 0, 0);
}

void JOVWebView::moveToXPathTarget()
{
    const QPointer<JOVWebView> alive(this);
    const std::optional<QString> cfi = startCfiOfXPath(moveXPath(), moveXPathOffset());
    if (!alive)
        return;
    // Load order 4 makes moveForLoadOrder go to the CFI stored here. Without a range the order
    // falls to 0, which only reads the current page, and the delegate is told of the failure.
    if (cfi) {
        setMoveCFI(*cfi);
        setLoadOrder(4);
        return;
    }
    setLoadOrder(0);
    if (m_actionDelegate && m_actionDelegate->respondsTo(Operation::XPathToCfiResult))
        m_actionDelegate->jovWebViewXPathToCfiResult(this, false);
}

void JOVWebView::readAnchors()
{
    const QPointer<JOVWebView> alive(this);
    const QString list = getAnchorsList();
    if (alive)
        takeAnchors(list);
}

void JOVWebView::takeAnchors(const QString &list)
{
    // Cleared before parsing, so an empty or malformed list leaves no anchors of the previous page
    // behind.
    m_anchors.clear();
    if (list.isEmpty())
        return;
    // The list comes as bare objects separated by commas, so brackets make it an array. Raw
    // control characters are not allowed inside JSON strings and would fail the whole parse.
    const QString json = QStringLiteral("[ %1 ]").arg(NSStringHTML::stringByRemovingControlCharacters(list));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        trace(__LINE__, __func__, QStringLiteral("json parser error : %1").arg(error.errorString()));
        return;
    }
    for (const QJsonValue &value : document.array()) {
        // A missing key reads as an empty string, so an incomplete entry still becomes an anchor.
        const QJsonObject link = value.toObject();
        auto anchor = std::make_shared<JOVePubAnchor>();
        anchor->setId(link.value(QStringLiteral("id")).toString());
        anchor->setAnchor(link.value(QStringLiteral("anchor")).toString());
        anchor->setHref(JOVNavigationPolicy::decodedPath(link.value(QStringLiteral("href")).toString()));
        anchor->setText(JOVePubAnchor::unescapedText(link.value(QStringLiteral("next")).toString()));
        anchor->setTargetId(QStringLiteral(""));
        anchor->setTargetHref(QStringLiteral(""));
        anchor->setTargetText(QStringLiteral(""));
        anchor->setTargetAnchor(QStringLiteral(""));
        anchor->setTargetSpineIdx(-1);
        m_anchors.append(anchor);
    }
}

// Goes to the position the load was started for: 1 a page, 2 a percentage, 3 an anchor, 4 a CFI.
// Any other order keeps the place where the page stands and reads its number from the script.
void JOVWebView::moveForLoadOrder()
{
    const QPointer<JOVWebView> alive(this);
    switch (loadOrder()) {
    case 1:
        moveToPage(currentPage());
        if (alive)
            updatePositionSyncPageIndex();
        break;
    case 2:
        // The page has to be worked out before the move: 50 percent of 9 pages is 4.5, cut to page
        // 4. The percentage is not recomputed from that page here, so it stays at 50.
        updatePositionSyncPagePercent();
        moveToPage(currentPage());
        break;
    case 3:
        moveToAnchor(moveAnchor());
        if (alive)
            setCurrentPage();
        break;
    case 4:
        moveToCFI(moveCFI());
        if (alive)
            setCurrentPage();
        break;
    default:
        setCurrentPage();
        break;
    }
    // The order serves one load; without a new one the next load takes the default case.
    if (alive)
        setLoadOrder(0);
}

// ---------------------------------------------------------------------------
// Navigations and reports

bool JOVWebView::decideNavigation(const QUrl &url, int type, bool isMainFrame)
{
    const Decision decision = JOVNavigationDecider::navigation(
        url, QWebEnginePage::NavigationType(type), isMainFrame, {strPath(), strOrgPath()});
    if (decision.proceed())
        return true;
    // The decision is copied into the event, because the delegate is called only after the engine
    // has its answer.
    if (decision.action != Action::Refused)
        post([this, decision] { dispatch(this, decision, false); });
    return false;
}

// A link to a fragment of the page itself never asks for a navigation: the
// web engine only moves within the document. It is taken as the link it
// is, and the page's address is set back so that the next one is seen too.
void JOVWebView::onUrlChanged(const QUrl &url)
{
    // Only a fragment of the page now being served is handled here.
    if (!url.hasFragment() || m_servedPage.isEmpty() || JOVURLProtocol::filePath(url) != m_servedPage)
        return;
    const qint64 sinceInput = m_userInput.isValid() ? m_userInput.elapsed() : -1;
    const Decision decision =
        JOVNavigationDecider::fragment(url, m_servedPage, {strPath(), strOrgPath()}, sinceInput);
    if (decision.action != Action::Refused && !decision.proceed())
        post([this, decision] { dispatch(this, decision, false); });
    // The address change this causes has no fragment, so it ends at the first test above and does
    // not repeat itself.
    m_script->runLater(QStringLiteral("history.replaceState(null, '', location.pathname);"));
}

void JOVWebView::onReport(const QString &name, const QString &payload)
{
    const Decision decision = JOVNavigationDecider::report(name, payload, m_servedRoot);
    // Log reports are traced at once without passing through post.
    if (decision.action == Action::Log) {
        trace(__LINE__, __func__, decision.payload);
        return;
    }
    if (decision.action == Action::Refused || decision.action == Action::TouchIgnored || decision.proceed())
        return;
    // Only this report makes dispatch look at the selection; other touches just store the point.
    const bool touchEnd = name.compare(QStringLiteral("touchend:"), Qt::CaseInsensitive) == 0;
    post([this, decision, touchEnd] { dispatch(this, decision, touchEnd); });
}

// Keeps the page on a whole page after any scroll.
void JOVWebView::snapScroll()
{
    // Pages follow the content's own direction (rightwards, leftwards or
    // downwards); only the page script knows where the current one lies.
    if (numberOfPages() < 2 || currentPage() < 1)
        return;
    // The scroll may raise another scroll signal and so another snap; this settles once the
    // position no longer changes.
    m_script->scrollToPage(currentPage());
}

void JOVWebView::contextMenuEvent(QContextMenuEvent *event)
{
    // The web engine waits for this handler, so the selection is taken from
    // what the page last reported rather than from a script call.
    const QString selected = m_page->selectedText();
    if (!selected.isEmpty()) {
        // The delegate is tested when the event runs, as it may have been removed by then.
        post([this, selected] {
            if (m_actionDelegate)
                m_actionDelegate->jovWebViewSelectionData(this, selected);
        });
        return;
    }
    // Only these exact values open the menu. 16 is TraceBit alone, and 63 has the six lowest bits
    // set, TraceBit among them.
    if (m_Debug() != 16 && m_Debug() != 63)
        return;
    // popup returns at once, so the menu has to delete itself when it closes.
    QMenu *menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}
