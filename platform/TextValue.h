#pragma once

#include <QByteArrayView>
#include <QString>

// Numbers and truth values read from text the way the original platform's
// string class reads them: leading blanks are skipped, an optional sign and
// the digits that follow are read, the rest is ignored; no digits give 0.
namespace TextValue {

int intValue(const QString &text);              // saturates at the int range
qint64 longLongValue(const QString &text);      // saturates at the 64-bit range
inline qint64 integerValue(const QString &text) { return longLongValue(text); }
double doubleValue(const QString &text);        // decimal point '.', exponent allowed; locale-free
inline float floatValue(const QString &text) { return float(doubleValue(text)); }
// True on a leading 'Y', 'y', 'T', 't' or a non-zero digit (after blanks,
// an optional sign and leading zeros); false otherwise.
bool boolValue(const QString &text);

// The same readings of UTF-8 text (a database column as it is stored),
// without decoding it first.
int intValue(QByteArrayView utf8);
qint64 longLongValue(QByteArrayView utf8);

// intValue() of a stored column, read in line when it is what a large list
// holds in nearly every number column: one to nine plain digits.
inline int storedIntValue(QByteArrayView utf8)
{
    const qsizetype size = utf8.size();
    if (size == 0 || size > 9)
        return intValue(utf8);
    int value = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const unsigned digit = unsigned(static_cast<unsigned char>(utf8[i])) - unsigned('0');
        if (digit > 9)
            return intValue(utf8);
        value = value * 10 + int(digit);
    }
    return value;
}

// A float as text without the C locale: fixed notation with six decimals.
QString fromDouble(double value);

} // namespace TextValue
