/*
 * Drives a viewer of paged images. Page buttons, slider, typed numbers, history and bookmark list
 * change m_currentPage and then pass through onMovePage, which updates the controls and shows
 * either the page or an alert. Bookmarks, alerts and saving go through m_state, the bars and
 * buttons through m_chrome. doStart has start run later, endStart marks the viewer as started, and
 * closeThis saves once before it removes the observers and closes the page view.
 */
#include "ImageViewerBase.h"

#include "ContentsDataLoader.h"
#include "CoreBookAnnotation.h"
#include "CoreBookConfig.h"
#include "FieldReturn.h"
#include "CoreBookInfo.h"
#include "CoreDataManager.h"
#include "Dispatch.h"
#include "KeyCodes.h"
#include "Localized.h"
#include "NotificationCenter.h"
#include "OrvelButton.h"
#include "PagePairing.h"
#include "StringFormat.h"
#include "TarnoCounterButton.h"
#include "ViewerAlertPanel.h"
#include "ViewerPageSlider.h"
#include "ZoomSteps.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

// Wheel notches are 120 eighths of a degree; a touchpad gesture counts once
// it has moved this far.
constexpr int Notch = 120;
constexpr int GestureTurnPixels = 30;
// Marks the panels and layers that keep the wheel (keepWheel).
constexpr const char *KeepsWheel = "keepsWheel";

} // namespace

ImageViewerBase::ImageViewerBase(const QString &nibName, const std::shared_ptr<CoreBookInfo> &bookInfo,
                                 const Options &options, QObject *parent)
    : BaseViewer(nibName, parent)
    , m_options(options)
    , m_bookInfo(bookInfo)
{
    m_state = new ImageViewerBookState(bookInfo, options.configKey, options.state, this);
    // The callback reads the members when it is called, so m_state gets the values of that moment
    // and not those of construction.
    m_state->pageState = [this] {
        ImageViewerBookState::PageState state;
        state.currentPage = m_currentPage;
        state.pageCount = m_pageCount;
        state.scaleFactor = zoomStepToSave();
        state.pageMode = pageMode();
        state.pageDirection = pageDirection();
        state.selectedThemeIdx = m_selectedThemeIdx;
        state.selectedFirstPageTwoPage = m_selectedFirstPageTwoPage;
        return state;
    };
    m_state->closeViewer = [this] { closeThis(); };
    // Any kind other than the two named ends in deleteBookmarkInCell, so a new kind sent through
    // here needs its own branch. When the list has been closed in the meantime, nothing is
    // deleted.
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

    // Pages count from 1, so the 0 used without a book lies before the first page.
    m_currentPage = bookInfo ? bookInfo->lastReadFileIndex : 0;
    const auto config = m_state->config();
    m_selectedThemeIdx = config->themeIdx;
    m_selectedFirstPageTwoPage = config->firstPageTwoPageMode;

    // Watched before the chrome watches it, so that when the view changes
    // size the panels open over it are laid out after the chrome has laid
    // out and raised its bars (filters run last installed first).
    view()->installEventFilter(this);
    m_chrome = new ImageViewerChrome(view(), options.chrome, this);
    m_chrome->setCheckBox(m_selectedFirstPageTwoPage != 0);
    connectControls();
    addAllNotification();
}

// Covers a viewer that is destroyed without closeThis: the center and the window must not keep a
// pointer to it. Doing this again after removeAllNotification is harmless.
ImageViewerBase::~ImageViewerBase()
{
    NotificationCenter::defaultCenter().removeObserver(static_cast<const void *>(this));
    if (m_window)
        m_window->removeEventFilter(this);
}

// Gives 0 while there is no chrome or slider. The pageState callback, which uses this, is
// installed before the chrome is made.
int ImageViewerBase::pageDirection() const
{
    return m_chrome && m_chrome->pageSlider ? m_chrome->pageSlider->direction() : 0;
}

void ImageViewerBase::connectControls()
{
    ImageViewerChrome *c = m_chrome;
    connect(c->showBookshelfButton, &OrvelButton::clicked, this, &ImageViewerBase::gotoBookshelf);
    connect(c->changeToSinglePageModeButton, &OrvelButton::clicked, this, [this] { changePageMode(1); });
    connect(c->changeToTwoPageModeButton, &OrvelButton::clicked, this, [this] { changePageMode(2); });
    connect(c->checkBoxButton, &QPushButton::clicked, this, [this] { firstPageTwoMode(); });
    connect(c, &ImageViewerChrome::pageSetupLabelClicked, this, [this] { firstPageTwoMode(); });
    connect(c->settingsButton, &OrvelButton::clicked, this, [this] { onClickSetting(); });
    connect(c->scalePopupMenuButton, &OrvelButton::clicked, this, &ImageViewerBase::showScalingMenu);
    connect(c->expandButton, &OrvelButton::clicked, this, &ImageViewerBase::scaleup);
    connect(c->shrinkButton, &OrvelButton::clicked, this, &ImageViewerBase::scaleDown);
    // Themes are numbered from 1: button 0 selects theme 1 and button 4 selects theme 5.
    for (int i = 0; i < 5; ++i)
        connect(c->colorOptionButtons[i], &OrvelButton::clicked, this, [this, i] { onBGTheme(i + 1); });
    connect(c->showToolbarButton, &OrvelButton::clicked, this, &ImageViewerBase::showMenuOnFullScreen);
    connect(c->leftArrowButton, &OrvelButton::clicked, this, [this] { onPrevious(); });
    connect(c->rightArrowButton, &OrvelButton::clicked, this, [this] { onNext(); });
    FieldReturn::keep(c->currentPageTextField, [this] { onPageMove(); });
    // A wheel over an open panel or the layer behind it stays there: the
    // pages behind do not move while the reader works in a panel.
    keepWheel(c->uBlockActionBaseAlertView);
    keepWheel(c->viewerSettingView);
    connect(c->prevHistoryButton, &QPushButton::clicked, this, &ImageViewerBase::prevHistoryPage);
    connect(c->nextHistoryButton, &QPushButton::clicked, this, &ImageViewerBase::nextHistoryPage);
    connect(c->pageSlider, &ViewerPageSlider::pageSliding, this, &ImageViewerBase::pageSliding);
    connect(c->bookMarkButton, &OrvelButton::clicked, this, &ImageViewerBase::bookmark);
    connect(c->scrapButton, &OrvelButton::clicked, this, &ImageViewerBase::onClickScrapListView);
    // Size changes of the page view come back through eventFilter, which answers them with
    // viewFrameDidChange.
    c->pageView->installEventFilter(this);
}

void ImageViewerBase::addAllNotification()
{
    // Keeps a second call from adding the same observers again. removeAllNotification clears the
    // flag, after which they can be registered anew.
    if (m_observing)
        return;
    m_observing = true;
    NotificationCenter &center = NotificationCenter::defaultCenter();
    const void *root = view();
    // The event travels in userInfo as a QVariant; if it is absent or of another type, value()
    // gives a default-constructed ViewerEvent, so the handlers still run.
    auto evt = [](const Notification &n) { return n.userInfo.value(QStringLiteral("evt")).value<ViewerEvent>(); };
    center.addObserver(this, QStringLiteral("viewerKeyboard"), root, [this, evt](const Notification &n) {
        viewerKeyboard(evt(n), n.userInfo.value(QStringLiteral("from")).toString());
    });
    center.addObserver(this, QStringLiteral("mouseScrollWheel"), root,
                       [this, evt](const Notification &n) { mouseScrollWheel(evt(n)); });
    center.addObserver(this, QStringLiteral("mouseDragDown"), root, [this, evt](const Notification &n) { mouseDragDown(evt(n)); });
    center.addObserver(this, QStringLiteral("mouseDragMove"), root, [this, evt](const Notification &n) { mouseDragMove(evt(n)); });
    center.addObserver(this, QStringLiteral("mouseDragUp"), root, [this, evt](const Notification &n) { mouseDragUp(evt(n)); });
}

void ImageViewerBase::removeAllNotification()
{
    NotificationCenter::defaultCenter().removeObserver(static_cast<const void *>(this));
    m_observing = false;
    if (m_window)
        m_window->removeEventFilter(this);
    m_chrome->removeTrackingAreas();
}

// ---- Start

void ImageViewerBase::readyToStart()
{
    doStart();
}

void ImageViewerBase::doStart()
{
    // A view that is its own window leaves m_window unset here; isFullScreen then answers false
    // and toggleFullscreen does nothing.
    if (QWidget *window = view()->window(); window && window != view()) {
        m_window = window;
        window->installEventFilter(this);
    }
    m_chrome->setTrackingAreas(isFullScreen());
    // The view is on screen with the loading overlay before the book opens.
    QPointer<ImageViewerBase> self(this);
    // The viewer may be deleted or closed before the call runs: the QPointer covers the first
    // case, m_closed the second.
    Dispatch::main([self] {
        if (self && !self->m_closed)
            self->start();
    });
}

void ImageViewerBase::loadFailed(quint32 type, qint64 result)
{
    m_chrome->setContentsLoadingUI(false);
    // The back button is the reader's way out of a book that did not load;
    // the other controls stay without pictures, as they have no book to act on.
    m_chrome->configBackButtonImages();
    QString message = Localized::string(QStringLiteral("ErrBookFileMessageFormat"));
    message = StringFormat::format(message, {QVariant::fromValue(qulonglong(type)), QVariant::fromValue(qlonglong(result))});
    m_state->showAlert(ImageViewerBookState::LoadAlert, view(), message);
    // A failed load still ends as started, but with no pages, so gotoBookshelf closes at once
    // instead of asking.
    m_pageCount = 0;
    m_started = true;
}

void ImageViewerBase::setUpPageControls()
{
    m_chrome->totalPageTextField->setText(QString::number(m_pageCount));
    m_chrome->currentPageTextField->setText(QString::number(m_currentPage));
    // Slider values start at 0 and page numbers at 1: ten pages give the range 0 to 9. The two are
    // converted by PagePairing, which also takes the page mode and direction into account, so do
    // not simply add or subtract 1.
    m_chrome->pageSlider->setRange(0, m_pageCount - 1);
    m_chrome->pageSlider->setValue(0);
    m_chrome->pageSlider->setDelegate(this);
    m_chrome->scalePopupMenuButton->setButtonType(4);
    m_chrome->scalePopupMenuButton->setBackgroundColor(Qt::white);
}

void ImageViewerBase::showBookControls()
{
    if (QWidget *window = view()->window(); window && window != view())
        window->setWindowTitle(m_bookInfo->title);
    m_chrome->configControlImages();
}

// Ends a successful load: the overlay goes first, then the bars and the page are laid out for the
// window state found now, and only then does the viewer count as started.
void ImageViewerBase::endStart()
{
    m_chrome->setContentsLoadingUI(false);
    checkFullScreen();
    m_started = true;
}

// ---- Moving

bool ImageViewerBase::bookMarkShown() const
{
    return m_chrome->bookMarkImageView && !m_chrome->bookMarkImageView->isHidden();
}

// Callers set m_currentPage first and pass it as p. In a book of 10 pages, p 0 raises the
// first-page alert and p 11 the end-of-book alert; m_isFirstPage and m_isLasePage raise them
// whatever p is. Alerts left from an earlier move are closed beforehand, so they do not pile up.
// Without a page view nothing is shown, but didMovePage still runs.
void ImageViewerBase::onMovePage(int p)
{
    m_state->closeAlert(ImageViewerBookState::FirstPageAlert);
    m_state->closeAlert(ImageViewerBookState::LastPageNextBookAlert);
    if (p < 1 || m_isFirstPage) {
        m_state->showAlert(ImageViewerBookState::FirstPageAlert, view());
    } else if (p > m_pageCount || m_isLasePage) {
        m_state->showEndOfBookAlert(view());
    } else if (hasPageView()) {
        const int mode = pageMode();
        m_chrome->pageSlider->setValue(PagePairing::sliderValueForPage(p, m_pageCount, mode, pageDirection()));
        m_chrome->currentPageTextField->setText(QString::number(m_currentPage));
        showPages(p);
        showBookmarkMark(p);
    }
    // The flags hold for one move only; left set, they would turn the next valid jump into an
    // alert.
    m_isFirstPage = false;
    m_isLasePage = false;
    didMovePage();
}

// The bookmark mark over the page, for a page shown from `p` on: in two-page
// mode the spread is marked when either of its pages is.
void ImageViewerBase::showBookmarkMark(int p)
{
    const bool marked = m_state->hasBookmark(p) || (pageMode() == 2 && m_state->hasBookmark(p + 1));
    m_chrome->bookMarkImageView->setVisible(marked);
}

void ImageViewerBase::moveToPreviousPage()
{
    turnPage(false);
}

void ImageViewerBase::moveToNextPage()
{
    turnPage(true);
}

// PagePairing decides the new page from the current and previous page, the mode and the first-page
// option; this method stores the answer, shows it and then sets the scroll position.
void ImageViewerBase::turnPage(bool forward)
{
    if (!hasPages())
        return;
    const PagePairing::Turn turn =
        forward ? PagePairing::next(m_currentPage, m_prevPage, m_pageCount, pageMode(), m_selectedFirstPageTwoPage)
                : PagePairing::previous(m_currentPage, m_prevPage, m_pageCount, pageMode(), m_selectedFirstPageTwoPage);
    m_currentPage = turn.currentPage;
    m_prevPage = turn.prevPage;
    // These flags carry the edge result to onMovePage, so a turn past either end gives an alert
    // even if turn.currentPage is still a page of the book.
    m_isFirstPage = turn.beforeFirst;
    m_isLasePage = turn.pastLast;
    onMovePage(m_currentPage);
    onPageHistoryUI(true, m_prevPage);
    // The page after shows its top, the page before its bottom.
    m_currentScrollPoint = QPointF(0, forward ? scrollTop() : 0.0);
    // Scrolling follows onMovePage because the page to be scrolled is only shown there.
    scrollToPoint(m_currentScrollPoint);
}

void ImageViewerBase::onPrevious()
{
    moveToPreviousPage();
}

void ImageViewerBase::onNext()
{
    moveToNextPage();
}

// Handles Return in the page field. In a book of 20 pages, "abc" puts the current number back,
// "25" does so and raises an alert as well, and "7" moves.
void ImageViewerBase::onPageMove()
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
        // Typing the number of the current page keeps the older m_prevPage, so the way back is not
        // replaced by the page already open.
        if (number != m_currentPage)
            m_prevPage = m_currentPage;
        m_currentPage = pageForTypedNumber(number);
        onMovePage(m_currentPage);
        onPageHistoryUI(true, m_prevPage);
    }
    // Runs for all three outcomes, so the keyboard leaves the text field even after a wrong entry.
    view()->setFocus();
}

// Does not check the range; pageMove does that before it calls. The old page has to be stored
// before m_currentPage is overwritten, or the way back would lead to the page just opened.
void ImageViewerBase::jumpTo(int page)
{
    m_prevPage = m_currentPage;
    m_currentPage = page;
    onPageHistoryUI(true, m_prevPage);
    onMovePage(m_currentPage);
}

// History is one step deep each way. Going back from page 12 to page 5 stores 12 in m_nextPage and
// offers it as the way forward; nextHistoryPage then stores 5 in m_prevPage and returns to 12.
void ImageViewerBase::prevHistoryPage()
{
    m_nextPage = m_currentPage;
    m_currentPage = m_prevPage;
    onMovePage(m_currentPage);
    onPageHistoryUI(false, m_nextPage);
}

void ImageViewerBase::nextHistoryPage()
{
    m_prevPage = m_currentPage;
    m_currentPage = m_nextPage;
    onMovePage(m_currentPage);
    onPageHistoryUI(true, m_prevPage);
}

void ImageViewerBase::onPageHistoryUI(bool back, int page)
{
    // Raises only the number handed to the chrome: with the option set, a page 0 is passed as 1,
    // while m_prevPage or m_nextPage keeps its value.
    m_chrome->onPageHistoryUI(back, m_options.historyPageAtLeastOne ? std::max(1, page) : page);
}

// ---- Slider

void ImageViewerBase::pageSlidingDidStart(ViewerPageSlider *slider)
{
    if (!hasPages())
        return;
    // Remembered before the drag, since pageSliding overwrites m_currentPage at each step.
    // pageSlidingDidFinish then offers this page as the way back.
    m_prevPage = m_currentPage;
    // Removes an indicator left by a drag that never finished; deleting null does nothing.
    delete m_pageIndicator;
    m_pageIndicator = makePageIndicator(slider);
    m_pageIndicator->show();
    m_pageIndicator->raise();
}

// Changes only the number and the indicator during a drag. The page itself is shown when
// pageSlidingDidFinish calls onMovePage, so the pages passed on the way are not opened.
void ImageViewerBase::pageSliding(int value)
{
    if (!hasPages())
        return;
    ViewerPageSlider *slider = m_chrome->pageSlider;
    const int direction = pageDirection();
    const int mode = pageMode();
    // Keeps the result inside the book: with 9 pages, a 10 becomes 9 and a 0 becomes 1. std::clamp
    // needs m_pageCount to be at least 1, or its bounds would be reversed.
    m_currentPage = std::clamp(
        PagePairing::pageForSliderValue(value, mode, m_selectedFirstPageTwoPage, direction, slider->maximum()), 1,
        m_pageCount);
    // A value change outside a drag has no indicator to fill and ends here, with m_currentPage
    // already updated.
    if (!m_pageIndicator)
        return;
    fillPageIndicator(m_pageIndicator, slider);
    describeSliderPage(m_currentPage);
}

void ImageViewerBase::fillPageIndicator(ViewerPageIndicator *indicator, ViewerPageSlider *slider) const
{
    const int direction = pageDirection();
    indicator->setPageInfoString(
        PagePairing::indicatorText(m_currentPage, m_pageCount, pageMode(), m_selectedFirstPageTwoPage, direction));
    indicator->setPageWholeString(QStringLiteral("/ %1").arg(m_pageCount));
    // Slider and indicator have different parents' coordinates to deal with, so the slider's
    // corner is mapped into the view; indicatorX then counts as an offset from that corner.
    const QPoint origin = slider->mapTo(view(), QPoint(0, 0));
    const int x = PagePairing::indicatorX(m_currentPage, m_pageCount, slider->width(), origin.x(), direction,
                                          m_options.indicatorPageDivisor, m_options.indicatorRightInset);
    const int height = m_options.indicatorHeight;
    // Places the indicator above the foot bar: a bar top of 700, a height of 40 and a gap of 10
    // give y 650.
    const int y = m_chrome->footView->geometry().top() - height - m_options.indicatorGap;
    indicator->setGeometry(origin.x() + x, y, 135, height);
}

void ImageViewerBase::pageSlidingDidFinish(ViewerPageSlider *)
{
    if (!hasPages())
        return;
    // m_currentPage already holds the page of the last slider step, so no value has to be read
    // from the slider.
    onMovePage(m_currentPage);
    delete m_pageIndicator;
    onPageHistoryUI(true, m_prevPage);
}

// ---- Input

bool ImageViewerBase::keyTakenByAlertOrPanel(const ViewerEvent &evt)
{
    // An open alert comes before any panel and uses up each key, even one it ignores, so that no
    // page turns beneath it. Its handler may delete it during keyDown, so the pointer must not be
    // used afterwards.
    if (ImageViewerAlert *alert = m_state->firstOpenAlert()) {
        alert->keyDown(evt.keyCode);
        return true;
    }
    QWidget *panel = openPanel();
    if (!panel)
        return false;
    // Only Escape is passed on to the panel; other keys are used up here without effect.
    if (evt.keyCode == KeyCodes::Escape) {
        // sendEvent delivers at once and does not take ownership, which is why the event can live
        // on the stack. postEvent would need one from the heap.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(panel, &escape);
    }
    return true;
}

// Calls move with 1 or -1 for each movement that counts. Events with a pixel delta are treated as
// a gesture, which moves at most once; the others are summed up as wheel notches.
void ImageViewerBase::countWheelMovements(const ViewerEvent &evt, const std::function<void(int)> &move)
{
    // A touchpad gesture starts and ends with phases that often carry no delta.
    if (evt.phase == Qt::ScrollBegin || evt.phase == Qt::ScrollEnd) {
        // Both phases reset the gesture, but only the end returns: a begin event may already carry
        // a delta, which is counted below.
        m_gestureTurned = false;
        m_gesturePixels = 0;
        if (evt.phase == Qt::ScrollEnd)
            return;
    }
    if (!evt.pixelDelta.isNull()) {
        m_gesturePixels += evt.pixelDelta.y();
        // Deltas of 12 and 20 add up to 32, reach the 30 pixels and move once. Further deltas are
        // then ignored until a begin or end phase resets m_gestureTurned.
        if (!m_gestureTurned && std::abs(m_gesturePixels) >= GestureTurnPixels) {
            m_gestureTurned = true;
            move(m_gesturePixels > 0 ? 1 : -1);
        }
        return;
    }
    // The rest is kept between events: two deltas of 100 give one move and leave 80, and a single
    // -250 gives two moves of -1 and leaves -10.
    m_wheelAccumulated += evt.angleDelta.y();
    while (std::abs(m_wheelAccumulated) >= Notch && hasPages()) {
        const int dy = m_wheelAccumulated > 0 ? 1 : -1;
        // Taken off before move runs, so that a wheel event handled inside it does not count the
        // same notch again.
        m_wheelAccumulated -= dy * Notch;
        move(dy);
    }
}

void ImageViewerBase::mouseDragDown(const ViewerEvent &evt)
{
    m_mouseDownPoint = evt.locationInView;
    view()->setCursor(Qt::PointingHandCursor);
}

void ImageViewerBase::mouseDragUp(const ViewerEvent &)
{
    view()->setCursor(Qt::ArrowCursor);
}

// ---- Closing

void ImageViewerBase::gotoBookshelf()
{
    // A viewer without pages has nothing to ask about.
    if (m_pageCount <= 0 || m_currentPage < m_pageCount - 1) {
        // In a book of 10 pages, pages 1 to 8 close at once, while 9 and 10 bring the question.
        // The page before the last counts as the end because a spread starting there also shows
        // the last page.
        closeThis();
        // Last: the host releases the viewer inside its handler.
        NotificationCenter::defaultCenter().postNotificationName(ImageViewerBookState::closingNotification());
        return;
    }
    m_state->showAlert(ImageViewerBookState::AllReadAlert, view());
}

void ImageViewerBase::saveReadPageInfo()
{
    m_state->saveBookInfo();
}

void ImageViewerBase::saveReadingState()
{
    saveReadPageInfo();
    m_state->saveBookConfig();
}

int ImageViewerBase::viewType() const
{
    return CoreDataManager::sharedInstance().getViewType();
}

// Saving comes before unload, while the book's data is still loaded; keep this order.
void ImageViewerBase::readyToCloseViewer()
{
    willUnload();
    saveReadingState();
    ContentsDataLoader::sharedInstance().unload();
}

void ImageViewerBase::closeThis()
{
    if (m_closed)
        return;
    // Set before any work, so that a second call returns at once, even one that arises during the
    // saving. It also stops a start that doStart has put off.
    m_closed = true;
    readyToCloseViewer();
    removeAllNotification();
    closePageView();
}

// ---- Zoom, themes, full screen

void ImageViewerBase::showScalingMenu()
{
    // deleteLater keeps the old menu alive until the events being handled in it have returned.
    if (m_menuController)
        m_menuController->deleteLater();
    m_menuController = TarnoMenuController::initWithNibName(QStringLiteral("TarnoMenuController"), view(),
                                                            m_chrome->scalePopupMenuButton, true);
    if (!m_menuController)
        return;
    m_menuController->setDelegate(this);
    for (const QString &title : ZoomSteps::menuTitles())
        m_menuController->addMenuItem(title);
    // The button's tag serves as the index of the entry to select, so it has to follow the order
    // of ZoomSteps::menuTitles.
    m_menuController->selectItemAtIndex(int(m_chrome->scalePopupMenuButton->tag()));
}

// Entries were added in the order of ZoomSteps::menuTitles, so the index goes to applyZoomStep as
// the zoom step without conversion.
void ImageViewerBase::menuItem(TarnoMenuItem *, int index, TarnoMenuController *sender)
{
    applyZoomStep(index);
    tarnoMenuControllerShouldRemove(sender);
}

void ImageViewerBase::tarnoMenuControllerShouldRemove(TarnoMenuController *sender)
{
    // The sender may still be running the call that led here, so it must not be deleted directly.
    if (sender)
        sender->deleteLater();
    view()->setFocus();
}

void ImageViewerBase::scaleup()
{
    const float percent = zoomPercent(true);
    // A negative percentage means that there is nothing to zoom; 0 still counts as a value.
    // scaleDown follows the same rule.
    if (percent >= 0)
        applyZoomStep(ZoomSteps::stepUp(percent));
}

void ImageViewerBase::scaleDown()
{
    const float percent = zoomPercent(false);
    if (percent >= 0)
        applyZoomStep(ZoomSteps::stepDown(percent));
}

// A number outside 1 to 5 changes neither the background nor m_selectedThemeIdx, so the
// configuration is then written with the theme that was already chosen.
void ImageViewerBase::onBGTheme(int theme)
{
    m_chrome->selectThemeButton(theme);
    if (theme >= 1 && theme <= 5) {
        m_selectedThemeIdx = theme;
        setPageBackground(ImageViewerChrome::themeColor(theme));
    }
    m_state->config()->themeIdx = m_selectedThemeIdx;
}

bool ImageViewerBase::isFullScreen() const
{
    return m_window && (m_window->windowState() & Qt::WindowFullScreen);
}

void ImageViewerBase::toggleFullscreen()
{
    // The exclusive or flips the full-screen bit alone, so a maximized window keeps its other bit
    // and is maximized again afterwards. The resulting state change reaches checkFullScreen
    // through eventFilter.
    if (m_window)
        m_window->setWindowState(m_window->windowState() ^ Qt::WindowFullScreen);
}

// Runs at the end of loading and on window state changes. Panels are closed before the bars
// change, and the page is fitted last, when the bars have their new state.
void ImageViewerBase::checkFullScreen()
{
    closePanelsForFullScreen();
    m_chrome->applyFullScreen(isFullScreen());
    viewFrameDidChange();
}

void ImageViewerBase::showMenuOnFullScreen()
{
    // A header shown by the button and the tracking area exclude each other: showing the header
    // removes the area, hiding it puts the area back.
    if (!m_chrome->headerShown()) {
        m_chrome->removeHeaderTrackingArea();
        m_chrome->setHeaderShown(true);
    } else {
        m_chrome->addHeaderTrackingArea();
        m_chrome->setHeaderShown(false);
    }
    viewFrameDidChange();
}

// Watches the window, the view, the page view and the widgets marked by keepWheel. m_chrome is
// tested because the view is watched before the chrome exists. Apart from the wheel, events are
// only observed and go on to BaseViewer.
bool ImageViewerBase::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::WindowStateChange) {
        // Qt reports only after the change: the "will" steps run here.
        if (isFullScreen())
            m_chrome->addHeaderTrackingArea();
        else
            m_chrome->removeHeaderTrackingArea();
        // Also reached when the window is minimized or maximized, so checkFullScreen has to cope
        // with an unchanged full-screen state.
        checkFullScreen();
    } else if (m_chrome && watched == m_chrome->pageView && event->type() == QEvent::Resize) {
        viewFrameDidChange();
    } else if (watched == view() && event->type() == QEvent::Resize) {
        layOutPanels();
    } else if (event->type() == QEvent::Wheel && watched->property(KeepsWheel).toBool()) {
        // Both steps are needed: returning true keeps the widget from handling the wheel, and
        // accepting the event keeps Qt from offering it to the parent widget.
        event->accept();
        return true;
    }
    return BaseViewer::eventFilter(watched, event);
}

// ---- Bookmarks and the bookmark list

void ImageViewerBase::bookmark()
{
    if (!hasPages())
        return;
    // Made for, and looked for on, the current page only.
    if (!bookMarkShown()) {
        // The mark follows the result: it changes only when m_state reports that the bookmark was
        // added or removed.
        if (m_state->addBookmark(m_currentPage, m_pageCount))
            m_chrome->bookMarkImageView->show();
    } else if (m_state->removeBookmark(m_currentPage)) {
        m_chrome->bookMarkImageView->hide();
    }
    // Comes before the list is filled again, since prepareScrapListViewData reads its records from
    // m_state.
    if (m_options.bookmarkResyncsList)
        m_state->syncScrapList();
    if (m_scrapListViewController)
        prepareScrapListViewData();
}

// eventFilter looks for this property. Calling this again for the same widget is harmless, because
// Qt does not install the same filter twice.
void ImageViewerBase::keepWheel(QWidget *widget)
{
    widget->setProperty(KeepsWheel, true);
    widget->installEventFilter(this);
}

void ImageViewerBase::placePanel(QWidget *panel)
{
    m_chrome->setOverlayVisible(true);
    fillView(panel);
    panel->show();
    // Raised last, so that the panel lies over the overlay switched on above.
    panel->raise();
}

void ImageViewerBase::layOutPanels()
{
    // An entry turns null when its panel is deleted, so these are dropped before the loop below
    // uses the pointers.
    m_viewFillingPanels.removeAll(nullptr);
    if (m_viewFillingPanels.isEmpty())
        return;
    // The chrome has just raised its bars (the bookmark mark among them, at
    // the right edge where a panel's box stands): the open panels go back
    // over them, and the open alerts over the panels.
    for (const QPointer<QWidget> &panel : std::as_const(m_viewFillingPanels)) {
        // Panels are raised in the order in which they were added, so the last one added ends on
        // top.
        panel->setGeometry(view()->rect());
        panel->raise();
    }
    for (ViewerAlertPanel *alert : view()->findChildren<ViewerAlertPanel *>(Qt::FindDirectChildrenOnly)) {
        if (!alert->isHidden())
            alert->raise();
    }
}

void ImageViewerBase::fillView(QWidget *panel)
{
    keepWheel(panel);
    panel->setGeometry(view()->rect());
    m_viewFillingPanels.removeAll(nullptr);
    // A panel placed again stays listed once and keeps its old position in the order used by
    // layOutPanels.
    if (!m_viewFillingPanels.contains(panel))
        m_viewFillingPanels.append(panel);
}

void ImageViewerBase::onClickScrapListView()
{
    closePanelsForScrapList();
    if (m_scrapListViewController)
        closeScrapListView();
    else
        showScrapListView();
}

void ImageViewerBase::showScrapListView()
{
    m_scrapListViewController = new ViewerScrapListViewController(view());
    m_scrapListViewController->setDelegate(this);
    m_scrapListViewController->redoUndoCheck(!m_chrome->prevHistoryButton->isHidden()
                                             || !m_chrome->nextHistoryButton->isHidden());
    placePanel(m_scrapListViewController);
    // Synchronised before the list is filled, so that it opens with the current bookmarks.
    m_state->syncScrapList();
    prepareScrapListViewData();
}

QVariant ImageViewerBase::bookmarkPicture(int) const
{
    return QString();
}

void ImageViewerBase::prepareScrapListViewData()
{
    if (!m_scrapListViewController)
        return;
    const auto records = m_state->scrapListArray();
    QList<QVariantMap> images;
    // Adds one entry per record in the same order, so that records and images match by index.
    for (const auto &record : records)
        images << QVariantMap{{QStringLiteral("image"), bookmarkPicture(record->fileIndex)},
                              {QStringLiteral("pageNo"), QString::number(record->fileIndex)}};
    m_scrapListViewController->doStartWithSourceData(records, images);
}

void ImageViewerBase::closeScrapListView()
{
    dropView(m_scrapListViewController);
    panelClosed(m_chrome->scrapButton);
}

void ImageViewerBase::panelClosed(OrvelButton *button)
{
    button->mouseExited();
    m_chrome->setOverlayVisible(false);
    view()->setFocus();
}

// A page outside the book is ignored without an alert: in a book of 20 pages, 0 and 21 do nothing.
void ImageViewerBase::pageMove(int page)
{
    if (page < 1 || page > m_pageCount)
        return;
    jumpTo(page);
    view()->setFocus();
}

void ImageViewerBase::bookMarkEditComplete(const QList<std::shared_ptr<CoreBookAnnotation>> &deleted)
{
    m_state->deleteBookmarks(deleted);
    // Showing the current page again refreshes its bookmark mark, which may have stood for a
    // bookmark just deleted.
    if (hasPages())
        onMovePage(m_currentPage);
}

// Only asks, as the next two methods do. The deletion follows from the answer, when m_state calls
// deleteConfirmed with the kind of the alert.
void ImageViewerBase::showDeleteBookmarkAlert()
{
    m_state->showAlert(ImageViewerBookState::DeleteBookmarkAlert, view());
}

void ImageViewerBase::showDeleteAllAlert()
{
    m_state->showAlert(ImageViewerBookState::DeleteAllAlert, view());
}

void ImageViewerBase::showDeleteSelectedItemAlert()
{
    m_state->showAlert(ImageViewerBookState::SelectionDeleteAlert, view());
}

// ---- Alerts

void ImageViewerBase::alertYesButtonReturn()
{
    // m_state keeps track of the open alerts, so the answers are passed on to it and not
    // interpreted here.
    m_state->alertYesButtonReturn();
}

void ImageViewerBase::alertOtherReturn()
{
    m_state->alertOtherReturn();
}

void ImageViewerBase::alertConfirmReturn()
{
    m_state->alertConfirmReturn();
}
