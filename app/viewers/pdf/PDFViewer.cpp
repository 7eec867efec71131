#include "PDFViewer.h"

#include "BaseKeyboardView.h"
#include "ContentsDataLoader.h"
#include "CoreBookConfig.h"
#include "CoreBookInfo.h"
#include "CoreDataManager.h"
#include "Dispatch.h"
#include "ImageViewerChrome.h"
#include "KeyCodes.h"
#include "Localized.h"
#include "NotificationCenter.h"
#include "OrvelButton.h"
#include "PDFViewerPageIndicator.h"
#include "PagePairing.h"
#include "SearchViewController.h"
#include "StringFormat.h"
#include "TarnoCounterButton.h"
#include "TarnoPDFView.h"
#include "UrlOpener.h"
#include "ViewerPageSlider.h"
#include "ViewerScrapListViewController.h"
#include "ViewerTOCViewController.h"
#include "ZoomSteps.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <poppler-qt6.h>

#include <cmath>

namespace {

int g_pageTurnPause = 200;

void flatten(const QList<ViewerTOCViewController::Entry> &entries, QList<QVariantMap> &out)
{
    for (const auto &entry : entries) {
        // An entry without a destination page counts as page 0.
        out << QVariantMap{{QStringLiteral("title"), entry.title},
                           {QStringLiteral("page"), QString::number(entry.page)}};
        flatten(entry.children, out);
    }
}

} // namespace

PDFViewer::PDFViewer(const std::shared_ptr<CoreBookInfo> &bookInfo, QObject *parent)
    : BaseViewer(QStringLiteral("PDFViewer"), parent)
    , m_bookInfo(bookInfo)
{
    m_state = new ImageViewerBookState(bookInfo, QStringLiteral("PDF"), this);
    m_state->pageState = [this] {
        ImageViewerBookState::PageState state;
        state.currentPage = m_currentPage;
        state.pageCount = m_pageCount;
        state.scaleFactor = m_scaleFactor;
        state.pageMode = m_pageMode;
        state.pageDirection = m_chrome && m_chrome->pageSlider ? m_chrome->pageSlider->direction() : 0;
        state.selectedThemeIdx = m_selectedThemeIdx;
        state.selectedFirstPageTwoPage = m_selectedFirstPageTwoPage;
        return state;
    };
    m_state->closeViewer = [this] { closeThis(); };
    m_state->deleteConfirmed = [this](ImageViewerBookState::AlertKind kind) {
        if (!m_scrapListViewController)
            return;
        if (kind == ImageViewerBookState::DeleteAllAlert)
            m_scrapListViewController->deleteAll();
        else if (kind == ImageViewerBookState::SelectionDeleteAlert)
            m_scrapListViewController->deleteSelectedItems();
        else
            m_scrapListViewController->deleteBookmarkInCell();
    };
    m_state->syncScrapList();

    m_currentPage = bookInfo ? bookInfo->lastReadFileIndex : 0;
    const auto config = m_state->config();
    m_selectedThemeIdx = config->themeIdx;
    m_selectedFirstPageTwoPage = config->firstPageTwoPageMode;

    m_chrome = new ImageViewerChrome(view(), ImageViewerChrome::Options(), this);
    m_chrome->setCheckBox(config->firstPageTwoPageMode != 0);
    m_checkScrollTimer = new QTimer(this);
    m_checkScrollTimer->setSingleShot(true);
    connect(m_checkScrollTimer, &QTimer::timeout, this, [this] {
        m_blockMovePage = false;
        m_isTimerWorking = false;
    });
    connectControls();
    registerObservers();
}

PDFViewer::~PDFViewer()
{
    NotificationCenter::defaultCenter().removeObserver(static_cast<const void *>(this));
    if (m_window)
        m_window->removeEventFilter(this);
}

std::shared_ptr<CoreBookInfo> PDFViewer::bookInfo() const
{
    return m_bookInfo;
}

void PDFViewer::setPageTurnPauseForTests(int milliseconds)
{
    g_pageTurnPause = milliseconds;
}

void PDFViewer::connectControls()
{
    ImageViewerChrome *c = m_chrome;
    connect(c->showBookshelfButton, &OrvelButton::clicked, this, &PDFViewer::gotoBookshelf);
    connect(c->changeToSinglePageModeButton, &OrvelButton::clicked, this, [this] { changePageMode(1); });
    connect(c->changeToTwoPageModeButton, &OrvelButton::clicked, this, [this] { changePageMode(2); });
    connect(c->scalePopupMenuButton, &OrvelButton::clicked, this, &PDFViewer::showScalingMenu);
    connect(c->expandButton, &OrvelButton::clicked, this, &PDFViewer::scaleup);
    connect(c->shrinkButton, &OrvelButton::clicked, this, &PDFViewer::scaleDown);
    for (int i = 0; i < 5; ++i)
        connect(c->colorOptionButtons[i], &OrvelButton::clicked, this, [this, i] { onBGTheme(i + 1); });
    connect(c->checkBoxButton, &QPushButton::clicked, this, &PDFViewer::firstPageTwoMode);
    connect(c, &ImageViewerChrome::pageSetupLabelClicked, this, &PDFViewer::firstPageTwoMode);
    connect(c->settingsButton, &OrvelButton::clicked, this, &PDFViewer::onClickSetting);
    connect(c->showFullScreenButton, &OrvelButton::clicked, this, &PDFViewer::OnBtnToggleFullscreen);
    connect(c->showToolbarButton, &OrvelButton::clicked, this, &PDFViewer::showMenuOnFullScreen);
    connect(c->allMenuClosedButton, &QPushButton::clicked, this, &PDFViewer::closeMenuAll);
    connect(c->leftArrowButton, &OrvelButton::clicked, this, &PDFViewer::onPrevious);
    connect(c->rightArrowButton, &OrvelButton::clicked, this, &PDFViewer::onNext);
    connect(c->currentPageTextField, &QLineEdit::returnPressed, this, &PDFViewer::onPageMove);
    connect(c->prevHistoryButton, &QPushButton::clicked, this, &PDFViewer::prevHistoryPage);
    connect(c->nextHistoryButton, &QPushButton::clicked, this, &PDFViewer::nextHistoryPage);
    connect(c->pageSlider, &ViewerPageSlider::pageSliding, this, &PDFViewer::pageSliding);
    connect(c->bookMarkButton, &OrvelButton::clicked, this, &PDFViewer::bookmark);
    connect(c->tocButton, &OrvelButton::clicked, this, &PDFViewer::showTOC);
    connect(c->scrapButton, &OrvelButton::clicked, this, &PDFViewer::onClickScrapListView);
    connect(c->searchButton, &OrvelButton::clicked, this, &PDFViewer::showSearchStringViewController);
    c->pageView->installEventFilter(this);
    view()->installEventFilter(this);
}

void PDFViewer::registerObservers()
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    const void *root = view();
    auto evt = [](const Notification &n) { return n.userInfo.value(QStringLiteral("evt")).value<ViewerEvent>(); };
    center.addObserver(this, QStringLiteral("viewerKeyboard"), root, [this, evt](const Notification &n) { handleKey(evt(n)); });
    center.addObserver(this, QStringLiteral("mouseScrollWheel"), root,
                       [this, evt](const Notification &n) { mouseScrollWheel(evt(n)); });
    center.addObserver(this, QStringLiteral("mouseDragDown"), root, [this, evt](const Notification &n) { mouseDragDown(evt(n)); });
    center.addObserver(this, QStringLiteral("mouseDragMove"), root, [this, evt](const Notification &n) { mouseDragMove(evt(n)); });
    center.addObserver(this, QStringLiteral("mouseDragUp"), root, [this, evt](const Notification &n) { mouseDragUp(evt(n)); });
}

// ---- Start

void PDFViewer::readyToStart()
{
    doStart();
}

void PDFViewer::doStart()
{
    if (QWidget *window = view()->window(); window && window != view()) {
        m_window = window;
        window->installEventFilter(this);
    }
    m_chrome->setTrackingAreas(isFullScreen());
    // The view is on screen with the loading overlay before the document opens.
    QPointer<PDFViewer> self(this);
    Dispatch::main([self] {
        if (self)
            self->start();
    });
}

void PDFViewer::loadFailed(quint32 type, qint64 result)
{
    m_chrome->setContentsLoadingUI(false);
    QString message = Localized::string(QStringLiteral("ErrBookFileMessageFormat"));
    message = StringFormat::format(message, {QVariant::fromValue(qulonglong(type)), QVariant::fromValue(qlonglong(result))});
    m_state->showAlert(ImageViewerBookState::LoadAlert, view(), message);
    m_started = true;
}

void PDFViewer::start()
{
    if (m_closed)
        return;
    m_chrome->setContentsLoadingUI(true);
    ContentsDataLoader &loader = ContentsDataLoader::sharedInstance();
    const ContentsDataLoaderRes res = loader.load(m_bookInfo);
    Poppler::Document *document = loader.pdfDocument();
    if (!res.res) {
        loadFailed(res.type, res.result);
        return;
    }
    // A document without pages (or no document at all) is as unusable as a
    // damaged one: no page view over nothing.
    if (!document || document->isLocked() || document->numPages() <= 0) {
        loadFailed(ContentsDataLoaderRes::DocumentUnreadable, 0);
        return;
    }
    m_pageCount = document->numPages();

    flatten(ViewerTOCViewController::entriesFromOutline(document->outline()), m_indexTocArray);

    m_pdfView = new TarnoPDFView(m_chrome->pageView->rect(), document, m_bookInfo->savePath, m_chrome->pageView);
    m_pdfView->lower();
    m_pdfView->show();
    QPointer<PDFViewer> self(this);
    m_pdfView->onClickLink = [self](const QUrl &url) {
        if (self)
            self->PDFViewWillClickOnLink(url);
    };
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("changedPDFPage"), m_pdfView.data(),
                                                    [this](const Notification &n) { changedPage(n); });

    const auto config = m_state->config();
    m_pageMode = config->pageMode == 1 ? 1 : 2;
    m_pdfView->setDisplayMode(m_pageMode == 1 ? TarnoPDFView::SinglePage : TarnoPDFView::TwoUp);
    m_pdfView->setDisplaysAsBook(m_selectedFirstPageTwoPage == 0);
    m_scaleFactor = config->fitMode;
    m_chrome->togglePageModeButtons(m_pageMode);

    m_chrome->totalPageTextField->setText(QString::number(m_pageCount));
    // A position copied from the store or kept for another edition can lie
    // outside this file.
    m_currentPage = std::clamp(m_currentPage, 1, m_pageCount);
    m_chrome->currentPageTextField->setText(QString::number(m_currentPage));
    m_chrome->pageSlider->setRange(0, m_pageCount - 1);
    m_chrome->pageSlider->setValue(0);
    m_chrome->pageSlider->setDelegate(this);
    m_chrome->scalePopupMenuButton->setButtonType(4);
    m_chrome->scalePopupMenuButton->setBackgroundColor(Qt::white);

    view()->setFocus();
    onMovePage(m_currentPage);

    if (m_selectedThemeIdx >= 0 && m_selectedThemeIdx <= 5)
        onBGTheme(m_selectedThemeIdx == 0 ? 1 : m_selectedThemeIdx);
    if (QWidget *window = view()->window(); window && window != view())
        window->setWindowTitle(m_bookInfo->title);
    m_chrome->configControlImages();
    m_chrome->setContentsLoadingUI(false);
    checkFullScreen();
    m_started = true;
}

// ---- Moving

bool PDFViewer::bookMarkShown() const
{
    return m_chrome->bookMarkImageView && !m_chrome->bookMarkImageView->isHidden();
}

void PDFViewer::onMovePage(int p)
{
    m_state->closeAlert(ImageViewerBookState::FirstPageAlert);
    m_state->closeAlert(ImageViewerBookState::LastPageNextBookAlert);
    if (p < 1 || m_isFirstPage) {
        m_isFirstPage = false;
        m_state->showAlert(ImageViewerBookState::FirstPageAlert, view());
    } else if (p > m_pageCount || m_isLasePage) {
        m_isLasePage = false;
        m_state->showEndOfBookAlert(view());
    } else {
        m_chrome->pageSlider->setValue(PagePairing::sliderValueForPage(p, m_pageCount, m_pageMode));
        m_chrome->currentPageTextField->setText(QString::number(m_currentPage));
        bool marked = m_state->hasBookmark(p);
        if (m_pageMode == 2) {
            if (m_pdfView)
                m_pdfView->setDisplaysAsBook(m_selectedFirstPageTwoPage == 0);
            marked = marked || m_state->hasBookmark(p + 1);
        }
        if (m_pdfView)
            m_pdfView->setPageNumber(p - 1);
        m_chrome->bookMarkImageView->setVisible(marked);
    }
    scaleAtFactor();
}

void PDFViewer::onPrevious()
{
    if (!hasPages())
        return;
    m_isFirstPage = m_isLasePage = false;
    const PagePairing::Turn turn =
        PagePairing::previous(m_currentPage, m_prevPage, m_pageCount, m_pageMode, m_selectedFirstPageTwoPage);
    m_currentPage = turn.currentPage;
    m_prevPage = turn.prevPage;
    m_isFirstPage = turn.beforeFirst;
    onMovePage(m_currentPage);
    onPageHistoryUI(true, m_prevPage);
    m_currentScrollPoint = QPointF(0, 0);
    if (m_pdfView)
        m_pdfView->scrollToPoint(m_currentScrollPoint);
}

void PDFViewer::onNext()
{
    if (!hasPages())
        return;
    m_isFirstPage = m_isLasePage = false;
    const PagePairing::Turn turn =
        PagePairing::next(m_currentPage, m_prevPage, m_pageCount, m_pageMode, m_selectedFirstPageTwoPage);
    m_currentPage = turn.currentPage;
    m_prevPage = turn.prevPage;
    m_isLasePage = turn.pastLast;
    onMovePage(m_currentPage);
    onPageHistoryUI(true, m_prevPage);
    m_currentScrollPoint = QPointF(0, m_pdfDocViewHeight);
    if (m_pdfView)
        m_pdfView->scrollToPoint(m_currentScrollPoint);
}

void PDFViewer::onPageMove()
{
    if (!hasPages())
        return;
    bool ok = false;
    const int number = m_chrome->currentPageTextField->text().trimmed().toInt(&ok);
    if (!ok) {
        m_chrome->toolTopView->show();
        m_chrome->currentPageTextField->setText(QString::number(m_currentPage));
    } else if (number < 1 || number > m_pageCount) {
        m_state->showAlert(ImageViewerBookState::EmptyPageAlert, view());
        m_chrome->currentPageTextField->setText(QString::number(m_currentPage));
    } else {
        if (number != m_currentPage)
            m_prevPage = m_currentPage;
        m_currentPage = PagePairing::leftPageOf(number, m_pageMode, m_selectedFirstPageTwoPage);
        onMovePage(m_currentPage);
        onPageHistoryUI(true, m_prevPage);
    }
    view()->setFocus();
}

void PDFViewer::jumpTo(int page)
{
    m_prevPage = m_currentPage;
    m_currentPage = page;
    onPageHistoryUI(true, m_prevPage);
    onMovePage(m_currentPage);
}

void PDFViewer::prevHistoryPage()
{
    m_nextPage = m_currentPage;
    m_currentPage = m_prevPage;
    onMovePage(m_currentPage);
    onPageHistoryUI(false, m_nextPage);
}

void PDFViewer::nextHistoryPage()
{
    m_prevPage = m_currentPage;
    m_currentPage = m_nextPage;
    onMovePage(m_currentPage);
    onPageHistoryUI(true, m_prevPage);
}

void PDFViewer::onPageHistoryUI(bool back, int page)
{
    m_chrome->onPageHistoryUI(back, page);
}

QString PDFViewer::chapterTitle(const QList<QVariantMap> &indexTocArray, int page)
{
    QString title;
    for (const QVariantMap &entry : indexTocArray) {
        if (entry.value(QStringLiteral("page")).toString().toInt() > page)
            break;
        title = entry.value(QStringLiteral("title")).toString();
    }
    return title;
}

void PDFViewer::pageSlidingDidStart(ViewerPageSlider *slider)
{
    if (!hasPages())
        return;
    m_prevPage = m_currentPage;
    delete m_pageIndicator;
    m_pageIndicator = new PDFViewerPageIndicator(view());
    const QRect sliderRect(slider->mapTo(view(), QPoint(0, 0)), slider->size());
    const int y = m_chrome->footView->geometry().top() - m_pageIndicator->height() - 6;
    m_pageIndicator->setGeometry(sliderRect.x() + (sliderRect.width() - 200) / 2, y, 200, m_pageIndicator->height());
    m_pageIndicator->show();
    m_pageIndicator->raise();
}

void PDFViewer::pageSliding(int value)
{
    if (!hasPages())
        return;
    m_currentPage = PagePairing::pageForSliderValue(value, m_pageMode, m_selectedFirstPageTwoPage);
    if (!m_pageIndicator)
        return;
    m_pageIndicator->setPageInfoString(
        PagePairing::indicatorText(m_currentPage, m_pageCount, m_pageMode, m_selectedFirstPageTwoPage));
    m_pageIndicator->setPageTitleString(chapterTitle(m_indexTocArray, m_currentPage));
    m_pageIndicator->setPageWholeString(QStringLiteral("/ %1").arg(m_pageCount));
    ViewerPageSlider *slider = m_chrome->pageSlider;
    const QPoint origin = slider->mapTo(view(), QPoint(0, 0));
    const int x = PagePairing::indicatorX(m_currentPage, m_pageCount, slider->width(), origin.x());
    const int y = m_chrome->footView->geometry().top() - 64 - 6;
    m_pageIndicator->setGeometry(origin.x() + x, y, 135, 64);
}

void PDFViewer::pageSlidingDidFinish(ViewerPageSlider *)
{
    if (!hasPages())
        return;
    onMovePage(m_currentPage);
    delete m_pageIndicator;
    onPageHistoryUI(true, m_prevPage);
}

void PDFViewer::changedPage(const Notification &notification)
{
    if (m_blockMovePage)
        return;
    m_blockMovePage = true;
    const int index = notification.userInfo.value(QStringLiteral("currentPage")).toString().toInt();
    const int target = index + 1;
    if (index < m_currentPage - 1) {
        const PagePairing::Turn back =
            PagePairing::previous(m_currentPage, m_prevPage, m_pageCount, m_pageMode, m_selectedFirstPageTwoPage);
        startPageTimer();
        if (target >= back.currentPage)
            onPrevious();
        else
            jumpTo(PagePairing::leftPageOf(target, m_pageMode, m_selectedFirstPageTwoPage));
    } else if (index >= m_currentPage) {
        const PagePairing::Turn ahead =
            PagePairing::next(m_currentPage, m_prevPage, m_pageCount, m_pageMode, m_selectedFirstPageTwoPage);
        const int neighbourEnd = m_pageMode == 2 ? ahead.currentPage + 1 : ahead.currentPage;
        startPageTimer();
        // A link far away lands on its page, not on the next spread.
        if (target <= neighbourEnd || ahead.pastLast)
            onNext();
        else
            jumpTo(PagePairing::leftPageOf(target, m_pageMode, m_selectedFirstPageTwoPage));
    }
}

void PDFViewer::startPageTimer()
{
    if (m_isTimerWorking)
        return;
    m_blockMovePage = true;
    m_isTimerWorking = true;
    m_checkScrollTimer->start(g_pageTurnPause);
}

// ---- Wheel and drags

void PDFViewer::mouseScrollWheel(const ViewerEvent &evt)
{
    if (evt.angleDelta.isNull() && evt.pixelDelta.isNull())
        return;
    if (!hasPages())
        return;
    m_blockMovePage = true;
    const bool fits = m_pdfView->viewport()->height() >= m_pdfView->documentSize().height();
    if (!(fits || m_chrome->scalePopupMenuButton->tag() == 0)) {
        scrollEvent(evt);
        return;
    }
    // Whole pages: a notch (120) turns one page; a touchpad turns at most
    // one page per gesture.
    if (!evt.pixelDelta.isNull()) {
        if (evt.phase == Qt::ScrollBegin) {
            m_gestureTurned = false;
            m_gesturePixels = 0;
        }
        if (evt.phase == Qt::ScrollEnd) {
            m_gestureTurned = false;
            m_gesturePixels = 0;
            return;
        }
        m_gesturePixels += evt.pixelDelta.y();
        if (!m_gestureTurned && std::abs(m_gesturePixels) >= 30) {
            m_gestureTurned = true;
            if (m_gesturePixels > 0)
                onPrevious();
            else
                onNext();
        }
        return;
    }
    m_wheelAccumulated += evt.angleDelta.y();
    while (std::abs(m_wheelAccumulated) >= 120) {
        if (m_wheelAccumulated > 0) {
            m_wheelAccumulated -= 120;
            onPrevious();
        } else {
            m_wheelAccumulated += 120;
            onNext();
        }
    }
}

void PDFViewer::scrollEvent(const ViewerEvent &evt)
{
    if (m_isTimerWorking)
        return;
    const QPoint delta = evt.pixelDelta.isNull() ? evt.angleDelta : evt.pixelDelta;
    if (std::abs(float(delta.x())) > std::abs(float(delta.y()))) {
        m_blockMovePage = true;
        m_pdfView->scrollWheel(evt.angleDelta, evt.pixelDelta);
        return;
    }
    const bool turned = sholdMovePage(evt);
    m_blockMovePage = false;
    if (turned)
        m_blockMovePage = true;
    else
        m_pdfView->scrollWheel(evt.angleDelta, evt.pixelDelta);
}

bool PDFViewer::sholdMovePage(const ViewerEvent &evt)
{
    const QScrollBar *bar = m_pdfView->verticalScrollBar();
    // The scroller's value runs from the top (0) to the bottom (1); a page
    // that does not scroll is at both ends.
    const double v = bar->maximum() > 0 ? double(bar->value()) / bar->maximum() : -1;
    const int dy = evt.pixelDelta.isNull() ? evt.angleDelta.y() : evt.pixelDelta.y();
    if (dy < 0 && (v < 0 || v >= 1.0)) {
        startPageTimer();
        onNext();
        return true;
    }
    if (dy > 0 && v <= 0.02) {
        startPageTimer();
        onPrevious();
        return true;
    }
    return false;
}

void PDFViewer::mouseDragDown(const ViewerEvent &evt)
{
    m_mouseDownPoint = evt.locationInView;
    checkSelectAnnotaion(evt);
    view()->setCursor(Qt::PointingHandCursor);
}

void PDFViewer::mouseDragMove(const ViewerEvent &evt)
{
    moveScroll(evt.locationInView);
}

void PDFViewer::mouseDragUp(const ViewerEvent &)
{
    view()->setCursor(Qt::ArrowCursor);
}

void PDFViewer::moveScroll(const QPointF &point)
{
    if (!m_pdfView)
        return;
    // Scroll points are bottom-left based: a drag downwards (Qt's y grows)
    // raises the point towards the top of the page.
    const double dx = m_mouseDownPoint.x() - point.x();
    const double dy = point.y() - m_mouseDownPoint.y();
    m_currentScrollPoint.setX(std::clamp(m_currentScrollPoint.x() + dx, 0.0, std::max(0.0, m_pdfDocViewWidth)));
    m_currentScrollPoint.setY(std::clamp(m_currentScrollPoint.y() + dy, 0.0, std::max(0.0, m_pdfDocViewHeight)));
    if (std::abs(float(dx)) > std::abs(float(dy)))
        m_blockMovePage = true;
    m_mouseDownPoint = point;
    m_pdfView->scrollToPoint(m_currentScrollPoint);
    view()->setCursor(Qt::PointingHandCursor);
}

void PDFViewer::changeDocViewSize()
{
    if (!m_pdfView)
        return;
    m_pdfDocViewWidth = m_pdfView->horizontalScrollBar()->maximum();
    m_pdfDocViewHeight = m_pdfView->verticalScrollBar()->maximum();
}

void PDFViewer::checkSelectAnnotaion(const ViewerEvent &evt)
{
    if (!m_pdfView || !m_pdfView->document()) {
        emit mouseDownPassedOn(evt.locationInView);
        return;
    }
    const QPointF point = m_pdfView->viewport()->mapFrom(view(), evt.locationInView.toPoint());
    const int index = m_pdfView->pageNearestToPoint(point);
    if (index < 0) {
        emit mouseDownPassedOn(evt.locationInView);
        return;
    }
    const QPointF at = m_pdfView->toPagePoint(index, point);
    std::unique_ptr<Poppler::Page> page(m_pdfView->document()->page(index));
    if (!page)
        return;
    for (const auto &link : page->links()) {
        if (!link->linkArea().normalized().contains(at) || link->linkType() != Poppler::Link::Browse)
            continue;
        const QUrl url(static_cast<const Poppler::LinkBrowse *>(link.get())->url());
        const QString scheme = url.scheme().toLower();
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
            UrlOpener::open(url);
            return;
        }
    }
}

void PDFViewer::PDFViewWillClickOnLink(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"))
        UrlOpener::open(url);
}

// ---- Keys

void PDFViewer::keyDown(QKeyEvent *event)
{
    if (!event)
        return;
    handleKey(ViewerEvent::fromKeyEvent(event));
}

void PDFViewer::handleKey(const ViewerEvent &evt)
{
    if (ImageViewerAlert *alert = m_state->firstOpenAlert()) {
        alert->keyDown(evt.keyCode);
        return;
    }
    QWidget *panel = m_searchTextViewController ? static_cast<QWidget *>(m_searchTextViewController)
                     : m_tocViewController      ? static_cast<QWidget *>(m_tocViewController)
                                                : static_cast<QWidget *>(m_scrapListViewController);
    if (panel) {
        if (evt.keyCode == KeyCodes::Escape) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(panel, &escape);
        }
        return;
    }
    switch (evt.keyCode) {
    case KeyCodes::Space:
    case KeyCodes::RightArrow:
    case KeyCodes::UpArrow:
        onNext();
        break;
    case KeyCodes::LeftArrow:
    case KeyCodes::DownArrow:
        onPrevious();
        break;
    case KeyCodes::Escape:
        if (m_state->closeAllAlerts() == 0 && !findAndCloseOpenSideView() && isFullScreen())
            OnBtnToggleFullscreen();
        break;
    default:
        break;
    }
}

void PDFViewer::keyEvent(const QString &keyName)
{
    if (keyName == QLatin1String("ESC")) {
        if (m_state->closeAllAlerts() == 0 && !findAndCloseOpenSideView() && isFullScreen() && m_window)
            m_window->setWindowState(m_window->windowState() ^ Qt::WindowFullScreen);
    } else if (keyName == QLatin1String("SPACE") || keyName == QLatin1String("RIGHTARROW")) {
        onNext();
    } else if (keyName == QLatin1String("LEFTARROW")) {
        onPrevious();
    }
}

// ---- Closing

void PDFViewer::gotoBookshelf()
{
    // A viewer without pages has nothing to ask about.
    if (m_pageCount <= 0 || m_currentPage < m_pageCount - 1) {
        closeAndPost();
        return;
    }
    m_state->showAlert(ImageViewerBookState::AllReadAlert, view());
}

void PDFViewer::closeAndPost()
{
    closeThis();
    // Last: the host releases the viewer inside its handler.
    NotificationCenter::defaultCenter().postNotificationName(ImageViewerBookState::closingNotification());
}

void PDFViewer::saveReadingState()
{
    m_state->saveBookInfo();
    m_state->saveBookConfig();
}

int PDFViewer::viewType() const
{
    return CoreDataManager::sharedInstance().getViewType();
}

void PDFViewer::readyToCloseViewer()
{
    // The loader's document goes with the unload: the page view lets go first.
    if (m_pdfView)
        m_pdfView->setDocument(nullptr);
    saveReadingState();
    ContentsDataLoader::sharedInstance().unload();
}

void PDFViewer::closeThis()
{
    if (m_closed)
        return;
    m_closed = true;
    readyToCloseViewer();
    NotificationCenter::defaultCenter().removeObserver(static_cast<const void *>(this));
    m_chrome->removeTrackingAreas();
    if (m_pdfView) {
        m_pdfView->clearMonitor();
        m_pdfView->setDocument(nullptr);
        m_pdfView->hide();
        m_pdfView->deleteLater();
        m_pdfView = nullptr;
    }
}

// ---- Zoom, modes, themes

void PDFViewer::scaleAtFactor()
{
    m_chrome->scalePopupMenuButton->setTag(m_scaleFactor);
    if (m_pdfView)
        m_pdfView->setScaleFactor(m_scaleFactor, m_chrome->pageView->size());
    const QString title = ZoomSteps::title(m_scaleFactor);
    if (!title.isNull())
        m_chrome->scalePopupMenuButton->setText(title);
    changeDocViewSize();
}

void PDFViewer::viewFrameDidChange()
{
    if (!m_pdfView)
        return;
    m_pdfView->setGeometry(m_chrome->pageView->rect());
    m_pdfView->setScaleFactor(m_scaleFactor, m_chrome->pageView->size());
}

void PDFViewer::changePageMode(int mode)
{
    OrvelButton *button = mode == 1 ? m_chrome->changeToSinglePageModeButton : m_chrome->changeToTwoPageModeButton;
    if (button->tag() == 1)
        return;
    m_pageMode = mode;
    if (m_pdfView)
        m_pdfView->setDisplayMode(mode == 1 ? TarnoPDFView::SinglePage : TarnoPDFView::TwoUp);
    m_chrome->togglePageModeButtons(mode);
    if (hasPages())
        onMovePage(m_currentPage);
}

void PDFViewer::showScalingMenu()
{
    if (m_menuController)
        m_menuController->deleteLater();
    m_menuController = TarnoMenuController::initWithNibName(QStringLiteral("TarnoMenuController"), view(),
                                                            m_chrome->scalePopupMenuButton, true);
    if (!m_menuController)
        return;
    m_menuController->setDelegate(this);
    for (const QString &title : ZoomSteps::menuTitles())
        m_menuController->addMenuItem(title);
    m_menuController->selectItemAtIndex(int(m_chrome->scalePopupMenuButton->tag()));
}

void PDFViewer::menuItem(TarnoMenuItem *, int index, TarnoMenuController *sender)
{
    m_scaleFactor = index;
    scaleAtFactor();
    if (sender)
        sender->deleteLater();
    view()->setFocus();
}

void PDFViewer::tarnoMenuControllerShouldRemove(TarnoMenuController *sender)
{
    if (sender)
        sender->deleteLater();
    view()->setFocus();
}

void PDFViewer::scaleup()
{
    if (!m_pdfView)
        return;
    m_scaleFactor = ZoomSteps::stepUp(float(m_pdfView->scaleFactor() * 100.0));
    scaleAtFactor();
}

void PDFViewer::scaleDown()
{
    if (!m_pdfView)
        return;
    m_scaleFactor = ZoomSteps::stepDown(float(m_pdfView->scaleFactor() * 100.0));
    scaleAtFactor();
}

void PDFViewer::onBGTheme(int theme)
{
    m_chrome->selectThemeButton(theme);
    if (theme >= 1 && theme <= 5) {
        m_selectedThemeIdx = theme;
        if (m_pdfView)
            m_pdfView->setBackgroundColor(ImageViewerChrome::themeColor(theme));
    }
    m_state->config()->themeIdx = m_selectedThemeIdx;
}

void PDFViewer::firstPageTwoMode()
{
    if (m_selectedFirstPageTwoPage == 1) {
        m_selectedFirstPageTwoPage = 0;
        m_chrome->setCheckBox(false);
        if (m_currentPage != 1)
            ++m_currentPage;
    } else {
        m_selectedFirstPageTwoPage = 1;
        m_chrome->setCheckBox(true);
        if (m_currentPage != 1)
            --m_currentPage;
    }
    if (m_pageCount > 0)
        m_currentPage = std::clamp(m_currentPage, 1, m_pageCount);
    if (m_pdfView) {
        m_pdfView->setDisplaysAsBook(m_selectedFirstPageTwoPage == 0);
        m_pdfView->setPageNumber(m_currentPage - 1);
    }
    m_state->config()->firstPageTwoPageMode = m_selectedFirstPageTwoPage;
    m_chrome->currentPageTextField->setText(QString::number(m_currentPage));
}

void PDFViewer::onClickSetting()
{
    closeSideView(SettingSideView);
    if (m_chrome->viewerSettingView->isHidden()) {
        m_chrome->showSettingView();
        m_chrome->setCheckBox(m_selectedFirstPageTwoPage == 1);
    } else {
        m_chrome->closeSettingView();
        m_chrome->setOverlayVisible(false);
        view()->setFocus();
    }
}

bool PDFViewer::isFullScreen() const
{
    return m_window && (m_window->windowState() & Qt::WindowFullScreen);
}

void PDFViewer::OnBtnToggleFullscreen()
{
    closeSideView(AllSideViews);
    if (m_window)
        m_window->setWindowState(m_window->windowState() ^ Qt::WindowFullScreen);
}

void PDFViewer::checkFullScreen()
{
    closeSideView(AllSideViews);
    m_chrome->applyFullScreen(isFullScreen());
    viewFrameDidChange();
}

void PDFViewer::showMenuOnFullScreen()
{
    if (!m_chrome->headerShown()) {
        m_chrome->removeHeaderTrackingArea();
        m_chrome->setHeaderShown(true);
    } else {
        m_chrome->addHeaderTrackingArea();
        m_chrome->setHeaderShown(false);
    }
    viewFrameDidChange();
}

bool PDFViewer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::WindowStateChange) {
        // Qt reports only after the change: the "will" steps run here first.
        closeSideView(AllSideViews);
        if (isFullScreen())
            m_chrome->addHeaderTrackingArea();
        else
            m_chrome->removeHeaderTrackingArea();
        checkFullScreen();
    } else if (watched == m_chrome->pageView && event->type() == QEvent::Resize) {
        viewFrameDidChange();
    } else if (watched == view() && event->type() == QEvent::Resize) {
        for (QWidget *panel : {static_cast<QWidget *>(m_tocViewController), static_cast<QWidget *>(m_scrapListViewController),
                               static_cast<QWidget *>(m_searchTextViewController)}) {
            if (panel)
                panel->setGeometry(view()->rect());
        }
    }
    return BaseViewer::eventFilter(watched, event);
}

// ---- Bookmarks

void PDFViewer::bookmark()
{
    if (!hasPages())
        return;
    if (!bookMarkShown()) {
        if (m_state->addBookmark(m_currentPage, m_pageCount))
            m_chrome->bookMarkImageView->show();
    } else if (m_state->removeBookmark(m_currentPage)) {
        m_chrome->bookMarkImageView->hide();
    }
    if (m_scrapListViewController)
        prepareScrapListViewData();
}

// ---- Side panels

void PDFViewer::closeSideView(int kind)
{
    if (kind != SearchSideView && m_searchTextViewController)
        closeSearchView();
    if (kind != OutlineSideView && m_tocViewController)
        closeTocViewController();
    if (kind != ScrapListSideView && m_scrapListViewController)
        closeScrapListView();
    if (kind != SettingSideView && !m_chrome->viewerSettingView->isHidden())
        m_chrome->closeSettingView();
    m_chrome->bookMarkButton->mouseExited();
    m_chrome->setOverlayVisible(false);
    view()->setFocus();
}

bool PDFViewer::findAndCloseOpenSideView()
{
    const bool open = m_searchTextViewController || m_tocViewController || m_scrapListViewController
                      || !m_chrome->viewerSettingView->isHidden();
    if (open)
        closeSideView(AllSideViews);
    return open;
}

void PDFViewer::closeMenuAll()
{
    closeSideView(AllSideViews);
}

void PDFViewer::placePanel(QWidget *panel)
{
    m_chrome->setOverlayVisible(true);
    panel->setGeometry(view()->rect());
    panel->show();
    panel->raise();
}

void PDFViewer::showTOC()
{
    closeSideView(OutlineSideView);
    if (m_tocViewController)
        closeTocViewController();
    else
        showTocViewController();
}

void PDFViewer::showTocViewController()
{
    m_tocViewController = new ViewerTOCViewController(view());
    m_tocViewController->setDelegate(this);
    m_tocViewController->setPageCount(m_pageCount);
    placePanel(m_tocViewController);
    Poppler::Document *document = m_pdfView ? m_pdfView->document() : nullptr;
    m_tocViewController->doStartWithSourceData(
        document ? ViewerTOCViewController::entriesFromOutline(document->outline())
                 : QList<ViewerTOCViewController::Entry>(),
        m_currentPage);
}

void PDFViewer::closeTocViewController()
{
    if (m_tocViewController) {
        m_tocViewController->hide();
        m_tocViewController->deleteLater();
        m_tocViewController = nullptr;
    }
    m_chrome->tocButton->mouseExited();
    m_chrome->setOverlayVisible(false);
    view()->setFocus();
}

void PDFViewer::gotoPDFPageNumber(int page, ViewerTOCViewController *)
{
    if (page < 1 || page > m_pageCount)
        return;
    jumpTo(page);
}

void PDFViewer::doPDFAction(const QString &, ViewerTOCViewController *) {}

void PDFViewer::viewerTOCViewDidClose(ViewerTOCViewController *)
{
    closeTocViewController();
}

void PDFViewer::onClickScrapListView()
{
    closeSideView(ScrapListSideView);
    if (m_scrapListViewController)
        closeScrapListView();
    else
        showScrapListView();
}

void PDFViewer::showScrapListView()
{
    m_scrapListViewController = new ViewerScrapListViewController(view());
    m_scrapListViewController->setDelegate(this);
    m_scrapListViewController->redoUndoCheck(!m_chrome->prevHistoryButton->isHidden()
                                             || !m_chrome->nextHistoryButton->isHidden());
    placePanel(m_scrapListViewController);
    m_state->syncScrapList();
    prepareScrapListViewData();
}

void PDFViewer::prepareScrapListViewData()
{
    if (!m_scrapListViewController)
        return;
    const auto records = m_state->scrapListArray();
    QList<QVariantMap> images;
    for (const auto &record : records)
        images << QVariantMap{{QStringLiteral("image"), QString()},
                              {QStringLiteral("pageNo"), QString::number(record->fileIndex)}};
    m_scrapListViewController->doStartWithSourceData(records, images);
}

void PDFViewer::closeScrapListView()
{
    if (m_scrapListViewController) {
        m_scrapListViewController->hide();
        m_scrapListViewController->deleteLater();
        m_scrapListViewController = nullptr;
    }
    m_chrome->scrapButton->mouseExited();
    m_chrome->setOverlayVisible(false);
    view()->setFocus();
}

void PDFViewer::pageMove(int page)
{
    if (page < 1 || page > m_pageCount)
        return;
    jumpTo(page);
}

void PDFViewer::bookMarkEditComplete(const QList<std::shared_ptr<CoreBookAnnotation>> &deleted)
{
    m_state->deleteBookmarks(deleted);
    if (hasPages())
        onMovePage(m_currentPage);
}

void PDFViewer::showDeleteBookmarkAlert()
{
    m_state->showAlert(ImageViewerBookState::DeleteBookmarkAlert, view());
}

void PDFViewer::showDeleteAllAlert()
{
    m_state->showAlert(ImageViewerBookState::DeleteAllAlert, view());
}

void PDFViewer::showDeleteSelectedItemAlert()
{
    m_state->showAlert(ImageViewerBookState::SelectionDeleteAlert, view());
}

void PDFViewer::showSearchStringViewController()
{
    closeSideView(SearchSideView);
    if (m_searchTextViewController)
        closeSearchView();
    else
        showSearchView();
}

void PDFViewer::showSearchView()
{
    m_searchTextViewController = new SearchViewController(m_bookInfo, view());
    m_searchTextViewController->setDelegate(this);
    placePanel(m_searchTextViewController);
    m_searchTextViewController->makeKeyView();
    if (m_pdfView)
        m_pdfView->setHighlightedSelections({});
}

void PDFViewer::closeSearchView()
{
    if (m_pdfView) {
        m_pdfView->setHighlightedSelections({});
        m_pdfView->setCurrentSelection(PdfSelection());
    }
    if (m_searchTextViewController) {
        m_searchTextViewController->hide();
        m_searchTextViewController->deleteLater();
        m_searchTextViewController = nullptr;
    }
    m_chrome->searchButton->mouseExited();
    m_chrome->setOverlayVisible(false);
    view()->setFocus();
}

void PDFViewer::viewerPageSelected(int page, SearchViewController *)
{
    if (page < 1 || page > m_pageCount)
        return;
    jumpTo(page);
}

void PDFViewer::colorPDFText(const PdfSelection &selection, SearchViewController *)
{
    if (m_pdfView)
        m_pdfView->setCurrentSelection(selection);
}

void PDFViewer::highlightSelections(const QList<PdfSelection> &selections, SearchViewController *)
{
    if (m_pdfView)
        m_pdfView->setHighlightedSelections(selections);
}

void PDFViewer::searchViewControllerDidClose(SearchViewController *)
{
    closeSearchView();
}

// ---- Alerts

void PDFViewer::alertYesButtonReturn()
{
    m_state->alertYesButtonReturn();
}

void PDFViewer::alertOtherReturn()
{
    m_state->alertOtherReturn();
}

void PDFViewer::alertConfirmReturn()
{
    m_state->alertConfirmReturn();
}
