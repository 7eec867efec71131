#include "JOVePubSearchResultDelegate.h"

#include "JOVePubSearchTabTableCell.h"

#include <QPainter>

JOVePubSearchResultDelegate::JOVePubSearchResultDelegate(CellForRow cellForRow, int rowHeight, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_cellForRow(std::move(cellForRow))
    , m_rowHeight(rowHeight)
{
}

void JOVePubSearchResultDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    JOVePubSearchTabTableCell *cell = m_cellForRow ? m_cellForRow(index.row()) : nullptr;
    if (!cell)
        return;
    cell->setRowSize(option.rect.size());
    cell->setSelected(option.state.testFlag(QStyle::State_Selected));
    painter->save();
    cell->render(painter, option.rect.topLeft(), QRegion(), QWidget::DrawChildren);
    painter->restore();
}

QSize JOVePubSearchResultDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(option.rect.width(), m_rowHeight);
}
