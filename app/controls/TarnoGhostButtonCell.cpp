/*
 * Draws an outlined button whose colours come from a table indexed by type. bezelForSize turns
 * type, enabled, pressed and hover state and progress into a plain description, which
 * drawBezelWithFrame paints. drawTitle asks for the same description through titleFillRect, so the
 * title changes colour exactly where the fill ends. A new type needs a row in the table and a
 * check of the type tests in bezelForSize.
 */
#include "TarnoGhostButtonCell.h"

#include "ColorPalette.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

struct TypeColors {
    quint32 line;
    quint32 title;
    quint32 hoverTitle;
    // Signed, unlike the other colours, so that -1 can stand apart from every real colour,
    // including black.
    int pressedFill; // -1 for none
};

TypeColors colorsOf(int type)
{
    switch (type) {
    case 1: return {0xF5ABA7, 0xF0F0F0, 0xF4C3C0, 0x05141E};
    case 2: return {0x236F9B, 0xCBD4E1, 0x1091F4, 0x05141E};
    case 3: return {0xBBC4D1, 0xCBD4E1, 0xCBD4E1, 0xCBD4E1};
    case 4: return {0x475465, 0x475465, 0x475465, -1};
    case 5: return {0xBBC4D1, 0xFFFFFF, 0x1091F4, 0x05141E};
    case 6: return {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0x05141E};
    case 7: return {0x236F9B, 0x1091F4, 0x1091F4, 0x05141E};
    case 8: return {0x236F9B, 0xCBD4E1, 0xFFFFFF, -1};
    case 9: return {0x475465, 0xCBD4E1, 0xFFFFFF, -1};
    // Type 0 and any unlisted number share this row.
    default: return {0xBBC4D1, 0xCBD4E1, 0x333333, 0x05141E};
    }
}

QColor hex(quint32 value)
{
    return colorWithHexValue(value, 1.0);
}

QPainterPath rounded(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

} // namespace

void TarnoGhostButtonCell::setProgress(double progress)
{
    m_progress = std::clamp(progress, 0.0, 1.0);
}

QColor TarnoGhostButtonCell::lineColorForButtonType() const
{
    // An explicit border colour wins even when the button is disabled; for the title the order is
    // reversed, and disabled comes before the override.
    if (m_borderColor.isValid())
        return m_borderColor;
    if (!isEnabled())
        return lightGrayColor();
    return hex(colorsOf(m_tarnoButtonType).line);
}

QColor TarnoGhostButtonCell::titleColorForButtonType() const
{
    if (!isEnabled())
        return lightGrayColor();
    if (m_titleColorOverride.isValid())
        return m_titleColorOverride;
    const TypeColors colors = colorsOf(m_tarnoButtonType);
    return hex(isHovering() ? colors.hoverTitle : colors.title);
}

QColor TarnoGhostButtonCell::highlightColorForButtonType() const
{
    const int fill = colorsOf(m_tarnoButtonType).pressedFill;
    // An invalid colour tells the painting code to leave the fill out.
    return fill < 0 ? QColor() : hex(quint32(fill));
}

QColor TarnoGhostButtonCell::scrollColorForButtonType() const
{
    switch (m_tarnoButtonType) {
    case 3: return hex(0xCBD4E1);
    case 4: return QColor();
    default: return hex(0x353C48);
    }
}

qreal TarnoGhostButtonCell::cornerRadius() const
{
    return m_tarnoButtonType == 3 ? 0.0 : 2.0;
}

TarnoGhostButtonCell::Bezel TarnoGhostButtonCell::bezelForSize(const QSizeF &size) const
{
    Bezel bezel;
    bezel.radius = cornerRadius();
    const int type = m_tarnoButtonType;
    const bool outlinedHover = type == 6 || type == 7;
    // The order of the tests matters: pressed comes before hover, and hover before rest. A pressed
    // button gets no progress fill, and types other than 6 and 7 also lose their outline, so a
    // pressed type 4, 8 or 9 has an empty bezel.
    if (isHighlighted()) {
        bezel.fill = highlightColorForButtonType();
        if (outlinedHover)
            bezel.stroke = lineColorForButtonType();
    } else if (isHovering() && outlinedHover) {
        bezel.fill = scrollColorForButtonType();
        bezel.stroke = lineColorForButtonType();
    } else if (isHovering() && type != 1 && type != 2 && type != 4) {
        // The line colour becomes the whole fill here and no outline is set, since it would have
        // the same colour.
        bezel.fill = lineColorForButtonType();
    } else if (!isHovering() && type == 3) {
        // A type-3 button shows nothing until the pointer is over it.
    } else {
        // Reached at rest by the types other than 3, and under the pointer by types 1, 2 and 4,
        // which keep their resting look.
        bezel.stroke = lineColorForButtonType();
        const QRectF outline(0.5, 0.5, size.width() - 1, size.height() - 1);
        if (type == 2 || type == 7) {
            bezel.progressFill = hex(0x236F9B);
            // The progress runs over the outline's width, not the frame's: for 101 wide and
            // progress 0.5 the fill is 50 wide and ends at 50.5. At 0 the width is 0 and the
            // painting code skips it.
            bezel.progressRect = QRectF(0.5, 0.5, (size.width() - 1) * m_progress, size.height() - 1);
        } else if (type == 8) {
            bezel.progressFill = hex(0x236F9B);
            bezel.progressRect = outline;
        } else if (type == 9) {
            bezel.progressFill = hex(0x475465);
            bezel.progressRect = outline;
        }
    }
    return bezel;
}

QColor TarnoGhostButtonCell::currentTitleColor() const
{
    // Hovering wins over pressed: a pressed button under the pointer keeps
    // the hover colour.
    if (isHovering())
        return titleColorForButtonType();
    return isHighlighted() ? hex(0x525D70) : titleColorForButtonType();
}

void TarnoGhostButtonCell::drawWithFrame(QPainter &painter, const QRect &frame)
{
    // The base drawing goes first so that the explicit border lies on top of it, also in states
    // where the bezel has no outline.
    OrvelButtonCell::drawWithFrame(painter, frame);
    if (m_borderColor.isValid()) {
        // The 1-point layer border; gone again once the colour is cleared.
        painter.save();
        painter.setPen(QPen(m_borderColor, 1.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(rounded(QRectF(frame).adjusted(0.5, 0.5, -0.5, -0.5), 2.0));
        painter.restore();
    }
}

void TarnoGhostButtonCell::drawBezelWithFrame(QPainter &painter, const QRect &frame)
{
    const Bezel bezel = bezelForSize(frame.size());
    const QRectF whole(frame);
    // The same half-point inset as in bezelForSize, here moved to the frame's place, so that
    // outline and fill line up.
    const QRectF outline(whole.x() + 0.5, whole.y() + 0.5, whole.width() - 1, whole.height() - 1);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (bezel.fill.isValid()) {
        painter.setClipPath(rounded(whole, bezel.radius));
        painter.fillRect(whole, bezel.fill);
        // Clipping ends before the outline is drawn, so the fill's rounded clip cannot trim it.
        painter.setClipping(false);
    }
    if (bezel.stroke.isValid()) {
        QPen pen(bezel.stroke, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(rounded(outline, bezel.radius));
    }
    if (bezel.progressFill.isValid() && bezel.progressRect.width() > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(bezel.progressFill);
        // The description starts at 0,0, so it is moved to the frame's corner before painting.
        painter.drawPath(rounded(bezel.progressRect.translated(whole.topLeft()), bezel.radius));
    }
    painter.restore();
}

QRect TarnoGhostButtonCell::titleRectForFrame(const QRect &frame) const
{
    if (imagePosition() != ImagePosition::ImageRight)
        return frame;
    // Measured on the view, not on the frame, and cut to a whole number: a view 105 wide gives 73.
    // Without a view the title gets no width.
    const int width = controlView() ? int(controlView()->width() * 0.7) : 0;
    return QRect(frame.x(), frame.y(), width, frame.height());
}

QColor TarnoGhostButtonCell::titleColorOverFill() const
{
    // The type colours are meant for the dark lists; on the blue or grey
    // fill they read at 3.7:1 at best, white reads at 5.4:1 and more.
    return isEnabled() ? QColor(Qt::white) : titleColorForButtonType();
}

QRectF TarnoGhostButtonCell::titleFillRect(const QRect &frame) const
{
    const Bezel bezel = bezelForSize(frame.size());
    // Uses the same test as drawBezelWithFrame, so a title is split just when a fill is painted.
    if (!bezel.progressFill.isValid() || bezel.progressRect.width() <= 0)
        return QRectF();
    return bezel.progressRect.translated(QRectF(frame).topLeft());
}

void TarnoGhostButtonCell::drawTitle(QPainter &painter, const QString &title, const QRect &frame)
{
    const QRect titleRect = titleRectForFrame(frame);
    const QRectF fill = titleFillRect(frame);
    // Without a fill one pass is enough; with one, the title is drawn twice in the same rectangle
    // under clips that do not overlap, so the letters meet at the fill's edge.
    if (fill.isEmpty()) {
        drawTitleText(painter, title, titleRect, currentTitleColor());
        return;
    }
    // The part of the title over the fill and the part beside it each take
    // the colour that reads on what lies under them.
    QPainterPath beside;
    beside.addRect(QRectF(frame));
    QPainterPath over;
    over.addRect(fill);
    painter.save();
    // IntersectClip keeps any clip the caller has set; replacing it could let the title paint
    // outside that area.
    painter.setClipPath(beside.subtracted(over), Qt::IntersectClip);
    drawTitleText(painter, title, titleRect, currentTitleColor());
    painter.restore();
    // The second save starts again from the caller's clip. Under the first one, which leaves the
    // fill out, nothing of this pass would show.
    painter.save();
    painter.setClipRect(fill, Qt::IntersectClip);
    drawTitleText(painter, title, titleRect, titleColorOverFill());
    painter.restore();
}
