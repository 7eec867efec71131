/*
 * Turns a reply value into an int, a 64-bit integer, a boolean or a text without ever failing: a
 * type that has no reading gives 0, false or a null text. The QJsonValue readers hold the rules.
 * The QVariant readers first pass through scalarValue() and then use the same rules, and the
 * ForKey functions add a default for a missing key. Values in text form are handed to TextValue,
 * except where the text itself is wanted.
 */
#include "ReplyValue.h"

#include "RecordValues.h"
#include "TextValue.h"

#include <cmath>
#include <limits>

namespace ReplyValue {

namespace {

bool isMissing(const QJsonValue &value)
{
    // QJsonObject::value() gives undefined for a key that is not there, so a missing key and an
    // explicit null are treated alike.
    return value.isUndefined() || value.isNull();
}

int truncatedInt(double number)
{
    if (std::isnan(number))
        return 0;
    // Converting a double that does not fit the int is undefined in C++, so both ends are clamped
    // before the cast. For example 3e9 gives 2147483647, and -2.9 passes through to the cast and
    // gives -2.
    if (number >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (number <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(number);
}

qint64 truncatedLong(double number)
{
    if (std::isnan(number))
        return 0;
    // As a double this literal is 2^63, one more than the largest qint64, so the comparison must
    // include equality. The next smaller double fits and can be cast.
    if (number >= 9223372036854775807.0)
        return std::numeric_limits<qint64>::max();
    if (number <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return qint64(number);
}

// The JSON value of a scalar; anything that is not a text, a number or a
// boolean reads as undefined.
QJsonValue scalarValue(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return QJsonValue(value.toString());
    case QMetaType::Bool:
        return QJsonValue(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        // Integers stay 64-bit integers instead of becoming doubles, so textValue() can still
        // print all digits of a 17-digit code.
        return QJsonValue(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return QJsonValue(value.toDouble());
    default:
        return QJsonValue(QJsonValue::Undefined);
    }
}

} // namespace

int intValue(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Double:
        return truncatedInt(value.toDouble());
    case QJsonValue::String:
        return TextValue::intValue(value.toString());
    case QJsonValue::Bool:
        return value.toBool() ? 1 : 0;
    default:
        return 0;
    }
}

qint64 longValue(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Double: {
        // A reply's integer is held exactly; going through a double would
        // round numbers beyond 2^53 (17-digit codes).
        constexpr qint64 notIntegral = std::numeric_limits<qint64>::min();
        const qint64 exact = value.toInteger(notIntegral);
        // The marker is itself a possible value, but a reply holding exactly that number still
        // comes out right, because truncatedLong() returns the same minimum for it.
        return exact != notIntegral ? exact : truncatedLong(value.toDouble());
    }
    case QJsonValue::String:
        return TextValue::longLongValue(value.toString());
    case QJsonValue::Bool:
        return value.toBool() ? 1 : 0;
    default:
        return 0;
    }
}

bool boolValue(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double:
        return value.toDouble() != 0.0;
    case QJsonValue::String:
        return TextValue::boolValue(value.toString());
    default:
        return false;
    }
}

QString textValue(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return RecordValues::presentText(value.toString());
    case QJsonValue::Double: {
        constexpr qint64 notIntegral = std::numeric_limits<qint64>::min();
        const qint64 exact = value.toInteger(notIntegral);
        if (exact != notIntegral)
            return QString::number(exact);
        const double number = value.toDouble();
        if (number == std::trunc(number) && std::abs(number) < 1e15)
            return QString::number(qint64(number));
        // Seventeen significant digits are enough to read the same double back; the price is that
        // 0.1 is written as 0.10000000000000001.
        return QString::number(number, 'g', 17);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return QString();
    }
}

int intForKey(const QJsonObject &object, const QString &key, int missing)
{
    const QJsonValue value = object.value(key);
    // The default covers only a missing or null value. With a default of 4, null gives 4, but an
    // array is present and gives 0.
    return isMissing(value) ? missing : intValue(value);
}

qint64 longForKey(const QJsonObject &object, const QString &key, qint64 missing)
{
    const QJsonValue value = object.value(key);
    return isMissing(value) ? missing : longValue(value);
}

bool boolForKey(const QJsonObject &object, const QString &key, bool missing)
{
    const QJsonValue value = object.value(key);
    return isMissing(value) ? missing : boolValue(value);
}

QString textForKey(const QJsonObject &object, const QString &key)
{
    // textValue() gives a null text for arrays and objects as well as for nothing, and all of
    // these become the empty text here.
    return RecordValues::presentText(textValue(object.value(key)));
}

bool isNull(const QVariant &value)
{
    return !value.isValid() || value.metaType().id() == QMetaType::Nullptr;
}

int intValue(const QVariant &value)
{
    return intValue(scalarValue(value));
}

bool boolValue(const QVariant &value)
{
    return boolValue(scalarValue(value));
}

QString textValue(const QVariant &value)
{
    return textValue(scalarValue(value));
}

} // namespace ReplyValue
