#include "StringFormat.h"

#include "TextValue.h"

#include <QLocale>

#include <cmath>

namespace StringFormat {

namespace {

struct Spec {
    bool leftAlign = false;
    bool zeroPad = false;
    bool plus = false;
    bool space = false;
    bool alternate = false;
    int width = 0;
    int precision = -1; // -1: none given
    bool wide = false;  // l, ll, q, z, t, j: 64-bit integers
    QChar conversion;
};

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
    if (value.typeId() == QMetaType::ULongLong)
        return value.toULongLong();
    const qint64 v = signedOf(value);
    return (v < 0 && !wide) ? quint64(quint32(v)) : quint64(v);
}

double doubleOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString)
        return TextValue::doubleValue(value.toString());
    return value.toDouble();
}

// Pads `body` (its sign or prefix in `prefix`) to the field width.
QString pad(const Spec &spec, const QString &prefix, QString body, bool zeroAllowed)
{
    const qsizetype length = prefix.size() + body.size();
    if (length >= spec.width)
        return prefix + body;
    const qsizetype fill = spec.width - length;
    if (spec.leftAlign)
        return prefix + body + QString(fill, u' ');
    if (spec.zeroPad && zeroAllowed)
        return prefix + QString(fill, u'0') + body;
    return QString(fill, u' ') + prefix + body;
}

QString signPrefix(const Spec &spec, bool negative)
{
    if (negative)
        return QStringLiteral("-");
    if (spec.plus)
        return QStringLiteral("+");
    if (spec.space)
        return QStringLiteral(" ");
    return QString();
}

QString integerText(const Spec &spec, const QVariant &value)
{
    const char16_t c = spec.conversion.unicode();
    QString digits;
    QString prefix;
    if (c == u'd' || c == u'i') {
        const qint64 v = signedOf(value);
        const quint64 magnitude = v < 0 ? quint64(0) - quint64(v) : quint64(v);
        digits = QString::number(magnitude);
        prefix = signPrefix(spec, v < 0);
    } else {
        const quint64 v = unsignedOf(value, spec.wide);
        const int base = (c == u'u') ? 10 : (c == u'o') ? 8 : 16;
        digits = QString::number(v, base);
        if (c == u'X')
            digits = digits.toUpper();
        if (spec.alternate && v != 0 && base == 16)
            prefix = c == u'X' ? QStringLiteral("0X") : QStringLiteral("0x");
        if (spec.alternate && base == 8)
            digits.prepend(u'0');
    }
    if (spec.precision >= 0) {
        if (spec.precision == 0 && digits == QStringLiteral("0"))
            digits.clear();
        if (digits.size() < spec.precision)
            digits.prepend(QString(spec.precision - digits.size(), u'0'));
    }
    // A precision turns the zero flag off, as in C.
    return pad(spec, prefix, digits, spec.precision < 0);
}

QString floatText(const Spec &spec, const QVariant &value)
{
    const double v = doubleOf(value);
    const char16_t c = spec.conversion.unicode();
    const char letter = char(QChar(c).toLower().unicode());
    const int precision = spec.precision < 0 ? 6 : spec.precision;
    QString body;
    if (std::isnan(v))
        body = QStringLiteral("nan");
    else if (std::isinf(v))
        body = QStringLiteral("inf");
    else
        body = QString::number(std::fabs(v), letter, (letter == 'g' && precision == 0) ? 1 : precision);
    if (QChar(c).isUpper())
        body = body.toUpper();
    if (spec.alternate && !body.contains(u'.') && std::isfinite(v) && letter == 'f')
        body += u'.';
    return pad(spec, signPrefix(spec, std::signbit(v) && !std::isnan(v)), body, std::isfinite(v));
}

QString textOf(const Spec &spec, const QVariant &value)
{
    QString text = describe(value);
    if (spec.precision >= 0)
        text.truncate(spec.precision);
    return pad(spec, QString(), text, false);
}

QString convert(const Spec &spec, const QVariant &value)
{
    switch (spec.conversion.unicode()) {
    case u'd': case u'i': case u'u': case u'x': case u'X': case u'o':
        return integerText(spec, value);
    case u'f': case u'F': case u'e': case u'E': case u'g': case u'G':
        return floatText(spec, value);
    default:
        return textOf(spec, value);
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
        value = (value < 0 ? 0 : value) * 10 + (text.at(i).unicode() - u'0');
        if (value > 100000)
            value = 100000; // a field wider than this is a mistake, not a request
        ++i;
    }
    return value;
}

// Parses one directive starting after its '%'. Returns false when it is not
// a complete directive; `position` is the 1-based argument of "%n$", or 0.
bool parseSpec(const QString &text, qsizetype &i, Spec &spec, int &position)
{
    position = 0;
    const qsizetype start = i;
    const int number = readNumber(text, i);
    if (number > 0 && i < text.size() && text.at(i) == u'$') {
        position = number;
        ++i;
    } else {
        i = start;
    }
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'-') spec.leftAlign = true;
        else if (c == u'0') spec.zeroPad = true;
        else if (c == u'+') spec.plus = true;
        else if (c == u' ') spec.space = true;
        else if (c == u'#') spec.alternate = true;
        else break;
    }
    spec.width = std::max(0, readNumber(text, i));
    if (i < text.size() && text.at(i) == u'.') {
        ++i;
        spec.precision = std::max(0, readNumber(text, i));
    }
    while (i < text.size() && QStringLiteral("hlqztjL").contains(text.at(i))) {
        if (QStringLiteral("lqztj").contains(text.at(i)))
            spec.wide = true;
        ++i;
    }
    if (i >= text.size() || !isConversion(text.at(i)))
        return false;
    spec.conversion = text.at(i++);
    return true;
}

} // namespace

QString describe(const QVariant &value)
{
    if (!value.isValid() || (value.isNull() && value.typeId() != QMetaType::QString))
        return QStringLiteral("(null)");
    switch (value.typeId()) {
    case QMetaType::QString: {
        const QString text = value.toString();
        return text.isNull() ? QStringLiteral("(null)") : text;
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        return value.toString();
    }
}

QString format(const QString &format, const QVariantList &arguments)
{
    QString out;
    out.reserve(format.size() + 16);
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
        Spec spec;
        int position = 0;
        if (!parseSpec(format, i, spec, position)) {
            out += format.mid(start, i - start);
            continue;
        }
        const int index = position > 0 ? position - 1 : next++;
        out += convert(spec, arguments.value(index));
    }
    return out;
}

} // namespace StringFormat
