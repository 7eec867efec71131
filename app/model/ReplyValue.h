#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariant>

// Values of a store reply read the way the records need them. Numbers may
// arrive as JSON numbers or as numeric texts; texts are taken as they are.
namespace ReplyValue {

// A number truncated toward zero (saturating), a text read by its leading
// sign and digits, a boolean as 0 or 1; anything else 0.
int intValue(const QJsonValue &value);
// The same in 64 bits: an integral number is taken exactly.
qint64 longValue(const QJsonValue &value);
// A boolean as it is, a number when not 0, a text by its first character
// (Y, y, T, t or a non-zero digit); anything else false.
bool boolValue(const QJsonValue &value);
// A text as it is (never null), a number as its decimal text, a boolean as
// "1" or "0"; null, arrays and objects give an absent (null) text.
QString textValue(const QJsonValue &value);

// The key's value, or the default when the key is missing or null.
int intForKey(const QJsonObject &object, const QString &key, int missing);
qint64 longForKey(const QJsonObject &object, const QString &key, qint64 missing);
bool boolForKey(const QJsonObject &object, const QString &key, bool missing);
// The key's text as textValue() reads it; the empty text when there is none.
QString textForKey(const QJsonObject &object, const QString &key);

// The same readings of a reply value in the form the transport hands it on
// (QVariant from a parsed reply): a text, a number, a boolean, or anything
// else, which reads like a JSON null.
bool isNull(const QVariant &value);  // nothing at all, or a JSON null
int intValue(const QVariant &value);
bool boolValue(const QVariant &value);
QString textValue(const QVariant &value);

} // namespace ReplyValue
