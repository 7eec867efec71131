/*
 * Sorts a QVariant by the type it holds before reading it as text, double, int or bool. Texts and
 * byte arrays go to the TextValue parsers, floating-point values get rules of their own where
 * QVariant's conversion would lose something, and the remaining types take that conversion. The
 * functions change no shared state, so they may be called in any order.
 */
#include "ObjectValue.h"

#include "TextValue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace ObjectValue {

namespace {

const QString NullText = QStringLiteral("(null)");

// Without a precision argument std::to_chars picks the fewest digits that read back exactly, which
// fit well within 64 characters.
template <class T>
QString toShortest(T value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

bool isText(const QVariant &value)
{
    return value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray;
}

} // namespace

QString shortestText(double value)
{
    return toShortest(value);
}

QString shortestText(float value)
{
    return toShortest(value);
}

QString description(const QString &text)
{
    return text.isNull() ? NullText : text;
}

QString description(const QVariant &value)
{
    // A null text is let through here and gets the same "(null)" from the QString overload.
    if (!value.isValid() || (value.isNull() && value.typeId() != QMetaType::QString))
        return NullText;
    switch (value.typeId()) {
    case QMetaType::QString:
        return description(value.toString());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
        return shortestText(value.toDouble());
    // Stays in float: widened to double first, 0.1f would print as 0.10000000149011612 instead of
    // 0.1.
    case QMetaType::Float:
        return shortestText(value.toFloat());
    default:
        return value.toString();
    }
}

double doubleValue(const QVariant &value)
{
    if (isText(value))
        return TextValue::doubleValue(value.toString());
    return value.toDouble();
}

int intValue(const QVariant &value)
{
    if (isText(value))
        return TextValue::intValue(value.toString());
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double number = value.toDouble();
        // NaN passes through std::clamp unchanged, and casting it to int is undefined.
        if (std::isnan(number))
            return 0;
        // Clamped before the cast, which is undefined outside int's range: 3e9 gives 2147483647,
        // while -2.9 is cut to -2.
        return int(std::clamp(number, double(std::numeric_limits<int>::min()),
                              double(std::numeric_limits<int>::max())));
    }
    return value.toInt();
}

bool boolValue(const QVariant &value)
{
    if (isText(value))
        return TextValue::boolValue(value.toString());
    // Compared as a double, because a conversion to an integer first would make 0.25 false.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return value.toDouble() != 0.0;
    return value.toLongLong() != 0;
}

} // namespace ObjectValue
