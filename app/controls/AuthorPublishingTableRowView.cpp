/*
 * Paints a table row in one flat colour: setSelected stores the flag and schedules a repaint, and
 * paintEvent then asks fillColor for the colour that matches it.
 */
#include "AuthorPublishingTableRowView.h"

#include "ColorPalette.h"

#include <QPaintEvent>
#include <QPainter>

AuthorPublishingTableRowView::AuthorPublishingTableRowView(QWidget *parent)
    : QWidget(parent)
{
}

void AuthorPublishingTableRowView::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

QColor AuthorPublishingTableRowView::fillColor() const
{
    return colorWithHexValue(m_selected ? 0x5E656F : 0x1F2E3D, 1.0);
}

void AuthorPublishingTableRowView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), fillColor());
}
