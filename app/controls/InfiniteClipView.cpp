/*
 * Shows part of a larger document widget and keeps the visible area away from the document's
 * edges. Scrolling, resizing and a new document or frame all end in internal_viewGeometryChanged,
 * which places the widget, schedules a recentre when an edge is near and has the document lay out
 * its tiles. The recentre runs later from the event loop and takes the same route again through
 * scrollToPoint.
 */
#include "InfiniteClipView.h"

#include "InfiniteDocumentView.h"

#include <QTimer>

#include <cmath>

InfiniteClipView::InfiniteClipView(QWidget *parent)
    : QWidget(parent)
{
}

void InfiniteClipView::setDocumentView(QWidget *view)
{
    m_documentView = view;
    if (view) {
        view->setParent(this);
        // A frame set beforehand is kept; only a null one is taken from the widget's size.
        if (m_documentFrame.isNull())
            m_documentFrame = QRectF(QPointF(0, 0), QSizeF(view->size()));
        view->show();
    }
    internal_viewGeometryChanged();
}

void InfiniteClipView::setDocumentFrame(const QRectF &frame)
{
    m_documentFrame = frame;
    internal_viewGeometryChanged();
}

QRectF InfiniteClipView::documentFrame() const
{
    return m_documentView ? m_documentFrame : QRectF();
}

QRectF InfiniteClipView::bounds() const
{
    return QRectF(m_boundsOrigin, QSizeF(size()));
}

void InfiniteClipView::scrollToPoint(const QPointF &point)
{
    m_boundsOrigin = point;
    internal_viewGeometryChanged();
}

QPointF InfiniteClipView::internal_clipRecenterOffset() const
{
    const QRectF document = documentFrame();
    const QRectF clip = bounds();
    const qreal margins[4] = {clip.left() - document.left(), document.right() - clip.right(),
                              clip.top() - document.top(), document.bottom() - clip.bottom()};
    bool near = false;
    for (qreal margin : margins)
        near = near || margin < kRecenterMargin;
    // One near edge recentres both axes. With a document from 0 to 4000 and a clip 800 wide at
    // 300, the left margin is 300, the middle is 1600 and the x offset is 1300.
    if (!near)
        return QPointF(0, 0);
    // std::round takes halves away from zero.
    return QPointF(document.x() + std::round((document.width() - clip.width()) * 0.5) - clip.x(),
                   document.y() + std::round((document.height() - clip.height()) * 0.5) - clip.y());
}

void InfiniteClipView::internal_scheduleRecenter()
{
    if (m_recenterScheduled || m_inRecenter)
        return;
    m_recenterScheduled = true;
    // Tied to this view: a view that is gone by then is skipped.
    QTimer::singleShot(0, this, [this] {
        m_recenterScheduled = false;
        recenterClipView();
    });
}

void InfiniteClipView::recenterClipView()
{
    const QPointF offset = internal_clipRecenterOffset();
    if (offset.isNull())
        return;
    // Keeps the scrollToPoint call below from scheduling another recentre.
    m_inRecenter = true;
    // Moves the content with the clip: for an offset of 1300, content at frame position 300 goes
    // to 1600, just where the clip's origin goes. Done before scrollToPoint, since that call
    // triggers the document's layout.
    m_documentBoundsOrigin -= offset;
    scrollToPoint(m_boundsOrigin + offset);
    m_inRecenter = false;
}

void InfiniteClipView::internal_viewGeometryChanged()
{
    placeDocument();
    if (!internal_clipRecenterOffset().isNull())
        internal_scheduleRecenter();
    if (auto *document = dynamic_cast<InfiniteDocumentView *>(m_documentView.data()))
        document->layoutDocumentView();
}

void InfiniteClipView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    internal_viewGeometryChanged();
}

void InfiniteClipView::placeDocument()
{
    if (!m_documentView)
        return;
    const QRectF frame = m_documentFrame.translated(-m_boundsOrigin);
    // Rounds outwards to whole pixels, so a fractional scroll position leaves no uncovered edge.
    m_documentView->setGeometry(frame.toAlignedRect());
}
