#pragma once

#include <QAbstractTableModel>

#include <functional>

// The one-column model behind a purchase table: it only counts the rows of
// the list the screen shows; the rows themselves are widgets from the row
// pool, so the model holds no data.
class PurchaseRowModel : public QAbstractTableModel {
public:
    using RowCount = std::function<int()>;

    explicit PurchaseRowModel(RowCount rowCount, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The shown list changed: every row is new.
    void reset();

private:
    RowCount m_rowCount;
};
