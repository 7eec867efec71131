#include "ReplyValue.h"

#include "RecordValues.h"
#include "TextValue.h"

#include <cmath>
#include <limits>

namespace ReplyValue {

namespace {

bool isMissing(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

int truncatedInt(double number)
{
    if (std::isnan(number))
        return 0;
    if (number >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (number <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(number);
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
        const double number = value.toDouble();
        if (number == std::trunc(number) && std::abs(number) < 1e15)
            return QString::number(qint64(number));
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
    return isMissing(value) ? missing : intValue(value);
}

bool boolForKey(const QJsonObject &object, const QString &key, bool missing)
{
    const QJsonValue value = object.value(key);
    return isMissing(value) ? missing : boolValue(value);
}

QString textForKey(const QJsonObject &object, const QString &key)
{
    return RecordValues::presentText(textValue(object.value(key)));
}

} // namespace ReplyValue
