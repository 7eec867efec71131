// The engine view's opening of a book: loading items, spine look-ups, the first page's readiness, re-layouts.

#include "JOVePubMacView.h"
#include "JOVePubMacViewNotify.h"
#include "JOVePubMacViewPrivate.h"

#include "AnchorArchive.h"
#include "DataManager.h"
#include "JOVCountingPages.h"
#include "JOVFirstPaintWatch.h"
#include "JOVPageCache.h"
#include "JOVSpinePageBuilder.h"
#include "JOVURLProtocol.h"
#include "JOVUtil.h"
#include "JOVWebView.h"
#include "JOVePubCoverView.h"
#include "JOVePubParser.h"
#include "ObjectValue.h"
#include "ReadingSpine.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include <algorithm>

using namespace JOVePubMacViewPrivate;

namespace {

// Sent to the host when a book parses but its spine is empty and the parser left no message of its
// own.
const QString NoSpineMessage = QStringLiteral("SPINE이 존재 하지 않습니다.");

} // namespace

// Can run more than once: the capture view, backdrop, first web view and cover are each made only
// while missing, so a later call just refreshes margins, background and layout.
void JOVePubMacView::loadView()
{
    if (!m_initialized)
        InitView();
    const Theme theme = themeForLoadView();
    m_flLeftMargin = theme.leftMargin;
    m_flTopMargin = theme.topMargin;
    computeLayoutSize();
    // The scale only grows, because the old value takes part in the maximum: screens at 1.0 and
    // 2.0 give 2.0, and a later call with just the 1.0 screen keeps 2.0.
    for (const QScreen *screen : QGuiApplication::screens())
        m_DisplayScale = std::max(m_DisplayScale, float(screen->devicePixelRatio()));
    const QRectF r = pageRect();
    if (!uCaptureView) {
        uCaptureView = new QWidget(this);
        uCaptureView->setGeometry(rect());
        uCaptureView->show();
    }
    if (!m_backdrop) {
        // Page web views not shown lie beneath this opaque sheet: hiding a
        // web view may keep its page script from answering.
        m_backdrop = new QWidget(uCaptureView);
        m_backdrop->setGeometry(uCaptureView->rect());
        m_backdrop->show();
    }
    // The main web view first; the rest of the pool is made as neighbours
    // and moves need it (growPool), and counting views only when counting runs.
    if (m_arrWebView.isEmpty())
        m_arrWebView.append(makePageWebView());
    applyBackground(theme.background);
    // The pool holds at least one view by now, so first() is valid. Each call makes that first
    // view the main one again.
    _setMainWebView(m_arrWebView.first());
    fLeafEdge_ = 1.0f;
    if (!m_uCoverView) {
        // When the loaded view is of another type, the cast gives null and m_uCoverView stays
        // unset, which is why _init tests it before setting a percentage.
        if (auto *cover = qobject_cast<JOVePubCoverView *>(JOVUtil::loadView(QStringLiteral("JOVePubCoverView")))) {
            m_uCoverView = cover;
            cover->setParent(this);
            cover->setOrientation();
            cover->setThemeInfo(theme.textColor, coverBackground(theme), false);
            cover->setContent(content_);
            cover->setGeometry(r.toRect());
            cover->raise();
            cover->show();
        }
    }
    loadViewForOrientation();
    _setTouchRect();
    // _init fills strRootPath once the parse succeeds, so later calls do not open the book again,
    // while a call after a failed parse tries once more.
    if (strRootPath.isEmpty())
        _init();
}

// The page is ready once the main web view has drawn it: the cover goes
// and the host hears of it at that first paint, at the latest after
// FirstPaintWaitMilliseconds.
void JOVePubMacView::readyContent()
{
    // Each call takes a new number, which voids the callbacks of earlier calls. If call 1 is
    // followed by call 2, the timer of call 1 arrives with 1 while m_readyNumber is 2, and
    // finishReady drops it.
    const int ready = ++m_readyNumber;
    m_readyPending = true;
    // The pointer turns null when the view is destroyed, so a paint callback that comes later does
    // nothing.
    const QPointer<JOVePubMacView> self(this);
    const auto send = [self, ready] {
        if (self)
            self->finishReady(ready);
    };
    // The paint is watched on the web view's focus proxy. With no main view or no proxy there is
    // nothing to watch, and the timer alone brings the page to ready.
    QWidget *surface = m_uMainWebView ? m_uMainWebView->focusProxy() : nullptr;
    if (surface)
        new JOVFirstPaintWatch(surface, send);
    // Started even when a paint watch exists. Both call the same function, and whichever comes
    // first wins.
    QTimer::singleShot(FirstPaintWaitMilliseconds, this, send);
}

// Reached from both the paint watch and the timer. It acts once per readyContent call: the first
// arrival clears m_readyPending and the second stops at the test.
void JOVePubMacView::finishReady(int ready)
{
    if (m_closed || !m_readyPending || ready != m_readyNumber)
        return;
    // Cleared before the host is called, so a second arrival during that call finds nothing
    // pending.
    m_readyPending = false;
    // notify returns false when the view was closed before the call or by the host during it; the
    // cover and web views are then left alone.
    if (!notify(Op::OnReadyContent, [](JOVePubMacViewDelegate &host) { host.OnReadyContent(true, QStringLiteral("")); }))
        return;
    hideCover();
    // Neighbours are considered only from a main page that has finished loading and is idle, since
    // its current spine is the starting point.
    if (m_uMainWebView && m_uMainWebView->bLoadFinished() && !m_uMainWebView->isLoading())
        _checkNeedLoadWebView(m_uMainWebView->currentSpine());
}

// Returns false just for a missing web view, a missing builder or an index outside the spine. An
// item that cannot be built still returns true, because an empty page is loaded in its place.
bool JOVePubMacView::_loadHTMLWebView(JOVWebView *webView, int spine)
{
    if (!webView || !m_builder || !_checkSpine(spine))
        return false;
    beginLoad(webView);
    // A counting view takes this route only while counting runs; at other times it loads like any
    // other view.
    if (isCountingView(webView) && countingRuns()) {
        loadCountingPage(webView, spine);
        return true;
    }
    // Written both ways at each load, so a view that is no longer the search view loses the flag
    // the next time it loads here.
    webView->setCountsOnly(webView == m_uSearchView);
    if (m_builder->_loadHTMLWebView(webView, spine)) {
        takeBuilderPaths();
        return true;
    }
    loadEmptyPage(webView, spine);
    return true;
}

// Whatever the view showed goes with a new load of it.
void JOVePubMacView::beginLoad(JOVWebView *webView)
{
    // Both containers are keyed by the web view, so an entry left here would be taken for the page
    // about to load.
    m_bookmarkPages.remove(webView);
    m_neighbourBuilds.remove(webView);
    const QRectF area = pageRect();
    // The builder needs the orientation before it builds. 1200 x 800 is landscape, while a square
    // area such as 800 x 800 counts as portrait.
    m_builder->setLandscape(area.width() > area.height());
}

// Made at first use, so an opening that never asks for built pages does not pay for them. The view
// keeps ownership and callers get a reference.
JOVCountingPages &JOVePubMacView::builtPages()
{
    if (!m_countingPages)
        m_countingPages = std::make_unique<JOVCountingPages>();
    return *m_countingPages;
}

// After a page built ahead was handed to the view: a page that could not be
// built shows empty.
void JOVePubMacView::builtPageLoaded(JOVWebView *webView, int spine, bool loaded)
{
    if (loaded)
        takeBuilderPaths();
    else
        loadEmptyPage(webView, spine);
}

// Call after each successful build: _spineIndexAtAnchorHref resolves relative links against
// strBaseOrgHtmlPath, and without this copy they would resolve against the folder of an earlier
// page. Empty pages do not come through here, so the last built page's paths stay.
void JOVePubMacView::takeBuilderPaths()
{
    strBaseHtmlPath = m_builder->strBaseHtmlPath;
    strBaseOrgHtmlPath = m_builder->strBaseOrgHtmlPath;
    m_nFontSize = m_builder->m_nFontSize;
}

// An item whose page cannot be built shows as an empty page, so that
// counting ends and the reader can turn past it.
void JOVePubMacView::loadEmptyPage(JOVWebView *webView, int spine)
{
    trace(TraceErrors, __LINE__, __func__, QStringLiteral("empty page for spine %1").arg(spine));
    if (webView->isLoading())
        webView->stopLoading();
    // The page keeps the script and the two container ids even without content. The script path is
    // escaped so that a quote or ampersand in it cannot break the src attribute.
    const QString html = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"/>"
                                        "<script type=\"text/javascript\" src=\"%1\"></script></head>"
                                        "<body><div id=\"jov_page\"><div id=\"jov_content\"></div></div></body></html>")
                             .arg(m_JsPath.toHtmlEscaped());
    // Nothing here writes this file; the name only gives the page its own base under the book's
    // root. Spine 3 gives .jov_empty_3.html.
    const QString path = QDir(strRootPath).filePath(QStringLiteral(".jov_empty_%1.html").arg(spine));
    const QString base = JOVURLProtocol::percentEncodedPath(path);
    webView->setCurrentSpine(spine);
    webView->setStrPath(base);
    webView->setStrOrgPath(base);
    webView->loadHTMLString(html, base, strRootPath);
}

// ---------------------------------------------------------------------------
// Spine look-ups

QVariantList JOVePubMacView::_arrSpine() const
{
    // Empty until a book has been parsed, which makes _checkSpine refuse every index before then.
    if (!m_epubParser || m_epubParser->dictEpub().isEmpty())
        return {};
    return ReadingSpine::items(m_epubParser->dictEpub());
}

bool JOVePubMacView::_checkSpine(int index) const
{
    return index >= 0 && index < _arrSpine().size();
}

// Gives an empty string for an index out of range or while no spine is known, so callers must not
// take the result for a valid key unchecked.
QString JOVePubMacView::_spineKey(int index)
{
    // The spine is kept after the first look-up. An empty one is not kept, so a call made before
    // parsing does not pin an empty list; _init resets the copy for each parsed book.
    if (!m_arrSpines) {
        const QVariantList spine = _arrSpine();
        if (spine.isEmpty())
            return QStringLiteral("");
        m_arrSpines = spine;
    }
    if (index < 0 || index >= m_arrSpines->size())
        return QStringLiteral("");
    return m_arrSpines->at(index).toMap().value(QStringLiteral("idref")).toString();
}

// One entry per spine item in reading order, so position i here matches index i of _arrSpine.
// _init relies on that when it pairs sizes with items.
QStringList JOVePubMacView::spineIdrefs()
{
    QStringList idrefs;
    const int n = int(_arrSpine().size());
    for (int i = 0; i < n; ++i)
        idrefs.append(_spineKey(i));
    return idrefs;
}

// Works in two steps: the path is matched to a manifest item's file, then that item's id is
// searched among the spine's idrefs. Returns the first such index, or -1 when either step finds
// nothing.
int JOVePubMacView::_spineIndexAtAnchorHref(const QString &path) const
{
    if (!m_epubParser)
        return -1;
    const QVariantMap book = m_epubParser->dictEpub();
    const QString opfPath = book.value(QStringLiteral("opf_path")).toString();
    const QString tocPath = book.value(QStringLiteral("toc_path")).toString();
    // Decoded from percent form because the manifest paths it is compared with are not encoded
    // here.
    const QString orgFolder =
        QFileInfo(QUrl::fromPercentEncoding(strBaseOrgHtmlPath.toUtf8())).path();
    // The path is tried as given, then relative to the contents file, the OPF and the current
    // page. The first two folders are joined without a separator and must end in their own slash;
    // QFileInfo::path() ends without one, so it is added.
    const QStringList candidates{path, tocPath + path, opfPath + path, orgFolder + QLatin1Char('/') + path};
    // Each candidate as written and standardized, worked out once: the
    // contents list looks up every entry at each opening.
    QStringList standardized;
    // Resolves parent steps: /b/OEBPS/Nav/../Text/a.xhtml becomes /b/OEBPS/Text/a.xhtml, which can
    // then equal a manifest path.
    for (const QString &candidate : candidates)
        standardized.append(QDir::cleanPath(candidate));
    const QVariantMap manifest = book.value(QStringLiteral("manifest")).toMap();
    const QVariantList spine = _arrSpine();
    for (auto it = manifest.cbegin(); it != manifest.cend(); ++it) {
        const QVariantMap item = it.value().toMap();
        const QString itemPath = opfPath + fileOfHref(ObjectValue::description(item.value(QStringLiteral("href"))));
        bool matches = false;
        for (int c = 0; c < candidates.size(); ++c) {
            if (itemPath == candidates.at(c) || itemPath == standardized.at(c)) {
                matches = true;
                break;
            }
        }
        if (!matches)
            continue;
        const QString id = item.value(QStringLiteral("id")).toString();
        for (int i = 0; i < spine.size(); ++i) {
            if (spine.at(i).toMap().value(QStringLiteral("idref")).toString() == id)
                return i;
        }
        // The first manifest item that matches decides. If its id is not in the spine, the rest of
        // the manifest is not tried and the result is -1.
        break;
    }
    trace(TraceProgress, __LINE__, __func__, QStringLiteral("_spineIndexAtAnchorHref error : %1").arg(path));
    return -1;
}

// Page size, page type and settings go into the key, so counts are looked up for the present
// layout. Sizes are cut to whole pixels: a width of 799.6 enters as 799. Change m_PageType before
// asking for the key.
QString JOVePubMacView::_bookInfoKey() const
{
    const QRectF r = pageRect();
    const bool global = usesGlobalConfig();
    return JOVPageCache::bookInfoKey(int(r.width()), int(r.height()), m_PageType,
                                     [this, global](const QString &key) { return settingValue(key, global); },
                                     false);
}

// Same inputs as _bookInfoKey; the last argument alone asks for the key of the contents list's
// pages.
QString JOVePubMacView::_bookInfoTocKey() const
{
    const QRectF r = pageRect();
    const bool global = usesGlobalConfig();
    return JOVPageCache::bookInfoKey(int(r.width()), int(r.height()), m_PageType,
                                     [this, global](const QString &key) { return settingValue(key, global); },
                                     true);
}

// ---------------------------------------------------------------------------
// Opening and the re-count reset

void JOVePubMacView::restoreAnchors()
{
    // Emptied before reading, so missing or unreadable data leaves no anchors of an earlier layout
    // behind.
    m_dictAnchors.clear();
    m_arrAnchors.clear();
    const QVariant data = m_gDataMgr->getContentInfoData(content_, JOVPageCache::AnchorListKey);
    if (!data.isValid())
        return;
    QString error;
    const std::optional<AnchorArchive::AnchorMap> anchors = AnchorArchive::unarchivedAnchors(data.toByteArray(), &error);
    if (!anchors) {
        trace(TraceErrors, __LINE__, __func__, QStringLiteral("AnchorBook Err : %1").arg(error));
        return;
    }
    m_dictAnchors = *anchors;
}

// Counting is over before it starts: the counts and links of this layout
// come from the book's cache entry.
void JOVePubMacView::restoreCounts(const QVariantMap &entry)
{
    // Callers must have passed the entry through JOVPageCache::isValidEntry first; nothing is
    // checked again here.
    m_bLoadFinished = true;
    m_dictSpine = entry.value(JOVPageCache::SpinePageCountKey).toMap();
    m_dictSpineTotal = entry.value(JOVPageCache::SpinePageCountTotalKey).toMap();
    m_nTotalPageCount = ObjectValue::intValue(entry.value(JOVPageCache::TotalPageKey));
    restoreAnchors();
}

// Opens the book in a fixed order: parse, spine, cached counts or a fresh count, item sizes, then
// the first page at the saved place. Every host call may close the view, so a false from notify
// ends the opening at once.
void JOVePubMacView::_init()
{
    if (!content_ || !m_epubParser)
        return;
    trace(TraceProgress, __LINE__, __func__, QStringLiteral("컨텐츠 : %1").arg(content_->Title()));
    m_epubParser->initBook(content_->ContentPath(), content_->Type());
    if (!prepareContent())
        return;
    if (m_uCoverView)
        m_uCoverView->setPercent(0.33f);
    trace(TraceProgress, __LINE__, __func__, QStringLiteral("initBook 완료"));
    if (!m_epubParser->parseContent()) {
        const QString message = m_epubParser->strErrorMsg();
        trace(TraceErrors, __LINE__, __func__, QStringLiteral("컨텐츠 파싱실패 : %1").arg(message));
        // The reading area stays empty: a page view kept from another book
        // still holds that book's page.
        for (JOVWebView *webView : std::as_const(m_arrWebView))
            hideWebView(webView);
        hideWebView(facingWebView());
        if (!notify(Op::OnReadyContent, [&message](JOVePubMacViewDelegate &host) { host.OnReadyContent(false, message); }))
            return;
        hideCover();
        return;
    }
    if (m_uCoverView)
        m_uCoverView->setPercent(0.66f);
    trace(TraceProgress, __LINE__, __func__, QStringLiteral("컨텐츠 파싱성공"));
    strRootPath = m_epubParser->strContentRootPath();
    // Drops any spine kept from before this parse; otherwise _spineKey would go on answering with
    // the old list.
    m_arrSpines.reset();
    const QVariantList spine = _arrSpine();
    if (spine.isEmpty()) {
        trace(TraceProgress, __LINE__, __func__, NoSpineMessage);
        // The host is told, so that it does not wait for a page forever.
        const QString message = m_epubParser->strErrorMsg().isEmpty() ? NoSpineMessage : m_epubParser->strErrorMsg();
        if (!notify(Op::OnReadyContent, [&message](JOVePubMacViewDelegate &host) { host.OnReadyContent(false, message); }))
            return;
        hideCover();
        _close();
        return;
    }
    trace(TraceProgress, __LINE__, __func__, QStringLiteral("SPINE갯수 : %1").arg(spine.size()));
    m_builder->setDataManager(m_gDataMgr);
    m_builder->setBook(content_, m_epubParser.get());
    m_builder->setDebug(m_Debug);

    const QStringList idrefs = spineIdrefs();
    const QVariant cached = m_gDataMgr->getContentInfo(content_, _bookInfoKey());
    const QVariantMap cachedToc = m_gDataMgr->getContentInfo(content_, _bookInfoTocKey()).toMap();
    m_dictSpine.clear();
    m_dictSpineTotal.clear();
    m_nTotalPageCount = 0;
    // With a valid entry the host hears OnPageCalEnd straight away, without an OnPageCalStart from
    // here. Otherwise it hears OnPageCalStart and the counts begin empty.
    if (JOVPageCache::isValidEntry(cached, idrefs)) {
        restoreCounts(cached.toMap());
        if (_isDualMode())
            m_ForceDrawPage = true;
        const int total = m_nTotalPageCount;
        if (!notify(Op::OnPageCalEnd, [total](JOVePubMacViewDelegate &host) { host.OnPageCalEnd(1, total); }))
            return;
    } else {
        m_bLoadFinished = false;
        m_dictAnchors.clear();
        m_arrAnchors.clear();
        m_nTocCount = 0;
        if (!notify(Op::OnPageCalStart, [](JOVePubMacViewDelegate &host) { host.OnPageCalStart(); }))
            return;
    }
    m_arrSizeOfSpine.clear();
    m_fTotalHtmlSize = 0;
    m_dictManifest = m_epubParser->dictEpub().value(QStringLiteral("manifest")).toMap();
    resetTocPages(cachedToc);
    for (int i = 0; i < spine.size(); ++i) {
        const QString idref = idrefs.at(i);
        const QVariantMap item = m_dictManifest.value(idref).toMap();
        const QFileInfo file(strRootPath + fileOfHref(item.value(QStringLiteral("href")).toString()));
        // An item missing from the manifest or from disk counts as 0 bytes instead of being
        // skipped, so the list stays aligned with the spine: files of 1000, missing and 3000 bytes
        // give 1000, 0, 3000 and a total of 4000.
        const qint64 size = (!item.isEmpty() && file.exists()) ? file.size() : 0;
        m_arrSizeOfSpine.append(size);
        m_fTotalHtmlSize += float(size);
        // Without restored counts, each idref gets a null value, which marks it as present but not
        // counted. Restored counts must not be overwritten by these.
        if (m_nTotalPageCount == 0) {
            m_dictSpine.insert(idref, QVariant());
            m_dictSpineTotal.insert(idref, QVariant());
        }
    }
    trace(TraceProgress, __LINE__, __func__, QStringLiteral("컨텐츠 분석완료"));

    // The reader's place is the opening position until a page reports one.
    m_LastPosition = std::make_shared<JOVePubPosition>();
    m_LastPosition->setLastReadPositionType(content_->LastReadPositionType());
    m_LastPosition->setLastSpineID(ObjectValue::intValue(content_->LastSpineID()));
    JOVWebView *main = m_uMainWebView;
    if (!main)
        return;
    m_placeHeld = false;
    // Type 1 means a CFI, any other type an XPath, and either needs a slash to be usable. Type 1
    // with an empty position fits neither branch and opens at 0 percent. The load order tells the
    // web view which target to use: 4, 5 or 2.
    if (content_->LastReadPositionType() == 1 && content_->LastPosition().contains(QLatin1Char('/'))) {
        main->setMoveCFI(content_->LastPosition());
        main->setLoadOrder(4);
        m_LastPosition->setLastPosition(content_->LastPosition());
        m_placeHeld = true;
    } else if (content_->LastReadPositionType() != 1 && content_->LastXPath().contains(QLatin1Char('/'))) {
        main->setMoveXPath(content_->LastXPath());
        main->setMoveXPathOffset(content_->LastXPathOffset());
        main->setLoadOrder(5);
        m_LastPosition->setLastXPath(content_->LastXPath());
        m_LastPosition->setLastXPathOffset(content_->LastXPathOffset());
        m_placeHeld = true;
    } else {
        main->setCurrentPercent(0);
        main->setLoadOrder(2);
    }
    // A saved index the book does not have falls back to the first item: 12 in a book of 10 items
    // becomes 0.
    int first = ObjectValue::intValue(content_->LastSpineID());
    if (!_checkSpine(first))
        first = 0;
    // Replaces the raw index stored above, so a later re-layout starts from an item that exists.
    m_LastPosition->setLastSpineID(first);
    _loadHTMLWebView(main, first);
    _loadBackgroundWebView();
}

// Prepares page counting for a changed layout, from the cache or from nothing. With reset, the
// pool views also forget their page count and spine, so callers read the reader's place
// beforehand.
void JOVePubMacView::_initNumberOfSpine(bool reset)
{
    // Pages still being built are for the old layout; the loads stop below.
    m_neighbourBuilds.clear();
    for (JOVWebView *webView : std::as_const(m_arrWebView)) {
        if (webView->isLoading())
            webView->stopLoading();
        if (reset) {
            webView->setNumberOfPages(0);
            webView->setCurrentSpine(-1);
        }
    }
    _releaseBackgroundWebView();
    endSearchForLayout();
    // The view may be closed by the time the two calls above return, so this is tested before any
    // state is rebuilt.
    if (m_closed)
        return;
    m_nCurrentPageCount = 0;
    m_emptyLoads.clear();
    // Hits of the layout before: their pages are not this layout's.
    m_hitsToNumber.clear();
    const QStringList idrefs = spineIdrefs();
    // With no data manager both look-ups give empty values, and a null pointer is not followed.
    const QVariant cached = m_gDataMgr ? m_gDataMgr->getContentInfo(content_, _bookInfoKey()) : QVariant();
    const QVariantMap cachedToc =
        m_gDataMgr ? m_gDataMgr->getContentInfo(content_, _bookInfoTocKey()).toMap() : QVariantMap();
    // Returns before the clearing below, which would wipe the counts just restored.
    if (JOVPageCache::isValidEntry(cached, idrefs)) {
        restoreCounts(cached.toMap());
        resetTocPages(cachedToc);
        const int total = m_nTotalPageCount;
        notify(Op::OnPageCalEnd, [total](JOVePubMacViewDelegate &host) { host.OnPageCalEnd(1, total); });
        return;
    }
    m_bLoadFinished = false;
    m_nTotalPageCount = 0;
    m_dictSpine.clear();
    m_dictSpineTotal.clear();
    m_dictAnchors.clear();
    m_arrAnchors.clear();
    m_dictTocCalList.clear();
    m_nTocCount = 0;
    resetTocPages(QVariantMap());
    for (const QString &idref : idrefs) {
        m_dictSpine.insert(idref, QVariant());
        m_dictSpineTotal.insert(idref, QVariant());
    }
    // The result is not used, as nothing follows here. The host may still close the view in this
    // call, so reloadView and ReCalInfo test m_closed right after.
    notify(Op::OnPageCalStart, [](JOVePubMacViewDelegate &host) { host.OnPageCalStart(); });
}

void JOVePubMacView::reloadView(bool dualpage)
{
    if (m_closed)
        return;
    // Set first because the cache key includes the page type; the counts looked up later must be
    // those of the new layout.
    m_PageType = dualpage ? 1 : 0;
    // Must come before _initNumberOfSpine(true), which sets the main view's spine to -1 and its
    // page count to 0.
    getLastReadPos();
    if (!prepareContent())
        return;
    showCover();
    loadViewForOrientation();
    if (_isDualMode())
        m_ForceDrawPage = true;
    _clearMemoIcon();
    _setTouchRect();
    _initNumberOfSpine(true);
    if (m_closed)
        return;
    keepOnlyMainWebView();
    JOVWebView *main = m_uMainWebView;
    if (!main)
        return;
    setWebViewFrame(main, pageRect());
    loadAtLastPosition();
}

// After a re-layout every pool view takes the layout's orientation and page
// type, and only the main one stays shown: no spread crosses into a
// sub web view until the place is found again.
void JOVePubMacView::keepOnlyMainWebView()
{
    for (JOVWebView *webView : std::as_const(m_arrWebView)) {
        webView->setOrientation(_isDualMode() ? 0 : 1);
        // The web view has its own numbering, 2 for dual and 1 for single, unlike m_PageType,
        // which reloadView sets to 1 or 0.
        webView->setPageType(_isDualMode() ? 2 : 1);
        if (webView != m_uMainWebView)
            hideWebView(webView);
    }
    m_uSubWebView = nullptr;
}

// The reader's place: a CFI once a page has reported one, else the opening
// position in its own kind.
void JOVePubMacView::loadAtLastPosition()
{
    JOVWebView *main = m_uMainWebView;
    // m_LastPosition is made in _init, so a re-layout before the book has opened loads nothing.
    if (!main || !m_LastPosition)
        return;
    showWebView(main);
    m_placeHeld = false;
    // The same three-way choice as in _init, read from the kept position instead of the content,
    // so a place reached since the opening is used.
    if (m_LastPosition->LastReadPositionType() == 1 && m_LastPosition->LastPosition().contains(QLatin1Char('/'))) {
        main->setMoveCFI(m_LastPosition->LastPosition());
        main->setLoadOrder(4);
        m_placeHeld = true;
    } else if (m_LastPosition->LastReadPositionType() != 1
               && m_LastPosition->LastXPath().contains(QLatin1Char('/'))) {
        main->setMoveXPath(m_LastPosition->LastXPath());
        main->setMoveXPathOffset(m_LastPosition->LastXPathOffset());
        main->setLoadOrder(5);
        m_placeHeld = true;
    } else {
        main->setCurrentPercent(0);
        main->setLoadOrder(2);
    }
    // Checked again at each re-layout; an index outside the spine loads item 0.
    const int spine = _checkSpine(m_LastPosition->LastSpineID()) ? m_LastPosition->LastSpineID() : 0;
    _loadHTMLWebView(main, spine);
    _loadBackgroundWebView();
}

// Re-lays out the book without changing the page type, unlike reloadView. The order matters: the
// place is read before the page numbers are reset, and the load comes last, once the content is
// prepared.
void JOVePubMacView::ReCalInfo()
{
    if (m_closed)
        return;
    showCover();
    _closePopupMenu(true);
    getLastReadPos();
    _clearMemoIcon();
    _setTouchRect();
    _initNumberOfSpine(true);
    if (m_closed)
        return;
    keepOnlyMainWebView();
    if (!prepareContent())
        return;
    loadAtLastPosition();
}
