/*
 * Checks the Utilities helpers for dates, stored text, names, colours and small pieces of user
 * interface, along with the record date types built on the same readers. Most tests run a table of
 * inputs through one function and print the input when a row fails. The date tests expect local
 * time to be Seoul's. Tests that override the host name or the network answer change state shared
 * by the whole program, so they reset it at their end.
 */
#include "DateFormat.h"
#include "DeviceIdentity.h"
#include "Localized.h"
#include "NetworkReachability.h"
#include "ProgressOverlay.h"
#include "RecordValues.h"
#include "Utilities.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Builds a date in the local zone, at midnight unless a time is given. Texts that carry their own
// zone are compared with it after conversion.
QDateTime local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
}

// Texts with GMT or an offset are converted to local time, the others are taken as local already.
// For example, 05:06:07+0100 is 04:06:07 in UTC and so 13:06:07 in Seoul. A text without a day
// means the first of the month.
TEST(Utilities, DateFromStringAcceptsItsEightPatterns)
{
    // One text for each pattern, in the order they are tried; Seoul is UTC+9.
    const std::pair<const char *, QDateTime> cases[] = {
        {"Thu, 4 Mar 2021 05:06:07 GMT", local(2021, 3, 4, 14, 6, 7)},
        {"2021-03-04 05:06:07", local(2021, 3, 4, 5, 6, 7)},
        {"2021-03-04 05:06:07 GMT", local(2021, 3, 4, 14, 6, 7)},
        {"2021-03-04 05:06:07.250", local(2021, 3, 4, 5, 6, 7, 250)},
        {"2021-03-04T05:06:07.250000", local(2021, 3, 4, 5, 6, 7, 250)},
        {"2021-03-04T05:06:07+0100", local(2021, 3, 4, 13, 6, 7)},
        {"2021-03-04", local(2021, 3, 4)},
        {"2021-03", local(2021, 3, 1)},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(Utilities::dateFromString(QString::fromLatin1(text)), expected) << text;
}

TEST(Utilities, DateFromStringRefusesEverythingElse)
{
    // Several of these are near misses of accepted patterns: the form with T lacks its fraction or
    // offset, one month is 13, and the last time has no seconds.
    for (const char *text : {"", "04/03/2021", "2021-03-04T05:06:07", "2021-13-01", "2021-03-04 05:06"})
        EXPECT_FALSE(Utilities::dateFromString(QString::fromLatin1(text)).isValid()) << text;
    EXPECT_FALSE(Utilities::dateFromString(QString()).isValid());
}

TEST(Utilities, StoredDateFormReadsAsTheGeneralPatternReadsIt)
{
    // The stored form has a direct reader; it must agree with the pattern
    // reader on exact, loose, impossible and foreign-digit texts alike.
    const char *const texts[] = {
        "2021-03-04 05:06:07", "1000-07-28 16:04:57", "2024-02-29 23:59:59", "2023-02-29 00:00:00",
        "2021-03-04 24:00:00", "2021-03-04 05:60:07", "2021-00-04 05:06:07", "2021-3-4 5:06:07",
        "2021-03-04  05:06:07", "2021-03-04T05:06:07", "2021/03/04 05:06:07", "202a-03-04 05:06:07",
        "\xd9\xa2" "021-03-04 05:06:07", // a non-Latin digit two
    };
    for (const char *text : texts) {
        const QString t = QString::fromUtf8(text);
        // The expected value comes from the pattern reader itself, so the direct reader is held to
        // the same answer even for odd input such as 24:00:00 or 29 February 2023.
        EXPECT_EQ(Utilities::dateFromString(t), DateFormat::parse(t, QStringLiteral("yyyy-MM-dd HH:mm:ss")))
            << text;
    }
}

TEST(Utilities, RecordDatesReadTheirTextOnFirstUseAsTheDateReaderDoes)
{
    for (const char *text : {"2021-03-04 05:06:07", "Thu, 4 Mar 2021 05:06:07 GMT", "2021-03", "04/03/2021", ""}) {
        const QString t = QString::fromLatin1(text);
        const RecordDate date = RecordDate::fromStoredText(t);
        // A copy taken before the first use reads the same text.
        const RecordDate copy = date;
        // This is the first use of date, and so the moment its text is read. The copy is asked
        // only afterwards, which shows that it gives the same date although it was taken from an
        // unread one.
        EXPECT_EQ(date.dateTime(), Utilities::dateFromString(t)) << text;
        EXPECT_EQ(date.isValid(), Utilities::dateFromString(t).isValid()) << text;
        EXPECT_EQ(copy.dateTime(), date.dateTime()) << text;
    }
    // A date set on a loaded one replaces its unread text.
    RecordDate date = RecordDate::fromStoredText(QStringLiteral("2021-03-04 05:06:07"));
    // Assigned before anything has read the stored text. If that text survived the assignment, the
    // next call would bring back 2021 instead of 2022.
    date = local(2022, 1, 2);
    EXPECT_EQ(date.dateTime(), local(2022, 1, 2));
    // Ordering and equality are the dates', read or not.
    const RecordDate earlier = RecordDate::fromStoredText(QStringLiteral("2021-03-04 05:06:07"));
    const RecordDate later = RecordDate::fromStoredText(QStringLiteral("2021-03-04 05:06:08"));
    // Neither date has been used yet, so the comparison itself must get both texts read. They
    // differ by one second only.
    EXPECT_LT(earlier, later);
    EXPECT_EQ(earlier, local(2021, 3, 4, 5, 6, 7));
    // The empty store text is the distant past, without anything to read.
    EXPECT_TRUE(RecordValues::isDistantPast(RecordValues::dateOrDistantPast(QStringLiteral(""))));
}

TEST(Utilities, AbsentDateIsWrittenAsEmptyText)
{
    // An invalid date gives a text that is empty but not null.
    const QString text = Utilities::dateStringFromDate(QDateTime(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_FALSE(text.isNull());
    // The default form ends at the minutes, so the 7 seconds are dropped.
    EXPECT_EQ(Utilities::getDefaultDateFormatString(local(2021, 3, 4, 5, 6, 7)), QStringLiteral("2021-03-04 05:06"));
}

TEST(Utilities, StoredDateFormIsWrittenAsTheGeneralPatternWritesIt)
{
    // Records write their dates through a direct writer of the stored form;
    // it must give the pattern writer's text for any date, in any zone.
    const QDateTime dates[] = {
        local(2021, 3, 4, 5, 6, 7),
        local(2021, 12, 31, 23, 59, 59, 999),
        local(1000, 1, 1),
        local(9999, 12, 31, 23, 59, 59),
        local(999, 12, 31, 23, 59, 59),
        local(10000, 1, 1),
        local(-5, 6, 7, 8, 9, 10),
        QDateTime(QDate(2021, 3, 4), QTime(20, 6, 7), Qt::UTC),
        QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7), Qt::OffsetFromUTC, -3600),
        RecordValues::distantPast(),
        QDateTime(),
    };
    // The years 999, 10000 and -5 don't fill exactly four digits, which is where a direct writer
    // could most easily differ from the pattern. The UTC date and the one an hour behind UTC show
    // that both writers treat zones alike.
    for (const QDateTime &date : dates) {
        const QString text = RecordValues::dateTimeText(date);
        EXPECT_EQ(text, Utilities::dateStringFromDate(date, QStringLiteral("yyyy-MM-dd HH:mm:ss")))
            << date.toString(Qt::ISODateWithMs).toStdString();
        // Holds for the invalid date in the table too.
        EXPECT_FALSE(text.isNull());
    }
}

TEST(Utilities, DateStringFromStringTakesTheFirstOfItsPatterns)
{
    const QString to = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    const std::pair<const char *, const char *> cases[] = {
        {"Thu, 04 Mar 2021 05:06:07 GMT", "2021-03-04 14:06:07"},
        {"2021-03-04T05:06:07Z", "2021-03-04 05:06:07"}, // a literal Z: read as local time
        {"2021-03-04T05:06:07+0000", "2021-03-04 14:06:07"},
        {"03/04/2021", "2021-04-03 00:00:00"}, // day first wins over month first
        {"03/04/2021 05:06:07", "2021-03-04 05:06:07"},
        {"2021:03:04 05:06:07", "2021-03-04 05:06:07"},
        {"20210304", "2021-03-04 00:00:00"},
        {"4th March 2021", "2021-03-04 00:00:00"},
        {"22nd Mar 2021", "2021-03-22 00:00:00"},
        {"March 2021", "2021-03-01 00:00:00"},
    };
    // Adding a time changes how a slashed date is read: 03/04/2021 alone is 3 April, but
    // 03/04/2021 05:06:07 is 4 March. The offset +0000 moves the time nine hours to 14:06:07,
    // while the literal Z leaves it at 05:06:07. Reordering the patterns could change such
    // answers.
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(Utilities::dateStringFromString(QString::fromLatin1(text), to), QString::fromLatin1(expected))
            << text;
    // Text that fits no pattern gives null here, so a caller can tell failure from an empty
    // result.
    EXPECT_TRUE(Utilities::dateStringFromString(QStringLiteral("someday"), to).isNull());
    EXPECT_TRUE(Utilities::dateStringFromString(QString(), to).isNull());
}

TEST(Utilities, DateStringsWithOneOrThreeGivenPatterns)
{
    const QString to = QStringLiteral("yyyy-MM-dd HH:mm");
    EXPECT_EQ(Utilities::dateStringFrom(QStringLiteral("Thu, 4 Mar 2021 05:06:07 GMT"), to),
              QStringLiteral("2021-03-04 14:06"));
    EXPECT_EQ(Utilities::dateStringFrom(QStringLiteral("2021-03-04 05:06:07.000"), to),
              QStringLiteral("2021-03-04 05:06"));
    EXPECT_EQ(Utilities::dateStringFrom(QStringLiteral("2021-03-04"), to), QStringLiteral("2021-03-04 00:00"));
    // A full date and time without milliseconds is not among the forms dateStringFrom accepts. Its
    // refusal is an empty text that is not null, unlike the null that dateStringFromString gives.
    const QString refused = Utilities::dateStringFrom(QStringLiteral("2021-03-04 05:06:07"), to);
    EXPECT_TRUE(refused.isEmpty());
    EXPECT_FALSE(refused.isNull());

    // With three arguments, the second is the pattern to read and the third the one to write. Only
    // the given pattern is tried, so the ISO date below is refused although the two-argument form
    // knows many others.
    EXPECT_EQ(Utilities::dateStringFromString(QStringLiteral("04.03.2021"), QStringLiteral("dd.MM.yyyy"),
                                              QStringLiteral("yyyy/MM/dd")),
              QStringLiteral("2021/03/04"));
    EXPECT_TRUE(Utilities::dateStringFromString(QStringLiteral("2021-03-04"), QStringLiteral("dd.MM.yyyy"),
                                                QStringLiteral("yyyy/MM/dd"))
                    .isNull());
    EXPECT_EQ(Utilities::dateFromString(QStringLiteral("04.03.2021"), QStringLiteral("dd.MM.yyyy")), local(2021, 3, 4));
}

TEST(Utilities, RemainingTimeShowsTheThreeLargestUnitsLeft)
{
    // Builds the expected text from the same localized formats: each number replaces %d in its
    // unit's format, blanks join the units, and the closing text follows without a blank.
    const auto expected = [](std::initializer_list<std::pair<const char *, int>> units) {
        QStringList parts;
        for (const auto &[key, value] : units)
            parts << Localized::string(QLatin1String(key)).replace(QStringLiteral("%d"), QString::number(value));
        return parts.join(u' ') + Localized::string(QStringLiteral("RemainTimeText"));
    };
    // The time left is measured a little after this moment. The spare 30 seconds in the dates
    // below keep the minutes from dropping, say from 4 to 3, while the test runs.
    const QDateTime now = QDateTime::currentDateTime();
    EXPECT_EQ(Utilities::remainTimeFromDate(now.addDays(2).addSecs(3 * 3600 + 4 * 60 + 30)),
              expected({{"RemainDayFormat", 2}, {"RemainHourFormat", 3}, {"RemainMinFormat", 4}}));
    // Units that are zero are skipped, not shown.
    EXPECT_EQ(Utilities::remainTimeFromDate(now.addYears(3).addSecs(5 * 3600 + 7 * 60 + 30)),
              expected({{"RemainYearFormat", 3}, {"RemainHourFormat", 5}, {"RemainMinFormat", 7}}));
    // A past date and an absent one both leave nothing to show. Comparing with QString() accepts
    // null and empty texts alike.
    EXPECT_EQ(Utilities::remainTimeFromDate(now.addSecs(-60)), QString());
    EXPECT_EQ(Utilities::remainTimeFromDate(QDateTime()), QString());
}

TEST(Utilities, DatabaseEscapingPairsCarriageReturnWithTheLineFeedEntity)
{
    // A carriage return is stored as &#x0A; and a line feed as &#x0D;, crosswise to their
    // character codes. Reading back uses the same pairing, so the round trip restores the text;
    // changing one direction alone would swap the line ends of stored texts.
    const QString text = QStringLiteral("a\rb\nc'd\"e");
    const QString escaped = Utilities::stringByEscapeDb(text);
    EXPECT_EQ(escaped, QStringLiteral("a&#x0A;b&#x0D;c&#x27;d&quot;e"));
    EXPECT_EQ(Utilities::stringByUnescapeDb(escaped), text);
    EXPECT_EQ(escaped, QStringLiteral("a&#x0A;b&#x0D;c&#x27;d&quot;e")) << "the caller's text is left as it was";
    // Only whole entities are read back; a lone or cut '&' stays as it is.
    const std::pair<const char *, const char *> stored[] = {
        {"", ""},
        {"&", "&"},
        {"&&#x27;&", "&'&"},
        {"&#x0A&#x0D;", "&#x0A\n"},
        {"&#x&#x27;27;", "&#x'27;"},
        {"&quot;&quot", "\"&quot"},
        {"&QUOT;&#x0a;", "&QUOT;&#x0a;"},
        {"\xea\xb0\x80&#x27;\xea\xb0\x80", "\xea\xb0\x80'\xea\xb0\x80"},
    };
    // Entities are matched in their exact case, so &QUOT; and &#x0a; stay as they are. A false
    // start doesn't swallow the entity after it: in "&&#x27;&" only the middle part becomes an
    // apostrophe.
    for (const auto &[text, plain] : stored)
        EXPECT_EQ(Utilities::stringByUnescapeDb(QString::fromUtf8(text)), QString::fromUtf8(plain)) << text;
}

TEST(Utilities, MakeUUIDWritesTheFirstSixteenBytes)
{
    // The letters a, b and c are the bytes 61, 62 and 63 in hexadecimal, and zeros fill the other
    // thirteen. The result depends on the text alone, so equal texts give equal identifiers.
    EXPECT_EQ(Utilities::makeUUID(QStringLiteral("abc")), QStringLiteral("61626300-0000-0000-0000-000000000000"));
    EXPECT_EQ(Utilities::makeUUID(QString()), QStringLiteral("00000000-0000-0000-0000-000000000000"));
    const QString sixteen = Utilities::makeUUID(QStringLiteral("0123456789abcdef"));
    EXPECT_EQ(sixteen, QStringLiteral("30313233-3435-3637-3839-616263646566"));
    // Bytes after the sixteenth are ignored, so texts that share their first sixteen bytes get the
    // same identifier.
    EXPECT_EQ(Utilities::makeUUID(QStringLiteral("0123456789abcdefXYZ")), sixteen);
    // Three bytes a syllable: the sixth syllable is cut after its first byte.
    EXPECT_EQ(Utilities::makeUUID(QStringLiteral("가나다라마바")), QStringLiteral("EAB080EB-8298-EB8B-A4EB-9DBCEBA788EB"));
}

TEST(Utilities, PathFileNameStopsAtTheFirstDot)
{
    struct Case {
        const char *path;
        const char *without;
        const char *with;
    };
    // The name ends at its first dot but the extension starts after the last one, so My.Book.epub
    // becomes My.epub and the middle part is lost. With the extension asked for, the dot is added
    // even when there is none, as in "README.". A slash at the end is ignored.
    const Case cases[] = {
        {"/books/My.Book.epub", "My", "My.epub"},
        {"/books/README", "README", "README."},
        {"/books/folder/", "folder", "folder."},
        {"file.pdf", "file", "file.pdf"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Utilities::getPathFileName(QString::fromLatin1(c.path), false), QString::fromLatin1(c.without));
        EXPECT_EQ(Utilities::getPathFileName(QString::fromLatin1(c.path), true), QString::fromLatin1(c.with));
    }
}

TEST(Utilities, HexColoursAreReadUpToTheFirstNonHexCharacter)
{
    const std::pair<QString, QColor> cases[] = {
        {QStringLiteral("FF0000"), QColor(255, 0, 0)},
        {QStringLiteral("#FF0000"), QColor(0, 0, 0)},
        {QStringLiteral("E3B98F"), QColor(0xE3, 0xB9, 0x8F)},
        {QStringLiteral("  0x00ff00"), QColor(0, 255, 0)},
        {QStringLiteral("12345G"), QColor(0x01, 0x23, 0x45)},
        {QStringLiteral("FFFFFFFFFF"), QColor(255, 255, 255)},
        {QStringLiteral(""), QColor(0, 0, 0)},
        {QString(), QColor(0, 0, 0)},
    };
    // The digits read form one number whose lowest three bytes are red, green and blue. "12345G"
    // stops at G with 0x012345, giving 01, 23 and 45. A leading # stops the reading at once and
    // leaves black, whereas blanks and 0x in front are skipped.
    for (const auto &[text, colour] : cases) {
        const QColor got = Utilities::colorWithHexColorString(text);
        EXPECT_EQ(got.rgba(), colour.rgba()) << text.toStdString();
        EXPECT_EQ(got.alpha(), 255);
    }
}

TEST(Utilities, ButtonTitleTakesTheColour)
{
    QPushButton button(QStringLiteral("확인"));
    Utilities::setButtonColorTitle(QColor(0xE3, 0xB9, 0x8F), &button);
    EXPECT_EQ(button.palette().color(QPalette::ButtonText), QColor(0xE3, 0xB9, 0x8F));
    EXPECT_EQ(button.text(), QStringLiteral("확인"));
    // A null button must be tolerated; the check is simply that the call returns.
    Utilities::setButtonColorTitle(Qt::red, nullptr);
}

TEST(Utilities, ToastDisappearsAfterTwoSeconds)
{
    QWidget view;
    view.resize(400, 300);
    view.show();
    QElapsedTimer clock;
    // Started before the toast appears, so the elapsed time can't come out shorter than the
    // toast's own.
    clock.start();
    Utilities::displayToastWithMessage(&view, QStringLiteral("저장되었습니다."));
    const QList<ProgressOverlay *> shown = ProgressOverlay::overlaysOf(&view);
    // Stops the test here on a wrong count, because first() below needs a list that isn't empty.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first()->text(), QStringLiteral("저장되었습니다."));
    EXPECT_TRUE(shown.first()->isVisible());

    // qWaitFor keeps handling events, which the toast's removal needs. It returns as soon as no
    // overlay is left and gives up after 5 seconds; the next check makes sure the toast didn't go
    // before 2.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.findChildren<ProgressOverlay *>().isEmpty(); }, 5000));
    EXPECT_GE(clock.elapsed(), 2000);

    Utilities::displayToastWithMessage(nullptr, QStringLiteral("nothing"));
}

TEST(Utilities, LangTypeCountsScriptsWithItsTieOrder)
{
    const std::pair<const char *, int> cases[] = {
        {"", 0},
        {"한글", 1},
        {"abc", 3},
        {"漢字", 2},
        {"ひらがな", 4},
        {"ｶﾀｶﾅ", 4},           // halfwidth forms
        {"漢字ひ", 4},          // mostly Chinese characters, but kana seen
        {"가a", 1},             // Hangul beats Latin on a tie
        {"a漢", 3},             // Latin beats Chinese characters on a tie
        {"aひ", 3},             // Latin beats kana on a tie
        {"αβγ", 1},             // nothing counted
        {"\xF0\x9F\x98\x80", 1}, // outside the basic plane: nothing counted
    };
    // The answers are 0 for empty text, 1 for Hangul, 2 for Chinese characters, 3 for Latin and 4
    // for kana. Text with nothing counted also gives 1. Kana outweighs a larger number of Chinese
    // characters, so two of those and one kana give 4, yet one Latin letter against one kana gives
    // 3.
    for (const auto &[text, kind] : cases)
        EXPECT_EQ(Utilities::getLangType(QString::fromUtf8(text)), kind) << text;
}

TEST(Utilities, StoreAndCategoryNames)
{
    // Expected names come from the localized table, so the test doesn't depend on the wording of a
    // translation.
    EXPECT_EQ(Utilities::bookStoreNameForID(QStringLiteral("mivo_paxel")), Localized::string(QStringLiteral("paxelStoreName")));
    EXPECT_EQ(Utilities::bookStoreNameForID(QStringLiteral("user")), Localized::string(QStringLiteral("userStoreName")));
    EXPECT_EQ(Utilities::bookStoreNameForID(QStringLiteral("other")), QString(""));

    EXPECT_EQ(Utilities::categoryNameForID(QStringLiteral("0")), Localized::string(QStringLiteral("FantageRomance")));
    EXPECT_EQ(Utilities::categoryNameForID(QStringLiteral("6")), Localized::string(QStringLiteral("Comic")));
    EXPECT_EQ(Utilities::categoryNameForID(QStringLiteral("11")), Localized::string(QStringLiteral("EtcBooks")));
    // The known numbers end at 11; one past either end gives an empty name.
    EXPECT_EQ(Utilities::categoryNameForID(QStringLiteral("12")), QString(""));
    EXPECT_EQ(Utilities::categoryNameForID(QStringLiteral("-1")), QString(""));
    // The comparisons above look up the same keys on both sides, so a key absent from the table
    // could pass unnoticed there.
    for (const char *key : {"FantageRomance", "ImportedBooks", "EtcBooks"})
        EXPECT_TRUE(Localized::contains(QLatin1String(key))) << key;
}

TEST(Utilities, DeviceNameTurnsTheEscapedNoBreakSpaceIntoABlank)
{
    const std::pair<const char *, const char *> cases[] = {
        {"reader-desktop", "reader-desktop"},
        {"Reader\\u00A0Laptop", "Reader Laptop"},
        {"a\\u00A0b\\u00A0c", "a b c"},
        // Only the six characters count, not the no-break space itself.
        {"a\u00A0b", "a\u00A0b"},
    };
    for (const auto &[host, name] : cases) {
        // Replaces the host name for the whole program until it is set again.
        DeviceIdentity::setHostNameOverride(QString::fromUtf8(host));
        EXPECT_EQ(Utilities::deviceName().toStdString(), name) << host;
    }
    // Without this reset, later tests would still see the last host name of the table.
    DeviceIdentity::setHostNameOverride(std::nullopt);
}

TEST(Utilities, ConnectedNetworkFollowsTheReachabilityAnswer)
{
    NetworkReachability::setOverride(false);
    EXPECT_FALSE(Utilities::isConnectedNetwork());
    NetworkReachability::setOverride(true);
    EXPECT_TRUE(Utilities::isConnectedNetwork());
    // Gives up the forced answer, so that later tests don't inherit it.
    NetworkReachability::setOverride(std::nullopt);
}

} // namespace
