/*
 * Paints a see-through band with a white edge and lets mouse events pass to the widget beneath.
 */
#include "OCVSelectionFrameView.h"

#include <QPainter>

#include <cmath>

OCVSelectionFrameView::OCVSelectionFrameView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void OCVSelectionFrameView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Half-pixel offsets centre the one-pixel pen on whole pixels: width 100 spans 0.5 to 99.5.
    const QRectF frame(0.5, 0.5, std::floor(width()) - 1, std::floor(height()) - 1);
    painter.fillRect(frame, QColor::fromRgbF(0, 0, 0, 0.15f));
    QPen pen(Qt::white);
    pen.setWidthF(1.0);
    painter.setPen(pen);
    painter.drawRect(frame);
}
