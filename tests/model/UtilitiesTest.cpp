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

} // namespace
