/*
 * Shows a PDF inside the shared viewer frame: it opens the document on a worker, puts a page view
 * into the chrome's page area and turns wheel, drag, key, link and panel input into page moves.
 * start() hands the opened documents to startWithDocuments(), which builds the page view; the
 * outline arrives separately through outlineLoaded(). Pages count from 1 here and from 0 in the
 * page view. m_blockMovePage and m_isTimerWorking keep one gesture, or the page view's own change
 * notice, from turning pages twice, and a single-shot timer clears both. The document belongs to
 * the loader, so the page view must let go of it before the unload.
 */
#include "PDFViewer.h"

#include "ContentsDataLoader.h"
#include "CoreBookConfig.h"
#include "CoreBookInfo.h"
#include "Dispatch.h"
#include "ImageViewerChrome.h"
#include "KeyCodes.h"
#include "NotificationCenter.h"
#include "OrvelButton.h"
#include "PDFViewerPageIndicator.h"
#include "PagePairing.h"
#include "PdfOutlineLoader.h"
#include "SearchViewController.h"
#include "TarnoCounterButton.h"
#include "TarnoPDFView.h"
#include "UrlOpener.h"
#include "ViewerPageSlider.h"
#include "ViewerTOCViewController.h"
#include "ZoomSteps.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <poppler-qt6.h>

#include <cmath>

namespace {

// Milliseconds between a page turn and the moment the next one is accepted. One value serves all
// PDF viewers in the process; startPageTimer() reads it at each start, so a change does not affect
// a pause already running.
int g_pageTurnPause = 200;

ImageViewerBase::Options pdfOptions()
{
    ImageViewerBase::Options options;
    options.configKey = QStringLiteral("PDF");
    return options;
}

} // namespace

PDFViewer::PDFViewer(const std::shared_ptr<CoreBookInfo> &bookInfo, QObject *parent)
    : ImageViewerBase(QStringLiteral("PDFViewer"), bookInfo, pdfOptions(), parent)
{
    m_checkScrollTimer = new QTimer(this);
    m_checkScrollTimer->setSingleShot(true);
    // The end of the pause lifts both locks together: changedPage() listens to the page view again
    // and scrollEvent() takes wheel input again.
    connect(m_checkScrollTimer, &QTimer::timeout, this, [this] {
        m_blockMovePage = false;
        m_isTimerWorking = false;
    });
    ImageViewerChrome *c = m_chrome;
    connect(c->showFullScreenButton, &OrvelButton::clicked, this, &PDFViewer::OnBtnToggleFullscreen);
    connect(c->allMenuClosedButton, &QPushButton::clicked, this, &PDFViewer::closeMenuAll);
    connect(c->tocButton, &OrvelButton::clicked, this, &PDFViewer::showTOC);
    connect(c->searchButton, &OrvelButton::clicked, this, &PDFViewer::showSearchStringViewController);
    // The side panels lie directly on the root view, and eventFilter() resizes them with it.
    view()->installEventFilter(this);
}

PDFViewer::~PDFViewer() = default;

void PDFViewer::setPageTurnPauseForTests(int milliseconds)
{
    g_pageTurnPause = milliseconds;
}

// ---- Start

void PDFViewer::start()
{
    m_chrome->setContentsLoadingUI(true);
    // Poppler reads the file's whole cross-reference table while it opens
    // it, seconds for some files: a worker opens it while the loading state
    // shows, and the window answers meanwhile.
    const QString path = m_bookInfo->isPDF() ? m_bookInfo->savePath : QString();
    // The guarded pointer only travels through the worker; it is tested back on the main thread,
    // where the viewer is also destroyed. The worker itself uses nothing but the copied path.
    QPointer<PDFViewer> self(this);
    Dispatch::global([self, path] {
        // A shared pointer lets both closures carry the same result, so the documents are moved on
        // to the viewer and not copied.
        auto opened = std::make_shared<ContentsDataLoader::PdfDocuments>(ContentsDataLoader::openPdf(path));
        Dispatch::main([self, opened] {
            // A viewer closed meanwhile drops the documents here.
            if (self && !self->m_closed)
                self->startWithDocuments(std::move(*opened));
        });
    });
}

void PDFViewer::startWithDocuments(ContentsDataLoader::PdfDocuments opened)
{
    ContentsDataLoader &loader = ContentsDataLoader::sharedInstance();
    const ContentsDataLoaderRes res = loader.load(m_bookInfo, std::move(opened));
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
    // Set before anything below needs it: the clamp of the opening page, the pairing and the
    // panels' range checks all rely on a count of at least 1.
    m_pageCount = document->numPages();

    // A deep or long outline takes a while to read: a worker reads it with
    // its own document while the opening page is shown.
    m_indexTocArray.clear();
    m_outlineLoader = new PdfOutlineLoader(this);
    connect(m_outlineLoader, &PdfOutlineLoader::loaded, this, &PDFViewer::outlineLoaded);
    m_outlineLoader->load(m_bookInfo->savePath);

    m_pdfView = new TarnoPDFView(m_chrome->pageView->rect(), document, m_bookInfo->savePath, m_chrome->pageView);
    // Puts the page view beneath the other children of the page area, so controls placed there
    // stay visible and clickable.
    m_pdfView->lower();
    m_pdfView->show();
    QPointer<PDFViewer> self(this);
    // The callback lives in the page view, which is released with deleteLater() and may outlast
    // the viewer, hence the guarded pointer instead of a bare this.
    m_pdfView->onClickLink = [self](const QUrl &url) {
        if (self)
            self->PDFViewWillClickOnLink(url);
    };
    // Bound to this page view as the sender, so another open viewer's page changes do not arrive
    // here.
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("changedPDFPage"), m_pdfView.data(),
                                                    [this](const Notification &n) { changedPage(n); });

    const auto config = m_state->config();
    // Any stored value other than 1 means two pages, so an unset or odd setting still gives a
    // valid mode.
    m_pageMode = config->pageMode == 1 ? 1 : 2;
    m_pdfView->setDisplayMode(m_pageMode == 1 ? TarnoPDFView::SinglePage : TarnoPDFView::TwoUp);
    // The page view's book flag is the inverse of the pairing check box: with the box off, page 1
    // stands alone and the spreads are 2-3, 4-5; with it on they are 1-2, 3-4.
    m_pdfView->setDisplaysAsBook(m_selectedFirstPageTwoPage == 0);
    m_scaleFactor = config->fitMode;
    m_chrome->togglePageModeButtons(m_pageMode);

    // A position copied from the store or kept for another edition can lie
    // outside this file.
    m_currentPage = std::clamp(m_currentPage, 1, m_pageCount);
    setUpPageControls();

    view()->setFocus();
    // Comes after the mode, the pairing and the clamp, because the move to the opening page
    // depends on all three.
    onMovePage(m_currentPage);

    // Theme 0 falls back to theme 1; a number outside 0 to 5 applies no theme at all.
    if (m_selectedThemeIdx >= 0 && m_selectedThemeIdx <= 5)
        onBGTheme(m_selectedThemeIdx == 0 ? 1 : m_selectedThemeIdx);
    showBookControls();
    endStart();
}

void PDFViewer::outlineLoaded()
{
    // Kept as a flat list for chapterTitle(), while the panel takes its own entries from the
    // loader.
    m_indexTocArray = m_outlineLoader->indexTocArray();
    // A panel opened before the outline was in shows it now.
    if (m_tocViewController)
        m_tocViewController->doStartWithSourceData(m_outlineLoader->entries(), m_currentPage);
}

// ---- Moving

void PDFViewer::showPages(int page)
{
    if (m_pageMode == 2)
        m_pdfView->setDisplaysAsBook(m_selectedFirstPageTwoPage == 0);
    // The page view counts from 0, so page 1 here is index 0 there. In two-page mode the pairing
    // is set first, so that the page lands in the right spread.
    m_pdfView->setPageNumber(page - 1);
}

int PDFViewer::pageForTypedNumber(int number) const
{
    return PagePairing::leftPageOf(number, m_pageMode, m_selectedFirstPageTwoPage);
}

void PDFViewer::scrollToPoint(const QPointF &point)
{
    if (m_pdfView)
        m_pdfView->scrollToPoint(point);
}

// Finds the chapter a page belongs to: the last entry that starts on or before it. With entries at
// pages 1, 10 and 25, page 12 gets the title of the entry at 10. A page before the first entry, or
// an empty outline, gives an empty title.
QString PDFViewer::chapterTitle(const QList<QVariantMap> &indexTocArray, int page)
{
    QString title;
    for (const QVariantMap &entry : indexTocArray) {
        // Stopping here relies on the entries being in ascending page order. An entry whose page
        // is not a number reads as 0 and so counts as already passed.
        if (entry.value(QStringLiteral("page")).toString().toInt() > page)
            break;
        title = entry.value(QStringLiteral("title")).toString();
    }
    return title;
}

ViewerPageIndicator *PDFViewer::makePageIndicator(ViewerPageSlider *slider)
{
    auto *indicator = new PDFViewerPageIndicator(view());
    const QRect sliderRect(slider->mapTo(view(), QPoint(0, 0)), slider->size());
    const int y = m_chrome->footView->geometry().top() - indicator->height() - 6;
    // Centres the 200 wide indicator over the slider: a slider at x 100 and 600 wide puts it at
    // 100 + (600 - 200) / 2 = 300. It ends just above the foot.
    indicator->setGeometry(sliderRect.x() + (sliderRect.width() - 200) / 2, y, 200, indicator->height());
    return indicator;
}

void PDFViewer::describeSliderPage(int page)
{
    pageIndicator()->setPageTitleString(chapterTitle(indexTocArray(), page));
}

// Follows page changes that the page view made by itself, such as by scrolling or an internal
// link, and repeats them through the viewer's own moves so that the viewer's page state keeps up.
void PDFViewer::changedPage(const Notification &notification)
{
    // The viewer's own moves make the page view report too; while the block is set, those reports
    // are ignored instead of causing a second turn.
    if (m_blockMovePage)
        return;
    m_blockMovePage = true;
    const int index = notification.userInfo.value(QStringLiteral("currentPage")).toString().toInt();
    const int target = index + 1;
    if (index < m_currentPage - 1) {
        // Only computes where one step back would lead. If that is page 2, targets 2 and 3 are an
        // ordinary step back, while page 1 is further away and is jumped to.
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
        // In two-page mode the next spread covers two pages: if it starts at 6, targets 6 and 7
        // count as one step on and 8 is a jump.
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
    // A pause already running is not extended, so a steady stream of wheel events cannot hold the
    // lock for ever.
    if (m_isTimerWorking)
        return;
    m_blockMovePage = true;
    m_isTimerWorking = true;
    m_checkScrollTimer->start(g_pageTurnPause);
}

// ---- Wheel and drags

void PDFViewer::mouseScrollWheel(const ViewerEvent &evt)
{
    // An event without movement leaves before it can set the block or count as a notch.
    if (evt.angleDelta.isNull() && evt.pixelDelta.isNull())
        return;
    if (!hasPages())
        return;
    m_blockMovePage = true;
    const bool fits = m_pdfView->viewport()->height() >= m_pdfView->documentSize().height();
    // The button's tag holds the zoom step set by scaleAtFactor(). Pages turn whole when the
    // document fits the viewport's height or the step is 0; otherwise the wheel scrolls within the
    // page first.
    if (!(fits || m_chrome->scalePopupMenuButton->tag() == 0)) {
        scrollEvent(evt);
        return;
    }
    // Whole pages: a notch turns one page; a touchpad turns at most one
    // page per gesture.
    countWheelMovements(evt, [this](int dy) {
        if (dy > 0)
            onPrevious();
        else
            onNext();
    });
}

void PDFViewer::scrollEvent(const ViewerEvent &evt)
{
    // Wheel input during the pause after a turn is dropped, so the rest of the same gesture
    // neither scrolls the new page nor turns another.
    if (m_isTimerWorking)
        return;
    const QPoint delta = evt.pixelDelta.isNull() ? evt.angleDelta : evt.pixelDelta;
    // A mainly sideways movement only scrolls and is not tested for a page turn. Equal amounts,
    // such as 5 and 5, count as vertical.
    if (std::abs(float(delta.x())) > std::abs(float(delta.y()))) {
        m_blockMovePage = true;
        m_pdfView->scrollWheel(evt.angleDelta, evt.pixelDelta);
        return;
    }
    const bool turned = sholdMovePage(evt);
    // A plain scroll runs with the block lifted, so changedPage() can follow if it brings up
    // another page. After a turn the block goes straight back on and stays until the timer ends.
    m_blockMovePage = false;
    if (turned)
        m_blockMovePage = true;
    else
        m_pdfView->scrollWheel(evt.angleDelta, evt.pixelDelta);
}

// Does more than test: at the page's end it starts the pause and turns the page itself. On true
// the caller must not scroll as well, or the movement would also act on the new page.
bool PDFViewer::sholdMovePage(const ViewerEvent &evt)
{
    const QScrollBar *bar = m_pdfView->verticalScrollBar();
    // The scroller's value runs from the top (0) to the bottom (1); a page
    // that does not scroll is at both ends.
    const double v = bar->maximum() > 0 ? double(bar->value()) / bar->maximum() : -1;
    const int dy = evt.pixelDelta.isNull() ? evt.angleDelta.y() : evt.pixelDelta.y();
    // Going on needs the very bottom; the -1 of a page that does not scroll passes here and in the
    // test for going back.
    if (dy < 0 && (v < 0 || v >= 1.0)) {
        startPageTimer();
        onNext();
        return true;
    }
    // Going back allows 2% of slack at the top: with a range of 500, a value of 10 turns the page
    // and 11 still scrolls.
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
    // The wheel and the scroll bar move the page without the viewer: a drag
    // starts from where the page stands, not from where the last one ended.
    if (m_pdfView)
        m_currentScrollPoint = m_pdfView->scrollPoint();
    // Links are tried on the press, not the release, so a drag that starts on a web link opens it
    // too.
    checkSelectAnnotaion(evt);
    view()->setCursor(Qt::PointingHandCursor);
}

void PDFViewer::mouseDragMove(const ViewerEvent &evt)
{
    const QPointF point = evt.locationInView;
    if (!m_pdfView)
        return;
    // Scroll points are bottom-left based: a drag downwards (Qt's y grows)
    // raises the point towards the top of the page.
    const double dx = m_mouseDownPoint.x() - point.x();
    // The movement since the last event, as the anchor moves along below. From y 300 to 320 gives
    // 20 and lifts a scroll point of 100 to 120; from x 200 to 190 gives 10 to the right, so the
    // page follows the pointer.
    const double dy = point.y() - m_mouseDownPoint.y();
    // The limits come from changeDocViewSize(). The inner maximum with 0 keeps the upper bound
    // from falling below the lower one, which std::clamp does not allow.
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
    // Despite the names, these are the scroll bars' ranges, not the document's size: 0 means there
    // is nothing to scroll that way, and a drag then stays at 0.
    m_pdfDocViewWidth = m_pdfView->horizontalScrollBar()->maximum();
    m_pdfDocViewHeight = m_pdfView->verticalScrollBar()->maximum();
}

void PDFViewer::checkSelectAnnotaion(const ViewerEvent &evt)
{
    if (!m_pdfView || !m_pdfView->document()) {
        emit mouseDownPassedOn(evt.locationInView);
        return;
    }
    // The press goes through two conversions: from the root view to the viewport, then to a point
    // on the nearest page, which is what Poppler's link areas are compared with.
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
        // The type test also makes the cast below valid, as only Browse links carry a web address.
        // The area is normalized because Poppler may give it with its corners swapped.
        if (!link->linkArea().normalized().contains(at) || link->linkType() != Poppler::Link::Browse)
            continue;
        const QUrl url(static_cast<const Poppler::LinkBrowse *>(link.get())->url());
        const QString scheme = url.scheme().toLower();
        // Only web addresses open from a press. A link with another scheme is passed over and the
        // search goes on, so one lying beneath it can still match.
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
            UrlOpener::open(url);
            return;
        }
    }
}

void PDFViewer::PDFViewWillClickOnLink(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    // Links reported by the page view may also be mail addresses; other schemes, such as file, are
    // ignored.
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

void PDFViewer::viewerKeyboard(const ViewerEvent &evt, const QString &)
{
    handleKey(evt);
}

// Gives the first open panel in the order search, outline, scrap list, or null when none is open.
QWidget *PDFViewer::openPanel() const
{
    return m_searchTextViewController ? static_cast<QWidget *>(m_searchTextViewController)
           : m_tocViewController      ? static_cast<QWidget *>(m_tocViewController)
                                      : static_cast<QWidget *>(m_scrapListViewController);
}

void PDFViewer::handleKey(const ViewerEvent &evt)
{
    // An alert or an open panel has first claim on a key, so typing there does not turn pages.
    if (keyTakenByAlertOrPanel(evt))
        return;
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
        // One press undoes one layer: alerts first, then an open side view, then full screen. The
        // order of the conditions matters, because the first two calls do the closing and a later
        // one runs only if nothing was closed before it.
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
        // Same layering as in handleKey(), but full screen is left by flipping the window's state
        // directly, which needs a window.
        if (m_state->closeAllAlerts() == 0 && !findAndCloseOpenSideView() && isFullScreen() && m_window)
            m_window->setWindowState(m_window->windowState() ^ Qt::WindowFullScreen);
    } else if (keyName == QLatin1String("SPACE") || keyName == QLatin1String("RIGHTARROW")) {
        onNext();
    } else if (keyName == QLatin1String("LEFTARROW")) {
        onPrevious();
    }
}

// ---- Closing

void PDFViewer::willUnload()
{
    // The loader's document goes with the unload: the page view lets go first.
    if (m_pdfView)
        m_pdfView->setDocument(nullptr);
}

void PDFViewer::closePageView()
{
    // An outline still being read is dropped, not waited for.
    delete m_outlineLoader;
    if (m_pdfView) {
        m_pdfView->clearMonitor();
        // The widget itself lives until the event loop deletes it, possibly longer than the
        // document, so it must drop the document now.
        m_pdfView->setDocument(nullptr);
        m_pdfView->hide();
        m_pdfView->deleteLater();
        // The other methods test this pointer, so late events find no page view and do nothing.
        m_pdfView = nullptr;
    }
}

// ---- Zoom, modes, themes

void PDFViewer::scaleAtFactor()
{
    // The tag is more than a label: mouseScrollWheel() reads the zoom step from it.
    m_chrome->scalePopupMenuButton->setTag(m_scaleFactor);
    if (m_pdfView)
        m_pdfView->setScaleFactor(m_scaleFactor, m_chrome->pageView->size());
    const QString title = ZoomSteps::title(m_scaleFactor);
    // A step without a title leaves the button's former text in place.
    if (!title.isNull())
        m_chrome->scalePopupMenuButton->setText(title);
    // Must follow the new scale, since the scroll ranges that limit a drag change with it.
    changeDocViewSize();
}

void PDFViewer::applyZoomStep(int step)
{
    m_scaleFactor = step;
    scaleAtFactor();
}

// A page view scale of 1.25 gives 125; -1 means there is no page view to measure.
float PDFViewer::zoomPercent(bool) const
{
    return m_pdfView ? float(m_pdfView->scaleFactor() * 100.0) : -1.0f;
}

void PDFViewer::setPageBackground(const QColor &color)
{
    if (m_pdfView)
        m_pdfView->setBackgroundColor(color);
}

void PDFViewer::viewFrameDidChange()
{
    if (!m_pdfView)
        return;
    m_pdfView->setGeometry(m_chrome->pageView->rect());
    // The scale is worked out against the page area's size, so the same step has to be applied
    // again after a resize.
    m_pdfView->setScaleFactor(m_scaleFactor, m_chrome->pageView->size());
}

void PDFViewer::changePageMode(int mode)
{
    OrvelButton *button = mode == 1 ? m_chrome->changeToSinglePageModeButton : m_chrome->changeToTwoPageModeButton;
    // Tag 1 marks the mode already shown, as set by togglePageModeButtons(); choosing it again
    // changes nothing.
    if (button->tag() == 1)
        return;
    m_pageMode = mode;
    if (m_pdfView)
        m_pdfView->setDisplayMode(mode == 1 ? TarnoPDFView::SinglePage : TarnoPDFView::TwoUp);
    m_chrome->togglePageModeButtons(mode);
    // Moves to the same page once more, so that it is placed by the new mode's rules.
    if (hasPages())
        onMovePage(m_currentPage);
}

// Switches the pairing and shifts the page by one to stay on the left of a spread: with the box
// turned on, page 4 of 4-5 becomes 3 of 3-4, and turned off, 3 becomes 4. Page 1 is on the left
// either way and stays.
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
    // The shift can run past the end: on page 5 of 5, turning the box off gives 6, which is
    // brought back to 5.
    if (m_pageCount > 0)
        m_currentPage = std::clamp(m_currentPage, 1, m_pageCount);
    if (m_pdfView) {
        m_pdfView->setDisplaysAsBook(m_selectedFirstPageTwoPage == 0);
        m_pdfView->setPageNumber(m_currentPage - 1);
        // The pages shown are paired anew: the mark follows them.
        showBookmarkMark(PagePairing::leftPageOf(m_currentPage, m_pageMode, m_selectedFirstPageTwoPage));
    }
    m_state->config()->firstPageTwoPageMode = m_selectedFirstPageTwoPage;
    m_chrome->currentPageTextField->setText(QString::number(m_currentPage));
}

void PDFViewer::onClickSetting()
{
    closeSideView(SettingSideView);
    // isHidden() tells whether the settings view itself was hidden, whatever the state of its
    // parents, so this is a reliable switch between opening and closing.
    if (m_chrome->viewerSettingView->isHidden()) {
        m_chrome->showSettingView();
        m_chrome->setCheckBox(m_selectedFirstPageTwoPage == 1);
    } else {
        m_chrome->closeSettingView();
        m_chrome->setOverlayVisible(false);
        view()->setFocus();
    }
}

void PDFViewer::OnBtnToggleFullscreen()
{
    closeSideView(AllSideViews);
    toggleFullscreen();
}

bool PDFViewer::eventFilter(QObject *watched, QEvent *event)
{
    // No layout manages the panels, so each open one is fitted to the view's new size here. The
    // event still goes on to the base class.
    if (watched == view() && event->type() == QEvent::Resize) {
        for (QWidget *panel : {static_cast<QWidget *>(m_tocViewController), static_cast<QWidget *>(m_scrapListViewController),
                               static_cast<QWidget *>(m_searchTextViewController)}) {
            if (panel)
                panel->setGeometry(view()->rect());
        }
    }
    return ImageViewerBase::eventFilter(watched, event);
}

// ---- Side panels

void PDFViewer::closeSideView(int kind)
{
    // The kind names the one panel to spare, so a button can close its rivals before switching its
    // own panel; AllSideViews spares none.
    if (kind != SearchSideView && m_searchTextViewController)
        closeSearchView();
    if (kind != OutlineSideView && m_tocViewController)
        closeTocViewController();
    if (kind != ScrapListSideView && m_scrapListViewController)
        closeScrapListView();
    if (kind != SettingSideView && !m_chrome->viewerSettingView->isHidden())
        m_chrome->closeSettingView();
    panelClosed(m_chrome->bookMarkButton);
}

bool PDFViewer::findAndCloseOpenSideView()
{
    // Read before closing, since closing clears these pointers. The result tells the Escape
    // handling whether the key press has been used up.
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
    // The delegate and the page count are set before the entries go in, so the panel is ready to
    // report a choice once it is filled.
    m_tocViewController = new ViewerTOCViewController(view());
    m_tocViewController->setDelegate(this);
    m_tocViewController->setPageCount(m_pageCount);
    placePanel(m_tocViewController);
    // Empty until the outline has been read; filled when it arrives.
    m_tocViewController->doStartWithSourceData(
        m_outlineLoader ? m_outlineLoader->entries() : QList<ViewerTOCViewController::Entry>(), m_currentPage);
}

void PDFViewer::closeTocViewController()
{
    dropView(m_tocViewController);
    panelClosed(m_chrome->tocButton);
}

void PDFViewer::gotoPDFPageNumber(int page, ViewerTOCViewController *)
{
    // An outline entry can point outside the document; such a choice is ignored and the page
    // stays.
    if (page < 1 || page > m_pageCount)
        return;
    jumpTo(page);
}

void PDFViewer::doPDFAction(const QString &, ViewerTOCViewController *) {}

void PDFViewer::viewerTOCViewDidClose(ViewerTOCViewController *)
{
    closeTocViewController();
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
    // Marks left from an earlier search go before the new panel supplies its own.
    if (m_pdfView)
        m_pdfView->setHighlightedSelections({});
}

void PDFViewer::closeSearchView()
{
    if (m_pdfView) {
        // Both kinds of marks, all hits and the current one, are held by the page view and would
        // stay on the page after the panel is gone.
        m_pdfView->setHighlightedSelections({});
        m_pdfView->setCurrentSelection(PdfSelection());
    }
    dropView(m_searchTextViewController);
    panelClosed(m_chrome->searchButton);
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
    // Closing from within the panel takes the same path as the search button, so the marks are
    // cleared and the button is reset here too.
    closeSearchView();
}
