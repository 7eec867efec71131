/*
 * Checks the lenient reading of numbers and truth values from text, where leading white space is
 * skipped and whatever follows the number is ignored. One table of texts goes through the integer,
 * floating-point and truth readers, and the integer column also through the readers that take
 * UTF-8 bytes, so that both kinds of input agree. Further tests cover the limits of 64-bit
 * integers and doubles, and the writing of doubles.
 */
#include "TextValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// What one text has to give in each reading. The three can differ: " -1.5e3x" is -1 as an integer,
// which stops at the point, but -1500 as a double.
struct NumberCase {
    const char *text;
    qint64 integer;
    double real;
    bool truth;
};

TEST(TextValue, ReadsTheLeadingNumberAndTruthOfAText)
{
    // intValue stops at the limits of int although the expected value is held in 64 bits:
    // 99999999999 becomes 2147483647.
    constexpr qint64 intMax = std::numeric_limits<int>::max();
    constexpr qint64 intMin = std::numeric_limits<int>::min();
    // Truth is not derived from the double: "0.5" and ".5" are false although their value is not
    // zero, while "007" is true and so are words beginning with Y or T. An exponent without digits
    // is dropped, so "1e" is 1, and "0x1A" ends after its zero. The ideographic and the no-break
    // space count as white space, but a letter such as "é" ends the reading before any digit.
    const NumberCase cases[] = {
        {"42", 42, 42.0, true},
        {"  -17abc", -17, -17.0, true},
        {"+5", 5, 5.0, true},
        {"\t\n 7", 7, 7.0, true},
        {"3.9", 3, 3.9, true},
        {" -1.5e3x", -1, -1500.0, true},
        {".5", 0, 0.5, false},
        {"1e", 1, 1.0, true},
        {"1,5", 1, 1.0, true},
        {"0x1A", 0, 0.0, false},
        {"abc", 0, 0.0, false},
        {"", 0, 0.0, false},
        {"0", 0, 0.0, false},
        {"00", 0, 0.0, false},
        {"007", 7, 7.0, true},
        {"0.5", 0, 0.5, false},
        {"99999999999", intMax, 99999999999.0, true},
        {"-99999999999", intMin, -99999999999.0, true},
        {"Y", 0, 0.0, true},
        {"yes", 0, 0.0, true},
        {"T", 0, 0.0, true},
        {" true", 0, 0.0, true},
        {"N", 0, 0.0, false},
        {"false", 0, 0.0, false},
        {"\u3000 12", 12, 12.0, true},
        {"\u00a0-3", -3, -3.0, true},
        {"\u00e97", 0, 0.0, false},
        {"999999999", 999999999, 999999999.0, true},
        {"1234567890", 1234567890, 1234567890.0, true},
        {"12:30", 12, 12.0, true},
    };
    for (const NumberCase &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(TextValue::intValue(text), c.integer) << c.text;
        // Database columns are read from their UTF-8 bytes the same way.
        EXPECT_EQ(TextValue::intValue(QByteArrayView(c.text)), c.integer) << c.text;
        EXPECT_EQ(TextValue::storedIntValue(QByteArrayView(c.text)), c.integer) << c.text;
        EXPECT_DOUBLE_EQ(TextValue::doubleValue(text), c.real) << c.text;
        EXPECT_EQ(TextValue::boolValue(text), c.truth) << c.text;
    }
}

TEST(TextValue, LongValuesSaturateAtTheirRange)
{
    EXPECT_EQ(TextValue::longLongValue(QStringLiteral("99999999999")), 99999999999LL);
    // One more than the largest qint64, and below it one less than the smallest: both stay at the
    // limit instead of wrapping round.
    EXPECT_EQ(TextValue::longLongValue(QStringLiteral("9223372036854775808")), std::numeric_limits<qint64>::max());
    EXPECT_EQ(TextValue::longLongValue(QStringLiteral("-9223372036854775809")), std::numeric_limits<qint64>::min());
    // This number lies above 2^53, where doubles no longer hold every integer, so reading it by
    // way of a double would change its last digit.
    EXPECT_EQ(TextValue::longLongValue(QByteArrayView("12345678901234567")), 12345678901234567LL);
    EXPECT_EQ(TextValue::longLongValue(QByteArrayView("9223372036854775808")), std::numeric_limits<qint64>::max());
}

TEST(TextValue, DoublesBeyondTheRangeOverflowToHugeAndUnderflowToZero)
{
    EXPECT_EQ(TextValue::doubleValue(QStringLiteral("1e400")), HUGE_VAL);
    EXPECT_EQ(TextValue::doubleValue(QStringLiteral(" -1e400")), -HUGE_VAL);
    EXPECT_EQ(TextValue::doubleValue(QStringLiteral("1e-400")), 0.0);
    // The comparison holds for negative zero too, so the sign may survive the underflow.
    EXPECT_EQ(TextValue::doubleValue(QStringLiteral("-2.5e-400x")), 0.0);
    EXPECT_DOUBLE_EQ(TextValue::doubleValue(QStringLiteral("4.9e-324")), 4.9e-324);
}

TEST(TextValue, FloatsAreWrittenWithADecimalPoint)
{
    // Six decimals are written even when they are zeros, as printf's %f does.
    EXPECT_EQ(TextValue::fromDouble(1.5), QStringLiteral("1.500000"));
    EXPECT_EQ(TextValue::fromDouble(-0.125), QStringLiteral("-0.125000"));
}

} // namespace
