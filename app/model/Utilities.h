#pragma once

#include <QDateTime>
#include <QString>

// Stateless helpers shared by the whole application: dates, device identity,
// database text escaping, colours, toast messages, network reachability.
// An absent date is an invalid QDateTime.
class Utilities {
public:
    // Reads a date as the store sends it and the database stores it; tries a
    // fixed list of patterns in turn. Absent when none accepts the whole text.
    static QDateTime dateFromString(const QString &text);
    // The date in the given pattern; an absent date gives "".
    static QString dateStringFromDate(const QDateTime &date, const QString &format);
    // "yyyy-MM-dd HH:mm"; the display of rental and reading-period ends.
    static QString getDefaultDateFormatString(const QDateTime &date);

    // Free text as stored in database rows. Carriage return and line feed
    // map to "&#x0A;" and "&#x0D;" respectively (stored rows rely on this
    // pairing), apostrophe to "&#x27;", double quote to "&quot;".
    static QString stringByEscapeDb(const QString &text);
    static QString stringByUnescapeDb(const QString &text);

    // A UUID-shaped text made from the first 16 bytes of the text's UTF-8
    // form (zero-filled when shorter): 32 upper-case hex digits grouped
    // 8-4-4-4-12. The default bookshelf's id is made this way from its name.
    static QString makeUUID(const QString &text);
};
