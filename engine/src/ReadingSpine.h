#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

// The spine items the engine lays out and numbers: the reading order, then
// the documents the package keeps out of it (linear="no") that the book
// reaches. Those come after the last page of the reading order, so that the
// contents and the book's links can reach them (notes, answers) while the
// reading order and every place in it keep their numbers. A non-linear
// document that nothing reaches (a cover at the front of the spine) is not
// a page.
namespace ReadingSpine {

inline QVariantList items(const QVariantMap &dictEpub)
{
    QVariantList spine = dictEpub.value(QStringLiteral("spine")).toList();
    spine.append(dictEpub.value(QStringLiteral("spine_nonlinear")).toList());
    return spine;
}

// The item references of the package's "spine_nonlinear" that a contents
// entry (`toc`, whose addresses are relative to `tocFolder`) or a link in a
// laid-out document reaches, in package order. Addresses resolve against
// `opfFolder`, the package document's folder; only files inside `bookRoot`
// are read.
QVariantList reachedNonLinear(const QVariantMap &package, const QString &bookRoot, const QString &opfFolder,
                              const QVariantList &toc, const QString &tocFolder);

} // namespace ReadingSpine
