#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

// Dates formatted and parsed with Unicode date patterns ("yyyy-MM-dd HH:mm:ss",
// "yyyyMMddHHmmssSSSS", "EEE, d MMM yyyy HH:mm:ss z"), which differ from Qt's
// own format letters. Names of months and weekdays are the fixed English ones
// ("en_US_POSIX" behaviour) unless a locale is given for reading; dates are in
// the machine's time zone unless the text names a zone.
//
// Pattern letters: G y Y M L d D E e c a H k h K m s S z Z X x, and text in
// single quotes ('' for a quote). Other characters stand for themselves.
namespace DateFormat {

// The date formatted with the pattern, in local time. An invalid date gives "".
QString format(const QDateTime &date, const QString &pattern);
// The same in the given zone (its fields, and its offset for the zone letters).
QString format(const QDateTime &date, const QString &pattern, const QTimeZone &zone);

// The whole text read with the pattern; an invalid QDateTime when the pattern
// does not accept all of it. Fields the pattern lacks default to 1970-01-01
// 00:00:00.000 local time.
QDateTime parse(const QString &text, const QString &pattern);
// The same with a text that names no zone read in the given zone; the
// result is in local time.
QDateTime parse(const QString &text, const QString &pattern, const QTimeZone &zone);
// The same with the month and weekday names and the AM/PM texts of a
// locale (its full and short forms, in any case).
QDateTime parse(const QString &text, const QString &pattern, const QLocale &locale);

// Week-based year of the US calendar (weeks start on Sunday, the week holding
// 1 January is week 1): the year of "YYYY".
int weekBasedYear(const QDate &date);

// Call once at start-up, before any thread starts. With no TZ in the
// environment the C library checks the system's zone file on disk at every
// local-time conversion, which makes sorting thousands of dated entries
// slow; naming that same file once keeps the zone and drops the checks. A TZ
// the user set is left as it is.
void pinLocalZone();

} // namespace DateFormat
