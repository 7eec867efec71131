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

} // namespace

qint64 longLongValue(const QString &text)
{
    qsizetype i = skipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    constexpr qint64 maxValue = std::numeric_limits<qint64>::max();
    qint64 value = 0;
    bool overflow = false;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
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

int intValue(const QString &text)
{
    const qint64 v = longLongValue(text);
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(v);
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
