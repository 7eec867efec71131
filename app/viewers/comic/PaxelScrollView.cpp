/*
 * Scroll area positioned through its two scroll bars, which clamp points outside their range.
 */
#include "PaxelScrollView.h"

#include <QScrollBar>
#include <QWheelEvent>

PaxelScrollView::PaxelScrollView(const QRect &frame, QWidget *parent)
    : QScrollArea(parent)
{
    setGeometry(frame);
}

void PaxelScrollView::scrollClipViewToPoint(const QPoint &point)
{
    horizontalScrollBar()->setValue(point.x());
    verticalScrollBar()->setValue(point.y());
}

void PaxelScrollView::wheelEvent(QWheelEvent *event)
{
    // Scrolling comes first so the delegate reads the updated bar values.
    QScrollArea::wheelEvent(event);
    if (m_delegate)
        m_delegate->didScrollWheelWith(event);
}
