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

    static void paintItem(QPainter *painter, const OrvelCollectionViewItemBase &item, const QRectF &rect);

private:
    QPointer<OrvelCollectionView> view_;
};
