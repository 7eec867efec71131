/*
 * Turns Qt key, mouse and wheel events into plain ViewerEvent values, so that code reading them
 * deals with one key table and one set of modifier flags, both taken from KeyCodes. Each factory
 * starts from a default event and returns it untouched for a null pointer. Fields that do not
 * belong to the kind of event keep their defaults, so a mouse event has no characters and a key
 * event no location.
 */
#include "ViewerEvent.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace {

bool isArrow(int code)
{
    return code == KeyCodes::LeftArrow || code == KeyCodes::RightArrow || code == KeyCodes::DownArrow
        || code == KeyCodes::UpArrow;
}

// The control character the key types on every keyboard, null for keys
// whose text comes from the layout.
QString controlCharacter(int code)
{
    switch (code) {
    case KeyCodes::Return:
        return QString(QChar(13));
    case KeyCodes::KeypadEnter:
        return QString(QChar(3));
    case KeyCodes::Escape:
        return QString(QChar(27));
    case KeyCodes::Space:
        return QString(QChar(32));
    default:
        return QString();
    }
}

} // namespace

ViewerEvent ViewerEvent::fromKeyEvent(const QKeyEvent *event)
{
    ViewerEvent evt;
    if (!event)
        return evt;
    evt.keyCode = KeyCodes::keyCode(event);
    evt.modifierFlags = KeyCodes::modifierFlags(event->modifiers());
    if (isArrow(evt.keyCode))
        evt.modifierFlags |= KeyCodes::NumericPad;
    const QString control = controlCharacter(evt.keyCode);
    // Null means no override: a letter key keeps the layout's text, while Return gives character
    // 13 even when event->text() is empty.
    evt.characters = control.isNull() ? event->text() : control;
    return evt;
}

ViewerEvent ViewerEvent::fromMouseEvent(const QMouseEvent *event)
{
    ViewerEvent evt;
    if (!event)
        return evt;
    evt.modifierFlags = KeyCodes::modifierFlags(event->modifiers());
    evt.locationInView = event->position();
    evt.globalLocation = event->globalPosition();
    // On a release buttons() no longer holds the button let go, and only button() names it; on a
    // move button() is NoButton and adds nothing.
    evt.buttons = event->buttons() | event->button();
    return evt;
}

ViewerEvent ViewerEvent::fromWheelEvent(const QWheelEvent *event)
{
    ViewerEvent evt;
    if (!event)
        return evt;
    evt.modifierFlags = KeyCodes::modifierFlags(event->modifiers());
    evt.locationInView = event->position();
    // Converted to QPointF first, because dividing a QPoint rounds to whole numbers: a notch of
    // 120 gives 15, and a fine step of 4 gives 0.5 instead of a rounded value.
    evt.scrollingDelta = QPointF(event->angleDelta()) / 8.0;
    evt.angleDelta = event->angleDelta();
    evt.pixelDelta = event->pixelDelta();
    evt.phase = event->phase();
    evt.globalLocation = event->globalPosition();
    evt.buttons = event->buttons();
    return evt;
}

char16_t ViewerEvent::firstCharacter() const
{
    return characters.isEmpty() ? char16_t(0) : characters.at(0).unicode();
}
