/*
 * Keeps only a row count and announces its changes to Qt, so that views and selection models stay
 * in step. The count changes between the begin and end calls, as Qt requires.
 */
#include "OrvelCollectionViewModel.h"

#include <algorithm>

OrvelCollectionViewModel::OrvelCollectionViewModel(QObject *parent) : QAbstractListModel(parent) {}

int OrvelCollectionViewModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(std::min<qint64>(count_, std::numeric_limits<int>::max()));
}

QVariant OrvelCollectionViewModel::data(const QModelIndex &, int) const
{
    return {};
}

void OrvelCollectionViewModel::resetCount(qint64 count)
{
    beginResetModel();
    count_ = std::max<qint64>(0, std::min<qint64>(count, std::numeric_limits<int>::max()));
    endResetModel();
}

void OrvelCollectionViewModel::insertItems(qint64 first, qint64 number)
{
    if (number <= 0)
        return;
    // A position past the end appends: 50 in a list of 10 becomes 10.
    first = std::clamp<qint64>(first, 0, count_);
    beginInsertRows({}, int(first), int(first + number - 1));
    count_ += number;
    endInsertRows();
}

void OrvelCollectionViewModel::removeItems(qint64 first, qint64 number)
{
    if (number <= 0 || first < 0 || first >= count_)
        return;
    // Stops at the end: removing 5 from position 8 of 10 removes 2.
    number = std::min(number, count_ - first);
    beginRemoveRows({}, int(first), int(first + number - 1));
    count_ -= number;
    endRemoveRows();
}
