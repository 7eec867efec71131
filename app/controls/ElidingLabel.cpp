/*
 * Draws one line of plain text cut to the label's width and offers the whole text as a tooltip.
 * Both the drawing and the tooltip rest on shownText, which works out the cut from the present
 * width on every call, so no state has to be refreshed after a resize or a new text.
 */
#include "ElidingLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

#include <algorithm>

ElidingLabel::ElidingLabel(QWidget *parent)
    : QLabel(parent)
{
    // Plain text, so that markup in a title shows as typed and the measured string is the one
    // drawn.
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

QString ElidingLabel::shownText() const
{
    const QString whole = text();
    const int room = contentsRect().width() - 2 * margin();
    // Before the label has a size nothing is cut.
    if (room <= 0 || whole.isEmpty())
        return whole;
    return fontMetrics().elidedText(whole, Qt::ElideRight, room);
}

QSize ElidingLabel::minimumSizeHint() const
{
    QSize size = QLabel::minimumSizeHint();
    const QMargins m = contentsMargins();
    // A text narrower than the "…" keeps its own smaller width.
    size.setWidth(std::min(size.width(), fontMetrics().horizontalAdvance(QChar(0x2026)) + 2 * margin() + m.left()
                                             + m.right()));
    return size;
}

bool ElidingLabel::showCutTextTip(QWidget *container, QHelpEvent *event)
{
    if (!container || !event)
        return false;
    const auto labels = container->findChildren<ElidingLabel *>();
    for (ElidingLabel *label : labels) {
        if (!label->isVisibleTo(container) || !label->toolTip().isEmpty())
            continue;
        // The labels may sit several levels deep, while the event's position is in the container's
        // coordinates.
        const QRect area(label->mapTo(container, QPoint(0, 0)), label->size());
        if (area.contains(event->pos()) && label->isElided()) {
            QToolTip::showText(event->globalPos(), label->text(), label);
            return true;
        }
    }
    return false;
}

bool ElidingLabel::event(QEvent *event)
{
    // A tooltip set by the screen wins; otherwise a cut text offers itself.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        if (isElided()) {
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), text(), this);
            return true;
        }
    }
    return QLabel::event(event);
}

void ElidingLabel::paintEvent(QPaintEvent *event)
{
    const QString shown = shownText();
    if (shown == text()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    // QLabel's own painting is bypassed for a cut text, so the frame has to be drawn here.
    drawFrame(&painter);
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    // Mirrors left and right alignment in a right-to-left layout.
    const int align = QStyle::visualAlignment(layoutDirection(), alignment());
    style()->drawItemText(&painter, room, align, palette(), isEnabled(), shown, foregroundRole());
}
