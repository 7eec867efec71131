#pragma once

#include "BaseKeyboardView.h"
#include "BaseViewer.h"
#include "ViewerTOCViewController.h"
#include "ViewerScrapListViewController.h"
#include "TarnoPDFView.h"
#include "SearchViewController.h"
#include "PDFViewerPageIndicator.h"
#include "ImageViewerBookState.h"
#include "SearchViewControllerDelegate.h"
#include "TarnoMenuController.h"
#include "ViewerEvent.h"
#include "ViewerPageSliderDelegate.h"
#include "ViewerScrapListViewControllerDelegate.h"
#include "ViewerTOCViewControllerDelegate.h"

#include <QPointF>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>

#include <memory>

class CoreBookInfo;
class ImageViewerChrome;
class QTimer;
struct Notification;

// The PDF viewer: the pages of a PDF book in a TarnoPDFView with the
// image viewers' chrome around it, one or two pages at a time, eleven zoom
// steps, five themes, full screen, page bookmarks, the outline, the
// bookmark list and the search panel. The main window creates it with the
// book record, places view() and calls readyToStart.
class PDFViewer : public BaseViewer,
                  public ViewerPageSliderDelegate,
                  public ViewerScrapListViewControllerDelegate,
                  public ViewerTOCViewControllerDelegate,
                  public SearchViewControllerDelegate,
                  public TarnoMenuControllerDelegate {
    Q_OBJECT

public:
    enum SideView { AllSideViews = 0, OutlineSideView = 1, ScrapListSideView = 2, SearchSideView = 3, SettingSideView = 4 };

    explicit PDFViewer(const std::shared_ptr<CoreBookInfo> &bookInfo, QObject *parent = nullptr);
    ~PDFViewer() override;

    // ---- BaseViewer
    void doStart() override;
    void readyToStart() override;
    void keyEvent(const QString &keyName) override;
    void keyDown(QKeyEvent *event) override;
    // Saves the book and the settings and releases the loader's document.
    void readyToCloseViewer() override;

    // ---- Pages (Part of navigation)
    void onMovePage(int page);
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

    // ---- Layout, zoom and themes
    void scaleAtFactor();
    void changePageMode(int mode);
    void showScalingMenu();
    void scaleup();
    void scaleDown();
    // Theme 1-5; any other number selects no button.
    void onBGTheme(int theme);
    void firstPageTwoMode();
    void onClickSetting();
    void OnBtnToggleFullscreen();
    void showMenuOnFullScreen();
    void checkFullScreen();
    bool isFullScreen() const;
    void menuItem(TarnoMenuItem *item, int index, TarnoMenuController *sender) override;
    void tarnoMenuControllerShouldRemove(TarnoMenuController *sender) override;

    // ---- Bookmarks and side panels
    void bookmark();
    void showTOC();
    void onClickScrapListView();
    void showSearchStringViewController();
    void closeMenuAll();
    void closeSideView(int kind);
    bool findAndCloseOpenSideView();
    void pageMove(int page) override;
    void bookMarkEditComplete(const QList<std::shared_ptr<CoreBookAnnotation>> &deleted) override;
    void closeScrapListView() override;
    void showDeleteBookmarkAlert() override;
    void showDeleteAllAlert() override;
    void showDeleteSelectedItemAlert() override;
    void gotoPDFPageNumber(int page, ViewerTOCViewController *panel) override;
    void doPDFAction(const QString &action, ViewerTOCViewController *panel) override;
    void viewerTOCViewDidClose(ViewerTOCViewController *panel) override;
    void colorPDFText(const PdfSelection &selection, SearchViewController *panel) override;
    void highlightSelections(const QList<PdfSelection> &selections, SearchViewController *panel) override;
    void viewerPageSelected(int page, SearchViewController *panel) override;
    void searchViewControllerDidClose(SearchViewController *panel) override;

    // ---- Links
    void PDFViewWillClickOnLink(const QUrl &url);

    // ---- Alerts (answers of the open alerts)
    void alertYesButtonReturn();
    void alertOtherReturn();
    void alertConfirmReturn();

    // The chapter title of the outline list for a page.
    static QString chapterTitle(const QList<QVariantMap> &indexTocArray, int page);

    // ---- State, for the host and tests
    std::shared_ptr<CoreBookInfo> bookInfo() const;
    ImageViewerBookState *bookState() const { return m_state; }
    ImageViewerChrome *chrome() const { return m_chrome; }
    TarnoPDFView *pdfView() const { return m_pdfView; }
    int pageCount() const { return m_pageCount; }
    int currentPage() const { return m_currentPage; }
    int prevPage() const { return m_prevPage; }
    int nextPage() const { return m_nextPage; }
    int pageMode() const { return m_pageMode; }
    int scaleFactor() const { return m_scaleFactor; }
    int selectedThemeIdx() const { return m_selectedThemeIdx; }
    int selectedFirstPageTwoPage() const { return m_selectedFirstPageTwoPage; }
    bool blockMovePage() const { return m_blockMovePage; }
    bool isStarted() const { return m_started; }
    QList<QVariantMap> indexTocArray() const { return m_indexTocArray; }
    ViewerTOCViewController *tocViewController() const { return m_tocViewController; }
    ViewerScrapListViewController *scrapListViewController() const { return m_scrapListViewController; }
    SearchViewController *searchTextViewController() const { return m_searchTextViewController; }
    PDFViewerPageIndicator *pageIndicator() const { return m_pageIndicator; }
    bool bookMarkShown() const;
    QPointF currentScrollPoint() const { return m_currentScrollPoint; }
    double pdfDocViewWidth() const { return m_pdfDocViewWidth; }
    double pdfDocViewHeight() const { return m_pdfDocViewHeight; }
    // The page-turn pause (0.2 s); tests shorten it.
    static void setPageTurnPauseForTests(int milliseconds);

    // ---- Input, as the root view's notifications deliver it
    void handleKey(const ViewerEvent &evt);
    void mouseScrollWheel(const ViewerEvent &evt);
    void mouseDragDown(const ViewerEvent &evt);
    void mouseDragMove(const ViewerEvent &evt);
    void mouseDragUp(const ViewerEvent &evt);

signals:
    // A press outside every page, passed on to the window behind.
    void mouseDownPassedOn(const QPointF &location);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void saveReadingState() override;
    int viewType() const override;

private:
    void start();
    void loadFailed(quint32 type, qint64 result);
    void connectControls();
    void registerObservers();
    void changedPage(const Notification &notification);
    void startPageTimer();
    void scrollEvent(const ViewerEvent &evt);
    bool sholdMovePage(const ViewerEvent &evt);
    void moveScroll(const QPointF &point);
    void changeDocViewSize();
    void checkSelectAnnotaion(const ViewerEvent &evt);
    void viewFrameDidChange();
    void jumpTo(int page);
    void showTocViewController();
    void closeTocViewController();
    void showScrapListView();
    void prepareScrapListViewData();
    void showSearchView();
    void closeSearchView();
    void placePanel(QWidget *panel);
    void closeAndPost();
    bool hasPages() const { return m_pageCount > 0 && m_pdfView; }

    std::shared_ptr<CoreBookInfo> m_bookInfo;
    ImageViewerBookState *m_state = nullptr;
    ImageViewerChrome *m_chrome = nullptr;
    QPointer<TarnoPDFView> m_pdfView;
    int m_pageCount = 0;
    int m_currentPage = 0;
    int m_prevPage = 0;
    int m_nextPage = 0;
    int m_pageMode = 2;
    int m_scaleFactor = 0;
    int m_selectedThemeIdx = 1;
    int m_selectedFirstPageTwoPage = 0;
    bool m_isFirstPage = false;
    bool m_isLasePage = false;
    bool m_blockMovePage = true;
    bool m_isTimerWorking = false;
    QTimer *m_checkScrollTimer = nullptr;
    QPointF m_mouseDownPoint;
    QPointF m_currentScrollPoint;
    double m_pdfDocViewWidth = 0;
    double m_pdfDocViewHeight = 0;
    int m_wheelAccumulated = 0;
    int m_gesturePixels = 0;
    bool m_gestureTurned = false;
    QList<QVariantMap> m_indexTocArray;
    QPointer<ViewerTOCViewController> m_tocViewController;
    QPointer<ViewerScrapListViewController> m_scrapListViewController;
    QPointer<SearchViewController> m_searchTextViewController;
    QPointer<TarnoMenuController> m_menuController;
    QPointer<PDFViewerPageIndicator> m_pageIndicator;
    QPointer<QWidget> m_window;
    bool m_started = false;
    bool m_closed = false;
};
