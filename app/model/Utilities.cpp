#include "Utilities.h"

#include "DateFormat.h"

#include <QStringList>

QDateTime Utilities::dateFromString(const QString &text)
{
    static const char *const kPatterns[] = {
        "EEE, d MMM yyyy HH:mm:ss z",
        "yyyy-MM-dd HH:mm:ss",
        "yyyy-MM-dd HH:mm:ss z",
        "yyyy-MM-dd HH:mm:ss.SSS",
        "yyyy-MM-dd'T'HH:mm:ss.SSSSSS",
        "yyyy-MM-dd'T'HH:mm:ssZZZZ",
        "yyyy-MM-dd",
        "yyyy-MM",
    };
    if (text.isEmpty())
        return QDateTime();
    for (const char *pattern : kPatterns) {
        const QDateTime date = DateFormat::parse(text, QString::fromLatin1(pattern));
        if (date.isValid())
            return date;
    }
    return QDateTime();
}

QString Utilities::dateStringFromDate(const QDateTime &date, const QString &format)
{
    if (!date.isValid())
        return QStringLiteral("");
    return DateFormat::format(date, format);
}

QString Utilities::getDefaultDateFormatString(const QDateTime &date)
{
    return dateStringFromDate(date, QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString Utilities::stringByEscapeDb(const QString &text)
{
    QString out = text;
    out.replace(u'\r', QStringLiteral("&#x0A;"));
    out.replace(u'\n', QStringLiteral("&#x0D;"));
    out.replace(u'\'', QStringLiteral("&#x27;"));
    out.replace(u'"', QStringLiteral("&quot;"));
    return out;
}

QString Utilities::stringByUnescapeDb(const QString &text)
{
    QString out = text;
    out.replace(QStringLiteral("&#x0A;"), QStringLiteral("\r"));
    out.replace(QStringLiteral("&#x0D;"), QStringLiteral("\n"));
    out.replace(QStringLiteral("&#x27;"), QStringLiteral("'"));
    out.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    return out;
}

QString Utilities::makeUUID(const QString &text)
{
    QByteArray bytes = text.toUtf8().left(16);
    bytes.append(QByteArray(16 - bytes.size(), '\0'));
    const QString hex = QString::fromLatin1(bytes.toHex().toUpper());
    return QStringList{hex.mid(0, 8), hex.mid(8, 4), hex.mid(12, 4), hex.mid(16, 4), hex.mid(20, 12)}.join(u'-');
}
