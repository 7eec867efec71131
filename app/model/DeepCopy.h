#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// Copies of reply objects in which every nested map, list and JSON container
// is rebuilt, at any depth; other values (texts, numbers) are copied as the
// values they are. Qt's containers are values already, so changing the
// original never changes a copy; the rebuilt copy also shares no container
// with the original, which is what a response object keeping a private copy
// of its reply wants. One operation serves for the mutable and the immutable
// copy: constness is the caller's.
namespace DeepCopy {

QVariant deepCopy(const QVariant &value);
QVariantMap deepCopy(const QVariantMap &map);
QVariantList deepCopy(const QVariantList &list);
QJsonValue deepCopy(const QJsonValue &value);
QJsonObject deepCopy(const QJsonObject &object);
QJsonArray deepCopy(const QJsonArray &array);

} // namespace DeepCopy
