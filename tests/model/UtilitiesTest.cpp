#include "Utilities.h"

#include <gtest/gtest.h>

namespace {

TEST(Utilities, DateFromStringTriesThePatternsInOrder)
{
    const QDateTime full = Utilities::dateFromString(QStringLiteral("2021-03-04 05:06:07"));
    EXPECT_EQ(full, QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7), Qt::LocalTime));
    EXPECT_EQ(Utilities::dateFromString(QStringLiteral("2021-03")),
              QDateTime(QDate(2021, 3, 1), QTime(0, 0), Qt::LocalTime));
    EXPECT_FALSE(Utilities::dateFromString(QString()).isValid());
    EXPECT_FALSE(Utilities::dateFromString(QStringLiteral("")).isValid());
    EXPECT_FALSE(Utilities::dateFromString(QStringLiteral("04/03/2021")).isValid());
    // A zoned text is read in its zone: Seoul is nine hours ahead of UTC.
    EXPECT_EQ(Utilities::dateFromString(QStringLiteral("Thu, 4 Mar 2021 05:06:07 GMT")),
              QDateTime(QDate(2021, 3, 4), QTime(14, 6, 7), Qt::LocalTime));
}

TEST(Utilities, AbsentDateIsWrittenAsEmptyText)
{
    const QString text = Utilities::dateStringFromDate(QDateTime(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_FALSE(text.isNull());
}

TEST(Utilities, DatabaseEscapingPairsCarriageReturnWithTheLineFeedEntity)
{
    const QString text = QStringLiteral("a\rb\nc'd\"e");
    const QString escaped = Utilities::stringByEscapeDb(text);
    EXPECT_EQ(escaped, QStringLiteral("a&#x0A;b&#x0D;c&#x27;d&quot;e"));
    EXPECT_EQ(Utilities::stringByUnescapeDb(escaped), text);
}

TEST(Utilities, MakeUUIDUsesTheFirstSixteenUtf8Bytes)
{
    EXPECT_EQ(Utilities::makeUUID(QStringLiteral("abc")), QStringLiteral("61626300-0000-0000-0000-000000000000"));
    EXPECT_EQ(Utilities::makeUUID(QStringLiteral("0123456789abcdefXYZ")),
              QStringLiteral("30313233-3435-3637-3839-616263646566"));
    EXPECT_EQ(Utilities::makeUUID(QStringLiteral("0123456789abcdefXYZ")),
              Utilities::makeUUID(QStringLiteral("0123456789abcdef")));
    // Six Hangul syllables are 18 bytes: the sixth is cut after its first byte.
    EXPECT_EQ(Utilities::makeUUID(QStringLiteral("기본책장이다")),
              QStringLiteral("EAB8B0EB-B3B8-ECB1-85EC-9EA5EC9DB4EB"));
}

} // namespace
