/*
 * Reads a QVariant by its stored type, testing text first, then boolean, then number, so that the
 * kind of value picks the rule rather than QVariant's own conversions.
 */
#include "OrvelReplyValue.h"

#include "TextValue.h"

#include <cmath>

namespace OrvelReplyValue {

namespace {

bool isText(const QVariant &value)
{
    return value.metaType().id() == QMetaType::QString;
}

bool isBoolean(const QVariant &value)
{
    return value.metaType().id() == QMetaType::Bool;
}

bool isNumber(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

} // namespace

bool isNull(const QVariant &value)
{
    // A missing value counts as null too, but an empty text does not.
    return !value.isValid() || value.metaType().id() == QMetaType::Nullptr;
}

qint64 integerValue(const QVariant &value)
{
    if (isText(value))
        return TextValue::integerValue(value.toString());
    if (isBoolean(value))
        return value.toBool() ? 1 : 0;
    if (!isNumber(value))
        return 0;
    // Truncated first because QVariant's toLongLong() rounds a floating-point value: 2.7 gives 2
    // here, not 3, and -2.7 gives -2.
    if (value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Float)
        return qint64(std::trunc(value.toDouble()));
    return value.toLongLong();
}

bool boolValue(const QVariant &value)
{
    if (isText(value))
        return TextValue::boolValue(value.toString());
    if (isBoolean(value))
        return value.toBool();
    // Compared as a double, so 0.5 is true although integerValue() gives 0 for it.
    if (isNumber(value))
        return value.toDouble() != 0.0;
    return false;
}

} // namespace OrvelReplyValue
