/*
 * Checks how an XML document becomes nested dictionaries: an element turns into a map under its
 * name, its text goes under "text", attributes become plain strings, and repeated names become a
 * list. Tests of content go through read(), which turns a failure into an empty object, while
 * tests of errors and depth call the reader directly.
 */
#include "OrvelServerError.h"
#include "OrvelXMLReader.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

QJsonObject read(const QByteArray &xml)
{
    const auto result = OrvelXMLReader::dictionaryForXMLData(xml);
    return result ? QJsonObject::fromVariantMap(*result) : QJsonObject();
}

// A file that cannot be opened gives empty data, which the reader refuses, so the comparison fails
// instead of passing unnoticed.
QByteArray fixture(const QString &name)
{
    QFile file(TestEnvironment::fixturesPath() + QStringLiteral("/server/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(XMLReaderTest, UpdateReplyReadsIntoNestedDictionaries)
{
    const QJsonObject expected = QJsonDocument::fromJson(R"({"UPDATE":{
        "RESULT":{"text":"1"},
        "VERSION":{"text":"1.0.10"},
        "PATH":{"text":"https://update.orvel.example/mac/PAXEL_eBook-1.0.10.dmg"}}})").object();
    EXPECT_EQ(read(fixture(QStringLiteral("update.xml"))), expected);
}

TEST(XMLReaderTest, AttributesRepeatedChildrenAndEmptyElements)
{
    // Text is trimmed even inside CDATA, so " <b> " becomes "<b>" and is not parsed as a tag. An
    // element with no content gives an empty map without a "text" key.
    const QJsonObject result = read(R"(<list kind="notice"><item id="1">가</item><item id="2"><![CDATA[ <b> ]]></item><empty/></list>)");
    const QJsonObject expected = QJsonDocument::fromJson(R"({"list":{
        "kind":"notice",
        "item":[{"id":"1","text":"가"},{"id":"2","text":"<b>"}],
        "empty":{}}})").object();
    EXPECT_EQ(result, expected);
}

TEST(XMLReaderTest, MalformedOrMissingDocumentReportsTheReadersError)
{
    for (const QByteArray &data : {QByteArray("<UPDATE><RESULT>1</UPDATE>"), QByteArray()}) {
        std::shared_ptr<PlatformError> error;
        EXPECT_FALSE(OrvelXMLReader::dictionaryForXMLData(data, &error)) << data.constData();
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->domain(), OrvelServerError::XMLDomain);
    }
}

TEST(XMLReaderTest, NestingIsReadToTheCapAndRefusedBeyondIt)
{
    const auto nested = [](int depth) {
        return QByteArray("<a>").repeated(depth) + "x" + QByteArray("</a>").repeated(depth);
    };
    const auto deepest = OrvelXMLReader::dictionaryForXMLData(nested(OrvelXMLReader::MaximumDepth));
    ASSERT_TRUE(deepest);
    QVariantMap level = *deepest;
    // Starts at 1 because the last step is taken below: with a cap of 3 it would descend twice,
    // leaving the map that holds the innermost element.
    for (int i = 1; i < OrvelXMLReader::MaximumDepth; ++i)
        level = level.value(QStringLiteral("a")).toMap();
    EXPECT_EQ(level.value(QStringLiteral("a")).toMap().value(QStringLiteral("text")).toString(), "x");

    std::shared_ptr<PlatformError> error;
    // One level too many refuses the whole document; nothing is cut off and returned.
    EXPECT_FALSE(OrvelXMLReader::dictionaryForXMLData(nested(OrvelXMLReader::MaximumDepth + 1), &error));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->domain(), OrvelServerError::XMLDomain);
}

TEST(XMLReaderTest, ChildNamedLikeAnAttributeJoinsItInAList)
{
    // The attribute comes first as a bare string, then the children in document order, even with
    // other elements between them.
    const QJsonObject expected = QJsonDocument::fromJson(R"({"r":{
        "id":["7",{"text":"a"},{"text":"b"}],
        "n":[{},{},{}]}})").object();
    EXPECT_EQ(read(R"(<r id="7"><id>a</id><n/><id>b</id><n/><n/></r>)"), expected);
}
