/*
 * Checks that runs of digits in a text are compared as numbers, by passing a table of pairs
 * through the comparison in both directions.
 */
#include "NumericTextOrder.h"

#include <gtest/gtest.h>

namespace {

TEST(NumericTextOrder, DigitRunsCompareByValue)
{
    struct Case {
        const char *a;
        const char *b;
        int order;
    };
    const Case cases[] = {
        {"1.0.1.9", "1.0.1.22001", -1},   {"1.0.0.5", "1.0.1.22001", -1}, {"1.0.1", "1.0.1.22001", -1},
        {"1.0.0999", "1.0.1.22001", 1},   {"1.0.1022", "1.0.1.22001", 1}, {"1.0.1.22001", "1.0.1.22001", 0},
        {"1.0.1.022001", "1.0.1.22001", 0}, {"", "1", -1},                {"1.0a", "1.0b", -1},
        {"1.10", "1.9", 1},               {"99999999999999999999", "99999999999999999998", 1},
    };
    for (const Case &c : cases) {
        const int order = NumericTextOrder::compare(QString::fromLatin1(c.a), QString::fromLatin1(c.b));
        // Reduced to its sign, a result of any size matches the table; "1.10" against "1.9" must
        // come out as 1, since 10 exceeds 9.
        EXPECT_EQ((order > 0) - (order < 0), c.order) << c.a << " vs " << c.b;
        const int reverse = NumericTextOrder::compare(QString::fromLatin1(c.b), QString::fromLatin1(c.a));
        EXPECT_EQ((reverse > 0) - (reverse < 0), -c.order) << c.b << " vs " << c.a;
    }
}

} // namespace
