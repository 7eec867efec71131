/*
 * Takes values through the property list writer and back, then feeds the reader texts it has to
 * turn down. The first test goes through a file, the number test through bytes in memory, and the
 * last two start from XML written by hand. Reading gives a result that may be empty, and empty
 * means that the input was refused, so it is tested before the value inside is used.
 */
#include "ObjectValue.h"
#include "PropertyList.h"

#include "TestEnvironment.h"

#include <QDateTime>

#include <gtest/gtest.h>

TEST(PropertyListTest, RoundTripsEveryType)
{
    // XML property lists keep dates in UTC to the whole second, so the sample has no milliseconds
    // that the trip would lose.
    const QDateTime date(QDate(2019, 6, 17), QTime(9, 30, 5), Qt::UTC);
    // The byte sample names its length of 3 because it begins with a zero byte, where a plain C
    // string would end at once. The nested empty list and dictionary are there to see that
    // containers without content survive as entries.
    const QVariantMap root{
        {QStringLiteral("real"), 1.25},
        {QStringLiteral("integer"), qint64(-42)},
        {QStringLiteral("string"), QStringLiteral("한글 <&> text")},
        {QStringLiteral("empty"), QString("")},
        {QStringLiteral("yes"), true},
        {QStringLiteral("no"), false},
        {QStringLiteral("date"), date},
        {QStringLiteral("data"), QByteArray("\x00\x01\xff", 3)},
        {QStringLiteral("array"), QVariantList{1, QStringLiteral("two"), QVariantList{}}},
        {QStringLiteral("dict"), QVariantMap{{QStringLiteral("inner"), QVariantMap{}}}},
    };
    const QString path = TestEnvironment::freshFolder(QStringLiteral("plist")) + QStringLiteral("/all.plist");
    ASSERT_TRUE(PropertyList::writeFile(root, path));
    const auto back = PropertyList::readFile(path);
    ASSERT_TRUE(back);
    const QVariantMap map = back->toMap();
    EXPECT_EQ(map.value(QStringLiteral("real")).toDouble(), 1.25);
    EXPECT_EQ(map.value(QStringLiteral("integer")).toLongLong(), -42);
    EXPECT_EQ(map.value(QStringLiteral("string")).toString(), QStringLiteral("한글 <&> text"));
    // Checked by type, since a missing key would also read as an empty text: value() then gives an
    // invalid QVariant, not a QString.
    EXPECT_EQ(map.value(QStringLiteral("empty")).typeId(), QMetaType::QString);
    EXPECT_EQ(map.value(QStringLiteral("yes")), QVariant(true));
    EXPECT_EQ(map.value(QStringLiteral("no")), QVariant(false));
    EXPECT_EQ(map.value(QStringLiteral("date")).toDateTime(), date);
    EXPECT_EQ(map.value(QStringLiteral("data")).toByteArray(), QByteArray("\x00\x01\xff", 3));
    // The count is 3 only if the empty list at the end is kept as an element.
    EXPECT_EQ(map.value(QStringLiteral("array")).toList().size(), 3);
    EXPECT_EQ(map.value(QStringLiteral("array")).toList().at(1).toString(), QStringLiteral("two"));
    EXPECT_TRUE(map.value(QStringLiteral("dict")).toMap().contains(QStringLiteral("inner")));
}

// Page-count cache keys are built from the stored numbers' texts, so a
// number must print the same before a save and after a reload.
TEST(PropertyListTest, NumbersPrintTheSameTextAfterASaveAndReload)
{
    struct Case {
        QVariant value;
        const char *text;
    };
    // Floats and doubles need their own shortest text. 1.2f widened to a double is
    // 1.2000000476837158, so "1.2" comes out only if the float's own precision decides the digits,
    // both before the save and after it. Whole doubles print without a fraction, and true prints
    // as 1.
    const Case cases[] = {
        {QVariant(1.2f), "1.2"},
        {QVariant(1.5000001f), "1.5000001"},
        {QVariant(0.1), "0.1"},
        {QVariant(100.0), "100"},
        {QVariant(double(120)), "120"},
        {QVariant(1.0 / 3.0), "0.3333333333333333"},
        {QVariant(1e20), "1e+20"},
        {QVariant(qint64(4)), "4"},
        {QVariant(true), "1"},
        {QVariant(QStringLiteral("NanumGothic")), "NanumGothic"},
    };
    for (const Case &c : cases) {
        // The text is first held against the table, then against the reloaded value, so a failure
        // tells whether printing or storing changed it.
        const QString before = ObjectValue::description(c.value);
        EXPECT_EQ(before, QLatin1String(c.text));
        const auto back = PropertyList::fromData(PropertyList::toData(QVariantMap{{QStringLiteral("v"), c.value}}));
        ASSERT_TRUE(back);
        EXPECT_EQ(ObjectValue::description(back->toMap().value(QStringLiteral("v"))), before) << c.text;
    }
}

TEST(PropertyListTest, RefusesWhatIsNotAPropertyList)
{
    // Besides texts that are no XML, the reader refuses an empty plist element, a key without a
    // value, a value without a key, and a dictionary cut off before its end. Numbers are strict:
    // "12x" is refused as a whole, not read as 12.
    for (const char *data : {"", "not xml", "<plist version=\"1.0\"></plist>",
                             "<plist><dict><key>a</key></dict></plist>",
                             "<plist><dict><string>no key</string></dict></plist>",
                             "<plist><integer>12x</integer></plist>", "<plist><real>abc</real></plist>",
                             "<plist><dict><key>a</key><string>x</string>"})
        EXPECT_FALSE(PropertyList::fromData(data)) << data;
    // A file that cannot be read gives the same empty result as a bad text.
    EXPECT_FALSE(PropertyList::readFile(QStringLiteral("/nonexistent/file.plist")));
}

TEST(PropertyListTest, DoesNotLoadExternalEntities)
{
    const QByteArray data =
        "<?xml version=\"1.0\"?>\n"
        "<!DOCTYPE plist [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n"
        "<plist version=\"1.0\"><string>&x;</string></plist>";
    const auto value = PropertyList::fromData(data);
    // Refusing the document and reading it without the entity's content both pass. Unix systems
    // have "root:" in this file, so finding it in the value would mean that the file had been read
    // in.
    EXPECT_TRUE(!value || !value->toString().contains(QLatin1String("root:")));
}
