#include "ComicViewer.h"

#include "BaseImageBaseView.h"
#include "CenteringClipView.h"
#include "ContentsDataLoader.h"
#include "CoreBookConfig.h"
#include "CoreBookInfo.h"
#include "CoreDataManager.h"
#include "Dispatch.h"
#include "FrameGeometry.h"
#include "ImageViewerChrome.h"
#include "KeyCodes.h"
#include "Localized.h"
#include "NotificationCenter.h"
#include "OrvelButton.h"
#include "OrvelCustomeScrollView.h"
#include "PageImageCache.h"
#include "PagePairing.h"
#include "ScraplistTableCellView.h"
#include "StringFormat.h"
#include "TarnoCounterButton.h"
#include "ViewerPageIndicator.h"
#include "ViewerPageScroller.h"
#include "ViewerPageSlider.h"
#include "ViewerScrapListViewController.h"
#include "ViewerThumbnailListBaseView.h"
#include "ViewerThumbnailListViewController.h"
#include "ZoomSteps.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <cmath>

namespace {

ImageViewerBookState::Options comicOptions()
{
    ImageViewerBookState::Options options;
    options.comicGlobalSwitch = true;
    options.closeAllKeepsDeleteBookmark = true;
    options.finishThroughBookSync = true;
    options.writesTempPercent = true;
    return options;
}

ImageViewerChrome::Options chromeOptions()
{
    ImageViewerChrome::Options options;
    options.outlineButton = false;
    options.searchButton = false;
    options.pageOrderButton = true;
    options.thumbnailButton = true;
    options.leftArrowFocusImage = QStringLiteral("contents_button_preview_focus");
    return options;
}

// Wheel notches are 120 eighths of a degree; a touchpad gesture counts once
// it has moved this far.
constexpr int Notch = 120;
constexpr int GestureTurnPixels = 30;

} // namespace

ComicViewer::ComicViewer(const std::shared_ptr<CoreBookInfo> &bookInfo, QObject *parent)
    : BaseViewer(QStringLiteral("ComicViewer"), parent)
    , m_bookInfo(bookInfo)
{
    m_state = new ImageViewerBookState(bookInfo, QStringLiteral("CPUB"), comicOptions(), this);
    m_state->pageState = [this] {
        ImageViewerBookState::PageState state;
        state.currentPage = m_currentPage;
        state.pageCount = m_pageCount;
        state.scaleFactor = m_imageBaseView ? m_imageBaseView->scaleFactor() : m_scaleFactor;
        state.pageMode = pageMode();
        state.pageDirection = pageDirection();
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

    m_currentPage = bookInfo ? std::max(1, bookInfo->lastReadFileIndex) : 1;
    const auto config = m_state->config();
    m_selectedThemeIdx = config->themeIdx;
    m_selectedFirstPageTwoPage = config->firstPageTwoPageMode;
    // A right-to-left book reads that way at its first opening; the
    // reader's own choice is kept after that.
    if (!config->keepStyle && bookInfo && bookInfo->readDirection == 1) {
        config->keepStyle = true;
        config->pageDirection = 1;
    }

    m_chrome = new ImageViewerChrome(view(), chromeOptions(), this);
    m_chrome->setCheckBox(m_selectedFirstPageTwoPage != 0);

    m_checkScrollTimer = new QTimer(this);
    m_checkScrollTimer->setSingleShot(true);
    m_checkScrollTimer->setInterval(2000);
    connect(m_checkScrollTimer, &QTimer::timeout, this, [this] { m_alreadyScrollMeet = false; });
    m_viewOrderTimer = new QTimer(this);
    m_viewOrderTimer->setSingleShot(true);
    m_viewOrderTimer->setInterval(1500);
    connect(m_viewOrderTimer, &QTimer::timeout, this, [this] { m_chrome->hideViewOrderBack(); });
    connectControls();
}

ComicViewer::~ComicViewer()
{
    NotificationCenter::defaultCenter().removeObserver(static_cast<const void *>(this));
    if (m_window)
        m_window->removeEventFilter(this);
}

void ComicViewer::setWheelArmingInterval(int milliseconds)
{
    m_checkScrollTimer->setInterval(milliseconds);
}

void ComicViewer::setViewOrderOverlayInterval(int milliseconds)
{
    m_viewOrderTimer->setInterval(milliseconds);
}

int ComicViewer::pageMode() const
{
    if (m_imageBaseView)
        return m_imageBaseView->pageMode();
    return m_state->config()->pageMode == 1 ? 1 : 2;
}

int ComicViewer::pageDirection() const
{
    return m_chrome && m_chrome->pageSlider ? m_chrome->pageSlider->direction() : 0;
}

void ComicViewer::connectControls()
{
    ImageViewerChrome *c = m_chrome;
    connect(c->showBookshelfButton, &OrvelButton::clicked, this, &ComicViewer::gotoBookshelf);
    connect(c->changeToSinglePageModeButton, &OrvelButton::clicked, this, [this] { changePageMode(1); });
    connect(c->changeToTwoPageModeButton, &OrvelButton::clicked, this, [this] { changePageMode(2); });
    connect(c->scalePopupMenuButton, &OrvelButton::clicked, this, &ComicViewer::showScalingMenu);
    connect(c->expandButton, &OrvelButton::clicked, this, &ComicViewer::scaleup);
    connect(c->shrinkButton, &OrvelButton::clicked, this, &ComicViewer::scaleDown);
    connect(c->togglePageOrderButton, &OrvelButton::clicked, this, &ComicViewer::togglePageOrder);
    for (int i = 0; i < 5; ++i)
        connect(c->colorOptionButtons[i], &OrvelButton::clicked, this, [this, i] { onBGTheme(i + 1); });
    connect(c->checkBoxButton, &QPushButton::clicked, this, &ComicViewer::firstPageTwoMode);
    connect(c, &ImageViewerChrome::pageSetupLabelClicked, this, &ComicViewer::firstPageTwoMode);
    connect(c->settingsButton, &OrvelButton::clicked, this, &ComicViewer::onClickSetting);
    connect(c->showFullScreenButton, &OrvelButton::clicked, this, &ComicViewer::toggleFullscreen);
    connect(c->showToolbarButton, &OrvelButton::clicked, this, &ComicViewer::showMenuOnFullScreen);
    connect(c->allMenuClosedButton, &QPushButton::clicked, this, &ComicViewer::allMenuClosed);
    connect(c->leftArrowButton, &OrvelButton::clicked, this, &ComicViewer::onPrevious);
    connect(c->rightArrowButton, &OrvelButton::clicked, this, &ComicViewer::onNext);
    connect(c->currentPageTextField, &QLineEdit::returnPressed, this, &ComicViewer::onPageMove);
    connect(c->prevHistoryButton, &QPushButton::clicked, this, &ComicViewer::prevHistoryPage);
    connect(c->nextHistoryButton, &QPushButton::clicked, this, &ComicViewer::nextHistoryPage);
    connect(c->pageSlider, &ViewerPageSlider::pageSliding, this, &ComicViewer::pageSliding);
    connect(c->bookMarkButton, &OrvelButton::clicked, this, &ComicViewer::bookmark);
    connect(c->syncButton, &OrvelButton::clicked, this, &ComicViewer::onClickScrapListView);
    connect(c->thumbnailButton, &OrvelButton::clicked, this, &ComicViewer::showThumbnailList);
    c->pageView->installEventFilter(this);
}

void ComicViewer::addAllNotification()
{
    if (m_observing)
        return;
    m_observing = true;
    NotificationCenter &center = NotificationCenter::defaultCenter();
    const void *root = view();
    auto evt = [](const Notification &n) { return n.userInfo.value(QStringLiteral("evt")).value<ViewerEvent>(); };
    center.addObserver(this, QStringLiteral("viewerKeyboard"), root, [this, evt](const Notification &n) {
        viewerKeyboard(evt(n), n.userInfo.value(QStringLiteral("from")).toString());
    });
    center.addObserver(this, QStringLiteral("mouseScrollWheel"), root,
                       [this, evt](const Notification &n) { mouseScrollWheel(evt(n)); });
    center.addObserver(this, QStringLiteral("mouseDragDown"), root, [this, evt](const Notification &n) { mouseDragDown(evt(n)); });
    center.addObserver(this, QStringLiteral("mouseDragMove"), root, [this, evt](const Notification &n) { mouseDragMove(evt(n)); });
    center.addObserver(this, QStringLiteral("mouseDragUp"), root, [this, evt](const Notification &n) { mouseDragUp(evt(n)); });
    if (QWidget *window = view()->window(); window && window != view()) {
        m_window = window;
        window->installEventFilter(this);
    }
}

void ComicViewer::removeAllNotification()
{
    NotificationCenter::defaultCenter().removeObserver(static_cast<const void *>(this));
    m_observing = false;
    if (m_window)
        m_window->removeEventFilter(this);
    m_chrome->removeTrackingAreas();
}

// ---- Start

void ComicViewer::readyToStart()
{
    doStart();
}

void ComicViewer::doStart()
{
    if (QWidget *window = view()->window(); window && window != view())
        m_window = window;
    m_chrome->setTrackingAreas(isFullScreen());
    // The view is on screen with the loading overlay before the pages load.
    QPointer<ComicViewer> self(this);
    Dispatch::main([self] {
        if (self)
            self->start();
    });
}

void ComicViewer::loadFailed(quint32 type, qint64 result)
{
    m_chrome->setContentsLoadingUI(false);
    QString message = Localized::string(QStringLiteral("ErrBookFileMessageFormat"));
    message = StringFormat::format(message, {QVariant::fromValue(qulonglong(type)), QVariant::fromValue(qlonglong(result))});
    m_state->showAlert(ImageViewerBookState::LoadAlert, view(), message);
    m_pageCount = 0;
    m_started = true;
}

QSizeF ComicViewer::readBaseSize() const
{
    // The header is enough for a size; the first page that has one counts.
    ContentsDataLoader &loader = ContentsDataLoader::sharedInstance();
    PageImageCache &cache = PageImageCache::sharedCache();
    for (int page = 1; page <= m_pageCount; ++page) {
        const QSize size = cache.imageSize(loader.pagePath(page));
        if (!size.isEmpty())
            return QSizeF(size);
    }
    return QSizeF();
}

void ComicViewer::start()
{
    if (m_closed)
        return;
    m_chrome->setContentsLoadingUI(true);

    m_pageScrollView = new OrvelCustomeScrollView(m_chrome->pageView);
    m_pageScrollView->setGeometry(m_chrome->pageView->rect());
    m_pageScrollView->setFrameShape(QFrame::NoFrame);
    m_clipView = new CenteringClipView();
    m_pageScrollView->setViewport(m_clipView);
    m_pageScrollView->setAlignment(Qt::AlignCenter);
    m_pageScrollView->setWidgetResizable(false);
    m_verticalScroller = new ViewerPageScroller(Qt::Vertical);
    m_horizontalScroller = new ViewerPageScroller(Qt::Horizontal);
    m_pageScrollView->setVerticalScrollBar(m_verticalScroller);
    m_pageScrollView->setHorizontalScrollBar(m_horizontalScroller);
    m_pageScrollView->setFocusPolicy(Qt::NoFocus);
    m_pageScrollView->lower();
    m_pageScrollView->show();

    if (m_selectedThemeIdx >= 0 && m_selectedThemeIdx <= 5)
        onBGTheme(m_selectedThemeIdx == 0 ? 1 : m_selectedThemeIdx);

    m_baseSize = QSizeF();
    ContentsDataLoader &loader = ContentsDataLoader::sharedInstance();
    const ContentsDataLoaderRes res = loader.load(m_bookInfo);
    if (!res.res) {
        loadFailed(res.type, res.result);
        return;
    }
    m_pageCount = loader.numberOfPages();
    m_baseSize = readBaseSize();
    // No page, or no page that reads: nothing to show and no size to zoom by.
    if (m_pageCount <= 0 || m_baseSize.isEmpty()) {
        loadFailed(ContentsDataLoaderRes::DocumentUnreadable, 0);
        return;
    }
    // A stored position can lie outside this book (another edition, a
    // damaged record).
    m_currentPage = std::clamp(m_currentPage, 1, m_pageCount);

    const auto config = m_state->config();
    m_imageBaseView = new BaseImageBaseView(m_chrome->pageView->rect());
    m_imageBaseView->setPageMode(config->pageMode == 1 ? 1 : 2, m_baseSize);
    m_pageScrollView->setWidget(m_imageBaseView);
    addAllNotification();

    m_chrome->totalPageTextField->setText(QString::number(m_pageCount));
    m_chrome->currentPageTextField->setText(QString::number(m_currentPage));
    m_chrome->pageSlider->setRange(0, m_pageCount - 1);
    m_chrome->pageSlider->setValue(0);
    m_chrome->pageSlider->setDelegate(this);
    m_chrome->scalePopupMenuButton->setButtonType(4);
    m_chrome->scalePopupMenuButton->setBackgroundColor(Qt::white);
    m_chrome->togglePageModeButtons(pageMode());

    adjustImageViewPositionForScaleFactor(config->fitMode);
    view()->setFocus();
    setPageDirection(config->pageDirection);

    if (QWidget *window = view()->window(); window && window != view())
        window->setWindowTitle(m_bookInfo->title);
    m_chrome->configControlImages();
    m_chrome->setPageOrderImages(config->pageDirection);
    if (config->pageDirection == 1)
        showViewOrderBack(1);
    m_chrome->setContentsLoadingUI(false);
    checkFullScreen();
    m_started = true;
}

// ---- Moving

bool ComicViewer::bookmarkShown() const
{
    return m_chrome->bookMarkImageView && !m_chrome->bookMarkImageView->isHidden();
}

void ComicViewer::onMovePage(int p)
{
    m_state->closeAlert(ImageViewerBookState::FirstPageAlert);
    m_state->closeAlert(ImageViewerBookState::LastPageNextBookAlert);
    const int n = m_pageCount;
    const int direction = pageDirection();
    if (p < 1 || m_isFirstPage) {
        m_isFirstPage = false;
        m_state->showAlert(ImageViewerBookState::FirstPageAlert, view());
    } else if (p > n || m_isLasePage) {
        m_isLasePage = false;
        m_state->showEndOfBookAlert(view());
    } else if (m_imageBaseView) {
        const int mode = pageMode();
        m_chrome->pageSlider->setValue(PagePairing::sliderValueForPage(p, n, mode, direction));
        m_chrome->currentPageTextField->setText(QString::number(m_currentPage));
        bool marked = m_state->hasBookmark(p);
        if (mode == 1) {
            m_imageBaseView->setSinglePage(p);
        } else {
            const PagePairing::Spread spread = PagePairing::spreadPages(p, direction, m_selectedFirstPageTwoPage);
            m_imageBaseView->setLeftPage(spread.left, spread.right);
            marked = marked || m_state->hasBookmark(p + 1);
        }
        m_chrome->bookMarkImageView->setVisible(marked);
        prefetchNeighbours();
    }
    m_isFirstPage = false;
    m_isLasePage = false;
}

void ComicViewer::prefetchNeighbours()
{
    // The spreads (or pages) on either side, in reading order, at the size
    // of the pictures now shown, so that the next turn finds them decoded.
    const int mode = pageMode();
    const int pairing = m_selectedFirstPageTwoPage;
    QList<int> pages;
    const PagePairing::Turn ahead = PagePairing::next(m_currentPage, 0, m_pageCount, mode, pairing);
    const PagePairing::Turn back = PagePairing::previous(m_currentPage, 0, m_pageCount, mode, pairing);
    for (const PagePairing::Turn &turn : {ahead, back}) {
        if (turn.pastLast || turn.beforeFirst)
            continue;
        if (mode == 1) {
            pages << turn.currentPage;
        } else {
            const PagePairing::Spread spread = PagePairing::spreadPages(turn.currentPage, 0, pairing);
            pages << spread.left << spread.right;
        }
    }
    pages.removeAll(0);
    m_imageBaseView->prefetchPages(pages);
}

void ComicViewer::scrollToPoint(const QPointF &point)
{
    if (!m_pageScrollView)
        return;
    // The point is bottom based (y from the bottom of the page); Qt's
    // scroll value counts from the top.
    QScrollBar *vertical = m_pageScrollView->verticalScrollBar();
    const QPointF qt = FrameGeometry::flippedPoint(point, vertical->maximum());
    m_pageScrollView->horizontalScrollBar()->setValue(int(std::lround(qt.x())));
    vertical->setValue(int(std::lround(qt.y())));
}

void ComicViewer::moveToPreviousPage()
{
    if (!hasPages())
        return;
    m_isFirstPage = m_isLasePage = false;
    const PagePairing::Turn turn =
        PagePairing::previous(m_currentPage, m_prevPage, m_pageCount, pageMode(), m_selectedFirstPageTwoPage);
    m_currentPage = turn.currentPage;
    m_prevPage = turn.prevPage;
    m_isFirstPage = turn.beforeFirst;
    onMovePage(m_currentPage);
    onPageHistoryUI(true, m_prevPage);
    // The page before shows its bottom.
    m_currentScrollPoint = QPointF(0, 0);
    scrollToPoint(m_currentScrollPoint);
}

void ComicViewer::moveToNextPage()
{
    if (!hasPages())
        return;
    m_isFirstPage = m_isLasePage = false;
    const PagePairing::Turn turn =
        PagePairing::next(m_currentPage, m_prevPage, m_pageCount, pageMode(), m_selectedFirstPageTwoPage);
    m_currentPage = turn.currentPage;
    m_prevPage = turn.prevPage;
    m_isLasePage = turn.pastLast;
    onMovePage(m_currentPage);
    onPageHistoryUI(true, m_prevPage);
    // The page after shows its top.
    m_currentScrollPoint = QPointF(0, m_pageScrollView->verticalScrollBar()->maximum());
    scrollToPoint(m_currentScrollPoint);
}

void ComicViewer::onPrevious()
{
    if (pageDirection() == 0)
        moveToPreviousPage();
    else
        moveToNextPage();
}

void ComicViewer::onNext()
{
    if (pageDirection() == 0)
        moveToNextPage();
    else
        moveToPreviousPage();
}

void ComicViewer::onPageMove()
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
        // The typed page stays current; the spread shown is the one that holds it.
        m_currentPage = number;
        onMovePage(m_currentPage);
        onPageHistoryUI(true, m_prevPage);
    }
    view()->setFocus();
}

void ComicViewer::jumpTo(int page)
{
    m_prevPage = m_currentPage;
    m_currentPage = page;
    onPageHistoryUI(true, m_prevPage);
    onMovePage(m_currentPage);
}

void ComicViewer::prevHistoryPage()
{
    m_nextPage = m_currentPage;
    m_currentPage = m_prevPage;
    onMovePage(m_currentPage);
    onPageHistoryUI(false, m_nextPage);
}

void ComicViewer::nextHistoryPage()
{
    m_prevPage = m_currentPage;
    m_currentPage = m_nextPage;
    onMovePage(m_currentPage);
    onPageHistoryUI(true, m_prevPage);
}

void ComicViewer::onPageHistoryUI(bool back, int page)
{
    m_chrome->onPageHistoryUI(back, std::max(1, page));
}

// ---- Slider

void ComicViewer::pageSlidingDidStart(ViewerPageSlider *)
{
    if (!hasPages())
        return;
    m_prevPage = m_currentPage;
    delete m_pageIndicator;
    m_pageIndicator = new ViewerPageIndicator(view());
    m_pageIndicator->resize(135, 45);
    m_pageIndicator->show();
    m_pageIndicator->raise();
}

void ComicViewer::pageSliding(int value)
{
    if (!hasPages())
        return;
    ViewerPageSlider *slider = m_chrome->pageSlider;
    const int direction = pageDirection();
    const int mode = pageMode();
    m_currentPage = std::clamp(
        PagePairing::pageForSliderValue(value, mode, m_selectedFirstPageTwoPage, direction, slider->maximum()), 1,
        m_pageCount);
    if (!m_pageIndicator)
        return;
    m_pageIndicator->setPageInfoString(
        PagePairing::indicatorText(m_currentPage, m_pageCount, mode, m_selectedFirstPageTwoPage, direction));
    m_pageIndicator->setPageWholeString(QStringLiteral("/ %1").arg(m_pageCount));
    const QPoint origin = slider->mapTo(view(), QPoint(0, 0));
    const int x = PagePairing::indicatorX(m_currentPage, m_pageCount, slider->width(), origin.x(), direction, 10, 96);
    // Three points above the footer.
    const int y = m_chrome->footView->geometry().top() - 45 - 3;
    m_pageIndicator->setGeometry(origin.x() + x, y, 135, 45);
}

void ComicViewer::pageSlidingDidFinish(ViewerPageSlider *)
{
    if (!hasPages())
        return;
    onMovePage(m_currentPage);
    delete m_pageIndicator;
    onPageHistoryUI(true, m_prevPage);
}

// ---- Wheel and drags

void ComicViewer::armWheel()
{
    m_alreadyScrollMeet = true;
    m_checkScrollTimer->start();
}

void ComicViewer::wheelMovement(int dy)
{
    const QScrollBar *vertical = m_pageScrollView->verticalScrollBar();
    const bool fits = m_clipView->height() >= m_imageBaseView->height();
    if (fits || m_chrome->scalePopupMenuButton->tag() == 0) {
        m_alreadyScrollMeet = false;
        if (dy > 0)
            moveToPreviousPage();
        else if (dy < 0)
            moveToNextPage();
        return;
    }
    // Qt counts scroll values from the top: the top edge is a value within
    // 5 of 0, the bottom edge the maximum.
    if (dy > 0 && vertical->value() <= 5) {
        if (m_alreadyScrollMeet) {
            m_alreadyScrollMeet = false;
            m_checkScrollTimer->stop();
            moveToPreviousPage();
        } else {
            armWheel();
        }
    } else if (dy < 0 && vertical->value() >= vertical->maximum()) {
        if (m_alreadyScrollMeet) {
            m_alreadyScrollMeet = false;
            m_checkScrollTimer->stop();
            moveToNextPage();
        } else {
            armWheel();
        }
    }
}

void ComicViewer::mouseScrollWheel(const ViewerEvent &evt)
{
    // A touchpad gesture starts and ends with phases that often carry no delta.
    if (evt.phase == Qt::ScrollBegin || evt.phase == Qt::ScrollEnd) {
        m_gestureTurned = false;
        m_gesturePixels = 0;
        if (evt.phase == Qt::ScrollEnd)
            return;
    }
    if ((evt.angleDelta.isNull() && evt.pixelDelta.isNull()) || !hasPages() || !m_pageScrollView)
        return;
    // One notch is one movement; a touchpad gesture moves once.
    if (!evt.pixelDelta.isNull()) {
        m_gesturePixels += evt.pixelDelta.y();
        if (!m_gestureTurned && std::abs(m_gesturePixels) >= GestureTurnPixels) {
            m_gestureTurned = true;
            wheelMovement(m_gesturePixels);
        }
        return;
    }
    m_wheelAccumulated += evt.angleDelta.y();
    while (std::abs(m_wheelAccumulated) >= Notch && hasPages()) {
        const int dy = m_wheelAccumulated > 0 ? 1 : -1;
        m_wheelAccumulated -= dy * Notch;
        wheelMovement(dy);
    }
}

void ComicViewer::mouseDragDown(const ViewerEvent &evt)
{
    m_mouseDownPoint = evt.locationInView;
    view()->setCursor(Qt::PointingHandCursor);
}

void ComicViewer::mouseDragMove(const ViewerEvent &evt)
{
    if (!m_pageScrollView || !m_imageBaseView)
        return;
    const QPointF point = evt.locationInView;
    QScrollBar *horizontal = m_pageScrollView->horizontalScrollBar();
    QScrollBar *vertical = m_pageScrollView->verticalScrollBar();
    // The page follows the pointer: a drag to the left shows more of the
    // right side, a drag downwards more of the top (y grows downwards here,
    // upwards in the bottom-based scroll point).
    const double x = m_currentScrollPoint.x() + m_mouseDownPoint.x() - point.x();
    const double y = m_currentScrollPoint.y() + point.y() - m_mouseDownPoint.y();
    m_currentScrollPoint.setX(std::clamp(x, 0.0, double(horizontal->maximum())));
    m_currentScrollPoint.setY(std::clamp(y, 0.0, double(vertical->maximum())));
    m_mouseDownPoint = point;
    scrollToPoint(m_currentScrollPoint);
    view()->setCursor(Qt::PointingHandCursor);
}

void ComicViewer::mouseDragUp(const ViewerEvent &)
{
    view()->setCursor(Qt::ArrowCursor);
}

// ---- Keys

void ComicViewer::keyDown(QKeyEvent *) {}

void ComicViewer::viewerKeyboard(const ViewerEvent &evt, const QString &from)
{
    if (ImageViewerAlert *alert = m_state->firstOpenAlert()) {
        alert->keyDown(evt.keyCode);
        return;
    }
    if (m_scrapListViewController) {
        if (evt.keyCode == KeyCodes::Escape) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(m_scrapListViewController, &escape);
        }
        return;
    }
    switch (evt.keyCode) {
    case KeyCodes::Space:
        if (pageDirection() == 0)
            onNext();
        else
            onPrevious();
        break;
    case KeyCodes::LeftArrow:
        onPrevious();
        break;
    case KeyCodes::RightArrow:
        onNext();
        break;
    case KeyCodes::DownArrow:
        moveToPreviousPage();
        break;
    case KeyCodes::UpArrow:
        moveToNextPage();
        break;
    case KeyCodes::Escape:
        if (!m_chrome->viewerSettingView->isHidden()) {
            m_chrome->closeSettingView();
            m_chrome->setOverlayVisible(false);
        } else if (from == QLatin1String("keyDown") && m_state->closeAllAlerts() == 0 && isFullScreen()) {
            toggleFullscreen();
        }
        break;
    default:
        break;
    }
}

void ComicViewer::keyEvent(const QString &keyName)
{
    if (keyName == QLatin1String("ESC")) {
        if (m_state->closeAllAlerts() != 0)
            return;
        if (!m_chrome->viewerSettingView->isHidden()) {
            m_chrome->closeSettingView();
            m_chrome->setOverlayVisible(false);
        } else if (isFullScreen()) {
            toggleFullscreen();
        }
    } else if (keyName == QLatin1String("SPACE")) {
        if (pageDirection() == 0)
            onNext();
        else
            onPrevious();
    } else if (keyName == QLatin1String("LEFTARROW")) {
        onPrevious();
    } else if (keyName == QLatin1String("RIGHTARROW")) {
        onNext();
    }
}

// ---- Closing

void ComicViewer::gotoBookshelf()
{
    // A viewer without pages has nothing to ask about.
    if (m_pageCount <= 0 || m_currentPage < m_pageCount - 1) {
        closeThis();
        // Last: the host releases the viewer inside its handler.
        NotificationCenter::defaultCenter().postNotificationName(ImageViewerBookState::closingNotification());
        return;
    }
    m_state->showAlert(ImageViewerBookState::AllReadAlert, view());
}

void ComicViewer::saveReadPageInfo()
{
    m_state->saveBookInfo();
}

void ComicViewer::saveReadingState()
{
    saveReadPageInfo();
    m_state->saveBookConfig();
}

int ComicViewer::viewType() const
{
    return CoreDataManager::sharedInstance().getViewType();
}

void ComicViewer::readyToCloseViewer()
{
    saveReadingState();
    ContentsDataLoader::sharedInstance().unload();
}

void ComicViewer::closeThis()
{
    if (m_closed)
        return;
    m_closed = true;
    readyToCloseViewer();
    if (m_imageBaseView) {
        m_imageBaseView->hide();
        m_imageBaseView->deleteLater();
        m_imageBaseView = nullptr;
    }
    removeAllNotification();
    if (m_pageScrollView) {
        m_pageScrollView->hide();
        m_pageScrollView->deleteLater();
        m_pageScrollView = nullptr;
    }
    m_checkScrollTimer->stop();
    m_viewOrderTimer->stop();
}

// ---- Zoom, modes, direction, themes

void ComicViewer::scaleAtFactor(int step)
{
    m_scaleFactor = step;
    m_state->config()->fitMode = step;
    if (step < 0 || step >= ZoomSteps::Count)
        return;
    if (m_imageBaseView)
        m_imageBaseView->setScaleFactor(step, QSizeF(m_chrome->pageView->size()));
    m_chrome->scalePopupMenuButton->setText(ZoomSteps::title(step));
    m_chrome->scalePopupMenuButton->setTag(step);
}

void ComicViewer::adjustImageViewPositionForScaleFactor(int step)
{
    m_chrome->scalePopupMenuButton->setTag(step);
    scaleAtFactor(step);
    if (!m_imageBaseView || !m_pageScrollView)
        return;
    // The top-left of a larger page; a smaller one is centred by the
    // scroll area.
    m_currentScrollPoint = QPointF(0, std::max(0, m_imageBaseView->height() - m_chrome->pageView->height()));
    m_pageScrollView->horizontalScrollBar()->setValue(0);
    m_pageScrollView->verticalScrollBar()->setValue(0);
}

void ComicViewer::viewFrameDidChange()
{
    if (!m_pageScrollView)
        return;
    m_pageScrollView->setGeometry(m_chrome->pageView->rect());
    adjustImageViewPositionForScaleFactor(m_state->config()->fitMode);
}

void ComicViewer::changePageMode(int mode)
{
    OrvelButton *button = mode == 1 ? m_chrome->changeToSinglePageModeButton : m_chrome->changeToTwoPageModeButton;
    if (button->tag() == 1)
        return;
    m_chrome->togglePageModeButtons(mode == 0 ? 2 : mode);
    doChangePageMode(mode);
}

void ComicViewer::doChangePageMode(int mode)
{
    m_state->config()->pageMode = mode;
    if (!m_imageBaseView)
        return;
    const QSizeF base = readBaseSize();
    if (!base.isEmpty())
        m_baseSize = base;
    if ((mode == 1 || mode == 2) && mode != m_imageBaseView->pageMode()) {
        m_imageBaseView->setPageMode(mode, m_baseSize);
        onMovePage(m_currentPage);
    }
}

void ComicViewer::setPageDirection(int direction)
{
    m_state->config()->pageDirection = direction;
    m_chrome->pageSlider->setDirection(direction);
    if (hasPages())
        onMovePage(m_currentPage);
}

void ComicViewer::showViewOrderBack(int direction)
{
    if (direction == 1)
        m_chrome->showViewOrderBack(QStringLiteral("contents_backgroundimage_vieworderback_one"),
                                    QStringLiteral("contents_backgroundimage_vieworderback_two"),
                                    QStringLiteral("contents_backgroundimage_vieworderback_start"));
    else
        m_chrome->showViewOrderBack(QStringLiteral("contents_backgroundimage_vieworderback_two"),
                                    QStringLiteral("contents_backgroundimage_vieworderback_one"),
                                    QStringLiteral("contents_backgroundimage_vieworderback_end"));
    m_viewOrderTimer->start();
}

void ComicViewer::togglePageOrder()
{
    const int direction = pageDirection() != 0 ? 0 : 1;
    setPageDirection(direction);
    showViewOrderBack(direction);
    m_chrome->setPageOrderImages(direction);
}

void ComicViewer::showScalingMenu()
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

void ComicViewer::menuItem(TarnoMenuItem *, int index, TarnoMenuController *sender)
{
    adjustImageViewPositionForScaleFactor(index);
    if (sender)
        sender->deleteLater();
    view()->setFocus();
}

void ComicViewer::tarnoMenuControllerShouldRemove(TarnoMenuController *sender)
{
    if (sender)
        sender->deleteLater();
    view()->setFocus();
}

void ComicViewer::scaleup()
{
    if (!m_imageBaseView || !(m_baseSize.height() > 0))
        return;
    const float x = float(std::round(m_imageBaseView->height() / m_baseSize.height() * 100.0));
    adjustImageViewPositionForScaleFactor(ZoomSteps::stepUp(x));
}

void ComicViewer::scaleDown()
{
    if (!m_imageBaseView || !(m_baseSize.height() > 0))
        return;
    const float x = float(std::floor(m_imageBaseView->height() / m_baseSize.height() * 100.0));
    adjustImageViewPositionForScaleFactor(ZoomSteps::stepDown(x));
}

void ComicViewer::onBGTheme(int theme)
{
    m_chrome->selectThemeButton(theme);
    if (theme >= 1 && theme <= 5) {
        m_selectedThemeIdx = theme;
        if (m_clipView)
            m_clipView->setBackgroundColor(ImageViewerChrome::themeColor(theme));
    }
    m_state->config()->themeIdx = m_selectedThemeIdx;
}

void ComicViewer::firstPageTwoMode()
{
    m_selectedFirstPageTwoPage = m_selectedFirstPageTwoPage == 1 ? 0 : 1;
    m_chrome->setCheckBox(m_selectedFirstPageTwoPage == 1);
    // The page stays; the spread around it follows the new pairing.
    if (m_imageBaseView) {
        const PagePairing::Spread spread =
            PagePairing::spreadPages(m_currentPage, pageDirection(), m_selectedFirstPageTwoPage);
        m_imageBaseView->setLeftPage(spread.left, spread.right);
    }
    m_state->config()->firstPageTwoPageMode = m_selectedFirstPageTwoPage;
    m_chrome->currentPageTextField->setText(QString::number(m_currentPage));
}

void ComicViewer::onClickSetting()
{
    if (m_scrapListViewController)
        closeScrapListView();
    if (m_chrome->viewerSettingView->isHidden()) {
        m_chrome->showSettingView();
    } else {
        m_chrome->closeSettingView();
        m_chrome->setOverlayVisible(false);
        view()->setFocus();
    }
}

bool ComicViewer::isFullScreen() const
{
    return m_window && (m_window->windowState() & Qt::WindowFullScreen);
}

void ComicViewer::toggleFullscreen()
{
    if (m_window)
        m_window->setWindowState(m_window->windowState() ^ Qt::WindowFullScreen);
}

void ComicViewer::checkFullScreen()
{
    m_chrome->showFullScreenButton->mouseExited();
    if (m_scrapListViewController) {
        m_scrapListViewController->hide();
        m_scrapListViewController->deleteLater();
        m_scrapListViewController = nullptr;
    }
    m_chrome->viewerSettingView->hide();
    m_chrome->applyFullScreen(isFullScreen());
    viewFrameDidChange();
}

void ComicViewer::showMenuOnFullScreen()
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

void ComicViewer::allMenuClosed()
{
    if (m_scrapListViewController) {
        m_scrapListViewController->hide();
        m_scrapListViewController->deleteLater();
        m_scrapListViewController = nullptr;
    }
    m_chrome->viewerSettingView->hide();
    m_chrome->setOverlayVisible(false);
    view()->setFocus();
}

bool ComicViewer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::WindowStateChange) {
        if (isFullScreen())
            m_chrome->addHeaderTrackingArea();
        else
            m_chrome->removeHeaderTrackingArea();
        checkFullScreen();
    } else if (watched == m_chrome->pageView && event->type() == QEvent::Resize) {
        viewFrameDidChange();
    }
    return BaseViewer::eventFilter(watched, event);
}

// ---- Bookmarks

void ComicViewer::bookmark()
{
    if (!hasPages())
        return;
    // Made for, and looked for on, the current page only.
    if (!bookmarkShown()) {
        if (m_state->addBookmark(m_currentPage, m_pageCount))
            m_chrome->bookMarkImageView->show();
    } else if (m_state->removeBookmark(m_currentPage)) {
        m_chrome->bookMarkImageView->hide();
    }
    m_state->syncScrapList();
    if (m_scrapListViewController)
        prepareScrapListViewData();
}

void ComicViewer::onClickScrapListView()
{
    if (!m_chrome->viewerSettingView->isHidden())
        m_chrome->closeSettingView();
    if (m_scrapListViewController)
        closeScrapListView();
    else
        showScrapListView();
}

void ComicViewer::showScrapListView()
{
    m_scrapListViewController = new ViewerScrapListViewController(view());
    m_scrapListViewController->setDelegate(this);
    m_scrapListViewController->redoUndoCheck(!m_chrome->prevHistoryButton->isHidden()
                                             || !m_chrome->nextHistoryButton->isHidden());
    m_chrome->setOverlayVisible(true);
    m_scrapListViewController->setGeometry(view()->rect());
    m_scrapListViewController->show();
    m_scrapListViewController->raise();
    m_state->syncScrapList();
    prepareScrapListViewData();
}

void ComicViewer::prepareScrapListViewData()
{
    if (!m_scrapListViewController)
        return;
    const auto records = m_state->scrapListArray();
    ContentsDataLoader &loader = ContentsDataLoader::sharedInstance();
    PageImageCache &cache = PageImageCache::sharedCache();
    const QSize rowSize = ScraplistTableCellView::pictureSize();
    QList<QVariantMap> images;
    for (const auto &record : records) {
        // At the row's size, through the bounded decoder; a page past the
        // end keeps its row without a picture.
        const QString path = loader.pagePath(record->fileIndex);
        QImage picture;
        if (!path.isEmpty()) {
            picture = cache.cached(path, rowSize);
            if (picture.isNull())
                picture = PageImageCache::decode(path, rowSize);
        }
        images << QVariantMap{{QStringLiteral("image"), picture.isNull() ? QVariant(QString()) : QVariant(picture)},
                              {QStringLiteral("pageNo"), QString::number(record->fileIndex)}};
    }
    m_scrapListViewController->doStartWithSourceData(records, images);
}

void ComicViewer::closeScrapListView()
{
    if (m_scrapListViewController) {
        m_scrapListViewController->hide();
        m_scrapListViewController->deleteLater();
        m_scrapListViewController = nullptr;
    }
    m_chrome->syncButton->mouseExited();
    m_chrome->setOverlayVisible(false);
    view()->setFocus();
}

void ComicViewer::pageMove(int page)
{
    if (page < 1 || page > m_pageCount)
        return;
    jumpTo(page);
    view()->setFocus();
}

void ComicViewer::bookMarkEditComplete(const QList<std::shared_ptr<CoreBookAnnotation>> &deleted)
{
    m_state->deleteBookmarks(deleted);
    if (hasPages())
        onMovePage(m_currentPage);
}

void ComicViewer::showDeleteBookmarkAlert()
{
    m_state->showAlert(ImageViewerBookState::DeleteBookmarkAlert, view());
}

void ComicViewer::showDeleteAllAlert()
{
    m_state->showAlert(ImageViewerBookState::DeleteAllAlert, view());
}

void ComicViewer::showDeleteSelectedItemAlert()
{
    m_state->showAlert(ImageViewerBookState::SelectionDeleteAlert, view());
}

// ---- Thumbnails

void ComicViewer::showThumbnailList()
{
    if (m_thumbnailListViewController || !hasPages())
        return;
    m_thumbnailListViewController = new ViewerThumbnailListViewController(view());
    m_thumbnailListViewController->view()->setGeometry(view()->rect());
    m_thumbnailListViewController->setDelegate(this);
    m_thumbnailListViewController->view()->show();
    m_thumbnailListViewController->view()->raise();
    m_thumbnailListViewController->doStart();
}

void ComicViewer::viewerPageSelected(int page, ViewerThumbnailListViewController *)
{
    if (page < 1 || page > m_pageCount)
        return;
    // The panel stays open, and this move records no history.
    m_prevPage = m_currentPage;
    m_currentPage = page;
    onMovePage(m_currentPage);
}

void ComicViewer::viewerThumbnailTableViewDidClose(ViewerThumbnailListViewController *panel)
{
    if (!panel || panel != m_thumbnailListViewController)
        return;
    if (panel->view())
        panel->view()->hide();
    panel->deleteLater();
    m_thumbnailListViewController = nullptr;
    view()->setFocus();
}

// ---- Alerts

void ComicViewer::alertYesButtonReturn()
{
    m_state->alertYesButtonReturn();
}

void ComicViewer::alertOtherReturn()
{
    m_state->alertOtherReturn();
}

void ComicViewer::alertConfirmReturn()
{
    m_state->alertConfirmReturn();
}
