#include "TQDateFormatter.h"

#include "DateFormat.h"

TQDateFormatter::TQDateFormatter(QString pattern, bool gmt) : m_pattern(std::move(pattern)), m_gmt(gmt) {}

// The shared formatter works in local time. For GMT the date's UTC fields are
// handed over as local fields and read back the same way; only the hour a
// daylight-saving jump skips in the local zone cannot be represented so.
QString TQDateFormatter::stringFromDate(const QDateTime &date) const
{
    if (!m_gmt || !date.isValid())
        return DateFormat::format(date, m_pattern);
    const QDateTime utc = date.toUTC();
    return DateFormat::format(QDateTime(utc.date(), utc.time(), Qt::LocalTime), m_pattern);
}

QDateTime TQDateFormatter::dateFromString(const QString &text) const
{
    const QDateTime local = DateFormat::parse(text, m_pattern);
    if (!m_gmt || !local.isValid())
        return local;
    return QDateTime(local.date(), local.time(), Qt::UTC).toLocalTime();
}
