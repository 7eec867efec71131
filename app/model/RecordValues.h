#pragma once

#include "RecordDate.h"

#include <QDateTime>
#include <QString>

// Value rules shared by the records: absent texts (null QString) versus
// empty ones, and the "distant past" that stands for a store date sent empty.
namespace RecordValues {

// The text itself, or the empty text when it is absent.
QString presentText(const QString &text);

// 0001-01-01 00:00:00 UTC: the date of a store date text that was empty.
QDateTime distantPast();
bool isDistantPast(const QDateTime &date);

// A store date text read into a date: the distant past for the empty (or
// absent) text, else the parsed date, absent when no pattern accepts it.
// The text is read when the date is first asked for.
RecordDate dateOrDistantPast(const QString &text);

// Sets a store date pair: the text as given (empty when absent) and its date
// by dateOrDistantPast().
void takeDate(QString &text, RecordDate &date, const QString &value);

// The date as "yyyy-MM-dd HH:mm:ss", the form records store and send; an
// absent date gives the empty text.
QString dateTimeText(const QDateTime &date);

} // namespace RecordValues
