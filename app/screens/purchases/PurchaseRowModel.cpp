/*
 * Asks the supplied counter for the row count on every call and keeps no copy, so reset() must
 * follow a list change for views to ask again.
 */
#include "PurchaseRowModel.h"

PurchaseRowModel::PurchaseRowModel(RowCount rowCount, QObject *parent)
    : QAbstractTableModel(parent)
    , m_rowCount(std::move(rowCount))
{
}

int PurchaseRowModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_rowCount ? 0 : m_rowCount();
}

int PurchaseRowModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant PurchaseRowModel::data(const QModelIndex &, int) const
{
    return {};
}

void PurchaseRowModel::reset()
{
    beginResetModel();
    endResetModel();
}
