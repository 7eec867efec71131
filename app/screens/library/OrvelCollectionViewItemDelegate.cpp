#include "OrvelCollectionViewItemDelegate.h"

#include "Images.h"
#include "OrvelCollectionView.h"
#include "OrvelCollectionViewItemBase.h"

#include <QPainter>
#include <QPainterPath>

#include <vector>

OrvelCollectionViewItemDelegate::OrvelCollectionViewItemDelegate(OrvelCollectionView *view)
    : QStyledItemDelegate(view), view_(view)
{
}

void OrvelCollectionViewItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                            const QModelIndex &index) const
{
    if (!view_ || !index.isValid())
        return;
    auto item = view_->itemForPainting(index.row());
    if (item)
        paintItem(painter, *item, option.rect, view_->paintsOpaqueItems() ? view_->backgroundColor() : QColor());
}

QSize OrvelCollectionViewItemDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return view_ ? view_->itemSize().toSize() : QSize();
}

namespace {

// The rounded background (and ring) of an item, drawn once per look and
// size: filling an antialiased path for every cell of every paint costs far
// more than drawing a ready image.
// It is drawn for the screen's pixels (`ratio`), so that the corners and
// the ring stay sharp on a high-density display.
QImage itemShape(const OrvelCollectionViewItemLayout &layout, const QSize &size, qreal ratio, bool ring,
                 const QColor &background)
{
    const bool opaque = background.isValid() && background.alpha() == 255;
    const QColor fill = layout.backgroundColor();
    const QColor ringColor = layout.selectionRingColor();
    // A few looks at most (default, hover, selection): a small table, looked
    // up without building a text key for every cell.
    struct Shape {
        QSize size;
        qreal ratio;
        QRgb fill, ringColor, background;
        double inset, radius, ringWidth;
        bool ring;
        QImage image;
    };
    static std::vector<Shape> shapes;
    const double inset = layout.contentInset();
    const double radius = layout.itemBorderRadius();
    const double ringWidth = ring ? layout.selectionRingLineWidth() : 0;
    const QRgb ringRgb = ring ? ringColor.rgba() : 0;
    const QRgb backgroundRgb = opaque ? background.rgba() : 0;
    for (const Shape &shape : shapes)
        if (shape.size == size && shape.ratio == ratio && shape.fill == fill.rgba() && shape.ringColor == ringRgb &&
            shape.background == backgroundRgb && shape.inset == inset && shape.radius == radius &&
            shape.ringWidth == ringWidth && shape.ring == ring)
            return shape.image;
    if (shapes.size() >= 32)
        shapes.clear();
    // Opaque over a known background: a plain copy when drawn, no blending.
    QImage image(Images::devicePixels(size, ratio), opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(opaque ? background : QColor(Qt::transparent));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF shape = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(inset, inset, -inset, -inset);
    QPainterPath path;
    path.addRoundedRect(shape, radius, radius);
    painter.fillPath(path, fill);
    if (ring) {
        QPen pen(ringColor);
        pen.setWidthF(layout.selectionRingLineWidth());
        painter.setPen(pen);
        painter.drawPath(path);
    }
    painter.end();
    shapes.push_back(Shape{size, ratio, fill.rgba(), ringRgb, backgroundRgb, inset, radius, ringWidth, ring, image});
    return image;
}

} // namespace

void OrvelCollectionViewItemDelegate::paintItem(QPainter *painter, const OrvelCollectionViewItemBase &item,
                                                const QRectF &rect, const QColor &background)
{
    auto layout = item.currentLayout();
    painter->save();
    if (layout)
        painter->drawImage(rect.topLeft(), itemShape(*layout, rect.size().toSize(),
                                                     painter->device() ? painter->device()->devicePixelRatioF() : 1.0,
                                                     item.selected(), background));
    item.drawContent(painter, rect);
    painter->restore();
}
