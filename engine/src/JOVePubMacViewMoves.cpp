// The engine view's moves: page arithmetic, page steps, moves to an item's edge, a page, a link or a place.

#include "JOVePubMacView.h"
#include "JOVePubMacViewNotify.h"
#include "JOVePubMacViewPrivate.h"

#include "JOVPageCache.h"
#include "JOVWebView.h"

#include <cstdio>
#include <functional>

using namespace JOVePubMacViewPrivate;

// Turns requests to turn a page, follow a link or go to a stored place into moves of the web
// views. Book-wide page numbers go through _moveToPageIndex, which in two-page mode pairs an even
// left page with the odd one after it, in one web view or two. While pages are still being counted
// such numbers are of no use, so steps go by the position inside the current item instead. An item
// that is laid out is moved directly; one that is not gets its target set first and reaches it
// through its load. Many steps can end with the view closed, so m_closed is tested again before
// work goes on.
std::optional<QVariantMap> JOVePubMacView::_pageInfo(int page) const
{
    QStringList idrefs;
    if (m_arrSpines) {
        for (const QVariant &entry : *m_arrSpines)
            idrefs.append(entry.toMap().value(QStringLiteral("idref")).toString());
    }
    const std::optional<JOVPageCache::PageInfo> info =
        JOVPageCache::pageInfo(page, idrefs, m_dictSpine, m_bLoadFinished, m_nTotalPageCount);
    if (!info)
        return std::nullopt;
    return QVariantMap{{QStringLiteral("spine"), info->spine}, {QStringLiteral("page"), info->page}};
}

// The reverse of _pageInfo: from an item and a page in it to the page in the book. The idrefs must
// keep the spine's order, as the spine number refers to it. A result of -1 means the page is not
// known, which moveToPageOfView tests for.
int JOVePubMacView::_totalPageCountAtSpine(int spine, int page) const
{
    QStringList idrefs;
    if (m_arrSpines) {
        for (const QVariant &entry : *m_arrSpines)
            idrefs.append(entry.toMap().value(QStringLiteral("idref")).toString());
    }
    return JOVPageCache::totalPageCountAtSpine(spine, page, idrefs, m_dictSpineTotal, m_bLoadFinished);
}

// Shows the given book page. False means the page is out of range or cannot be resolved, or that
// no web view was free for the right page; true means the request was dealt with, which includes a
// load still under way and a view closed meanwhile.
bool JOVePubMacView::_moveToPageIndex(int page)
{
    _closePopupMenu(true);
    // Page 0 is allowed in two-page mode because steps are two pages long: going back from page 2
    // asks for 0 and from page 3 for 1, and both show the first page alone.
    const int lowest = _isDualMode() ? 0 : 1;
    if (page < lowest || page > m_nTotalPageCount)
        return false;
    setPreventInteraction(true);
    if (countingRuns())
        return true;
    const QRectF r = pageRect();
    // Each move starts from one web view on the full page area; the branches below narrow it or
    // add a second one as needed.
    dropSubWebView();
    if (m_uMainWebView)
        setWebViewFrame(m_uMainWebView, r);
    const auto at = [this](int p) -> std::optional<std::pair<int, int>> {
        const std::optional<QVariantMap> info = _pageInfo(p);
        if (!info)
            return std::nullopt;
        return std::make_pair(info->value(QStringLiteral("spine")).toInt(), info->value(QStringLiteral("page")).toInt());
    };
    if (!_isDualMode()) {
        const auto target = at(page);
        if (!target)
            return false;
        if (JOVWebView *webView = _findWebViewAtSpine(target->first)) {
            if (!webView->bLoadFinished())
                showCover();
            _setMainWebView(webView);
            if (m_closed)
                return true;
            moveOrTarget(webView, target->second);
            return true;
        }
        if (!prepareContent())
            return true;
        showCover();
        // The target page and its load order are set before the load starts, since the load is
        // what brings the view to them.
        m_uMainWebView->setCurrentPage(target->second);
        m_uMainWebView->setLoadOrder(1);
        _loadHTMLWebView(m_uMainWebView, target->first);
        return true;
    }
    // The first page has no partner and stands alone in the right half.
    if (page <= 1) {
        const auto target = at(1);
        if (!target)
            return false;
        if (JOVWebView *webView = _findWebViewAtSpine(target->first)) {
            _setMainWebView(webView);
            setWebViewFrame(webView, rightHalf());
            moveOrTarget(webView, target->second);
            return true;
        }
        if (!prepareContent())
            return true;
        showCover();
        setWebViewFrame(m_uMainWebView, rightHalf());
        m_uMainWebView->setCurrentPage(target->second);
        m_uMainWebView->setLoadOrder(1);
        _loadHTMLWebView(m_uMainWebView, target->first);
        return true;
    }
    // Rounds down to the left page of the spread: 7 gives 6, so pages 6 and 7 are shown, and
    // asking for 6 gives the same pair.
    const int even = page - page % 2;
    const auto left = at(even);
    if (!left)
        return false;
    const auto right = at(even + 1);
    // -1 marks a missing right page, as when an even page is the book's last. It equals no real
    // spine, so the comparisons below stay valid.
    const int rs = right ? right->first : -1;
    const int rp = right ? right->second : -1;
    if (!right || rs != left->first)
        showCover();
    JOVWebView *w = _findWebViewAtSpine(left->first);
    if (!w) {
        if (!prepareContent())
            return true;
        showCover();
        // Just the left page is loaded for now. The flag is set wherever the spread is not
        // complete yet, here and for a left or right page that is still loading.
        m_ForceDrawPage = true;
        m_uMainWebView->setCurrentPage(left->second);
        m_uMainWebView->setLoadOrder(1);
        _loadHTMLWebView(m_uMainWebView, left->first);
        return true;
    }
    if (!w->bLoadFinished())
        showCover();
    _setMainWebView(w);
    if (m_closed)
        return true;
    moveOrTarget(w, left->second);
    if (m_closed)
        return true;
    // A left page still loading holds only its target: pairing it now would
    // move it to its last page before it has any, losing the target. Its
    // own finish moves to the spread again (handleDisplayFinish).
    if (!isLaidOut(w)) {
        showCover();
        m_ForceDrawPage = true;
        return true;
    }
    // The book ends on a left page, so its web view is narrowed to the left half and put on its
    // last page.
    if (!right) {
        setWebViewFrame(w, leftHalf());
        w->moveToLastPage();
        if (!m_closed && isCoverShown())
            readyContent();
        return true;
    }
    // Both pages belong to one item, so a single web view shows the whole spread and no second one
    // is needed.
    if (rs == left->first) {
        _setMainWebView(w);
        if (!m_closed)
            moveOrTarget(w, left->second);
        return true;
    }
    if (JOVWebView *v = _findWebViewAtSpine(rs)) {
        if (!v->bLoadFinished())
            showCover();
        _setSubWebView(v);
        if (!m_closed && isCoverShown())
            readyContent();
        return true;
    }
    // The right page belongs to an item no web view holds. The pool is enlarged before a free view
    // is sought; if there is still none, the move fails with the left page already in place.
    growPool(rs);
    JOVWebView *free = freeWebViewFor(rs);
    if (!free) {
        trace(TraceMoves, __LINE__, __func__, QStringLiteral("webView is NULL"));
        return false;
    }
    if (!prepareContent())
        return true;
    showCover();
    m_ForceDrawPage = true;
    free->setCurrentPage(rp);
    free->setLoadOrder(1);
    _loadHTMLWebView(free, rs);
    _setSubWebView(free);
    return true;
}

// A web view still loading cannot move yet: it is given the page as the
// target of its load instead.
void JOVePubMacView::moveOrTarget(JOVWebView *webView, int page)
{
    // The load order tells the load which target to use: 1 the page, 2 the percentage, 3 the
    // anchor, 4 the CFI and 5 the XPath. It must match the value set along with it.
    if (isLaidOut(webView)) {
        webView->moveToPage(page);
        return;
    }
    webView->setCurrentPage(page);
    webView->setLoadOrder(1);
}

// Both flags are needed: a web view may have finished one document and be loading the next, and
// its pages then belong to the old one.
bool JOVePubMacView::isLaidOut(const JOVWebView *webView)
{
    return webView->bLoadFinished() && !webView->isLoading();
}

// Passes the result of a step through and notes whether it failed, as opposed to there being
// nowhere to go. A step that moved clears the mark.
bool JOVePubMacView::stepped(JOVWebView *webView, bool moved)
{
    m_stepFailed = !moved && webView && webView->lastMoveFailed();
    return moved;
}

// Steps forward by page number once counting is done, and inside the current item before that.
// False means no step was made.
bool JOVePubMacView::_moveToNextPage()
{
    m_stepFailed = false;
    if (!countingRuns())
        return _moveToPageIndex(m_nCurrentPageCount + (_isDualMode() ? 2 : 1));
    JOVWebView *main = m_uMainWebView;
    if (!main || !main->enableMoveToNext())
        return false;
    if (!_isDualMode())
        return stepped(main, main->moveToNextPage());
    if (JOVWebView *sub = m_uSubWebView; sub && isLaidOut(sub)) {
        // A spread of two items: the next one begins on the right item's
        // second page.
        _setMainWebView(sub);
        if (m_closed)
            return true;
        if (sub->numberOfPages() >= 2) {
            sub->moveToPage(2);
            return true;
        }
        main = sub;
    }
    const int s = main->currentSpine();
    const int c = main->currentPage();
    const int n = main->numberOfPages();
    // A spread starting at page c also shows c + 1. With 10 pages, c = 8 can still go on inside
    // the item, while c = 9 already shows page 10 and must move to the next item.
    if (c != n && c != n - 1) {
        setWebViewFrame(main, pageRect());
        return stepped(main, main->moveToMoreNextPage());
    }
    if (!_checkSpine(s + 1))
        return false;
    if (JOVWebView *webView = _findWebViewAtSpine(s + 1)) {
        webView->moveToFirstPage();
        if (!m_closed)
            _setMainWebView(webView);
        return true;
    }
    loadAtEdge(main, s + 1, false);
    return true;
}

// The mirror of _moveToNextPage, except that a second web view is always let go first, so the step
// starts from the left item.
bool JOVePubMacView::_moveToPrevPage()
{
    m_stepFailed = false;
    if (!countingRuns())
        return _moveToPageIndex(m_nCurrentPageCount - (_isDualMode() ? 2 : 1));
    JOVWebView *main = m_uMainWebView;
    if (!main || !main->enableMoveToPrev())
        return false;
    if (!_isDualMode())
        return stepped(main, main->moveToPrevPage());
    // Back from a spread of two items: its left item steps on alone.
    dropSubWebView();
    const int s = main->currentSpine();
    const int c = main->currentPage();
    // A spread paired from the item's second page: its first page shares
    // the spread before with the previous item (alignSpreadWhileCounting).
    if (c == 2 && s > 0 && pagesBeforeItem(s) % 2 == 0) {
        main->moveToPage(1);
        return true;
    }
    if (c != 1 && c != 2) {
        setWebViewFrame(main, pageRect());
        return stepped(main, main->moveToMorePrevPage());
    }
    if (!_checkSpine(s - 1))
        return false;
    if (JOVWebView *webView = _findWebViewAtSpine(s - 1)) {
        _setMainWebView(webView);
        if (m_closed)
            return true;
        webView->moveToLastPage();
        // If the step back ends on page 1 of the first item, that page stands alone on the right,
        // as in _moveToPageIndex.
        if (s - 1 == 0 && webView->currentPage() == 1)
            setWebViewFrame(webView, rightHalf());
        return true;
    }
    loadAtEdge(main, s - 1, true);
    return true;
}

void JOVePubMacView::MoveToNextPage()
{
    if (m_closed)
        return;
    m_placeHeld = false;
    clearSelectionState();
    _closePopupMenu(true);
    startTurn(true);
}

void JOVePubMacView::MoveToPrevPage()
{
    if (m_closed)
        return;
    m_placeHeld = false;
    clearSelectionState();
    _closePopupMenu(true);
    startTurn(false);
}

// Ignored during read-aloud and while pages are being counted, since a book page cannot be
// resolved to an item before the count is done.
void JOVePubMacView::MoveToPage(int page)
{
    if (m_closed || m_bTTSIng || countingRuns())
        return;
    m_placeHeld = false;
    _moveToPageIndex(page);
}

// Brings a neighbouring item in as the main one. moveBeforeMain decides whether a web view that
// already has the item is moved to its edge before or after it becomes the main one. If none has
// it, the current main web view loads it.
void JOVePubMacView::requestSpine(JOVWebView *webView, int target, bool toEnd, bool moveBeforeMain)
{
    if (m_closed || !webView)
        return;
    if (!_checkSpine(target)) {
        trace(TraceMoves, __LINE__, __func__, QStringLiteral("invalid spine %1").arg(target));
        return;
    }
    if (JOVWebView *found = _findWebViewAtSpine(target)) {
        if (moveBeforeMain) {
            placeAtEdge(found, toEnd);
            if (!m_closed)
                _setMainWebView(found);
        } else {
            _setMainWebView(found);
            if (!m_closed)
                placeAtEdge(found, toEnd);
        }
        return;
    }
    if (m_uMainWebView)
        loadAtEdge(m_uMainWebView, target, toEnd);
}

// A web view that holds the item goes to its first or last page; one still
// loading it is given that place as its load's target.
void JOVePubMacView::placeAtEdge(JOVWebView *webView, bool toEnd)
{
    if (webView->bLoadFinished()) {
        if (toEnd)
            webView->moveToLastPage();
        else
            webView->moveToFirstPage();
        return;
    }
    showCover();
    // The edge is given as a percentage because the number of pages is not known until the load is
    // done.
    webView->setCurrentPercent(toEnd ? 100 : 0);
    webView->setLoadOrder(2);
}

// Loads the item into the web view, under the cover, to show its first or
// last page; false when the host closed the view meanwhile.
bool JOVePubMacView::loadAtEdge(JOVWebView *webView, int spine, bool toEnd)
{
    if (!prepareContent())
        return false;
    showCover();
    webView->setCurrentPercent(toEnd ? 100 : 0);
    webView->setLoadOrder(2);
    _loadHTMLWebView(webView, spine);
    return true;
}

// Called when a web view has run past its last page; the next item is opened at its start, and the
// previous-item requests open theirs at the end.
void JOVePubMacView::jovWebViewRequestNextSpine(JOVWebView *webView)
{
    requestSpine(webView, webView->currentSpine() + 1, false, false);
}

void JOVePubMacView::jovWebViewRequestPrevSpine(JOVWebView *webView)
{
    requestSpine(webView, webView->currentSpine() - 1, true, false);
}

void JOVePubMacView::jovWebViewRequestPrevSubSpine(JOVWebView *webView)
{
    requestSpine(webView, webView->currentSpine() - 1, true, true);
}

// Fills the second web view and leaves the main one alone, which is why a free view from the pool
// is loaded here instead of going through requestSpine. If none is free nothing changes.
void JOVePubMacView::jovWebViewRequestNextSubSpine(JOVWebView *webView)
{
    if (m_closed || !webView)
        return;
    const int target = webView->currentSpine() + 1;
    if (!_checkSpine(target)) {
        trace(TraceMoves, __LINE__, __func__, QStringLiteral("invalid spine %1").arg(target));
        return;
    }
    if (JOVWebView *found = _findWebViewAtSpine(target)) {
        placeAtEdge(found, false);
        if (!m_closed)
            _setSubWebView(found);
        return;
    }
    growPool(target);
    JOVWebView *free = freeWebViewFor(target);
    if (free && loadAtEdge(free, target, false))
        _setSubWebView(free);
}

// Moves to the book page the web view has reached. After a jump inside an item this sets up the
// proper spread, since the jump itself knows nothing of page pairs. It does nothing during
// counting.
void JOVePubMacView::moveToPageOfView(JOVWebView *webView)
{
    if (m_closed || countingRuns() || !webView)
        return;
    const int page = _totalPageCountAtSpine(webView->currentSpine(), webView->currentPage());
    if (page == -1) {
        if (m_Debug & 63)
            std::printf("%s %s\n", "JOVePubMacView", "페이지를 찾을 수 없습니다.");
        return;
    }
    _moveToPageIndex(page);
}

void JOVePubMacView::linkMove(JOVWebView * /*webView*/, const QString &path, bool check)
{
    if (m_closed)
        return;
    // Splits the path at the first '#': "a.xhtml#n1" gives the file "a.xhtml" and the fragment
    // "n1". Without a '#' the fragment is empty and the link leads to the item's start.
    const qsizetype hash = path.indexOf(QLatin1Char('#'));
    const QString file = hash < 0 ? path : path.left(hash);
    const QString fragment = hash < 0 ? QString() : path.mid(hash + 1);
    const int index = _spineIndexAtAnchorHref(file);
    if (index < 0)
        return;
    if (check && hash >= 0) {
        // Anchors are kept under item index and fragment, such as "3__n1". One marked as an inside
        // link is reported to the host instead of being followed, and the held place is left as it
        // was.
        const std::shared_ptr<JOVePubAnchor> anchor = m_dictAnchors.value(QStringLiteral("%1__%2").arg(index).arg(fragment));
        if (anchor && anchor->IsInsideLink()) {
            notify(Op::OnAnchorFired, [&anchor](JOVePubMacViewDelegate &host) { host.OnAnchorFired(anchor); });
            return;
        }
    }
    m_placeHeld = false;
    JOVWebView *found = _findWebViewAtSpine(index);
    if (found && isLaidOut(found)) {
        _setMainWebView(found);
        if (m_closed)
            return;
        if (fragment.isEmpty())
            found->moveToFirstPage();
        else
            found->moveToAnchor(fragment);
        // The main web view is on the right page now; this last step brings the whole spread into
        // line with it.
        moveToPageOfView(found);
        return;
    }
    // Capturing the fragment by reference is sound because loadForMove calls the function before
    // it returns and does not keep it.
    loadForMove(found, index, true, [&fragment](JOVWebView *main) {
        if (fragment.isEmpty()) {
            main->setCurrentPercent(0);
            main->setLoadOrder(2);
        } else {
            main->setMoveAnchor(fragment);
            main->setLoadOrder(3);
        }
    });
}

void JOVePubMacView::jovWebViewMoveToAnchor(JOVWebView *webView, const QString &moveToAnchor)
{
    linkMove(webView, moveToAnchor, false);
}

void JOVePubMacView::jovWebViewCheckMoveToAnchor(JOVWebView *webView, const QString &CheckMoveToAnchor)
{
    linkMove(webView, CheckMoveToAnchor, true);
}

void JOVePubMacView::MoveToAnchor(const QString &href)
{
    if (m_closed || m_bTTSIng)
        return;
    _closePopupMenu(true);
    linkMove(m_uMainWebView, QString(href), false);
}

// The common path for moves to a CFI, an XPath or an annotation. moveThere is used on a web view
// that is already laid out, while target just stores the place for a load to reach. Requests are
// ignored during read-aloud.
void JOVePubMacView::moveToPlace(int spine, const std::function<void(JOVWebView *)> &moveThere,
                                 const std::function<void(JOVWebView *)> &target, bool block)
{
    if (m_closed || m_bTTSIng)
        return;
    _closePopupMenu(true);
    m_placeHeld = false;
    JOVWebView *found = _findWebViewAtSpine(spine);
    if (found && isLaidOut(found)) {
        // The web view moves before it becomes the main one, and the page it lands on is then used
        // to settle the spread.
        moveThere(found);
        if (m_closed)
            return;
        _setMainWebView(found);
        moveToPageOfView(found);
        return;
    }
    if (!_checkSpine(spine) || !m_uMainWebView)
        return;
    loadForMove(found, spine, block, target);
}

// A move to an item no view has laid out: the cover shows while the item
// loads with its target place. A web view still loading the item has no
// pages to find the place in yet (and would move in the document it is
// replacing): it becomes the main one and moves there when its load is
// done, as a fresh load of the item would.
void JOVePubMacView::loadForMove(JOVWebView *found, int spine, bool block,
                                 const std::function<void(JOVWebView *)> &target)
{
    if (!prepareContent(block))
        return;
    if (_isDualMode())
        m_ForceDrawPage = true;
    showCover();
    if (found) {
        _setMainWebView(found);
        if (m_closed)
            return;
    }
    // The main web view is read again here, since it may just have been replaced by the one that
    // was found.
    JOVWebView *main = m_uMainWebView;
    if (!main)
        return;
    target(main);
    // A web view that was found is already loading the item, so starting a second load would be
    // wasted; the stored target is enough.
    if (!found)
        _loadHTMLWebView(main, spine);
}

void JOVePubMacView::MoveToCfi(int spine, const QString &cfi)
{
    moveToPlace(
        spine, [cfi](JOVWebView *w) { w->moveToCFI(cfi); },
        [cfi](JOVWebView *w) {
            w->setMoveCFI(cfi);
            w->setLoadOrder(4);
        },
        true);
}

// Unlike the moves to a CFI or an annotation, this one passes false for block, which goes on to
// prepareContent.
void JOVePubMacView::MoveToXPath(int spine, const QString &xpath, int offset)
{
    moveToPlace(
        spine, [xpath, offset](JOVWebView *w) { w->moveToXPath(xpath, offset); },
        [xpath, offset](JOVWebView *w) {
            w->setMoveXPath(xpath);
            w->setMoveXPathOffset(offset);
            w->setLoadOrder(5);
        },
        false);
}

void JOVePubMacView::MoveToAnnotation(const std::shared_ptr<JOVePubAnnotation> &annotation)
{
    if (!annotation)
        return;
    // The values are copied out of the annotation, so the stored functions do not depend on it
    // staying unchanged.
    const QString start = annotation->StartPos();
    const int version = annotation->Version();
    const QString xpath = annotation->StartXPath();
    const int offset = annotation->startXPathOffset();
    moveToPlace(
        annotation->SpineID().toInt(), [start](JOVWebView *w) { w->moveToCFI(start); },
        [start, version, xpath, offset](JOVWebView *w) {
            // For an item that must load first, the annotation's version picks the target: 1 uses
            // the start CFI, 0 the XPath with its offset, and another version falls back to the
            // start of the item.
            if (version == 1) {
                w->setMoveCFI(start);
                w->setLoadOrder(4);
            } else if (version == 0) {
                w->setMoveXPath(xpath);
                w->setMoveXPathOffset(offset);
                w->setLoadOrder(5);
            } else {
                w->setCurrentPercent(0);
                w->setLoadOrder(2);
            }
        },
        true);
}
