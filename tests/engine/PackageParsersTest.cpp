/*
 * Feeds small hand-written package documents to four parsers and checks the maps and lists they
 * hand back. Each test builds its bytes, constructs a parser on them, calls parse() and then reads
 * the results: dictDatas() for lookup by key, arrResults() for the ordered tree of contents. A
 * tree entry is a QVariantMap that carries its children as a list under navPoint, so the NCX and
 * nav tests share the same helpers to walk and compare it. Several fixtures pack many edge cases
 * into one document, and an edit to one line can therefore shift counts, keys or order expected
 * further down.
 */
#include "EpubFixture.h"
#include "JOVePubContainerParser.h"
#include "JOVePubNavParser.h"
#include "JOVePubOPFParser.h"
#include "JOVePubTocParser.h"

#include <gtest/gtest.h>

namespace {

// Goes one level down in the tree. An entry without navPoint, or a variant that is no map, gives
// an empty list, so a text comparison on it fails normally, while at() on that list would be out
// of range.
QVariantList children(const QVariant &entry)
{
    return entry.toMap().value(QStringLiteral("navPoint")).toList();
}

} // namespace

TEST(JOVePubContainerParserTest, TakesTheRootfileAttributes)
{
    // containerFor wraps the given path in a container document, and the path must come back
    // unchanged as full-path.
    JOVePubContainerParser parser(EpubFixture::containerFor("OPS/book.opf"));
    ASSERT_TRUE(parser.parse());
    EXPECT_EQ(parser.dictDatas().value(QStringLiteral("full-path")).toString(), QStringLiteral("OPS/book.opf"));
    EXPECT_EQ(parser.dictDatas().value(QStringLiteral("media-type")).toString(),
              QStringLiteral("application/oebps-package+xml"));

    // The input ends while rootfiles and container are still open, so it is not well-formed,
    // although the rootfile element itself is complete.
    JOVePubContainerParser broken("<container><rootfiles><rootfile full-path=\"a.opf\"/>");
    EXPECT_FALSE(broken.parse());
    // What was read before the error stays.
    EXPECT_EQ(broken.dictDatas().value(QStringLiteral("full-path")).toString(), QStringLiteral("a.opf"));
}

// A print rendition listed before a braille one: the first is the default.
TEST(JOVePubContainerParserTest, TheFirstRenditionIsTheDefault)
{
    // Both rootfile elements carry full-path and media-type, but only the second has an id. That
    // difference is what the last check of this test uses.
    JOVePubContainerParser parser(
        "<?xml version=\"1.0\"?>\n<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">"
        "<rootfiles><rootfile full-path=\"print/book.opf\" media-type=\"application/oebps-package+xml\"/>"
        "<rootfile full-path=\"braille/book.opf\" media-type=\"application/oebps-package+xml\" id=\"braille\"/>"
        "</rootfiles></container>");
    ASSERT_TRUE(parser.parse());
    EXPECT_EQ(parser.dictDatas().value(QStringLiteral("full-path")).toString(), QStringLiteral("print/book.opf"));
    // Checking full-path alone would miss a parser that keeps the first value of each attribute
    // but still adds new ones from later renditions. Such a merge would show up here as the
    // braille id.
    EXPECT_FALSE(parser.dictDatas().contains(QStringLiteral("id")));
}

TEST(JOVePubOPFParserTest, ReadsAPrefixedPackageLikeAPlainOne)
{
    // The elements of the package vocabulary carry the opf prefix except meta, which has neither a
    // prefix nor a namespace and must be read all the same. The fixture also holds an item without
    // an id, an itemref whose idref c3 is not in the manifest, and a linear value in capitals.
    const QByteArray opf =
        "<?xml version=\"1.0\"?>\n"
        "<opf:package xmlns:opf=\"http://www.idpf.org/2007/opf\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" version=\"2.0\">\n"
        "<opf:metadata>\n"
        "  <dc:title>\n    Moby's\n</dc:title>\n"
        "  <dc:title>Whale</dc:title>\n"
        "  <dc:rights/>\n"
        "  <dc:creator>Herman &amp; Co</dc:creator>\n"
        "  <meta name=\"thumbnail\" content=\"thumb\"/>\n"
        "</opf:metadata>\n"
        "<opf:manifest>\n"
        "  <opf:item id=\"c1\" href=\"c1.xhtml\" media-type=\"application/xhtml+xml\" properties=\"svg\"/>\n"
        "  <opf:item href=\"no-id.xhtml\"/>\n"
        "  <opf:item id=\"c2\" href=\"c2.xhtml\"/>\n"
        "</opf:manifest>\n"
        "<opf:spine toc=\"ncx\">\n"
        "  <opf:itemref idref=\"c1\" linear=\"NO\"/>\n"
        "  <opf:itemref idref=\"c2\" linear=\"yes\"/>\n"
        "  <opf:itemref idref=\"c3\"/>\n"
        "</opf:spine>\n"
        "<opf:guide>\n"
        "  <opf:reference type=\"cover\" href=\"cover.xhtml\"/>\n"
        "  <opf:reference type=\"toc\" href=\"toc.xhtml\"/>\n"
        "  <opf:reference type=\"text\" href=\"c1.xhtml\"/>\n"
        "</opf:guide>\n"
        "</opf:package>\n";
    JOVePubOPFParser parser(opf);
    ASSERT_TRUE(parser.parse());
    // A copy of the whole result, taken after parse(), serves the lookups below.
    const QVariantMap result = parser.dictDatas();
    EXPECT_EQ(parser.version(), QStringLiteral("2.0"));
    // The first of two titles is the title; line breaks at the ends of each
    // piece go, spaces stay; apostrophes become grave accents.
    EXPECT_EQ(result.value(QStringLiteral("dc:title")).toString(), QStringLiteral("    Moby`s"));
    // The entity is decoded, and the spaces on both sides of it survive even where a reader
    // delivers the text in pieces such as "Herman ", "&" and " Co". Trimming each piece fully
    // would give "Herman&Co".
    EXPECT_EQ(result.value(QStringLiteral("dc:creator")).toString(), QStringLiteral("Herman & Co"));
    // An element without any text leaves no key at all, unlike one that holds just a line break,
    // which another test here expects as an empty value.
    EXPECT_FALSE(result.contains(QStringLiteral("dc:rights")));
    // The meta element is named thumbnail in the document, yet its attributes are found under
    // meta:cover.
    EXPECT_EQ(result.value(QStringLiteral("meta:cover")).toMap().value(QStringLiteral("content")).toString(),
              QStringLiteral("thumb"));
    const QVariantMap manifest = result.value(QStringLiteral("manifest")).toMap();
    // The item without an id has no key to be stored under and is dropped. QVariantMap returns its
    // keys sorted, so this list does not depend on the order of the manifest.
    EXPECT_EQ(manifest.keys(), (QStringList{QStringLiteral("c1"), QStringLiteral("c2")}));
    EXPECT_EQ(manifest.value(QStringLiteral("c1")).toMap().value(QStringLiteral("properties")).toString(),
              QStringLiteral("svg"));
    // The reading order is c2, c3: c1 is taken out because "NO" is matched without regard to case.
    // A missing linear attribute counts as yes, and c3 stays in although the manifest has no such
    // item.
    const QVariantList spine = result.value(QStringLiteral("spine")).toList();
    // An assertion rather than an expectation, because the at() calls that follow need both
    // elements to exist.
    ASSERT_EQ(spine.size(), 2);
    EXPECT_EQ(spine.at(0).toMap().value(QStringLiteral("idref")).toString(), QStringLiteral("c2"));
    EXPECT_EQ(spine.at(1).toMap().value(QStringLiteral("idref")).toString(), QStringLiteral("c3"));
    // The documents kept out of the reading order are listed apart, for links.
    const QVariantList nonLinear = result.value(QStringLiteral("spine_nonlinear")).toList();
    ASSERT_EQ(nonLinear.size(), 1);
    EXPECT_EQ(nonLinear.at(0).toMap().value(QStringLiteral("idref")).toString(), QStringLiteral("c1"));
    // This is the id given in the toc attribute of the spine, not an address; a caller has to look
    // it up in the manifest.
    EXPECT_EQ(result.value(QStringLiteral("toc")).toString(), QStringLiteral("ncx"));
    // Only the first reference of the guide.
    EXPECT_EQ(result.value(QStringLiteral("guide")).toMap().keys(), QStringList{QStringLiteral("cover")});
}

TEST(JOVePubOPFParserTest, EmptyMetadataElementsDoNotLeakIntoTheNextText)
{
    // The whitespace is part of the test: a line break inside the identifier, and two spaces
    // between the empty rights element and the title. If text gathered before a start tag were
    // kept, the title would come out with those characters in front instead of as plain "Title".
    JOVePubOPFParser parser(EpubFixture::package(
        "3.0", "<dc:identifier id=\"bookid\">\n</dc:identifier>\n<dc:rights/>\n  <dc:title>Title</dc:title>\n",
        "<item id=\"a\" href=\"a.xhtml\"/>\n", "", "<itemref idref=\"a\"/>\n"));
    ASSERT_TRUE(parser.parse());
    EXPECT_EQ(parser.dictDatas().value(QStringLiteral("dc:title")).toString(), QStringLiteral("Title"));
    // An identifier holding only a line break is present and empty.
    ASSERT_TRUE(parser.dictDatas().contains(QStringLiteral("dc:identifier")));
    // Qt treats a null string and an empty one as equal, so this comparison would pass for a
    // missing key too. The contains() assertion above is what proves that the key is present.
    EXPECT_EQ(parser.dictDatas().value(QStringLiteral("dc:identifier")).toString(), QString(""));
    // Asked with contains() because value() on a missing key would read as an empty string and
    // hide the difference.
    EXPECT_FALSE(parser.dictDatas().contains(QStringLiteral("toc")));
}

TEST(JOVePubOPFParserTest, StopsAtTheFirstFatalErrorKeepingWhatItRead)
{
    // The dc prefix is not declared in this document, and that does not stop the parser: the title
    // and the manifest item after it are both still read. What makes parse() fail is the end of
    // input with manifest and package open.
    JOVePubOPFParser parser("<package version=\"3.0\"><metadata><dc:title>T</dc:title></metadata><manifest><item id=\"a\" href=\"a\"/>");
    EXPECT_FALSE(parser.parse());
    EXPECT_EQ(parser.dictDatas().value(QStringLiteral("dc:title")).toString(), QStringLiteral("T"));
    // The closing manifest tag never arrives, so items have to reach the result without waiting
    // for it. Storing the manifest solely at its end tag would lose item a here.
    EXPECT_TRUE(parser.dictDatas().value(QStringLiteral("manifest")).toMap().contains(QStringLiteral("a")));
}

TEST(JOVePubTocParserTest, OrdersTheTopLevelByPlayOrderAndKeepsDeeperLevels)
{
    // Document order and playOrder disagree at all three levels. The top level stands as 3, 1, 2,
    // the children of a as 9, 8, and the children of a2 as 12, 11, so each expected list tells
    // sorting from document order.
    const QByteArray ncx =
        "<?xml version=\"1.0\"?>\n"
        "<!DOCTYPE ncx PUBLIC \"-//NISO//DTD ncx 2005-1//EN\" \"http://www.daisy.org/z3986/2005/ncx-2005-1.dtd\">\n"
        "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\">\n"
        "<docTitle><text>Book title</text></docTitle>\n"
        "<navMap>\n"
        "<navPoint id=\"c\" playOrder=\"3\"><navLabel><text>Three</text></navLabel><content src=\"c.xhtml\"/></navPoint>\n"
        "<navPoint id=\"a\" playOrder=\"1\"><navLabel><text>One</text></navLabel><content src=\"a%20b+c.xhtml#x\"/>\n"
        "  <navPoint id=\"a2\" playOrder=\"9\"><navLabel><text>A.2</text></navLabel><content src=\"a.xhtml#2\"/>\n"
        "    <navPoint id=\"a2y\" playOrder=\"12\"><navLabel><text>Y</text></navLabel><content src=\"y.xhtml\"/></navPoint>\n"
        "    <navPoint id=\"a2x\" playOrder=\"11\"><navLabel><text>X</text></navLabel><content src=\"x.xhtml\"/></navPoint>\n"
        "  </navPoint>\n"
        "  <navPoint id=\"a1\" playOrder=\"8\"><navLabel><text>A.1</text></navLabel><content src=\"a.xhtml#1\"/></navPoint>\n"
        "</navPoint>\n"
        "<navPoint id=\"b\" playOrder=\"2\"><navLabel><text>Two</text></navLabel><content src=\"b.xhtml\"/></navPoint>\n"
        "</navMap>\n"
        "<pageList><pageTarget id=\"p1\"><navLabel><text>1</text></navLabel><content src=\"p.xhtml\"/></pageTarget></pageList>\n"
        "</ncx>\n";
    JOVePubTocParser parser(ncx);
    ASSERT_TRUE(parser.parse());
    // The tree holds the top-level entries alone; deeper ones are reached through navPoint.
    // Sorting by playOrder turns c, a, b into a, b, c.
    const QVariantList top = parser.arrResults();
    EXPECT_EQ(EpubFixture::entryTexts(top), (QStringList{QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")}));
    const QVariantMap one = top.at(0).toMap();
    // Percent escapes only: "+" is a plus sign in an address.
    EXPECT_EQ(one.value(QStringLiteral("href")).toString(), QStringLiteral("a b+c.xhtml#x"));
    // Compared as an integer variant: the attribute is text in the document, and the parser
    // converts it. As text, "12" would sort before "9".
    EXPECT_EQ(one.value(QStringLiteral("playOrder")), QVariant(1));
    EXPECT_EQ(one.value(QStringLiteral("depth")), QVariant(0));
    // Expected as an integer zero, though nothing in the navPoint supplies a page.
    EXPECT_EQ(one.value(QStringLiteral("page")), QVariant(0));
    // A top-level entry has no parent, and the key is left out rather than stored empty.
    EXPECT_FALSE(one.contains(QStringLiteral("parent_id")));
    EXPECT_EQ(one.value(QStringLiteral("id")).toString(), QStringLiteral("a"));

    // Children of a top-level entry are sorted, grandchildren keep document order.
    const QVariantList level1 = children(top.at(0));
    EXPECT_EQ(EpubFixture::entryTexts(level1), (QStringList{QStringLiteral("A.1"), QStringLiteral("A.2")}));
    EXPECT_EQ(level1.at(1).toMap().value(QStringLiteral("depth")), QVariant(1));
    EXPECT_EQ(level1.at(1).toMap().value(QStringLiteral("parent_id")).toString(), QStringLiteral("a"));
    // After sorting, A.2 stands at index 1 although it comes first in the document, so its
    // children have to be fetched from there.
    const QVariantList level2 = children(level1.at(1));
    EXPECT_EQ(EpubFixture::entryTexts(level2), (QStringList{QStringLiteral("Y"), QStringLiteral("X")}));
    EXPECT_EQ(level2.at(0).toMap().value(QStringLiteral("depth")), QVariant(2));

    // Every entry by id; labels outside entries are dropped.
    EXPECT_EQ(parser.dictDatas().size(), 7);
    // The seven entries are c, a, a2, a2y, a2x, a1 and b; the pageTarget p1 is not among them. A
    // nested entry found by id names its direct parent, here a2, not the top-level a.
    EXPECT_EQ(parser.dictDatas().value(QStringLiteral("a2x")).toMap().value(QStringLiteral("parent_id")).toString(),
              QStringLiteral("a2"));
}

TEST(JOVePubTocParserTest, DoesNotLoadExternalEntities)
{
    // The entity points at a local file and is used inside a label, so loading it would place the
    // content of that file in the text of entry a.
    const QByteArray ncx =
        "<?xml version=\"1.0\"?>\n"
        "<!DOCTYPE ncx [<!ENTITY secret SYSTEM \"file:///etc/passwd\">]>\n"
        "<ncx><navMap><navPoint id=\"a\" playOrder=\"1\"><navLabel><text>A &secret;</text></navLabel>"
        "<content src=\"a.xhtml\"/></navPoint></navMap></ncx>\n";
    JOVePubTocParser parser(ncx);
    // The result is not checked: the test holds whether the reader drops the reference and goes on
    // or stops at it. What matters is the text of the entries that come out.
    parser.parse();
    // On Unix systems the password file has a line beginning with "root:", so these characters in
    // a label would show that the file was read.
    for (const QVariant &entry : parser.arrResults())
        EXPECT_FALSE(entry.toMap().value(QStringLiteral("text")).toString().contains(QLatin1String("root:")));
}

TEST(JOVePubNavParserTest, NumbersEveryItemInDocumentOrder)
{
    // Five items, two of them nested under the second, give the counter something to cross: One is
    // 0, Two parts is 1, Two A is 2, Two B is 3 and Three is 4. One li has an id of its own, the
    // others have none.
    const QByteArray nav =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\"><body>\n"
        "<nav epub:type=\"toc\"><ol>\n"
        "  <li id=\"first\"><a href=\"one.xhtml\">One</a></li>\n"
        "  <li><a href=\"two.xhtml\"><span>Two</span> parts</a>\n"
        "    <ol><li><a href=\"two.xhtml#a\">Two A</a></li><li><a href=\"two%20b.xhtml\">Two B</a></li></ol>\n"
        "  </li>\n"
        "  <li><a href=\"three.xhtml\">Three</a></li>\n"
        "</ol></nav></body></html>\n";
    JOVePubNavParser parser(nav);
    ASSERT_TRUE(parser.parse());
    const QVariantList top = parser.arrResults();
    // The second label is joined from the text inside the span and the text after it, with the
    // space between them kept.
    EXPECT_EQ(EpubFixture::entryTexts(top), (QStringList{QStringLiteral("One"), QStringLiteral("Two parts"), QStringLiteral("Three")}));
    EXPECT_EQ(parser.dictDatas().keys(), (QStringList{QStringLiteral("jov_nav_0"), QStringLiteral("jov_nav_1"),
                                                      QStringLiteral("jov_nav_2"), QStringLiteral("jov_nav_3"),
                                                      QStringLiteral("jov_nav_4")}));
    // The id of the li is stored in the entry, but the entry is still filed under jov_nav_0. Code
    // that looks up a nav entry has to use the generated key.
    EXPECT_EQ(top.at(0).toMap().value(QStringLiteral("id")).toString(), QStringLiteral("first"));
    // The generated key is not copied into id, so a missing id still tells that the document gave
    // none.
    EXPECT_FALSE(top.at(1).toMap().contains(QStringLiteral("id")));
    // Nav documents have no such attribute; the order of the items is the order of the entries.
    EXPECT_FALSE(top.at(0).toMap().contains(QStringLiteral("playOrder")));

    const QVariantList second = children(top.at(1));
    EXPECT_EQ(EpubFixture::entryTexts(second), (QStringList{QStringLiteral("Two A"), QStringLiteral("Two B")}));
    for (const QVariant &child : second) {
        EXPECT_EQ(child.toMap().value(QStringLiteral("depth")), QVariant(1));
        // The parent is named by its generated key. Two parts has no id of its own, so there is
        // nothing else to name it by.
        EXPECT_EQ(child.toMap().value(QStringLiteral("parent_id")).toString(), QStringLiteral("jov_nav_1"));
    }
    EXPECT_EQ(second.at(1).toMap().value(QStringLiteral("href")).toString(), QStringLiteral("two b.xhtml"));
    // The number is given when an item is met, depth first. The two nested items use up 2 and 3,
    // and the next top-level item gets 4.
    EXPECT_EQ(parser.dictDatas().value(QStringLiteral("jov_nav_4")).toMap().value(QStringLiteral("text")).toString(),
              QStringLiteral("Three"));
}

TEST(JOVePubTocParserTest, MatchesPrefixedElementsByNamespace)
{
    // The elements carry a prefix, so comparing the raw tag name with "navPoint" would find
    // nothing. Dropping the prefix without looking at its namespace would go wrong the other way
    // and take in x:navPoint.
    const QByteArray ncx =
        "<?xml version=\"1.0\"?>\n"
        "<ncx:ncx xmlns:ncx=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\">\n"
        "<ncx:docTitle><ncx:text>Title</ncx:text></ncx:docTitle>\n"
        "<ncx:navMap>\n"
        "<ncx:navPoint id=\"b\" playOrder=\"2\"><ncx:navLabel><ncx:text>Two</ncx:text></ncx:navLabel>"
        "<ncx:content src=\"two.xhtml\"/></ncx:navPoint>\n"
        "<ncx:navPoint id=\"a\" playOrder=\"1\"><ncx:navLabel><ncx:text>One</ncx:text></ncx:navLabel>"
        "<ncx:content src=\"one.xhtml\"/>\n"
        "  <ncx:navPoint id=\"a1\" playOrder=\"3\"><ncx:navLabel><ncx:text>One.1</ncx:text></ncx:navLabel>"
        "<ncx:content src=\"one.xhtml#1\"/></ncx:navPoint>\n"
        "</ncx:navPoint>\n"
        // Same local names in another namespace are not the NCX's.
        "<x:navPoint xmlns:x=\"urn:other\" id=\"x\"><x:text>Other</x:text></x:navPoint>\n"
        "</ncx:navMap>\n"
        "</ncx:ncx>\n";
    JOVePubTocParser parser(ncx);
    ASSERT_TRUE(parser.parse());
    EXPECT_EQ(EpubFixture::entryTexts(parser.arrResults()), (QStringList{QStringLiteral("One"), QStringLiteral("Two")}));
    EXPECT_EQ(parser.arrResults().at(0).toMap().value(QStringLiteral("href")).toString(), QStringLiteral("one.xhtml"));
    EXPECT_EQ(EpubFixture::entryTexts(children(parser.arrResults().at(0))), QStringList{QStringLiteral("One.1")});
    // The foreign element has an id and a label, so if it were matched it would appear under x.
    // The top-level list above rules it out of the tree, and this rules it out of the lookup by
    // id.
    EXPECT_FALSE(parser.dictDatas().contains(QStringLiteral("x")));
}

TEST(JOVePubTocParserTest, AnEntryRepeatingAnAncestorsIdIsSkippedAlone)
{
    // The middle navPoint has the same id as the one around it. Entries are filed by id and point
    // to their parent by id, so accepting it would make a its own parent.
    const QByteArray ncx =
        "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\"><navMap>\n"
        "<navPoint id=\"a\" playOrder=\"1\"><navLabel><text>A</text></navLabel><content src=\"a.xhtml\"/>\n"
        "  <navPoint id=\"a\" playOrder=\"2\"><navLabel><text>Loop</text></navLabel><content src=\"loop.xhtml\"/>\n"
        "    <navPoint id=\"a2\" playOrder=\"3\"><navLabel><text>A.2</text></navLabel><content src=\"a2.xhtml\"/></navPoint>\n"
        "  </navPoint>\n"
        "</navPoint>\n"
        "<navPoint id=\"b\" playOrder=\"4\"><navLabel><text>B</text></navLabel><content src=\"b.xhtml\"/></navPoint>\n"
        "</navMap></ncx>\n";
    JOVePubTocParser parser(ncx);
    ASSERT_TRUE(parser.parse());
    // Loop is missing while b, which follows it, is present: the repeated id costs one entry, not
    // the rest of the document.
    EXPECT_EQ(EpubFixture::entryTexts(parser.arrResults()), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    const QVariantMap a = parser.arrResults().at(0).toMap();
    // The repeating entry's label and target do not overwrite its ancestor's;
    // its child moves up to that ancestor.
    EXPECT_EQ(a.value(QStringLiteral("href")).toString(), QStringLiteral("a.xhtml"));
    const QVariantList level1 = children(a);
    EXPECT_EQ(EpubFixture::entryTexts(level1), QStringList{QStringLiteral("A.2")});
    EXPECT_EQ(level1.at(0).toMap().value(QStringLiteral("parent_id")).toString(), QStringLiteral("a"));
    // The repeated entry and its ancestor share the id a, so parent_id alone cannot tell which of
    // them is the parent. The depth can: counting the skipped level would give 2.
    EXPECT_EQ(level1.at(0).toMap().value(QStringLiteral("depth")), QVariant(1));
}

TEST(JOVePubNavParserTest, OnlyTheTocNavIsTheTableOfContents)
{
    // Four nav elements, of which the second is the first to list toc among its types. Its type
    // value has two spaces between tokens, and its heading must not run into the label of the
    // first item.
    const QByteArray nav =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:ops=\"http://www.idpf.org/2007/ops\"><body>\n"
        "<nav ops:type=\"landmarks\"><ol><li><a href=\"cover.xhtml\">Cover</a></li></ol></nav>\n"
        // Any prefix of the namespace; "toc" among other tokens.
        "<nav ops:type=\"bodymatter  toc\"><h1>Contents</h1><ol>\n"
        "  <li><a href=\"one.xhtml\">One</a><ol><li><a href=\"one.xhtml#a\">One A</a></li></ol></li>\n"
        "  <li><a href=\"C++.xhtml\">Two</a></li>\n"
        "</ol></nav>\n"
        "<nav ops:type=\"page-list\"><ol><li><a href=\"one.xhtml#p1\">1</a></li></ol></nav>\n"
        "<nav ops:type=\"toc\"><ol><li><a href=\"late.xhtml\">A second toc</a></li></ol></nav>\n"
        "</body></html>\n";
    JOVePubNavParser parser(nav);
    ASSERT_TRUE(parser.parse());
    EXPECT_EQ(EpubFixture::entryTexts(parser.arrResults()), (QStringList{QStringLiteral("One"), QStringLiteral("Two")}));
    // Numbering starts inside the chosen nav: One is 0, One A is 1 and Two is 2. Cover stands
    // earlier in the document but takes no number, and the page list and the second toc add no
    // keys.
    EXPECT_EQ(parser.dictDatas().keys(),
              (QStringList{QStringLiteral("jov_nav_0"), QStringLiteral("jov_nav_1"), QStringLiteral("jov_nav_2")}));
    EXPECT_EQ(EpubFixture::entryTexts(children(parser.arrResults().at(0))), QStringList{QStringLiteral("One A")});
    // Decoding an address as form data would turn both plus signs into spaces and lose the file
    // name.
    EXPECT_EQ(parser.arrResults().at(1).toMap().value(QStringLiteral("href")).toString(), QStringLiteral("C++.xhtml"));
}

TEST(JOVePubOPFParserTest, RepeatedElementsRunTogetherAndItemsKeepTheirIds)
{
    // The same 300 rounds fill three kinds of result: a subject that grows, a title that must stay
    // at its first value, and manifest items that must stay apart.
    QByteArray metadata;
    QByteArray manifest;
    for (int i = 0; i < 300; ++i) {
        metadata += "<dc:subject>t" + QByteArray::number(i % 10) + "</dc:subject>";
        metadata += "<dc:title>t" + QByteArray::number(i % 10) + "</dc:title>";
        manifest += "<item id=\"i" + QByteArray::number(i) + "\" href=\"" + QByteArray::number(i) + ".xhtml\"/>";
    }
    JOVePubOPFParser parser(EpubFixture::package("3.0", metadata, manifest, "", "<itemref idref=\"i0\"/>"));
    ASSERT_TRUE(parser.parse());
    const QString subject = parser.dictDatas().value(QStringLiteral("dc:subject")).toString();
    // Each piece is "t" and one digit, and 300 pieces of two characters make 600. A separator
    // between them or a lost piece would change the count.
    EXPECT_EQ(subject.size(), 600);
    EXPECT_TRUE(subject.startsWith(QStringLiteral("t0t1t2")));
    EXPECT_EQ(parser.dictDatas().value(QStringLiteral("dc:title")).toString(), QStringLiteral("t0"));
    // Every id from i0 to i299 is distinct, so a smaller map would mean that items were lost or
    // had overwritten each other.
    EXPECT_EQ(parser.dictDatas().value(QStringLiteral("manifest")).toMap().size(), 300);
    EXPECT_EQ(parser.dictDatas().value(QStringLiteral("manifest")).toMap().value(QStringLiteral("i299")).toMap()
                  .value(QStringLiteral("href")).toString(),
              QStringLiteral("299.xhtml"));
}

// A book's title is its main title, never its titles run together; its
// creators are joined with ", ".
TEST(JOVePubOPFParserTest, TheMainTitleAndEveryCreator)
{
    // A null creator stands for a book without one, in which case the key must be absent from the
    // result.
    struct Case {
        const char *what;
        QByteArray metadata;
        QString title;
        QString creator;
    };
    // In the second case the title of type main wins over the one before it, although its type has
    // spaces around it. In the third the types come before the titles they refine, so the choice
    // cannot be made until the metadata has been read.
    const Case cases[] = {
        {"a title and a subtitle, without title types",
         "<dc:title>Children's Literature</dc:title><dc:title>A Textbook of Sources for Teachers</dc:title>"
         "<dc:creator>Charles Madison Curry</dc:creator><dc:creator>Erle Elsworth Clippinger</dc:creator>",
         QStringLiteral("Children`s Literature"), QStringLiteral("Charles Madison Curry, Erle Elsworth Clippinger")},
        {"the main title after a collection title",
         "<dc:title id=\"c\">The Collected Works</dc:title><dc:title id=\"t\">The Book</dc:title>"
         "<dc:title id=\"s\">A Subtitle</dc:title>"
         "<meta refines=\"#c\" property=\"title-type\">collection</meta>"
         "<meta refines=\"#t\" property=\"title-type\"> main </meta>"
         "<meta refines=\"#s\" property=\"title-type\">subtitle</meta>"
         "<dc:creator id=\"a\">One Author</dc:creator><meta refines=\"#a\" property=\"role\">aut</meta>",
         QStringLiteral("The Book"), QStringLiteral("One Author")},
        {"title types before the titles they refine",
         "<meta refines=\"#s\" property=\"title-type\">subtitle</meta>"
         "<meta refines=\"#m\" property=\"title-type\">main</meta>"
         "<dc:title id=\"s\">Sub</dc:title><dc:title id=\"m\">Main</dc:title>",
         QStringLiteral("Main"), QString()},
    };
    for (const Case &c : cases) {
        JOVePubOPFParser parser(EpubFixture::package("3.0", c.metadata, "<item id=\"a\" href=\"a.xhtml\"/>", "",
                                                     "<itemref idref=\"a\"/>"));
        // The case text is printed on failure, as the line number is the same for each round. A
        // failed assertion ends the whole test, so later cases do not run.
        ASSERT_TRUE(parser.parse()) << c.what;
        EXPECT_EQ(parser.dictDatas().value(QStringLiteral("dc:title")).toString(), c.title) << c.what;
        EXPECT_EQ(parser.dictDatas().value(QStringLiteral("dc:creator")).toString(), c.creator) << c.what;
        // A null and an empty string compare equal, so the line above cannot tell a missing
        // creator from an empty one; this one does.
        EXPECT_EQ(parser.dictDatas().contains(QStringLiteral("dc:creator")), !c.creator.isNull()) << c.what;
    }
}
