#include "CenteringClipView.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

CenteringClipView::CenteringClipView(QWidget *parent)
    : QWidget(parent)
    , m_background(0x1F, 0x2E, 0x3E)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CenteringClipView::setBackgroundColor(const QColor &color)
{
    if (!color.isValid() || color == m_background)
        return;
    m_background = color;
    update();
}

QPointF CenteringClipView::constrainScrollPoint(const QPointF &proposed, const QSizeF &visible, const QSizeF &document)
{
    auto axis = [](double p, double v, double d) {
        const double origin = v > d ? (d - v) / 2 : std::clamp(p, 0.0, d - v);
        return std::round(origin); // std::round rounds halves away from zero
    };
    return QPointF(axis(proposed.x(), visible.width(), document.width()),
                   axis(proposed.y(), visible.height(), document.height()));
}

void CenteringClipView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), m_background);
}
