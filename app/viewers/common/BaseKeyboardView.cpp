/*
 * Turns Qt key, mouse and wheel events into ViewerEvents and hands each to a virtual handler,
 * whose base version posts a notification with this widget as the sender. A subclass can override
 * a handler to change what happens without touching the Qt event code. The mouse handlers share
 * one drag flag, which decides whether a release is reported.
 */
#include "BaseKeyboardView.h"

#include "NotificationCenter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QVariant>
#include <QWheelEvent>

BaseKeyboardView::BaseKeyboardView(QWidget *parent)
    : QWidget(parent)
{
    // A plain QWidget takes no focus from a click or Tab, so without this policy the keys would go
    // to another widget.
    setFocusPolicy(Qt::StrongFocus);
    // Touches and gestures are taken here so that they do nothing, rather
    // than turning into synthesised mouse events.
    setAttribute(Qt::WA_AcceptTouchEvents);
}

bool BaseKeyboardView::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::Gesture:
    case QEvent::NativeGesture:
        event->accept();
        return true;
    default:
        // All other types must reach QWidget::event, which dispatches them to the key, mouse and
        // wheel handlers below.
        return QWidget::event(event);
    }
}

void BaseKeyboardView::keyPressEvent(QKeyEvent *event)
{
    const ViewerEvent evt = ViewerEvent::fromKeyEvent(event);
    if (event->key() == Qt::Key_Period && event->modifiers().testFlag(Qt::ControlModifier)) {
        cancelOperation(evt);
        event->accept();
        return;
    }
    if (keyDown(evt))
        event->accept();
    else
        event->ignore();
}

void BaseKeyboardView::mousePressEvent(QMouseEvent *event)
{
    // Only the primary button drags; the other buttons do nothing here.
    if (event->button() == Qt::LeftButton)
        mouseDown(ViewerEvent::fromMouseEvent(event));
    event->accept();
}

void BaseKeyboardView::mouseMoveEvent(QMouseEvent *event)
{
    // A move event's button() is always NoButton, so the held buttons are tested instead.
    if (event->buttons().testFlag(Qt::LeftButton))
        mouseDragged(ViewerEvent::fromMouseEvent(event));
    event->accept();
}

void BaseKeyboardView::mouseReleaseEvent(QMouseEvent *event)
{
    // Here button() is the one just released; buttons() no longer contains it.
    if (event->button() == Qt::LeftButton)
        mouseUp(ViewerEvent::fromMouseEvent(event));
    event->accept();
}

void BaseKeyboardView::wheelEvent(QWheelEvent *event)
{
    scrollWheel(ViewerEvent::fromWheelEvent(event));
    event->accept();
}

bool BaseKeyboardView::keyDown(const ViewerEvent &evt)
{
    const char16_t c = evt.firstCharacter();
    if (c == 3 || c == 13 || c == 27 || c == 32 || (evt.modifierFlags & KeyCodes::NumericPad)) {
        post(QStringLiteral("viewerKeyboard"), evt, QStringLiteral("keyDown"));
        return true;
    }
    return false;
}

void BaseKeyboardView::cancelOperation(const ViewerEvent &evt)
{
    post(QStringLiteral("viewerKeyboard"), evt, QStringLiteral("cancelOperation"));
}

void BaseKeyboardView::mouseDown(const ViewerEvent &evt)
{
    m_isDrag = false;
    post(QStringLiteral("mouseDragDown"), evt, QStringLiteral("mouseDown"));
}

void BaseKeyboardView::mouseDragged(const ViewerEvent &evt)
{
    m_isDrag = true;
    post(QStringLiteral("mouseDragMove"), evt, QStringLiteral("mouseDragged"));
}

void BaseKeyboardView::mouseUp(const ViewerEvent &evt)
{
    // A press and release without a move in between posts "mouseDragDown" alone. The flag is left
    // set after a drag, until the next press.
    if (m_isDrag)
        post(QStringLiteral("mouseDragUp"), evt, QStringLiteral("mouseUp"));
}

void BaseKeyboardView::scrollWheel(const ViewerEvent &evt)
{
    post(QStringLiteral("mouseScrollWheel"), evt, QStringLiteral("mouseScrollWheel"));
}

void BaseKeyboardView::post(const QString &name, const ViewerEvent &evt, const QString &from)
{
    // fromValue copies the event into the map, so an observer does not depend on the caller's
    // reference.
    NotificationCenter::defaultCenter().postNotificationName(
        name, this, QVariantMap{{QStringLiteral("evt"), QVariant::fromValue(evt)}, {QStringLiteral("from"), from}});
}
