#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

// The spine items the engine lays out and numbers: the reading order, then
// the documents the package keeps out of it (linear="no"). Those come after
// the last page of the reading order, so that the book's links can reach
// them (notes, answers) while the reading order and every place in it keep
// their numbers.
namespace ReadingSpine {

inline QVariantList items(const QVariantMap &dictEpub)
{
    QVariantList spine = dictEpub.value(QStringLiteral("spine")).toList();
    spine.append(dictEpub.value(QStringLiteral("spine_nonlinear")).toList());
    return spine;
}

// How many of items() are in the reading order.
inline int linearCount(const QVariantMap &dictEpub)
{
    return int(dictEpub.value(QStringLiteral("spine")).toList().size());
}

} // namespace ReadingSpine
