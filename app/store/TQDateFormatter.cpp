#include "TQDateFormatter.h"

#include "DateFormat.h"

TQDateFormatter::TQDateFormatter(QString pattern, bool gmt) : m_pattern(std::move(pattern)), m_gmt(gmt) {}

// GMT dates are written and read in UTC itself, so that every date has its
// text, also one whose UTC fields fall in a local daylight-saving gap, and
// the zone letters say GMT.
QString TQDateFormatter::stringFromDate(const QDateTime &date) const
{
    if (!m_gmt)
        return DateFormat::format(date, m_pattern);
    return DateFormat::format(date, m_pattern, QTimeZone::utc());
}

QDateTime TQDateFormatter::dateFromString(const QString &text) const
{
    if (!m_gmt)
        return DateFormat::parse(text, m_pattern);
    return DateFormat::parse(text, m_pattern, QTimeZone::utc());
}
