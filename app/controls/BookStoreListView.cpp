/*
 * Covers its parent to catch keys and clicks; a press that hits no child detaches the view first
 * and tells the delegate afterwards.
 */
#include "BookStoreListView.h"

#include <QKeyEvent>
#include <QMouseEvent>

BookStoreListView::BookStoreListView(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_NoSystemBackground);
}

void BookStoreListView::removeFromSuperview()
{
    hide();
    // Detaching does not delete: without a parent, the view lives until its controller deletes it.
    setParent(nullptr);
}

void BookStoreListView::keyPressEvent(QKeyEvent *event)
{
    event->accept();
}

void BookStoreListView::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (childAt(event->position().toPoint()))
        return;
    removeFromSuperview();
    if (BookStoreListViewDelegate *delegate = m_delegate.get())
        delegate->bookStoreViewRemoved(this);
}
