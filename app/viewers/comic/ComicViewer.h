#pragma once

#include "BaseImageBaseView.h"
#include "BaseViewer.h"
#include "CenteringClipView.h"
#include "ImageViewerBookState.h"
#include "OrvelCustomeScrollView.h"
#include "TarnoMenuController.h"
#include "ViewerEvent.h"
#include "ViewerPageIndicator.h"
#include "ViewerPageScroller.h"
#include "ViewerPageSliderDelegate.h"
#include "ViewerScrapListViewController.h"
#include "ViewerScrapListViewControllerDelegate.h"
#include "ViewerThumbnailListViewController.h"
#include "ViewerThumbnailListViewControllerDelegate.h"

#include <QPointF>
#include <QPointer>
#include <QSizeF>

#include <memory>

class CoreBookInfo;
class ImageViewerChrome;
class QTimer;
struct Notification;

// The comic viewer: the page images of a comic book in a scroll view, one
// page or a spread of two at a time, read left to right or right to left,
// with the image viewers' chrome, eleven zoom steps, five themes, full
// screen, page bookmarks, the bookmark list and the page thumbnail panel.
// The main window creates it with the book record, places view() and calls
// readyToStart.
class ComicViewer : public BaseViewer,
                    public ViewerPageSliderDelegate,
                    public ViewerScrapListViewControllerDelegate,
                    public ViewerThumbnailListViewControllerDelegate,
                    public TarnoMenuControllerDelegate {
    Q_OBJECT

public:
    explicit ComicViewer(const std::shared_ptr<CoreBookInfo> &bookInfo, QObject *parent = nullptr);
    ~ComicViewer() override;

    // ---- BaseViewer
    void doStart() override;
    void readyToStart() override;
    void keyEvent(const QString &keyName) override;
    // Keys come from the "viewerKeyboard" notification only.
    void keyDown(QKeyEvent *event) override;
    void readyToCloseViewer() override;

    // ---- Pages
    void onMovePage(int page);
    void moveToPreviousPage();
    void moveToNextPage();
    // The arrows: towards the page on the left or on the right.
    void onPrevious();
    void onNext();
    void onPageMove();
    void prevHistoryPage();
    void nextHistoryPage();
    void onPageHistoryUI(bool back, int page);
    void pageSliding(int value);
    void pageSlidingDidStart(ViewerPageSlider *slider) override;
    void pageSlidingDidFinish(ViewerPageSlider *slider) override;
    void gotoBookshelf();
    // Saves and takes the viewer apart; the caller posts its notification.
    void closeThis();
    void saveReadPageInfo();

    // ---- Layout, direction, zoom and themes
    void adjustImageViewPositionForScaleFactor(int step);
    void scaleAtFactor(int step);
    void changePageMode(int mode);
    void doChangePageMode(int mode);
    void setPageDirection(int direction);
    void togglePageOrder();
    void showScalingMenu();
    void scaleup();
    void scaleDown();
    void onBGTheme(int theme);
    void firstPageTwoMode();
    void onClickSetting();
    void toggleFullscreen();
    void showMenuOnFullScreen();
    void checkFullScreen();
    bool isFullScreen() const;
    void allMenuClosed();
    void menuItem(TarnoMenuItem *item, int index, TarnoMenuController *sender) override;
    void tarnoMenuControllerShouldRemove(TarnoMenuController *sender) override;

    // ---- Bookmarks and panels
    void bookmark();
    void onClickScrapListView();
    void showScrapListView();
    void prepareScrapListViewData();
    void showThumbnailList();
    void pageMove(int page) override;
    void bookMarkEditComplete(const QList<std::shared_ptr<CoreBookAnnotation>> &deleted) override;
    void closeScrapListView() override;
    void showDeleteBookmarkAlert() override;
    void showDeleteAllAlert() override;
    void showDeleteSelectedItemAlert() override;
    void viewerPageSelected(int page, ViewerThumbnailListViewController *panel) override;
    void viewerThumbnailTableViewDidClose(ViewerThumbnailListViewController *panel) override;

    // ---- Alerts
    void alertYesButtonReturn();
    void alertOtherReturn();
    void alertConfirmReturn();

    // ---- Input, as the root view's notifications deliver it; `from` is
    // the notification's origin ("keyDown" for a key of the window).
    void viewerKeyboard(const ViewerEvent &evt, const QString &from = QStringLiteral("keyDown"));
    void mouseScrollWheel(const ViewerEvent &evt);
    void mouseDragDown(const ViewerEvent &evt);
    void mouseDragMove(const ViewerEvent &evt);
    void mouseDragUp(const ViewerEvent &evt);

    // ---- State, for the host and tests
    std::shared_ptr<CoreBookInfo> bookInfo() const { return m_bookInfo; }
    ImageViewerBookState *bookState() const { return m_state; }
    ImageViewerChrome *chrome() const { return m_chrome; }
    BaseImageBaseView *imageBaseView() const { return m_imageBaseView; }
    OrvelCustomeScrollView *pageScrollView() const { return m_pageScrollView; }
    CenteringClipView *clipView() const { return m_clipView; }
    ViewerScrapListViewController *scrapListViewController() const { return m_scrapListViewController; }
    ViewerThumbnailListViewController *thumbnailListViewController() const { return m_thumbnailListViewController; }
    ViewerPageIndicator *pageIndicator() const { return m_pageIndicator; }
    int pageCount() const { return m_pageCount; }
    int currentPage() const { return m_currentPage; }
    int prevPage() const { return m_prevPage; }
    int pageMode() const;
    int pageDirection() const;
    int scaleFactor() const { return m_scaleFactor; }
    int selectedThemeIdx() const { return m_selectedThemeIdx; }
    int selectedFirstPageTwoPage() const { return m_selectedFirstPageTwoPage; }
    QSizeF baseSize() const { return m_baseSize; }
    bool alreadyScrollMeet() const { return m_alreadyScrollMeet; }
    bool isStarted() const { return m_started; }
    bool bookmarkShown() const;
    // The spec-style scroll point: x from the left, y from the bottom.
    QPointF currentScrollPoint() const { return m_currentScrollPoint; }

    // The wheel's arming window (2.0 s) and the page-order overlay's time
    // (1.5 s); tests shorten them.
    void setWheelArmingInterval(int milliseconds);
    void setViewOrderOverlayInterval(int milliseconds);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void saveReadingState() override;
    int viewType() const override;

private:
    void start();
    void loadFailed(quint32 type, qint64 result);
    void connectControls();
    void addAllNotification();
    void removeAllNotification() override;
    void viewFrameDidChange();
    void scrollToPoint(const QPointF &point);
    void prefetchNeighbours();
    void armWheel();
    void wheelMovement(int dy);
    void showViewOrderBack(int direction);
    void jumpTo(int page);
    QSizeF readBaseSize() const;
    bool hasPages() const { return m_pageCount > 0 && m_imageBaseView; }

    std::shared_ptr<CoreBookInfo> m_bookInfo;
    ImageViewerBookState *m_state = nullptr;
    ImageViewerChrome *m_chrome = nullptr;
    QPointer<BaseImageBaseView> m_imageBaseView;
    QPointer<OrvelCustomeScrollView> m_pageScrollView;
    QPointer<CenteringClipView> m_clipView;
    QPointer<ViewerPageScroller> m_verticalScroller;
    QPointer<ViewerPageScroller> m_horizontalScroller;
    QSizeF m_baseSize;
    int m_pageCount = 0;
    int m_currentPage = 1;
    int m_prevPage = 0;
    int m_nextPage = 0;
    int m_scaleFactor = 0;
    int m_selectedThemeIdx = 1;
    int m_selectedFirstPageTwoPage = 0;
    bool m_isFirstPage = false;
    bool m_isLasePage = false;
    bool m_alreadyScrollMeet = false;
    QTimer *m_checkScrollTimer = nullptr;
    QTimer *m_viewOrderTimer = nullptr;
    int m_wheelAccumulated = 0;
    int m_gesturePixels = 0;
    bool m_gestureTurned = false;
    QPointF m_mouseDownPoint;
    QPointF m_currentScrollPoint;
    QPointer<ViewerScrapListViewController> m_scrapListViewController;
    QPointer<ViewerThumbnailListViewController> m_thumbnailListViewController;
    QPointer<TarnoMenuController> m_menuController;
    QPointer<ViewerPageIndicator> m_pageIndicator;
    QPointer<QWidget> m_window;
    bool m_observing = false;
    bool m_started = false;
    bool m_closed = false;
};
