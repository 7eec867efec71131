/*
 * Works out where the parts of a turning page lie and paints them. frames() is pure geometry from
 * the leaf edge; paintEvent reads only the public members, so whoever fills them must also ask for
 * a repaint. Painting goes from the back forward: left page, page beneath, flat part of the leaf,
 * its turned-over back, then the shadow the leaf throws.
 */
#include "JOVePubPageTurnView.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace {

// Black at 20 % to clear, from `from` to the opposite side.
void shade(QPainter &painter, const QRectF &rect, bool fromLeft, qreal opacity)
{
    if (rect.isEmpty() || opacity <= 0)
        return;
    // The gradient runs along the top edge, so the shade changes only sideways.
    QLinearGradient gradient(fromLeft ? rect.topLeft() : rect.topRight(), fromLeft ? rect.topRight() : rect.topLeft());
    gradient.setColorAt(0, QColor(0, 0, 0, 51));
    gradient.setColorAt(1, QColor(0, 0, 0, 0));
    painter.save();
    painter.setOpacity(opacity);
    painter.fillRect(rect, gradient);
    painter.restore();
}

// An image with its left edge at the rectangle's left, cut to the rectangle.
void drawLeft(QPainter &painter, const QRectF &rect, const QImage &image)
{
    if (image.isNull() || rect.isEmpty())
        return;
    painter.save();
    // This replaces the clip in force; restore brings the caller's back for what it draws next.
    painter.setClipRect(rect);
    const QSizeF size = image.deviceIndependentSize();
    // Unscaled and centred vertically: an image 500 high in a rectangle 600 high starts 50 below
    // the top.
    painter.drawImage(QRectF(rect.left(), rect.top() + (rect.height() - size.height()) / 2, size.width(),
                             size.height()),
                      image);
    painter.restore();
}

} // namespace

JOVePubPageTurnView::JOVePubPageTurnView(QWidget *parent)
    : QWidget(parent)
{
    // Clicks fall through to the widgets beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

JOVePubPageTurnView::Frames JOVePubPageTurnView::frames(float e, bool dual, const QRectF &capture)
{
    Frames f;
    QRectF P;
    // In a spread only the right half turns; an empty capture leaves P empty.
    if (!capture.isEmpty())
        P = dual ? QRectF(capture.x() + capture.width() / 2, capture.y(), capture.width() / 2, capture.height())
                 : QRectF(0, 0, capture.width(), capture.height());
    const qreal w = P.width();
    // Full until e passes 0.75, then fading: 0.4 at e = 0.9 and 0 at e = 1.
    f.shadowOpacity = std::min<qreal>(1.0, 4.0 * (1.0 - e));
    f.topPage = QRectF(P.x(), P.y(), e * w, P.height());
    // The back's right edge is the fold at e * w: measured from P's left, with w = 400 and e =
    // 0.75 it covers 200 to 300, and at e = 0 it covers -400 to 0, the left page of a spread.
    f.topPageReverse = QRectF(P.x() + (2 * e - 1) * w, P.y(), (1 - e) * w, P.height());
    f.bottomPage = P;
    f.topPageShadow = QRectF(f.topPageReverse.x() - 40, P.y(), 40, f.bottomPage.height());
    f.topPageReverseImage = QRectF(0, 0, f.topPageReverse.width(), f.topPageReverse.height());
    f.topPageReverseShading = QRectF(f.topPageReverse.width() - 50, 0, 51, f.topPageReverse.height());
    f.bottomPageShadow = QRectF(e * w, 0, 40, f.bottomPage.height());
    f.leftPage = dual && !capture.isEmpty()
        ? QRectF(capture.x(), capture.y(), capture.width() / 2, capture.height())
        : QRectF();
    return f;
}

// Sublayers are not asked, as they are painted only within a shown holder.
bool JOVePubPageTurnView::anyShown() const
{
    return leftPageLayer.shown || topPageLayer.shown || topPageReverseLayer.shown || bottomPageLayer.shown
        || topPageShadowLayer.shown;
}

void JOVePubPageTurnView::paintEvent(QPaintEvent * /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const auto at = [](const Layer &holder, const QRectF &inner) { return inner.translated(holder.frame.topLeft()); };

    if (leftPageLayer.shown)
        drawLeft(painter, leftPageLayer.frame, leftPageLayer.image);
    if (bottomPageLayer.shown && !bottomPageLayer.frame.isEmpty()) {
        painter.save();
        // Keeps the shadow, which starts at the fold, from running past the page.
        painter.setClipRect(bottomPageLayer.frame);
        if (!bottomPageLayer.image.isNull())
            painter.drawImage(bottomPageLayer.frame, bottomPageLayer.image);
        shade(painter, at(bottomPageLayer, bottomPageShadowLayer.frame), true, bottomPageShadowLayer.opacity);
        painter.restore();
    }
    if (topPageLayer.shown)
        drawLeft(painter, topPageLayer.frame, topPageLayer.image);
    if (topPageReverseLayer.shown && !topPageReverseLayer.frame.isEmpty()) {
        painter.save();
        painter.setClipRect(topPageReverseLayer.frame);
        if (topPageReverseImageLayer.shown) {
            const QRectF rect = at(topPageReverseLayer, topPageReverseImageLayer.frame);
            // Mirrored, the image's right edge comes to the leaf's left one.
            drawLeft(painter, rect,
                     reverseMirrored ? topPageReverseImageLayer.image.mirrored(true, false)
                                     : topPageReverseImageLayer.image);
        }
        // An alpha of 0.25 gives 63, as the fraction of 63.75 is dropped.
        if (reverseOverlayAlpha > 0)
            painter.fillRect(at(topPageReverseLayer, topPageReverseOverlayLayer.frame),
                             QColor(255, 255, 255, int(reverseOverlayAlpha * 255)));
        shade(painter, at(topPageReverseLayer, topPageReverseShadingLayer.frame), false,
              topPageReverseShadingLayer.opacity);
        painter.restore();
    }
    if (topPageShadowLayer.shown)
        shade(painter, topPageShadowLayer.frame, false, topPageShadowLayer.opacity);
}
