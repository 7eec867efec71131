#include "RecordValues.h"

#include "Utilities.h"

namespace RecordValues {

QString presentText(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

QDateTime distantPast()
{
    // Made once: every empty store date of a loaded list is this one.
    static const QDateTime past(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
    return past;
}

bool isDistantPast(const QDateTime &date)
{
    return date.isValid() && date == distantPast();
}

RecordDate dateOrDistantPast(const QString &text)
{
    if (text.isEmpty())
        return distantPast();
    return RecordDate::fromStoredText(text);
}

void takeDate(QString &text, RecordDate &date, const QString &value)
{
    text = presentText(value);
    date = dateOrDistantPast(text);
}

QString dateTimeText(const QDateTime &date)
{
    // Every row of a list written to the database carries such a text: the
    // fields of a four-digit year are written directly, any other year goes
    // through the general formatter.
    if (!date.isValid())
        return QStringLiteral("");
    const QDateTime local = date.toLocalTime();
    const QDate day = local.date();
    if (day.year() < 1000 || day.year() > 9999)
        return Utilities::dateStringFromDate(date, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QTime time = local.time();
    QString text(19, Qt::Uninitialized);
    QChar *out = text.data();
    const auto put = [&out](int value, int width, char16_t after) {
        for (int i = width - 1; i >= 0; --i, value /= 10)
            out[i] = QChar(char16_t(u'0' + value % 10));
        out += width;
        if (after)
            *out++ = QChar(after);
    };
    put(day.year(), 4, u'-');
    put(day.month(), 2, u'-');
    put(day.day(), 2, u' ');
    put(time.hour(), 2, u':');
    put(time.minute(), 2, u':');
    put(time.second(), 2, 0);
    return text;
}

} // namespace RecordValues
