/*
 * Scans the format once, left to right, in the constructor, copying plain text and passing each
 * conversion to addConversion, which consumes the next value. For example "a = %@ and b = %ld"
 * with "x" and 5 becomes "a = ? and b = ?" with the arguments "x" and 5.
 */
#include "TQFormatQuery.h"

namespace {

const QString LengthModifiers = QStringLiteral("hlqLzjt");
const QString Conversions = QStringLiteral("@dDiuUxXoOfFeEgGcCsSp");

bool isMissing(const QVariant &value)
{
    return !value.isValid() || value.typeId() == QMetaType::Nullptr;
}

} // namespace

TQFormatQuery::TQFormatQuery(const QString &format, const QVariantList &values) : m_values(values)
{
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c != u'%' || i + 1 >= format.size()) {
            m_sql += c;
            continue;
        }
        if (format.at(i + 1) == u'%') {
            m_sql += u'%';
            ++i;
            continue;
        }
        // Length modifiers are skipped, so "%lld" is one conversion. Flags and widths are not
        // understood: in "%5d" the percent sign is kept and "5d" follows as plain text.
        qsizetype end = i + 1;
        while (end < format.size() && LengthModifiers.contains(format.at(end)))
            ++end;
        if (end < format.size() && Conversions.contains(format.at(end))) {
            addConversion(format.at(end));
            i = end;
        } else {
            m_sql += c;
        }
    }
}

void TQFormatQuery::addConversion(QChar conversion)
{
    // A conversion past the last value still gets its "?", so that the
    // statement fails on the bind count instead of running with a gap.
    const QVariant value = m_next < m_values.size() ? m_values.at(m_next) : QVariant();
    const bool hasValue = m_next < m_values.size();
    ++m_next;
    // Only %@ writes a literal NULL and adds no argument. Other conversions keep their "?" and
    // append an argument even for a missing value, so the two counts stay equal.
    if (conversion == u'@' && hasValue && isMissing(value)) {
        m_sql += QStringLiteral("NULL");
        return;
    }
    m_sql += u'?';
    if (!hasValue)
        return;
    // A number given to %c is taken as a UTF-16 code unit, so 65 is bound as "A".
    if ((conversion == u'c' || conversion == u'C') && value.typeId() != QMetaType::QString)
        m_arguments.append(QString(QChar(char16_t(value.toInt()))));
    else
        m_arguments.append(value);
}
