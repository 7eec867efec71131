/*
 * Pins the folder layout, temporary-path rotation and text helpers of JOVUtil, along with the
 * string helpers of NSStringHTML, through GoogleTest cases. The text tests mostly run tables of
 * inputs and expected results, so a new rule usually means a new row. The folder tests work on the
 * real disk under the user's generic data location and on the stored "tmp_idx" default. That state
 * outlives a test, so each step there sets up the files or index it depends on before calling the
 * helper.
 */
#include "JOVUtil.h"
#include "NSStringHTML.h"

#include "UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QStandardPaths>

#include <gtest/gtest.h>

TEST(JOVUtilFoldersTest, LayoutUnderTheUserDataFolder)
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    EXPECT_EQ(JOVUtil::documentDirectory(), data + QStringLiteral("/KavoEngine"));
    EXPECT_EQ(JOVUtil::contentDirectory(), data + QStringLiteral("/KavoEngine/.content"));
    // The getters for the content and database folders must leave a real directory behind, not
    // just build a path. For Inbox only the path text is checked.
    EXPECT_TRUE(QFileInfo(JOVUtil::contentDirectory()).isDir());
    EXPECT_EQ(JOVUtil::dbDirectory(), data + QStringLiteral("/KavoEngine/.db"));
    EXPECT_TRUE(QFileInfo(JOVUtil::dbDirectory()).isDir());
    EXPECT_EQ(JOVUtil::inboxDirectory(), data + QStringLiteral("/KavoEngine/Inbox"));
    EXPECT_FALSE(JOVUtil::cacheDirectory().isEmpty());
    EXPECT_EQ(JOVUtil::bookConfigDirectory(JOVUtil::contentDirectory()),
              JOVUtil::contentDirectory() + QStringLiteral("/.config"));

    // A folder that cannot be made gives no path.
    QFile blocker(JOVUtil::documentDirectory() + QStringLiteral("/blocker"));
    // A plain file stands where a parent folder would be needed, so creating "sub" beneath it has
    // to fail. The assertion stops the test if the file can't be made, since the null check below
    // would then prove nothing.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_TRUE(JOVUtil::makeDirectory(blocker.fileName(), QStringLiteral("sub")).isNull());
    blocker.remove();
}

TEST(JOVUtilFoldersTest, TemporaryFolderRotatesItsIndex)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    const QString base = JOVUtil::documentDirectory();
    QDir().mkpath(base);

    // With no stored value the index counts as 0, which gives ".tmp00".
    defaults.removeObjectForKey(QStringLiteral("tmp_idx"));
    EXPECT_EQ(JOVUtil::tmpDirectory(), base + QStringLiteral("/.tmp00"));
    EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("/.tmp00")));

    // An occupied path is cleared and the next index answered (not made).
    QDir().mkpath(base + QStringLiteral("/.tmp00/inner"));
    // Starting from ".tmp00" again shows that the first call did not advance the index; here it
    // moves because the path is occupied. The nested "inner" folder means the clearing has to be
    // recursive.
    EXPECT_EQ(JOVUtil::tmpDirectory(), base + QStringLiteral("/.tmp01"));
    EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("/.tmp00")));
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("tmp_idx")), 1);

    // After 99 comes 1.
    defaults.setInteger(99, QStringLiteral("tmp_idx"));
    // The wrap goes from 99 to 1, not to 0, so the number keeps two digits and ".tmp00" is not
    // reused here.
    QDir().mkpath(base + QStringLiteral("/.tmp99"));
    EXPECT_EQ(JOVUtil::tmpDirectory(), base + QStringLiteral("/.tmp01"));
    EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("/.tmp99")));
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("tmp_idx")), 1);
}

TEST(JOVUtilFoldersTest, SafePathComponents)
{
    // Separators and control characters become one underscore each, so "../x" turns into the
    // single ordinary name ".._x". Names made only of dots have each dot replaced, while a leading
    // dot as in ".hidden" stays. An empty name gives "_", so the component is not blank. The
    // explicit length 5 keeps the embedded NUL from ending the string early.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("urnuuid1234"), QStringLiteral("urnuuid1234")},
        {QStringLiteral("한글 책"), QStringLiteral("한글 책")},
        {QStringLiteral("a/b"), QStringLiteral("a_b")},
        {QStringLiteral("a\\b"), QStringLiteral("a_b")},
        {QStringLiteral("../x"), QStringLiteral(".._x")},
        {QStringLiteral(".."), QStringLiteral("__")},
        {QStringLiteral("."), QStringLiteral("_")},
        {QString(), QStringLiteral("_")},
        {QString::fromUtf16(u"a\u0000b\nc", 5), QStringLiteral("a_b_c")},
        {QStringLiteral(".hidden"), QStringLiteral(".hidden")},
    };
    for (const auto &[name, safe] : cases)
        EXPECT_EQ(JOVUtil::safePathComponent(name), safe) << qPrintable(name);
}

TEST(JOVUtilTextTest, SubStringBetweenMarksIgnoringCase)
{
    struct Case {
        QString text, start, end;
        bool include;
        QString expected;
    };
    const QString html = QStringLiteral("<HTML><BODY>text</BODY></HTML>");
    // A start mark that isn't found means the piece begins at the start of the text, and an end
    // mark that is empty or isn't found means it runs to the end. With an empty start mark,
    // though, the end mark must be found, or the result is null. Marks match in either case, but
    // the returned text keeps its own.
    const Case cases[] = {
        {html, QStringLiteral("<body>"), QStringLiteral("</body>"), false, QStringLiteral("text")},
        {html, QStringLiteral("<body>"), QStringLiteral("</body>"), true, QStringLiteral("<BODY>text</BODY>")},
        {html, QStringLiteral("<body>"), QStringLiteral("</main>"), false, QStringLiteral("text</BODY></HTML>")},
        {html, QStringLiteral("<body>"), QStringLiteral("</main>"), true, QStringLiteral("<BODY>text</BODY></HTML>")},
        {html, QStringLiteral("<main>"), QStringLiteral("</body>"), false, QStringLiteral("<HTML><BODY>text")},
        {html, QStringLiteral("<body>"), QString(), false, QStringLiteral("text</BODY></HTML>")},
        {html, QString(), QStringLiteral("<body>"), false, QStringLiteral("<HTML>")},
        {html, QString(), QStringLiteral("<body>"), true, QStringLiteral("<HTML><BODY>")},
        {html, QString(), QStringLiteral("</main>"), false, QString()},
        {html, QString(), QString(), false, QString()},
    };
    for (const Case &c : cases) {
        const QString result = JOVUtil::subString(c.text, c.start, c.end, c.include);
        EXPECT_EQ(result, c.expected) << qPrintable(c.start + u'|' + c.end);
        // QString compares null and empty as equal, so nullness needs its own check.
        EXPECT_EQ(result.isNull(), c.expected.isNull()) << qPrintable(c.start + u'|' + c.end);
    }
}

TEST(JOVUtilTextTest, SubStringToArrayCollectsEveryPiece)
{
    // The last piece has no closing mark and still counts, running to the end of the text.
    const QString text = QStringLiteral("[a] x [b] y [c");
    EXPECT_EQ(JOVUtil::subStringToArray(text, QStringLiteral("["), QStringLiteral("]"), false),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(JOVUtil::subStringToArray(text, QStringLiteral("["), QStringLiteral("]"), true),
              (QStringList{QStringLiteral("[a]"), QStringLiteral("[b]"), QStringLiteral("[c")}));
    const QString css = QStringLiteral("p{} @FONT-FACE { src: a } h1{} @font-face{src:b}");
    EXPECT_EQ(JOVUtil::subStringToArray(css, QStringLiteral("@font-face"), QStringLiteral("}"), true),
              (QStringList{QStringLiteral("@FONT-FACE { src: a }"), QStringLiteral("@font-face{src:b}")}));
    // An empty end mark yields no pieces at all, unlike subString, which then takes the rest of
    // the text.
    EXPECT_TRUE(JOVUtil::subStringToArray(text, QStringLiteral("["), QString(), false).isEmpty());
    EXPECT_TRUE(JOVUtil::subStringToArray(text, QStringLiteral("{"), QStringLiteral("}"), false).isEmpty());
}

TEST(JOVUtilTextTest, CheckNilStringReplacesAbsentValuesAndTheNullObject)
{
    EXPECT_EQ(JOVUtil::checkNilString(QString(), QStringLiteral("r")), QStringLiteral("r"));
    // An empty but non-null string is a real value and is kept.
    EXPECT_EQ(JOVUtil::checkNilString(QString(""), QStringLiteral("r")), QString(""));
    EXPECT_EQ(JOVUtil::checkNilString(QVariant(), QVariant(QStringLiteral("r"))), QVariant(QStringLiteral("r")));
    // A variant holding nullptr is valid yet null, so testing validity alone would miss it.
    EXPECT_EQ(JOVUtil::checkNilString(QVariant::fromValue(nullptr), QVariant(QStringLiteral("r"))),
              QVariant(QStringLiteral("r")));
    EXPECT_EQ(JOVUtil::checkNilString(QVariant(0), QVariant(QStringLiteral("r"))), QVariant(0));
}

TEST(JOVUtilTextTest, StripsTagsAndLeadingSpaceOfEachRun)
{
    // Leading white space is dropped from each run between tags but trailing space stays: "\n
    // one", "\n" and " two " give "one", nothing and "two ", joined as "onetwo ". A "<" that is
    // never closed swallows the rest, so "a < b" leaves "a ". With the flag set, text outside the
    // body, such as the title, is left out.
    const std::tuple<QString, bool, QString> cases[] = {
        {QStringLiteral("<p>Hello <b>World</b></p>"), false, QStringLiteral("Hello World")},
        {QStringLiteral("<p>\n  one</p>\n<p> two </p>"), false, QStringLiteral("onetwo ")},
        {QStringLiteral("no tags"), false, QStringLiteral("no tags")},
        {QStringLiteral("<html><head><title>T</title></head><body><p>In body</p></body></html>"), true,
         QStringLiteral("In body")},
        {QStringLiteral("a < b"), false, QStringLiteral("a ")},
    };
    for (const auto &[html, inBody, expected] : cases)
        EXPECT_EQ(JOVUtil::striptHTMLTag(html, inBody), expected) << qPrintable(html);
}

TEST(JOVUtilTextTest, DatesDistancesAndLabelSizes)
{
    // The 120 milliseconds are lost in the formatted text, so the date parsed back is expected
    // without them.
    const QDateTime date(QDate(2024, 3, 5), QTime(14, 7, 9, 120));
    EXPECT_EQ(JOVUtil::getDateToString(date, QStringLiteral("yyyy-MM-dd HH:mm:ss")), QStringLiteral("2024-03-05 14:07:09"));
    EXPECT_EQ(JOVUtil::getStringToDate(QStringLiteral("2024-03-05 14:07:09"), QStringLiteral("yyyy-MM-dd HH:mm:ss")),
              QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    EXPECT_FALSE(JOVUtil::getStringToDate(QStringLiteral("05/03/2024"), QStringLiteral("yyyy-MM-dd")).isValid());
    EXPECT_EQ(JOVUtil::getNowDateToString(QStringLiteral("yyyy")).size(), 4);

    // The offsets are 3 and 4, so the distance is the root of 9 + 16, which is 5.
    EXPECT_DOUBLE_EQ(JOVUtil::distancePointToPoint(QPointF(1, 1), QPointF(4, 5)), 5.0);

    EXPECT_EQ(JOVUtil::labelSize(QString(), QFont(), 100, 100), QSizeF(0, 0));
    const QSizeF oneLine = JOVUtil::labelSize(QStringLiteral("word"), QFont(), 500, 500);
    EXPECT_GT(oneLine.width(), 0);
    const QSizeF wrapped = JOVUtil::labelSize(QStringLiteral("word word word word word word"), QFont(), 40, 500);
    // The extra half unit allows for fractional text widths. The checks stay relative because
    // exact sizes depend on the font.
    EXPECT_LE(wrapped.width(), 40.5);
    EXPECT_GT(wrapped.height(), oneLine.height());
}

TEST(NSStringHTMLTest, ContainsAndControlCharacters)
{
    EXPECT_TRUE(NSStringHTML::containsString(QStringLiteral("Hello"), QStringLiteral("ell")));
    // Matching is case-sensitive unless asked otherwise, unlike the marks in JOVUtil::subString.
    EXPECT_FALSE(NSStringHTML::containsString(QStringLiteral("Hello"), QStringLiteral("ELL")));
    EXPECT_TRUE(NSStringHTML::containsString(QStringLiteral("Hello"), QStringLiteral("ELL"), Qt::CaseInsensitive));
    EXPECT_EQ(NSStringHTML::stringByRemovingControlCharacters(QString::fromUtf16(u"a\u0001b\tc\u200Bd\u00ADe한")),
              QStringLiteral("abcde한"));
    EXPECT_EQ(NSStringHTML::stringByRemovingControlCharacters(QStringLiteral("plain")), QStringLiteral("plain"));
}
