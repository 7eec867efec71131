/*
 * Changes the stored background colour as the pointer enters and leaves, and draws that fill with
 * the title over it. Hover tracking itself stays in OrvelButtonCell.
 */
#include "SettingMenuButtonCell.h"

#include "ColorPalette.h"

#include <QAbstractButton>
#include <QPainter>

QColor SettingMenuButtonCell::hoverBackgroundColor()
{
    return colorWithHexValue(0x0F1217, 0.9);
}

QColor SettingMenuButtonCell::exitedBackgroundColor()
{
    return colorWithHexValue(0x202933, 0.1);
}

void SettingMenuButtonCell::mouseEntered()
{
    OrvelButtonCell::mouseEntered();
    setBackgroundColor(hoverBackgroundColor());
}

void SettingMenuButtonCell::mouseExited()
{
    if (isHovering())
        resetHovering();
    // Set even when no hover was on, so any exit leaves the cell in this colour.
    setBackgroundColor(exitedBackgroundColor());
}

void SettingMenuButtonCell::drawWithFrame(QPainter &painter, const QRect &frame)
{
    const QString title = controlView() ? controlView()->text() : QString();
    // A bordered cell draws its title alone, without the hover fill.
    if (isBordered()) {
        drawTitle(painter, title, frame);
        return;
    }
    painter.save();
    const QColor fill = backgroundFill();
    // With no valid fill, what lies behind the button stays visible.
    if (fill.isValid())
        painter.fillRect(frame, fill);
    drawTitle(painter, title, frame);
    painter.restore();
}

// Empty on purpose of the override: the base class's bezel is not drawn for this cell.
void SettingMenuButtonCell::drawBezelWithFrame(QPainter &, const QRect &)
{
}
