/*
 * Checks the list of links the page script gives for a chapter, and how it finds the page of an
 * anchor. The list arrives as JSON objects without enclosing brackets; a helper wraps and parses
 * it, and another reduces a link to four strings for comparison. Small fixtures cover escaping and
 * the choice of ids, a shared book covers links between two chapters, and a generated chapter
 * covers an anchor on the body itself.
 */
#include "PageScriptTest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

class LinksTest : public PageScriptTest
{
protected:
    // The links list as the engine reads it: wrapped in brackets, parsed as JSON.
    QJsonArray links()
    {
        // Without links the script answers an empty text, which becomes "[  ]" and parses to an
        // empty array, so that case needs no branch.
        const QString list = ctrl(QStringLiteral("PageNavi.GetAnchorsText()"));
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(("[ " + list + " ]").toUtf8(), &error);
        // The check does not stop the test. Unparsable text gives an empty array, and the size
        // assertion in the caller ends it, with the raw list already in the message.
        EXPECT_EQ(error.error, QJsonParseError::NoError) << list.toStdString();
        return document.array();
    }

    // The order is id, anchor, href, next. An absent key reads as an empty string, the same as an
    // empty value, so the presence of the keys has to be checked separately.
    static QStringList fields(const QJsonObject &link)
    {
        return {link.value(QStringLiteral("id")).toString(), link.value(QStringLiteral("anchor")).toString(),
                link.value(QStringLiteral("href")).toString(), link.value(QStringLiteral("next")).toString()};
    }
};

TEST_F(LinksTest, ListsLinksWithIdsNamesAndEscapedTexts)
{
    ASSERT_TRUE(openFixture(QStringLiteral("links.xhtml")));
    layoutSingle();
    const QJsonArray list = links();
    ASSERT_EQ(list.size(), 4);
    // QJsonObject returns its keys sorted, so they are compared in alphabetical order and not in
    // the order the script writes them.
    EXPECT_EQ(list[0].toObject().keys(),
              QStringList({QStringLiteral("anchor"), QStringLiteral("href"), QStringLiteral("id"), QStringLiteral("next")}));
    // The link text comes HTML-escaped, quotes included: an ampersand reads "&amp;" and a single
    // quote "&#x27;".
    EXPECT_EQ(fields(list[0].toObject()),
              QStringList({QStringLiteral("r1"), QString(), QStringLiteral("notes.xhtml#n1"),
                           QStringLiteral("Fish &amp; &lt;Chips&gt; &quot;quoted&quot; &#x27;single&#x27;")}));
    // This link has a name but no id: the name goes into the anchor field and is not copied to the
    // id.
    EXPECT_EQ(fields(list[1].toObject()),
              QStringList({QString(), QStringLiteral("old"), QStringLiteral("#top"), QStringLiteral("Top")}));
    // A note's back-link takes the id of its note item, the note's other links do not.
    EXPECT_EQ(fields(list[2].toObject()),
              QStringList({QStringLiteral("n1"), QString(), QStringLiteral("ch1.xhtml#r1"), QStringLiteral("Back")}));
    EXPECT_EQ(fields(list[3].toObject()),
              QStringList({QString(), QString(), QStringLiteral("http://example.com/"), QStringLiteral("Out")}));
}

TEST_F(LinksTest, NoteAndReferenceOfTheInternalLinksBookPointAtEachOther)
{
    const QString book = QStringLiteral("internallinks.epub");
    ASSERT_TRUE(openShared(book, QStringLiteral("OEBPS/0005.xhtml")));
    layoutSingle();
    const QJsonArray chapter = links();
    ASSERT_EQ(chapter.size(), 2);
    // The pair to match: here id n.0005.1 points at n.0005.1.r in the notes, and the third link of
    // the notes has just those two the other way round.
    EXPECT_EQ(fields(chapter[0].toObject()),
              QStringList({QStringLiteral("n.0005.1"), QString(), QStringLiteral("xnotes.xhtml#n.0005.1.r"),
                           QStringLiteral("[1]")}));

    ASSERT_TRUE(openShared(book, QStringLiteral("OEBPS/xnotes.xhtml")));
    layoutSingle();
    const QJsonArray notes = links();
    ASSERT_EQ(notes.size(), 14);
    EXPECT_EQ(fields(notes[0].toObject()),
              QStringList({QStringLiteral("n.0001.1.r"), QString(), QStringLiteral("0001.xhtml#n.0001.1"),
                           QStringLiteral("[1]")}));
    EXPECT_EQ(fields(notes[2].toObject()),
              QStringList({QStringLiteral("n.0005.1.r"), QString(), QStringLiteral("0005.xhtml#n.0005.1"),
                           QStringLiteral("[1]")}));
    // A web link inside a note gets no id, so it cannot be taken for the note's way back.
    EXPECT_EQ(notes[3].toObject().value(QStringLiteral("id")).toString(), QString());
    EXPECT_TRUE(notes[3].toObject().value(QStringLiteral("href")).toString().startsWith(QStringLiteral("http://")));
}

TEST_F(LinksTest, PageWithoutLinksGivesAnEmptyList)
{
    ASSERT_TRUE(openFixture(QStringLiteral("separators.xhtml")));
    layoutSingle();
    // Looks at the raw answer, because links() would also turn a text of mere spaces into an empty
    // array.
    EXPECT_EQ(ctrl(QStringLiteral("PageNavi.GetAnchorsText()")), QString());
}

// A contents entry may aim at the chapter's <body id>: that is the start
// of the chapter, not a place past its end.
TEST_F(LinksTest, AnAnchorOnTheBodyIsTheChapterStart)
{
    // Sixty paragraphs make the chapter long enough that its first and last page are clearly
    // different.
    QByteArray paragraphs;
    for (int i = 0; i < 60; ++i)
        paragraphs += "<p>Paragraph " + QByteArray::number(i) + " of a chapter long enough to fill several pages of text.</p>";
    ASSERT_TRUE(open("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head>"
                     "<title>c</title></head><body id=\"chap5\" class=\"c\"><h1 id=\"head\">Five</h1>" + paragraphs
                     + "</body></html>"));
    const int pages = layoutSingle();
    ASSERT_GT(pages, 2);
    EXPECT_EQ(ctrlNumber(QStringLiteral("PageNavi.GetAnchorPageNumber('chap5')")), 1);
    // Moves to the end first; from page 1 the jump to the anchor would pass even if it did
    // nothing.
    ASSERT_EQ(ctrlNumber(QStringLiteral("PageNavi.MoveLastPage()")), pages);
    EXPECT_EQ(ctrlNumber(QStringLiteral("PageNavi.MoveAnchorName('chap5')")), 1);
    EXPECT_EQ(ctrlNumber(QStringLiteral("PageInfo.GetCurrPageNo()")), 1);
    // An unknown anchor answers -1, which no real page number can be, since pages count from 1.
    EXPECT_EQ(ctrlNumber(QStringLiteral("PageNavi.GetAnchorPageNumber('nowhere')")), -1);
}
