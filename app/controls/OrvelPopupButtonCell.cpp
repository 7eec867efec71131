/*
 * Paints the button in two layers: a skin image or a plain fill from drawFrame, then the title in
 * a colour picked by state. A bordered cell gets both layers, any other only the first. Hovering
 * and pressed states come from OrvelButtonCell, while the text and hovering colours are kept here.
 */
#include "OrvelPopupButtonCell.h"

#include "ColorPalette.h"

#include <QAbstractButton>
#include <QPainter>

QColor OrvelPopupButtonCell::defaultBackgroundColor()
{
    return colorWithHexValue(0x596778, 1.0);
}

void OrvelPopupButtonCell::mouseExited()
{
    // The pop-up cell has no latched state: leaving always ends the hover.
    if (isHovering())
        resetHovering();
}

void OrvelPopupButtonCell::drawWithFrame(QPainter &painter, const QRect &frame)
{
    if (isBordered()) {
        drawBezelWithFrame(painter, frame);
        drawTitle(painter, controlView() ? controlView()->text() : QString(), frame);
    } else {
        drawFrame(painter, frame);
    }
}

void OrvelPopupButtonCell::drawBezelWithFrame(QPainter &painter, const QRect &frame)
{
    drawFrame(painter, frame);
}

void OrvelPopupButtonCell::fillBackground(QPainter &painter, const QRect &frame)
{
    // The default is stored in the cell, so backgroundColor() gives it from now on.
    if (!backgroundColor().isValid())
        setBackgroundColor(defaultBackgroundColor());
    painter.fillRect(frame, backgroundColor());
}

void OrvelPopupButtonCell::drawFrame(QPainter &painter, const QRect &frame)
{
    painter.save();
    const SkinImage image = skinImage();
    const bool pressed = isHighlighted();
    // A press looks only at the pressed image's name, even under the pointer; the hover name
    // counts only without a press.
    const bool named = pressed ? !pressedImageName().isEmpty() : (isHovering() && !hoverImageName().isEmpty());
    // A name set for the state is enough to go to drawChosenImage, even if skinImage() gave none;
    // the plain fills are for cells with neither.
    if (named || !image.isNone()) {
        drawChosenImage(painter, frame, image);
    } else if (!pressed && isHovering()) {
        if (!m_hoveringBackgroundColor.isValid())
            m_hoveringBackgroundColor = defaultBackgroundColor();
        painter.fillRect(frame, m_hoveringBackgroundColor);
    } else {
        fillBackground(painter, frame);
    }
    painter.restore();
}

QColor OrvelPopupButtonCell::currentTitleColor()
{
    // Hover is tested before the press, so a button pressed under the pointer has the hovering
    // text colour, whereas drawFrame's plain fill puts the press first.
    if (isHovering()) {
        if (!m_hoveringTextColor.isValid())
            m_hoveringTextColor = colorWithHexValue(0x1091F4, 1.0);
        return m_hoveringTextColor;
    }
    if (!m_highlightTextColor.isValid())
        m_highlightTextColor = colorWithHexValue(0x0A141E, 1.0);
    if (!m_textColor.isValid())
        m_textColor = colorWithHexValue(0xFAFAFA, 1.0);
    return isHighlighted() ? m_highlightTextColor : m_textColor;
}

void OrvelPopupButtonCell::drawTitle(QPainter &painter, const QString &title, const QRect &frame)
{
    drawTitleText(painter, title, frame, currentTitleColor());
}
