#pragma once

#include "KeyCodes.h"

#include <QMetaType>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QtGlobal>

class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

// One key or mouse event of a viewer's keyboard view as the viewers read it:
// key code and modifier flags in the application's key table, the typed
// text, the position in the view (top-left based), the wheel delta and the
// mouse buttons held. Travels under "evt" in the viewer input notifications.
struct ViewerEvent {
    int keyCode = KeyCodes::Unknown;
    quint64 modifierFlags = 0;
    QString characters;
    QPointF locationInView;
    QPointF scrollingDelta;
    // The wheel as Qt reports it: eighths of a degree (120 a notch), the
    // touchpad's pixels, and the gesture's phase.
    QPoint angleDelta;
    QPoint pixelDelta;
    Qt::ScrollPhase phase = Qt::NoScrollPhase;
    // The location in global coordinates (presses and wheels).
    QPointF globalLocation;
    Qt::MouseButtons buttons = Qt::NoButton;

    // A key event. The arrow keys carry the numeric-pad flag, and Return,
    // keypad Enter, Escape and Space carry their control characters (13, 3,
    // 27, 32) whatever text the window system gave.
    static ViewerEvent fromKeyEvent(const QKeyEvent *event);
    static ViewerEvent fromMouseEvent(const QMouseEvent *event);
    // The delta is in degrees of the wheel, as Qt reports it (angleDelta ÷ 8).
    static ViewerEvent fromWheelEvent(const QWheelEvent *event);

    // The first character of the text, 0 when there is none.
    char16_t firstCharacter() const;
};

Q_DECLARE_METATYPE(ViewerEvent)
