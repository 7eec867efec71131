#include "OrvelCollectionViewItemDelegate.h"

#include "OrvelCollectionView.h"
#include "OrvelCollectionViewItemBase.h"

#include <QPainter>
#include <QPainterPath>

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
        paintItem(painter, *item, option.rect);
}

QSize OrvelCollectionViewItemDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return view_ ? view_->itemSize().toSize() : QSize();
}

void OrvelCollectionViewItemDelegate::paintItem(QPainter *painter, const OrvelCollectionViewItemBase &item,
                                                const QRectF &rect)
{
    auto layout = item.currentLayout();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    if (layout) {
        const double inset = layout->contentInset();
        const QRectF shape = rect.adjusted(inset, inset, -inset, -inset);
        const double radius = layout->itemBorderRadius();
        QPainterPath path;
        path.addRoundedRect(shape, radius, radius);
        painter->fillPath(path, layout->backgroundColor());
        if (item.selected()) {
            QPen pen(layout->selectionRingColor());
            pen.setWidthF(layout->selectionRingLineWidth());
            painter->setPen(pen);
            painter->drawPath(path);
        }
    }
    item.drawContent(painter, rect);
    painter->restore();
}
