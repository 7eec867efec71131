/*
 * Checks the text of addresses sent to the server, down to single escapes. The first test turns
 * whole addresses into encoded URLs, where separators have to keep their meaning; the second
 * builds a query from names and values, where the same characters have to be escaped because they
 * belong to a value.
 */
#include "OrvelServerURLRequest.h"
#include "OrvelUpdateQuery.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

TEST(AddressTest, AddressesArePercentEncodedAsAFragmentAllows)
{
    // Colons and semicolons stay as they are while quotes and spaces are escaped. A letter outside
    // ASCII becomes its UTF-8 bytes, so the one Korean syllable gives three escapes.
    const struct {
        QString address;
        QByteArray encoded;
    } cases[] = {
        {QStringLiteral("https://h.example/Service/Product/ProductService.svc/GetUserFlatRateList?compression=1"),
         "https://h.example/Service/Product/ProductService.svc/GetUserFlatRateList?compression=1"},
        {QStringLiteral("https://h.example/a b"), "https://h.example/a%20b"},
        {QStringLiteral("https://h.example/u?usrid=s:\"x\";&old=1"), "https://h.example/u?usrid=s:%22x%22;&old=1"},
        {QStringLiteral("https://h.example/책"), "https://h.example/%EC%B1%85"},
        // An escape already made by the caller stays as it is; a lone "%" does not.
        {QStringLiteral("https://h.example/q?id=a%26b&p=100%"), "https://h.example/q?id=a%26b&p=100%25"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(OrvelServerURLRequest::encodedURL(c.address).toEncoded(), c.encoded) << c.address.toStdString();
}

TEST(AddressTest, UpdateQueryEncodesEveryValue)
{
    // With no pairs the field stays, but empty and without a semicolon.
    EXPECT_EQ(OrvelUpdateQuery::queryText({}, QStringLiteral("1.0.1007")), "usrid=&old=1.0.1007");
    // Each pair is written as name, colon, value and a closing semicolon. In "a&old=9#x" the "&"
    // would otherwise begin a second "old" field and the "#" would cut off the rest of the query
    // as a fragment.
    EXPECT_EQ(OrvelUpdateQuery::queryText({{QStringLiteral("mivo_paxel"), QStringLiteral("reader01")},
                                           {QStringLiteral("books"), QStringLiteral("a&old=9#x")}},
                                          QStringLiteral("1.0.1007")),
              "usrid=mivo_paxel:reader01;books:a%26old%3D9%23x;&old=1.0.1007");
}
