#include "ViewerThumbnailListBaseView.h"

#include "ColorPalette.h"
#include "ViewerThumbnailListBaseViewDelegate.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

ViewerThumbnailListBaseView::ViewerThumbnailListBaseView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground, true);
}

void ViewerThumbnailListBaseView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), colorWithHexValue(0x2B394A, 0.5));
}

void ViewerThumbnailListBaseView::mousePressEvent(QMouseEvent *event)
{
    // Presses inside the box reach this view only where the box's children
    // pass them on; those are not on the dimmed layer.
    QPointer<ViewerThumbnailListBaseView> self(this);
    if (!childAt(event->position().toPoint())) {
        if (auto *delegate = m_delegate.get())
            delegate->closeViewerThumbnailTableView(this);
    }
    if (self)
        QWidget::mousePressEvent(event);
}
