#include "CenteringClipView.h"

#include <QPalette>

#include <algorithm>
#include <cmath>

CenteringClipView::CenteringClipView(QWidget *parent)
    : QWidget(parent)
    , m_background(0x1F, 0x2E, 0x3E)
{
    // As a scroll area's viewport this widget never sees its own paint
    // events (the area takes them), so the colour around the page is its
    // background fill, which Qt paints before any paint event.
    setAutoFillBackground(true);
    applyBackground();
}

void CenteringClipView::setBackgroundColor(const QColor &color)
{
    if (!color.isValid() || color == m_background)
        return;
    m_background = color;
    applyBackground();
    update();
}

void CenteringClipView::applyBackground()
{
    QPalette palette = this->palette();
    // The scroll area gives its viewport the Base role; either role paints
    // the theme colour.
    palette.setColor(QPalette::Window, m_background);
    palette.setColor(QPalette::Base, m_background);
    setPalette(palette);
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
