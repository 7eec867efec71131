/*
 * Writes dates by letter patterns and reads text back by the same kind of pattern. Both directions
 * start with tokenize(), which cuts the pattern into runs of one letter and literal text.
 * formatFields() appends the text of each token in turn, while parseFields() moves a Reader along
 * the input, gathers Fields and builds the date only once the whole text has matched. Parsed dates
 * come back in local time, whatever zone they were read in. An invalid date formats as a null
 * string, and text that doesn't fit its pattern gives an invalid QDateTime.
 */
#include "DateFormat.h"

#include <QHash>
#include <QLocale>
#include <QTimeZone>

#include <cstdlib>
#include <ctime>

#include <algorithm>
#include <optional>
#include <vector>

namespace DateFormat {

namespace {

// One piece of a pattern: "yyyy-MM" becomes y with count 4, the literal "-", and M with count 2.
struct Token {
    QChar letter;      // null for literal text
    int count = 0;
    QString literal;
};

// Letters outside quotes are fields and everything else is literal. Two quotes in a row stand for
// one apostrophe, inside quoted text as well as outside, so "h 'o''clock'" gives the field h and
// the literal " o'clock".
std::vector<Token> splitPattern(const QString &pattern)
{
    std::vector<Token> tokens;
    // Joins neighbouring literals, so the blank and the quoted text of "h 'o''clock'" end up in
    // one token.
    auto addLiteral = [&](const QString &s) {
        if (!tokens.empty() && tokens.back().letter.isNull())
            tokens.back().literal += s;
        else
            tokens.push_back(Token{QChar(), 0, s});
    };
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        if (c == u'\'') {
            if (i + 1 < pattern.size() && pattern.at(i + 1) == u'\'') {
                addLiteral(QStringLiteral("'"));
                i += 2;
                continue;
            }
            QString text;
            ++i;
            // A quote that is never closed runs to the end of the pattern.
            while (i < pattern.size()) {
                if (pattern.at(i) == u'\'') {
                    if (i + 1 < pattern.size() && pattern.at(i + 1) == u'\'') {
                        text += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += pattern.at(i++);
            }
            addLiteral(text);
        } else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) {
            int count = 0;
            while (i < pattern.size() && pattern.at(i) == c) {
                ++count;
                ++i;
            }
            tokens.push_back(Token{c, count, QString()});
        } else {
            addLiteral(QString(c));
            ++i;
        }
    }
    return tokens;
}

// Patterns are few and used over and over (every date of every stored row),
// so each thread keeps the tokens of the patterns it has seen.
const std::vector<Token> &tokenize(const QString &pattern)
{
    // The returned reference points into this cache. Don't hold it across another tokenize() call
    // on the same thread, since inserting a new pattern can move the entries. Being per thread,
    // the cache needs no lock.
    thread_local QHash<QString, std::vector<Token>> cache;
    auto it = cache.constFind(pattern);
    if (it == cache.constEnd())
        it = cache.insert(pattern, splitPattern(pattern));
    return *it;
}

// Both tables follow Qt's numbering less one: month 1 is January at index 0, and weekday 1 is
// Monday at index 0.
const char *const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
const char *const kDayNames[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

// The width is a minimum and leaves out the sign: 7 in width 2 gives "07", 123 in width 2 stays
// "123", and -5 in width 3 gives "-005".
QString padded(qint64 value, int width)
{
    const bool negative = value < 0;
    QString digits = QString::number(negative ? -value : value);
    if (digits.size() < width)
        digits = QString(width - digits.size(), u'0') + digits;
    return negative ? QStringLiteral("-") + digits : digits;
}

// Four letters give the full name, five the initial, and other counts three letters: "September",
// "S" and "Sep".
QString nameOf(const char *full, int count)
{
    const QString name = QString::fromLatin1(full);
    if (count == 4)
        return name;
    if (count == 5)
        return name.left(1);
    return name.left(3);
}

// "GMT+9", "GMT+09:00", "+0900", "+09:00" for an offset in seconds.
QString zoneText(int offsetSeconds, QChar letter, int count)
{
    const QChar sign = offsetSeconds < 0 ? u'-' : u'+';
    // Hours and minutes are taken from the absolute value because dividing a negative offset would
    // put a sign on both. For -12600 s this gives 3 and 30, written "-0330" after the sign.
    const int abs = offsetSeconds < 0 ? -offsetSeconds : offsetSeconds;
    const int hours = abs / 3600;
    const int minutes = (abs % 3600) / 60;
    const QString hhmm = padded(hours, 2) + padded(minutes, 2);
    const QString hhcolonmm = padded(hours, 2) + u':' + padded(minutes, 2);
    if (letter == u'z') {
        if (offsetSeconds == 0)
            return QStringLiteral("GMT");
        if (count == 4)
            return QStringLiteral("GMT") + sign + hhcolonmm;
        // The short form leaves the hour unpadded and drops zero minutes: 32400 s gives "GMT+9",
        // 19800 s gives "GMT+5:30".
        QString shortText = QStringLiteral("GMT") + sign + QString::number(hours);
        if (minutes)
            shortText += u':' + padded(minutes, 2);
        return shortText;
    }
    if (letter == u'Z') {
        if (count <= 3)
            return sign + hhmm;
        if (count == 4)
            return offsetSeconds == 0 ? QStringLiteral("GMT") : QStringLiteral("GMT") + sign + hhcolonmm;
        return offsetSeconds == 0 ? QStringLiteral("Z") : sign + hhcolonmm;
    }
    // X and x (ISO 8601)
    if (offsetSeconds == 0 && letter == u'X')
        return QStringLiteral("Z");
    // A single letter writes minutes only when there are some: 32400 s gives "+09", 19800 s gives
    // "+0530". A zero offset gets this far only with x and is written with digits, "+00".
    if (count == 1)
        return sign + padded(hours, 2) + (minutes ? padded(minutes, 2) : QString());
    if (count == 2 || count == 4)
        return sign + hhmm;
    return sign + hhcolonmm;
}

QString formatFields(const QDateTime &date, const QString &pattern);

} // namespace

int weekBasedYear(const QDate &date)
{
    // The week (Sunday to Saturday) holding 1 January of the next year
    // belongs to that year already.
    const int dayOfWeek = date.dayOfWeek() % 7; // Sunday 0 … Saturday 6
    // The Saturday ending the week decides. If 31 December is a Wednesday, dayOfWeek is 3 and the
    // Saturday is 3 January, so the next year is returned; if it is itself a Saturday, the year
    // stays.
    const QDate saturday = date.addDays(6 - dayOfWeek);
    if (saturday.year() > date.year())
        return date.year() + 1;
    return date.year();
}

// Changes the environment of the whole process, so call it before other threads start that may
// read it. A TZ that is already set, even to nothing, is left alone.
void pinLocalZone()
{
    if (std::getenv("TZ"))
        return;
    // The leading colon makes the value a file name, the one the C library
    // reads when TZ is unset.
    ::setenv("TZ", ":/etc/localtime", 0);
    ::tzset();
}

QString format(const QDateTime &date, const QString &pattern)
{
    return date.isValid() ? formatFields(date.toLocalTime(), pattern) : QString();
}

QString format(const QDateTime &date, const QString &pattern, const QTimeZone &zone)
{
    // Converting first changes the written fields and the offset but not the instant: 00:30 UTC in
    // a zone nine hours ahead is written as 09:30.
    return date.isValid() ? formatFields(date.toTimeZone(zone), pattern) : QString();
}

namespace {

// Writes the date's own fields, in the zone it is in.
QString formatFields(const QDateTime &date, const QString &pattern)
{
    const QDate d = date.date();
    const QTime t = date.time();
    QString out;
    for (const Token &tok : tokenize(pattern)) {
        if (tok.letter.isNull()) {
            out += tok.literal;
            continue;
        }
        const int n = tok.count;
        switch (tok.letter.unicode()) {
        case u'G':
            out += d.year() > 0 ? QStringLiteral("AD") : QStringLiteral("BC");
            break;
        case u'y':
        case u'Y': {
            const int year = tok.letter == u'y' ? d.year() : weekBasedYear(d);
            // Only a count of two cuts the year: 2025 gives "25" for "yy" but "2025" for "y" and
            // "yyyy".
            out += n == 2 ? padded(year % 100, 2) : padded(year, n);
            break;
        }
        case u'M':
        case u'L':
            out += n <= 2 ? padded(d.month(), n) : nameOf(kMonthNames[d.month() - 1], n);
            break;
        case u'd':
            out += padded(d.day(), n);
            break;
        case u'D':
            out += padded(d.dayOfYear(), n);
            break;
        case u'E':
        case u'e':
        case u'c':
            // Up to two letters of e or c give a number counted from Sunday: Qt's Sunday, 7,
            // becomes 7 % 7 + 1 = 1 and Monday becomes 2. E gives a name at any count.
            if (tok.letter != u'E' && n <= 2)
                out += padded(d.dayOfWeek() % 7 + 1, n);
            else
                out += nameOf(kDayNames[d.dayOfWeek() - 1], n);
            break;
        case u'a':
            out += t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            break;
        // The four hour letters differ in range: H runs 0 to 23, k 1 to 24, h 1 to 12 and K 0 to
        // 11. Midnight is written 0, 24, 12 and 0; one in the afternoon 13, 13, 1 and 1.
        case u'H':
            out += padded(t.hour(), n);
            break;
        case u'k':
            out += padded(t.hour() == 0 ? 24 : t.hour(), n);
            break;
        case u'h':
            out += padded(t.hour() % 12 == 0 ? 12 : t.hour() % 12, n);
            break;
        case u'K':
            out += padded(t.hour() % 12, n);
            break;
        case u'm':
            out += padded(t.minute(), n);
            break;
        case u's':
            out += padded(t.second(), n);
            break;
        case u'S': {
            // Fraction of the second, truncated or padded to n digits.
            QString frac = padded(t.msec(), 3);
            // The milliseconds were padded to three digits first, so that leading zeros count: 45
            // ms is "045", which gives "0" for one letter, "04" for two and "04500" for five.
            if (n < 3)
                frac.truncate(n);
            else
                frac += QString(n - 3, u'0');
            out += frac;
            break;
        }
        case u'z':
        case u'Z':
        case u'X':
        case u'x':
            // The offset is the one in force at this date, so summer time is taken into account.
            out += zoneText(date.offsetFromUtc(), tok.letter, n);
            break;
        default:
            // Unknown letters are written as they stand.
            out += QString(n, tok.letter);
            break;
        }
    }
    return out;
}

// What parseFields() has read so far. The defaults stand in for fields the pattern lacks, so
// "HH:mm" gives a time on 1 January 1970. hour12 and pm stay -1 until seen and are combined with
// hour only after the last token, because the AM/PM mark may come before the hour.
struct Fields {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int msec = 0;
    int hour12 = -1;      // from h or K
    int pm = -1;          // from a
    std::optional<int> offset; // seconds ahead of UTC, from a zone field
};

// Tells parseFields() whether the following field starts with digits. Three or more letters of M
// or L stand for a name, so they don't limit the number before them.
bool isNumericToken(const Token &t)
{
    if (t.letter.isNull())
        return false;
    switch (t.letter.unicode()) {
    case u'y': case u'Y': case u'd': case u'D': case u'H': case u'k': case u'h': case u'K':
    case u'm': case u's': case u'S':
        return true;
    case u'M': case u'L':
        return t.count <= 2;
    default:
        return false;
    }
}

// A cursor over the input text. number(), name(), word() and signedOffset() leave the position
// where it was when they fail, which lets zone() try one form after another. literal() may stop
// part way through, so its caller has to give up when it fails.
class Reader {
public:
    explicit Reader(const QString &text) : m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }
    qsizetype pos() const { return m_pos; }

    // Reads digits: exactly `fixed` of them when fixed > 0, else 1 to
    // maxDigits. A number takes at most MaximumDigits digits, so that its
    // value always fits; a fraction (`fraction`) may be written longer, its
    // further digits being read and ignored.
    std::optional<int> number(int fixed, int maxDigits = MaximumDigits, bool fraction = false)
    {
        // Digits are counted on a copy of the position, stored only when the number is accepted.
        qsizetype i = m_pos;
        const qsizetype limit = fixed > 0 ? fixed : maxDigits;
        if (limit > MaximumDigits && !fraction)
            return std::nullopt;
        int value = 0;
        qsizetype count = 0;
        // isDigit() also accepts digits of other scripts, for which subtracting '0' would give a
        // wrong value; hence the ASCII test.
        while (i < m_text.size() && count < limit && m_text.at(i).isDigit() && m_text.at(i).unicode() < 128) {
            if (count < MaximumDigits)
                value = value * 10 + (m_text.at(i).unicode() - u'0');
            ++i;
            ++count;
        }
        if (count == 0 || (fixed > 0 && count != fixed))
            return std::nullopt;
        m_pos = i;
        return value;
    }

    // Nine digits reach at most 999999999, which fits an int; ten digits could overflow it.
    static constexpr int MaximumDigits = 9;

    bool literal(const QString &lit)
    {
        for (qsizetype k = 0; k < lit.size(); ++k) {
            const QChar want = lit.at(k);
            if (want.isSpace()) {
                // A blank in the pattern takes one or more blanks of the text.
                if (m_pos >= m_text.size() || !m_text.at(m_pos).isSpace())
                    return false;
                while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
                    ++m_pos;
                continue;
            }
            if (m_pos >= m_text.size() || m_text.at(m_pos) != want)
                return false;
            ++m_pos;
        }
        return true;
    }

    // Index of the name with the longest spelling found at the current
    // place, case-insensitively; `names` holds each name's spellings.
    std::optional<int> name(const QList<QStringList> &names)
    {
        int best = -1;
        qsizetype bestLen = 0;
        for (int k = 0; k < int(names.size()); ++k) {
            for (const QString &candidate : names.at(k)) {
                // Taking the longest spelling keeps "June" from being read as "Jun" with a stray
                // "e" left over. On equal length the earlier name wins, and an empty spelling
                // can't match.
                if (candidate.size() > bestLen
                    && m_text.mid(m_pos, candidate.size()).compare(candidate, Qt::CaseInsensitive) == 0) {
                    best = k;
                    bestLen = candidate.size();
                }
            }
        }
        if (best < 0)
            return std::nullopt;
        m_pos += bestLen;
        return best;
    }

    bool word(const QString &w)
    {
        if (m_text.mid(m_pos, w.size()).compare(w, Qt::CaseInsensitive) != 0)
            return false;
        m_pos += w.size();
        return true;
    }

    // "+0900", "+09:00", "+9", "-05" and friends.
    std::optional<int> signedOffset()
    {
        if (atEnd() || (m_text.at(m_pos) != u'+' && m_text.at(m_pos) != u'-'))
            return std::nullopt;
        const int sign = m_text.at(m_pos) == u'-' ? -1 : 1;
        const qsizetype save = m_pos;
        ++m_pos;
        qsizetype digitsStart = m_pos;
        while (!atEnd() && m_text.at(m_pos).isDigit())
            ++m_pos;
        const QString digits = m_text.mid(digitsStart, m_pos - digitsStart);
        int hours = 0;
        int minutes = 0;
        // The number of digits decides the form: four are hours and minutes, one or two are hours
        // with optional ":mm", and any other number is refused. "+0930" gives 9 * 3600 + 30 * 60 =
        // 34200.
        if (digits.size() == 4) {
            hours = digits.left(2).toInt();
            minutes = digits.mid(2).toInt();
        } else if (digits.size() == 1 || digits.size() == 2) {
            hours = digits.toInt();
            if (!atEnd() && m_text.at(m_pos) == u':') {
                ++m_pos;
                auto mins = number(2);
                if (!mins) {
                    m_pos = save;
                    return std::nullopt;
                }
                minutes = *mins;
            }
        } else {
            m_pos = save;
            return std::nullopt;
        }
        if (hours > 23 || minutes > 59) {
            m_pos = save;
            return std::nullopt;
        }
        // The sign covers the minutes too: "-05:30" is -19800, not -5 hours plus 30 minutes.
        return sign * (hours * 3600 + minutes * 60);
    }

    // A zone as written by "z", "Z", "X": GMT/UTC with an optional offset, a
    // bare offset, "Z", or a common abbreviation.
    std::optional<int> zone()
    {
        // "UTC" has to be tried before "UT", which would match its first two letters and leave the
        // "C" behind. "GMT+9" goes on to the offset and gives 32400; "GMT" alone gives 0.
        if (word(QStringLiteral("GMT")) || word(QStringLiteral("UTC")) || word(QStringLiteral("UT"))) {
            if (auto off = signedOffset())
                return off;
            return 0;
        }
        if (auto off = signedOffset())
            return off;
        if (word(QStringLiteral("Z")))
            return 0;
        // Each abbreviation has one fixed offset here, whatever the date. Where one is used in
        // several regions, this table decides: "CST" is six hours behind UTC.
        static const struct { const char *name; int hours; } kAbbreviations[] = {
            {"KST", 9}, {"JST", 9}, {"CST", -6}, {"CDT", -5}, {"EST", -5}, {"EDT", -4},
            {"MST", -7}, {"MDT", -6}, {"PST", -8}, {"PDT", -7}, {"CET", 1}, {"CEST", 2},
            {"BST", 1}, {"WET", 0}, {"EET", 2}, {"HKT", 8}, {"SGT", 8},
        };
        // The longest abbreviation that matches wins ("CEST" over "CET").
        int bestHours = 0;
        qsizetype bestLen = 0;
        for (const auto &abbr : kAbbreviations) {
            const QString n = QString::fromLatin1(abbr.name);
            if (n.size() > bestLen && m_text.mid(m_pos, n.size()).compare(n, Qt::CaseSensitive) == 0) {
                bestLen = n.size();
                bestHours = abbr.hours;
            }
        }
        if (bestLen == 0)
            return std::nullopt;
        m_pos += bestLen;
        return bestHours * 3600;
    }

private:
    // Only a reference is kept, so the text must outlive the Reader.
    const QString &m_text;
    qsizetype m_pos = 0;
};

int twoDigitYear(int yy)
{
    // Within 80 years before and 20 years after today.
    const int thisYear = QDate::currentDate().year();
    // Starts in the current century and shifts by one if needed. The window covers exactly a
    // hundred years, so each yy has one answer: in 2025, 45 gives 2045, while 46 lies past 2045
    // and becomes 1946. The upward shift matters late in a century: in 2090, 05 first gives 2005
    // and then 2105.
    int year = (thisYear / 100) * 100 + yy;
    if (year > thisYear + 20)
        year -= 100;
    else if (year <= thisYear - 80)
        year += 100;
    return year;
}

// The spellings of the month names (full and three-letter) in English, or
// in the locale's own words (formats and stand-alone forms).
QList<QStringList> monthNames(const QLocale *locale)
{
    QList<QStringList> names;
    for (int m = 1; m <= 12; ++m) {
        if (!locale) {
            const QString full = QString::fromLatin1(kMonthNames[m - 1]);
            names.append({full, full.left(3)});
            continue;
        }
        QStringList spellings{locale->monthName(m, QLocale::LongFormat), locale->monthName(m, QLocale::ShortFormat),
                              locale->standaloneMonthName(m, QLocale::LongFormat),
                              locale->standaloneMonthName(m, QLocale::ShortFormat)};
        // A locale may lack some of the forms. Only spellings are dropped, never the month's
        // entry, since the list index is the month less one.
        spellings.removeAll(QString());
        names.append(spellings);
    }
    return names;
}

// The weekday names from Monday, as monthNames().
QList<QStringList> dayNames(const QLocale *locale)
{
    QList<QStringList> names;
    for (int d = 1; d <= 7; ++d) {
        if (!locale) {
            const QString full = QString::fromLatin1(kDayNames[d - 1]);
            names.append({full, full.left(3)});
            continue;
        }
        QStringList spellings{locale->dayName(d, QLocale::LongFormat), locale->dayName(d, QLocale::ShortFormat),
                              locale->standaloneDayName(d, QLocale::LongFormat),
                              locale->standaloneDayName(d, QLocale::ShortFormat)};
        spellings.removeAll(QString());
        names.append(spellings);
    }
    return names;
}

// Reads the text; a text without a zone is in `zone`, or in local time
// when there is none. Names are English without a locale.
QDateTime parseFields(const QString &text, const QString &pattern, const std::optional<QTimeZone> &zone,
                      const QLocale *locale = nullptr)
{
    if (text.isEmpty())
        return QDateTime();
    const std::vector<Token> &tokens = tokenize(pattern);
    Reader in(text);
    Fields f;
    for (size_t k = 0; k < tokens.size(); ++k) {
        const Token &tok = tokens[k];
        if (tok.letter.isNull()) {
            if (!in.literal(tok.literal))
                return QDateTime();
            continue;
        }
        // A numeric field directly followed by another takes exactly its
        // width ("yyyyMMdd"); otherwise it takes as many digits as it finds.
        const bool adjacent = k + 1 < tokens.size() && isNumericToken(tokens[k + 1]);
        const int n = tok.count;
        auto num = [&](int maxDigits) { return in.number(adjacent ? std::max(n, 1) : 0, maxDigits); };
        std::optional<int> v;
        switch (tok.letter.unicode()) {
        case u'G':
            if (!in.word(QStringLiteral("AD")) && !in.word(QStringLiteral("BC")))
                return QDateTime();
            break;
        case u'y':
        case u'Y': {
            const qsizetype before = in.pos();
            if (!(v = num(9)))
                return QDateTime();
            // The century is guessed only when "yy" met exactly two digits. Their number comes
            // from the position, as the value loses leading zeros: "45" is completed by
            // twoDigitYear(), while "0045" is the year 45.
            f.year = (n == 2 && in.pos() - before == 2) ? twoDigitYear(*v) : *v;
            break;
        }
        case u'M':
        case u'L':
            if (n <= 2) {
                if (!(v = num(2)))
                    return QDateTime();
                f.month = *v;
            } else {
                if (!(v = in.name(monthNames(locale))))
                    return QDateTime();
                f.month = *v + 1;
            }
            break;
        case u'd':
            if (!(v = num(2)))
                return QDateTime();
            f.day = *v;
            break;
        case u'D':
            if (!(v = num(3)))
                return QDateTime();
            break;
        case u'E':
        case u'e':
        case u'c':
            // The weekday must be present and readable, but it isn't compared with the date.
            if (tok.letter != u'E' && n <= 2) {
                if (!(v = num(1)))
                    return QDateTime();
            } else if (!in.name(dayNames(locale))) {
                return QDateTime();
            }
            break;
        case u'a':
            if (in.word(locale ? locale->amText() : QStringLiteral("AM")))
                f.pm = 0;
            else if (in.word(locale ? locale->pmText() : QStringLiteral("PM")))
                f.pm = 1;
            else
                return QDateTime();
            break;
        case u'H':
        case u'k':
            if (!(v = num(2)))
                return QDateTime();
            f.hour = (tok.letter == u'k' && *v == 24) ? 0 : *v;
            break;
        case u'h':
        case u'K':
            if (!(v = num(2)))
                return QDateTime();
            // Twelve on the h clock is stored as 0, so that adding 12 for PM works for it too.
            // After that 11 is the highest hour; "13" with h or "12" with K is refused.
            f.hour12 = (tok.letter == u'h' && *v == 12) ? 0 : *v;
            if (f.hour12 > 11)
                return QDateTime();
            break;
        case u'm':
            if (!(v = num(2)))
                return QDateTime();
            f.minute = *v;
            break;
        case u's':
            if (!(v = num(2)))
                return QDateTime();
            f.second = *v;
            break;
        case u'S': {
            const qsizetype before = in.pos();
            if (!(v = in.number(adjacent ? std::max(n, 1) : 0, std::max(n, Reader::MaximumDigits), true)))
                return QDateTime();
            // Scale the fraction to milliseconds.
            qint64 value = *v;
            // Digits are counted by position so that leading zeros keep their weight, and only up
            // to the nine that number() put into the value. "5" becomes 50 and then 500 ms, "045"
            // stays 45 ms, and "123456" is cut to 123 ms without rounding.
            qsizetype digits = std::min<qsizetype>(in.pos() - before, Reader::MaximumDigits);
            while (digits > 3) {
                value /= 10;
                --digits;
            }
            while (digits < 3) {
                value *= 10;
                ++digits;
            }
            f.msec = int(value);
            break;
        }
        case u'z':
        case u'Z':
        case u'X':
        case u'x': {
            auto off = in.zone();
            if (!off)
                return QDateTime();
            f.offset = off;
            break;
        }
        default:
            // Unknown letters must appear in the text just as formatFields() writes them.
            if (!in.literal(QString(n, tok.letter)))
                return QDateTime();
            break;
        }
    }
    // Text left over after the last token means no match, not a partial one.
    if (!in.atEnd())
        return QDateTime();

    // A 12-hour field takes precedence over H or k: 3 with PM gives 15, 12 with PM gives 0 + 12 =
    // 12, and without a mark the hour counts as morning. With H, PM raises only hours below 12, so
    // both "3 PM" and "15 PM" give 15.
    if (f.hour12 >= 0)
        f.hour = f.hour12 + (f.pm == 1 ? 12 : 0);
    else if (f.pm == 1 && f.hour < 12)
        f.hour += 12;

    const QDate date(f.year, f.month, f.day);
    // number() checks only the digit count, so ranges are checked here; QDate refuses days such as
    // 30 February. The milliseconds can't exceed 999 after scaling.
    if (!date.isValid() || f.hour > 23 || f.minute > 59 || f.second > 59)
        return QDateTime();
    const QTime time(f.hour, f.minute, f.second, f.msec);
    // A zone written in the text goes before the caller's zone, and that before local time.
    if (f.offset)
        return QDateTime(date, time, QTimeZone(*f.offset)).toLocalTime();
    if (zone)
        return QDateTime(date, time, *zone).toLocalTime();
    return QDateTime(date, time, Qt::LocalTime);
}

} // namespace

QDateTime parse(const QString &text, const QString &pattern)
{
    return parseFields(text, pattern, std::nullopt);
}

QDateTime parse(const QString &text, const QString &pattern, const QTimeZone &zone)
{
    return parseFields(text, pattern, zone);
}

QDateTime parse(const QString &text, const QString &pattern, const QLocale &locale)
{
    // The locale affects month and weekday names and the AM/PM marks; numbers are still read as
    // ASCII digits.
    return parseFields(text, pattern, std::nullopt, &locale);
}

} // namespace DateFormat
