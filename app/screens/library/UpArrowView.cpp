/*
 * Paints a filled triangle as large as the widget, its base along the bottom edge and its tip at
 * the middle of the top edge.
 */
#include "UpArrowView.h"

#include <QPainter>
#include <QPainterPath>

UpArrowView::UpArrowView(const QColor &color, QWidget *parent)
    : QWidget(parent), m_color(color)
{
}

void UpArrowView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath path;
    path.moveTo(0, height());
    path.lineTo(width() / 2.0, 0);
    path.lineTo(width(), height());
    path.closeSubpath();
    painter.fillPath(path, m_color);
}
