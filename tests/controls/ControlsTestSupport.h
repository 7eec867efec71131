#pragma once

#include <QColor>
#include <QString>

class QWidget;

// Small helpers of the control tests: pointer and key events sent straight
// to a widget (the offscreen platform does not always make enter and leave
// events from mouse moves).
namespace ControlsTestSupport {

void sendEnter(QWidget *widget);
void sendLeave(QWidget *widget);
void sendKey(QWidget *widget, int qtKey, const QString &text = QString(),
             Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// The 0xRRGGBB of a colour.
quint32 rgbOf(const QColor &color);

} // namespace ControlsTestSupport
