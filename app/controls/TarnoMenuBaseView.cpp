/*
 * Catches mouse events over its area and, on a press outside its children, detaches itself and
 * then informs its delegate.
 */
#include "TarnoMenuBaseView.h"

#include <QMouseEvent>

TarnoMenuBaseView::TarnoMenuBaseView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
}

void TarnoMenuBaseView::removeFromSuperview()
{
    hide();
    // Once detached, the view is no longer deleted with its former parent.
    setParent(nullptr);
}

void TarnoMenuBaseView::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    // childAt returns null where no visible child lies under the pointer.
    if (childAt(event->position().toPoint()))
        return;
    removeFromSuperview();
    if (TarnoMenuBaseViewDelegate *delegate = m_delegate.get())
        delegate->tarnoMenuBaseViewRemoved(this);
}

void TarnoMenuBaseView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void TarnoMenuBaseView::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}
