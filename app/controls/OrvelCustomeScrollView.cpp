#include "OrvelCustomeScrollView.h"

#include <QCoreApplication>
#include <QWheelEvent>

OrvelCustomeScrollView::OrvelCustomeScrollView(QWidget *parent)
    : QScrollArea(parent)
{
}

void OrvelCustomeScrollView::wheelEvent(QWheelEvent *event)
{
    if (m_isDisableScroll) {
        event->accept();
        return;
    }
    QScrollArea::wheelEvent(event);
    // Accepted here so that Qt does not pass it on a second time.
    event->accept();
    // Then up to the enclosing views until one takes it. Qt passes on only
    // the events the window system delivers, not one sent from here, so
    // each enclosing view gets its own copy in turn (as a plain holder
    // view ignores it, the viewer's view beyond it still receives it).
    const QPointF global = event->globalPosition();
    for (QWidget *next = parentWidget(); next; next = next->parentWidget()) {
        QWheelEvent copy(next->mapFromGlobal(global), global, event->pixelDelta(), event->angleDelta(),
                         event->buttons(), event->modifiers(), event->phase(), event->inverted(), event->source(),
                         event->pointingDevice());
        copy.setTimestamp(event->timestamp());
        QCoreApplication::sendEvent(next, &copy);
        if (copy.isAccepted() || next->isWindow())
            break;
    }
}
