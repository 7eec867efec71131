#include "TarnoTableRowView.h"

#include "ColorPalette.h"

#include <QPaintEvent>
#include <QPainter>

TarnoTableRowView::TarnoTableRowView(QWidget *parent)
    : QWidget(parent)
{
}

void TarnoTableRowView::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void TarnoTableRowView::setSelectedCell(bool selected)
{
    m_isSelectedCell = selected;
    update();
}

bool TarnoTableRowView::drawsSelected() const
{
    return m_isEditeModeCell ? m_isSelectedCell : m_selected;
}

QColor TarnoTableRowView::fillColor() const
{
    return drawsSelected() ? colorWithHexValue(0x5E656F, 1.0) : QColor(Qt::transparent);
}

void TarnoTableRowView::paintEvent(QPaintEvent *event)
{
    // Unmarked, the row leaves the list's own colour showing: clearing its
    // pixels instead would leave holes that a window shows black.
    if (!drawsSelected())
        return;
    QPainter painter(this);
    painter.fillRect(event->rect(), fillColor());
}
