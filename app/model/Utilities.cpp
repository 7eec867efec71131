/*
 * Stateless helpers for dates, stored texts, file names, colours, toasts and language guesses.
 * Date reading tries patterns in turn through parseWithFirst(), with a direct reader ahead of it
 * for the stored form, and formatting is left to DateFormat. stringByEscapeDb() and
 * stringByUnescapeDb() belong together and must use the same table of entities. Most failures show
 * up as an invalid date or an empty text, so callers test the result.
 */
#include "Utilities.h"

#include "DateFormat.h"
#include "DeviceIdentity.h"
#include "Dispatch.h"
#include "Localized.h"
#include "NetworkReachability.h"
#include "ProgressOverlay.h"
#include "StringFormat.h"
#include "TextValue.h"

#include <algorithm>
#include <QAbstractButton>
#include <QPointer>

#include <array>
#include <cstring>
#include <initializer_list>

namespace {

// Seconds a toast stays on its view.
constexpr double kToastSeconds = 2.0;

// The first pattern of the list that accepts the whole text; absent when none does.
QDateTime parseWithFirst(const QString &text, std::initializer_list<const char *> patterns)
{
    if (text.isEmpty())
        return QDateTime();
    // Names of months and weekdays are read in the reader's own language.
    const QLocale locale = QLocale::system();
    // The order of the list matters: when two patterns accept a text, the earlier one decides what
    // it means.
    for (const char *pattern : patterns) {
        const QDateTime date = DateFormat::parse(text, QString::fromLatin1(pattern), locale);
        if (date.isValid())
            return date;
    }
    return QDateTime();
}

// The stored form "yyyy-MM-dd HH:mm:ss" written in full, read directly: a
// library sort reads one per entry. Anything else, or a date that does not
// exist, is left to the general reader (an invalid result).
QDateTime storedFormDate(const QString &text)
{
    // The exact length makes every fixed position below a valid index, so the loops need no bounds
    // checks of their own.
    if (text.size() != 19)
        return QDateTime();
    int fields[6] = {};
    static constexpr struct {
        int at;
        int width;
    } kFields[6] = {{0, 4}, {5, 2}, {8, 2}, {11, 2}, {14, 2}, {17, 2}};
    static constexpr struct {
        int at;
        char16_t separator;
    } kSeparators[5] = {{4, u'-'}, {7, u'-'}, {10, u' '}, {13, u':'}, {16, u':'}};
    for (const auto &sep : kSeparators)
        if (text.at(sep.at) != sep.separator)
            return QDateTime();
    for (int f = 0; f < 6; ++f) {
        for (int i = kFields[f].at; i < kFields[f].at + kFields[f].width; ++i) {
            const char16_t c = text.at(i).unicode();
            if (c < u'0' || c > u'9')
                return QDateTime();
            fields[f] = fields[f] * 10 + (c - u'0');
        }
    }
    const QDate date(fields[0], fields[1], fields[2]);
    // QDate rejects days such as 30 February, but the time fields need their own limits. Two
    // digits cannot be negative, so only the upper ends are tested.
    if (!date.isValid() || fields[3] > 23 || fields[4] > 59 || fields[5] > 59)
        return QDateTime();
    return QDateTime(date, QTime(fields[3], fields[4], fields[5]), Qt::LocalTime);
}

// Calendar units from `from` to `to`: years, months, days, hours, minutes, seconds.
std::array<qint64, 6> calendarUnits(const QDateTime &from, const QDateTime &to)
{
    // Works from the largest unit down: the cursor advances by whole units, one fewer when the
    // full count would pass the end, and the rest goes to the next unit. From 31 January 2023
    // 10:00 to 1 March 2024 09:00 this gives 1 year, then 1 month (cursor at 29 February 10:00), 0
    // days and 23 hours. It expects from not to be later than to.
    QDateTime cursor = from;
    int years = to.date().year() - cursor.date().year();
    if (cursor.addYears(years) > to)
        --years;
    cursor = cursor.addYears(years);
    // The year difference counts here because less than a year can still cross New Year: November
    // to February is 12 + 2 - 11 = 3.
    int months = (to.date().year() - cursor.date().year()) * 12 + to.date().month() - cursor.date().month();
    if (cursor.addMonths(months) > to)
        --months;
    cursor = cursor.addMonths(months);
    qint64 days = cursor.date().daysTo(to.date());
    if (cursor.addDays(days) > to)
        --days;
    cursor = cursor.addDays(days);
    const qint64 seconds = cursor.secsTo(to);
    return {years, months, days, seconds / 3600, (seconds % 3600) / 60, seconds % 60};
}

// Sorts one UTF-16 unit by Unicode block: 1 for Hangul, 2 for Han ideographs, 3 for Latin, 4 for
// kana and the half and full width forms, 0 for the rest. Halves of surrogate pairs lie in no
// block and give 0. The kinds index the counts in getLangType(), so a new kind needs a larger
// array there.
int langKindOf(char16_t c)
{
    struct Block {
        char16_t first;
        char16_t last;
        int kind;
    };
    static constexpr Block kBlocks[] = {
        {0x0000, 0x024F, 3}, // Basic Latin to Latin Extended-B
        {0x1100, 0x11FF, 1}, // Hangul Jamo
        {0x3040, 0x309F, 4}, // Hiragana
        {0x30A0, 0x30FF, 4}, // Katakana
        {0x3130, 0x318F, 1}, // Hangul Compatibility Jamo
        {0x31F0, 0x31FF, 4}, // Katakana Phonetic Extensions
        {0x3400, 0x4DBF, 2}, // CJK Unified Ideographs Extension A
        {0x4E00, 0x9FFF, 2}, // CJK Unified Ideographs
        {0xA960, 0xA97F, 1}, // Hangul Jamo Extended-A
        {0xAC00, 0xD7AF, 1}, // Hangul Syllables
        {0xD7B0, 0xD7FF, 1}, // Hangul Jamo Extended-B
        {0xF900, 0xFAFF, 2}, // CJK Compatibility Ideographs
        {0xFF00, 0xFFEF, 4}, // Halfwidth and Fullwidth Forms
    };
    for (const Block &block : kBlocks) {
        if (c >= block.first && c <= block.last)
            return block.kind;
    }
    return 0;
}

} // namespace

QDateTime Utilities::dateFromString(const QString &text)
{
    // The stored form comes first: it is by far the most common, and no
    // text matches two of these formats, so the order changes no result.
    if (const QDateTime stored = storedFormDate(text); stored.isValid())
        return stored;
    return parseWithFirst(text, {
                                    "yyyy-MM-dd HH:mm:ss",
                                    "EEE, d MMM yyyy HH:mm:ss z",
                                    "yyyy-MM-dd HH:mm:ss z",
                                    "yyyy-MM-dd HH:mm:ss.SSS",
                                    "yyyy-MM-dd'T'HH:mm:ss.SSSSSS",
                                    "yyyy-MM-dd'T'HH:mm:ssZZZZ",
                                    "yyyy-MM-dd",
                                    "yyyy-MM",
                                });
}

QDateTime Utilities::dateFromString(const QString &text, const QString &fromFormat)
{
    // Only the given pattern is tried; there is no falling back to the lists used by the other
    // readers.
    return DateFormat::parse(text, fromFormat, QLocale::system());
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

QString Utilities::dateStringFromString(const QString &text, const QString &toFormat)
{
    // Several of these patterns accept the same text, so moving one can change a result:
    // 05/06/2020 is read as 5 June because dd/MM/yyyy stands before MM/dd/yyyy.
    const QDateTime date = parseWithFirst(text, {
        "EEE, dd MMM yyyy HH:mm:ss z", "yyyy-MM-dd'T'HH:mm:ss'Z'", "yyyy-MM-dd'T'HH:mm:ssZ",
        "yyyy-MM-dd'T'HH:mm:ss", "yyyy-MM-dd'T'HH:mm:ss.SSS'Z'", "yyyy-MM-dd'T'HH:mm:ss.SSSZ",
        "yyyy-MM-dd HH:mm:ss", "MM/dd/yyyy HH:mm:ss", "MM/dd/yyyy'T'HH:mm:ss.SSS'Z'",
        "MM/dd/yyyy'T'HH:mm:ss.SSSZ", "MM/dd/yyyy'T'HH:mm:ss.SSS", "MM/dd/yyyy'T'HH:mm:ssZ",
        "MM/dd/yyyy'T'HH:mm:ss", "yyyy:MM:dd HH:mm:ss", "yyyyMMdd", "dd-MM-yyyy", "dd/MM/yyyy",
        "yyyy-MM-dd", "yyyy/MM/dd", "dd MMMM yyyy", "MMddyyyy", "MM/dd/yyyy", "MM-dd-yyyy",
        "d'st' MMMM yyyy", "d'nd' MMMM yyyy", "d'rd' MMMM yyyy", "d'th' MMMM yyyy",
        "d'st' MMM yyyy", "d'nd' MMM yyyy", "d'rd' MMM yyyy", "d'th' MMM yyyy",
        "d'st' MMMM", "d'nd' MMMM", "d'rd' MMMM", "d'th' MMMM",
        "d'st' MMM", "d'nd' MMM", "d'rd' MMM", "d'th' MMM",
        "MMMM, yyyy", "MMMM yyyy",
    });
    // An unreadable text gives a null text here, unlike dateStringFromDate(), which gives an empty
    // one.
    return date.isValid() ? DateFormat::format(date, toFormat) : QString();
}

QString Utilities::dateStringFromString(const QString &text, const QString &fromFormat, const QString &toFormat)
{
    const QDateTime date = dateFromString(text, fromFormat);
    return date.isValid() ? DateFormat::format(date, toFormat) : QString();
}

QString Utilities::dateStringFrom(const QString &text, const QString &toFormat)
{
    const QDateTime date =
        parseWithFirst(text, {"EEE, d MMM yyyy HH:mm:ss z", "yyyy-MM-dd HH:mm:ss.SSS", "yyyy-MM-dd"});
    // Going through dateStringFromDate() makes an unreadable text come out empty, not null.
    return dateStringFromDate(date, toFormat);
}

QString Utilities::remainTimeFromDate(const QDateTime &date)
{
    const QDateTime now = QDateTime::currentDateTime();
    // A date that has passed has no remaining time, and this test also ensures the order that
    // calendarUnits() expects.
    if (!date.isValid() || date <= now)
        return QStringLiteral("");
    static const char *const kFormatKeys[] = {"RemainYearFormat", "RemainMonthFormat", "RemainDayFormat",
                                              "RemainHourFormat", "RemainMinFormat",   "RemainSecondFormat"};
    const std::array<qint64, 6> units = calendarUnits(now, date);
    QStringList parts;
    // At most three units are shown, largest first, and zeros are skipped without using up a
    // place. With 1 year, 0 months, 2 days, 5 hours and 7 minutes left, the year, day and hour
    // parts appear. The keys above must stay in the order of the units.
    for (size_t i = 0; i < units.size() && parts.size() < 3; ++i) {
        if (units[i] > 0)
            parts << StringFormat::format(Localized::string(QLatin1String(kFormatKeys[i])), units[i]);
    }
    // With less than a second left every unit is 0, and the closing text must not stand alone.
    if (parts.isEmpty())
        return QStringLiteral("");
    return parts.join(u' ') + Localized::string(QStringLiteral("RemainTimeText"));
}

QString Utilities::deviceID()
{
    return DeviceIdentity::identifier();
}

QString Utilities::deviceName()
{
    // Some host names carry the six characters \u00A0 where a blank was meant.
    return DeviceIdentity::hostName().replace(QStringLiteral("\\u00A0"), QStringLiteral(" "));
}

QString Utilities::makeUUID(const QString &text)
{
    // The result is the text itself in hexadecimal, not a random or hashed value: the first 16
    // UTF-8 bytes, with zeros filling a shorter text. The same text therefore always gives the
    // same result, and AB becomes 41420000-0000-0000-0000-000000000000.
    unsigned char bytes[16] = {};
    const QByteArray utf8 = text.toUtf8();
    std::memcpy(bytes, utf8.constData(), std::min<size_t>(sizeof bytes, size_t(utf8.size())));
    const QString hex = QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bytes), 16).toHex().toUpper());
    return hex.mid(0, 8) + u'-' + hex.mid(8, 4) + u'-' + hex.mid(12, 4) + u'-' + hex.mid(16, 4) + u'-' + hex.mid(20);
}

QString Utilities::getPathFileName(const QString &path, bool withExt)
{
    QString component = path;
    // A trailing slash would leave an empty last component, so it is removed first;
    // /books/a.b.epub/ is treated as a.b.epub.
    while (component.size() > 1 && component.endsWith(u'/'))
        component.chop(1);
    component = component.mid(component.lastIndexOf(u'/') + 1);
    // The name ends at the first full stop while the extension below starts after the last, so
    // a.b.epub gives a, or a.epub with the extension. Without a full stop indexOf() returns -1,
    // for which left() returns the whole component.
    const QString name = component.left(component.indexOf(u'.'));
    if (!withExt)
        return name;
    const qsizetype lastDot = component.lastIndexOf(u'.');
    return name + u'.' + (lastDot < 0 ? QString() : component.mid(lastDot + 1));
}

QString Utilities::stringByEscapeDb(const QString &text)
{
    // None of the entities contains a character replaced by a later step, so the four replacements
    // do not disturb each other. Each pair must match the table in stringByUnescapeDb(), or stored
    // texts would come back changed.
    QString out = text;
    out.replace(u'\r', QStringLiteral("&#x0A;"));
    out.replace(u'\n', QStringLiteral("&#x0D;"));
    out.replace(u'\'', QStringLiteral("&#x27;"));
    out.replace(u'"', QStringLiteral("&quot;"));
    return out;
}

QString Utilities::stringByUnescapeDb(QString text)
{
    // Every escape begins with '&'; most stored texts have none. The others
    // are read in one pass: an entity holds no '&' and none is made of the
    // characters around a replaced one, so this is the same as replacing
    // each entity in turn.
    qsizetype at = text.indexOf(u'&');
    if (at < 0)
        return text;
    static constexpr struct {
        QStringView entity;
        char16_t plain;
    } kEntities[] = {{u"&#x0A;", u'\r'}, {u"&#x0D;", u'\n'}, {u"&#x27;", u'\''}, {u"&quot;", u'"'}};
    // Each entity becomes one character, so the text is rewritten in place,
    // front to back: what is still to be read always lies after what has
    // been written. A text also held elsewhere is copied first.
    const qsizetype size = text.size();
    QChar *chars = text.data();
    qsizetype written = 0;
    qsizetype copied = 0;
    // Moves the plain run from copied up to end down to the write position. Until the first entity
    // has been replaced both positions are equal and nothing needs moving. Source and target may
    // overlap, which a forward copy allows because the target lies in front.
    const auto keep = [&](qsizetype end) {
        if (written != copied)
            std::copy(chars + copied, chars + end, chars + written);
        written += end - copied;
    };
    for (; at >= 0; at = text.indexOf(u'&', at + 1)) {
        const QStringView rest(chars + at, size - at);
        for (const auto &escape : kEntities) {
            if (rest.startsWith(escape.entity)) {
                keep(at);
                chars[written++] = QChar(escape.plain);
                copied = at + escape.entity.size();
                // The loop searches from at + 1, so this makes it resume right behind the entity
                // and find one that follows immediately. An ampersand that begins no entity is
                // left in place and becomes part of the next run.
                at = copied - 1;
                break;
            }
        }
    }
    // The run after the last entity still has to be moved before the text is cut. For a&quot;b the
    // loop has written two characters, this moves b behind them, and the length drops from 8 to 3.
    keep(size);
    text.truncate(written);
    return text;
}

QColor Utilities::colorWithHexColorString(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    // A prefix is skipped only when both of its characters are there; a lone 0 is read as a digit.
    if (i + 1 < text.size() && text.at(i) == u'0' && (text.at(i + 1) == u'x' || text.at(i + 1) == u'X'))
        i += 2;
    quint64 value = 0;
    for (; i < text.size(); ++i) {
        const int digit = QStringLiteral("0123456789abcdef").indexOf(text.at(i).toLower());
        if (digit < 0)
            break;
        // Too many digits read as the largest 32-bit value.
        value = std::min<quint64>(value * 16 + quint64(digit), 0xFFFFFFFFu);
    }
    // Only the low 24 bits count, as red, green and blue: 0xFF8000 gives 255, 128, 0, and digits
    // in front of the last six have no effect. A text with no digits gives black.
    return QColor::fromRgb(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF));
}

void Utilities::setButtonColorTitle(const QColor &color, QAbstractButton *button)
{
    if (!button)
        return;
    // The button's own palette is taken and altered, so its other colours are kept.
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, color);
    palette.setColor(QPalette::WindowText, color);
    button->setPalette(palette);
}

void Utilities::displayToastWithMessage(QWidget *view, const QString &toastMessage)
{
    if (!view)
        return;
    ProgressOverlay::showText(view, toastMessage, true);
    // The view may be destroyed before the delay ends. QPointer then becomes null and the callback
    // does nothing, where a plain pointer would dangle.
    const QPointer<QWidget> guard(view);
    Dispatch::after(kToastSeconds, [guard] {
        if (guard)
            ProgressOverlay::hideTopmost(guard, true);
    });
}

bool Utilities::isConnectedNetwork()
{
    return NetworkReachability::isReachable();
}

int Utilities::getLangType(const QString &text)
{
    if (text.isEmpty())
        return 0;
    int counts[5] = {};
    for (QChar c : text)
        ++counts[langKindOf(c.unicode())];
    // Kind 1 starts as the answer and another must have strictly more characters to replace it, so
    // ties go to the earlier in the order 1, 3, 2, 4. Blanks, digits and ASCII punctuation count
    // as kind 3. A text with none of the four kinds stays at 1; only an empty one gives 0.
    int answer = 1;
    for (int kind : {3, 2, 4}) {
        if (counts[kind] > counts[answer])
            answer = kind;
    }
    // Japanese mixes ideographs with kana, so one character of kind 4 is enough to turn a win for
    // kind 2 into 4. In 日本の the counts are two and one, and the answer is 4.
    if (answer == 2 && counts[4] > 0)
        return 4;
    return answer;
}

QString Utilities::bookStoreNameForID(const QString &storeId)
{
    if (storeId == QLatin1String("mivo_paxel"))
        return Localized::string(QStringLiteral("paxelStoreName"));
    if (storeId == QLatin1String("user"))
        return Localized::string(QStringLiteral("userStoreName"));
    return QStringLiteral("");
}

QString Utilities::categoryNameForID(const QString &categoryId)
{
    static const char *const kKeys[] = {"FantageRomance",   "NovelPoemEssay",          "HumanitiesSocietyHistory",
                                        "Business",         "ScienceComputer",         "ReligionArtCulture",
                                        "Comic",            "KidsYoung",               "TextBookForeignLanguage",
                                        "HealthHobbyTravel", "ImportedBooks",          "EtcBooks"};
    // The id is the position in the table, so the order of the keys is fixed by the ids in use: 6
    // selects Comic. New keys belong at the end, and an index outside the table gives the empty
    // text.
    const int index = TextValue::intValue(categoryId);
    if (index < 0 || index >= int(std::size(kKeys)))
        return QStringLiteral("");
    return Localized::string(QLatin1String(kKeys[index]));
}
