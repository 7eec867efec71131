// The engine view's page web views: their pool, frames and spreads, the cover, and the neighbouring items' loads.

#include "JOVePubMacView.h"
#include "JOVePubMacViewPrivate.h"

#include "JOVCountingPages.h"
#include "JOVFacingPage.h"
#include "JOVPageCache.h"
#include "JOVSpinePageBuilder.h"
#include "JOVWebView.h"
#include "JOVePubCoverView.h"

#include <climits>
#include <cmath>

using namespace JOVePubMacViewPrivate;

namespace {

const int PoolSize = 6;

} // namespace

void JOVePubMacView::computeLayoutSize()
{
    const QWidget *top = window();
    const QSize size = top ? top->size() : QSize(0, 0);
    m_nDeviceWidth = size.width();
    m_nDeviceHeight = size.height();
    if (m_UseFixedSize) {
        // Crossed, as the layout has always taken them.
        m_nDeviceWidth = int(m_UseFixedHeight);
        m_nDeviceHeight = int(m_UseFixedWidth);
    }
}

QRectF JOVePubMacView::pageRect() const
{
    return JOVPageCache::pageRect(m_nDeviceWidth, m_nDeviceHeight, m_flLeftMargin, m_flTopMargin,
                                  m_UseViewLeftMargin, m_UseViewTopMargin);
}

QRectF JOVePubMacView::leftHalf() const
{
    const QRectF r = pageRect();
    return QRectF(r.x(), r.y(), r.width() / 2, r.height());
}

QRectF JOVePubMacView::rightHalf() const
{
    const QRectF r = pageRect();
    return QRectF(r.x() + r.width() / 2, r.y(), r.width() / 2, r.height());
}

JOVWebView *JOVePubMacView::facingWebView() const
{
    return m_facing ? m_facing->webView() : nullptr;
}

// A vertical item's pages follow each other downwards, so the main web view
// shows one page of its spread; the facing page shows the other one.
void JOVePubMacView::updateFacingPage()
{
    JOVWebView *main = m_uMainWebView;
    const bool subShown = m_uSubWebView && m_uSubWebView != main && isWebViewShown(m_uSubWebView);
    if (m_closed || subShown || !JOVFacingPage::needed(main, _isDualMode(), int(pageRect().width()))) {
        if (m_facing)
            hideWebView(m_facing->webView());
        return;
    }
    if (!m_facing) {
        m_facing = std::make_unique<JOVFacingPage>(
            uCaptureView, [this](JOVWebView *webView, int spine) { return _loadHTMLWebView(webView, spine); },
            [this](JOVWebView *webView) {
                const QPointer<JOVWebView> alive(webView);
                drawFacingMarks(webView->currentSpine());
                if (alive)
                    showSearchMark(webView);
            });
        m_facing->webView()->setDebug(m_Debug);
    }
    setWebViewFrame(m_facing->webView(), main->pageFlow() == 2 ? rightHalf() : leftHalf());
    m_facing->follow(main);
    showWebView(m_facing->webView());
}

void JOVePubMacView::applyBackground(const QColor &color)
{
    m_background = color;
    const auto paint = [&color](QWidget *widget) {
        if (!widget)
            return;
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, color);
        widget->setPalette(palette);
        widget->setAutoFillBackground(true);
    };
    paint(this);
    paint(uCaptureView);
    paint(m_backdrop);
    // The cover stands over the pages in their background, also while the
    // settings preview shows the pages in another one.
    if (m_uCoverView)
        m_uCoverView->setBackgroundColor(color);
}

JOVWebView *JOVePubMacView::makePageWebView()
{
    const QRectF r = pageRect();
    // A view left by a closed engine view has its renderer running already.
    JOVWebView *webView = JOVWebView::takeSpare(uCaptureView);
    if (!webView)
        webView = new JOVWebView(uCaptureView);
    webView->setActionDelegate(this);
    webView->setOrientation(_isDualMode() ? 0 : 1);
    webView->setPageType(_isDualMode() ? 2 : 1);
    webView->setSplitWidth(int(r.width()));
    webView->setDrawsBackground(false);
    // The cover waits for the first paint instead (readyContent), so
    // a laid-out page is handled at once.
    webView->setFinishDelay(0);
    webView->setDebug(m_Debug);
    webView->setGeometry(r.toRect());
    webView->show();
    hideWebView(webView);
    return webView;
}

// Every page web view starts a renderer of its own, and its first drawing
// takes the GUI thread for tens of milliseconds: made all at once, they
// held the first page back and then stalled the window in one block. A
// further view is made only when work near `spine` finds no free one.
void JOVePubMacView::growPool(int spine)
{
    if (m_closed || m_arrWebView.isEmpty() || m_arrWebView.size() >= PoolSize || _findNotLoadWebView(spine))
        return;
    m_arrWebView.append(makePageWebView());
}

void JOVePubMacView::loadViewForOrientation()
{
    _releaseBackgroundWebView();
    const Theme theme = marginsFromBookFlag();
    m_flLeftMargin = theme.leftMargin;
    m_flTopMargin = theme.topMargin;
    computeLayoutSize();
    if (parentWidget())
        setGeometry(0, 0, m_nDeviceWidth, m_nDeviceHeight);
    if (uCaptureView)
        uCaptureView->setGeometry(0, 0, m_nDeviceWidth, m_nDeviceHeight);
    if (m_backdrop)
        m_backdrop->setGeometry(0, 0, m_nDeviceWidth, m_nDeviceHeight);
    const QRectF r = pageRect();
    for (JOVWebView *webView : std::as_const(m_arrWebView)) {
        setWebViewFrame(webView, r);
        webView->setOrientation(_isDualMode() ? 0 : 1);
        trace(TraceLayout, __LINE__, __func__,
              QStringLiteral("Create WebView : %1, %2, %3, %4")
                  .arg(r.x(), 0, 'f', 6)
                  .arg(r.y(), 0, 'f', 6)
                  .arg(r.width(), 0, 'f', 6)
                  .arg(r.height(), 0, 'f', 6));
        webView->setSplitWidth(int(r.width()));
    }
    if (m_uCoverView)
        m_uCoverView->setGeometry(r.toRect());
}

void JOVePubMacView::_setTouchRect()
{
    const float w = float(width());
    const float h = float(height());
    if (m_TouchSidePortrait) {
        rtPrevPage = QRectF(0, 0, 0.2f * w, h);
        rtNextPage = QRectF(0.8f * w, 0, 0.2f * w, h);
        rtCenterPage = QRectF(0.2f * w, 0, 0.6f * w, h);
    } else {
        rtPrevPage = QRectF(0, 0, w, 0.2f * h);
        rtNextPage = QRectF(0, 0.8f * h, w, 0.2f * h);
        rtCenterPage = QRectF(0, 0.2f * h, w, 0.6f * h);
    }
}

void JOVePubMacView::setTouchSidePortrait(bool side)
{
    m_TouchSidePortrait = side;
    _setTouchRect();
}

void JOVePubMacView::SetUseFixedSize(bool useFixedSize, int pageType, double width, double height)
{
    m_UseFixedSize = useFixedSize;
    m_PageType = pageType;
    m_UseFixedWidth = width;
    m_UseFixedHeight = height;
    if (m_uCoverView)
        m_uCoverView->setUseFixedSize(useFixedSize, pageType, width, height);
}

QRectF JOVePubMacView::GetEngineFrameSize(int kind) const
{
    switch (kind) {
    case 2:
        return m_uMainWebView ? QRectF(m_uMainWebView->geometry()) : pageRect();
    case 1:
        return uCaptureView ? QRectF(uCaptureView->geometry()) : QRectF();
    case 0:
        return QRectF(geometry());
    default:
        return pageRect();
    }
}

void JOVePubMacView::setBackgroundForPreview(const QColor &color)
{
    applyBackground(color);
}

void JOVePubMacView::setViewHideAllForPreview(bool hide)
{
    // Covered, not hidden: a hidden page may not answer its script.
    if (!m_uCoverView)
        return;
    if (hide) {
        const bool coveredForLoad = isCoverShown() && !m_coverForPreview;
        showCover();
        m_coverForPreview = !coveredForLoad;
        // The memo icons stand above the cover, beside pages the preview
        // hides: they go with them, and come back when the pages show.
        _clearMemoIcon();
    } else if (m_coverForPreview) {
        hideCover();
        _showMemoIcon();
    }
    // Otherwise settings applied as the preview ended are being laid out:
    // the half-made page stays covered until it is ready.
}

void JOVePubMacView::addObserverView(JOVWebView *webView)
{
    if (!webView || m_arrObserverViews.contains(webView))
        return;
    webView->setBTouched(true);
    m_arrObserverViews.append(webView);
}

void JOVePubMacView::removeObserverView(JOVWebView *webView)
{
    if (!webView)
        return;
    webView->setBTouched(false);
    m_arrObserverViews.removeAll(webView);
}

void JOVePubMacView::clearObserverView()
{
    for (const QPointer<JOVWebView> &webView : std::as_const(m_arrObserverViews)) {
        if (webView)
            webView->setBTouched(false);
    }
    m_arrObserverViews.clear();
}

// ---------------------------------------------------------------------------
// Page web views and the cover

void JOVePubMacView::showWebView(JOVWebView *webView)
{
    if (!webView)
        return;
    m_shownViews.insert(webView);
    webView->raise();
    if (m_uCoverView && m_uCoverView->isVisible())
        m_uCoverView->raise();
}

void JOVePubMacView::hideWebView(JOVWebView *webView)
{
    if (!webView)
        return;
    m_shownViews.remove(webView);
    if (m_backdrop)
        webView->stackUnder(m_backdrop);
}

bool JOVePubMacView::isWebViewShown(const JOVWebView *webView) const
{
    return m_shownViews.contains(webView);
}

void JOVePubMacView::setWebViewFrame(JOVWebView *webView, const QRectF &frame)
{
    if (webView && webView->geometry() != frame.toRect())
        webView->setGeometry(frame.toRect());
}

void JOVePubMacView::releaseWebView(JOVWebView *webView)
{
    if (!webView)
        return;
    if (webView->isLoading())
        webView->stopLoading();
    webView->setActionDelegate(nullptr);
    m_shownViews.remove(webView);
    m_bookmarkPages.remove(webView);
    // Never deleted at once: a callback of this view may be on the stack.
    webView->deleteLater();
}

bool JOVePubMacView::isCoverShown() const
{
    return m_uCoverView && m_uCoverView->isVisible();
}

void JOVePubMacView::showCover()
{
    if (!m_uCoverView)
        return;
    m_coverForPreview = false;
    m_uCoverView->show();
    m_uCoverView->raise();
}

void JOVePubMacView::hideCover()
{
    m_coverForPreview = false;
    if (m_uCoverView)
        m_uCoverView->hide();
}

// A neighbour of the shown item is built on a worker thread like a
// counting page: the reader may be turning pages meanwhile. Until its page
// is built the web view holds the item as one still loading, so that a move
// there waits for it and no other neighbour load takes the view.
void JOVePubMacView::loadNeighbourPage(JOVWebView *webView, int spine)
{
    if (!webView || !m_builder || !_checkSpine(spine))
        return;
    beginLoad(webView);
    if (webView->isLoading())
        webView->stopLoading();
    webView->setCountsOnly(false);
    webView->setCurrentSpine(spine);
    webView->setBLoadFinished(false);
    const int width = JOVSpinePageBuilder::pageWidth(*webView);
    const int build = ++m_neighbourBuildNumber;
    m_neighbourBuilds.insert(webView, build);
    builtPages().prepare(*m_builder, spine, width);
    const QPointer<JOVWebView> view(webView);
    m_countingPages->take(spine, width, this, [this, view, spine, width, build](const JOVCountingPages::Page &page) {
        if (m_closed || !view || !m_builder || m_neighbourBuilds.value(view) != build)
            return;
        m_neighbourBuilds.remove(view);
        if (view->currentSpine() != spine)
            return;
        // Built for a page width the view no longer has.
        if (JOVSpinePageBuilder::pageWidth(*view) != width) {
            _loadHTMLWebView(view, spine);
            return;
        }
        builtPageLoaded(view, spine, m_builder->loadBuiltPage(view, spine, page));
    });
}

JOVWebView *JOVePubMacView::_findWebViewAtSpine(int spine) const
{
    // A web view a re-layout emptied is at no item (-1) yet still holds the
    // page it showed: it never stands for an item before the first.
    if (spine < 0)
        return nullptr;
    for (JOVWebView *webView : m_arrWebView) {
        if (webView->currentSpine() == spine)
            return webView;
    }
    return nullptr;
}

JOVWebView *JOVePubMacView::_findNotLoadWebView(int spine) const
{
    const int last = int(_arrSpine().size()) - 1;
    const int limit = (spine == 0 || spine == last) ? 4 : 2;
    for (JOVWebView *webView : m_arrWebView) {
        if (webView == m_uMainWebView || webView == m_uSubWebView || !webView->bLoadFinished())
            continue;
        if (webView->currentSpine() == -1 || std::abs(webView->currentSpine() - spine) > limit)
            return webView;
    }
    return nullptr;
}

// A move must complete: without a free web view, the one farthest from
// the target that shows neither page gives up its load.
JOVWebView *JOVePubMacView::freeWebViewFor(int spine) const
{
    if (JOVWebView *free = _findNotLoadWebView(spine))
        return free;
    JOVWebView *farthest = nullptr;
    int distance = -1;
    for (JOVWebView *webView : m_arrWebView) {
        if (webView == m_uMainWebView || webView == m_uSubWebView)
            continue;
        const int d = webView->currentSpine() < 0 ? INT_MAX : std::abs(webView->currentSpine() - spine);
        if (d > distance) {
            distance = d;
            farthest = webView;
        }
    }
    if (farthest && farthest->isLoading())
        farthest->stopLoading();
    return farthest;
}

void JOVePubMacView::_setMainWebView(JOVWebView *webView)
{
    if (!webView)
        return;
    const QRectF r = pageRect();
    if (webView == m_uMainWebView) {
        setWebViewFrame(webView, r);
        showWebView(webView);
        if (!_isDualMode())
            _checkNeedLoadWebView(webView->currentSpine());
        return;
    }
    const bool hadMain = !m_uMainWebView.isNull();
    // Another page is shown: a spread of two items ends with it.
    if (m_uSubWebView && m_uSubWebView != webView)
        dropSubWebView();
    if (m_uMainWebView) {
        removeObserverView(m_uMainWebView);
        setWebViewFrame(m_uMainWebView, r);
        hideWebView(m_uMainWebView);
    }
    if (m_uSubWebView == webView)
        m_uSubWebView = nullptr;
    m_uMainWebView = webView;
    setWebViewFrame(webView, r);
    showWebView(webView);
    addObserverView(webView);
    if (hadMain && !_isDualMode())
        _checkNeedLoadWebView(webView->currentSpine());
    updateFacingPage();
}

void JOVePubMacView::dropSubWebView()
{
    JOVWebView *sub = m_uSubWebView;
    if (!sub)
        return;
    removeObserverView(sub);
    setWebViewFrame(sub, pageRect());
    hideWebView(sub);
    m_uSubWebView = nullptr;
}

void JOVePubMacView::_setSubWebView(JOVWebView *webView)
{
    if (!webView || !m_uMainWebView)
        return;
    setWebViewFrame(m_uMainWebView, leftHalf());
    m_uSubWebView = webView;
    setWebViewFrame(webView, rightHalf());
    m_uMainWebView->moveToLastPage();
    if (m_closed || !m_uSubWebView)
        return;
    webView->moveToFirstPage();
    if (m_closed)
        return;
    showWebView(webView);
    _checkNeedLoadWebView(webView->currentSpine());
    addObserverView(webView);
    updateFacingPage();
}

bool JOVePubMacView::_checkNeedLoadWebView(int spine)
{
    const int n = int(_arrSpine().size());
    if (spine < 0 || spine >= n)
        return false;
    const auto missing = [&](int index) { return index >= 0 && index < n && !_findWebViewAtSpine(index); };
    QList<int> order;
    if (spine == 0)
        order = {1, 2, 3, 4, 5};
    else if (spine == n - 1)
        order = {spine - 1, spine - 2, spine - 3, spine - 4, spine - 5};
    else
        order = {spine - 2, spine - 1, spine + 1, spine + 2, spine + 3};
    // While the book is counted, only the items a page turn reaches next
    // are laid out for display: every further one would lay out again what
    // the counting views lay out, and draw beside them on the GUI thread.
    // The rest follow when counting ends.
    const bool counting = countingRuns();
    for (int index : std::as_const(order)) {
        if (!missing(index) || (counting && std::abs(index - spine) > 1))
            continue;
        growPool(spine);
        JOVWebView *webView = _findNotLoadWebView(spine);
        if (!webView) {
            trace(TraceErrors, __LINE__, __func__,
                  QStringLiteral("_checkNeedLoadWebView %1 not find").arg(index - spine));
            if (spine != 0 && spine != n - 1)
                return false;
            continue;
        }
        loadNeighbourPage(webView, index);
        return true;
    }
    return false;
}
