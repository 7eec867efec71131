/*
 * Runs the reading view around its page web views: it sets up parser and builder, stores the
 * settings, lays the book out again when they change, and answers the web views' events.
 * setContent() has to come before settings can be stored, since it brings the data manager and the
 * book. Load events lead to a retry for a view without pages, to the counting steps for a
 * background view, and to handleDisplayFinish() for a shown one. m_closed is tested again after
 * many calls, because the host may close the view from inside a callback.
 */
#include "JOVePubMacView.h"
#include "JOVePubMacViewNotify.h"
#include "JOVePubMacViewPrivate.h"

#include "DataManager.h"
#include "JOVConfigChange.h"
#include "JOVCountingPages.h"
#include "JOVFacingPage.h"
#include "JOVSpinePageBuilder.h"
#include "JOVTrace.h"
#include "JOVWebView.h"
#include "JOVePubCoverView.h"
#include "JOVePubParser.h"
#include "ObjectValue.h"

#include <algorithm>
#include <functional>

using namespace JOVePubMacViewPrivate;

JOVePubMacView::JOVePubMacView(QWidget *parent)
    : JOVBaseView(parent)
{
    // Gives the position an object from the start, so that it can be read before InitView() has
    // run.
    m_LastPosition = std::make_shared<JOVePubPosition>();
}

JOVePubMacView::~JOVePubMacView()
{
    // Set before the wait, so that callbacks arriving in the meantime return early and responds()
    // is already false.
    m_closed = true;
    if (m_countingPages)
        m_countingPages->wait();
    engine_delegate_ = nullptr;
    // The page views are destroyed after this view's own part; their events
    // must not reach it any more.
    delete m_inputWatch;
    for (JOVWebView *webView : std::as_const(m_arrWebView)) {
        if (webView)
            webView->setActionDelegate(nullptr);
    }
    for (const QPointer<JOVWebView> &webView : std::as_const(m_countingViews)) {
        if (webView)
            webView->setActionDelegate(nullptr);
    }
}

// ---------------------------------------------------------------------------
// Callbacks and traces

bool JOVePubMacView::responds(Op operation) const
{
    // Host callbacks depend on this test: after closing, without a host, or for an operation the
    // host does not implement, the answer is false.
    return !m_closed && engine_delegate_ && engine_delegate_->respondsTo(operation);
}

bool JOVePubMacView::prepareContent(bool block)
{
    // Interaction is locked only when the host implements the callback, and before it is called.
    // The returned value tells the caller whether to go on; readConfig() stops on false.
    if (block && responds(Op::OnPrepareContent))
        setPreventInteraction(true);
    return notify(Op::OnPrepareContent, [](JOVePubMacViewDelegate &host) { host.OnPrepareContent(); });
}

void JOVePubMacView::trace(int bit, int line, const char *method, const QString &message) const
{
    JOVTrace::print(m_Debug, bit, line, method, message);
}

// ---------------------------------------------------------------------------
// Set-up

void JOVePubMacView::InitView()
{
    qRegisterMetaType<JOVePubCoverView *>();
    m_DisplayScale = 1.0f;
    _initialize();
    watchPageInput();
}

void JOVePubMacView::_initialize()
{
    // Puts the state back to its starting values and makes a new parser and builder, both of which
    // replace those of an earlier call.
    m_epubParser = std::make_unique<JOVePubParser>();
    m_epubParser->setDelegate(this);
    m_arrObserverViews.clear();
    m_bMenuShow = m_bInteractionLocked = m_bTouchAcitived = m_bSwipeActivied = false;
    m_bLoadFinished = m_bSelectContent = m_bSearchStop = false;
    m_bUseTTS = m_bTTSIng = m_bTTSLeft = m_bRollbackPrevPage = m_bRoolbackNextPage = false;
    m_nTotalPageCount = m_nCurrentPageCount = 0;
    m_fTotalHtmlSize = 0;
    m_LastPosition = std::make_shared<JOVePubPosition>();
    m_UseLongTabMenu = true;
    m_TouchSidePortrait = true;
    m_UseFixedSize = false;
    m_UseViewTopMargin = m_UseViewLeftMargin = 20.0;
    m_InvalidPage = m_ForceDrawPage = false;
    m_CanInteractionFromUI = false;
    m_Debug = 0;
    m_DefaultAnnotationColor = QString();
    setDelegate(this);
    m_builder = std::make_unique<JOVSpinePageBuilder>();
    // The templates and the script path are copied from the builder, so it has to exist by now.
    m_strTemplateHtml = m_builder->m_strTemplateHtml;
    m_strTemplateOrgHtml = m_builder->m_strTemplateOrgHtml;
    m_JsPath = m_builder->m_JsPath;
    m_initialized = true;
}

void JOVePubMacView::SetEngineViewMargin(double top, double left)
{
    m_UseViewTopMargin = top;
    m_UseViewLeftMargin = left;
}

void JOVePubMacView::setDebug(int mask)
{
    m_Debug = mask;
    // The builder does not exist before _initialize(), which also sets the mask to 0. A mask set
    // before InitView() is therefore lost.
    if (m_builder)
        m_builder->setDebug(mask);
}

void JOVePubMacView::setContent(const std::shared_ptr<JOVePubContent> &content)
{
    // The view works on its own copy, shared with the cover, so a title the host sets on its
    // object later does not show up here.
    content_ = content ? content->copy() : nullptr;
    if (m_uCoverView)
        m_uCoverView->setContent(content_);
    // Until the first setContent() there is no data manager; storeConfig() and getConfig() then
    // return without doing anything.
    if (!m_gDataMgr)
        m_gDataMgr = DataManager::sharedManager();
    if (content_)
        m_gDataMgr->LoadData(content_->BookId());
}

void JOVePubMacView::setAnnotation(const QList<std::shared_ptr<JOVePubAnnotation>> &annotations)
{
    m_arrAnnotation.clear();
    for (const std::shared_ptr<JOVePubAnnotation> &annotation : annotations) {
        // Null entries are dropped, so code that walks the stored list does not meet them.
        if (!annotation)
            continue;
        // A plain copy keeps a missing text missing: it must not come back
        // to the host as the text "(null)".
        m_arrAnnotation.append(std::make_shared<JOVePubAnnotation>(*annotation));
    }
}

// ---------------------------------------------------------------------------
// Reading settings

void JOVePubMacView::storeConfig(const JOVePubConfig &config, const JOVePubConfig &GlobalConfig)
{
    if (!m_gDataMgr || !content_)
        return;
    // One list of pairs serves the global and the book settings, which keeps their keys alike. A
    // new setting has to be added here and in getGlobalConfig().
    const auto values = [](const JOVePubConfig &c) {
        return QList<QPair<QString, QVariant>>{
            {DataManager::UseGlobalConfigKey, c.UseGlobalConfig()},
            {DataManager::KeepBookStyleKey, c.KeepBookStyle()},
            {DataManager::FontSizeKey, double(c.FontSize())},
            {DataManager::FontKey, c.Font()},
            {DataManager::FontPathKey, c.FontPath()},
            {DataManager::FontWeightKey, c.FontWeight()},
            {DataManager::FontColorKey, c.FontColor()},
            {DataManager::BackColorKey, c.BackColor()},
            {DataManager::LineHeightKey, c.LineHeight()},
            {DataManager::TextMarginKey, c.LeftRightMargin()},
            {DataManager::TopBottomMarginKey, c.TopBottomMargin()},
            {DataManager::ParagraphMarginKey, c.ParagraphMargin()},
            {DataManager::TextAlignKey, c.TextAlign()},
            {DataManager::ParagraphIndentKey, c.ParagraphIndent()},
            {DataManager::PagingEffectKey, c.PagingEffect()},
        };
    };
    for (const auto &[key, value] : values(GlobalConfig))
        m_gDataMgr->setGlobalConfig(value, key);
    const auto book = values(config);
    for (int i = 0; i < book.size(); ++i) {
        // The file is written once, with the last value.
        if (i + 1 < book.size())
            m_gDataMgr->setContent(content_, book.at(i).second, book.at(i).first);
        else
            m_gDataMgr->setContent(content_, book.at(i).second, book.at(i).first, true);
    }
}

void JOVePubMacView::setConfig(const std::shared_ptr<JOVePubConfig> &config,
                               const std::shared_ptr<JOVePubConfig> &GlobalConfig, bool dualpage)
{
    // The page type is taken over even when one of the configs is missing and nothing is stored.
    m_PageType = dualpage ? 1 : 0;
    if (config && GlobalConfig)
        storeConfig(*config->copy(), *GlobalConfig->copy());
}

std::shared_ptr<JOVePubConfig> JOVePubMacView::getConfig()
{
    if (!m_gDataMgr || !content_)
        return nullptr;
    return m_gDataMgr->getConfig(content_, _bookInfoKey());
}

std::shared_ptr<JOVePubConfig> JOVePubMacView::getGlobalConfig()
{
    // Returns a default config while there is no data manager, where getConfig() returns null.
    auto config = std::make_shared<JOVePubConfig>();
    if (!m_gDataMgr)
        return config;
    const auto value = [this](const QString &key) { return m_gDataMgr->getGlobalConfig(key); };
    config->setFont(ObjectValue::description(value(DataManager::FontKey)));
    config->setFontPath(ObjectValue::description(value(DataManager::FontPathKey)));
    config->setFontColor(ObjectValue::description(value(DataManager::FontColorKey)));
    config->setBackColor(ObjectValue::description(value(DataManager::BackColorKey)));
    config->setFontWeight(ObjectValue::description(value(DataManager::FontWeightKey)));
    config->setLineHeight(float(ObjectValue::doubleValue(value(DataManager::LineHeightKey))));
    config->setLeftRightMargin(float(ObjectValue::doubleValue(value(DataManager::TextMarginKey))));
    config->setTopBottomMargin(float(ObjectValue::doubleValue(value(DataManager::TopBottomMarginKey))));
    config->setParagraphMargin(float(ObjectValue::doubleValue(value(DataManager::ParagraphMarginKey))));
    config->setParagraphIndent(float(ObjectValue::doubleValue(value(DataManager::ParagraphIndentKey))));
    config->setPagingEffect(ObjectValue::intValue(value(DataManager::PagingEffectKey)));
    config->setFontSize(ObjectValue::intValue(value(DataManager::FontSizeKey)));
    config->setTextAlign(ObjectValue::intValue(value(DataManager::TextAlignKey)));
    config->setKeepBookStyle(ObjectValue::boolValue(value(DataManager::KeepBookStyleKey)));
    config->setUseGlobalConfig(ObjectValue::boolValue(value(DataManager::UseGlobalConfigKey)));
    return config;
}

// Compares the new settings with the stored ones, stores them, and lays the book out again only if
// the comparison asks for it. The old position is noted first and loaded again at the end, with
// the cover up in between.
void JOVePubMacView::readConfig(const std::shared_ptr<JOVePubConfig> &config,
                                const std::shared_ptr<JOVePubConfig> &GlobalConfig, bool dualpage)
{
    if (!config || !GlobalConfig || m_closed)
        return;
    // Read before storeConfig() overwrites them; afterwards old and new would be equal and no
    // change would be found.
    const std::shared_ptr<JOVePubConfig> storedBook = getConfig();
    const std::shared_ptr<JOVePubConfig> storedGlobal = getGlobalConfig();
    const std::shared_ptr<JOVePubConfig> book = config->copy();
    const std::shared_ptr<JOVePubConfig> global = GlobalConfig->copy();
    const int newPageType = dualpage ? 1 : 0;
    trace(TraceProgress, __LINE__, __func__, QStringLiteral("토탈 페이지 카운트 : %1").arg(m_nTotalPageCount));
    const JOVConfigChange::Change change =
        JOVConfigChange::decide(storedBook, storedGlobal, *book, *global, m_PageType, newPageType);
    trace(TraceProgress, __LINE__, __func__,
          QStringLiteral("NeedReload %1, CurReload %2")
              .arg(int(change == JOVConfigChange::Change::Full))
              .arg(int(change == JOVConfigChange::Change::Colour)));
    // Assigned only after decide() has compared the old page type with the new one.
    m_PageType = newPageType;
    storeConfig(*book, *global);

    Theme theme;
    // The global values read here are the ones storeConfig() has just written. A book that keeps
    // its own style goes through neither branch and uses the default Theme.
    if (book->UseGlobalConfig())
        theme = themeFromValues([this](const QString &key) { return m_gDataMgr->getGlobalConfig(key); });
    else if (!book->KeepBookStyle()) {
        // Margins are factors of 16 with the fraction cut off: 1.3 gives 20.8 and so 20.
        theme.leftMargin = float(int(book->LeftRightMargin() * 16));
        theme.topMargin = float(int(book->TopBottomMargin() * 16));
        theme.background = book->BackColor().isEmpty() ? QColor(Qt::white)
                                                       : JOVePubCoverView::colorOfHex(book->BackColor());
        theme.textColor = book->FontColor();
    }
    // The settings are already stored here, even though nothing has to be laid out again.
    if (change == JOVConfigChange::Change::None)
        return;

    // On false the book keeps its present layout, although the new settings are stored.
    if (!prepareContent())
        return;
    showCover();
    // Asked while the old pages are still in place, because the steps below drop or resize them.
    getLastReadPos();
    _clearMemoIcon();
    _setTouchRect();
    // As after a resize: the shown page is paired into its spread again
    // once it is laid out, or a spread whose right page begins the next
    // item would come back with its left page alone.
    if (_isDualMode())
        m_ForceDrawPage = true;
    m_flLeftMargin = theme.leftMargin;
    m_flTopMargin = theme.topMargin;
    m_background = theme.background;
    _initNumberOfSpine(true);
    // The view may have been closed during the call above, and the steps that follow need its web
    // views.
    if (m_closed)
        return;
    keepOnlyMainWebView();
    const QRectF r = pageRect();
    for (JOVWebView *webView : std::as_const(m_arrWebView)) {
        setWebViewFrame(webView, r);
        webView->setSplitWidth(int(r.width()));
    }
    // After a change of colours alone the main page is shown right away; a full change does not
    // take this step.
    if (change == JOVConfigChange::Change::Colour && m_uMainWebView)
        showWebView(m_uMainWebView);
    applyBackground(theme.background);
    if (m_uCoverView) {
        m_uCoverView->setThemeInfo(theme.textColor, coverBackground(theme), false);
        m_uCoverView->setGeometry(r.toRect());
    }
    _releaseBackgroundWebView();
    loadAtLastPosition();
}

QString JOVePubMacView::GetCurrentHtmlForPreview(const std::shared_ptr<JOVePubConfig> &config,
                                                 const std::shared_ptr<JOVePubConfig> &GlobalConfig, int width)
{
    if (!m_builder)
        return QString();
    const QRectF area = pageRect();
    // The builder keeps the orientation, so it is refreshed from the current page area before each
    // preview. A square area counts as portrait.
    m_builder->setLandscape(area.width() > area.height());
    return m_builder->GetCurrentHtmlForPreview(config, GlobalConfig, width, m_uMainWebView);
}

QString JOVePubMacView::GetCurrentHtmlPathForPreview() const
{
    return m_builder ? m_builder->GetCurrentHtmlPathForPreview() : QString();
}

QVariant JOVePubMacView::settingValue(const QString &key, bool global) const
{
    if (!m_gDataMgr)
        return QVariant();
    if (global)
        return m_gDataMgr->getGlobalConfig(key);
    const std::optional<QVariantMap> info = m_gDataMgr->getContentInfo(content_);
    // A book without stored information gives an invalid value, which themeFromValues() takes as a
    // setting that is not there.
    return info ? info->value(key) : QVariant();
}

bool JOVePubMacView::usesGlobalConfig() const
{
    return ObjectValue::boolValue(settingValue(DataManager::UseGlobalConfigKey, false));
}

// Reads through the given function, so the same rules serve global and book settings. Margins that
// are not stored keep the Theme's defaults; a stored factor of 1.5 becomes 24.
JOVePubMacView::Theme JOVePubMacView::themeFromValues(const std::function<QVariant(const QString &)> &value) const
{
    Theme theme;
    const QVariant keep = value(DataManager::KeepBookStyleKey);
    // A missing flag counts as keeping the book's style, so the default Theme is returned and no
    // other key is read.
    if (!keep.isValid() || ObjectValue::boolValue(keep))
        return theme;
    const QVariant textMargin = value(DataManager::TextMarginKey);
    if (textMargin.isValid())
        theme.leftMargin = float(int(ObjectValue::doubleValue(textMargin) * 16));
    const QVariant tbMargin = value(DataManager::TopBottomMarginKey);
    if (tbMargin.isValid())
        theme.topMargin = float(int(ObjectValue::doubleValue(tbMargin) * 16));
    const QVariant back = value(DataManager::BackColorKey);
    const QString backText = back.isValid() ? back.toString() : QString();
    theme.background = backText.isEmpty() ? QColor(Qt::white) : JOVePubCoverView::colorOfHex(backText);
    theme.textColor = ObjectValue::description(value(DataManager::FontColorKey));
    return theme;
}

// The cover hides the pages in their own background: a theme that keeps
// the book's colours has no background text, and its pages are white.
QString JOVePubMacView::coverBackground(const Theme &theme)
{
    // QColor::name() gives "#ffffff", so the text passed on is "ffffff", which colorOfHex() reads
    // just as well.
    return theme.background.name().mid(1);
}

JOVePubMacView::Theme JOVePubMacView::themeForLoadView() const
{
    // Global values are used if either the book's flag or the flag in the global settings is on.
    // marginsFromBookFlag() looks at the book's flag alone, so the two can differ for the same
    // book.
    const bool global = usesGlobalConfig()
        || (m_gDataMgr && ObjectValue::boolValue(m_gDataMgr->getGlobalConfig(DataManager::UseGlobalConfigKey)));
    return themeFromValues([this, global](const QString &key) { return settingValue(key, global); });
}

JOVePubMacView::Theme JOVePubMacView::marginsFromBookFlag() const
{
    const bool global = usesGlobalConfig();
    return themeFromValues([this, global](const QString &key) { return settingValue(key, global); });
}

// ---------------------------------------------------------------------------
// Teardown

void JOVePubMacView::closeView()
{
    _close();
}

// Takes effect once; a second call returns at the top. The web views are stopped and cut off from
// this view first, then the parser is ended, and only then are the engine's parts released.
void JOVePubMacView::_close()
{
    if (m_closed)
        return;
    m_bInteractionLocked = true;
    for (JOVWebView *webView : std::as_const(m_arrWebView)) {
        if (webView->isLoading())
            webView->stopLoading();
        webView->setActionDelegate(nullptr);
    }
    _clearBackgroundWebView();
    if (m_epubParser)
        m_epubParser->unInitBook();
    clearObserverView();
    setDelegate(nullptr);
    engine_delegate_ = nullptr;
    // From here on responds() is false and callbacks return early, so events that arrive during
    // _releaseEngine() do not work on half-cleared state.
    m_closed = true;
    _releaseEngine();
}

void JOVePubMacView::_releaseEngine()
{
    clearObserverView();
    if (m_uCoverView) {
        // Hidden at once, because deleteLater() removes the cover only when the event loop runs
        // again.
        m_uCoverView->hide();
        m_uCoverView->deleteLater();
        m_uCoverView = nullptr;
    }
    _clearMemoIcon();
    _clearBackgroundWebView();
    _releaseSearchWebView();
    arrSelectionCfi.clear();
    strSelectionText = QString();
    strSelectedAnnotationId = QString();
    strRootPath = strBaseHtmlPath = strBaseOrgHtmlPath = QString();
    m_dictSpine.clear();
    m_dictSpineTotal.clear();
    m_arrAnnotation.clear();
    m_dictManifest.clear();
    m_arrSizeOfSpine.clear();
    m_arrToc.clear();
    // The entry has to go before reset(), since the facing page is what knows its web view.
    if (m_facing)
        m_shownViews.remove(m_facing->webView());
    m_facing.reset();
    // The main web view waits in this view's window, its renderer running,
    // for the next opening.
    JOVWebView *kept = m_uMainWebView;
    // Runs from the end, so that the indexes still to come stay valid if releaseWebView() takes
    // the view out of the list.
    for (int i = int(m_arrWebView.size()) - 1; i >= 0; --i) {
        if (m_arrWebView.at(i) != kept)
            releaseWebView(m_arrWebView.at(i));
    }
    // A main view that is no longer in the list is not kept. When this view is itself the window,
    // null is passed, because a spare view should not wait inside the view being closed.
    if (kept && m_arrWebView.contains(kept)) {
        m_shownViews.remove(kept);
        m_bookmarkPages.remove(kept);
        JOVWebView::keepSpare(kept, window() != this ? window() : nullptr);
    }
    m_arrWebView.clear();
    m_uMainWebView = nullptr;
    m_uSubWebView = nullptr;
    m_dictAnchors.clear();
    m_arrAnchors.clear();
    m_dictTocCalList.clear();
    m_arrSpines.reset();
}

// ---------------------------------------------------------------------------
// Web view callbacks

JOVWebViewDelegate::Operations JOVePubMacView::implementedOperations() const
{
    using O = JOVWebViewDelegate::Operation;
    // Optional callbacks reach this view only if they are listed here: GetTTSSentence(), for one,
    // asks respondsTo() before it reports a sentence or the end. A newly implemented one has to be
    // added.
    return requiredOperations()
        | operations({O::jovWebViewRequestPrevSpine, O::jovWebViewRequestNextSpine, O::jovWebViewRequestPrevSubSpine,
                      O::jovWebViewRequestNextSubSpine, O::moveToAnchor, O::CheckMoveToAnchor, O::XPathToCfiResult,
                      O::jovWebViewEndSentence, O::jovWebViewGetSentence, O::selectedAnnotation,
                      O::selectedImage, O::linkClicked, O::urlClicked});
}

void JOVePubMacView::jovWebViewWillSplitScript(JOVWebView * /*webView*/) {}

void JOVePubMacView::jovWebViewDidStartLoad(JOVWebView *webView)
{
    // What was noted for the view's previous document no longer holds once a new load starts.
    m_bookmarkPages.remove(webView);
}

void JOVePubMacView::jovWebViewDidFailLoadWithError(JOVWebView *webView, const QString &error)
{
    trace(TraceErrors, __LINE__, __func__, QStringLiteral("didFailLoadWithError %1").arg(error));
    // A stopped load fails too; a newer load of the view then runs or is done.
    if (m_closed || !webView || webView->currentSpine() < 0 || webView->isLoading())
        return;
    // A counting view's event is accepted only for the item it was given. The default of -2
    // matches no item, nor the -1 of a view without one, so a view without an entry is ignored.
    if (isCountingView(webView) && m_countingSpine.value(webView, -2) != webView->currentSpine())
        return;
    if (webView == m_uSearchView) {
        // The failed item is passed on with 0 pages, so the search still hears that this load has
        // ended.
        webView->setNumberOfPages(0);
        searchLoadFinished(webView);
        return;
    }
    // A failed load is a load without pages.
    retryOrCount(webView);
}

// Does the work that needs a laid-out page: annotations, then links, then the search mark. Each
// step may lead to the view being closed, hence the test after each. The search view takes no
// part.
void JOVePubMacView::jovWebViewCalAnnotation(JOVWebView *webView)
{
    if (m_closed || webView == m_uSearchView)
        return;
    if (isCountingView(webView)) {
        // Counted as soon as it is laid out: the finish delay only lets a
        // shown page draw. Its annotations are placed and its links paired
        // on the way.
        placeCountedAnnotations(webView);
        if (m_closed)
            return;
        _updateAnchor(webView);
        if (m_closed)
            return;
        finishCountingView(webView);
        return;
    }
    _updateMemoInWebView(webView);
    if (m_closed)
        return;
    _updateAnchor(webView);
    if (m_closed)
        return;
    showSearchMark(webView);
}

void JOVePubMacView::jovWebViewDidFinishLoad(JOVWebView *webView)
{
    if (m_closed || !webView)
        return;
    if (webView == m_uSearchView) {
        searchLoadFinished(webView);
        return;
    }
    if (isCountingView(webView)) {
        // Counting views with pages are finished in jovWebViewCalAnnotation(), so only one that
        // ended without pages is left to handle, and only if it still holds the item it was given.
        if (webView->currentSpine() >= 0 && !webView->isLoading() && webView->numberOfPages() == 0
            && m_countingSpine.value(webView, -2) == webView->currentSpine())
            retryOrCount(webView);
        return;
    }
    // A spine of -1 means the view holds no item, so there is nothing to count or show.
    if (webView->currentSpine() == -1)
        return;
    if (webView->numberOfPages() == 0) {
        retryOrCount(webView);
        return;
    }
    handleDisplayFinish(webView);
}

// Records the item's page count, then brings the shown spread into line, uncovers the page when it
// stands right, and lastly lets neighbours load and counting go on. Many of these steps can close
// the view, which ends the method.
void JOVePubMacView::handleDisplayFinish(JOVWebView *webView)
{
    // At least 1 is recorded, so that an item without pages still takes a place in the total.
    const bool counted = recordCount(webView, std::max(1, webView->numberOfPages()));
    // (the search step belongs to search)
    if (countingRuns())
        findToc(m_arrToc, webView);
    if (counted)
        continueCounting();
    JOVWebView *main = m_uMainWebView;
    if (main && (webView == main || webView == m_uSubWebView)) {
        // In two-page mode the book's first page stands alone on the right half. While counting
        // still runs the page number is not relied on alone: a first item of a single page is
        // enough.
        if (_isDualMode() && main->currentSpine() == 0
            && (m_nCurrentPageCount == 1 || (countingRuns() && main->numberOfPages() == 1)))
            setWebViewFrame(main, rightHalf());
        if (countingRuns() && webView == main) {
            alignSpreadWhileCounting();
            if (m_closed)
                return;
        }
        if (_isDualMode() && !countingRuns()) {
            const auto moveToMain = [this] {
                // Cleared before the realignment, so that one request is not served a second time
                // by the m_ForceDrawPage test below.
                m_ForceDrawPage = false;
                realignToShownPage();
            };
            // The shown page should have an even number here: 5 is marked invalid and realigned,
            // while 4 goes on to the two tests below.
            if (m_nCurrentPageCount % 2 == 1) {
                m_InvalidPage = true;
                moveToMain();
                if (m_closed)
                    return;
            }
            if (isCoverShown() && !m_InvalidPage) {
                moveToMain();
                if (m_closed)
                    return;
            }
            if (m_ForceDrawPage && !m_InvalidPage) {
                moveToMain();
                if (m_closed)
                    return;
            }
        }
        // The cover stays up while a page is marked invalid, so the reader does not see the spread
        // before it is put right.
        if (isCoverShown() && !m_InvalidPage) {
            readyContent();
            if (m_closed)
                return;
        }
    } else if (main && countingRuns() && webView->currentSpine() == main->currentSpine() - 1) {
        // The left page of a spread of two items may now be shown.
        scheduleSpreadAlignment();
    }
    // Neighbours load once the shown page has drawn (finishReady), so that
    // nothing competes with its first paint.
    if (m_uMainWebView && !m_readyPending)
        _checkNeedLoadWebView(m_uMainWebView->currentSpine());
    if (m_closed)
        return;
    if (countingRuns())
        continueCounting();
}

// Only a move of the main view changes the reading position and the page count; for another view
// just the memo icons are brought up to date.
void JOVePubMacView::jovWebView(JOVWebView *webView, int /*moveDidFinished*/)
{
    if (m_closed)
        return;
    if (webView != m_uMainWebView) {
        _showMemoIcon();
        return;
    }
    const QStringList position = webView->getCFI(0);
    // The three parts are the CFI, the XPath and the offset. With any other number of parts, such
    // as the single empty one of an empty answer, the position noted before is kept.
    if (position.size() == 3) {
        webView->setCurrentCFI(position.at(0));
        webView->setCurrentXPath(normalisedXPath(position.at(1)));
        webView->setCurrentXPathOffset(position.at(2).toInt());
    }
    _updatePageCount();
    if (!m_closed)
        updateFacingPage();
}

bool JOVePubMacView::jovWebViewEnableMoveToPrevSpine(JOVWebView *webView)
{
    return webView->currentSpine() > 0;
}

bool JOVePubMacView::jovWebViewEnableMoveToNextSpine(JOVWebView *webView)
{
    // With 10 items, index 8 may move on and index 9 may not. An empty list gives -1 on the right,
    // so nothing moves.
    return webView->currentSpine() < int(_arrSpine().size()) - 1;
}

void JOVePubMacView::jovWebViewSelectionData(JOVWebView *webView, const QString &SelectionData)
{
    if (m_closed || m_CanInteractionFromUI || countingRuns())
        return;
    // One selection in the reading area: text selected on one page of a
    // spread ends the selection on the other, which the menu would not act on.
    const QPointer<JOVWebView> selected(webView);
    // The views are gathered before the first call, because hideSelectionText() runs page script
    // and the members may change meanwhile. The same view can stand in two of the members and is
    // taken once.
    QList<QPointer<JOVWebView>> others;
    for (JOVWebView *shown : {uAnnotationWebView.data(), m_uMainWebView.data(), m_uSubWebView.data()}) {
        if (shown && shown != webView && !others.contains(shown))
            others.append(shown);
    }
    for (const QPointer<JOVWebView> &other : std::as_const(others)) {
        if (other)
            other->hideSelectionText();
    }
    if (m_closed || !selected)
        return;
    // Text, range and view belong to one selection and are set together, before the menu that acts
    // on them is prepared.
    strSelectionText = SelectionData;
    arrSelectionCfi = webView->selectionCFI();
    uAnnotationWebView = webView;
    _setDefaultMenuItem();
}

void JOVePubMacView::jovWebViewSelectionNone(JOVWebView * /*webView*/)
{
    if (m_closed)
        return;
    // The menu goes first, so the host hears of the lost selection when the menu for it has
    // already been closed.
    _closePopupMenu(true);
    notify(Op::OnSelectionNothing, [](JOVePubMacViewDelegate &host) { host.OnSelectionNothing(); });
}

void JOVePubMacView::jovWebViewXPathToCfiResult(JOVWebView * /*webView*/, bool XPathToCfiResult)
{
    // Success is not reported; the host hears only of a failed conversion, with a fixed text as
    // the reason.
    if (XPathToCfiResult)
        return;
    notify(Op::OnXPathToCFIError,
           [](JOVePubMacViewDelegate &host) { host.OnXPathToCFIError(QStringLiteral("lastreadpos-failed")); });
}
