/*
 * Expands a printf-style format against a list of QVariants. The main loop copies plain text and
 * hands what follows a percent sign to parseDirective(), which fills a Directive; convert() then
 * sends the argument to integer, floating-point or text formatting, and each of these ends in
 * pad(). Arguments are converted to what the directive asks for, so a mismatched type changes the
 * text printed but never misreads memory as C's variable arguments can. Malformed directives are
 * copied to the output.
 */
#include "StringFormat.h"

#include "ObjectValue.h"
#include "TextValue.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <string>

namespace StringFormat {

namespace {

struct Directive {
    bool leftAlign = false;
    bool zeroPad = false;
    bool plus = false;
    bool space = false;
    bool alternate = false;
    // 0 pads nothing, as no text is shorter than that.
    int width = 0;
    int precision = -1; // -1: none given
    bool wide = false;  // l, ll, q, z, t, j: 64-bit integers
    QChar conversion;
};

// A text argument is parsed as a number, so "42" works with %d; an absent one gives 0.
qint64 signedOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString)
        return TextValue::longLongValue(value.toString());
    return value.toLongLong();
}

// A negative value written unsigned shows its two's complement in 32 bits,
// or in 64 with a long length modifier.
quint64 unsignedOf(const QVariant &value, bool wide)
{
    // Taken directly, because the signed path can't hold the upper half of the range.
    if (value.typeId() == QMetaType::ULongLong)
        return value.toULongLong();
    const qint64 v = signedOf(value);
    // -1 gives 4294967295, or 18446744073709551615 when wide. Only negative values are cut to 32
    // bits: 4294967296 prints in full even without a length modifier.
    return (v < 0 && !wide) ? quint64(quint32(v)) : quint64(v);
}

double doubleOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString)
        return TextValue::doubleValue(value.toString());
    return value.toDouble();
}

// Pads `body` (its sign or prefix in `prefix`) to the field width.
QString pad(const Directive &directive, const QString &prefix, QString body, bool zeroAllowed)
{
    const qsizetype length = prefix.size() + body.size();
    if (length >= directive.width)
        return prefix + body;
    const qsizetype fill = directive.width - length;
    if (directive.leftAlign)
        return prefix + body + QString(fill, u' ');
    // Zeros go between prefix and digits, spaces outside both. With width 6, "-" and "42" give
    // "-00042" here, "   -42" below and "-42   " when left-aligned, which wins over the zero flag.
    if (directive.zeroPad && zeroAllowed)
        return prefix + QString(fill, u'0') + body;
    return QString(fill, u' ') + prefix + body;
}

// A minus beats the plus flag, which beats the space flag, as in C.
QString signPrefix(const Directive &directive, bool negative)
{
    if (negative)
        return QStringLiteral("-");
    if (directive.plus)
        return QStringLiteral("+");
    if (directive.space)
        return QStringLiteral(" ");
    return QString();
}

QString integerText(const Directive &directive, const QVariant &value)
{
    const char16_t c = directive.conversion.unicode();
    QString digits;
    QString prefix;
    if (c == u'd' || c == u'i') {
        const qint64 v = signedOf(value);
        // Negated as unsigned, since the magnitude of the lowest 64-bit value,
        // 9223372036854775808, doesn't fit a signed one.
        const quint64 magnitude = v < 0 ? quint64(0) - quint64(v) : quint64(v);
        digits = QString::number(magnitude);
        prefix = signPrefix(directive, v < 0);
    } else {
        const quint64 v = unsignedOf(value, directive.wide);
        const int base = (c == u'u') ? 10 : (c == u'o') ? 8 : 16;
        digits = QString::number(v, base);
        if (c == u'X')
            digits = digits.toUpper();
        // Zero gets no hexadecimal prefix, as in C. Kept out of the digits, the prefix doesn't
        // count towards the precision.
        if (directive.alternate && v != 0 && base == 16)
            prefix = c == u'X' ? QStringLiteral("0X") : QStringLiteral("0x");
        if (directive.alternate && base == 8)
            digits.prepend(u'0');
    }
    if (directive.precision >= 0) {
        // As in C, zero printed with precision 0 has no digits at all, though its sign and padding
        // remain.
        if (directive.precision == 0 && digits == QStringLiteral("0"))
            digits.clear();
        // Precision counts digits only: "%.5d" of -42 gives "-00042", six characters.
        if (digits.size() < directive.precision)
            digits.prepend(QString(directive.precision - digits.size(), u'0'));
    }
    // A precision turns the zero flag off, as in C.
    return pad(directive, prefix, digits, directive.precision < 0);
}

// The digits of a finite, non-negative value as printf writes them for f, e
// and g: exact halves round to even ("%.2f" of 0.125 is 0.12), which Qt's own
// number formatting does not do.
QString decimalText(double value, char letter, int precision)
{
    const std::chars_format style = letter == 'f' ? std::chars_format::fixed
                                    : letter == 'e' ? std::chars_format::scientific
                                                    : std::chars_format::general;
    // The largest double has 309 digits before the point, so 400 beyond the precision also leaves
    // room for the point or an exponent.
    std::string buffer(size_t(precision) + 400, '\0');
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, style, precision);
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
}

QString floatText(const Directive &directive, const QVariant &value)
{
    const double v = doubleOf(value);
    const char16_t c = directive.conversion.unicode();
    const char letter = char(QChar(c).toLower().unicode());
    const int precision = directive.precision < 0 ? 6 : directive.precision;
    QString body;
    if (std::isnan(v))
        body = QStringLiteral("nan");
    else if (std::isinf(v))
        body = QStringLiteral("inf");
    else
        body = decimalText(std::fabs(v), letter, precision);
    // Covers the exponent letter as well as INF and NAN.
    if (QChar(c).isUpper())
        body = body.toUpper();
    if (directive.alternate && !body.contains(u'.') && std::isfinite(v) && letter == 'f')
        body += u'.';
    // signbit() keeps the minus of -0.0, which a comparison with zero would miss; NaN prints
    // without one. Infinity and NaN are padded with spaces even under the zero flag.
    return pad(directive, signPrefix(directive, std::signbit(v) && !std::isnan(v)), body, std::isfinite(v));
}

QString textOf(const Directive &directive, const QVariant &value)
{
    QString text = ObjectValue::description(value);
    // "%.3@" of "abcdef" gives "abc". The cut counts UTF-16 units and applies to "(null)" too.
    if (directive.precision >= 0)
        text.truncate(directive.precision);
    return pad(directive, QString(), text, false);
}

QString convert(const Directive &directive, const QVariant &value)
{
    switch (directive.conversion.unicode()) {
    case u'd': case u'i': case u'u': case u'x': case u'X': case u'o':
        return integerText(directive, value);
    case u'f': case u'F': case u'e': case u'E': case u'g': case u'G':
        return floatText(directive, value);
    // Only @ and s get here, because parseDirective() accepts nothing outside isConversion(). Both
    // take a value of any type.
    default:
        return textOf(directive, value);
    }
}

bool isConversion(QChar c)
{
    return QStringLiteral("diuxXofFeEgG@s").contains(c);
}

// Reads decimal digits at `i`; -1 when there are none.
int readNumber(const QString &text, qsizetype &i)
{
    int value = -1;
    while (i < text.size() && text.at(i).unicode() >= u'0' && text.at(i).unicode() <= u'9') {
        // The cap below is applied after each digit, so this product stays near a million and
        // can't overflow, however long the number. The remaining digits are still consumed.
        value = (value < 0 ? 0 : value) * 10 + (text.at(i).unicode() - u'0');
        if (value > 100000)
            value = 100000; // a field wider than this is a mistake, not a request
        ++i;
    }
    return value;
}

// Parses one directive starting after its '%'. Returns false when it is not
// a complete directive; `position` is the 1-based argument of "%n$", or 0.
bool parseDirective(const QString &text, qsizetype &i, Directive &directive, int &position)
{
    position = 0;
    const qsizetype start = i;
    const int number = readNumber(text, i);
    // Leading digits are a position only before a dollar sign, as in "%2$d". Otherwise the index
    // goes back and they are read again, so that the 0 of "%05d" counts as a flag and the 5 as the
    // width.
    if (number > 0 && i < text.size() && text.at(i) == u'$') {
        position = number;
        ++i;
    } else {
        i = start;
    }
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'-') directive.leftAlign = true;
        else if (c == u'0') directive.zeroPad = true;
        else if (c == u'+') directive.plus = true;
        else if (c == u' ') directive.space = true;
        else if (c == u'#') directive.alternate = true;
        else break;
    }
    directive.width = std::max(0, readNumber(text, i));
    if (i < text.size() && text.at(i) == u'.') {
        ++i;
        // A point without digits means precision 0, as in C: "%.f" of 3.7 prints "4".
        directive.precision = std::max(0, readNumber(text, i));
    }
    // Modifiers may repeat, as in "lld"; h and L are accepted but change nothing.
    while (i < text.size() && QStringLiteral("hlqztjL").contains(text.at(i))) {
        if (QStringLiteral("lqztj").contains(text.at(i)))
            directive.wide = true;
        ++i;
    }
    // On failure the index stays at the character that didn't fit, where format() resumes.
    if (i >= text.size() || !isConversion(text.at(i)))
        return false;
    directive.conversion = text.at(i++);
    return true;
}

} // namespace


QString format(const QString &format, const QVariantList &arguments)
{
    QString out;
    out.reserve(format.size() + 16);
    // Advanced only by directives without a position, so "%2$@ %@" prints the second argument and
    // then the first.
    int next = 0;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c != u'%') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format.at(i + 1) == u'%') {
            out += u'%';
            i += 2;
            continue;
        }
        const qsizetype start = i++;
        Directive directive;
        int position = 0;
        if (!parseDirective(format, i, directive, position)) {
            // Copies from the percent sign up to the character that stopped the parse, which the
            // loop then handles as usual. "100%" therefore comes out unchanged, and "%*d" too, as
            // a star width isn't supported. No argument is used up.
            out += format.mid(start, i - start);
            continue;
        }
        const int index = position > 0 ? position - 1 : next++;
        // value() gives an invalid QVariant past the end of the list, so a missing argument prints
        // "(null)" for %@ and 0 for %d.
        out += convert(directive, arguments.value(index));
    }
    return out;
}

} // namespace StringFormat
