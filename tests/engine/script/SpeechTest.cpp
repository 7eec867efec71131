/*
 * Checks the read-aloud support, which cuts the shown page into sentences, returns them by index
 * and marks the one being read. TTSInitPage has to run first for a page, as it builds the list
 * that the later calls index into, and TTSEndPage drops that list along with the mark. The tests
 * compare the sentences with a fixture, with the page's own text and with the same page reached
 * another way.
 */
#include "PageScriptTest.h"

namespace {

// Gives the background colour of each box in the mark, or an empty list when there is no mark.
const QString speechMarkScript = QStringLiteral(
    "(function(){var m=document.getElementById('jov_tts_hl');if(!m)return [];"
    "return Array.prototype.map.call(m.children,function(b){return getComputedStyle(b).backgroundColor;});})()");

} // namespace

class SpeechTest : public PageScriptTest
{
protected:
    // The call returns the sentence and also moves the mark to it.
    QString sentence(int index) { return ctrl(QStringLiteral("TTSHandler.GetSentence(%1, '#ff0000')").arg(index)); }

    int sentenceAt(const QString &xpath, int offset)
    {
        // The conversion answers with a range of two equal CFIs, so the part before the comma is
        // enough.
        const QString cfi = text(QStringLiteral("jov_XPathToCfi2_ios(%1, %2)").arg(lit(xpath)).arg(offset))
                                .section(QLatin1Char(','), 0, 0);
        return ctrlNumber(QStringLiteral("TTSHandler.FindSentence(%1)").arg(lit(cfi)));
    }
};

TEST_F(SpeechTest, ReadsThePageSentenceBySentence)
{
    ASSERT_TRUE(openFixture(QStringLiteral("sentences.xhtml")));
    layoutSingle();
    const QStringList expected{
        QStringLiteral("First sentence."),     QStringLiteral("Second one here!"),
        QStringLiteral("Is this the third?"),  QStringLiteral("She said \u201Cfourth.\u201D"),
        QStringLiteral("Fifth without a stop"), QStringLiteral("A new block."),
        QStringLiteral("한국어 문장입니다."),    QStringLiteral("두 번째 문장이에요."),
    };
    ASSERT_EQ(ctrlNumber(QStringLiteral("TTSHandler.TTSInitPage(0)")), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(sentence(i), expected[i]);

    // The sentence being read is marked in the colour given.
    EXPECT_EQ(sentence(1), expected[1]);
    const QVariantList mark = json(speechMarkScript).toList();
    ASSERT_EQ(mark.size(), 1);
    EXPECT_EQ(mark[0].toString(), QStringLiteral("rgb(255, 0, 0)"));

    EXPECT_EQ(sentenceAt(QStringLiteral("/HTML/BODY/DIV/DIV/P[1]"), 0), 0);
    // The first sentence has 15 characters and the second 16, each followed by a space, so the
    // third starts at 33 and offset 40 falls inside it.
    EXPECT_EQ(sentenceAt(QStringLiteral("/HTML/BODY/DIV/DIV/P[1]"), 40), 2);
    EXPECT_EQ(sentenceAt(QStringLiteral("/HTML/BODY/DIV/DIV/P[1]/EM"), 1), 1);
    // The first Korean sentence has 10 characters and a space follows, so the next one starts at
    // 11 and offset 12 belongs to index 7.
    EXPECT_EQ(sentenceAt(QStringLiteral("/HTML/BODY/DIV/DIV/P[3]"), 12), 7);
    EXPECT_EQ(ctrlNumber(QStringLiteral("TTSHandler.FindSentence('/4/99/1:0')")), -1);
    EXPECT_EQ(sentence(99), QString());

    // The engine takes the mark away by its id; ending the page forgets it all.
    ctrl(QStringLiteral("Highlight.Remove('jov_tts_hl')"));
    EXPECT_TRUE(json(speechMarkScript).toList().isEmpty());
    // Sets a new mark, so that TTSEndPage has something to take away.
    sentence(0);
    ctrl(QStringLiteral("TTSHandler.TTSEndPage()"));
    EXPECT_TRUE(json(speechMarkScript).toList().isEmpty());
    EXPECT_EQ(sentence(0), QString());
}

TEST_F(SpeechTest, SentenceCutByAPageEdgeIsReadOnBothPages)
{
    ASSERT_TRUE(openShared(QStringLiteral("moby-dick.epub"), QStringLiteral("OPS/chapter_001.xhtml")));
    const int pages = layoutSingle();
    ASSERT_GT(pages, 2);
    // The last page is left out, so each page checked has another one after it where a sentence
    // can run on.
    for (int page = 1; page < pages; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        ctrl(QStringLiteral("PageNavi.MoveTargetPage(%1)").arg(page));
        const int count = ctrlNumber(QStringLiteral("TTSHandler.TTSInitPage(0)"));
        ASSERT_GT(count, 0);
        QString read;
        for (int i = 0; i < count; ++i)
            read += (i ? QStringLiteral(" ") : QString()) + sentence(i);
        // The page text carries semicolons in their full-width form to protect its fields, while
        // the sentences keep the plain ones, so they are changed back before comparing.
        const QString shown = split(QStringLiteral("KavoEngine.HtmlCtrl.PageInfo.GetLastReadPageCfiAndText_ReturnString(1)"),
                                    QStringLiteral(";"))
                                  .value(3)
                                  .replace(QChar(0xFF1B), QLatin1Char(';'));
        EXPECT_EQ(read, shown);
    }
}

TEST_F(SpeechTest, RightPageOfASpread)
{
    ASSERT_TRUE(openShared(QStringLiteral("moby-dick.epub"), QStringLiteral("OPS/chapter_001.xhtml"), 100,
                           QSize(1200, 800)));
    const int pages = layout(0, 600, 800, 20);
    ASSERT_GT(pages, 2);
    // Argument 1 asks for the right-hand page while page 1 is on the left. Moving to page 2 and
    // asking with 0 must give the same sentences.
    const int right = ctrlNumber(QStringLiteral("TTSHandler.TTSInitPage(1)"));
    ASSERT_GT(right, 0);
    const QString first = sentence(0);
    ctrl(QStringLiteral("PageNavi.MoveTargetPage(2)"));
    ASSERT_EQ(ctrlNumber(QStringLiteral("TTSHandler.TTSInitPage(0)")), right);
    EXPECT_EQ(sentence(0), first);

    ctrl(QStringLiteral("PageNavi.MoveLastPage()"));
    // Nothing stands to the right of the last page, so the count is 0.
    EXPECT_EQ(ctrlNumber(QStringLiteral("TTSHandler.TTSInitPage(1)")), 0);
}
