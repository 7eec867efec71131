#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>

class QWidget;

// Frames written with their origin at the bottom-left corner of the parent
// and y growing upwards, converted to and from Qt's top-left geometry. Every
// frame taken from the design of a view goes through here.
namespace FrameGeometry {

// The Qt rectangle of a bottom-left based frame inside a parent of the given height.
QRect fromBottomLeft(const QRectF &frame, qreal parentHeight);
// The bottom-left based frame of a Qt rectangle inside a parent of the given height.
QRectF toBottomLeft(const QRectF &rect, qreal parentHeight);

// A point turned from one origin to the other (the turn is its own inverse).
QPointF flippedPoint(const QPointF &point, qreal parentHeight);

// Places the widget at a bottom-left based frame inside its parent; a window
// is placed on the primary screen.
void setFrame(QWidget *widget, const QRectF &frame);
// The widget's bottom-left based frame inside its parent.
QRectF frame(const QWidget *widget);
// The widget's bottom-left based frame in the coordinates of `view`, one of
// its ancestors (a button inside a bar, measured in the view a panel covers);
// its frame inside its parent when `view` is not an ancestor.
QRectF frameIn(const QWidget *widget, const QWidget *view);

} // namespace FrameGeometry
