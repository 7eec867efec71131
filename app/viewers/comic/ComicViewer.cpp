#include "ComicViewer.h"

#include "BaseImageBaseView.h"
#include "CenteringClipView.h"
#include "ContentsDataLoader.h"
#include "CoreBookConfig.h"
#include "CoreBookInfo.h"
#include "FrameGeometry.h"
#include "ImageViewerChrome.h"
#include "Images.h"
#include "KeyCodes.h"
#include "OrvelButton.h"
#include "OrvelCustomeScrollView.h"
#include "PageImageCache.h"
#include "PagePairing.h"
#include "ScraplistTableCellView.h"
#include "TarnoCounterButton.h"
#include "ViewerPageIndicator.h"
#include "ViewerPageScroller.h"
#include "ViewerPageSlider.h"
#include "ViewerThumbnailListBaseView.h"
#include "ViewerThumbnailListViewController.h"
#include "ZoomSteps.h"

#include <QFileInfo>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <cmath>

namespace {

ImageViewerBase::Options comicOptions()
{
    ImageViewerBase::Options options;
    options.configKey = QStringLiteral("CPUB");
    options.state.comicGlobalSwitch = true;
    options.state.closeAllKeepsDeleteBookmark = true;
    options.state.finishThroughBookSync = true;
    options.state.writesTempPercent = true;
    options.chrome.outlineButton = false;
    options.chrome.searchButton = false;
    options.chrome.pageOrderButton = true;
    options.chrome.thumbnailButton = true;
    options.chrome.leftArrowFocusImage = QStringLiteral("contents_button_preview_focus");
    options.historyPageAtLeastOne = true;
    options.bookmarkResyncsList = true;
    // The indicator stands three points above the footer and measures
    // 135 x 45.
    options.indicatorHeight = 45;
    options.indicatorGap = 3;
    options.indicatorPageDivisor = 10;
    options.indicatorRightInset = 96;
    return options;
}

} // namespace

ComicViewer::ComicViewer(const std::shared_ptr<CoreBookInfo> &bookInfo, QObject *parent)
    : ImageViewerBase(QStringLiteral("ComicViewer"), bookInfo, comicOptions(), parent)
{
    m_currentPage = std::max(1, m_currentPage);
    // A right-to-left book reads that way at its first opening; the
    // reader's own choice is kept after that.
    const auto config = m_state->config();
    if (!config->keepStyle && bookInfo && bookInfo->readDirection == 1) {
        config->keepStyle = true;
        config->pageDirection = 1;
    }

    m_checkScrollTimer = new QTimer(this);
    m_checkScrollTimer->setSingleShot(true);
    m_checkScrollTimer->setInterval(2000);
    connect(m_checkScrollTimer, &QTimer::timeout, this, [this] { m_alreadyScrollMeet = false; });
    m_viewOrderTimer = new QTimer(this);
    m_viewOrderTimer->setSingleShot(true);
    m_viewOrderTimer->setInterval(1500);
    connect(m_viewOrderTimer, &QTimer::timeout, this, [this] { m_chrome->hideViewOrderBack(); });

    ImageViewerChrome *c = m_chrome;
    connect(c->togglePageOrderButton, &OrvelButton::clicked, this, &ComicViewer::togglePageOrder);
    connect(c->showFullScreenButton, &OrvelButton::clicked, this, &ComicViewer::toggleFullscreen);
    connect(c->allMenuClosedButton, &QPushButton::clicked, this, &ComicViewer::allMenuClosed);
    connect(c->thumbnailButton, &OrvelButton::clicked, this, &ComicViewer::showThumbnailList);
}

ComicViewer::~ComicViewer() = default;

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

// ---- Start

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
    // A book folder that is gone from the disk is a missing file, as a PDF
    // book's file is.
    if (m_pageCount <= 0 || m_baseSize.isEmpty()) {
        const bool gone = !QFileInfo(m_bookInfo->savePath).isDir();
        loadFailed(gone ? ContentsDataLoaderRes::FileMissing : ContentsDataLoaderRes::DocumentUnreadable, 0);
        return;
    }
    // A stored position can lie outside this book (another edition, a
    // damaged record).
    m_currentPage = std::clamp(m_currentPage, 1, m_pageCount);

    const auto config = m_state->config();
    m_imageBaseView = new BaseImageBaseView(m_chrome->pageView->rect());
    m_imageBaseView->setPageMode(config->pageMode == 1 ? 1 : 2, m_baseSize);
    m_pageScrollView->setWidget(m_imageBaseView);

    setUpPageControls();
    m_chrome->togglePageModeButtons(pageMode());

    adjustImageViewPositionForScaleFactor(config->fitMode);
    view()->setFocus();
    setPageDirection(config->pageDirection);

    showBookControls();
    m_chrome->setPageOrderImages(config->pageDirection);
    if (config->pageDirection == 1)
        showViewOrderBack(1);
    endStart();
}

// ---- Moving

void ComicViewer::showPages(int page)
{
    if (pageMode() == 1) {
        m_imageBaseView->setSinglePage(page);
    } else {
        const PagePairing::Spread spread = PagePairing::spreadPages(page, pageDirection(), m_selectedFirstPageTwoPage);
        m_imageBaseView->setLeftPage(spread.left, spread.right);
    }
    prefetchNeighbours();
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

double ComicViewer::scrollTop() const
{
    return m_pageScrollView ? m_pageScrollView->verticalScrollBar()->maximum() : 0;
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

ViewerPageIndicator *ComicViewer::makePageIndicator(ViewerPageSlider *slider)
{
    auto *indicator = new ViewerPageIndicator(view());
    // Placed and filled before it shows: a press that leaves the value as
    // it was (on the knob, or in a one-page book) moves nothing.
    fillPageIndicator(indicator, slider);
    return indicator;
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
    if (!hasPages() || !m_pageScrollView)
        return;
    // One notch is one movement; a touchpad gesture moves once.
    countWheelMovements(evt, [this](int dy) { wheelMovement(dy); });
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

// ---- Keys

void ComicViewer::keyDown(QKeyEvent *) {}

void ComicViewer::viewerKeyboard(const ViewerEvent &evt, const QString &from)
{
    if (keyTakenByAlertOrPanel(evt))
        return;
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

void ComicViewer::closePageView()
{
    dropView(m_imageBaseView);
    dropView(m_pageScrollView);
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
    if (m_imageBaseView) {
        QSizeF visible(m_chrome->pageView->size());
        const QRectF frame = m_imageBaseView->setScaleFactor(step, visible);
        // The vertical scroller takes its width from the page area, so a
        // page fitted to the width but taller than the area is fitted to
        // what is left beside it rather than scrolling sideways.
        if (step == ZoomSteps::PageWidth && m_verticalScroller && frame.height() > visible.height()) {
            visible.rwidth() -= m_verticalScroller->sizeHint().width();
            m_imageBaseView->setScaleFactor(step, visible);
        }
    }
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

void ComicViewer::applyZoomStep(int step)
{
    adjustImageViewPositionForScaleFactor(step);
}

float ComicViewer::zoomPercent(bool up) const
{
    if (!m_imageBaseView || !(m_baseSize.height() > 0))
        return -1.0f;
    const double percent = m_imageBaseView->height() / m_baseSize.height() * 100.0;
    return float(up ? std::round(percent) : std::floor(percent));
}

int ComicViewer::zoomStepToSave() const
{
    return m_imageBaseView ? m_imageBaseView->scaleFactor() : m_scaleFactor;
}

void ComicViewer::setPageBackground(const QColor &color)
{
    if (m_clipView)
        m_clipView->setBackgroundColor(color);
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

void ComicViewer::closePanelsForFullScreen()
{
    m_chrome->showFullScreenButton->mouseExited();
    dropView(m_scrapListViewController);
    m_chrome->viewerSettingView->hide();
}

void ComicViewer::closePanelsForScrapList()
{
    if (!m_chrome->viewerSettingView->isHidden())
        m_chrome->closeSettingView();
}

void ComicViewer::allMenuClosed()
{
    dropView(m_scrapListViewController);
    m_chrome->viewerSettingView->hide();
    m_chrome->setOverlayVisible(false);
    view()->setFocus();
}

// ---- Bookmarks

QVariant ComicViewer::bookmarkPicture(int page) const
{
    // A page's picture is decoded once, on the page workers at the row's
    // size, and kept: the row shows it when it arrives. A page past the end,
    // or one that gives no picture, keeps its row without one.
    const auto kept = m_bookmarkPictures.constFind(page);
    if (kept != m_bookmarkPictures.constEnd())
        return QVariant(kept.value());
    const QString path = ContentsDataLoader::sharedInstance().pagePath(page);
    if (path.isEmpty() || m_bookmarkPicturesAsked.contains(page))
        return QString();
    m_bookmarkPicturesAsked.insert(page);
    auto *self = const_cast<ComicViewer *>(this);
    // In the screen's pixels, so that the row's picture stays sharp.
    PageImageCache::sharedCache().request(path, Images::devicePixels(ScraplistTableCellView::pictureSize()),
                                          PageImageCache::Thumbnail, self,
                                          [self, page](const QImage &picture) { self->bookmarkPictureArrived(page, picture); });
    const auto answered = m_bookmarkPictures.constFind(page);
    return answered != m_bookmarkPictures.constEnd() ? QVariant(answered.value()) : QVariant(QString());
}

void ComicViewer::bookmarkPictureArrived(int page, const QImage &picture)
{
    m_bookmarkPicturesAsked.remove(page);
    // A page that gave none is asked again next time; the page cache
    // answers it at once when its failure was for good.
    if (picture.isNull())
        return;
    m_bookmarkPictures.insert(page, picture);
    if (ViewerScrapListViewController *panel = scrapListViewController())
        panel->showPagePicture(page, picture);
}

// ---- Thumbnails

void ComicViewer::showThumbnailList()
{
    if (m_thumbnailListViewController || !hasPages())
        return;
    m_thumbnailListViewController = new ViewerThumbnailListViewController(view());
    fillView(m_thumbnailListViewController->view());
    m_thumbnailListViewController->setDelegate(this);
    m_thumbnailListViewController->view()->show();
    m_thumbnailListViewController->view()->raise();
    // The list takes the keyboard so that Escape closes it; the page keys
    // it leaves go on to the viewer's view beneath.
    m_thumbnailListViewController->view()->setFocus();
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
