#include "JOVInputWatch.h"

#include <QChildEvent>
#include <QWidget>

JOVInputWatch::JOVInputWatch(QWidget *root, Handler handler)
    : QObject(root)
    , m_handler(std::move(handler))
{
    watch(root);
}

void JOVInputWatch::watch(QObject *object)
{
    if (!object->isWidgetType())
        return;
    // Installing twice would only move the filter to the front.
    object->removeEventFilter(this);
    object->installEventFilter(this);
    for (QObject *child : object->children())
        watch(child);
}

bool JOVInputWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ChildAdded) {
        // Added as a QObject child first; widgets are known by then.
        watch(static_cast<QChildEvent *>(event)->child());
        return false;
    }
    return m_handler && m_handler(watched, event);
}
