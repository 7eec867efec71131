/*
 * Delivers pointer and key events through QApplication::sendEvent, which returns after the
 * widget's handlers have run, so a test can check the outcome on its next line.
 */
#include "ControlsTestSupport.h"

#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QWidget>

namespace ControlsTestSupport {

void sendEnter(QWidget *widget)
{
    QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(widget, &event);
}

void sendLeave(QWidget *widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

void sendKey(QWidget *widget, int qtKey, const QString &text, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent press(QEvent::KeyPress, qtKey, modifiers, text);
    QApplication::sendEvent(widget, &press);
}

quint32 rgbOf(const QColor &color)
{
    // QColor::rgb() fills the top byte with 0xFF, which is cleared here.
    return quint32(color.rgb()) & 0xFFFFFF;
}

} // namespace ControlsTestSupport
