/*
 * Checks a printf-like formatter that takes Qt values and also knows %@ for objects. Number
 * formats are listed in tables that expectTexts runs through, one argument to each format; texts,
 * null values, argument positions and unknown directives are checked one by one. The last test
 * changes the C locale of the whole process for its duration and puts it back.
 */
#include "StringFormat.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

using StringFormat::format;

// One format, one argument and the text printf writes for them.
template <class T>
struct FormatCase {
    const char *format;
    T value;
    const char *expected;
};

// T and the length N are deduced from the array. T also fixes the argument's type, so integer
// cases reach format as qint64 even under a plain %d.
template <class T, size_t N>
void expectTexts(const FormatCase<T> (&cases)[N])
{
    for (const FormatCase<T> &c : cases)
        EXPECT_EQ(format(QString::fromLatin1(c.format), c.value), QString::fromLatin1(c.expected)) << c.format;
}

TEST(StringFormat, FillsTheSystemsFormatStrings)
{
    // The number is padded to three digits and joined on without a separator: "1.0.1" and 7 give
    // "1.0.1007".
    EXPECT_EQ(format(QStringLiteral("%@%03d"), QStringLiteral("1.0.1"), 7), QStringLiteral("1.0.1007"));
    EXPECT_EQ(format(QStringLiteral("usrid=%@&old=%@"), "a:b;", QStringLiteral("1.0.1007")),
              QStringLiteral("usrid=a:b;&old=1.0.1007"));
    EXPECT_EQ(format(QStringLiteral("%.2fMB"), 1572864 / 1048576.0), QStringLiteral("1.50MB"));
    EXPECT_EQ(format(QStringLiteral("%.2fMB"), 0.0), QStringLiteral("0.00MB"));
    EXPECT_EQ(format(QStringLiteral("%f"), 2.5), QStringLiteral("2.500000"));
    EXPECT_EQ(format(QStringLiteral("title%ld"), qint64(3)), QStringLiteral("title3"));
    EXPECT_EQ(format(QStringLiteral("%d%%"), 50), QStringLiteral("50%"));
    EXPECT_EQ(format(QStringLiteral("%d일 남음"), 3), QStringLiteral("3일 남음"));
}

TEST(StringFormat, IntegersTakeFlagsWidthAndPrecision)
{
    // Width is a minimum and cuts nothing: 1234 under %03d stays 1234. The sign counts towards it,
    // so -42 under %05d has only two zeros. Without "l" only the low 32 bits are printed, which
    // makes -1 under %X eight F's, while %lX prints all 64 bits as sixteen.
    const FormatCase<qint64> cases[] = {
        {"%03d", 7, "007"},   {"%03d", 1234, "1234"}, {"%5d", -42, "  -42"}, {"%-5d|", 42, "42   |"},
        {"%+d", 5, "+5"},     {"%05d", -42, "-0042"}, {"%.3d", 7, "007"},    {"%lX", 255, "FF"},
        {"%x", 255, "ff"},    {"%#x", 255, "0xff"},   {"%X", -1, "FFFFFFFF"}, {"%lX", -1, "FFFFFFFFFFFFFFFF"},
        {"%u", 42, "42"},     {"%ld", 5000000000LL, "5000000000"},
    };
    expectTexts(cases);
}

// The stored binary value decides, not the decimal text in the source. 0.125 is an exact half and
// goes to the even 0.12, but 0.35 is stored slightly below 0.35 and so rounds down to 0.3. %g
// changes to an exponent at 1e6 with its default precision of six digits, while 100000 is still
// written out.
TEST(StringFormat, FloatsRoundAsPrintfDoes)
{
    // Exact halves go to the even digit; everything else to the nearest.
    const FormatCase<double> cases[] = {
        {"%.2f", 0.125, "0.12"},       {"%.2f", 0.375, "0.38"},     {"%.2f", 0.625, "0.62"},
        {"%0.1f", 2.25, "2.2"},        {"%0.1f", 0.35, "0.3"},      {"%.0f", 2.5, "2"},
        {"bmk%.0f", 1700000000.5, "bmk1700000000"},                 {"%.0f", 3.5, "4"},
        {"%8.3f|", -1.0005, "  -1.000|"}, {"%e", 12345.678, "1.234568e+04"}, {"%.2E", 0.000125, "1.25E-04"},
        {"%g", 100000.0, "100000"},    {"%g", 1e6, "1e+06"},        {"%g", 0.0001, "0.0001"},
        {"% g", 2.5, " 2.5"},          {"%.3g", 1234.5, "1.23e+03"}, {"%G", 1e-10, "1E-10"},
        {"%f", 1e20, "100000000000000000000.000000"},
    };
    expectTexts(cases);
}

TEST(StringFormat, ObjectsAreDescribedAndAbsentOnesAreNull)
{
    // A null QString counts as an absent object and an empty one as a text, so isNull and not
    // isEmpty has to decide.
    EXPECT_EQ(format(QStringLiteral("[%@]"), QString()), QStringLiteral("[(null)]"));
    EXPECT_EQ(format(QStringLiteral("[%@]"), QStringLiteral("")), QStringLiteral("[]"));
    EXPECT_EQ(format(QStringLiteral("[%@]"), QVariant()), QStringLiteral("[(null)]"));
    EXPECT_EQ(format(QStringLiteral("[%@]")), QStringLiteral("[(null)]")); // missing argument
    EXPECT_EQ(format(QStringLiteral("%@ %@ %@"), 12, 1.5, true), QStringLiteral("12 1.5 1"));
    // A text given to %d is read up to its first non-digit.
    EXPECT_EQ(format(QStringLiteral("%d"), QStringLiteral("12abc")), QStringLiteral("12"));
}

TEST(StringFormat, PositionalArgumentsPickTheirOwn)
{
    EXPECT_EQ(format(QStringLiteral("%2$@ / %1$@"), "one", "two"), QStringLiteral("two / one"));
    // Positions count from 1, and one argument may be used again with other flags.
    EXPECT_EQ(format(QStringLiteral("%1$d-%1$03d"), 5), QStringLiteral("5-005"));
}

TEST(StringFormat, UnknownDirectivesStayAsWritten)
{
    EXPECT_EQ(format(QStringLiteral("100%!")), QStringLiteral("100%!"));
    // An unknown directive uses up no argument, so 3 is still there for %d.
    EXPECT_EQ(format(QStringLiteral("%k%d"), 3), QStringLiteral("%k3"));
    EXPECT_EQ(format(QStringLiteral("end %")), QStringLiteral("end %"));
}

TEST(StringFormat, IgnoresTheCLocale)
{
    // A locale with a decimal comma must not leak into the texts.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // setlocale returns null and changes nothing where the German locale is not installed; the
    // test then runs with a locale that has a decimal point.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        std::setlocale(LC_NUMERIC, "C.UTF-8");
    EXPECT_EQ(format(QStringLiteral("%.2f"), 1.5), QStringLiteral("1.50"));
    EXPECT_EQ(format(QStringLiteral("%@"), 0.25), QStringLiteral("0.25"));
    // The locale belongs to the process, so later tests would run under it. The old name was
    // copied into a std::string because the buffer setlocale returns may be overwritten by the
    // next call.
    std::setlocale(LC_NUMERIC, previous.c_str());
}

} // namespace
