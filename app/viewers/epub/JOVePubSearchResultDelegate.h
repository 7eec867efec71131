#pragma once

#include <QStyledItemDelegate>

#include <functional>

class JOVePubSearchTabTableCell;

// Paints the search panel's rows with the row view the viewer fills for a
// row (the same view for every row), selected when the row is.
class JOVePubSearchResultDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using CellForRow = std::function<JOVePubSearchTabTableCell *(int row)>;

    JOVePubSearchResultDelegate(CellForRow cellForRow, int rowHeight, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    CellForRow m_cellForRow;
    int m_rowHeight;
};
