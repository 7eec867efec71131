/*
 * Draws a button whose look depends on a numeric kind, a status and a count. contentImage picks
 * the picture and its place from that state, and drawFrame paints it with the badge number,
 * outline or separator that the kind needs. The title is a separate step that drawWithFrame takes
 * for a bordered button alone. Rectangles are worked out relative to the frame's corner and moved
 * to the frame when painting.
 */
#include "TarnoCounterButtonCell.h"

#include "ColorPalette.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPainterPath>

void TarnoCounterButtonCell::setCounter(quint64 counter)
{
    m_counter = counter;
    m_counterString = QString::number(qint64(counter));
}

TarnoCounterButtonCell::Placed TarnoCounterButtonCell::contentImage(const QSize &size) const
{
    switch (m_buttonType) {
    case ListWithSeparator:
    case List: {
        // Status 1 means open; any other value shows the closed picture.
        const bool open = m_status == 1;
        QString name;
        if (isHighlighted())
            name = open ? QStringLiteral("gnb_button_accountadmin_preview_focus_down")
                        : QStringLiteral("gnb_button_accountadmin_preview_focus_right");
        else
            name = open ? QStringLiteral("lnb_backgroundimage_listopen") : QStringLiteral("lnb_backgroundimage_list");
        return {name, QRect(20, 0, 160, 40)};
    }
    case DropDownBox:
        // The arrow is placed from the right edge: in a frame 100 wide it covers x 67 to 97,
        // leaving 3 points free.
        return {QStringLiteral("lnb_backgroundimage_arrow_down"), QRect(size.width() - 33, 0, 30, 30)};
    case CountBadge: {
        // The backdrop grows with the number of characters: "42" gets the 20 wide circle, "128"
        // the 30 wide ellipse and "1000" the 35 wide one, which is the widest.
        const int length = m_counterString.size();
        if (length <= 2)
            return {QStringLiteral("lnb_icon_circle"), QRect(10, 0, 20, 20)};
        if (length == 3)
            return {QStringLiteral("lnb_icon_ellipse"), QRect(4, 0, 30, 20)};
        return {QStringLiteral("lnb_icon_ellipse_grow"), QRect(0, 0, 35, 20)};
    }
    default:
        return {};
    }
}

QRect TarnoCounterButtonCell::counterTextRect() const
{
    // An empty size will do here because the badge's rectangle does not depend on the frame; the
    // drop-down box is the kind that reads the width.
    QRect rect = contentImage(QSize()).rect;
    // moveTop keeps the height, so the text area is the backdrop's rectangle shifted 3 down.
    rect.moveTop(3);
    return rect;
}

bool TarnoCounterButtonCell::drawsSeparator() const
{
    // Works by exclusion, so a number outside the named kinds, such as 5, also gets a separator,
    // while the initial 0 does not.
    return m_buttonType != 0 && m_buttonType != CountBadge && m_buttonType != List && m_buttonType != DropDownBox;
}

QColor TarnoCounterButtonCell::currentTitleColor() const
{
    // Pressed is tested before hovering, so a button that is both takes the pressed colour.
    if (isHighlighted())
        return colorWithHexValue(0xFAFAFA, 0.2);
    if (isHovering())
        return colorWithHexValue(0x1091F4, 1.0);
    // The drop-down box has a white ground and so needs a dark title where the other kinds use a
    // light one.
    return colorWithHexValue(m_buttonType == DropDownBox ? 0x333333 : 0xFAFAFA, 1.0);
}

QColor TarnoCounterButtonCell::boxLineColor() const
{
    if (isHighlighted())
        return colorWithHexValue(0x0A141E, 1.0);
    if (isHovering())
        return colorWithHexValue(0x1091F4, 1.0);
    return colorWithHexValue(0xBBC4D1, 1.0);
}

void TarnoCounterButtonCell::drawWithFrame(QPainter &painter, const QRect &frame)
{
    if (isBordered()) {
        drawBezelWithFrame(painter, frame);
        drawTitle(painter, controlView() ? controlView()->text() : QString(), frame);
    } else {
        drawFrame(painter, frame);
    }
}

void TarnoCounterButtonCell::drawBezelWithFrame(QPainter &painter, const QRect &frame)
{
    drawFrame(painter, frame);
}

void TarnoCounterButtonCell::drawFrame(QPainter &painter, const QRect &frame)
{
    const Placed content = contentImage(frame.size());
    if (m_buttonType == DropDownBox) {
        painter.fillRect(frame, colorWithHexValue(0xFFFFFF, 1.0));
        // The arrow keeps its own size.
        drawNamedImage(painter, content.rect.translated(frame.topLeft()), content.name);
    } else if (!content.name.isEmpty()) {
        drawNamedImage(painter, content.rect.translated(frame.topLeft()), content.name);
    }
    if (m_buttonType == CountBadge && controlView()) {
        painter.save();
        // A copy of the view's font is changed, which leaves the widget's own font as it was.
        QFont font = controlView()->font();
        font.setPixelSize(11);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(colorWithHexValue(0xFAFAFA, 1.0));
        const QRect rect = counterTextRect().translated(frame.topLeft());
        painter.drawText(rect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                         painter.fontMetrics().elidedText(m_counterString, Qt::ElideRight, rect.width()));
        painter.restore();
    }

    if (m_buttonType == DropDownBox) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(boxLineColor(), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        QPainterPath path;
        // The half-point inset centres the 1-point pen on pixel rows and keeps the outline inside
        // the frame.
        path.addRoundedRect(QRectF(frame).adjusted(0.5, 0.5, -0.5, -0.5), 2.0, 2.0);
        painter.drawPath(path);
        painter.restore();
    } else if (drawsSeparator()) {
        // QRect::bottom() is the last row inside the rectangle, so a frame at y 0 and 40 high gets
        // its line on row 39.
        painter.fillRect(QRect(frame.x(), frame.bottom(), frame.width(), 1), colorWithHexValue(0x596C84, 1.0));
    }
}

void TarnoCounterButtonCell::drawTitle(QPainter &painter, const QString &title, const QRect &frame)
{
    drawTitleText(painter, title, frame, currentTitleColor());
}
