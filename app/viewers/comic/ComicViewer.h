#pragma once

#include "BaseImageBaseView.h"
#include "CenteringClipView.h"
#include "ImageViewerBase.h"
#include "OrvelCustomeScrollView.h"
#include "ViewerPageScroller.h"
#include "ViewerThumbnailListViewController.h"
#include "ViewerThumbnailListViewControllerDelegate.h"

#include <QHash>
#include <QPointF>
#include <QPointer>
#include <QSet>
#include <QSizeF>

#include <memory>

class CoreBookInfo;
class QTimer;

// The comic viewer: the page images of a comic book in a scroll view, one
// page or a spread of two at a time, read left to right or right to left,
// with the image viewers' chrome, eleven zoom steps, five themes, full
// screen, page bookmarks, the bookmark list and the page thumbnail panel.
// The main window creates it with the book record, places view() and calls
// readyToStart.
class ComicViewer : public ImageViewerBase, public ViewerThumbnailListViewControllerDelegate {
    Q_OBJECT

public:
    explicit ComicViewer(const std::shared_ptr<CoreBookInfo> &bookInfo, QObject *parent = nullptr);
    ~ComicViewer() override;

    // ---- BaseViewer
    void keyEvent(const QString &keyName) override;
    // Keys come from the "viewerKeyboard" notification only.
    void keyDown(QKeyEvent *event) override;

    // ---- Pages
    // The arrows: towards the page on the left or on the right.
    void onPrevious() override;
    void onNext() override;

    // ---- Layout, direction, zoom and themes
    void adjustImageViewPositionForScaleFactor(int step);
    void scaleAtFactor(int step);
    void changePageMode(int mode) override;
    void doChangePageMode(int mode);
    void setPageDirection(int direction);
    void togglePageOrder();
    void firstPageTwoMode() override;
    void onClickSetting() override;
    void allMenuClosed();

    // ---- Thumbnails
    void showThumbnailList();
    void viewerPageSelected(int page, ViewerThumbnailListViewController *panel) override;
    void viewerThumbnailTableViewDidClose(ViewerThumbnailListViewController *panel) override;

    // ---- Input, as the root view's notifications deliver it; `from` is
    // the notification's origin ("keyDown" for a key of the window).
    void viewerKeyboard(const ViewerEvent &evt, const QString &from = QStringLiteral("keyDown")) override;
    void mouseScrollWheel(const ViewerEvent &evt) override;
    void mouseDragMove(const ViewerEvent &evt) override;

    // ---- State, for the host and tests
    BaseImageBaseView *imageBaseView() const { return m_imageBaseView; }
    OrvelCustomeScrollView *pageScrollView() const { return m_pageScrollView; }
    CenteringClipView *clipView() const { return m_clipView; }
    ViewerThumbnailListViewController *thumbnailListViewController() const { return m_thumbnailListViewController; }
    ViewerPageIndicator *pageIndicator() const { return m_pageIndicator; }
    int pageMode() const override;
    QSizeF baseSize() const { return m_baseSize; }
    bool alreadyScrollMeet() const { return m_alreadyScrollMeet; }
    bool bookmarkShown() const { return bookMarkShown(); }

    // The wheel's arming window (2.0 s) and the page-order overlay's time
    // (1.5 s); tests shorten them.
    void setWheelArmingInterval(int milliseconds);
    void setViewOrderOverlayInterval(int milliseconds);

protected:
    void start() override;
    bool hasPageView() const override { return m_imageBaseView; }
    void showPages(int page) override;
    int zoomStepToSave() const override;
    double scrollTop() const override;
    void scrollToPoint(const QPointF &point) override;
    void applyZoomStep(int step) override;
    float zoomPercent(bool up) const override;
    void setPageBackground(const QColor &color) override;
    void viewFrameDidChange() override;
    void closePanelsForFullScreen() override;
    void closePanelsForScrapList() override;
    QVariant bookmarkPicture(int page) const override;
    ViewerPageIndicator *makePageIndicator(ViewerPageSlider *slider) override;
    void closePageView() override;

private:
    void prefetchNeighbours();
    void armWheel();
    void wheelMovement(int dy);
    void showViewOrderBack(int direction);
    QSizeF readBaseSize() const;
    void bookmarkPictureArrived(int page, const QImage &picture);

    QPointer<BaseImageBaseView> m_imageBaseView;
    QPointer<OrvelCustomeScrollView> m_pageScrollView;
    QPointer<CenteringClipView> m_clipView;
    QPointer<ViewerPageScroller> m_verticalScroller;
    QPointer<ViewerPageScroller> m_horizontalScroller;
    QSizeF m_baseSize;
    bool m_alreadyScrollMeet = false;
    QTimer *m_checkScrollTimer = nullptr;
    QTimer *m_viewOrderTimer = nullptr;
    QPointer<ViewerThumbnailListViewController> m_thumbnailListViewController;
    // Bookmark rows' pictures, decoded on the page workers and kept for the
    // viewer's life, and the pages whose picture is being decoded.
    mutable QHash<int, QImage> m_bookmarkPictures;
    mutable QSet<int> m_bookmarkPicturesAsked;
};
