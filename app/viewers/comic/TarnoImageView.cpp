/*
 * Draws one page picture, either a ready image or a Poppler page, with translucent blue selection
 * rectangles over it. Setting one kind of source drops the other, and the first source with a size
 * supplies the base size if none was given. A zoom step turns that base size into the widget's
 * size, and painting then fits the picture into the resulting frame.
 */
#include "TarnoImageView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRegularExpression>

#include <poppler-qt6.h>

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

TarnoImageView::~TarnoImageView() = default;

void TarnoImageView::setImage(const QImage &image)
{
    // The page is released before the document it came from; the document is held to keep it alive
    // while the page is in use.
    m_pdfPage.reset();
    m_pdfDocument.reset();
    m_pdfImage = QImage();
    m_image = image;
    // A base size already set stays, so later pictures keep the same frame shape.
    if (!image.isNull() && (m_baseSize.width() <= 0 || m_baseSize.height() <= 0))
        m_baseSize = QSizeF(image.size());
    update();
}

void TarnoImageView::setPdfPage(const std::shared_ptr<Poppler::Document> &document, int pageIndex)
{
    m_image = QImage();
    m_pdfImage = QImage();
    m_pdfPage.reset();
    m_pdfDocument.reset();
    if (document && pageIndex >= 0 && pageIndex < document->numPages()) {
        m_pdfPage = document->page(pageIndex);
        // The document is kept only if Poppler could deliver the page.
        if (m_pdfPage)
            m_pdfDocument = document;
    }
    if (m_pdfPage && (m_baseSize.width() <= 0 || m_baseSize.height() <= 0))
        m_baseSize = m_pdfPage->pageSizeF();
    update();
}

void TarnoImageView::setSelectionBoundsList(const QStringList &bounds)
{
    m_selectionBounds = bounds;
    update();
}

QRectF TarnoImageView::rectFromString(const QString &text)
{
    // Picks out the first four numbers whatever separates them: "{{10, 20}, {30, 40}}" gives x 10,
    // y 20, width 30, height 40. Missing numbers stay 0.
    static const QRegularExpression number(QStringLiteral("[-+]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][-+]?\\d+)?"));
    double values[4] = {0, 0, 0, 0};
    int count = 0;
    for (auto it = number.globalMatch(text); it.hasNext() && count < 4;)
        values[count++] = it.next().captured().toDouble();
    return QRectF(values[0], values[1], values[2], values[3]);
}

QImage TarnoImageView::pdfRender()
{
    const QSize pixels = (QSizeF(size()) * devicePixelRatioF()).toSize();
    if (!m_pdfPage || pixels.isEmpty())
        return QImage();
    // The last render is reused while its size matches the frame in device pixels.
    if (m_pdfImage.size() != pixels) {
        // Page sizes are in points, 72 to the inch: a page 612 points wide in a frame of 1224
        // pixels renders at 144 dpi.
        const QSizeF points = m_pdfPage->pageSizeF();
        if (points.isEmpty())
            return QImage();
        // One render at the frame's own resolution: drawn without scaling.
        m_pdfImage = m_pdfPage->renderToImage(72.0 * pixels.width() / points.width(),
                                              72.0 * pixels.height() / points.height());
    }
    return m_pdfImage;
}

QSizeF TarnoImageView::sizeForStep(int step, const QSizeF &base, const QSizeF &view)
{
    const double bw = base.width();
    const double bh = base.height();
    const double W = view.width();
    const double H = view.height();
    switch (step) {
    // Fits the height: a 600 × 800 base in a view 400 high becomes 300 × 400. The negated test
    // also rejects NaN.
    case 0:
        if (!(bh > 0))
            return QSizeF();
        return QSizeF(bw / bh * H, H);
    // Fits the width; the height may exceed the view.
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
    // Steps without a case, such as 1 and 6, show the base size itself.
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
    if (width() <= 0 || height() <= 0)
        return;
    const QImage shown = m_pdfPage ? pdfRender() : m_image;
    QPainter painter(this);
    if (!shown.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, shown.size() != size() * devicePixelRatioF());
        // The picture has the shape of the book's first page; a page of
        // other proportions (a double page among single ones) is drawn
        // whole and centred in it rather than squeezed into that shape.
        QRectF page(QPointF(), QSizeF(shown.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio));
        // Rounding the frame to whole pixels can leave a thin gap: a 1000 × 1500 picture in a 333
        // × 500 frame fits as 333 × 499.5. Differences of up to one pixel are therefore stretched
        // to fill it.
        if (std::abs(page.width() - width()) <= 1 && std::abs(page.height() - height()) <= 1)
            page = QRectF(rect());
        page.moveCenter(QRectF(rect()).center());
        // Only the exposed part: the matching part of the image is scaled into it.
        const QRectF target = QRectF(event->rect()).intersected(page);
        // Picture pixels per widget unit: with 1000 pixels drawn 500 wide, an exposed strip
        // starting 100 in reads from pixel 200.
        const double sx = shown.width() / page.width();
        const double sy = shown.height() / page.height();
        const QRectF source((target.x() - page.x()) * sx, (target.y() - page.y()) * sy, target.width() * sx,
                            target.height() * sy);
        if (!target.isEmpty())
            painter.drawImage(target, shown, source);
    }
    // The selection's rectangles count from the bottom edge.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (const QString &text : std::as_const(m_selectionBounds)) {
        const QRectF bounds = rectFromString(text);
        // In a widget 100 high, y 10 with height 20 is painted from 70 down to 90.
        painter.fillRect(QRectF(bounds.x(), height() - bounds.y() - bounds.height(), bounds.width(), bounds.height()),
                         QColor(0, 0, 255, 128));
    }
}
