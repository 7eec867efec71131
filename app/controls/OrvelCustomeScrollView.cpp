#include "OrvelCustomeScrollView.h"

#include <QCoreApplication>
#include <QWheelEvent>

#include <memory>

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
    if (QWidget *next = parentWidget()) {
        std::unique_ptr<QEvent> copy(event->clone());
        QCoreApplication::sendEvent(next, copy.get());
    }
}
