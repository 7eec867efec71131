/*
 * Paints a menu title itself instead of leaving it to QLabel, so that it is centred by font height
 * and shortened with an ellipsis when too wide.
 */
#include "TarnoMenuItemTextFieldCell.h"

#include <QPainter>

TarnoMenuItemTextFieldCell::TarnoMenuItemTextFieldCell(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    // Clicks pass through to the item underneath, which handles the press and release.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QRect TarnoMenuItemTextFieldCell::titleRectForBounds(const QRect &bounds) const
{
    const int height = fontMetrics().height();
    // With bounds 29 high and a font 15 high, the text starts 7 pixels down.
    return QRect(bounds.x(), bounds.y() + (bounds.height() - height) / 2, bounds.width(), height);
}

void TarnoMenuItemTextFieldCell::setTextColor(const QColor &color)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, color);
    setPalette(palette);
}

QColor TarnoMenuItemTextFieldCell::textColor() const
{
    return palette().color(QPalette::WindowText);
}

void TarnoMenuItemTextFieldCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(textColor());
    const QRect rect = titleRectForBounds(contentsRect());
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(text(), Qt::ElideRight, rect.width()));
}
