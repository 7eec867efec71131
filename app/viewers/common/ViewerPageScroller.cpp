/*
 * Paints a scroll bar itself but leaves its geometry to the current style. On a paint the area is
 * cleared, then drawKnob asks rectForPart where the style puts the parts, fills them, and lays a
 * rounded knob from drawnKnobRect on top. Range, value and mouse handling stay with QScrollBar.
 */
#include "ViewerPageScroller.h"

#include <QPainter>
#include <QPaintEvent>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionSlider>

namespace {

constexpr qreal kThickness = 10.0;
constexpr qreal kKnobRadius = 5.0;

QColor withAlpha(QRgb rgb, qreal alpha)
{
    // QColor takes a QRgb as opaque whatever its top byte holds, so the alpha has to be set
    // separately.
    QColor color(rgb);
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

ViewerPageScroller::ViewerPageScroller(Qt::Orientation orientation, QWidget *parent)
    : QScrollBar(orientation, parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    // Only the thickness is fixed; the length stays free for the layout or scroll area to set.
    if (orientation == Qt::Vertical)
        setFixedWidth(int(kThickness));
    else
        setFixedHeight(int(kThickness));
}

qreal ViewerPageScroller::scrollerWidth()
{
    return kThickness;
}

qreal ViewerPageScroller::scrollerWidthForControlSize(int)
{
    return kThickness;
}

QRectF ViewerPageScroller::rectForPart(Part part) const
{
    QStyle::SubControl control = QStyle::SC_None;
    switch (part) {
    case NoPart:
        return QRectF();
    case DecrementPage:
        control = QStyle::SC_ScrollBarSubPage;
        break;
    case Knob:
        control = QStyle::SC_ScrollBarSlider;
        break;
    case IncrementPage:
        control = QStyle::SC_ScrollBarAddPage;
        break;
    case DecrementLine:
        control = QStyle::SC_ScrollBarSubLine;
        break;
    case IncrementLine:
        control = QStyle::SC_ScrollBarAddLine;
        break;
    case KnobSlot:
        control = QStyle::SC_ScrollBarGroove;
        break;
    }
    QStyleOptionSlider option;
    // Copies the present range, value and orientation into the option, so the rectangle is right
    // for this moment only and must be asked for again after a scroll or resize.
    initStyleOption(&option);
    return QRectF(style()->subControlRect(QStyle::CC_ScrollBar, &option, control, this));
}

QRectF ViewerPageScroller::drawnKnobRect() const
{
    const QRectF knob = rectForPart(Knob);
    // The longer side of the knob decides the axis. A knob 14 wide and 60 high at y 20 gives x =
    // (14 - 10) * 0.5 = 2, so it is drawn at (2, 20), 10 wide and 60 high.
    if (knob.height() > knob.width())
        return QRectF((knob.width() - kThickness) * 0.5, knob.y(), kThickness, knob.height());
    return QRectF(knob.x(), (knob.height() - kThickness) * 0.5, knob.width(), kThickness);
}

QSize ViewerPageScroller::sizeHint() const
{
    const QSize hint = QScrollBar::sizeHint();
    return orientation() == Qt::Vertical ? QSize(int(kThickness), hint.height())
                                         : QSize(hint.width(), int(kThickness));
}

QSize ViewerPageScroller::minimumSizeHint() const
{
    return QSize(int(kThickness), int(kThickness));
}

void ViewerPageScroller::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // Source mode overwrites pixels; in SourceOver a transparent fill would leave them as they
    // were. SourceOver must be back before drawKnob, whose translucent fills have to blend with
    // each other.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(event->rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    drawKnob(painter);
}

void ViewerPageScroller::drawKnob(QPainter &painter)
{
    // The increment page is covered by the knob slot; the fills are
    // translucent, so overlapping parts come out darker, as intended.
    for (Part part : {NoPart, DecrementPage, Knob, DecrementLine, IncrementLine, KnobSlot})
        drawBackground(painter, rectForPart(part));

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath knob;
    knob.addRoundedRect(drawnKnobRect(), kKnobRadius, kKnobRadius);
    painter.fillPath(knob, withAlpha(0xFFFFFF, 0.8));
    painter.restore();
}

void ViewerPageScroller::drawBackground(QPainter &painter, const QRectF &rect)
{
    // NoPart and the parts the style leaves out arrive here as empty rectangles, so drawKnob need
    // not check them.
    if (rect.isEmpty())
        return;
    painter.fillRect(rect, withAlpha(0x596781, 0.8));
}
