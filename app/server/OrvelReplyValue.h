#pragma once

#include <QVariant>

// Values of a parsed reply read the way the store's numbers and flags are
// meant, whether the store sent them as JSON numbers, booleans or text.
namespace OrvelReplyValue {

// A JSON null (or nothing at all).
bool isNull(const QVariant &value);
// A number gives its integer part, a boolean 0 or 1, a text its leading
// decimal integer (TextValue rules); anything else 0.
qint64 integerValue(const QVariant &value);
// A number is true when not zero, a text by TextValue's rules; anything
// else other than a boolean is false.
bool boolValue(const QVariant &value);

} // namespace OrvelReplyValue
