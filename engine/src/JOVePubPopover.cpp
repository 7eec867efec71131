/*
 * Hosts one borrowed menu widget in a frameless popup window. A caller sets the content first,
 * because that fixes the popup's size, and then asks for it to be shown at a rectangle, where the
 * size decides the position. Once open, key presses move the focus among the menu's usable buttons
 * or click the focused one. Showing and hiding both end in the event handlers, which run the
 * optional callbacks.
 */
#include "JOVePubPopover.h"

#include "FrameGeometry.h"
#include "KeyCodes.h"

#include <QKeyEvent>
#include <QLoggingCategory>
#include <QPainter>
#include <QToolButton>

#include <algorithm>

namespace {
// The popup's own diagnostics; silent unless the category is switched on.
Q_LOGGING_CATEGORY(lcPopover, "kavo.engine.popover", QtWarningMsg)
const int Inset = 1;
} // namespace

JOVePubPopover::JOVePubPopover(QWidget *parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    // The click that closes the popup stays with the popup.
    setAttribute(Qt::WA_NoMouseReplay);
    // Lets the popup itself take the focus, so keys still reach it when the menu has no usable
    // button.
    setFocusPolicy(Qt::StrongFocus);
    setBackgroundColor(QColor(QStringLiteral("#2E4158")));
}

void JOVePubPopover::setContentViewController(QWidget *content)
{
    if (m_content == content) {
        // The menus hide themselves before each showing; the same menu
        // shown again must come back with its buttons.
        if (content)
            content->show();
        return;
    }
    // The old menu loses its parent here, so destroying the popup later does not delete it too.
    if (m_content) {
        m_content->hide();
        m_content->setParent(nullptr);
    }
    m_content = content;
    if (content) {
        // setParent hides a widget, so show must come after it. m_content is already set by now,
        // which lets setContentSize fix the menu's size along with the popup's.
        content->setParent(this);
        content->move(Inset, Inset);
        content->show();
        setContentSize(content->size());
    }
}

void JOVePubPopover::setContentSize(const QSize &size)
{
    if (m_content)
        m_content->setFixedSize(size);
    // The frame line adds one pixel on each side: a 279 by 34 menu gives a 281 by 36 popup.
    setFixedSize(size.width() + 2 * Inset, size.height() + 2 * Inset);
}

void JOVePubPopover::setBackgroundColor(const QColor &color)
{
    qCDebug(lcPopover) << "setBackgroundColor: popover:" << this << "color:" << color;
    m_background = color;
    update();
}

QColor JOVePubPopover::backgroundColor() const
{
    qCDebug(lcPopover) << "backgroundColor: popover:" << this;
    return m_background;
}

void JOVePubPopover::showRelativeToRect(const QRectF &rect, QWidget *view, bool below)
{
    if (!view)
        return;
    // QRect::bottom() is the last row inside the rectangle, hence the + 1 below. With an anchor on
    // rows 100 to 119 and a popup 36 high, the popup starts at row 120 below or at row 64 above,
    // touching the anchor without covering it.
    const QRect anchor = FrameGeometry::fromBottomLeft(rect, view->height());
    // The anchor has the popup's own size; the popup sits on its edge.
    QPoint topLeft(anchor.center().x() - width() / 2, below ? anchor.bottom() + 1 : anchor.top() - height());
    topLeft = keptInside(QRect(view->mapToGlobal(topLeft), size()), view->window());
    m_placed = QRect(topLeft, size());
    move(topLeft);
    show();
    raise();
    activateWindow();
    const QList<QToolButton *> list = buttons();
    if (!list.isEmpty())
        list.first()->setFocus(Qt::PopupFocusReason);
}

QPoint JOVePubPopover::keptInside(const QRect &placed, const QWidget *window)
{
    // A selection near an edge of the window would put part of the menu
    // beyond it; the menu slides back inside, as far as the window allows.
    if (!window)
        return placed.topLeft();
    const QRect bounds(window->mapToGlobal(QPoint(0, 0)), window->size());
    QPoint topLeft = placed.topLeft();
    // The far edge is applied first and the near edge last, so the near edge wins when both cannot
    // hold. In a window spanning 0 to 799, a popup 281 wide placed at 700 moves to 519; one 900
    // wide would get -100 and is put at 0.
    topLeft.setX(std::max(bounds.left(), std::min(topLeft.x(), bounds.right() + 1 - placed.width())));
    topLeft.setY(std::max(bounds.top(), std::min(topLeft.y(), bounds.bottom() + 1 - placed.height())));
    return topLeft;
}

// Hides without a close event; didClose is reached through hideEvent.
void JOVePubPopover::close()
{
    if (isVisible())
        hide();
}

void JOVePubPopover::paintEvent(QPaintEvent * /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background.darker(140));
    painter.fillRect(rect().adjusted(Inset, Inset, -Inset, -Inset), m_background);
}

QList<QToolButton *> JOVePubPopover::buttons() const
{
    QList<QToolButton *> list;
    if (!m_content)
        return list;
    for (QToolButton *button : m_content->findChildren<QToolButton *>()) {
        // isVisibleTo asks whether the button would show if the menu did, so the answer is the
        // same before the popup is on screen.
        if (button->isVisibleTo(m_content) && button->isEnabled())
            list.append(button);
    }
    std::sort(list.begin(), list.end(), [](QToolButton *a, QToolButton *b) { return a->x() < b->x(); });
    return list;
}

void JOVePubPopover::moveFocus(int step)
{
    const QList<QToolButton *> list = buttons();
    if (list.isEmpty())
        return;
    int at = list.indexOf(qobject_cast<QToolButton *>(focusWidget()));
    // Adding the list size keeps the remainder from going negative: with three buttons, -1 from
    // index 0 gives 2. If no listed button has the focus, the first one gets it whatever the step.
    at = at < 0 ? 0 : (at + step + int(list.size())) % int(list.size());
    list.at(at)->setFocus(Qt::TabFocusReason);
}

void JOVePubPopover::keyPressEvent(QKeyEvent *event)
{
    switch (KeyCodes::keyCode(event)) {
    case KeyCodes::LeftArrow:
        moveFocus(-1);
        return;
    case KeyCodes::RightArrow:
        moveFocus(1);
        return;
    case KeyCodes::Return:
    case KeyCodes::KeypadEnter:
    case KeyCodes::Space:
        if (auto *button = qobject_cast<QToolButton *>(focusWidget()))
            button->click();
        return;
    case KeyCodes::Escape:
        close();
        return;
    default:
        break;
    }
    if (event->key() == Qt::Key_Tab) {
        moveFocus(1);
        return;
    }
    if (event->key() == Qt::Key_Backtab) {
        moveFocus(-1);
        return;
    }
    QWidget::keyPressEvent(event);
}

// Routes Qt's own Tab handling through the same wrap-around; returning true reports the focus
// change as done.
bool JOVePubPopover::focusNextPrevChild(bool next)
{
    moveFocus(next ? 1 : -1);
    return true;
}

void JOVePubPopover::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (didShow)
        didShow();
}

void JOVePubPopover::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (didClose)
        didClose();
}
