/*
 * Waits as an event filter for one paint; the constructor asks for it with update(), so an
 * unchanged widget gets one too.
 */
#include "JOVFirstPaintWatch.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

JOVFirstPaintWatch::JOVFirstPaintWatch(QWidget *widget, std::function<void()> paint)
    : QObject(widget)
    , m_paint(std::move(paint))
{
    widget->installEventFilter(this);
    widget->update();
}

bool JOVFirstPaintWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && m_paint) {
        const std::function<void()> paint = std::move(m_paint);
        // Emptied explicitly because a moved-from std::function has no specified value, and
        // another paint may arrive before deleteLater() takes effect.
        m_paint = nullptr;
        // After the paint itself, from the event loop.
        QTimer::singleShot(0, watched, paint);
        deleteLater();
    }
    return false;
}
