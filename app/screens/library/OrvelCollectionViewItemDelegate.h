#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

class OrvelCollectionView;
class OrvelCollectionViewItemBase;

// Paints the grid's items: the rounded background inset by the current
// record's content inset, the selection ring, then the item's own content.
class OrvelCollectionViewItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit OrvelCollectionViewItemDelegate(OrvelCollectionView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // `background`, when valid and opaque, is what lies under the item: the
    // item is then painted opaque over it, and the caller need not fill there.
    static void paintItem(QPainter *painter, const OrvelCollectionViewItemBase &item, const QRectF &rect,
                          const QColor &background = QColor());

private:
    QPointer<OrvelCollectionView> view_;
};
