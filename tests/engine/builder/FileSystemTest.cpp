/*
 * Checks that file access stays within a book's folder. The first tests feed isInside plain
 * strings; the later ones build a real folder with links leading out and check resolveInside,
 * which takes the root, the folder a reference is relative to, and the reference. A refusal is a
 * null string, so callers must test for it before they read.
 */
#include "FileSystem.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

struct InsideCase {
    const char *name;
    const char *root;
    const char *path;
    bool inside;
};

class IsInsideTest : public ::testing::TestWithParam<InsideCase> {};

TEST_P(IsInsideTest, AsWritten)
{
    const InsideCase &c = GetParam();
    EXPECT_EQ(FileSystem::isInside(QString::fromUtf8(c.root), QString::fromUtf8(c.path)), c.inside) << c.path;
}

// A bare prefix test would let /x/book2 pass for /x/book, so the match has to end at a slash or at
// the end of the path. Dot-dots are judged after cleaning: /x/book/../secret is /x/secret and out.
// The root / is a corner case, since adding a slash to it would give // and match nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, IsInsideTest,
    ::testing::Values(InsideCase{"TheRootItself", "/x/book", "/x/book", true},
                      InsideCase{"RootWithSlash", "/x/book/", "/x/book/a.xhtml", true},
                      InsideCase{"Below", "/x/book", "/x/book/OPS/a.xhtml", true},
                      InsideCase{"SiblingWithTheSamePrefix", "/x/book", "/x/book2/a.xhtml", false},
                      InsideCase{"SiblingExactly", "/x/book", "/x/book2", false},
                      InsideCase{"DotDotOut", "/x/book", "/x/book/../secret", false},
                      InsideCase{"DotDotBackIn", "/x/book", "/x/book/OPS/../a.xhtml", true},
                      InsideCase{"AbsoluteElsewhere", "/x/book", "/etc/passwd", false},
                      InsideCase{"Parent", "/x/book", "/x", false},
                      InsideCase{"FileSystemRoot", "/", "/etc/passwd", true},
                      InsideCase{"EmptyRoot", "", "/x/book", false},
                      InsideCase{"EmptyPath", "/x/book", "", false}),
    [](const ::testing::TestParamInfo<InsideCase> &info) { return std::string(info.param.name); });

TEST(IsInsideNulTest, ANulCharacterIsNeverInside)
{
    // A C file call stops at the NUL and sees /x/book/a, while the whole string climbs to /x/etc.
    // As the two readings differ, the path is refused.
    EXPECT_FALSE(FileSystem::isInside(QStringLiteral("/x/book"), QStringLiteral("/x/book/a") + QChar(u'\0')
                                                                     + QStringLiteral("/../../etc")));
}

// A real folder with a link that leads out of it.
class ResolveInsideTest : public ::testing::Test {
protected:
    // A failed ASSERT here makes GoogleTest skip the test body, so the refusals below cannot pass
    // merely because a link was never created.
    void SetUp() override
    {
        base = TestEnvironment::freshFolder(QStringLiteral("resolve-inside"));
        root = base + QStringLiteral("/book");
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/OPS")));
        ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/book2")));
        ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/outside/dir")));
        ASSERT_TRUE(TestEnvironment::writeFile(root + QStringLiteral("/OPS/a.xhtml"), "a"));
        ASSERT_TRUE(TestEnvironment::writeFile(base + QStringLiteral("/outside/SECRET"), "secret"));
        ASSERT_TRUE(QFile::link(base + QStringLiteral("/outside/dir"), root + QStringLiteral("/OPS/link")));
        ASSERT_TRUE(QFile::link(base + QStringLiteral("/outside/SECRET"), root + QStringLiteral("/OPS/leak")));
    }

    QString base;
    QString root;
};

TEST_F(ResolveInsideTest, RefusesEveryWayOut)
{
    struct Case {
        const char *name;
        QString relative;
    };
    // Relative to OPS, two steps up reach the folder that holds book, book2 and outside. The file
    // link/x does not exist, yet it is refused because its folder leads out.
    const QList<Case> refused{
        {"sibling with the same prefix", QStringLiteral("../../book2/x")},
        {"dot-dot", QStringLiteral("../../outside/SECRET")},
        {"absolute", base + QStringLiteral("/outside/SECRET")},
        {"link to a file outside", QStringLiteral("leak")},
        {"link to a folder outside", QStringLiteral("link/x")},
        {"NUL", QStringLiteral("a.xhtml") + QChar(u'\0') + QStringLiteral("/../../../../outside/SECRET")},
        {"empty", QString()},
    };
    for (const Case &c : refused)
        EXPECT_TRUE(FileSystem::resolveInside(root, root + QStringLiteral("/OPS"), c.relative).isNull()) << c.name;
}

TEST_F(ResolveInsideTest, AcceptsWhatLiesInside)
{
    EXPECT_EQ(FileSystem::resolveInside(root, root + QStringLiteral("/OPS"), QStringLiteral("a.xhtml")),
              root + QStringLiteral("/OPS/a.xhtml"));
    // No folder x exists, so the dot segments are worked out on the text: OPS/./x/../a.xhtml
    // becomes OPS/a.xhtml.
    EXPECT_EQ(FileSystem::resolveInside(root, root, QStringLiteral("OPS/./x/../a.xhtml")),
              root + QStringLiteral("/OPS/a.xhtml"));
    // A name that merely looks encoded is a name, not a way up.
    EXPECT_EQ(FileSystem::resolveInside(root, root, QStringLiteral("%2e%2e/x")), root + QStringLiteral("/%2e%2e/x"));
}

// The path handed back is the one to read: a link followed by ".." reaches
// outside on disk although the text stays inside once cleaned.
TEST_F(ResolveInsideTest, TheResolvedPathReadsWhatWasChecked)
{
    // On disk, link leads to outside/dir, whose parent is outside, and SECRET is there. As text,
    // link/.. cancels out and leaves OPS/SECRET, which does not exist, so reading the resolved
    // path finds nothing.
    const QString raw = root + QStringLiteral("/OPS/link/../SECRET");
    ASSERT_TRUE(QFile::exists(raw)) << "the file system resolves the link before the dot-dot";
    const QString resolved = FileSystem::resolveInside(root, QString(), raw);
    ASSERT_FALSE(resolved.isNull());
    EXPECT_FALSE(FileSystem::readFile(resolved).has_value());
}

} // namespace
