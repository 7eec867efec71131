#pragma once

#include <QStyledItemDelegate>

// Paints one outline row: the entry's title (plain text) and its page
// number; the marked entry shows the mark and its title in 0x006DD3, the
// others in 0x919FB5. Row heights come from the panel.
class ViewerTOCViewTableCell : public QStyledItemDelegate {
    Q_OBJECT

public:
    // Item data roles of the outline model.
    enum Role { PageRole = Qt::UserRole + 1, UriRole, MarkedRole, HeightRole };

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
