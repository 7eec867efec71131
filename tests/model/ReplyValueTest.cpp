/*
 * Pins down how ReplyValue turns loosely typed JSON into integers, truth values and texts. Most
 * tests write each value as JSON text and compare the result with a fixed answer. The functions
 * ending in ForKey also take an object and a key, and there the tests separate a missing or null
 * key from one that holds an unsuitable value.
 */
#include "QtPrinters.h"
#include "ReplyValue.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <climits>

namespace {

// Reads one JSON value written as text, so that the table can hold any kind.
QJsonValue json(const char *text)
{
    // The brackets make the text a valid document for any kind of value, which is then taken out
    // as the first element.
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().at(0);
}

TEST(ReplyValue, IntegersFromNumbersAndTexts)
{
    // Fractions are cut toward zero, so -3.7 gives -3 and not -4. A text gives its leading number,
    // arrays and objects give 0, and numbers beyond int stop at its limits.
    const std::pair<const char *, int> cases[] = {
        {"42", 42}, {"3.7", 3}, {"-3.7", -3}, {"\"42abc\"", 42}, {"\" -7\"", -7}, {"\"abc\"", 0},
        {"true", 1}, {"false", 0}, {"null", 0}, {"[1]", 0}, {"{\"a\": 1}", 0}, {"1e12", INT_MAX},
        {"-1e12", INT_MIN},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(ReplyValue::intValue(json(text)), expected) << text;
}

TEST(ReplyValue, SeventeenDigitCodesAreReadExactly)
{
    // An own file's code is a 17-digit time number, beyond a double's exact
    // integers (2^53) and far beyond int.
    const QJsonObject object = json("{\"n\": 20261216013945123, \"t\": \"20261216013945123\", \"d\": 2.5,"
                                    " \"big\": 1e30}").toObject();
    // Doubles of this size lie 4 apart, so a detour through one would turn the final 123 into 124.
    EXPECT_EQ(ReplyValue::longForKey(object, QStringLiteral("n"), 0), Q_INT64_C(20261216013945123));
    EXPECT_EQ(ReplyValue::longForKey(object, QStringLiteral("t"), 0), Q_INT64_C(20261216013945123));
    EXPECT_EQ(ReplyValue::longForKey(object, QStringLiteral("d"), 0), 2);
    EXPECT_EQ(ReplyValue::longForKey(object, QStringLiteral("big"), 0), LLONG_MAX);
    EXPECT_EQ(ReplyValue::longForKey(object, QStringLiteral("none"), -1), -1);
    EXPECT_EQ(ReplyValue::textForKey(object, QStringLiteral("n")), QStringLiteral("20261216013945123"));
}

TEST(ReplyValue, TruthValues)
{
    const std::pair<const char *, bool> cases[] = {
        {"true", true}, {"false", false}, {"1", true}, {"0", false}, {"\"Y\"", true}, {"\"N\"", false},
        {"\"t\"", true}, {"\"0\"", false}, {"\"2\"", true}, {"null", false},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(ReplyValue::boolValue(json(text)), expected) << text;
}

TEST(ReplyValue, TextsAsTheyAre)
{
    EXPECT_EQ(ReplyValue::textValue(json("\"제목\"")), QStringLiteral("제목"));
    EXPECT_EQ(ReplyValue::textValue(json("12")), QStringLiteral("12"));
    EXPECT_EQ(ReplyValue::textValue(json("2.5")), QStringLiteral("2.5"));
    EXPECT_EQ(ReplyValue::textValue(json("true")), QStringLiteral("1"));
    // Null JSON gives a null text, while an empty JSON text stays empty but not null.
    EXPECT_TRUE(ReplyValue::textValue(json("null")).isNull());
    const QString empty = ReplyValue::textValue(json("\"\""));
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(empty.isNull());
}

TEST(ReplyValue, MissingAndNullKeysTakeTheDefault)
{
    const QJsonObject object = json("{\"a\": null, \"b\": \"5\", \"c\": []}").toObject();
    EXPECT_EQ(ReplyValue::intForKey(object, QStringLiteral("a"), -1), -1);
    EXPECT_EQ(ReplyValue::intForKey(object, QStringLiteral("z"), 2), 2);
    EXPECT_EQ(ReplyValue::intForKey(object, QStringLiteral("b"), 2), 5);
    // An empty array is present, so it is read as 0 and the default 2 is not used.
    EXPECT_EQ(ReplyValue::intForKey(object, QStringLiteral("c"), 2), 0);
    EXPECT_TRUE(ReplyValue::boolForKey(object, QStringLiteral("z"), true));
    // Unlike textValue, textForKey never answers these keys with a null text, even where the value
    // is null.
    for (const char *key : {"a", "c", "z"}) {
        const QString text = ReplyValue::textForKey(object, QString::fromLatin1(key));
        EXPECT_TRUE(text.isEmpty() && !text.isNull()) << key;
    }
}

} // namespace
