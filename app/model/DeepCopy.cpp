/*
 * Rebuilds nested containers by recursion: each overload makes a new container and passes its
 * elements back through deepCopy(), so the depth of the data is the depth of the calls. The
 * QVariant and QJsonValue overloads choose the container overload by the type found inside; the
 * recursion ends at a value that is not one of those containers.
 */
#include "DeepCopy.h"

namespace DeepCopy {

QVariant deepCopy(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap:
        return deepCopy(value.toMap());
    case QMetaType::QVariantList:
        return deepCopy(value.toList());
    case QMetaType::QJsonValue:
        return deepCopy(value.toJsonValue());
    case QMetaType::QJsonObject:
        return deepCopy(value.toJsonObject());
    case QMetaType::QJsonArray:
        return deepCopy(value.toJsonArray());
    // Scalars end up here and are returned by ordinary value copy; a container type gets rebuilt
    // only if it has a case above.
    default:
        return value;
    }
}

QVariantMap deepCopy(const QVariantMap &map)
{
    QVariantMap copy;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        copy.insert(it.key(), deepCopy(it.value()));
    return copy;
}

QVariantList deepCopy(const QVariantList &list)
{
    QVariantList copy;
    copy.reserve(list.size());
    for (const QVariant &value : list)
        copy.append(deepCopy(value));
    return copy;
}

QJsonValue deepCopy(const QJsonValue &value)
{
    if (value.isObject())
        return deepCopy(value.toObject());
    if (value.isArray())
        return deepCopy(value.toArray());
    return value;
}

QJsonObject deepCopy(const QJsonObject &object)
{
    QJsonObject copy;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        copy.insert(it.key(), deepCopy(it.value()));
    return copy;
}

QJsonArray deepCopy(const QJsonArray &array)
{
    QJsonArray copy;
    for (const QJsonValue &value : array)
        copy.append(deepCopy(value));
    return copy;
}

} // namespace DeepCopy
