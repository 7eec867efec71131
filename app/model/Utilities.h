#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>

class QAbstractButton;
class QWidget;

// Stateless helpers shared by the whole application: dates, device identity,
// database text escaping, colours, toast messages, network reachability.
// An absent date is an invalid QDateTime; an absent text is a null QString.
class Utilities {
public:
    // Dates. Texts without a zone are read and written in local time.

    // Reads a date as the store sends it and the database stores it; tries a
    // fixed list of patterns in turn. Absent when none accepts the whole text.
    static QDateTime dateFromString(const QString &text);
    // The text read with one given pattern; absent when it does not accept it.
    static QDateTime dateFromString(const QString &text, const QString &fromFormat);
    // The date in the given pattern; an absent date gives "".
    static QString dateStringFromDate(const QDateTime &date, const QString &format);
    // "yyyy-MM-dd HH:mm"; the display of rental and reading-period ends.
    static QString getDefaultDateFormatString(const QDateTime &date);
    // The text read with the first of a long list of common patterns that
    // accepts it, written with `toFormat`; absent when none accepts it.
    static QString dateStringFromString(const QString &text, const QString &toFormat);
    // The text read with `fromFormat` and written with `toFormat`; absent
    // when the pattern does not accept it.
    static QString dateStringFromString(const QString &text, const QString &fromFormat, const QString &toFormat);
    // The text read as a mail-style date, a time with milliseconds or a bare
    // day, written with `toFormat`; "" when none accepts it.
    static QString dateStringFrom(const QString &text, const QString &toFormat);
    // The time left until the date in its three largest non-zero units
    // ("2일 3시간 4분 남음"); "" for a date that has passed.
    static QString remainTimeFromDate(const QDateTime &date);

    // Device, files and text.

    // The identifier sent with every store request: a salted hash of the
    // machine id, "" when the machine has none.
    static QString deviceID();
    static QString deviceName();
    // A UUID text made of the first 16 bytes of the text's UTF-8 form.
    static QString makeUUID(const QString &text);
    // The last path component up to its first "."; with `withExt` followed by
    // "." and the extension after its last ".".
    static QString getPathFileName(const QString &path, bool withExt);

    // Free text as stored in database rows. Carriage return and line feed
    // map to "&#x0A;" and "&#x0D;" respectively (stored rows rely on this
    // pairing), apostrophe to "&#x27;", double quote to "&quot;".
    static QString stringByEscapeDb(const QString &text);
    static QString stringByUnescapeDb(QString text);

    // Colours and views.

    // Hex digits "RRGGBB" (leading blanks and "0x" skipped, reading stops at
    // the first non-hex character) as an opaque colour; black when absent.
    static QColor colorWithHexColorString(const QString &text);
    // Gives the button's title the colour, centred.
    static void setButtonColorTitle(const QColor &color, QAbstractButton *button);
    // Shows the message over the view for two seconds; nothing without a view.
    static void displayToastWithMessage(QWidget *view, const QString &toastMessage);
    static bool isConnectedNetwork();

    // Classification and names.

    // The script a text is mostly written in: 1 Hangul, 2 Chinese characters,
    // 3 Latin, 4 Japanese kana; 0 for the empty text.
    static int getLangType(const QString &text);
    static QString bookStoreNameForID(const QString &storeId);
    static QString categoryNameForID(const QString &categoryId);
};
