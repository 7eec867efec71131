/*
 * Converts rectangles and points between a bottom-left origin and Qt's top-left one by measuring y
 * from the other edge of a parent height. The widget functions look that height up and pass it to
 * the pure conversions, which hold no state. Only the way into Qt rounds to whole pixels.
 */
#include "FrameGeometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace FrameGeometry {

namespace {

qreal parentHeightOf(const QWidget *widget)
{
    if (const QWidget *parent = widget->parentWidget())
        return parent->height();
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 0.0;
}

} // namespace

QRect fromBottomLeft(const QRectF &frame, qreal parentHeight)
{
    // In a parent 100 high, a frame at y 10 with height 20 has its top at 70.
    const qreal top = parentHeight - frame.y() - frame.height();
    // Round the edges, not the size, so that neighbouring frames stay flush.
    const int left = int(std::lround(frame.x()));
    // Frames spanning 0 to 10.5 and 10.5 to 21 share the rounded edge 11, giving widths 11 and 10.
    const int right = int(std::lround(frame.x() + frame.width()));
    const int y = int(std::lround(top));
    const int bottom = int(std::lround(top + frame.height()));
    return QRect(left, y, right - left, bottom - y);
}

QRectF toBottomLeft(const QRectF &rect, qreal parentHeight)
{
    return QRectF(rect.x(), parentHeight - rect.y() - rect.height(), rect.width(), rect.height());
}

QPointF flippedPoint(const QPointF &point, qreal parentHeight)
{
    return QPointF(point.x(), parentHeight - point.y());
}

void setFrame(QWidget *widget, const QRectF &frame)
{
    widget->setGeometry(fromBottomLeft(frame, parentHeightOf(widget)));
}

QRectF frame(const QWidget *widget)
{
    return toBottomLeft(QRectF(widget->geometry()), parentHeightOf(widget));
}

QRectF frameIn(const QWidget *widget, const QWidget *view)
{
    // mapTo() needs a real ancestor, so this check must come first.
    if (!view || !view->isAncestorOf(widget))
        return frame(widget);
    const QRect inView(widget->mapTo(view, QPoint(0, 0)), widget->size());
    return toBottomLeft(QRectF(inView), view->height());
}

} // namespace FrameGeometry
