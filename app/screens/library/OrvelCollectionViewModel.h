#pragma once

#include <QAbstractListModel>

// The grid's item count as a Qt list model, so that the selection model and
// the item delegate can address items by row. Items themselves come from the
// grid's data source when they are painted.
class OrvelCollectionViewModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit OrvelCollectionViewModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    qint64 count() const { return count_; }
    void resetCount(qint64 count);
    void insertItems(qint64 first, qint64 number);
    void removeItems(qint64 first, qint64 number);

private:
    qint64 count_ = 0;
};
