#pragma once

#include "BaseViewer.h"
#include "ImageViewerBookState.h"
#include "ImageViewerChrome.h"
#include "TarnoMenuController.h"
#include "ViewerEvent.h"
#include "ViewerPageIndicator.h"
#include "ViewerPageSliderDelegate.h"
#include "ViewerScrapListViewController.h"
#include "ViewerScrapListViewControllerDelegate.h"

#include <QPointF>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <memory>

class CoreBookInfo;
class OrvelButton;
class QColor;

// What the PDF and comic viewers do alike: the book state and the chrome
// around the pages, page moves with their alerts and history, the page
// field, the slider with its indicator, zoom steps, themes, full screen,
// page bookmarks with the bookmark list, the alerts' answers and closing.
// A viewer adds its page view through the hooks below and keeps only what
// differs.
class ImageViewerBase : public BaseViewer,
                        public ViewerPageSliderDelegate,
                        public ViewerScrapListViewControllerDelegate,
                        public TarnoMenuControllerDelegate {
    Q_OBJECT

public:
    struct Options {
        // "PDF" or "CPUB": where the global reading settings are kept.
        QString configKey;
        ImageViewerBookState::Options state;
        ImageViewerChrome::Options chrome;
        // The history button names no page below 1.
        bool historyPageAtLeastOne = false;
        // A bookmark press asks the store for the bookmarks again.
        bool bookmarkResyncsList = false;
        // The slider's page indicator: its height, its gap above the
        // footer and its placement's constants (PagePairing::indicatorX).
        int indicatorHeight = 64;
        int indicatorGap = 6;
        int indicatorPageDivisor = 50;
        int indicatorRightInset = 97;
    };

    ImageViewerBase(const QString &nibName, const std::shared_ptr<CoreBookInfo> &bookInfo, const Options &options,
                    QObject *parent = nullptr);
    ~ImageViewerBase() override;

    // ---- BaseViewer
    void doStart() override;
    void readyToStart() override;
    // Saves the book and the settings and releases the loader's book.
    void readyToCloseViewer() override;

    // ---- Pages
    // Shows page p, or the first-page or end-of-book alert for a page
    // outside the book (or after a turn past either end).
    void onMovePage(int page);
    // One page or spread back or on, in reading order.
    void moveToPreviousPage();
    void moveToNextPage();
    // The arrows; in reading order unless a viewer turns them round.
    virtual void onPrevious();
    virtual void onNext();
    void onPageMove();
    void prevHistoryPage();
    void nextHistoryPage();
    void onPageHistoryUI(bool back, int page);
    void pageSlidingDidStart(ViewerPageSlider *slider) override;
    void pageSliding(int value);
    void pageSlidingDidFinish(ViewerPageSlider *slider) override;
    void gotoBookshelf();
    // Saves and takes the viewer apart; the caller posts its notification.
    void closeThis();
    void saveReadPageInfo();

    // ---- Zoom, themes, full screen
    void showScalingMenu();
    void menuItem(TarnoMenuItem *item, int index, TarnoMenuController *sender) override;
    void tarnoMenuControllerShouldRemove(TarnoMenuController *sender) override;
    void scaleup();
    void scaleDown();
    // Theme 1-5; any other number selects no button.
    void onBGTheme(int theme);
    bool isFullScreen() const;
    void toggleFullscreen();
    // The controls whose answers differ between the viewers.
    virtual void changePageMode(int mode) = 0;
    virtual void firstPageTwoMode() = 0;
    virtual void onClickSetting() = 0;
    void showMenuOnFullScreen();
    void checkFullScreen();

    // ---- Bookmarks and the bookmark list
    void bookmark();
    void onClickScrapListView();
    void showScrapListView();
    void prepareScrapListViewData();
    void closeScrapListView() override;
    void pageMove(int page) override;
    void bookMarkEditComplete(const QList<std::shared_ptr<CoreBookAnnotation>> &deleted) override;
    void showDeleteBookmarkAlert() override;
    void showDeleteAllAlert() override;
    void showDeleteSelectedItemAlert() override;

    // ---- Alerts (answers of the open alerts)
    void alertYesButtonReturn();
    void alertOtherReturn();
    void alertConfirmReturn();

    // ---- Input, as the root view's notifications deliver it; `from` is
    // the notification's origin ("keyDown" for a key of the window).
    virtual void viewerKeyboard(const ViewerEvent &evt, const QString &from = QStringLiteral("keyDown")) = 0;
    virtual void mouseScrollWheel(const ViewerEvent &evt) = 0;
    virtual void mouseDragDown(const ViewerEvent &evt);
    virtual void mouseDragMove(const ViewerEvent &evt) = 0;
    void mouseDragUp(const ViewerEvent &evt);

    // ---- State, for the host and tests
    std::shared_ptr<CoreBookInfo> bookInfo() const { return m_bookInfo; }
    ImageViewerBookState *bookState() const { return m_state; }
    ImageViewerChrome *chrome() const { return m_chrome; }
    ViewerScrapListViewController *scrapListViewController() const { return m_scrapListViewController; }
    int pageCount() const { return m_pageCount; }
    int currentPage() const { return m_currentPage; }
    int prevPage() const { return m_prevPage; }
    int nextPage() const { return m_nextPage; }
    virtual int pageMode() const = 0;
    int pageDirection() const;
    int scaleFactor() const { return m_scaleFactor; }
    int selectedThemeIdx() const { return m_selectedThemeIdx; }
    int selectedFirstPageTwoPage() const { return m_selectedFirstPageTwoPage; }
    bool isStarted() const { return m_started; }
    bool bookMarkShown() const;
    // The scroll point: x from the left, y from the bottom.
    QPointF currentScrollPoint() const { return m_currentScrollPoint; }

protected:
    // Shows the bookmark mark when a page of the spread from `p` on is marked.
    void showBookmarkMark(int p);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void saveReadingState() override;
    int viewType() const override;
    void removeAllNotification() override;

    // ---- Hooks of the viewers
    // Opens the book and builds the page view (run after doStart's pause).
    virtual void start() = 0;
    // The page view exists (not before the start, after a failed load or
    // after closing).
    virtual bool hasPageView() const = 0;
    // Shows page p in the page view (p is within the book).
    virtual void showPages(int page) = 0;
    // After every onMovePage.
    virtual void didMovePage() {}
    // The zoom step the closing save keeps.
    virtual int zoomStepToSave() const { return m_scaleFactor; }
    // The page field's page for a typed page number.
    virtual int pageForTypedNumber(int number) const { return number; }
    // The bottom-based scroll point's top, and scrolling to a point.
    virtual double scrollTop() const = 0;
    virtual void scrollToPoint(const QPointF &point) = 0;
    // Zoom: applies step 0-10; the shown scale in percent for a step up or
    // down, negative when there is none.
    virtual void applyZoomStep(int step) = 0;
    virtual float zoomPercent(bool up) const = 0;
    virtual void setPageBackground(const QColor &color) = 0;
    // The page area changed its size.
    virtual void viewFrameDidChange() = 0;
    // Closes what full screen and the bookmark list must not leave open.
    virtual void closePanelsForFullScreen() = 0;
    virtual void closePanelsForScrapList() = 0;
    // A bookmark row's picture (a QImage, or an empty text for none).
    virtual QVariant bookmarkPicture(int page) const;
    // Creates and places the slider's page indicator; names the page's
    // chapter while the slider moves.
    virtual ViewerPageIndicator *makePageIndicator(ViewerPageSlider *slider) = 0;
    // Gives the indicator the current page's texts and its place above the
    // slider, as a move of the slider does.
    void fillPageIndicator(ViewerPageIndicator *indicator, ViewerPageSlider *slider) const;
    virtual void describeSliderPage(int) {}
    // Before the loader releases the book; after the viewer is taken apart.
    virtual void willUnload() {}
    virtual void closePageView() = 0;
    // The panel that takes Escape (and no other key), null when none.
    virtual QWidget *openPanel() const { return m_scrapListViewController; }

    // ---- Shared steps
    bool hasPages() const { return m_pageCount > 0 && hasPageView(); }
    void loadFailed(quint32 type, qint64 result);
    // The page field, page count, slider and zoom button once the book has
    // loaded.
    void setUpPageControls();
    // The window title and the tool bar's images.
    void showBookControls();
    // The last step of the start.
    void endStart();
    void connectControls();
    void addAllNotification();
    void jumpTo(int page);
    void turnPage(bool forward);
    // An open alert takes every key, an open panel only Escape: true when
    // one of them took the key.
    bool keyTakenByAlertOrPanel(const ViewerEvent &evt);
    // Counts the wheel in whole movements: a notch (120) is one, and a
    // touchpad gesture moves once; `move` gets +1 upwards, -1 downwards.
    void countWheelMovements(const ViewerEvent &evt, const std::function<void(int)> &move);
    void placePanel(QWidget *panel);
    // Lays a panel over the viewer's whole view and keeps it there when the
    // view changes size (a resized window, full screen), so that its box
    // stays inside the window; the panel keeps the wheels that reach it.
    void fillView(QWidget *panel);
    void layOutPanels();
    // The widget keeps every wheel that reaches it, its children's unused
    // ones included, so that they do not go on to the pages behind.
    void keepWheel(QWidget *widget);
    // After a panel closed: its button loses its hover look, the overlay
    // goes and the keys come back to the viewer.
    void panelClosed(OrvelButton *button);
    // Hides a view and deletes it once the present event is done (it may be
    // closing from inside one of its own callbacks).
    template <typename View>
    static void dropView(QPointer<View> &view)
    {
        if (!view)
            return;
        view->hide();
        view->deleteLater();
        view = nullptr;
    }

    Options m_options;
    std::shared_ptr<CoreBookInfo> m_bookInfo;
    ImageViewerBookState *m_state = nullptr;
    ImageViewerChrome *m_chrome = nullptr;
    int m_pageCount = 0;
    int m_currentPage = 0;
    int m_prevPage = 0;
    int m_nextPage = 0;
    int m_scaleFactor = 0;
    int m_selectedThemeIdx = 1;
    int m_selectedFirstPageTwoPage = 0;
    bool m_isFirstPage = false;
    bool m_isLasePage = false;
    int m_wheelAccumulated = 0;
    int m_gesturePixels = 0;
    bool m_gestureTurned = false;
    QPointF m_mouseDownPoint;
    QPointF m_currentScrollPoint;
    QPointer<ViewerScrapListViewController> m_scrapListViewController;
    QPointer<TarnoMenuController> m_menuController;
    QPointer<ViewerPageIndicator> m_pageIndicator;
    QPointer<QWidget> m_window;
    QList<QPointer<QWidget>> m_viewFillingPanels;
    bool m_observing = false;
    bool m_started = false;
    bool m_closed = false;
};
