#include "TextValue.h"

#include <charconv>
#include <locale.h>
#include <stdlib.h>
#include <limits>
#include <string>

namespace TextValue {

namespace {

// Index of the first character that is not white space.
qsizetype skipBlanks(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    return i;
}

// A number too large for a double reads as +-HUGE_VAL, one too small as
// zero; the C reader under the "C" locale tells the two apart.
double outOfRangeValue(const std::string &number)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return strtod_l(number.c_str(), nullptr, cLocale);
}

// The leading number of a text read through `at` (0 past the end), from
// index `i` on.
template <class At>
qint64 leadingNumber(At at, qsizetype i)
{
    bool negative = false;
    if (at(i) == u'+' || at(i) == u'-') {
        negative = at(i) == u'-';
        ++i;
    }
    constexpr qint64 maxValue = std::numeric_limits<qint64>::max();
    qint64 value = 0;
    bool overflow = false;
    for (;; ++i) {
        const char16_t c = at(i);
        if (c < u'0' || c > u'9')
            break;
        const int digit = c - u'0';
        if (!overflow && value > (maxValue - digit) / 10)
            overflow = true;
        if (!overflow)
            value = value * 10 + digit;
    }
    if (overflow)
        return negative ? std::numeric_limits<qint64>::min() : maxValue;
    return negative ? -value : value;
}

int saturatedInt(qint64 v)
{
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(v);
}

} // namespace

qint64 longLongValue(const QString &text)
{
    return leadingNumber([&](qsizetype k) -> char16_t { return k < text.size() ? text.at(k).unicode() : 0; },
                         skipBlanks(text));
}

qint64 longLongValue(QByteArrayView utf8)
{
    qsizetype i = 0;
    while (i < utf8.size() && (utf8[i] == ' ' || (utf8[i] >= '\t' && utf8[i] <= '\r')))
        ++i;
    // Blanks beyond ASCII are known only to the decoded text; digits and
    // signs are ASCII, so a number that follows ASCII blanks reads the same.
    if (i < utf8.size() && static_cast<unsigned char>(utf8[i]) >= 0x80)
        return longLongValue(QString::fromUtf8(utf8));
    return leadingNumber(
        [&](qsizetype k) -> char16_t { return k < utf8.size() ? char16_t(static_cast<unsigned char>(utf8[k])) : 0; },
        i);
}

int intValue(QByteArrayView utf8)
{
    return saturatedInt(longLongValue(utf8));
}

int intValue(const QString &text)
{
    return saturatedInt(longLongValue(text));
}

double doubleValue(const QString &text)
{
    const qsizetype start = skipBlanks(text);
    // Take the longest prefix that looks like a decimal number.
    std::string buf;
    qsizetype i = start;
    auto at = [&](qsizetype k) -> char16_t { return k < text.size() ? text.at(k).unicode() : 0; };
    if (at(i) == u'+' || at(i) == u'-')
        buf.push_back(char(at(i++)));
    bool digits = false;
    while (at(i) >= u'0' && at(i) <= u'9') {
        buf.push_back(char(at(i++)));
        digits = true;
    }
    if (at(i) == u'.') {
        buf.push_back('.');
        ++i;
        while (at(i) >= u'0' && at(i) <= u'9') {
            buf.push_back(char(at(i++)));
            digits = true;
        }
    }
    if (!digits)
        return 0.0;
    if (at(i) == u'e' || at(i) == u'E') {
        qsizetype j = i + 1;
        std::string exp = "e";
        if (at(j) == u'+' || at(j) == u'-')
            exp.push_back(char(at(j++)));
        bool expDigits = false;
        while (at(j) >= u'0' && at(j) <= u'9') {
            exp.push_back(char(at(j++)));
            expDigits = true;
        }
        if (expDigits)
            buf += exp;
    }
    const char *first = buf.data();
    if (*first == '+')
        ++first;
    double value = 0.0;
    auto result = std::from_chars(first, buf.data() + buf.size(), value);
    if (result.ec == std::errc::result_out_of_range)
        return outOfRangeValue(buf);
    return value;
}

bool boolValue(const QString &text)
{
    qsizetype i = skipBlanks(text);
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    while (i < text.size() && text.at(i) == u'0')
        ++i;
    if (i >= text.size())
        return false;
    const char16_t c = text.at(i).unicode();
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

QString fromDouble(double value)
{
    return QString::number(value, 'f', 6);
}

} // namespace TextValue
