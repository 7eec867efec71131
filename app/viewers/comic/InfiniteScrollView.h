#pragma once

#include "BaseImageBaseView.h"
#include "PaxelScrollView.h"
#include "ScrollViewPageChangeDelegate.h"
#include "ViewerPageScroller.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include <array>


Q_DECLARE_LOGGING_CATEGORY(lcInfiniteScroll)

// The pages of an image book as one continuous vertical strip. At most 13
// page views live at a time, in a ring where page p takes slot p mod 13;
// as the wheel moves through the strip, the page two ahead (or behind) of
// the reader is loaded on a later turn of the event loop.
//
// Geometry is bottom based, as the strip grows from the bottom: page p sits
// (totalPage − p) page heights above the bottom, page 1 at the top. In Qt's
// top-left coordinates that is (p − 1) heights below the top of a fully
// grown strip; while the strip grows, the scroll value moves by the growth
// so that the pages shown stay in place.
class InfiniteScrollView : public QWidget, public ScrollViewPageChangeDelegate {
    Q_OBJECT
public:
    static constexpr int RingSize = 13;
    static constexpr int Reach = 2;

    InfiniteScrollView(const QRect &frame, qint64 currentPage, const QSizeF &baseSize, int totalPage,
                       QWidget *parent = nullptr);
    ~InfiniteScrollView() override;

    void moveToNextPage(qint64 page);
    void moveToPreviousPage(qint64 page);
    void didScrollWheelWith(QWheelEvent *event) override;
    // Loads one page into its slot; pages outside 1 … totalPage are skipped.
    void loadPage(qint64 page);
    // Moves one page on and loads it.
    void test();
    // Moves one page back; nothing is loaded and every page view stays.
    void test2();

    ViewerPageScroller *verticalScroller() const { return m_verticalScroller; }
    void setVerticalScroller(ViewerPageScroller *scroller);
    ViewerPageScroller *horizontalScroller() const { return m_horizontalScroller; }
    void setHorizontalScroller(ViewerPageScroller *scroller);

    PaxelScrollView *scrollView() const { return m_scrollView; }
    QWidget *contentView() const { return m_contentView; }
    qint64 currentPage() const { return m_currentPage; }
    qint64 totalPage() const { return m_totalPage; }
    // The page view in a slot, null when empty.
    BaseImageBaseView *slot(int index) const;
    // The page a slot's view shows, 0 when empty.
    qint64 pageInSlot(int index) const;
    // The page height: the scroll view's visible height.
    int pageHeight() const;
    // The scroll position as a bottom-based origin (0 is the bottom of the
    // strip).
    int bottomBasedScrollY() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setContentHeight(int height);
    void syncScrollRange();

    QPointer<PaxelScrollView> m_scrollView;
    QPointer<QWidget> m_contentView;
    qint64 m_currentPage = 1;
    QSizeF m_baseSize;
    qint64 m_totalPage = 0;
    std::array<QPointer<BaseImageBaseView>, RingSize> m_images;
    std::array<qint64, RingSize> m_pages{};
    QPointer<ViewerPageScroller> m_verticalScroller;
    QPointer<ViewerPageScroller> m_horizontalScroller;
};
