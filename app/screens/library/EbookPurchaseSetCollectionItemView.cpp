/*
 * Turns a left press inside a volume's view into one call to its delegate, at the press and not at
 * the release.
 */
#include "EbookPurchaseSetCollectionItemView.h"

#include "EbookPurchaseSetCollectionItemViewDelegate.h"

#include <QMouseEvent>

EbookPurchaseSetCollectionItemView::EbookPurchaseSetCollectionItemView(QWidget *parent) : QWidget(parent) {}

QWidget *EbookPurchaseSetCollectionItemView::hitTest(const QPoint &pointInParent)
{
    return geometry().contains(pointInParent) ? this : nullptr;
}

void EbookPurchaseSetCollectionItemView::mousePressEvent(QMouseEvent *event)
{
    // Accepted whatever the button, so a right press goes no further up to the parent either.
    event->accept();
    if (event->button() == Qt::LeftButton)
        oneClicked();
}

void EbookPurchaseSetCollectionItemView::oneClicked()
{
    if (delegate_)
        delegate_->EbookPurchaseSetCollectionItemViewOneClicked(this);
}

void EbookPurchaseSetCollectionItemView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click chooses nothing.
    event->accept();
}
