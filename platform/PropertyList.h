#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

// XML property lists: dict (QVariantMap), array (QVariantList), string,
// integer (qint64), real (double; a float is written in its own shortest
// form), true/false, date (QDateTime, UTC on disk) and data (QByteArray).
// Numbers are written in their shortest form that reads back as the same
// value, so a number prints the same text before a save and after a reload.
namespace PropertyList {

// The property list in the bytes; none when they are not one.
std::optional<QVariant> fromData(const QByteArray &data);
// The bytes of the property list. Absent values in a dictionary are left
// out; values of any other type are written as their text.
QByteArray toData(const QVariant &root);

// Reads a file; none when it cannot be read or is not a property list.
std::optional<QVariant> readFile(const QString &path);
// Writes atomically: the old file stays intact unless the new one is complete.
bool writeFile(const QVariant &root, const QString &path);

} // namespace PropertyList
