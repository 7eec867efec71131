#pragma once

#include "ContentsDataLoader.h"
#include "ImageViewerBase.h"
#include "PDFViewerPageIndicator.h"
#include "PdfOutlineLoader.h"
#include "SearchViewController.h"
#include "SearchViewControllerDelegate.h"
#include "TarnoPDFView.h"
#include "ViewerTOCViewController.h"
#include "ViewerTOCViewControllerDelegate.h"

#include <QPointF>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>

#include <memory>

class CoreBookInfo;
class QTimer;
struct Notification;

// The PDF viewer: the pages of a PDF book in a TarnoPDFView with the
// image viewers' chrome around it, one or two pages at a time, eleven zoom
// steps, five themes, full screen, page bookmarks, the outline, the
// bookmark list and the search panel. The main window creates it with the
// book record, places view() and calls readyToStart.
class PDFViewer : public ImageViewerBase,
                  public ViewerTOCViewControllerDelegate,
                  public SearchViewControllerDelegate {
    Q_OBJECT

public:
    enum SideView { AllSideViews = 0, OutlineSideView = 1, ScrapListSideView = 2, SearchSideView = 3, SettingSideView = 4 };

    explicit PDFViewer(const std::shared_ptr<CoreBookInfo> &bookInfo, QObject *parent = nullptr);
    ~PDFViewer() override;

    // ---- BaseViewer
    void keyEvent(const QString &keyName) override;
    void keyDown(QKeyEvent *event) override;

    // ---- Layout, zoom and themes
    void scaleAtFactor();
    void changePageMode(int mode) override;
    void firstPageTwoMode() override;
    void onClickSetting() override;
    void OnBtnToggleFullscreen();

    // ---- Side panels
    void showTOC();
    void showSearchStringViewController();
    void closeMenuAll();
    void closeSideView(int kind);
    bool findAndCloseOpenSideView();
    void gotoPDFPageNumber(int page, ViewerTOCViewController *panel) override;
    void doPDFAction(const QString &action, ViewerTOCViewController *panel) override;
    void viewerTOCViewDidClose(ViewerTOCViewController *panel) override;
    void colorPDFText(const PdfSelection &selection, SearchViewController *panel) override;
    void highlightSelections(const QList<PdfSelection> &selections, SearchViewController *panel) override;
    void viewerPageSelected(int page, SearchViewController *panel) override;
    void searchViewControllerDidClose(SearchViewController *panel) override;

    // ---- Links
    void PDFViewWillClickOnLink(const QUrl &url);

    // The chapter title of the outline list for a page.
    static QString chapterTitle(const QList<QVariantMap> &indexTocArray, int page);

    // ---- State, for the host and tests
    TarnoPDFView *pdfView() const { return m_pdfView; }
    int pageMode() const override { return m_pageMode; }
    bool blockMovePage() const { return m_blockMovePage; }
    // The outline flattened in order: {"title", "page"} (page "0" for an
    // entry without a destination); empty until the outline has been read
    // off the GUI thread.
    QList<QVariantMap> indexTocArray() const { return m_indexTocArray; }
    // The reader of the outline, from the start until the viewer closes.
    PdfOutlineLoader *outlineLoader() const { return m_outlineLoader; }
    ViewerTOCViewController *tocViewController() const { return m_tocViewController; }
    SearchViewController *searchTextViewController() const { return m_searchTextViewController; }
    PDFViewerPageIndicator *pageIndicator() const { return static_cast<PDFViewerPageIndicator *>(m_pageIndicator.data()); }
    double pdfDocViewWidth() const { return m_pdfDocViewWidth; }
    double pdfDocViewHeight() const { return m_pdfDocViewHeight; }
    // The page-turn pause (0.2 s); tests shorten it.
    static void setPageTurnPauseForTests(int milliseconds);

    // ---- Input, as the root view's notifications deliver it
    void handleKey(const ViewerEvent &evt);
    void viewerKeyboard(const ViewerEvent &evt, const QString &from = QStringLiteral("keyDown")) override;
    void mouseScrollWheel(const ViewerEvent &evt) override;
    void mouseDragDown(const ViewerEvent &evt) override;
    void mouseDragMove(const ViewerEvent &evt) override;

signals:
    // A press outside every page, passed on to the window behind.
    void mouseDownPassedOn(const QPointF &location);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

    void start() override;
    // The rest of the start, once the documents are open.
    void startWithDocuments(ContentsDataLoader::PdfDocuments opened);
    bool hasPageView() const override { return m_pdfView; }
    void showPages(int page) override;
    void didMovePage() override { scaleAtFactor(); }
    int pageForTypedNumber(int number) const override;
    double scrollTop() const override { return m_pdfDocViewHeight; }
    void scrollToPoint(const QPointF &point) override;
    void applyZoomStep(int step) override;
    float zoomPercent(bool up) const override;
    void setPageBackground(const QColor &color) override;
    void viewFrameDidChange() override;
    void closePanelsForFullScreen() override { closeSideView(AllSideViews); }
    void closePanelsForScrapList() override { closeSideView(ScrapListSideView); }
    ViewerPageIndicator *makePageIndicator(ViewerPageSlider *slider) override;
    void describeSliderPage(int page) override;
    void willUnload() override;
    void closePageView() override;
    QWidget *openPanel() const override;

private:
    void changedPage(const Notification &notification);
    void outlineLoaded();
    void startPageTimer();
    void scrollEvent(const ViewerEvent &evt);
    bool sholdMovePage(const ViewerEvent &evt);
    void changeDocViewSize();
    void checkSelectAnnotaion(const ViewerEvent &evt);
    void showTocViewController();
    void closeTocViewController();
    void showSearchView();
    void closeSearchView();

    QPointer<TarnoPDFView> m_pdfView;
    int m_pageMode = 2;
    bool m_blockMovePage = true;
    bool m_isTimerWorking = false;
    QTimer *m_checkScrollTimer = nullptr;
    double m_pdfDocViewWidth = 0;
    double m_pdfDocViewHeight = 0;
    QPointer<PdfOutlineLoader> m_outlineLoader;
    QList<QVariantMap> m_indexTocArray;
    QPointer<ViewerTOCViewController> m_tocViewController;
    QPointer<SearchViewController> m_searchTextViewController;
};
