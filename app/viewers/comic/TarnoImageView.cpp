#include "TarnoImageView.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

TarnoImageView::TarnoImageView(const QRect &frame, const QSizeF &baseSize, QWidget *parent)
    : QWidget(parent)
    , m_baseSize(baseSize)
{
    setGeometry(frame);
    // Only the picture is drawn; what it does not cover shows the container.
    setAttribute(Qt::WA_NoSystemBackground);
    show();
}

void TarnoImageView::setImage(const QImage &image)
{
    m_image = image;
    if (!image.isNull() && (m_baseSize.width() <= 0 || m_baseSize.height() <= 0))
        m_baseSize = QSizeF(image.size());
    update();
}

QSizeF TarnoImageView::sizeForStep(int step, const QSizeF &base, const QSizeF &view)
{
    const double bw = base.width();
    const double bh = base.height();
    const double W = view.width();
    const double H = view.height();
    switch (step) {
    case 0:
        if (!(bh > 0))
            return QSizeF();
        return QSizeF(bw / bh * H, H);
    case 2:
        if (!(bw > 0))
            return QSizeF();
        return QSizeF(W, W * bh / bw);
    case 3:
        return base * 0.25;
    case 4:
        return base * 0.5;
    case 5:
        return base * 0.75;
    case 7:
        return base * 1.25;
    case 8:
        return base * 1.5;
    case 9:
        return base * 1.75;
    case 10:
        return base * 2.0;
    default:
        return base;
    }
}

QRect TarnoImageView::setScaleFactor(int step, const QSizeF &viewSize)
{
    m_scaleFactor = step;
    const QSizeF size = sizeForStep(step, m_baseSize, viewSize);
    // A picture that has no base size yet keeps its frame.
    if (size.width() > 0 && size.height() > 0)
        resize(int(std::lround(size.width())), int(std::lround(size.height())));
    update();
    return geometry();
}

void TarnoImageView::paintEvent(QPaintEvent *event)
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, m_image.size() != size() * devicePixelRatioF());
    // Only the exposed part: the matching part of the image is scaled into it.
    const QRectF target = QRectF(event->rect()).intersected(QRectF(rect()));
    const double sx = m_image.width() / double(width());
    const double sy = m_image.height() / double(height());
    const QRectF source(target.x() * sx, target.y() * sy, target.width() * sx, target.height() * sy);
    painter.drawImage(target, m_image, source);
}
