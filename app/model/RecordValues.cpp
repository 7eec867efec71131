#include "RecordValues.h"

#include "Utilities.h"

namespace RecordValues {

QString presentText(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

QDateTime distantPast()
{
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
}

bool isDistantPast(const QDateTime &date)
{
    return date.isValid() && date == distantPast();
}

QDateTime dateOrDistantPast(const QString &text)
{
    if (text.isEmpty())
        return distantPast();
    return Utilities::dateFromString(text);
}

void takeDate(QString &text, QDateTime &date, const QString &value)
{
    text = presentText(value);
    date = dateOrDistantPast(text);
}

QString dateTimeText(const QDateTime &date)
{
    return Utilities::dateStringFromDate(date, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace RecordValues
