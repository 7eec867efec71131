/*
 * Checks the page script's full-text search, which answers with XML holding a CFI range, an
 * excerpt and a page for each hit. The search helper builds the call, parses the XML into a list
 * and fails the test when it is not well formed. The tests compare that list with a count taken
 * from the DOM, with exact positions in a small fixture and with windows cut out of the full
 * result.
 */
#include "PageScriptTest.h"

#include <QXmlStreamReader>

namespace {

struct Hit {
    QString start;
    QString end;
    QString text;
    int page = 0;
};

// Reads the hit XML the way the engine's search parser does: one "item" per
// hit holding "start", "end", "text" and "page".
QList<Hit> parseHits(const QString &xml, bool *wellFormed)
{
    QList<Hit> hits;
    QXmlStreamReader reader(xml);
    QString element;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            element = reader.name().toString();
            if (element == QStringLiteral("item"))
                hits.append(Hit());
        } else if (reader.isCharacters() && !hits.isEmpty()) {
            // Text is appended because the reader may deliver one element's content in several
            // pieces. Characters before the first item are skipped, as there is no hit to hold
            // them yet.
            Hit &hit = hits.last();
            if (element == QStringLiteral("start"))
                hit.start += reader.text();
            else if (element == QStringLiteral("end"))
                hit.end += reader.text();
            else if (element == QStringLiteral("text"))
                hit.text += reader.text();
            else if (element == QStringLiteral("page"))
                hit.page = reader.text().toInt();
        } else if (reader.isEndElement()) {
            // Without this, white space between two elements would be added to the field that was
            // read last.
            element.clear();
        }
    }
    *wellFormed = !reader.hasError();
    return hits;
}

} // namespace

class SearchTest : public PageScriptTest
{
protected:
    // The first hit is counted from 1, and the large default limit stands for no limit. The
    // excerpt keeps up to 20 characters on either side of the match, which is set between the two
    // markers.
    QList<Hit> search(const QString &keyword, int first = 1, int maxHits = 1000000)
    {
        const QString xml = ctrl(QStringLiteral("SearchControl.Search('XML', %1, %2, %3, 20, '<b>', '</b>')")
                                     .arg(lit(keyword))
                                     .arg(first)
                                     .arg(maxHits));
        bool wellFormed = false;
        const QList<Hit> hits = parseHits(xml, &wellFormed);
        EXPECT_TRUE(wellFormed) << xml.toStdString();
        return hits;
    }
};

TEST_F(SearchTest, FindsEveryHitOfAChapterWithItsPage)
{
    ASSERT_TRUE(openShared(QStringLiteral("moby-dick.epub"), QStringLiteral("OPS/chapter_001.xhtml")));
    const int pages = layoutSingle();
    // With the g flag match() returns null when nothing is found, so the empty array turns that
    // into a count of 0.
    const int expected = number(QStringLiteral(
        "(document.body.firstElementChild.firstElementChild.textContent.match(/water/gi)||[]).length"));
    ASSERT_GT(expected, 5);

    const QList<Hit> hits = search(QStringLiteral("water"));
    ASSERT_EQ(hits.size(), expected);
    int lastPage = 1;
    for (const Hit &hit : hits) {
        SCOPED_TRACE(hit.text.toStdString());
        const int open = hit.text.indexOf(QStringLiteral("<b>"));
        const int close = hit.text.indexOf(QStringLiteral("</b>"));
        ASSERT_GE(open, 0);
        // The opening marker takes 3 characters and "water" 5, so with the marker at 20 the
        // closing one must be at 28.
        ASSERT_EQ(close, open + 3 + 5);
        EXPECT_EQ(hit.text.mid(open + 3, 5).toLower(), QStringLiteral("water"));
        EXPECT_LE(open, 20);
        EXPECT_LE(hit.text.size() - close - 4, 20);
        EXPECT_EQ(ctrlNumber(QStringLiteral("PageInfo.GetCfiPageNumber(%1)").arg(lit(hit.start))), hit.page);
        // Hits come in document order, so their pages may repeat but not go back.
        EXPECT_GE(hit.page, lastPage);
        EXPECT_LE(hit.page, pages);
        lastPage = hit.page;
    }
    EXPECT_GT(lastPage, 1);
}

TEST_F(SearchTest, MatchesAcrossElementsLinesAndCase)
{
    ASSERT_TRUE(openFixture(QStringLiteral("search.xhtml")));
    layoutSingle();

    const QList<Hit> hits = search(QStringLiteral("white whale"));
    ASSERT_EQ(hits.size(), 3);
    // "AT&T saw a " has 11 characters, so the match starts at 11 in the paragraph's first text
    // node. It ends 5 characters into a child element, after "whale".
    EXPECT_EQ(hits[0].start, QStringLiteral("/4/2/1:11"));
    EXPECT_EQ(hits[0].end, QStringLiteral("/4/2/2/1:5"));
    EXPECT_EQ(hits[0].text, QStringLiteral("AT&T saw a <b>white whale</b> off the coast; the "));
    EXPECT_EQ(hits[0].page, 1);
    // The range covers 34 - 20 = 14 characters for a keyword of 11, so the match accepts extra
    // characters in the source text and the CFI offsets count them.
    EXPECT_EQ(hits[1].start, QStringLiteral("/4/2/3:20"));
    EXPECT_EQ(hits[1].end, QStringLiteral("/4/2/3:34"));
    EXPECT_TRUE(hits[2].text.contains(QStringLiteral("<b>WHITE whale</b>")));

    // Texts with markup characters and apostrophes travel intact.
    const QList<Hit> company = search(QStringLiteral("AT&T"));
    ASSERT_EQ(company.size(), 1);
    EXPECT_TRUE(company[0].text.startsWith(QStringLiteral("<b>AT&T</b> saw")));
    const QList<Hit> tail = search(QStringLiteral("whale's \"tail\""));
    ASSERT_EQ(tail.size(), 1);
    EXPECT_TRUE(tail[0].text.contains(QStringLiteral("<b>whale's \"tail\"</b> rose <here>.")));
    EXPECT_TRUE(search(QStringLiteral("<here>")).size() == 1);
    // A word with a reading aid above it is found as the text reads.
    EXPECT_EQ(search(QStringLiteral("漢字の")).size(), 1);
    // Taken as a regular expression this keyword would be invalid, so it has to be searched for
    // literally. An empty keyword gives no hits instead of matching everywhere.
    EXPECT_TRUE(search(QStringLiteral("(unmatched[")).isEmpty());
    EXPECT_TRUE(search(QString()).isEmpty());
}

TEST_F(SearchTest, FirstHitAndHitLimitSelectAWindow)
{
    ASSERT_TRUE(openFixture(QStringLiteral("search.xhtml")));
    layoutSingle();
    const QList<Hit> all = search(QStringLiteral("whale"));
    ASSERT_EQ(all.size(), 3);
    const QList<Hit> second = search(QStringLiteral("whale"), 2, 1);
    ASSERT_EQ(second.size(), 1);
    EXPECT_EQ(second[0].start, all[1].start);
    // Starting at the third of three hits leaves one, although the limit allows five. A limit of 0
    // gives none.
    EXPECT_EQ(search(QStringLiteral("whale"), 3, 5).size(), 1);
    EXPECT_EQ(search(QStringLiteral("whale"), 1, 0).size(), 0);
}
