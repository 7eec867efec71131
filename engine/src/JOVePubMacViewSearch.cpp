// The engine view's in-book search: one spine item after another is laid
// out in an off-screen search web view and asked for its hits, which go to
// the host item by item. Nothing of it waits: a search never holds input.
#include "JOVePubMacView.h"
#include "JOVePubMacViewNotify.h"

#include "JOVWebView.h"
#include "JOVePubSearchParser.h"
#include "ObjectValue.h"

#include <algorithm>

namespace {

const int TraceErrors = 2;
// Loads of an item that gave no pages before it is searched as it is.
const int EmptyLoadRetries = 2;

} // namespace

void JOVePubMacView::Search(const QString &keyword)
{
    if (m_closed)
        return;
    // A new search forgets the hit chosen from the last one.
    UnmarkSearchResult();
    m_dictSearch.clear();
    m_hitsToNumber.clear();
    m_bSearchStop = false;
    const QStringList idrefs = spineIdrefs();
    for (const QString &idref : idrefs)
        m_dictSearch.insert(idref, QVariant());
    if (!notify(Op::OnSearchStart, [](JOVePubMacViewDelegate &host) { host.OnSearchStart(); }))
        return;
    m_SearchKeyword = QString(keyword);
    // A new search starts over: nothing of an earlier one may answer it.
    _releaseSearchWebView();
    if (!_loadSearchWebView())
        _allSearchLoad();
}

void JOVePubMacView::_setupSearchWebView()
{
    const QRectF r = pageRect();
    JOVWebView *webView = offscreenWebView();
    webView->setOrientation(_isDualMode() ? 0 : 1);
    webView->setPageType(_isDualMode() ? 2 : 1);
    webView->setSearchKeyword(m_SearchKeyword);
    webView->setSplitWidth(int(r.width()));
    webView->setFinishDelay(0);
    webView->resize(r.size().toSize());
    webView->show();
    m_uSearchView = webView;
    m_searchEmptyLoads = 0;
}

void JOVePubMacView::_releaseSearchWebView()
{
    JOVWebView *webView = m_uSearchView;
    m_uSearchView = nullptr;
    if (webView)
        releaseWebView(webView);
}

bool JOVePubMacView::_loadSearchWebView()
{
    if (m_closed)
        return false;
    const QStringList idrefs = spineIdrefs();
    if (idrefs.isEmpty())
        return false;
    int next = -1;
    for (int i = 0; i < idrefs.size(); ++i) {
        const QString key = idrefs.at(i);
        if (m_dictSearch.contains(key) && !m_dictSearch.value(key).isValid()) {
            next = i;
            break;
        }
    }
    if (next < 0 || m_bSearchStop)
        return false;
    // One search web view serves the whole search: a new web view per item
    // would cost more than the item's own layout.
    if (!m_uSearchView) {
        _setupSearchWebView();
    } else {
        m_searchEmptyLoads = 0;
    }
    _loadHTMLWebView(m_uSearchView, next);
    return true;
}

// The search web view's finished load: an item without pages is loaded
// again, its page count serves page counting when still missing, then its
// hits are asked for.
void JOVePubMacView::searchLoadFinished(JOVWebView *webView)
{
    if (m_closed || !webView || webView != m_uSearchView || webView->currentSpine() < 0 || webView->isLoading())
        return;
    if (webView->numberOfPages() == 0 && ++m_searchEmptyLoads <= EmptyLoadRetries) {
        trace(TraceErrors, __LINE__, __func__, QStringLiteral("reload search spine %1").arg(webView->currentSpine()));
        _loadHTMLWebView(webView, webView->currentSpine());
        return;
    }
    m_searchEmptyLoads = 0;
    if (recordCount(webView, std::max(1, webView->numberOfPages())))
        continueCounting();
    _getSearchData();
}

void JOVePubMacView::_getSearchData()
{
    JOVWebView *webView = m_uSearchView;
    if (m_closed || !webView)
        return;
    if (m_bSearchStop) {
        m_bSearchStop = false;
        // The stopped search's web view goes too.
        _releaseSearchWebView();
        notify(Op::OnSearchEnd, [](JOVePubMacViewDelegate &host) { host.OnSearchEnd(); });
        return;
    }
    const QPointer<JOVePubMacView> self(this);
    const QPointer<JOVWebView> view(webView);
    webView->search([self, view](const QString &answer) {
        if (!self || self->m_closed || !view || view != self->m_uSearchView)
            return;
        self->takeSearchResult(view, answer);
    });
}

void JOVePubMacView::takeSearchResult(JOVWebView *webView, const QString &answer)
{
    const int spine = webView->currentSpine();
    const QString key = _spineKey(spine);
    JOVePubSearchParser parser(answer.toUtf8());
    parser.setNSpineID(spine);
    // While counting runs, the pages before the item are known once its
    // items are counted; until then a hit's book page is not known.
    const int before = countingRuns() ? pagesBeforeItem(spine) : ObjectValue::intValue(m_dictSpineTotal.value(key));
    parser.setNPrevTotalPage(std::max(0, before));
    // A malformed answer reports nothing for the item; the search goes on.
    if (!answer.isEmpty() && parser.parse()) {
        const int index = spine + 1;
        const int total = int(_arrSpine().size());
        const QList<std::shared_ptr<JOVePubSearchItem>> result = parser.arrResultList();
        if (before < 0) {
            for (const std::shared_ptr<JOVePubSearchItem> &hit : result) {
                m_hitsToNumber.append({spine, hit->PageNo().toInt(), hit});
                hit->setPageNo(QStringLiteral("0"));
            }
        }
        if (!notify(Op::OnSearchStatus,
                    [&](JOVePubMacViewDelegate &host) { host.OnSearchStatus(index, total, result); }))
            return;
    }
    if (m_dictSearch.contains(key) && !m_dictSearch.value(key).isValid())
        m_dictSearch.insert(key, webView->numberOfPages());
    if (!_loadSearchWebView())
        _allSearchLoad();
}

void JOVePubMacView::numberHitsFoundWhileCounting()
{
    for (const HitToNumber &found : std::as_const(m_hitsToNumber)) {
        const int before = ObjectValue::intValue(m_dictSpineTotal.value(_spineKey(found.spine)));
        found.hit->setPageNo(QString::number(found.pageInItem + before));
    }
    m_hitsToNumber.clear();
}

void JOVePubMacView::_allSearchLoad()
{
    if (m_closed)
        return;
    m_bSearchStop = false;
    _releaseSearchWebView();
    notify(Op::OnSearchEnd, [](JOVePubMacViewDelegate &host) { host.OnSearchEnd(); });
}

void JOVePubMacView::endSearchForLayout()
{
    if (!m_uSearchView)
        return;
    _releaseSearchWebView();
    m_bSearchStop = false;
    notify(Op::OnSearchEnd, [](JOVePubMacViewDelegate &host) { host.OnSearchEnd(); });
}

void JOVePubMacView::MarkSearchResult(int spine, const QString &start, const QString &end)
{
    if (m_closed)
        return;
    UnmarkSearchResult();
    if (!_checkSpine(spine) || start.isEmpty())
        return;
    m_searchMarkSpine = spine;
    m_searchMarkStart = start;
    m_searchMarkEnd = end.isEmpty() ? start : end;
    // Pages of the item already laid out are marked now; a page that lays the
    // item out later is marked then.
    const QList<JOVWebView *> views = markableWebViews();
    for (JOVWebView *webView : views) {
        if (m_closed)
            return;
        showSearchMark(webView);
    }
}

void JOVePubMacView::UnmarkSearchResult()
{
    const bool marked = m_searchMarkSpine >= 0;
    m_searchMarkSpine = -1;
    m_searchMarkStart.clear();
    m_searchMarkEnd.clear();
    if (!marked || m_closed)
        return;
    const QList<JOVWebView *> views = markableWebViews();
    for (JOVWebView *webView : views) {
        if (m_closed)
            return;
        if (webView && webView->currentSpine() >= 0 && webView->numberOfPages() > 0)
            webView->clearSearchResult();
    }
}

// The pool's page web views and the facing page of a vertical spread.
QList<JOVWebView *> JOVePubMacView::markableWebViews() const
{
    QList<JOVWebView *> views = m_arrWebView;
    if (JOVWebView *facing = facingWebView())
        views.append(facing);
    return views;
}

void JOVePubMacView::showSearchMark(JOVWebView *webView)
{
    if (m_closed || !webView || m_searchMarkSpine < 0 || webView->currentSpine() != m_searchMarkSpine
        || webView->numberOfPages() <= 0)
        return;
    if (webView->markSearchResult(m_searchMarkStart, m_searchMarkEnd).isEmpty())
        trace(TraceErrors, __LINE__, __func__, QStringLiteral("search result not in spine %1").arg(m_searchMarkSpine));
}
