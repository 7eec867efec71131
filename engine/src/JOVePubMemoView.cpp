/*
 * Draws the stored image stretched to the widget's whole rectangle and turns a left-button release
 * into one call of the stored action.
 */
#include "JOVePubMemoView.h"

#include <QMouseEvent>
#include <QPainter>

JOVePubMemoView::JOVePubMemoView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
}

void JOVePubMemoView::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void JOVePubMemoView::paintEvent(QPaintEvent * /*event*/)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), m_image);
}

void JOVePubMemoView::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class ignores the event, so other buttons reach the parent widget.
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    if (m_action)
        m_action(this);
}
