#pragma once

// The library grid's small helpers, shared by the files that implement it.
#include <QList>
#include <QVariant>
#include <QVariantList>

namespace OrvelCollectionViewParts {

inline QVariantList toVariantList(const QList<qint64> &indexes)
{
    QVariantList list;
    list.reserve(indexes.size());
    for (qint64 i : indexes)
        list.append(QVariant::fromValue<qulonglong>(qulonglong(i)));
    return list;
}

} // namespace OrvelCollectionViewParts
