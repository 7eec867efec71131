// The engine view's background counting of a book's pages in off-screen web views, and its end.

#include "JOVePubMacView.h"
#include "JOVePubMacViewNotify.h"
#include "JOVePubMacViewPrivate.h"

#include "AnchorArchive.h"
#include "DataManager.h"
#include "JOVCountingPages.h"
#include "JOVPageCache.h"
#include "JOVScriptBridge.h"
#include "JOVSpinePageBuilder.h"
#include "JOVWebView.h"
#include "ObjectValue.h"

#include <QTimer>

#include <algorithm>

using namespace JOVePubMacViewPrivate;

namespace {

// Loads of an item that gave no pages before it counts as one page.
const int EmptyLoadRetries = 2;

} // namespace

// While counting, a counting view lays out, reads links and finds its
// table-of-contents pages in one call that waits for nothing. Its page is
// built on a worker thread, the next ones ahead of their turn, so that the
// GUI thread stays free for the reader while a book is counted.
void JOVePubMacView::loadCountingPage(JOVWebView *webView, int spine)
{
    const int width = JOVSpinePageBuilder::pageWidth(*webView);
    builtPages().prepare(*m_builder, spine, width);
    const QPointer<JOVWebView> view(webView);
    const int generation = m_countingGeneration;
    m_countingPages->take(spine, width, this, [this, view, spine, generation](const JOVCountingPages::Page &page) {
        if (m_closed || !view || !m_builder || generation != m_countingGeneration || !countingRuns()
            || m_countingSpine.value(view, -2) != spine)
            return;
        QStringList fragments;
        tocFragments(m_arrToc, spine, fragments);
        view->setCountsOnly(true, fragments, countingMarks(spine));
        builtPageLoaded(view, spine, m_builder->loadBuiltPage(view, spine, page));
    });
    prepareCountingPages(width);
}

// The items the counting views take next, in spine order.
void JOVePubMacView::prepareCountingPages(int width)
{
    const QStringList idrefs = spineIdrefs();
    const QList<int> inFlight = m_countingSpine.values();
    int ahead = 0;
    for (int i = 0; i < idrefs.size() && ahead < m_countingViews.size(); ++i) {
        if (m_dictSpine.value(idrefs.at(i)).isValid() || inFlight.contains(i))
            continue;
        m_countingPages->prepare(*m_builder, i, width);
        ++ahead;
    }
}

// ---------------------------------------------------------------------------
// Page counting

bool JOVePubMacView::isCountingView(const JOVWebView *webView) const
{
    for (const QPointer<JOVWebView> &view : m_countingViews) {
        if (view == webView)
            return true;
    }
    return false;
}

QList<JOVWebView *> JOVePubMacView::countingViews() const
{
    QList<JOVWebView *> views;
    for (const QPointer<JOVWebView> &view : m_countingViews) {
        if (view)
            views.append(view);
    }
    return views;
}

bool JOVePubMacView::countingRuns() const
{
    return !m_bLoadFinished;
}

// The background web view; further counting views are made only while
// counting runs.
void JOVePubMacView::_setupBackgroundWebView()
{
    m_countingViews.removeAll(nullptr);
    ensureCountingViews(std::max<int>(1, int(m_countingViews.size())));
}

// A page web view no reader sees: an off-screen window, never hidden, so
// that its page answers (counting and search).
JOVWebView *JOVePubMacView::offscreenWebView()
{
    auto *webView = new JOVWebView(this);
    webView->setWindowFlag(Qt::Window);
    webView->setAttribute(Qt::WA_DontShowOnScreen);
    webView->setAttribute(Qt::WA_QuitOnClose, false);
    webView->setActionDelegate(this);
    webView->setDebug(m_Debug);
    return webView;
}

void JOVePubMacView::ensureCountingViews(int count)
{
    m_countingViews.removeAll(nullptr);
    const QRectF r = pageRect();
    while (m_countingViews.size() < count) {
        JOVWebView *webView = offscreenWebView();
        webView->resize(r.size().toSize());
        webView->show();
        m_countingViews.append(webView);
    }
    for (const QPointer<JOVWebView> &webView : std::as_const(m_countingViews)) {
        webView->resize(r.size().toSize());
        webView->setOrientation(_isDualMode() ? 0 : 1);
        webView->setPageType(_isDualMode() ? 2 : 1);
        webView->setSplitWidth(int(r.width()));
    }
    m_uBackgroundWebView = m_countingViews.value(0);
}

bool JOVePubMacView::_loadBackgroundWebView()
{
    if (m_closed || m_bLoadFinished || m_dictSpine.isEmpty())
        return false;
    const QStringList idrefs = spineIdrefs();
    if (idrefs.isEmpty())
        return false;
    bool started = false;
    ensureCountingViews(m_countingViewCount);
    for (int v = 0; v < m_countingViews.size(); ++v) {
        JOVWebView *webView = m_countingViews.at(v);
        if (m_countingSpine.contains(webView))
            continue;
        int next = -1;
        const QList<int> inFlight = m_countingSpine.values();
        for (int i = 0; i < idrefs.size(); ++i) {
            if (!m_dictSpine.value(idrefs.at(i)).isValid() && !inFlight.contains(i)) {
                next = i;
                break;
            }
        }
        if (next < 0)
            break;
        m_countingSpine.insert(webView, next);
        _loadHTMLWebView(webView, next);
        started = true;
        const int total = int(idrefs.size());
        if (!notify(Op::OnPageCalStatus, [next, total](JOVePubMacViewDelegate &host) { host.OnPageCalStatus(next, total); }))
            return true;
    }
    return started || !m_countingSpine.isEmpty();
}

// Counting goes on from the event loop, never from inside a page's own
// processing, and never while a script call waits.
void JOVePubMacView::continueCounting()
{
    if (m_countingScheduled || m_closed)
        return;
    m_countingScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_countingScheduled = false;
        if (m_closed || m_bLoadFinished)
            return;
        if (JOVScriptBridge::anyWaiting()) {
            QTimer::singleShot(1, this, [this] { continueCounting(); });
            return;
        }
        _loadBackgroundWebView();
        if (m_closed || m_bLoadFinished || !m_countingSpine.isEmpty())
            return;
        for (auto it = m_dictSpine.cbegin(); it != m_dictSpine.cend(); ++it) {
            if (!it.value().isValid())
                return;
        }
        _allSpineLoadFinished();
        if (m_closed)
            return;
        m_ForceDrawPage = false;
        if (m_uMainWebView && m_uMainWebView->bLoadFinished() && m_uMainWebView->currentSpine() >= 0
            && !m_uMainWebView->isLoading()) {
            realignToShownPage();
            // The farther neighbours held back while counting ran.
            if (!m_closed && m_uMainWebView && !m_readyPending)
                _checkNeedLoadWebView(m_uMainWebView->currentSpine());
        }
    });
}

// Input is blocked at every move and unblocked by the host when the move's
// position report arrives. Aligning the spread to the page already shown
// often lands on the spread already reported, and then no report comes: the
// block the reader never asked for would stay until the next click. A move
// that completed at once leaves the block as it found it; one that loads
// (cover shown) keeps it until its report.
void JOVePubMacView::realignToShownPage()
{
    JOVWebView *main = m_uMainWebView;
    if (!main)
        return;
    const bool blocked = preventInteraction();
    _moveToPageIndex(_totalPageCountAtSpine(main->currentSpine(), main->currentPage()));
    if (!m_closed && !blocked && !isCoverShown())
        setPreventInteraction(false);
}

int JOVePubMacView::pagesBeforeItem(int spine)
{
    const QStringList idrefs = spineIdrefs();
    if (spine < 0 || spine >= idrefs.size())
        return -1;
    int pages = 0;
    for (int i = 0; i < spine; ++i) {
        const QVariant count = m_dictSpine.value(idrefs.at(i));
        if (!count.isValid() || count.isNull())
            return -1;
        pages += ObjectValue::intValue(count);
    }
    return pages;
}

// In a spread the left page has an even book page number. While counting
// runs, a spread is first shown from the page its load or step reached (a
// place after a resize, a contents entry, a search hit), which may be the
// right page of its spread; the end of counting would then move every
// spread by one page. As soon as the pages before the shown item are
// known the spread is paired as it will stay. A first page of an item that
// belongs on the right shares its spread with the previous item's last
// page, as soon as a page web view has laid that item out.
bool JOVePubMacView::alignSpreadWhileCounting()
{
    JOVWebView *main = m_uMainWebView;
    if (m_aligningSpread || m_closed || !countingRuns() || !_isDualMode() || !main || m_uSubWebView
        || !isLaidOut(main) || main->pageFlow() != 0)
        return false;
    const int page = main->currentPage();
    if (page < 1 || page > main->numberOfPages())
        return false;
    const int spine = main->currentSpine();
    const int before = pagesBeforeItem(spine);
    if (before < 0 || (before + page) % 2 == 0)
        return false;
    if (page == 1) {
        // The right page of a spread whose left page is the previous
        // item's last: shown together once that item is laid out.
        JOVWebView *previous = _findWebViewAtSpine(spine - 1);
        if (!previous || !isLaidOut(previous))
            return false;
        m_aligningSpread = true;
        _setMainWebView(previous);
        if (!m_closed)
            _setSubWebView(main);
        m_aligningSpread = false;
        return !m_closed && m_uMainWebView == previous && m_uSubWebView == main;
    }
    m_aligningSpread = true;
    main->moveToPage(page - 1);
    m_aligningSpread = false;
    return !m_closed && m_uMainWebView == main && main->currentPage() == page - 1;
}

// Counts arrive while a page or a script call may be busy: the spread is
// paired again from the event loop.
void JOVePubMacView::scheduleSpreadAlignment()
{
    if (m_alignmentScheduled || m_closed || !_isDualMode())
        return;
    m_alignmentScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_alignmentScheduled = false;
        if (m_closed || !countingRuns())
            return;
        if (JOVScriptBridge::anyWaiting()) {
            QTimer::singleShot(1, this, [this] { scheduleSpreadAlignment(); });
            return;
        }
        alignSpreadWhileCounting();
    });
}

void JOVePubMacView::_allSpineLoadFinished()
{
    if (m_bLoadFinished) {
        _updatePageCount();
        return;
    }
    m_bLoadFinished = true;
    m_nTotalPageCount = 0;
    if (m_dictSpine.isEmpty())
        return;
    const QStringList idrefs = spineIdrefs();
    int running = 0;
    for (const QString &idref : idrefs) {
        m_dictSpineTotal.insert(idref, running);
        running += ObjectValue::intValue(m_dictSpine.value(idref));
    }
    m_nTotalPageCount = running;
    const QString tocKey = _bookInfoTocKey();
    const QVariant cachedToc = m_gDataMgr->getContentInfo(content_, tocKey);
    m_dictTocCalList.clear();
    findTocAllLoaded(m_arrToc, cachedToc.toMap());
    numberHitsFoundWhileCounting();
    _updateAllAnnotation();
    if (content_) {
        // One write of the book's cache file for the contents pages, the
        // counts and the links: the file is written whole each time, and a
        // crash never leaves a total without its counts.
        m_gDataMgr->setContent(content_, m_dictTocCalList, tocKey);
        QVariantMap entry;
        entry.insert(JOVPageCache::CountVersionKey, DataManager::PageCacheVersion);
        entry.insert(JOVPageCache::TotalPageKey, m_nTotalPageCount);
        entry.insert(JOVPageCache::SpinePageCountKey, m_dictSpine);
        entry.insert(JOVPageCache::SpinePageCountTotalKey, m_dictSpineTotal);
        m_gDataMgr->setContent(content_, entry, _bookInfoKey());
        m_gDataMgr->setContent(content_, AnchorArchive::archivedData(m_dictAnchors), JOVPageCache::AnchorListKey,
                               true);
    } else {
        m_gDataMgr->setContentBookInfoKeyData(content_, tocKey, m_dictTocCalList);
    }
    releaseCountingViews();
    // The first page is announced before the end of counting.
    if (m_readyPending) {
        finishReady(m_readyNumber);
        if (m_closed)
            return;
    }
    const int total = m_nTotalPageCount;
    if (!notify(Op::OnPageCalEnd, [total](JOVePubMacViewDelegate &host) { host.OnPageCalEnd(1, total); }))
        return;
    _updatePageCount();
}

void JOVePubMacView::_releaseBackgroundWebView()
{
    ++m_countingGeneration;
    if (m_countingPages)
        m_countingPages->clear();
    for (const QPointer<JOVWebView> &webView : std::as_const(m_countingViews)) {
        if (webView && webView->isLoading())
            webView->stopLoading();
    }
    m_countingSpine.clear();
}

// The extra counting views go when counting ends; the background web view stays.
void JOVePubMacView::releaseCountingViews()
{
    _releaseBackgroundWebView();
    while (m_countingViews.size() > 1) {
        JOVWebView *webView = m_countingViews.takeLast();
        releaseWebView(webView);
    }
}

void JOVePubMacView::_clearBackgroundWebView()
{
    m_countingSpine.clear();
    ++m_countingGeneration;
    // Builds still running read the book through the parser.
    if (m_countingPages) {
        m_countingPages->clear();
        m_countingPages->wait();
    }
    for (const QPointer<JOVWebView> &webView : std::as_const(m_countingViews))
        releaseWebView(webView);
    m_countingViews.clear();
    m_uBackgroundWebView = nullptr;
}

bool JOVePubMacView::recordCount(JOVWebView *webView, int pages)
{
    const int spine = webView->currentSpine();
    const QString idref = _spineKey(spine);
    if (idref.isEmpty() || m_dictSpine.value(idref).isValid() || !m_dictSpine.contains(idref))
        return false;
    m_dictSpine.insert(idref, pages);
    m_emptyLoads.remove(spine);
    return true;
}

// A load that gave no pages (or failed) is tried twice more; then the item
// counts as one page so that counting and the reader can go on.
void JOVePubMacView::retryOrCount(JOVWebView *webView)
{
    const int spine = webView->currentSpine();
    if (spine < 0)
        return;
    const int attempts = ++m_emptyLoads[spine];
    if (attempts <= EmptyLoadRetries) {
        trace(TraceErrors, __LINE__, __func__, QStringLiteral("reload spine %1").arg(spine));
        _loadHTMLWebView(webView, spine);
        return;
    }
    recordCount(webView, 1);
    if (isCountingView(webView)) {
        m_countingSpine.remove(webView);
        continueCounting();
        return;
    }
    handleDisplayFinish(webView);
}

void JOVePubMacView::finishCountingView(JOVWebView *webView)
{
    if (m_countingSpine.value(webView, -2) != webView->currentSpine())
        return;
    const bool counted = recordCount(webView, webView->numberOfPages());
    findToc(m_arrToc, webView);
    m_countingSpine.remove(webView);
    if (counted && m_uMainWebView && webView->currentSpine() < m_uMainWebView->currentSpine())
        scheduleSpreadAlignment();
    continueCounting();
}
