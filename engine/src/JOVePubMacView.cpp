#include "JOVePubMacView.h"
#include "JOVePubMacViewNotify.h"

#include "AnchorArchive.h"
#include "DataManager.h"
#include "JOVCallback.h"
#include "JOVFirstPaintWatch.h"
#include "JOVConfigChange.h"
#include "JOVCountingPages.h"
#include "JOVFacingPage.h"
#include "JOVPageCache.h"
#include "JOVScriptBridge.h"
#include "JOVSpinePageBuilder.h"
#include "JOVTrace.h"
#include "JOVURLProtocol.h"
#include "JOVUtil.h"
#include "JOVWebView.h"
#include "JOVePubCoverView.h"
#include "JOVePubParser.h"
#include "ObjectValue.h"
#include "ReadingSpine.h"

#include <QDateTime>
#include <QEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

const int TraceProgress = 1;
const int TraceErrors = 2;
const int TraceCallbacks = 4;
const int TraceMoves = 8;
const int TraceLayout = 0x20;
const int PoolSize = 6;
// Loads of an item that gave no pages before it counts as one page.
const int EmptyLoadRetries = 2;
const QString BookBodyPath = QStringLiteral("/HTML/BODY");
const QString PageBodyPath = QStringLiteral("/HTML/BODY/DIV/DIV");
const QString NoSpineMessage = QStringLiteral("SPINE이 존재 하지 않습니다.");

QString normalisedXPath(QString xpath)
{
    return xpath.replace(PageBodyPath, BookBodyPath);
}

QString fileOfHref(const QString &href)
{
    QString path = href;
    path.replace(QLatin1Char('+'), QLatin1Char(' '));
    return QUrl::fromPercentEncoding(path.toUtf8());
}

// Contents entries that lead to a page. Every entry aimed at a document laid
// out is kept, one outside the reading order included (it lands where that
// document is laid out, after the last page); an entry aimed at no spine
// item leads to its first section that is laid out instead, or, with none,
// is left out.
QVariantList reachableTocEntries(const QVariantList &entries, int itemCount)
{
    const QString childrenKey = QStringLiteral("navPoint");
    const QString indexKey = QStringLiteral("index");
    QVariantList kept;
    for (const QVariant &value : entries) {
        QVariantMap entry = value.toMap();
        if (entry.contains(childrenKey)) {
            const QVariantList children = reachableTocEntries(entry.value(childrenKey).toList(), itemCount);
            if (children.isEmpty())
                entry.remove(childrenKey);
            else
                entry.insert(childrenKey, children);
        }
        const int index = entry.value(indexKey, -1).toInt();
        if (index < 0 || index >= itemCount) {
            const QVariantList children = entry.value(childrenKey).toList();
            if (children.isEmpty())
                continue;
            const QVariantMap first = children.first().toMap();
            entry.insert(QStringLiteral("href"), first.value(QStringLiteral("href")));
            entry.insert(indexKey, first.value(indexKey));
        }
        kept.append(entry);
    }
    return kept;
}

} // namespace

JOVePubMacView::JOVePubMacView(QWidget *parent)
    : JOVBaseView(parent)
{
    m_LastPosition = std::make_shared<JOVePubPosition>();
}

JOVePubMacView::~JOVePubMacView()
{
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
    return !m_closed && engine_delegate_ && engine_delegate_->respondsTo(operation);
}

bool JOVePubMacView::prepareContent(bool block)
{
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
    if (m_builder)
        m_builder->setDebug(mask);
}

void JOVePubMacView::setContent(const std::shared_ptr<JOVePubContent> &content)
{
    content_ = content ? content->copy() : nullptr;
    if (m_uCoverView)
        m_uCoverView->setContent(content_);
    if (!m_gDataMgr)
        m_gDataMgr = DataManager::sharedManager();
    if (content_)
        m_gDataMgr->LoadData(content_->BookId());
}

void JOVePubMacView::setAnnotation(const QList<std::shared_ptr<JOVePubAnnotation>> &annotations)
{
    m_arrAnnotation.clear();
    for (const std::shared_ptr<JOVePubAnnotation> &annotation : annotations) {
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

void JOVePubMacView::readConfig(const std::shared_ptr<JOVePubConfig> &config,
                                const std::shared_ptr<JOVePubConfig> &GlobalConfig, bool dualpage)
{
    if (!config || !GlobalConfig || m_closed)
        return;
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
    m_PageType = newPageType;
    storeConfig(*book, *global);

    Theme theme;
    if (book->UseGlobalConfig())
        theme = themeFromValues([this](const QString &key) { return m_gDataMgr->getGlobalConfig(key); });
    else if (!book->KeepBookStyle()) {
        theme.leftMargin = float(int(book->LeftRightMargin() * 16));
        theme.topMargin = float(int(book->TopBottomMargin() * 16));
        theme.background = book->BackColor().isEmpty() ? QColor(Qt::white)
                                                       : JOVePubCoverView::colorOfHex(book->BackColor());
        theme.backText = book->BackColor();
        theme.textColor = book->FontColor();
    }
    if (change == JOVConfigChange::Change::None)
        return;

    if (!prepareContent())
        return;
    showCover();
    getLastReadPos();
    _clearMemoIcon();
    _setTouchRect();
    m_flLeftMargin = theme.leftMargin;
    m_flTopMargin = theme.topMargin;
    m_background = theme.background;
    _initNumberOfSpine(true);
    if (m_closed)
        return;
    const QRectF r = pageRect();
    for (JOVWebView *webView : std::as_const(m_arrWebView)) {
        webView->setOrientation(_isDualMode() ? 0 : 1);
        webView->setPageType(_isDualMode() ? 2 : 1);
        if (webView != m_uMainWebView)
            hideWebView(webView);
        setWebViewFrame(webView, r);
        webView->setSplitWidth(int(r.width()));
    }
    m_uSubWebView = nullptr;
    if (change == JOVConfigChange::Change::Colour && m_uMainWebView)
        showWebView(m_uMainWebView);
    applyBackground(theme.background);
    if (m_uCoverView) {
        m_uCoverView->setThemeInfo(theme.textColor, theme.backText, false);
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
    m_builder->setLandscape(area.width() > area.height());
    return m_builder->GetCurrentHtmlForPreview(config, GlobalConfig, width, m_uMainWebView);
}

QString JOVePubMacView::GetCurrentHtmlPathForPreview() const
{
    return m_builder ? m_builder->GetCurrentHtmlPathForPreview() : QString();
}

// ---------------------------------------------------------------------------
// Layout

QVariant JOVePubMacView::settingValue(const QString &key, bool global) const
{
    if (!m_gDataMgr)
        return QVariant();
    if (global)
        return m_gDataMgr->getGlobalConfig(key);
    const std::optional<QVariantMap> info = m_gDataMgr->getContentInfo(content_);
    return info ? info->value(key) : QVariant();
}

bool JOVePubMacView::usesGlobalConfig() const
{
    return ObjectValue::boolValue(settingValue(DataManager::UseGlobalConfigKey, false));
}

JOVePubMacView::Theme JOVePubMacView::themeFromValues(const std::function<QVariant(const QString &)> &value) const
{
    Theme theme;
    const QVariant keep = value(DataManager::KeepBookStyleKey);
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
    theme.backText = ObjectValue::description(back);
    theme.textColor = ObjectValue::description(value(DataManager::FontColorKey));
    return theme;
}

JOVePubMacView::Theme JOVePubMacView::themeForLoadView() const
{
    const bool global = usesGlobalConfig()
        || (m_gDataMgr && ObjectValue::boolValue(m_gDataMgr->getGlobalConfig(DataManager::UseGlobalConfigKey)));
    return themeFromValues([this, global](const QString &key) { return settingValue(key, global); });
}

JOVePubMacView::Theme JOVePubMacView::marginsFromBookFlag() const
{
    const bool global = usesGlobalConfig();
    return themeFromValues([this, global](const QString &key) { return settingValue(key, global); });
}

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
            uCaptureView, [this](JOVWebView *webView, int spine) { return _loadHTMLWebView(webView, spine); });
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
}

void JOVePubMacView::loadView()
{
    if (!m_initialized)
        InitView();
    const Theme theme = themeForLoadView();
    m_flLeftMargin = theme.leftMargin;
    m_flTopMargin = theme.topMargin;
    computeLayoutSize();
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
    // The main web view first; the rest of the pool follows the first page
    // (completePool), and counting views are made only when counting runs.
    if (m_arrWebView.isEmpty())
        m_arrWebView.append(makePageWebView());
    applyBackground(theme.background);
    _setMainWebView(m_arrWebView.first());
    fLeafEdge_ = 1.0f;
    if (!m_uCoverView) {
        if (auto *cover = qobject_cast<JOVePubCoverView *>(JOVUtil::loadView(QStringLiteral("JOVePubCoverView")))) {
            m_uCoverView = cover;
            cover->setParent(this);
            cover->setOrientation();
            cover->setThemeInfo(theme.textColor, theme.backText, false);
            cover->setContent(content_);
            cover->setGeometry(r.toRect());
            cover->raise();
            cover->show();
        }
    }
    loadViewForOrientation();
    _setTouchRect();
    if (strRootPath.isEmpty())
        _init();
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

// Every page web view starts a renderer of its own: made all at once with
// the main one, they held its first page back. The others are made once
// the first page is on screen, or earlier when a move needs a free one.
void JOVePubMacView::completePool()
{
    if (m_closed || m_arrWebView.isEmpty())
        return;
    while (m_arrWebView.size() < PoolSize)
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
    if (hide)
        showCover();
    else
        hideCover();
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
    m_uCoverView->show();
    m_uCoverView->raise();
}

void JOVePubMacView::hideCover()
{
    if (m_uCoverView)
        m_uCoverView->hide();
}

// The page is ready once the main web view has drawn it: the cover goes
// and the host hears of it at that first paint, at the latest after
// FirstPaintWaitMilliseconds.
void JOVePubMacView::readyContent()
{
    const int ready = ++m_readyNumber;
    m_readyPending = true;
    const QPointer<JOVePubMacView> self(this);
    const auto send = [self, ready] {
        if (self)
            self->finishReady(ready);
    };
    QWidget *surface = m_uMainWebView ? m_uMainWebView->focusProxy() : nullptr;
    if (surface)
        new JOVFirstPaintWatch(surface, send);
    QTimer::singleShot(FirstPaintWaitMilliseconds, this, send);
}

void JOVePubMacView::finishReady(int ready)
{
    if (m_closed || !m_readyPending || ready != m_readyNumber)
        return;
    m_readyPending = false;
    if (!notify(Op::OnReadyContent, [](JOVePubMacViewDelegate &host) { host.OnReadyContent(true, QStringLiteral("")); }))
        return;
    hideCover();
    if (m_uMainWebView && m_uMainWebView->bLoadFinished() && !m_uMainWebView->isLoading())
        _checkNeedLoadWebView(m_uMainWebView->currentSpine());
}

bool JOVePubMacView::_loadHTMLWebView(JOVWebView *webView, int spine)
{
    if (!webView || !m_builder || !_checkSpine(spine))
        return false;
    beginLoad(webView);
    if (isCountingView(webView) && countingRuns()) {
        loadCountingPage(webView, spine);
        return true;
    }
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
    m_bookmarkPages.remove(webView);
    m_neighbourBuilds.remove(webView);
    const QRectF area = pageRect();
    m_builder->setLandscape(area.width() > area.height());
}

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

void JOVePubMacView::takeBuilderPaths()
{
    strBaseHtmlPath = m_builder->strBaseHtmlPath;
    strBaseOrgHtmlPath = m_builder->strBaseOrgHtmlPath;
    m_nFontSize = m_builder->m_nFontSize;
}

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

// An item whose page cannot be built shows as an empty page, so that
// counting ends and the reader can turn past it.
void JOVePubMacView::loadEmptyPage(JOVWebView *webView, int spine)
{
    trace(TraceErrors, __LINE__, __func__, QStringLiteral("empty page for spine %1").arg(spine));
    if (webView->isLoading())
        webView->stopLoading();
    const QString html = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"/>"
                                        "<script type=\"text/javascript\" src=\"%1\"></script></head>"
                                        "<body><div id=\"jov_page\"><div id=\"jov_content\"></div></div></body></html>")
                             .arg(m_JsPath.toHtmlEscaped());
    const QString path = QDir(strRootPath).filePath(QStringLiteral(".jov_empty_%1.html").arg(spine));
    const QString base = JOVURLProtocol::percentEncodedPath(path);
    webView->setCurrentSpine(spine);
    webView->setStrPath(base);
    webView->setStrOrgPath(base);
    webView->loadHTMLString(html, base, strRootPath);
}

JOVWebView *JOVePubMacView::_findWebViewAtSpine(int spine) const
{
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
    completePool();
    const auto missing = [&](int index) { return index >= 0 && index < n && !_findWebViewAtSpine(index); };
    QList<int> order;
    int near = spine;
    if (spine == 0)
        order = {1, 2, 3, 4, 5};
    else if (spine == n - 1)
        order = {spine - 1, spine - 2, spine - 3, spine - 4, spine - 5};
    else
        order = {spine - 2, spine - 1, spine + 1, spine + 2, spine + 3};
    for (int index : std::as_const(order)) {
        if (!missing(index))
            continue;
        JOVWebView *webView = _findNotLoadWebView(spine == 0 ? 0 : near);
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

// ---------------------------------------------------------------------------
// Spine look-ups

QVariantList JOVePubMacView::_arrSpine() const
{
    if (!m_epubParser || m_epubParser->dictEpub().isEmpty())
        return {};
    return ReadingSpine::items(m_epubParser->dictEpub());
}

bool JOVePubMacView::_checkSpine(int index) const
{
    return index >= 0 && index < _arrSpine().size();
}

QString JOVePubMacView::_spineKey(int index)
{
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

QStringList JOVePubMacView::spineIdrefs()
{
    QStringList idrefs;
    const int n = int(_arrSpine().size());
    for (int i = 0; i < n; ++i)
        idrefs.append(_spineKey(i));
    return idrefs;
}

int JOVePubMacView::_spineIndexAtAnchorHref(const QString &path) const
{
    if (!m_epubParser)
        return -1;
    const QVariantMap book = m_epubParser->dictEpub();
    const QString opfPath = book.value(QStringLiteral("opf_path")).toString();
    const QString tocPath = book.value(QStringLiteral("toc_path")).toString();
    const QString orgFolder =
        QFileInfo(QUrl::fromPercentEncoding(strBaseOrgHtmlPath.toUtf8())).path();
    const QStringList candidates{path, tocPath + path, opfPath + path, orgFolder + QLatin1Char('/') + path};
    // Each candidate as written and standardized, worked out once: the
    // contents list looks up every entry at each opening.
    QStringList standardized;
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
        break;
    }
    trace(TraceProgress, __LINE__, __func__, QStringLiteral("_spineIndexAtAnchorHref error : %1").arg(path));
    return -1;
}

QString JOVePubMacView::_bookInfoKey() const
{
    const QRectF r = pageRect();
    const bool global = usesGlobalConfig();
    return JOVPageCache::bookInfoKey(int(r.width()), int(r.height()), m_PageType,
                                     [this, global](const QString &key) { return settingValue(key, global); },
                                     false);
}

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
        if (!notify(Op::OnReadyContent, [&message](JOVePubMacViewDelegate &host) { host.OnReadyContent(false, message); }))
            return;
        hideCover();
        return;
    }
    if (m_uCoverView)
        m_uCoverView->setPercent(0.66f);
    trace(TraceProgress, __LINE__, __func__, QStringLiteral("컨텐츠 파싱성공"));
    strRootPath = m_epubParser->strContentRootPath();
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
    if (JOVPageCache::isValidEntry(cached, idrefs)) {
        const QVariantMap entry = cached.toMap();
        m_bLoadFinished = true;
        m_dictSpine = entry.value(JOVPageCache::SpinePageCountKey).toMap();
        m_dictSpineTotal = entry.value(JOVPageCache::SpinePageCountTotalKey).toMap();
        m_nTotalPageCount = ObjectValue::intValue(entry.value(JOVPageCache::TotalPageKey));
        restoreAnchors();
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
        const qint64 size = (!item.isEmpty() && file.exists()) ? file.size() : 0;
        m_arrSizeOfSpine.append(size);
        m_fTotalHtmlSize += float(size);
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
    int first = ObjectValue::intValue(content_->LastSpineID());
    if (!_checkSpine(first))
        first = 0;
    m_LastPosition->setLastSpineID(first);
    _loadHTMLWebView(main, first);
    _loadBackgroundWebView();
}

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
    if (m_closed)
        return;
    m_nCurrentPageCount = 0;
    m_emptyLoads.clear();
    const QStringList idrefs = spineIdrefs();
    const QVariant cached = m_gDataMgr ? m_gDataMgr->getContentInfo(content_, _bookInfoKey()) : QVariant();
    const QVariantMap cachedToc =
        m_gDataMgr ? m_gDataMgr->getContentInfo(content_, _bookInfoTocKey()).toMap() : QVariantMap();
    if (JOVPageCache::isValidEntry(cached, idrefs)) {
        const QVariantMap entry = cached.toMap();
        m_bLoadFinished = true;
        m_dictSpine = entry.value(JOVPageCache::SpinePageCountKey).toMap();
        m_dictSpineTotal = entry.value(JOVPageCache::SpinePageCountTotalKey).toMap();
        m_nTotalPageCount = ObjectValue::intValue(entry.value(JOVPageCache::TotalPageKey));
        restoreAnchors();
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
    notify(Op::OnPageCalStart, [](JOVePubMacViewDelegate &host) { host.OnPageCalStart(); });
}

void JOVePubMacView::reloadView(bool dualpage)
{
    if (m_closed)
        return;
    m_PageType = dualpage ? 1 : 0;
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
    for (JOVWebView *webView : std::as_const(m_arrWebView)) {
        webView->setOrientation(_isDualMode() ? 0 : 1);
        webView->setPageType(_isDualMode() ? 2 : 1);
        if (webView != m_uMainWebView)
            hideWebView(webView);
    }
    m_uSubWebView = nullptr;
    JOVWebView *main = m_uMainWebView;
    if (!main)
        return;
    setWebViewFrame(main, pageRect());
    loadAtLastPosition();
}

// The reader's place: a CFI once a page has reported one, else the opening
// position in its own kind.
void JOVePubMacView::loadAtLastPosition()
{
    JOVWebView *main = m_uMainWebView;
    if (!main || !m_LastPosition)
        return;
    showWebView(main);
    m_placeHeld = false;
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
    const int spine = _checkSpine(m_LastPosition->LastSpineID()) ? m_LastPosition->LastSpineID() : 0;
    _loadHTMLWebView(main, spine);
    _loadBackgroundWebView();
}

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
    for (JOVWebView *webView : std::as_const(m_arrWebView)) {
        webView->setOrientation(_isDualMode() ? 0 : 1);
        webView->setPageType(_isDualMode() ? 2 : 1);
        if (webView != m_uMainWebView)
            hideWebView(webView);
    }
    m_uSubWebView = nullptr;
    if (!prepareContent())
        return;
    loadAtLastPosition();
}

// ---------------------------------------------------------------------------
// Teardown

void JOVePubMacView::closeView()
{
    _close();
}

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
    m_closed = true;
    _releaseEngine();
}

void JOVePubMacView::_releaseEngine()
{
    clearObserverView();
    if (m_uCoverView) {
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
    if (m_facing)
        m_shownViews.remove(m_facing->webView());
    m_facing.reset();
    // The main web view waits in this view's window, its renderer running,
    // for the next opening.
    JOVWebView *kept = m_uMainWebView;
    for (int i = int(m_arrWebView.size()) - 1; i >= 0; --i) {
        if (m_arrWebView.at(i) != kept)
            releaseWebView(m_arrWebView.at(i));
    }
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

void JOVePubMacView::ensureCountingViews(int count)
{
    m_countingViews.removeAll(nullptr);
    const QRectF r = pageRect();
    while (m_countingViews.size() < count) {
        // No reader sees these: off-screen windows, never hidden, so that
        // their pages answer.
        auto *webView = new JOVWebView(this);
        webView->setWindowFlag(Qt::Window);
        webView->setAttribute(Qt::WA_DontShowOnScreen);
        webView->setAttribute(Qt::WA_QuitOnClose, false);
        webView->setActionDelegate(this);
        webView->setDebug(m_Debug);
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
            && !m_uMainWebView->isLoading())
            realignToShownPage();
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
    recordCount(webView, webView->numberOfPages());
    findToc(m_arrToc, webView);
    m_countingSpine.remove(webView);
    continueCounting();
}

// ---------------------------------------------------------------------------
// Web view callbacks

JOVWebViewDelegate::Operations JOVePubMacView::implementedOperations() const
{
    using O = JOVWebViewDelegate::Operation;
    return requiredOperations()
        | operations({O::jovWebViewRequestPrevSpine, O::jovWebViewRequestNextSpine, O::jovWebViewRequestPrevSubSpine,
                      O::jovWebViewRequestNextSubSpine, O::moveToAnchor, O::CheckMoveToAnchor, O::XPathToCfiResult,
                      O::jovWebViewEndSentence, O::jovWebViewGetSentence, O::selectedAnnotation,
                      O::selectedImage, O::linkClicked, O::urlClicked});
}

void JOVePubMacView::jovWebViewWillSplitScript(JOVWebView * /*webView*/) {}

void JOVePubMacView::jovWebViewDidStartLoad(JOVWebView *webView)
{
    m_bookmarkPages.remove(webView);
}

void JOVePubMacView::jovWebViewDidFailLoadWithError(JOVWebView *webView, const QString &error)
{
    trace(TraceErrors, __LINE__, __func__, QStringLiteral("didFailLoadWithError %1").arg(error));
    // A stopped load fails too; a newer load of the view then runs or is done.
    if (m_closed || !webView || webView->currentSpine() < 0 || webView->isLoading())
        return;
    if (isCountingView(webView) && m_countingSpine.value(webView, -2) != webView->currentSpine())
        return;
    if (webView == m_uSearchView) {
        webView->setNumberOfPages(0);
        searchLoadFinished(webView);
        return;
    }
    // A failed load is a load without pages.
    retryOrCount(webView);
}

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
        if (webView->currentSpine() >= 0 && !webView->isLoading() && webView->numberOfPages() == 0
            && m_countingSpine.value(webView, -2) == webView->currentSpine())
            retryOrCount(webView);
        return;
    }
    if (webView->currentSpine() == -1)
        return;
    if (webView->numberOfPages() == 0) {
        retryOrCount(webView);
        return;
    }
    handleDisplayFinish(webView);
}

void JOVePubMacView::handleDisplayFinish(JOVWebView *webView)
{
    const bool counted = recordCount(webView, std::max(1, webView->numberOfPages()));
    // (the search step belongs to search)
    if (countingRuns())
        findToc(m_arrToc, webView);
    if (counted)
        continueCounting();
    JOVWebView *main = m_uMainWebView;
    if (main && (webView == main || webView == m_uSubWebView)) {
        if (_isDualMode() && main->currentSpine() == 0
            && (m_nCurrentPageCount == 1 || (countingRuns() && main->numberOfPages() == 1)))
            setWebViewFrame(main, rightHalf());
        if (_isDualMode() && !countingRuns()) {
            const auto moveToMain = [this] {
                m_ForceDrawPage = false;
                realignToShownPage();
            };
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
        if (isCoverShown() && !m_InvalidPage) {
            readyContent();
            if (m_closed)
                return;
        }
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

void JOVePubMacView::jovWebView(JOVWebView *webView, int /*moveDidFinished*/)
{
    if (m_closed)
        return;
    if (webView != m_uMainWebView) {
        _showMemoIcon();
        return;
    }
    const QStringList position = webView->getCFI(0);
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
    return webView->currentSpine() < int(_arrSpine().size()) - 1;
}

void JOVePubMacView::jovWebViewSelectionData(JOVWebView *webView, const QString &SelectionData)
{
    if (m_closed || m_CanInteractionFromUI || countingRuns())
        return;
    strSelectionText = SelectionData;
    arrSelectionCfi = webView->selectionCFI();
    uAnnotationWebView = webView;
    _setDefaultMenuItem();
}

void JOVePubMacView::jovWebViewSelectionNone(JOVWebView * /*webView*/)
{
    if (m_closed)
        return;
    _closePopupMenu(true);
    notify(Op::OnSelectionNothing, [](JOVePubMacViewDelegate &host) { host.OnSelectionNothing(); });
}

void JOVePubMacView::jovWebViewXPathToCfiResult(JOVWebView * /*webView*/, bool XPathToCfiResult)
{
    if (XPathToCfiResult)
        return;
    notify(Op::OnXPathToCFIError,
           [](JOVePubMacViewDelegate &host) { host.OnXPathToCFIError(QStringLiteral("lastreadpos-failed")); });
}

// ---------------------------------------------------------------------------
// Position state

void JOVePubMacView::_updatePageCount()
{
    JOVWebView *main = m_uMainWebView;
    if (!main || m_closed)
        return;
    if (countingRuns()) {
        _updatePosition();
        if (m_closed)
            return;
        _updateBookmark();
        _showMemoIcon();
        return;
    }
    const int previous = m_nCurrentPageCount;
    if (m_dictSpine.isEmpty()) {
        m_nCurrentPageCount = main->currentPage();
        return;
    }
    m_nCurrentPageCount = _totalPageCountAtSpine(main->currentSpine(), main->currentPage());
    if (m_nCurrentPageCount == previous) {
        _showMemoIcon();
        return;
    }
    if (!_isDualMode()) {
        _updatePosition();
        if (m_closed)
            return;
        _updateBookmark();
        _showMemoIcon();
        return;
    }
    const int page = m_nCurrentPageCount;
    if (page % 2 == 1 && page != 1) {
        _showMemoIcon();
        return;
    }
    if (page == 1 && main->currentSpine() == 0)
        setWebViewFrame(main, rightHalf());
    if (m_ForceDrawPage) {
        m_nCurrentPageCount = 0;
        m_InvalidPage = false;
        return;
    }
    m_InvalidPage = false;
    if (isCoverShown()) {
        readyContent();
        if (m_closed)
            return;
    }
    _updatePosition();
    if (m_closed)
        return;
    _updateBookmark();
    _showMemoIcon();
}

void JOVePubMacView::_updatePosition()
{
    JOVWebView *main = m_uMainWebView;
    if (!main)
        return;
    if (countingRuns()) {
        const int spine = main->currentSpine();
        const int last = int(_arrSpine().size()) - 1;
        int estimate = 0;
        if (spine == 0 && main->currentPage() == 1) {
            estimate = 0;
        } else if (spine == last && main->currentPage() == main->numberOfPages()) {
            estimate = 100;
        } else {
            // Without any file size there is nothing to estimate from.
            if (m_fTotalHtmlSize <= 0 || spine < 0 || spine >= m_arrSizeOfSpine.size())
                return;
            double before = 0;
            for (int i = 0; i < spine; ++i)
                before += double(m_arrSizeOfSpine.at(i));
            const double inItem = std::floor(double(main->currentPercent())) / 100.0 * double(m_arrSizeOfSpine.at(spine));
            const double value = (inItem + before) * 100.0 / double(m_fTotalHtmlSize);
            if (!std::isfinite(value))
                return;
            estimate = int(value);
        }
        notify(Op::OnPageChanged, [estimate](JOVePubMacViewDelegate &host) { host.OnPageChanged(estimate, 100); });
        return;
    }
    const int page = m_nCurrentPageCount;
    const int total = m_nTotalPageCount;
    if (!_isDualMode()) {
        notify(Op::OnPageChanged, [page, total](JOVePubMacViewDelegate &host) { host.OnPageChanged(page, total); });
        return;
    }
    int left = -1, right = -1;
    if (page >= 2 && page < total) {
        left = page;
        right = page + 1;
    } else if (page == 1) {
        left = 0;
        right = 1;
    } else if (page == total) {
        left = total;
        right = 0;
    }
    if (left < 0)
        return;
    notify(Op::OnDualPageChanged,
           [left, right, total](JOVePubMacViewDelegate &host) { host.OnDualPageChanged(left, right, total); });
}

void JOVePubMacView::_updateBookmark()
{
    const std::shared_ptr<JOVePubAnnotation> bookmark = _containBookmark();
    const QString id = bookmark ? bookmark->AnnotationId() : QString();
    const bool exists = bookmark != nullptr;
    notify(Op::OnBookmarkExist, [exists, &id](JOVePubMacViewDelegate &host) { host.OnBookmarkExist(exists, id); });
}

// The page of a bookmark's position in a web view, asked once per load.
int JOVePubMacView::bookmarkPage(JOVWebView *webView, const std::shared_ptr<JOVePubAnnotation> &bookmark)
{
    QHash<QString, int> &pages = m_bookmarkPages[webView];
    const QString key = bookmark->StartPos();
    auto it = pages.find(key);
    if (it == pages.end())
        it = pages.insert(key, webView->getPageNumberFromCFI(key));
    return it.value();
}

std::shared_ptr<JOVePubAnnotation> JOVePubMacView::_containBookmark()
{
    JOVWebView *main = m_uMainWebView;
    if (!main || main->currentSpine() < 0 || m_arrAnnotation.isEmpty())
        return nullptr;
    const int s = main->currentSpine();
    const int p = main->currentPage();
    int secondSpine = -1, secondPage = -1;
    if (_isDualMode()) {
        if (m_uSubWebView) {
            secondSpine = m_uSubWebView->currentSpine();
            secondPage = m_uSubWebView->currentPage();
        } else {
            secondSpine = s;
            secondPage = std::min(p + 1, main->numberOfPages());
        }
    }
    const bool spreadCounted = _isDualMode() && !countingRuns();
    for (const std::shared_ptr<JOVePubAnnotation> &annotation : std::as_const(m_arrAnnotation)) {
        if (annotation->Type() != 1)
            continue;
        const int spine = annotation->SpineID().toInt();
        if (spreadCounted && annotation->pageNo() != 0) {
            const bool hasNext = m_nCurrentPageCount < m_nTotalPageCount;
            if ((spine == s && annotation->pageNo() == m_nCurrentPageCount)
                || (hasNext && spine == s + 1 && annotation->pageNo() == m_nCurrentPageCount + 1)
                || (spine == s && annotation->pageNo() == m_nCurrentPageCount + 1))
                return annotation;
            continue;
        }
        JOVWebView *holder = _findWebViewAtSpine(spine);
        if (!holder)
            continue;
        const int page = bookmarkPage(holder, annotation);
        if ((spine == s && page == p) || (secondSpine >= 0 && spine == secondSpine && page == secondPage))
            return annotation;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Page arithmetic and moves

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

int JOVePubMacView::_totalPageCountAtSpine(int spine, int page) const
{
    QStringList idrefs;
    if (m_arrSpines) {
        for (const QVariant &entry : *m_arrSpines)
            idrefs.append(entry.toMap().value(QStringLiteral("idref")).toString());
    }
    return JOVPageCache::totalPageCountAtSpine(spine, page, idrefs, m_dictSpineTotal, m_bLoadFinished);
}

bool JOVePubMacView::_moveToPageIndex(int page)
{
    _closePopupMenu(true);
    const int lowest = _isDualMode() ? 0 : 1;
    if (page < lowest || page > m_nTotalPageCount)
        return false;
    setPreventInteraction(true);
    if (countingRuns())
        return true;
    const QRectF r = pageRect();
    if (m_uSubWebView) {
        removeObserverView(m_uSubWebView);
        setWebViewFrame(m_uSubWebView, r);
        hideWebView(m_uSubWebView);
        m_uSubWebView = nullptr;
    }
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
        m_uMainWebView->setCurrentPage(target->second);
        m_uMainWebView->setLoadOrder(1);
        _loadHTMLWebView(m_uMainWebView, target->first);
        return true;
    }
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
    const int even = page - page % 2;
    const auto left = at(even);
    if (!left)
        return false;
    const auto right = at(even + 1);
    const int rs = right ? right->first : -1;
    const int rp = right ? right->second : -1;
    if (!right || rs != left->first)
        showCover();
    JOVWebView *w = _findWebViewAtSpine(left->first);
    if (!w) {
        if (!prepareContent())
            return true;
        showCover();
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
    if (!right) {
        setWebViewFrame(w, leftHalf());
        w->moveToLastPage();
        if (!m_closed && isCoverShown())
            readyContent();
        return true;
    }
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
    completePool();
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
    if (isLaidOut(webView)) {
        webView->moveToPage(page);
        return;
    }
    webView->setCurrentPage(page);
    webView->setLoadOrder(1);
}

bool JOVePubMacView::isLaidOut(const JOVWebView *webView)
{
    return webView->bLoadFinished() && !webView->isLoading();
}

bool JOVePubMacView::stepped(JOVWebView *webView, bool moved)
{
    m_stepFailed = !moved && webView && webView->lastMoveFailed();
    return moved;
}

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
    const int s = main->currentSpine();
    const int c = main->currentPage();
    const int n = main->numberOfPages();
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
    const int s = main->currentSpine();
    const int c = main->currentPage();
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

void JOVePubMacView::MoveToPage(int page)
{
    if (m_closed || m_bTTSIng || countingRuns())
        return;
    m_placeHeld = false;
    _moveToPageIndex(page);
}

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
    completePool();
    JOVWebView *free = freeWebViewFor(target);
    if (free && loadAtEdge(free, target, false))
        _setSubWebView(free);
}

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
    const qsizetype hash = path.indexOf(QLatin1Char('#'));
    const QString file = hash < 0 ? path : path.left(hash);
    const QString fragment = hash < 0 ? QString() : path.mid(hash + 1);
    const int index = _spineIndexAtAnchorHref(file);
    if (index < 0)
        return;
    if (check && hash >= 0) {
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
        moveToPageOfView(found);
        return;
    }
    if (!prepareContent())
        return;
    if (_isDualMode())
        m_ForceDrawPage = true;
    showCover();
    // A web view still loading the item has no pages to find the place in
    // yet: it becomes the main one and moves there when its load is done,
    // as a fresh load of the item would.
    if (found) {
        _setMainWebView(found);
        if (m_closed)
            return;
    }
    JOVWebView *main = m_uMainWebView;
    if (!main)
        return;
    if (fragment.isEmpty()) {
        main->setCurrentPercent(0);
        main->setLoadOrder(2);
    } else {
        main->setMoveAnchor(fragment);
        main->setLoadOrder(3);
    }
    if (!found)
        _loadHTMLWebView(main, index);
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

void JOVePubMacView::moveToPlace(int spine, const std::function<void(JOVWebView *)> &moveThere,
                                 const std::function<void(JOVWebView *)> &target, bool block)
{
    if (m_closed || m_bTTSIng)
        return;
    _closePopupMenu(true);
    m_placeHeld = false;
    JOVWebView *found = _findWebViewAtSpine(spine);
    if (found && isLaidOut(found)) {
        moveThere(found);
        if (m_closed)
            return;
        _setMainWebView(found);
        moveToPageOfView(found);
        return;
    }
    if (!_checkSpine(spine) || !m_uMainWebView)
        return;
    if (!prepareContent(block))
        return;
    if (_isDualMode())
        m_ForceDrawPage = true;
    showCover();
    // A web view still loading the item would move in the document it is
    // replacing: it becomes the main one and moves there when its load is
    // done, as a fresh load of the item would.
    if (found) {
        _setMainWebView(found);
        if (m_closed || !m_uMainWebView)
            return;
    }
    target(m_uMainWebView);
    if (!found)
        _loadHTMLWebView(m_uMainWebView, spine);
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
    const QString start = annotation->StartPos();
    const int version = annotation->Version();
    const QString xpath = annotation->StartXPath();
    const int offset = annotation->startXPathOffset();
    moveToPlace(
        annotation->SpineID().toInt(), [start](JOVWebView *w) { w->moveToCFI(start); },
        [start, version, xpath, offset](JOVWebView *w) {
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

// ---------------------------------------------------------------------------
// Position and annotations

std::shared_ptr<JOVePubPosition> JOVePubMacView::getLastReadPos()
{
    if (!m_LastPosition)
        m_LastPosition = std::make_shared<JOVePubPosition>();
    JOVWebView *source = m_uMainWebView ? m_uMainWebView.data() : m_uSubWebView.data();
    if (!source)
        return nullptr;
    if (source->currentSpine() < 0 || !source->bLoadFinished() || source->numberOfPages() <= 0)
        return m_LastPosition;
    // Until the reader moves, the place that was put on the screen stands.
    if (m_placeHeld)
        return m_LastPosition;
    const QStringList position = source->getCFI(0);
    // Until a page reports a position, the previous one stands.
    if (position.size() != 3)
        return m_LastPosition;
    m_LastPosition->setLastPosition(position.at(0));
    m_LastPosition->setLastXPath(normalisedXPath(position.at(1)));
    m_LastPosition->setLastXPathOffset(position.at(2).toInt());
    m_LastPosition->setLastReadPositionType(1);
    m_LastPosition->setLastSpineID(source->currentSpine());
    return m_LastPosition;
}

QString JOVePubMacView::newAnnotationId(const QString &prefix) const
{
    // Seconds since 1970, stepped up until no annotation has the id: two
    // made within one second must not share it.
    qint64 seconds = QDateTime::currentSecsSinceEpoch();
    const auto taken = [this](const QString &id) {
        return std::any_of(m_arrAnnotation.cbegin(), m_arrAnnotation.cend(),
                           [&id](const std::shared_ptr<JOVePubAnnotation> &a) { return a->AnnotationId() == id; });
    };
    QString id = prefix + QString::number(seconds);
    while (taken(id))
        id = prefix + QString::number(++seconds);
    return id;
}

void JOVePubMacView::clearSelectionState()
{
    arrSelectionCfi.clear();
    strSelectionText = QString();
    strSelectedAnnotationId = QString();
    if (uAnnotationWebView)
        uAnnotationWebView->hideSelectionText();
    uAnnotationWebView = nullptr;
}

void JOVePubMacView::closeAnimationFinished(JOVBaseView * /*view*/)
{
    // Only a page web view can be the annotation web view; base views never are.
}

void JOVePubMacView::CreateBookmark()
{
    JOVWebView *main = m_uMainWebView;
    if (m_closed || !main || main->currentSpine() < 0)
        return;
    const int s = main->currentSpine();
    const QStringList fields = main->getCFIAndText(m_uSubWebView ? 1 : 0).split(QLatin1Char(';'));
    // A failed call gives no position: no bookmark without one.
    if (fields.size() < 3 || fields.at(0).isEmpty())
        return;
    QString text = fields.size() > 3 ? fields.mid(3).join(QLatin1Char(';')) : QStringLiteral("");
    text.remove(QLatin1Char('\n'));
    auto bookmark = std::make_shared<JOVePubAnnotation>();
    bookmark->setAnnotationId(newAnnotationId(QStringLiteral("bmk")));
    bookmark->setSpineID(QString::number(s));
    bookmark->setStartPos(fields.at(0));
    bookmark->setEndPos(fields.at(0));
    bookmark->setSelectedText(text);
    bookmark->setStartXPath(normalisedXPath(fields.at(1)));
    bookmark->setEndXPath(normalisedXPath(fields.at(1)));
    bookmark->setStartXPathOffset(fields.at(2).toInt());
    bookmark->setEndXPathOffset(fields.at(2).toInt());
    bookmark->setPageNo(_totalPageCountAtSpine(s, main->currentPage()));
    bookmark->setType(1);
    bookmark->setVersion(1);
    m_arrAnnotation.append(bookmark);
    if (!notify(Op::OnBookmarkCreated, [&bookmark](JOVePubMacViewDelegate &host) { host.OnBookmarkCreated(bookmark); }))
        return;
    arrSelectionCfi.clear();
    strSelectionText = QString();
    strSelectedAnnotationId = QString();
    uAnnotationWebView = nullptr;
}

void JOVePubMacView::DeleteBookmark(const QString &annotationId)
{
    if (m_closed)
        return;
    for (int i = 0; i < m_arrAnnotation.size(); ++i) {
        const auto &annotation = m_arrAnnotation.at(i);
        if (annotation->Type() == 1 && annotation->AnnotationId() == annotationId) {
            m_arrAnnotation.removeAt(i);
            if (!notify(Op::OnBookmarkDeleted,
                        [&annotationId](JOVePubMacViewDelegate &host) { host.OnBookmarkDeleted(annotationId); }))
                return;
            break;
        }
    }
    arrSelectionCfi.clear();
    strSelectionText = QString();
    strSelectedAnnotationId = QString();
    uAnnotationWebView = nullptr;
}

void JOVePubMacView::CreateAnnotation(int type, int drawType, const QString &color, const QString &memo)
{
    if (m_closed)
        return;
    JOVWebView *webView = uAnnotationWebView;
    // A range record has ten fields; a shorter one cannot be placed.
    if (!strSelectionText.isEmpty() && webView && arrSelectionCfi.size() >= 10) {
        const QStringList &r = arrSelectionCfi;
        const int s = webView->currentSpine();
        auto annotation = std::make_shared<JOVePubAnnotation>();
        annotation->setAnnotationId(newAnnotationId(type == 3 ? QStringLiteral("bmm") : QStringLiteral("bhl")));
        annotation->setSpineID(QString::number(s));
        annotation->setStartPos(r.at(0));
        annotation->setEndPos(r.at(1));
        annotation->setSelectedText(strSelectionText);
        annotation->setPageNo(_totalPageCountAtSpine(s, webView->currentPage()));
        annotation->setType(type);
        annotation->setX(r.at(3).toInt());
        annotation->setY(r.at(2).toInt());
        annotation->setWidth(r.at(4).toInt());
        annotation->setHeight(r.at(5).toInt());
        annotation->setColor(color);
        annotation->setStartXPath(normalisedXPath(r.at(6)));
        annotation->setEndXPath(normalisedXPath(r.at(8)));
        annotation->setStartXPathOffset(r.at(7).toInt());
        annotation->setEndXPathOffset(r.at(9).toInt());
        annotation->setVersion(1);
        annotation->setDrawType(drawType);
        annotation->setMemo(memo);
        const QStringList answer =
            webView->highlightingHLId(annotation->AnnotationId(), r.at(0), r.at(1), color, drawType);
        // Drawn means a first field of "0" and the page of the mark after it.
        if (answer.size() >= 7 && answer.at(0).trimmed() == QStringLiteral("0")) {
            annotation->set_pageNo(answer.at(2).toInt());
            annotation->setPageNo(_totalPageCountAtSpine(s, annotation->_pageNo()));
            m_arrAnnotation.append(annotation);
            if (!notify(Op::OnAnnotationCreated,
                        [&annotation](JOVePubMacViewDelegate &host) { host.OnAnnotationCreated(true, annotation); }))
                return;
            m_DefaultAnnotationColor = color;
        } else {
            if (!notify(Op::OnAnnotationCreated,
                        [](JOVePubMacViewDelegate &host) { host.OnAnnotationCreated(false, nullptr); }))
                return;
        }
    }
    clearSelectionState();
    _closePopupMenu(true);
    _showMemoIcon();
}

std::shared_ptr<JOVePubAnnotation> JOVePubMacView::findMark(const QString &annotationId) const
{
    for (const std::shared_ptr<JOVePubAnnotation> &annotation : m_arrAnnotation) {
        if (annotation->Type() != 1 && annotation->AnnotationId() == annotationId)
            return annotation;
    }
    return nullptr;
}

void JOVePubMacView::DeleteAnnotation(const QString &annotationId)
{
    if (m_closed)
        return;
    if (const std::shared_ptr<JOVePubAnnotation> mark = findMark(annotationId)) {
        if (uAnnotationWebView && mark->SpineID().toInt() == uAnnotationWebView->currentSpine())
            uAnnotationWebView->removeMemo(annotationId);
        m_arrAnnotation.removeOne(mark);
        if (!notify(Op::OnAnnotationDeleted,
                    [&annotationId](JOVePubMacViewDelegate &host) { host.OnAnnotationDeleted(annotationId); }))
            return;
    }
    clearSelectionState();
    _closePopupMenu(true);
    _showMemoIcon();
}

void JOVePubMacView::DeleteAnyAnnotation(const QString &annotationId)
{
    if (m_closed)
        return;
    if (const std::shared_ptr<JOVePubAnnotation> mark = findMark(annotationId)) {
        if (JOVWebView *holder = _findWebViewAtSpine(mark->SpineID().toInt()))
            holder->removeMemo(annotationId);
        m_arrAnnotation.removeOne(mark);
        if (!notify(Op::OnAnnotationDeleted,
                    [&annotationId](JOVePubMacViewDelegate &host) { host.OnAnnotationDeleted(annotationId); }))
            return;
    }
    clearSelectionState();
    _closePopupMenu(false);
    _showMemoIcon();
}

void JOVePubMacView::ChangeAnnotationColor(const QString &annotationId, int drawType, const QString &color)
{
    if (m_closed)
        return;
    if (const std::shared_ptr<JOVePubAnnotation> mark = findMark(annotationId)) {
        mark->setColor(color);
        mark->setDrawType(drawType);
        if (uAnnotationWebView && uAnnotationWebView->currentSpine() == mark->SpineID().toInt())
            uAnnotationWebView->changeBackColorHightlight(annotationId, color, drawType);
        if (!notify(Op::OnAnnotationInfo, [&mark](JOVePubMacViewDelegate &host) { host.OnAnnotationInfo(mark); }))
            return;
    }
    _closePopupMenu(true);
}

void JOVePubMacView::ChangeAnnotationType(const QString &annotationId, int type, const QString &memo)
{
    if (m_closed)
        return;
    if (const std::shared_ptr<JOVePubAnnotation> mark = findMark(annotationId)) {
        mark->setType(type);
        mark->setMemo(memo);
        if (!notify(Op::OnAnnotationInfo, [&mark](JOVePubMacViewDelegate &host) { host.OnAnnotationInfo(mark); }))
            return;
    }
    _closePopupMenu(true);
    _showMemoIcon();
}

void JOVePubMacView::ChangeAnnotationType(const QString &annotationId, int type, int drawType, const QString &color)
{
    if (m_closed)
        return;
    if (const std::shared_ptr<JOVePubAnnotation> mark = findMark(annotationId)) {
        mark->setColor(color);
        mark->setType(type);
        mark->setDrawType(drawType);
        if (uAnnotationWebView && uAnnotationWebView->currentSpine() == mark->SpineID().toInt())
            uAnnotationWebView->changeBackColorHightlight(annotationId, color, drawType);
        if (!notify(Op::OnAnnotationInfo, [&mark](JOVePubMacViewDelegate &host) { host.OnAnnotationInfo(mark); }))
            return;
    }
    _closePopupMenu(true);
    _showMemoIcon();
}

// ---------------------------------------------------------------------------
// Table of contents

// The contents' page numbers belong to one layout: after a re-layout the
// entries start again from the book's own list, or the numbers (and the
// in-item pages found while counting) of the previous size would stand and
// the cached numbers of the new one would never apply.
void JOVePubMacView::resetTocPages(const QVariantMap &cached)
{
    if (!m_epubParser || !m_epubParser->dictEpub().contains(QStringLiteral("toc")))
        return;
    m_arrToc = m_epubParser->dictEpub().value(QStringLiteral("toc")).toList();
    findTocInfo(m_arrToc, cached);
    m_arrToc = reachableTocEntries(m_arrToc, int(_arrSpine().size()));
}

void JOVePubMacView::findTocInfo(QVariantList &entries, const QVariantMap &cached)
{
    for (QVariant &value : entries) {
        QVariantMap entry = value.toMap();
        const QString href = entry.value(QStringLiteral("href")).toString();
        const QString file = href.section(QLatin1Char('#'), 0, 0);
        entry.insert(QStringLiteral("index"), _spineIndexAtAnchorHref(fileOfHref(file)));
        if (cached.contains(href) && ObjectValue::intValue(entry.value(QStringLiteral("page"))) == 0)
            entry.insert(QStringLiteral("page"), cached.value(href));
        if (entry.contains(QStringLiteral("navPoint"))) {
            QVariantList children = entry.value(QStringLiteral("navPoint")).toList();
            findTocInfo(children, cached);
            entry.insert(QStringLiteral("navPoint"), children);
        }
        value = entry;
    }
}

void JOVePubMacView::findToc(QVariantList &entries, JOVWebView *webView)
{
    for (QVariant &value : entries) {
        QVariantMap entry = value.toMap();
        const int index = entry.contains(QStringLiteral("index")) ? entry.value(QStringLiteral("index")).toInt() : -1;
        if (!entry.contains(QStringLiteral("pageA")) && index == webView->currentSpine()) {
            const QString href = entry.value(QStringLiteral("href")).toString();
            const qsizetype hash = href.indexOf(QLatin1Char('#'));
            const QString fragment = hash < 0 ? QString() : href.mid(hash + 1);
            int page = 1;
            if (!fragment.isEmpty()) {
                const int found = webView->getPageNumberFromAnchor(fragment);
                if (found != 0 && found != -1)
                    page = found;
            }
            entry.insert(QStringLiteral("pageA"), page);
            ++m_nTocCount;
        }
        if (entry.contains(QStringLiteral("navPoint"))) {
            QVariantList children = entry.value(QStringLiteral("navPoint")).toList();
            findToc(children, webView);
            entry.insert(QStringLiteral("navPoint"), children);
        }
        value = entry;
    }
}

void JOVePubMacView::tocFragments(const QVariantList &entries, int spine, QStringList &fragments) const
{
    for (const QVariant &value : entries) {
        const QVariantMap entry = value.toMap();
        const int index = entry.contains(QStringLiteral("index")) ? entry.value(QStringLiteral("index")).toInt() : -1;
        if (index == spine && !entry.contains(QStringLiteral("pageA"))) {
            const QString href = entry.value(QStringLiteral("href")).toString();
            const qsizetype hash = href.indexOf(QLatin1Char('#'));
            if (hash >= 0 && hash + 1 < href.size() && !fragments.contains(href.mid(hash + 1)))
                fragments.append(href.mid(hash + 1));
        }
        if (entry.contains(QStringLiteral("navPoint")))
            tocFragments(entry.value(QStringLiteral("navPoint")).toList(), spine, fragments);
    }
}

void JOVePubMacView::findTocAllLoaded(QVariantList &entries, const QVariantMap &cached)
{
    for (QVariant &value : entries) {
        QVariantMap entry = value.toMap();
        const QString href = entry.value(QStringLiteral("href")).toString();
        const int index = entry.contains(QStringLiteral("index")) ? entry.value(QStringLiteral("index")).toInt() : -1;
        if (index >= 0 && (cached.isEmpty() || cached.contains(href))) {
            const int page = ObjectValue::intValue(m_dictSpineTotal.value(_spineKey(index)))
                + ObjectValue::intValue(entry.value(QStringLiteral("pageA")));
            entry.insert(QStringLiteral("page"), page);
            m_dictTocCalList.insert(href, page);
        }
        if (entry.contains(QStringLiteral("navPoint"))) {
            QVariantList children = entry.value(QStringLiteral("navPoint")).toList();
            findTocAllLoaded(children, cached);
            entry.insert(QStringLiteral("navPoint"), children);
        }
        value = entry;
    }
}

// ---------------------------------------------------------------------------
// Read-aloud

QString JOVePubMacView::StartTTSWithPage(const QString &color)
{
    if (m_bTTSIng) {
        EndTTS();
        return QString();
    }
    if (!m_uMainWebView)
        return QString();
    uTTSWebView = m_uMainWebView;
    const QString sentence = uTTSWebView->InitTTS(false, color);
    m_bTTSLeft = true;
    m_bTTSIng = true;
    return sentence;
}

QString JOVePubMacView::StartTTSWithSelection(const QString &color)
{
    if (m_bTTSIng) {
        EndTTS();
        return QString();
    }
    if (strSelectionText.isEmpty() || arrSelectionCfi.size() < 4 || !uTTSWebView)
        return QString();
    const QString cfi = arrSelectionCfi.at(0);
    const int x = arrSelectionCfi.at(3).toInt();
    bool flag = false;
    bool read = true;
    if (!_isDualMode()) {
        flag = false;
        m_bTTSLeft = true;
    } else if (uTTSWebView == m_uMainWebView && m_uSubWebView) {
        if (uTTSWebView->currentPage() == uTTSWebView->numberOfPages()) {
            flag = true;
            m_bTTSLeft = true;
        } else {
            read = false;
        }
    } else if (uTTSWebView == m_uSubWebView && m_uMainWebView) {
        if (uTTSWebView->currentPage() == 1) {
            flag = false;
            m_bTTSLeft = false;
        } else {
            read = false;
        }
    } else {
        const double half = (m_nDeviceWidth - 2 * m_flLeftMargin - 2 * m_UseViewLeftMargin) * 0.5;
        flag = x > half;
        m_bTTSLeft = !flag;
    }
    QString sentence;
    if (read)
        sentence = uTTSWebView->InitTTS(flag, cfi, color);
    m_bTTSIng = true;
    arrSelectionCfi.clear();
    strSelectionText = QString();
    strSelectedAnnotationId = QString();
    uAnnotationWebView = nullptr;
    return sentence;
}

void JOVePubMacView::EndTTS()
{
    if (uTTSWebView) {
        uTTSWebView->removeMemo(QStringLiteral("jov_tts_hl"));
        uTTSWebView->EndTTS();
    }
    uTTSWebView = nullptr;
    m_bTTSIng = false;
}

void JOVePubMacView::GetNextSentenceForTTS(const QString &color)
{
    if (uTTSWebView)
        uTTSWebView->GetTTSSentence(color);
}

void JOVePubMacView::jovWebViewGetSentence(JOVWebView * /*webView*/, const QString &sentence, int /*current*/,
                                           int /*total*/)
{
    notify(Op::OnSentenceForTTS, [&sentence](JOVePubMacViewDelegate &host) { host.OnSentenceForTTS(sentence); });
}

void JOVePubMacView::jovWebViewEndSentence(JOVWebView * /*webView*/, const QString &color)
{
    if (!notify(Op::OnTTSEnd, [](JOVePubMacViewDelegate &host) { host.OnTTSEnd(); }))
        return;
    if (uTTSWebView)
        uTTSWebView->removeMemo(QStringLiteral("jov_tts_hl"));
    if (!m_bTTSIng || !uTTSWebView)
        return;
    const auto handleFirst = [this, color](const QString &sentence) {
        if (sentence.isEmpty()) {
            if (uTTSWebView)
                uTTSWebView->GetTTSSentence(color);
        } else {
            notify(Op::OnSentenceForTTS, [&sentence](JOVePubMacViewDelegate &host) { host.OnSentenceForTTS(sentence); });
        }
    };
    if (_isDualMode() && m_bTTSLeft) {
        if (uTTSWebView == m_uMainWebView && m_uSubWebView) {
            uTTSWebView = m_uSubWebView;
            m_bTTSLeft = false;
            handleFirst(uTTSWebView->InitTTS(false, color));
        } else if (uTTSWebView == m_uSubWebView && m_uMainWebView) {
            return;
        } else {
            m_bTTSLeft = false;
            handleFirst(uTTSWebView->InitTTS(true, color));
        }
        return;
    }
    m_bTTSIng = false;
    const bool moved = _moveToNextPage();
    m_bTTSIng = true;
    if (!moved || m_closed)
        return;
    QTimer::singleShot(1000, this, [this, color, handleFirst] {
        if (m_closed || !m_bTTSIng || !m_uMainWebView)
            return;
        if (_isDualMode()) {
            if (uTTSWebView == m_uSubWebView && m_uMainWebView && m_uSubWebView)
                return;
            uTTSWebView = m_uMainWebView;
            m_bTTSLeft = true;
            handleFirst(uTTSWebView->InitTTS(!m_uSubWebView.isNull(), color));
        } else {
            uTTSWebView = m_uMainWebView;
            m_bTTSLeft = false;
            handleFirst(uTTSWebView->InitTTS(false, color));
        }
    });
}
