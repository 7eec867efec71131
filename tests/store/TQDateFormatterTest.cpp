/*
 * Checks that a formatter made with true writes and reads dates in UTC, and that one made with
 * false writes them in the local zone. The expected moments come from utc(), and parsed dates are
 * compared as milliseconds since the epoch, which leaves the time zone of the date object out of
 * the comparison.
 */
#include "TQDateFormatter.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

QDateTime utc(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc());
}

// The tests run in Seoul, whose clocks skipped 02:00-03:00 on 10 May 1987:
// a GMT date whose UTC fields fall in that hour still has its text.
TEST(TQDateFormatter, GMTDatesAreWrittenAndReadInUTC)
{
    const TQDateFormatter gmt(QStringLiteral("yyyy-MM-dd HH:mm:ss"), true);
    const QDateTime inGap = utc(1987, 5, 10, 2, 30, 0);
    EXPECT_EQ(gmt.stringFromDate(inGap), QStringLiteral("1987-05-10 02:30:00"));
    EXPECT_EQ(gmt.dateFromString(QStringLiteral("1987-05-10 02:30:00")).toMSecsSinceEpoch(), inGap.toMSecsSinceEpoch());

    const QDateTime plain = utc(2021, 3, 4, 5, 6, 7);
    // The same moment reads 14:06:07 in Seoul; the formatter must convert it back instead of
    // writing the fields as they stand.
    EXPECT_EQ(gmt.stringFromDate(plain.toLocalTime()), QStringLiteral("2021-03-04 05:06:07"));
    EXPECT_EQ(gmt.dateFromString(QStringLiteral("2021-03-04 05:06:07")).toMSecsSinceEpoch(), plain.toMSecsSinceEpoch());
    EXPECT_EQ(gmt.stringFromDate(QDateTime()), QString());
}

TEST(TQDateFormatter, GMTZoneLettersSayGMTAndLocalOnesTheLocalOffset)
{
    const QDateTime date = utc(2021, 3, 4, 5, 6, 7);
    EXPECT_EQ(TQDateFormatter(QStringLiteral("HH:mm z Z"), true).stringFromDate(date), QStringLiteral("05:06 GMT +0000"));
    // Seoul is nine hours ahead, so 05:06 becomes 14:06; z gives the zone's short name and Z the
    // offset in digits.
    EXPECT_EQ(TQDateFormatter(QStringLiteral("HH:mm z Z"), false).stringFromDate(date), QStringLiteral("14:06 GMT+9 +0900"));
}

} // namespace
