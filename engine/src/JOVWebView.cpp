#include "JOVWebView.h"

#include "JOVNavigationPolicy.h"
#include "JOVScriptBridge.h"
#include "JOVTrace.h"
#include "JOVURLProtocol.h"
#include "JOVWebPage.h"
#include "JOVWebViewDelegate.h"
#include "NSStringHTML.h"

#include <QContextMenuEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QMenu>
#include <QTimer>
#include <QUrl>
#include <QWebEngineSettings>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using Operation = JOVWebViewDelegate::Operation;

const int TraceBit = 0x10;
const QString Ctrl = QStringLiteral("KavoEngine.HtmlCtrl.");
const QString BookBodyPath = QStringLiteral("/HTML/BODY");
const QString PageBodyPath = QStringLiteral("/HTML/BODY/DIV/DIV");

QString ctrl(const QString &member)
{
    return Ctrl + member;
}

} // namespace

JOVWebView::JOVWebView(QWidget *parent)
    : QWebEngineView(parent)
{
    setOrientation(0);
    setPageType(1);
    setCurrentSpine(-1);
    setNumberOfPages(-1);
    setCurrentPage(-1);
    setCurrentPercent(-1.0f);
    setBLoadFinished(true);
    configurePage();
}

JOVWebView::~JOVWebView()
{
    m_actionDelegate = nullptr;
    releaseServedPage();
    // The page goes before the view so that it never outlives its profile's users.
    delete m_page;
}

void JOVWebView::configurePage()
{
    m_page = new JOVWebPage(JOVURLProtocol::profile(), this);
    QWebEngineSettings *settings = m_page->settings();
    settings->setFontSize(QWebEngineSettings::DefaultFontSize, 18);
    settings->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    settings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    settings->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    m_page->setNavigationHandler([this](const QUrl &url, QWebEnginePage::NavigationType type, bool) {
        return decideNavigation(url, int(type));
    });
    m_page->setConsoleHandler([this](const QString &message) { trace(__LINE__, __func__, message); });
    m_bridge = new JOVScriptBridge(m_page, this);
    connect(m_bridge, &JOVScriptBridge::waitEnded, this, &JOVWebView::deliverPending, Qt::QueuedConnection);
    connect(m_page, &QWebEnginePage::loadStarted, this, [this] {
        m_loading = true;
        post([this] { onLoadStarted(); });
    });
    connect(m_page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        m_loading = false;
        post([this, ok] { onLoadFinished(ok); });
    });
    connect(m_page, &QWebEnginePage::scrollPositionChanged, this, [this] { post([this] { snapScroll(); }); });
    connect(m_page, &QWebEnginePage::urlChanged, this, &JOVWebView::onUrlChanged);
    setPage(m_page);
}

void JOVWebView::setScriptTimeLimit(int milliseconds)
{
    m_bridge->setTimeLimit(milliseconds);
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
    if (!m_servedPage.isEmpty())
        protocol.removePage(m_servedPage);
    if (!m_servedRoot.isEmpty())
        protocol.removeRoot(m_servedRoot);
    m_servedPage.clear();
    m_servedRoot.clear();
}

void JOVWebView::loadHTMLString(const QString &string, const QString &baseURL, const QString &bookFolder)
{
    releaseServedPage();
    JOVURLProtocol &protocol = JOVURLProtocol::sharedProtocol();
    m_servedPage = QUrl::fromPercentEncoding(baseURL.toUtf8());
    m_servedRoot = bookFolder;
    protocol.setPage(m_servedPage, string.toUtf8());
    protocol.addRoot(m_servedRoot);
    m_loading = true;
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
    QMetaObject::invokeMethod(
        this, [this, event = std::move(event)]() mutable { deliver(std::move(event)); }, Qt::QueuedConnection);
}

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
    while (!m_pending.isEmpty() && !JOVScriptBridge::anyWaiting())
        m_pending.takeFirst()();
}

void JOVWebView::onLoadStarted()
{
    setBLoadFinished(false);
    setNumberOfPages(0);
    if (m_actionDelegate && m_actionDelegate->respondsTo(Operation::jovWebViewDidStartLoad))
        m_actionDelegate->jovWebViewDidStartLoad(this);
}

void JOVWebView::onLoadFinished(bool ok)
{
    if (!m_actionDelegate)
        return;
    if (!ok) {
        trace(__LINE__, __func__, QStringLiteral("didFailLoadWithError"));
        if (m_actionDelegate->respondsTo(Operation::didFailLoadWithError))
            m_actionDelegate->jovWebViewDidFailLoadWithError(this, QStringLiteral("The page could not be loaded."));
        return;
    }
    finishLoad();
}

void JOVWebView::finishLoad()
{
    if (m_bridge->evaluateString(QStringLiteral("document.readyState")) != QStringLiteral("complete"))
        trace(__LINE__, __func__, QStringLiteral("webViewDidFinishLoad not loaded"));
    if (currentSpine() == -1)
        return;
    if (m_actionDelegate->respondsTo(Operation::jovWebViewWillSplitScript))
        m_actionDelegate->jovWebViewWillSplitScript(this);
    layoutPage();
    if (numberOfPages() > 0) {
        if (loadOrder() == 5)
            moveToXPathTarget();
        readAnchors();
        if (m_actionDelegate && m_actionDelegate->respondsTo(Operation::jovWebViewCalAnnotation))
            m_actionDelegate->jovWebViewCalAnnotation(this);
        moveForLoadOrder();
    }
    setBLoadFinished(true);
    QTimer::singleShot(FinishDelayMilliseconds, Qt::PreciseTimer, this, [this] { deliver([this] { sendFinish(); }); });
}

void JOVWebView::sendFinish()
{
    if (m_actionDelegate && m_actionDelegate->respondsTo(Operation::jovWebViewDidFinishLoad))
        m_actionDelegate->jovWebViewDidFinishLoad(this);
}

void JOVWebView::layoutPage()
{
    const int width = pageType() == 2 ? splitWidth() / 2 : this->width();
    const int gap = pageType() == 1 ? 0 : 20;
    const QVariant pages = m_bridge->evaluate(JOVScriptBridge::call(
        ctrl(QStringLiteral("InitPage")), {false, orientation(), width, height(), gap, currentSpine(), 1}));
    bool ok = false;
    const double count = pages.toDouble(&ok);
    setNumberOfPages(ok && std::isfinite(count) ? std::max(0, int(count)) : 0);
    if (!ok)
        trace(__LINE__, __func__, QStringLiteral("Initialize PAGES error : %1").arg(pages.toString()));
}

// The book's body path becomes the page's; the start of the range the
// script finds for the position, none when it finds no range.
std::optional<QString> JOVWebView::startCfiOfXPath(const QString &xpath, int offset)
{
    setMoveXPath(QString(xpath).replace(BookBodyPath, PageBodyPath));
    const QString cfi = XPathToCfi2(moveXPath(), offset);
    if (!cfi.contains(QLatin1Char(',')))
        return std::nullopt;
    return cfi.section(QLatin1Char(','), 0, 0);
}

void JOVWebView::moveToXPathTarget()
{
    if (const std::optional<QString> cfi = startCfiOfXPath(moveXPath(), moveXPathOffset())) {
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
    m_anchors.clear();
    const QString list = getAnchorsList();
    if (list.isEmpty())
        return;
    const QString json = QStringLiteral("[ %1 ]").arg(NSStringHTML::stringByRemovingControlCharacters(list));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        trace(__LINE__, __func__, QStringLiteral("json parser error : %1").arg(error.errorString()));
        return;
    }
    for (const QJsonValue &value : document.array()) {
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

void JOVWebView::moveForLoadOrder()
{
    switch (loadOrder()) {
    case 1:
        moveToPage(currentPage());
        updatePositionSyncPageIndex();
        break;
    case 2:
        updatePositionSyncPagePercent();
        moveToPage(currentPage());
        break;
    case 3:
        moveToAnchor(moveAnchor());
        setCurrentPage();
        break;
    case 4:
        moveToCFI(moveCFI());
        setCurrentPage();
        break;
    default:
        setCurrentPage();
        break;
    }
    setLoadOrder(0);
}

// ---------------------------------------------------------------------------
// Navigations

bool JOVWebView::decideNavigation(const QUrl &url, int type)
{
    const QString text = url.toString(QUrl::FullyEncoded);
    const JOVNavigationPolicy::Decision decision = JOVNavigationPolicy::decide(text, strPath(), strOrgPath());
    if (decision.proceed())
        return true;
    const bool userClick = type == QWebEnginePage::NavigationTypeLinkClicked;
    const QString pagePath = strPath();
    const QString orgPath = strOrgPath();
    post([this, text, pagePath, orgPath, userClick] { handleNavigation(text, pagePath, orgPath, userClick); });
    return false;
}

// A link to a fragment of the page itself never asks for a navigation: the
// web engine only moves within the document. It is taken as the link it
// is, and the page's address is set back so that the next one is seen too.
void JOVWebView::onUrlChanged(const QUrl &url)
{
    if (!url.hasFragment() || m_servedPage.isEmpty() || JOVURLProtocol::filePath(url) != m_servedPage)
        return;
    const QString text = url.toString(QUrl::FullyEncoded);
    const QString pagePath = strPath();
    const QString orgPath = strOrgPath();
    post([this, text, pagePath, orgPath] { handleNavigation(text, pagePath, orgPath, false); });
    m_bridge->evaluateLater(QStringLiteral("history.replaceState(null, '', location.pathname);"));
}

void JOVWebView::handleNavigation(const QString &urlText, const QString &pagePath, const QString &orgPath,
                                  bool userClick)
{
    using Action = JOVNavigationPolicy::Action;
    const JOVNavigationPolicy::Decision decision = JOVNavigationPolicy::decide(urlText, pagePath, orgPath);
    JOVWebViewDelegate *delegate = m_actionDelegate;
    const auto responds = [delegate](Operation operation) { return delegate && delegate->respondsTo(operation); };
    switch (decision.action) {
    case Action::Touch:
        setTouchPoint(decision.point);
        // A left-button release with nothing selected ends any selection state.
        if (urlText.startsWith(QStringLiteral("touchend:"), Qt::CaseInsensitive) && delegate
            && selectionText().isEmpty())
            delegate->jovWebViewSelectionNone(this);
        break;
    case Action::SelectedAnnotation:
        if (responds(Operation::selectedAnnotation))
            delegate->jovWebViewSelectedAnnotation(this, decision.payload);
        break;
    case Action::SelectedImage:
        if (responds(Operation::selectedImage))
            delegate->jovWebViewSelectedImage(this, decision.payload);
        break;
    case Action::CheckMoveToAnchor:
        if (responds(Operation::CheckMoveToAnchor))
            delegate->jovWebViewCheckMoveToAnchor(this, decision.payload);
        break;
    case Action::MoveToAnchor:
        if (responds(Operation::moveToAnchor))
            delegate->jovWebViewMoveToAnchor(this, decision.payload);
        break;
    case Action::UrlClicked:
        // Outside links leave the book only on the reader's own click.
        if (userClick && responds(Operation::urlClicked))
            delegate->jovWebViewUrlClicked(this, decision.payload);
        break;
    case Action::Log:
        trace(__LINE__, __func__, decision.payload);
        break;
    default:
        break;
    }
}

void JOVWebView::snapScroll()
{
    // Pages follow the content's own direction (rightwards, leftwards or
    // downwards); only the page script knows where the current one lies.
    if (numberOfPages() < 2 || currentPage() < 1)
        return;
    m_bridge->evaluateLater(JOVScriptBridge::call(ctrl(QStringLiteral("PageNavi.ShowPage")), {currentPage()}));
}

void JOVWebView::contextMenuEvent(QContextMenuEvent *event)
{
    // The web engine waits for this handler, so the selection is taken from
    // what the page last reported rather than from a script call.
    const QString selected = m_page->selectedText();
    if (!selected.isEmpty()) {
        post([this, selected] {
            if (m_actionDelegate)
                m_actionDelegate->jovWebViewSelectionData(this, selected);
        });
        return;
    }
    if (m_Debug() != 16 && m_Debug() != 63)
        return;
    QMenu *menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// ---------------------------------------------------------------------------
// Script calls

int JOVWebView::runInt(const QString &function, const QVariantList &arguments, int failure)
{
    return m_bridge->evaluateInt(JOVScriptBridge::call(function, arguments), failure);
}

QString JOVWebView::runString(const QString &function, const QVariantList &arguments)
{
    return m_bridge->evaluateString(JOVScriptBridge::call(function, arguments));
}

void JOVWebView::takePage(int page)
{
    setCurrentPage(page);
    updatePositionSyncPageIndex();
    if (m_actionDelegate)
        m_actionDelegate->jovWebView(this, currentPage());
}

void JOVWebView::setCurrentPage()
{
    setCurrentPage(runInt(ctrl(QStringLiteral("PageInfo.GetCurrPageNo")), {}, 0));
    if (currentPage() > 0)
        takePage(currentPage());
}

// Past either end: the neighbouring spine item is asked for when there is one.
bool JOVWebView::pastEnd(bool forward)
{
    if (!m_actionDelegate)
        return false;
    const bool enabled = forward ? m_actionDelegate->jovWebViewEnableMoveToNextSpine(this)
                                 : m_actionDelegate->jovWebViewEnableMoveToPrevSpine(this);
    if (!enabled)
        return false;
    if (forward && m_actionDelegate->respondsTo(Operation::jovWebViewRequestNextSpine))
        m_actionDelegate->jovWebViewRequestNextSpine(this);
    if (!forward && m_actionDelegate->respondsTo(Operation::jovWebViewRequestPrevSpine))
        m_actionDelegate->jovWebViewRequestPrevSpine(this);
    return true;
}

// The page the script steps to; -1 past the end of the item.
int JOVWebView::stepPage(bool forward)
{
    return runInt(ctrl(forward ? QStringLiteral("PageNavi.MoveNextPage") : QStringLiteral("PageNavi.MovePrevPage")));
}

bool JOVWebView::movePage(bool forward)
{
    const int page = stepPage(forward);
    if (page == -1)
        return pastEnd(forward);
    takePage(page);
    return true;
}

bool JOVWebView::moveToNextPage()
{
    return movePage(true);
}

bool JOVWebView::moveToPrevPage()
{
    return movePage(false);
}

bool JOVWebView::moveToMoreNextPage()
{
    int page = stepPage(true);
    if (page == -1)
        return pastEnd(true);
    if (pageType() == 2) {
        page = stepPage(true);
        if (page == -1)
            return pastEnd(true);
        if (page == numberOfPages() && m_actionDelegate && m_actionDelegate->jovWebViewEnableMoveToNextSpine(this)) {
            if (m_actionDelegate->respondsTo(Operation::jovWebViewRequestNextSubSpine))
                m_actionDelegate->jovWebViewRequestNextSubSpine(this);
            return true;
        }
    }
    takePage(page);
    return true;
}

bool JOVWebView::moveToMorePrevPage()
{
    int page = stepPage(false);
    if (page == -1)
        return pastEnd(false);
    if (pageType() == 2) {
        page = stepPage(false);
        if (page == -1)
            return pastEnd(false);
    }
    takePage(page);
    return true;
}

void JOVWebView::moveToFirstPage()
{
    const int page = runInt(ctrl(QStringLiteral("PageNavi.MoveFirstPage")));
    takePage(page < 2 ? 1 : page);
}

void JOVWebView::moveToLastPage()
{
    const int page = runInt(ctrl(QStringLiteral("PageNavi.MoveLastPage")));
    takePage(page < 1 ? numberOfPages() : page);
}

void JOVWebView::moveToPage(int page)
{
    showFoundPage(QStringLiteral("PageNavi.MoveTargetPage"), clampedPage(page, numberOfPages()));
}

void JOVWebView::moveToPercent(float percent)
{
    setCurrentPercent(percent);
    updatePositionSyncPagePercent();
    moveToPage(currentPage());
}

// Shows the page the script moved to for the target; a target the page
// script cannot find leaves the page as it is.
void JOVWebView::showFoundPage(const QString &function, const QVariant &target)
{
    const int page = runInt(ctrl(function), {target});
    if (page == -1) {
        trace(__LINE__, __func__, QStringLiteral("%1 page not found").arg(target.toString()));
        return;
    }
    setCurrentPage(page);
    if (m_actionDelegate)
        m_actionDelegate->jovWebView(this, page);
}

// A move to a named place: none means the first page.
void JOVWebView::moveToFound(const QString &function, const QString &target)
{
    if (target.isNull())
        moveToFirstPage();
    else
        showFoundPage(function, target);
}

void JOVWebView::moveToCFI(const QString &cfi)
{
    moveToFound(QStringLiteral("PageNavi.MoveCfiPage"), cfi);
    setMoveCFI(QString());
}

void JOVWebView::moveToAnchor(const QString &anchor)
{
    moveToFound(QStringLiteral("PageNavi.MoveAnchorName"), anchor);
    setMoveAnchor(QString());
}

void JOVWebView::moveToXPath(const QString &xpath, int offset)
{
    if (xpath.isNull()) {
        moveToFirstPage();
        return;
    }
    const std::optional<QString> cfi = startCfiOfXPath(xpath, offset);
    if (!cfi) {
        trace(__LINE__, __func__, QStringLiteral("Last Read Position XPath Convert Error %1, %2").arg(xpath).arg(offset));
        return;
    }
    moveToCFI(*cfi);
}

int JOVWebView::getPageNumberFromAnchor(const QString &anchor)
{
    if (anchor.isNull())
        return 1;
    return runInt(ctrl(QStringLiteral("PageNavi.GetAnchorPageNumber")), {anchor});
}

int JOVWebView::getPageNumberFromCFI(const QString &cfi)
{
    return runInt(ctrl(QStringLiteral("PageInfo.GetCfiPageNumber")), {cfi});
}

QStringList JOVWebView::getCFI(int flag)
{
    return runString(QStringLiteral("jov_getLastReadPageCfi"), {flag}).split(QStringLiteral(";"));
}

QString JOVWebView::getCFIAndText(int flag)
{
    return runString(ctrl(QStringLiteral("PageInfo.GetLastReadPageCfiAndText_ReturnString")), {flag});
}

QString JOVWebView::selectionText()
{
    return runString(ctrl(QStringLiteral("DPControl.GetSelectedText")));
}

void JOVWebView::hideSelectionText()
{
    runString(ctrl(QStringLiteral("Selection.DeleteSelection")));
}

QStringList JOVWebView::selectionCFI()
{
    return runString(ctrl(QStringLiteral("DPControl.GetSelectedRange"))).split(QStringLiteral(";"));
}

QString JOVWebView::search()
{
    return runString(ctrl(QStringLiteral("SearchControl.Search")),
                     {QStringLiteral("XML"), searchKeyword(), 1, 1000000, 20, QStringLiteral("<b>"),
                      QStringLiteral("</b>")});
}

QStringList JOVWebView::highlightingHLId(const QString &annotationId, const QString &start, const QString &end,
                                         const QString &color, int drawType)
{
    return runString(QStringLiteral("jov_add_highlight_ios"), {annotationId, start, end, color, drawType})
        .split(QStringLiteral(":"));
}

void JOVWebView::removeMemo(const QString &annotationId)
{
    runString(ctrl(QStringLiteral("Highlight.Remove")), {annotationId});
}

void JOVWebView::removeAllHighlightingAndMemo()
{
    runString(ctrl(QStringLiteral("Highlight.RemoveAll")));
}

int JOVWebView::changeBackColorHightlight(const QString &annotationId, const QString &color, int drawType)
{
    return runInt(ctrl(QStringLiteral("Highlight.ChangeBackColor")), {annotationId, color, drawType});
}

QString JOVWebView::XPathToCfi(const QString &startPath, const QString &endPath, int startOffset, int endOffset)
{
    return runString(QStringLiteral("jov_XPathToCfi_ios"), {startPath, endPath, startOffset, endOffset});
}

QString JOVWebView::XPathToCfi2(const QString &path, int startOffset)
{
    return runString(QStringLiteral("jov_XPathToCfi2_ios"), {path, startOffset});
}

bool JOVWebView::GetHitTest(float x, float y)
{
    return runString(ctrl(QStringLiteral("PageInfo.GetHitTest")), {double(x), double(y)}) == QStringLiteral("true");
}

QString JOVWebView::GetImgSrc(float x, float y)
{
    return runString(ctrl(QStringLiteral("PageInfo.GetImageSrc")), {double(x), double(y)});
}

int JOVWebView::getCurrentHideHeight()
{
    return runInt(ctrl(QStringLiteral("GetCurrentHideHeight_ForVScrollMode")), {}, 0);
}

QString JOVWebView::getAnchorsList()
{
    return runString(ctrl(QStringLiteral("PageNavi.GetAnchorsText")));
}

// ---------------------------------------------------------------------------
// Read-aloud

QString JOVWebView::InitTTS(bool rightColumn, const QString &color)
{
    setTtsTotal(runInt(ctrl(QStringLiteral("TTSHandler.TTSInitPage")), {rightColumn}, 0));
    const QString sentence = runString(ctrl(QStringLiteral("TTSHandler.GetSentence")), {0, color});
    setTtsCurrent(1);
    return sentence;
}

QString JOVWebView::InitTTS(bool rightColumn, const QString &cfi, const QString &color)
{
    const int total = runInt(ctrl(QStringLiteral("TTSHandler.TTSInitPage")), {rightColumn}, 0);
    const int index = runInt(ctrl(QStringLiteral("TTSHandler.FindSentence")), {cfi});
    const QString sentence = runString(ctrl(QStringLiteral("TTSHandler.GetSentence")), {index, color});
    setTtsTotal(total);
    setTtsCurrent(index == -1 ? total + 1 : index + 1);
    return NSStringHTML::stringByRemovingControlCharacters(sentence);
}

void JOVWebView::GetTTSSentence(const QString &color)
{
    if (ttsCurrent() >= ttsTotal()) {
        if (m_actionDelegate && m_actionDelegate->respondsTo(Operation::jovWebViewEndSentence))
            m_actionDelegate->jovWebViewEndSentence(this, color);
        return;
    }
    const QString sentence = runString(ctrl(QStringLiteral("TTSHandler.GetSentence")), {ttsCurrent(), color});
    setTtsCurrent(ttsCurrent() + 1);
    if (m_actionDelegate && m_actionDelegate->respondsTo(Operation::jovWebViewGetSentence))
        m_actionDelegate->jovWebViewGetSentence(this, NSStringHTML::stringByRemovingControlCharacters(sentence),
                                                ttsCurrent(), ttsTotal());
}

void JOVWebView::EndTTS()
{
    runString(ctrl(QStringLiteral("TTSHandler.TTSEndPage")));
}

// ---------------------------------------------------------------------------
// Position

bool JOVWebView::hasPrev() const
{
    return currentPage() > 1;
}

bool JOVWebView::hasNext() const
{
    return currentPage() < numberOfPages();
}

bool JOVWebView::enableMoveToPrev()
{
    return hasPrev() || (m_actionDelegate && m_actionDelegate->jovWebViewEnableMoveToPrevSpine(this));
}

bool JOVWebView::enableMoveToNext()
{
    return hasNext() || (m_actionDelegate && m_actionDelegate->jovWebViewEnableMoveToNextSpine(this));
}

float JOVWebView::percentOfPage(int page, int pages)
{
    // An item without pages is at its start rather than dividing by zero.
    if (pages <= 0)
        return 0.0f;
    return std::clamp(float(page) * 100.0f / float(pages), 0.0f, 100.0f);
}

int JOVWebView::pageOfPercent(float percent, int pages)
{
    int page = int(float(pages) * percent / 100.0f);
    if (page <= 0)
        page = 1;
    if (page > pages)
        page = pages;
    return page;
}

int JOVWebView::clampedPage(int page, int pages)
{
    return std::min(std::max(page, 1), pages);
}

void JOVWebView::updatePositionSyncPageIndex()
{
    setCurrentPercent(percentOfPage(currentPage(), numberOfPages()));
}

void JOVWebView::updatePositionSyncPagePercent()
{
    setCurrentPage(pageOfPercent(currentPercent(), numberOfPages()));
}
