/*
 * Draws a label's text at a vertical place of its own choosing. The paint step measures the text,
 * shifts the rectangle's top by the type and draws into it; types outside 0 to 2 go to QLabel's
 * painting.
 */
#include "VCenterTextFieldCell.h"

#include <algorithm>
#include <QPainter>

VCenterTextFieldCell::VCenterTextFieldCell(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

QRect VCenterTextFieldCell::titleRectForBounds(const QRect &bounds, int textHeight, int alingType)
{
    QRect title = bounds;
    int y = bounds.y();
    switch (alingType) {
    case 0: y = 0; break;
    case 1: y = bounds.y() + (bounds.height() - textHeight) / 2; break;
    case 2: y = bounds.y() + bounds.height() - textHeight - 2; break;
    default: return title;
    }
    title.setTop(y);
    // The bottom edge stays put while the top moves: bounds at y 0, 40 high, with text 16 high
    // give y 12 and height 28 for type 1, y 22 and height 18 for type 2.
    title.setHeight(bounds.height() - (y - bounds.y()));
    return title;
}

int VCenterTextFieldCell::textHeight() const
{
    // The huge height leaves wrapped text room to grow; the width is kept at 1 or more for a label
    // with no room.
    const QRect measured = fontMetrics().boundingRect(QRect(0, 0, std::max(1, contentsRect().width()), 100000),
                                                      int(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0), text());
    return measured.height();
}

QRect VCenterTextFieldCell::titleRectForBounds(const QRect &bounds) const
{
    return titleRectForBounds(bounds, textHeight(), m_alingType);
}

void VCenterTextFieldCell::paintEvent(QPaintEvent *event)
{
    if (m_alingType < 0 || m_alingType > 2) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    // Vertical flags are dropped because the rectangle's top already carries the placement.
    const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
    painter.drawText(titleRectForBounds(contentsRect()),
                     int(horizontal | Qt::AlignTop) | (wordWrap() ? Qt::TextWordWrap : 0), text());
}
