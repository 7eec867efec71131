/*
 * Checks how font property lists are read into font entries and how a row of the font list
 * displays one. The reader tests write small lists to a fresh folder and load them back, covering
 * entry order, missing values and wrongly shaped data, and then load the bundled list. The row
 * test is separate and works on a single cell, following its layout as the selection changes.
 */
#include "Font.h"
#include "FontListPopUpTableCell.h"
#include "PaxelFontManager.h"
#include "PropertyList.h"
#include "TestEnvironment.h"
#include "VCenterTextFieldCell.h"

#include <QDir>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

// Writes the list and returns its path even if writing failed. The check is an EXPECT because a
// fatal assertion cannot be used in a function that returns a value.
QString writeList(const QString &name, const QVariant &root)
{
    const QString path = QDir(TestEnvironment::freshFolder(QStringLiteral("fonts"))).filePath(name);
    EXPECT_TRUE(PropertyList::writeFile(root, path));
    return path;
}

// Builds one list entry whose path and url derive from the family. The scheme is filled in on
// purpose, so a test can show that the reader ignores it.
QVariantMap entry(const QString &name, const QString &family, const QString &kind, bool withUrl = true)
{
    QVariantMap e{{QStringLiteral("fontName"), name},
                  {QStringLiteral("fontFamily"), family},
                  {QStringLiteral("fontPosType"), kind},
                  {QStringLiteral("path"), family + QStringLiteral(".ttf")},
                  {QStringLiteral("scheme"), QStringLiteral("never read")}};
    if (withUrl)
        e.insert(QStringLiteral("url"), QStringLiteral("https://fonts.example/") + family);
    return e;
}

// The three entries cover an empty family, a left-out url and a family name with spaces, and must
// come back in the order written.
TEST(PaxelFontManagerTest, ReadsTheEntriesInOrder)
{
    const QString path = writeList(QStringLiteral("Font.plist"),
                                   QVariantList{entry(QStringLiteral("원본"), QString(), QStringLiteral("default")),
                                                entry(QStringLiteral("나눔고딕"), QStringLiteral("NanumGothic"),
                                                      QStringLiteral("addition"), false),
                                                entry(QStringLiteral("본명조"), QStringLiteral("Noto Serif CJK KR"),
                                                      QStringLiteral("addition"))});
    const auto fonts = PaxelFontManager::fontArrayFromFile(path);
    ASSERT_TRUE(fonts);
    ASSERT_EQ(fonts->size(), 3);
    EXPECT_EQ(fonts->at(0)->fontName, QStringLiteral("원본"));
    EXPECT_EQ(fonts->at(0)->fontFamily, QStringLiteral(""));
    EXPECT_EQ(fonts->at(0)->fontPosType, QStringLiteral("default"));
    EXPECT_EQ(fonts->at(1)->fontFamily, QStringLiteral("NanumGothic"));
    EXPECT_EQ(fonts->at(1)->url, QStringLiteral("")) << "a missing url is empty";
    // Qt treats a null string and an empty one as equal, so the comparison above cannot tell them
    // apart. This line requires a real empty string.
    EXPECT_FALSE(fonts->at(1)->url.isNull());
    EXPECT_EQ(fonts->at(2)->path, QStringLiteral("Noto Serif CJK KR.ttf"));
    EXPECT_EQ(fonts->at(2)->scheme, QStringLiteral("")) << "the scheme is never read";
}

// A file that cannot be read gives no list at all, while a readable file without usable entries
// gives an empty one. Callers therefore have to test the result before using it.
TEST(PaxelFontManagerTest, MissingOrOddLists)
{
    EXPECT_FALSE(PaxelFontManager::fontArrayFromFile(QStringLiteral("/nonexistent/Font.plist")));
    const auto empty = PaxelFontManager::fontArrayFromFile(writeList(QStringLiteral("empty.plist"), QVariantList{}));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isEmpty());
    // A dictionary at the root is readable but is no array, so it counts as an empty list and not
    // as a failure.
    const auto notArray =
        PaxelFontManager::fontArrayFromFile(writeList(QStringLiteral("dict.plist"), QVariantMap{{"a", "b"}}));
    ASSERT_TRUE(notArray);
    EXPECT_TRUE(notArray->isEmpty());
    // The bare text is skipped because it is no dictionary. The second entry is kept although its
    // name is the number 7: only that field becomes empty, so the size is 1.
    const auto mixed = PaxelFontManager::fontArrayFromFile(writeList(
        QStringLiteral("mixed.plist"),
        QVariantList{QStringLiteral("text"), QVariantMap{{QStringLiteral("fontName"), 7},
                                                         {QStringLiteral("fontFamily"), QStringLiteral("F")}}}));
    ASSERT_TRUE(mixed);
    ASSERT_EQ(mixed->size(), 1);
    EXPECT_EQ(mixed->first()->fontName, QStringLiteral("")) << "a value that is no text gives an empty field";
    EXPECT_EQ(mixed->first()->fontFamily, QStringLiteral("F"));
}

TEST(PaxelFontManagerTest, BundledListStartsWithTheBooksOwnFont)
{
    const auto fonts = PaxelFontManager().getFontArrayFromPlist();
    ASSERT_TRUE(fonts);
    // Six is the book's own font plus the five families looked for below. More may be added, and
    // the order after the first entry is not fixed here.
    ASSERT_GE(fonts->size(), 6);
    EXPECT_EQ(fonts->first()->fontFamily, QStringLiteral(""));
    EXPECT_EQ(fonts->first()->fontPosType, QStringLiteral("default"));
    QStringList families;
    for (const auto &font : *fonts)
        families.append(font->fontFamily);
    for (const char *family : {"NanumGothic", "NanumMyeongjo", "NanumBarunGothic", "Noto Sans CJK KR", "Noto Serif CJK KR"})
        EXPECT_TRUE(families.contains(QString::fromLatin1(family))) << family;
}

// Selecting a row makes room for the check mark by shifting the name, and deselecting must undo
// both changes.
TEST(FontListPopUpTableCellTest, SelectionMovesTheNameAndShowsTheMark)
{
    FontListPopUpTableCell cell;
    EXPECT_EQ(cell.size(), QSize(230, 30));
    EXPECT_EQ(cell.fontName(), QStringLiteral(""));
    EXPECT_FALSE(cell.isSelected());
    EXPECT_TRUE(cell.checkMarkImgView->isHidden());
    cell.setFontName(QStringLiteral("나눔고딕"));
    EXPECT_EQ(cell.FontNameTextField->text(), QStringLiteral("나눔고딕"));
    EXPECT_EQ(cell.FontNameTextField->geometry(), QRect(10, 0, 180, 30));
    cell.setSelected(true);
    // The name moves 20 to the right and keeps its width of 180, so it now ends at 210, still
    // inside the 230 wide cell.
    EXPECT_EQ(cell.FontNameTextField->geometry(), QRect(30, 0, 180, 30));
    EXPECT_FALSE(cell.checkMarkImgView->isHidden());
    cell.setSelected(false);
    // Back at exactly 10, so repeated selection does not make the name drift.
    EXPECT_EQ(cell.FontNameTextField->geometry(), QRect(10, 0, 180, 30));
    EXPECT_TRUE(cell.checkMarkImgView->isHidden());
    // Only a family is passed in, and the name is then expected at 12 points.
    cell.setTextFiledFont(QStringLiteral("NanumGothic"));
    EXPECT_EQ(cell.FontNameTextField->font().family(), QStringLiteral("NanumGothic"));
    EXPECT_EQ(cell.FontNameTextField->font().pointSize(), 12);
}

} // namespace
