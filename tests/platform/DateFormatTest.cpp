/*
 * Checks parsing and formatting of dates by pattern letters, mostly as tables of text, pattern and
 * expected moment. Parsing must use up the whole text and otherwise gives an invalid QDateTime;
 * formatting an invalid date gives the empty text. Names of days and months are English unless a
 * locale is passed. Expected values are built in local time, and several of them hold only where
 * that is nine hours ahead of UTC.
 */
#include "DateFormat.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Builds the expected moment in the machine's own zone; time parts left out are zero, so
// local(2021, 3, 1) is midnight.
QDateTime local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
}

struct ParseCase {
    const char *text;
    const char *pattern;
    QDateTime expected; // invalid: the pattern refuses the text
};

TEST(DateFormat, ParsesTheWholeTextOrNothing)
{
    // A field missing from the pattern takes its lowest value, so "2021-03" is the first of March.
    // Text left over after the pattern, a wrong separator and a day the month lacks are all
    // refused. Where digit fields touch, the number of letters sets the split: yyyyMMdd cuts
    // 20210304 into 2021, 03 and 04.
    const ParseCase cases[] = {
        {"2021-03-04 05:06:07", "yyyy-MM-dd HH:mm:ss", local(2021, 3, 4, 5, 6, 7)},
        {"2021-03", "yyyy-MM", local(2021, 3, 1)},
        {"2021-03-04", "yyyy-MM", QDateTime()},
        {"04/03/2021", "yyyy-MM-dd", QDateTime()},
        {"", "yyyy-MM-dd", QDateTime()},
        {"2021-02-30", "yyyy-MM-dd", QDateTime()},
        {"20210304051607123", "yyyyMMddHHmmssSSS", local(2021, 3, 4, 5, 16, 7, 123)},
        {"2021-03-04 05:06:07.250", "yyyy-MM-dd HH:mm:ss.SSS", local(2021, 3, 4, 5, 6, 7, 250)},
        {"2021-03-04T05:06:07.250000", "yyyy-MM-dd'T'HH:mm:ss.SSSSSS", local(2021, 3, 4, 5, 6, 7, 250)},
        // Zones: Seoul is nine hours ahead of UTC.
        {"Thu, 4 Mar 2021 05:06:07 GMT", "EEE, d MMM yyyy HH:mm:ss z", local(2021, 3, 4, 14, 6, 7)},
        {"2021-03-04T05:06:07+0000", "yyyy-MM-dd'T'HH:mm:ssZZZZ", local(2021, 3, 4, 14, 6, 7)},
        {"2021-03-04 05:06:07 GMT+09:00", "yyyy-MM-dd HH:mm:ss z", local(2021, 3, 4, 5, 6, 7)},
        {"3rd March 2021", "d'rd' MMMM yyyy", local(2021, 3, 3)},
        // Long digit runs: a fraction keeps its first digits, any other
        // field wider than nine digits is refused (never overflows).
        {"2021030405160712345678901234567890", "yyyyMMddHHmmssSSSSSSSSSSSSSSSSSSSS", local(2021, 3, 4, 5, 16, 7, 123)},
        {"1234567890123456789003", "yyyyyyyyyyyyyyyyyyyyMM", QDateTime()},
        {"99999999999999999999-03", "yyyy-MM", QDateTime()},
    };
    for (const ParseCase &c : cases) {
        const QDateTime got = DateFormat::parse(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern));
        // Validity is compared first, because an invalid date has no moment worth comparing.
        EXPECT_EQ(got.isValid(), c.expected.isValid()) << c.text << " / " << c.pattern;
        if (c.expected.isValid()) {
            // Milliseconds since the epoch compare the moments themselves, whatever zone the
            // parsed value carries.
            EXPECT_EQ(got.toMSecsSinceEpoch(), c.expected.toMSecsSinceEpoch()) << c.text << " / " << c.pattern;
        }
    }
}

TEST(DateFormat, ReadsTheNamesOfTheGivenLocale)
{
    // Starting from UTC and converting keeps this expectation right in any local zone.
    const QDateTime expected = QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7), QTimeZone::utc()).toLocalTime();
    const QString pattern = QStringLiteral("EEE, d MMM yyyy HH:mm:ss z");
    struct Case {
        const char *name;
        QLocale locale;
        QString text;
        bool read;
    };
    // The third case shows that a given locale replaces the English names: they are not tried as a
    // second choice.
    const Case cases[] = {
        {"Korean short names", QLocale(QLocale::Korean, QLocale::SouthKorea), QStringLiteral("목, 4 3월 2021 05:06:07 GMT"), true},
        {"German full names", QLocale(QLocale::German, QLocale::Germany),
         QStringLiteral("Donnerstag, 4 März 2021 05:06:07 GMT"), true},
        {"English names under Korean", QLocale(QLocale::Korean, QLocale::SouthKorea),
         QStringLiteral("Thu, 4 Mar 2021 05:06:07 GMT"), false},
        {"English names under English", QLocale(QLocale::English, QLocale::UnitedStates),
         QStringLiteral("Thu, 4 Mar 2021 05:06:07 GMT"), true},
    };
    for (const Case &c : cases) {
        const QDateTime read = DateFormat::parse(c.text, pattern, c.locale);
        EXPECT_EQ(read.isValid(), c.read) << c.name;
        if (c.read) {
            EXPECT_EQ(read, expected) << c.name;
        }
    }
    const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
    // The afternoon mark comes from the locale itself, so the test doesn't depend on its spelling;
    // with it, 3:04 reads as 15:04. Only the time is compared, since the pattern gives no date.
    EXPECT_EQ(DateFormat::parse(korean.pmText() + QStringLiteral(" 3:04"), QStringLiteral("a h:mm"), korean).time(),
              QTime(15, 4));
    // Without a locale the names stay English.
    EXPECT_TRUE(DateFormat::parse(QStringLiteral("Thu, 4 Mar 2021 05:06:07 GMT"), pattern).isValid());
}

TEST(DateFormat, FormatsPatternLetters)
{
    const QDateTime d = local(2021, 3, 4, 15, 6, 7, 89);
    EXPECT_EQ(DateFormat::format(d, QStringLiteral("yyyy-MM-dd HH:mm:ss")), QStringLiteral("2021-03-04 15:06:07"));
    // S counts as a fraction of a second, not as a plain number: 89 ms is .089, and four letters
    // write it as 0890.
    EXPECT_EQ(DateFormat::format(d, QStringLiteral("yyyyMMddHHmmssSSSS")), QStringLiteral("202103041506070890"));
    EXPECT_EQ(DateFormat::format(d, QStringLiteral("EEE, d MMM yyyy hh:mm a")), QStringLiteral("Thu, 4 Mar 2021 03:06 PM"));
    // Within quotes a doubled quote stands for one quote mark, so the outer pair vanishes and the
    // inner pairs print.
    EXPECT_EQ(DateFormat::format(d, QStringLiteral("Z '''quoted'''")), QStringLiteral("+0900 'quoted'"));
    EXPECT_EQ(DateFormat::format(QDateTime(), QStringLiteral("yyyy")), QString());
}

TEST(DateFormat, WeekBasedYearTakesTheWeekOfNewYear)
{
    // 2020-12-27 is a Sunday: its week holds 1 January 2021.
    EXPECT_EQ(DateFormat::format(local(2020, 12, 26), QStringLiteral("YYYY-MM-dd")), QStringLiteral("2020-12-26"));
    // Only the year is week-based; month and day stay those of the calendar, which gives 2021
    // beside 12-27.
    EXPECT_EQ(DateFormat::format(local(2020, 12, 27), QStringLiteral("YYYY-MM-dd")), QStringLiteral("2021-12-27"));
}

} // namespace
