/*
 * Fills itself with one colour and turns a left press into a window move run by the window system;
 * other buttons get QWidget's usual handling.
 */
#include "OrvelMoveableView.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>

OrvelMoveableView::OrvelMoveableView(QWidget *parent)
    : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void OrvelMoveableView::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    update();
}

void OrvelMoveableView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), m_backgroundColor);
}

void OrvelMoveableView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    // The handle is null until the window has a native one; the press is then accepted without a
    // move.
    if (QWindow *handle = window()->windowHandle())
        handle->startSystemMove();
}
