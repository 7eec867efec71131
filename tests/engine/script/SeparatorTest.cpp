/*
 * Feeds the page script text and element ids that contain semicolons, commas, brackets and
 * apostrophes, and checks that its answers still split into the expected number of fields. For
 * each awkward id it selects some text, reads the range, converts the XPaths back to CFIs and adds
 * a highlight, so one range passes through several calls and must survive each.
 */
#include "PageScriptTest.h"

// Results are split on ";", "," and ":" by the engine; no field may carry
// its result's separator, whatever the page's text and ids contain.
class SeparatorTest : public PageScriptTest
{
};

TEST_F(SeparatorTest, FieldsNeverCarryTheirSeparator)
{
    ASSERT_TRUE(openFixture(QStringLiteral("separators.xhtml")));
    layoutSingle();

    const QStringList page = split(QStringLiteral("KavoEngine.HtmlCtrl.PageInfo.GetLastReadPageCfiAndText_ReturnString(0)"),
                                   QStringLiteral(";"));
    // The page text holds semicolons of its own, so they come back as the full-width form U+FF1B
    // and the count stays at four. Colons and commas do not split this answer and are left as they
    // are.
    ASSERT_EQ(page.size(), 4);
    EXPECT_TRUE(page[3].startsWith(QStringLiteral("Prices: 3:45\uFF1B list, of, items\uFF1B and more: yes.")))
        << page[3].toStdString();
    EXPECT_EQ(split(QStringLiteral("jov_getLastReadPageCfi(0)"), QStringLiteral(";")).size(), 3);

    // Ids holding separators or CFI syntax get no assertion.
    struct Place {
        QString id;
        QString needle;
        QString cfi;
    };
    // Other elements get their id in brackets after the step, but here the bare step has to do.
    // "Prices: " has 8 characters, so "3:45" starts at /4/2/1:8.
    const QList<Place> places{
        {QStringLiteral("semi;colon"), QStringLiteral("3:45"), QStringLiteral("/4/2/1:8")},
        {QStringLiteral("com,ma"), QStringLiteral("place"), QStringLiteral("/4/4/1:12")},
        {QStringLiteral("brack]et"), QStringLiteral("text"), QStringLiteral("/4/6/1:7")},
        {QStringLiteral("it's"), QStringLiteral("Quoted"), QStringLiteral("/4/8/1:0")},
    };
    for (const Place &place : places) {
        SCOPED_TRACE(place.id.toStdString());
        ASSERT_TRUE(selectText(place.id, place.needle, 0, 4));
        const QStringList range = split(QStringLiteral("KavoEngine.HtmlCtrl.DPControl.GetSelectedRange()"),
                                        QStringLiteral(";"));
        ASSERT_EQ(range.size(), 10);
        EXPECT_EQ(range[0], place.cfi);
        // Fields 6 to 9 are the XPaths and offsets of both ends, and converting them must give the
        // CFIs in fields 0 and 1.
        EXPECT_EQ(text(QStringLiteral("jov_XPathToCfi_ios(%1, %2, %3, %4)")
                           .arg(lit(range[6]), lit(range[8]), range[7], range[9]))
                      .split(QLatin1Char(',')),
                  QStringList({range[0], range[1]}));
        const QStringList mark = split(QStringLiteral("jov_add_highlight_ios('m', %1, %2, '#ffd700', 0)")
                                           .arg(lit(range[0]), lit(range[1])),
                                       QStringLiteral(":"));
        EXPECT_EQ(mark.size(), 7);
        EXPECT_EQ(mark.value(0), QStringLiteral("0"));
    }
}
