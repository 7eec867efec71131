#include "InfiniteScrollView.h"

#include "BaseImageBaseView.h"
#include "ColorPalette.h"
#include "Dispatch.h"
#include "PaxelScrollView.h"
#include "ViewerPageScroller.h"

#include <QCoreApplication>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>
#include <limits>

// Off by default: the page loading lines are for developers.
Q_LOGGING_CATEGORY(lcInfiniteScroll, "orvel.viewers.infinitescroll", QtWarningMsg)

InfiniteScrollView::InfiniteScrollView(const QRect &frame, qint64 currentPage, const QSizeF &baseSize, int totalPage,
                                       QWidget *parent)
    : QWidget(parent)
    , m_currentPage(currentPage)
    , m_baseSize(baseSize)
    , m_totalPage(totalPage)
{
    setGeometry(frame);
    m_scrollView = new PaxelScrollView(QRect(QPoint(0, 0), frame.size()), this);
    m_contentView = new QWidget();
    m_contentView->resize(frame.size());
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setWidgetResizable(false);
    m_scrollView->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette palette = m_scrollView->viewport()->palette();
    palette.setColor(QPalette::Window, colorWithHexValue(0x1F2E3E, 1.0));
    m_scrollView->viewport()->setPalette(palette);
    m_scrollView->viewport()->setAutoFillBackground(true);
    m_scrollView->setWidget(m_contentView);
    // The page views span the strip's width, so only the vertical scroller
    // ever has a range; it stays so that the page height never changes.
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScroller(new ViewerPageScroller(Qt::Vertical));
    setHorizontalScroller(new ViewerPageScroller(Qt::Horizontal));
    m_scrollView->setDelegate(this);
    m_scrollView->show();
    // Lays the viewport out now, even before the strip is on screen: page
    // heights come from it.
    QResizeEvent layout(m_scrollView->size(), QSize());
    QCoreApplication::sendEvent(m_scrollView, &layout);
    m_pages.fill(0);

    for (qint64 page = m_currentPage - Reach; page <= m_currentPage + Reach; ++page)
        loadPage(page);
    const int h = pageHeight();
    // (0, (totalPage − currentPage) × h) from the bottom: the current page's
    // top at the top of the view.
    const qint64 bottom = (m_totalPage - m_currentPage) * h;
    syncScrollRange();
    m_scrollView->verticalScrollBar()->setValue(int(m_contentView->height() - bottom - h));
}

void InfiniteScrollView::syncScrollRange()
{
    // The scroll area updates its range when the content's resize reaches
    // it, which waits for the strip to be shown; the range is needed now.
    QScrollBar *vertical = m_scrollView->verticalScrollBar();
    vertical->setRange(0, std::max(0, m_contentView->height() - pageHeight()));
    vertical->setPageStep(pageHeight());
}

InfiniteScrollView::~InfiniteScrollView() = default;

void InfiniteScrollView::setVerticalScroller(ViewerPageScroller *scroller)
{
    m_verticalScroller = scroller;
    if (scroller)
        m_scrollView->setVerticalScrollBar(scroller);
}

void InfiniteScrollView::setHorizontalScroller(ViewerPageScroller *scroller)
{
    m_horizontalScroller = scroller;
    if (scroller)
        m_scrollView->setHorizontalScrollBar(scroller);
}

int InfiniteScrollView::pageHeight() const
{
    return m_scrollView ? m_scrollView->viewport()->height() : 0;
}

int InfiniteScrollView::bottomBasedScrollY() const
{
    return m_contentView->height() - m_scrollView->verticalScrollBar()->value() - pageHeight();
}

BaseImageBaseView *InfiniteScrollView::slot(int index) const
{
    return index >= 0 && index < RingSize ? m_images[index].data() : nullptr;
}

qint64 InfiniteScrollView::pageInSlot(int index) const
{
    return slot(index) ? m_pages[index] : 0;
}

void InfiniteScrollView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_scrollView)
        m_scrollView->setGeometry(rect());
}

void InfiniteScrollView::setContentHeight(int height)
{
    const int growth = height - m_contentView->height();
    if (growth <= 0)
        return;
    QScrollBar *vertical = m_scrollView->verticalScrollBar();
    const int value = vertical->value();
    m_contentView->resize(m_contentView->width(), height);
    syncScrollRange();
    // Everything is placed from the bottom: in top-left coordinates the
    // pages and the scroll position move down by the growth.
    for (const auto &view : m_images) {
        if (view)
            view->move(view->x(), view->y() + growth);
    }
    vertical->setValue(value + growth);
}

void InfiniteScrollView::loadPage(qint64 page)
{
    qCDebug(lcInfiniteScroll) << "load page :" << page;
    if (page < 1 || page > m_totalPage)
        return;
    const int index = int(page % RingSize);
    if (m_images[index]) {
        delete m_images[index].data();
        m_images[index] = nullptr;
        m_pages[index] = 0;
    }
    const int h = pageHeight();
    const int w = m_scrollView->viewport()->width();
    const qint64 needed = qint64(h) * (m_totalPage - page + 1);
    qCDebug(lcInfiniteScroll) << "page :" << page << "|| height :" << needed;
    if (m_contentView->width() != w)
        m_contentView->resize(w, m_contentView->height());
    if (m_contentView->height() < needed)
        setContentHeight(int(std::min<qint64>(needed, std::numeric_limits<int>::max())));

    auto *view = new BaseImageBaseView(QRect(0, 0, w, h), m_contentView);
    view->setPageMode(1, m_baseSize);
    view->setSinglePage(int(page));
    view->setScaleFactor(0, QSizeF(w, h));
    // The page's bottom stands (totalPage − page) heights above the strip's
    // bottom; a narrower page is centred.
    const qint64 bottom = (m_totalPage - page) * h;
    const int x = w > view->width() ? (w - view->width()) / 2 : 0;
    view->move(x, int(m_contentView->height() - bottom - view->height()));
    view->show();
    m_images[index] = view;
    m_pages[index] = page;
}

void InfiniteScrollView::moveToNextPage(qint64 page)
{
    m_currentPage = page;
    QPointer<InfiniteScrollView> self(this);
    Dispatch::main([self, page] {
        if (self)
            self->loadPage(page + Reach);
    });
    qCDebug(lcInfiniteScroll) << "move to next page ~ page is" << page;
}

void InfiniteScrollView::moveToPreviousPage(qint64 page)
{
    m_currentPage = page;
    QPointer<InfiniteScrollView> self(this);
    Dispatch::main([self, page] {
        if (self)
            self->loadPage(page - Reach);
    });
    qCDebug(lcInfiniteScroll) << "move to pre page ~ page is" << page;
}

void InfiniteScrollView::didScrollWheelWith(QWheelEvent *)
{
    const int h = height();
    if (h <= 0)
        return;
    const double quotient = double(bottomBasedScrollY()) / h;
    if (!std::isfinite(quotient) || std::abs(quotient) >= 9.2e18)
        return;
    const qint64 page = m_totalPage - qint64(std::trunc(quotient));
    if (page == m_currentPage)
        return;
    if (page < m_currentPage)
        moveToPreviousPage(page);
    else
        moveToNextPage(page);
}

void InfiniteScrollView::test()
{
    ++m_currentPage;
    loadPage(m_currentPage);
}

void InfiniteScrollView::test2()
{
    // Only the count moves: the content view is told of a removal that
    // never comes, which changes nothing in it.
    --m_currentPage;
}
