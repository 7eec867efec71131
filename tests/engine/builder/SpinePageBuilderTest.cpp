/*
 * Builds HTML pages from the spine items of small books and checks the source split, the inlined
 * style sheets, the rules made from the reader's settings and the resulting paths. Many tests
 * build with templates that print their numbered arguments, and arguments() turns such a page back
 * into a map from number to text. Settings travel through the shared DataManager, so the fixtures
 * reset it first and a test stores its settings before it builds. A builder also keeps the paths
 * and font size of its last normal build, which several tests read back.
 */
#include "DataManager.h"
#include "EpubFixture.h"
#include "JOVSpinePageBuilder.h"
#include "JOVURLProtocol.h"
#include "JOVUtil.h"
#include "JOVePubParser.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QMap>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Templates that print each argument on a line of its own ("4=[100]"), so
// that a build shows exactly what the real templates receive.
QString argumentTemplate(int count, const QList<int> &integers)
{
    QString text;
    for (int i = 1; i <= count; ++i)
        text += QStringLiteral("%1=[%2]\n").arg(i).arg(integers.contains(i) ? QStringLiteral("%d") : QStringLiteral("%@"));
    return text;
}

// The counts 24 and 10 must agree with the engine's own templates, which
// EngineTemplatesTakeTheirArguments checks. A new argument in an engine template therefore needs a
// change here and in the argument numbers the tests use.
const QString PageTemplate = argumentTemplate(24, {4, 8, 9, 10});
const QString KeepStyleTemplate = argumentTemplate(10, {3, 5, 6, 7});
const QString ScriptUrl = QStringLiteral("kavoengine:/KavoEngine.min.js");

// Reads back what argumentTemplate laid out. For "4=[100]\n" the "=[" is at 1, so the number is
// "4"; the "]\n" is at 6, so the value is the 3 characters from index 3, "100"; the next search
// starts at 8. Values may span lines and may contain "=[", because the scan resumes after the end
// mark, but a value must not contain "]" directly followed by a line break.
QMap<int, QString> arguments(const QString &page)
{
    QMap<int, QString> result;
    qsizetype at = 0;
    while (true) {
        const qsizetype equals = page.indexOf(QStringLiteral("=["), at);
        if (equals < 0)
            break;
        const int number = page.mid(at, equals - at).toInt();
        const qsizetype end = page.indexOf(QStringLiteral("]\n"), equals);
        result.insert(number, page.mid(equals + 2, end - equals - 2));
        at = end + 2;
    }
    return result;
}

QString readText(const QString &path)
{
    return QString::fromUtf8(TestEnvironment::readFile(path));
}

class SpinePageBuilderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The manager is shared by the whole process and the content directory lies on disk, so
        // both are cleared to keep one test's settings out of the next. The book's data is loaded
        // before any test stores settings for it.
        DataManager::resetSharedManager();
        QDir(JOVUtil::contentDirectory()).removeRecursively();
        bookFolder = TestEnvironment::fixturesPath() + QStringLiteral("/engine/builder/book");
        content = std::make_shared<JOVePubContent>();
        content->setBookId(QStringLiteral("builder-book"));
        content->setContentPath(bookFolder);
        DataManager::sharedManager()->LoadData(content->BookId());
        parser.initBook(bookFolder, QStringLiteral("EPUB"));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with the
        // builder still null.
        ASSERT_TRUE(parser.parseContent()) << parser.strErrorMsg().toStdString();
        builder = std::make_unique<JOVSpinePageBuilder>(PageTemplate, KeepStyleTemplate, ScriptUrl);
        builder->setBook(content, &parser);
    }

    // The reader's settings a page is built from.
    static QVariantMap readerSettings()
    {
        // The baseline that the rule cases vary by one or two keys. UseGlobalConfigKey is false so
        // that the book's own values apply, and KeepBookStyleKey is false so that the 24-argument
        // template is used. Changing a value here changes the expected text of the cases with an
        // empty change list, and the golden page.
        return {
            {DataManager::UseGlobalConfigKey, false}, {DataManager::KeepBookStyleKey, false},
            {DataManager::TextAlignKey, 3},           {DataManager::FontColorKey, QStringLiteral("333333")},
            {DataManager::BackColorKey, QStringLiteral("f5f0e1")},
            {DataManager::FontKey, QStringLiteral("Nanum Myeongjo")},
            {DataManager::FontPathKey, QStringLiteral("fonts/nanum.ttf")},
            {DataManager::FontWeightKey, QStringLiteral("bold")},
            {DataManager::LineHeightKey, 1.5f},       {DataManager::ParagraphMarginKey, 0.5f},
            {DataManager::ParagraphIndentKey, 1.0f},  {DataManager::FontSizeKey, 120},
        };
    }

    // Call this before building: the page takes its settings from the shared manager, not from the
    // test.
    void store(const QVariantMap &settings) { DataManager::sharedManager()->setContent(content, settings); }

    QString bookFolder;
    std::shared_ptr<JOVePubContent> content;
    JOVePubParser parser;
    // Declared after the parser and so destroyed before it, which keeps the address handed to
    // setBook valid for the builder's whole life.
    std::unique_ptr<JOVSpinePageBuilder> builder;
};

TEST_F(SpinePageBuilderTest, PageMatchesGoldenOutput)
{
    store(readerSettings());
    const QString page = builder->_htmlAtSpine(0, 530);
    const QString golden = readText(TestEnvironment::fixturesPath() + QStringLiteral("/engine/builder/chapter1.page.txt"));
    // Without this check a null golden text would compare as an empty string, and a page that
    // failed to build would then match it.
    ASSERT_FALSE(golden.isNull());
    EXPECT_EQ(page.toStdString(), golden.toStdString());
    // A normal build leaves the font size it used in the builder; the preview test relies on the
    // opposite for its own kind of build.
    EXPECT_EQ(builder->m_nFontSize, 120);
}

TEST_F(SpinePageBuilderTest, PathsOfThePage)
{
    store(readerSettings());
    ASSERT_FALSE(builder->_htmlAtSpine(1, 500).isNull());
    // Both paths are expected percent-encoded. The original path names the book's document, and
    // the base path is the same with ".html" added, so plain.xhtml gives plain.xhtml.html.
    const QString folder = JOVURLProtocol::percentEncodedPath(bookFolder + QStringLiteral("/OEBPS/Text/"));
    EXPECT_EQ(builder->strBaseOrgHtmlPath, folder + QStringLiteral("plain.xhtml"));
    EXPECT_EQ(builder->strBaseHtmlPath, folder + QStringLiteral("plain.xhtml.html"));
}

// A counting view's page is built on a worker thread: the same page, paths
// and size as on the GUI thread, from the settings read when the task was
// made, and the builder itself is left as it was.
TEST_F(SpinePageBuilderTest, PageTaskOnAWorkerThreadBuildsTheSamePage)
{
    store(readerSettings());
    for (int spine : {0, 1}) {
        // A separate builder makes the expected page, so the one under test keeps its state and
        // can be checked for being untouched. It has to run before the settings change below.
        JOVSpinePageBuilder reference(PageTemplate, KeepStyleTemplate, ScriptUrl);
        reference.setBook(content, &parser);
        const QString expected = reference._htmlAtSpine(spine, 530);
        ASSERT_FALSE(expected.isNull());
        const QString pathsBefore = builder->strBaseHtmlPath;
        const std::function<JOVSpinePageBuilder::BuiltPage()> task = builder->pageTask(spine, 530);
        // Settings changed after the task was made do not reach it.
        QVariantMap later = readerSettings();
        // 60 differs from the stored 120, so a task that read the settings when run rather than
        // when made would give another page and another fontSize.
        later.insert(DataManager::FontSizeKey, 60);
        store(later);
        JOVSpinePageBuilder::BuiltPage page;
        // The worker writes the captured page, and join() makes that write visible here; reading
        // page before the join would be a data race.
        std::thread worker([&] { page = task(); });
        worker.join();
        // Puts the baseline back for the next round, whose reference page would otherwise be built
        // with size 60.
        store(readerSettings());
        EXPECT_EQ(page.html.toStdString(), expected.toStdString()) << spine;
        EXPECT_EQ(page.basePath, reference.strBaseHtmlPath);
        EXPECT_EQ(page.orgPath, reference.strBaseOrgHtmlPath);
        EXPECT_EQ(page.fontSize, reference.m_nFontSize);
        EXPECT_EQ(builder->strBaseHtmlPath, pathsBefore);
    }
    // A built page loads like one built at load time; no page for a bad item.
    EXPECT_TRUE(builder->pageTask(4, 500)().html.isNull());
    // Even with a good page, loading into a null view is expected to report false.
    EXPECT_FALSE(builder->loadBuiltPage(nullptr, 0, builder->pageTask(0, 500)()));
}

TEST_F(SpinePageBuilderTest, PathsAreEncodedForUrls)
{
    // Slashes stay as separators, while a space, "+" and "#" are escaped; a bare "#" would start
    // the fragment of a URL and cut the path short. Letters outside ASCII are escaped byte by byte
    // as UTF-8, so one Korean syllable becomes three escapes.
    EXPECT_EQ(JOVURLProtocol::percentEncodedPath(QStringLiteral("/a b/c+d#e/f.xhtml")),
              QStringLiteral("/a%20b/c%2Bd%23e/f.xhtml"));
    EXPECT_EQ(JOVURLProtocol::percentEncodedPath(QStringLiteral("/책/1.xhtml")), QStringLiteral("/%EC%B1%85/1.xhtml"));
}

// One row of the settings table: the changes are laid over readerSettings(), a page is built, and
// the argument with the given number must equal the expected text in full. The name also becomes
// part of the GoogleTest test name, so it must be unique and hold only letters, digits and
// underscores.
struct RuleCase {
    const char *name;
    QVariantMap changes;
    int argument;
    QString expected;
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of RuleCase. It makes messages show the case's name instead of the bytes of the struct.
void PrintTo(const RuleCase &c, std::ostream *os)
{
    *os << c.name;
}

// Takes WithParamInterface rather than TestWithParam, since the fixture already derives from
// ::testing::Test and a second such base would be ambiguous. SetUp is inherited, so each case gets
// a fresh book and manager.
class CssRuleTest : public SpinePageBuilderTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(CssRuleTest, RuleFromSetting)
{
    QVariantMap settings = readerSettings();
    // insert() replaces the value of a key that is already there, so a change overrides the
    // baseline and the other settings stay as they were.
    for (auto it = GetParam().changes.cbegin(); it != GetParam().changes.cend(); ++it)
        settings.insert(it.key(), it.value());
    store(settings);
    const QMap<int, QString> page = arguments(builder->_htmlAtSpine(1, 500));
    EXPECT_EQ(page.value(GetParam().argument).toStdString(), GetParam().expected.toStdString());
}

// The stored path is appended to the script scheme's "/fonts/" folder. As the baseline path itself
// starts with "fonts/", the word appears twice; a stored "g.ttf" gives kavoengine:/fonts/g.ttf in
// the preview test.
const QString FontUrl = QStringLiteral("kavoengine:/fonts/fonts/nanum.ttf");

INSTANTIATE_TEST_SUITE_P(
    Settings, CssRuleTest,
    ::testing::Values(
        RuleCase{"colour", {}, 11, QStringLiteral("color : #333333 !important;")},
        RuleCase{"noColour", {{DataManager::FontColorKey, QStringLiteral("")}}, 11, QStringLiteral("")},
        RuleCase{"missingColour", {{DataManager::FontColorKey, QVariant()}}, 11,
                 QStringLiteral("color : #(null) !important;")},
        RuleCase{"background", {}, 3, QStringLiteral("background-color: #f5f0e1 !important;")},
        RuleCase{"backgroundEverywhere", {}, 12, QStringLiteral("background-color: #f5f0e1 !important;")},
        RuleCase{"noBackground", {{DataManager::BackColorKey, QStringLiteral("")}}, 5, QStringLiteral("")},
        RuleCase{"fontFace", {}, 13,
                 QStringLiteral("@font-face { font-family:'Nanum Myeongjo'; src: url('%1'); }").arg(FontUrl)},
        RuleCase{"noFontPath", {{DataManager::FontPathKey, QStringLiteral("")}}, 13, QStringLiteral("")},
        // Only fonts below the user's cache folder are served; others apply by family name.
        RuleCase{"systemFontPath",
                 {{DataManager::FontPathKey, QStringLiteral("/usr/share/fonts/truetype/nanum/NanumGothic.ttf")}}, 13,
                 QStringLiteral("")},
        RuleCase{"fontPathLeavingTheCache", {{DataManager::FontPathKey, QStringLiteral("../fonts/nanum.ttf")}}, 13,
                 QStringLiteral("")},
        RuleCase{"familyWithoutAServedFile",
                 {{DataManager::FontPathKey, QStringLiteral("/usr/share/fonts/truetype/nanum/NanumGothic.ttf")}}, 14,
                 QStringLiteral("font-family : 'Nanum Myeongjo', serif !important; font-weight: bold !important;")},
        RuleCase{"notAFontFile", {{DataManager::FontPathKey, QStringLiteral("fonts/nanum.css")}}, 13, QStringLiteral("")},
        RuleCase{"familyAndWeight", {}, 14,
                 QStringLiteral("font-family : 'Nanum Myeongjo', serif !important; font-weight: bold !important;")},
        RuleCase{"familyOnly", {{DataManager::FontWeightKey, QStringLiteral("")}}, 14,
                 QStringLiteral("font-family : 'Nanum Myeongjo', serif !important;")},
        RuleCase{"weightOnly", {{DataManager::FontKey, QStringLiteral("")}}, 14,
                 QStringLiteral("font-weight: bold !important;")},
        RuleCase{"noFontRule", {{DataManager::FontKey, QStringLiteral("")}, {DataManager::FontWeightKey, QStringLiteral("")}},
                 14, QStringLiteral("")},
        // A font never chosen is no font, as the empty text is: the book shows
        // in the same fonts whichever of the two the store holds.
        RuleCase{"missingFont", {{DataManager::FontKey, QVariant()}, {DataManager::FontWeightKey, QStringLiteral("")}},
                 14, QStringLiteral("")},
        RuleCase{"nullFont", {{DataManager::FontKey, QString()}, {DataManager::FontWeightKey, QString()}}, 14,
                 QStringLiteral("")},
        RuleCase{"missingWeight", {{DataManager::FontWeightKey, QVariant()}}, 14,
                 QStringLiteral("font-family : 'Nanum Myeongjo', serif !important;")},
        RuleCase{"missingFontPath", {{DataManager::FontPathKey, QString()}}, 13, QStringLiteral("")},
        RuleCase{"left", {{DataManager::TextAlignKey, 0}}, 16, QStringLiteral("text-align: left !important;")},
        RuleCase{"center", {{DataManager::TextAlignKey, 1}}, 16, QStringLiteral("text-align: center !important;")},
        RuleCase{"right", {{DataManager::TextAlignKey, 2}}, 16, QStringLiteral("text-align: right !important;")},
        RuleCase{"justify", {}, 16,
                 QStringLiteral("text-align: justify !important;text-align-last: justify !important;word-break : normal !important")},
        RuleCase{"bookAlignment", {{DataManager::TextAlignKey, 4}}, 16, QStringLiteral("")},
        RuleCase{"unknownAlignment", {{DataManager::TextAlignKey, 9}}, 16, QStringLiteral("")},
        RuleCase{"lineHeight", {}, 17, QStringLiteral("line-height: 3.000000em !important;")},
        RuleCase{"noLineHeight", {{DataManager::LineHeightKey, 0.0f}}, 17, QStringLiteral("")},
        RuleCase{"paragraphSpacing", {}, 18, QStringLiteral("margin-bottom: 0.500000em !important;")},
        RuleCase{"noParagraphSpacing", {{DataManager::ParagraphMarginKey, 0}}, 18, QStringLiteral("")},
        RuleCase{"indent", {}, 19, QStringLiteral("text-indent: 1.000000em !important;")},
        RuleCase{"noIndent", {{DataManager::ParagraphIndentKey, 0}}, 19, QStringLiteral("")},
        RuleCase{"fontSize", {{DataManager::FontSizeKey, QStringLiteral("90")}}, 4, QStringLiteral("90")},
        RuleCase{"fixedMark", {}, 15, QStringLiteral("#000FFFF")},
        RuleCase{"script", {}, 22, ScriptUrl}),
    [](const ::testing::TestParamInfo<RuleCase> &info) { return std::string(info.param.name); });

TEST_F(SpinePageBuilderTest, GlobalSettingsWhenTheBookUsesThem)
{
    QVariantMap book = readerSettings();
    // The book keeps its own colour 333333 and alignment 3 in the store. The flag alone makes the
    // builder take the global record, so the page shows 102030 and alignment 2, which is right.
    book.insert(DataManager::UseGlobalConfigKey, true);
    store(book);
    DataManager::sharedManager()->setGlobalConfig(QStringLiteral("102030"), DataManager::FontColorKey);
    DataManager::sharedManager()->setGlobalConfig(2, DataManager::TextAlignKey);
    const QMap<int, QString> page = arguments(builder->_htmlAtSpine(1, 500));
    EXPECT_EQ(page.value(11), QStringLiteral("color : #102030 !important;"));
    EXPECT_EQ(page.value(16), QStringLiteral("text-align: right !important;"));
}

TEST_F(SpinePageBuilderTest, KeepStyleTemplate)
{
    QVariantMap settings = readerSettings();
    settings.insert(DataManager::KeepBookStyleKey, true);
    settings.insert(DataManager::FontSizeKey, 80);
    store(settings);
    const QMap<int, QString> page = arguments(builder->_htmlAtSpine(0, 640));
    // Ten arguments show that the keep-style template was chosen, as the other has 24. The check
    // is fatal because the numbers have other meanings here: 3 is the font size and 9 the body's
    // attributes, where the full template has the background rule at 3 and the font size at 4.
    ASSERT_EQ(page.size(), 10);
    EXPECT_EQ(page.value(3), QStringLiteral("80"));
    EXPECT_EQ(page.value(4), QStringLiteral(""));
    // The width passed to the build, 640, arrives at both 5 and 7.
    EXPECT_EQ(page.value(5), QStringLiteral("640"));
    EXPECT_EQ(page.value(7), QStringLiteral("640"));
    EXPECT_EQ(page.value(8), ScriptUrl);
    EXPECT_EQ(page.value(9), QStringLiteral(" class=\"chapter\" dir=\"ltr\""));
    EXPECT_TRUE(page.value(2).contains(QStringLiteral("page-break-before: always")));
    EXPECT_EQ(builder->m_nFontSize, 80);
}

TEST_F(SpinePageBuilderTest, NoPageForBadItems)
{
    store(readerSettings());
    const QString before = builder->strBaseHtmlPath;
    // The order of the items matters: the path checked after the loop is the one left by the last
    // call that set it, and the item with none.xhtml comes from this list.
    for (int spine : {-1, 5, 2, 3, 4})
        EXPECT_TRUE(builder->_htmlAtSpine(spine, 500).isNull()) << spine;
    EXPECT_EQ(builder->strBaseHtmlPath.endsWith(QStringLiteral("none.xhtml.html")), true)
        << "an unreadable file still names the page it was meant for";
    EXPECT_NE(builder->strBaseHtmlPath, before);
}

TEST_F(SpinePageBuilderTest, SplitsHeadAndBody)
{
    const QString html = readText(bookFolder + QStringLiteral("/OEBPS/Text/chapter1.xhtml"));
    const auto parts = JOVSpinePageBuilder::_htmlToXPath(html);
    ASSERT_TRUE(parts);
    // The head keeps the title, the meta element, the print.css link and the untyped style. The
    // four sheets that the StyleSheetLinks test gets from this same document are not among them,
    // since their text reaches the page by way of the CSS argument instead. Elements are written
    // out with explicit end tags, even meta and link.
    EXPECT_EQ(parts->head_attr.toStdString(),
              "<title>Loomings & \"Whales\"</title>"
              "<meta charset=\"utf-8\"></meta>"
              "<link href=\"../Styles/print.css\" rel=\"stylesheet\"></link>"
              "<style>p.untyped { color: blue; }</style>");
    EXPECT_EQ(parts->body_attr, QStringLiteral(" class=\"chapter\" dir=\"ltr\""));
    EXPECT_EQ(parts->body_html.toStdString(),
              "\n<h1 id=\"c1\">Chapter 1. Loomings.</h1>\n<p>Call me Ishmael.</p>\n");
}

TEST_F(SpinePageBuilderTest, SplitEdges)
{
    // A null text gives no result, whereas a text without head or body tags still gives one with
    // empty attributes, so callers must tell the two apart through the optional.
    EXPECT_FALSE(JOVSpinePageBuilder::_htmlToXPath(QString()));
    const auto bare = JOVSpinePageBuilder::_htmlToXPath(QStringLiteral("<p>no head, no body tags</p>"));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->head_attr, QStringLiteral(""));
    EXPECT_EQ(bare->body_attr, QStringLiteral(""));
    const auto quoted = JOVSpinePageBuilder::_htmlToXPath(
        QStringLiteral("<html><head><meta name='q' content='a \"b\" &amp; c'/></head><body></body></html>"));
    ASSERT_TRUE(quoted);
    // Attributes are rewritten with double quotes whatever the source used. The inner quotation
    // marks therefore turn into &quot;, or they would end the value early, and the ampersand stays
    // an entity.
    EXPECT_EQ(quoted->head_attr, QStringLiteral("<meta name=\"q\" content=\"a &quot;b&quot; &amp; c\"></meta>"));
    EXPECT_EQ(quoted->body_html, QStringLiteral(""));
}

TEST_F(SpinePageBuilderTest, StyleSheetLinks)
{
    const QString html = readText(bookFolder + QStringLiteral("/OEBPS/Text/chapter1.xhtml"));
    // The addresses come back as the document wrote them, in document order. A sheet outside the
    // book or one that does not exist is still listed at this step; such sheets are left out
    // later, when the page is built.
    EXPECT_EQ(JOVSpinePageBuilder::_htmlToHeadLink(html).value(),
              (QStringList{QStringLiteral("../Styles/book.css"), QStringLiteral("../../../outside.css"),
                           QStringLiteral("../Styles/latin1.css"), QStringLiteral("../Styles/absent.css")}));
    EXPECT_FALSE(JOVSpinePageBuilder::_htmlToHeadLink(QString()));
}

// As a browser applies them: persistent sheets (rel "stylesheet" without a
// title) and the preferred set (the first title met); never an alternate
// sheet, which is the reader's to choose.
TEST(StyleSheetLinkTest, OnlyPersistentAndPreferredSheetsApply)
{
    struct Case {
        const char *what;
        QByteArray links;
        QStringList applied;
    };
    // In the second case "Vertical" is the first title met and becomes the preferred set, so
    // v1.css and v2.css apply, h.css with its other title does not, and the untitled common.css
    // applies in any case. The result keeps document order. The rel value is read as words without
    // regard to case or outer spaces, and a link without rel is no style sheet.
    const Case cases[] = {
        {"an alternate night sheet beside the book's own",
         "<link rel=\"stylesheet\" type=\"text/css\" href=\"day.css\"/>"
         "<link rel=\"alternate stylesheet\" type=\"text/css\" title=\"Night\" href=\"night.css\"/>",
         {QStringLiteral("day.css")}},
        {"a horizontal set beside the preferred vertical one",
         "<link rel=\"stylesheet\" type=\"text/css\" title=\"Vertical\" href=\"v1.css\"/>"
         "<link rel=\"stylesheet\" type=\"text/css\" title=\"Horizontal\" href=\"h.css\"/>"
         "<link rel=\"stylesheet\" type=\"text/css\" href=\"common.css\"/>"
         "<link rel=\"stylesheet\" type=\"text/css\" title=\"Vertical\" href=\"v2.css\"/>",
         {QStringLiteral("v1.css"), QStringLiteral("common.css"), QStringLiteral("v2.css")}},
        {"rel in capitals and with spaces",
         "<link rel=\" StyleSheet \" type=\"text/css\" href=\"a.css\"/>", {QStringLiteral("a.css")}},
        {"an alternate sheet without a title, a link that is no sheet",
         "<link rel=\"alternate stylesheet\" type=\"text/css\" href=\"alt.css\"/>"
         "<link type=\"text/css\" href=\"norel.css\"/><link rel=\"icon\" type=\"text/css\" href=\"icon.css\"/>",
         {}},
    };
    for (const Case &c : cases) {
        // The links are placed in a complete XHTML document, as the function takes the text of a
        // whole page.
        const QString html = QString::fromUtf8("<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>t</title>" + c.links
                                               + "</head><body><p>x</p></body></html>");
        EXPECT_EQ(JOVSpinePageBuilder::_htmlToHeadLink(html).value(), c.applied) << c.what;
    }
}

TEST_F(SpinePageBuilderTest, InlinesOnlyReadableStyleSheetsInsideTheBook)
{
    store(readerSettings());
    // Argument 2 carries the gathered CSS. As sheets are inlined as text, the checks look for a
    // rule known from each sheet, not for file names. The link ../../../outside.css climbs from
    // OEBPS/Text through OEBPS and the book folder to the folder beside the book, so it must be
    // left out, and leaving it out must not stop the other sheets.
    const QString css = arguments(builder->_htmlAtSpine(0, 500)).value(2);
    EXPECT_TRUE(css.contains(QStringLiteral("h1 {"))) << "book.css from the sibling folder";
    EXPECT_FALSE(css.contains(QStringLiteral("display: none"))) << "a sheet outside the book";
    EXPECT_FALSE(css.contains(QStringLiteral("Caf"))) << "a sheet that is not UTF-8";
    EXPECT_FALSE(css.contains(QStringLiteral("color: green"))) << "type in capitals is not inlined";
    EXPECT_FALSE(css.contains(QStringLiteral("p.typed"))) << "a typed style element is dropped";
}

TEST_F(SpinePageBuilderTest, RepairsFontFaces)
{
    store(readerSettings());
    // A @font-face rule whose file cannot be found is dropped as a whole, while its neighbours
    // stay. Keeping two families that share one file matters because a check by file name alone
    // would lose the bold one.
    const QString css = arguments(builder->_htmlAtSpine(0, 500)).value(2);
    EXPECT_TRUE(css.contains(QStringLiteral("\"Book\"")));
    EXPECT_TRUE(css.contains(QStringLiteral("\"Book Bold\""))) << "a second rule naming the same file stays";
    EXPECT_FALSE(css.contains(QStringLiteral("\"Gone\""))) << "missing font file";
    EXPECT_TRUE(css.contains(QStringLiteral("\"Quoted\""))) << "quotation marks belong to the url(), not to the file name";
    EXPECT_TRUE(css.contains(QStringLiteral("page-break-before: always")));
    EXPECT_FALSE(css.contains(QStringLiteral("-webkit-column-break")));
}

TEST_F(SpinePageBuilderTest, FontOutsideTheBookCountsAsMissing)
{
    store(readerSettings());
    // The page is built first so that the builder has a current document path, against which
    // _fontFaceFix resolves the url(). The address then leads out of the book folder, and the
    // whole rule goes, leaving an empty string.
    builder->_htmlAtSpine(0, 500);
    const QString css = QStringLiteral("@font-face { font-family: X; src: url(../../../outside.css); }");
    EXPECT_EQ(builder->_fontFaceFix(css, QString()), QStringLiteral(""));
}

struct PathCase {
    QString base;
    QString relative;
    QString expected;
};

TEST(PathFixTest, ResolvesAgainstTheFolder)
{
    const QString folder = TestEnvironment::fixturesPath() + QStringLiteral("/engine/builder/book/OEBPS/Text");
    // The base may be a folder or a document, and a document's name is removed even if no such
    // file exists. left(size - 5) cuts "/Text" from the folder to get the expected sibling.
    // Repeated slashes collapse to one, and ".." stops at the root: from /a/b the four steps up in
    // "../../../../x" end at /x. An empty relative path gives the folder itself.
    const PathCase cases[] = {
        {folder, QStringLiteral("../Styles/a.css"), folder.left(folder.size() - 5) + QStringLiteral("/Styles/a.css")},
        {folder + QStringLiteral("/chapter1.xhtml"), QStringLiteral("img/x.png"), folder + QStringLiteral("/img/x.png")},
        {folder + QStringLiteral("/no-such.html"), QStringLiteral("a//b"), folder + QStringLiteral("/a/b")},
        {QStringLiteral("/a/b/c.html"), QStringLiteral("../../../../x"), QStringLiteral("/x")},
        {QStringLiteral("/a/b/c.html"), QStringLiteral(""), QStringLiteral("/a/b")},
    };
    for (const PathCase &c : cases)
        EXPECT_EQ(JOVSpinePageBuilder::_pathFix(c.base, c.relative), c.expected) << c.relative.toStdString();
}

TEST_F(SpinePageBuilderTest, PreviewUsesTheChosenRecord)
{
    store(readerSettings());
    auto bookConfig = std::make_shared<JOVePubConfig>();
    // The flag in the book's record decides which of the two records is used: the book says ff0000
    // and the global record 00ff00, and the page must show the latter.
    bookConfig->setUseGlobalConfig(true);
    bookConfig->setFontColor(QStringLiteral("ff0000"));
    auto global = std::make_shared<JOVePubConfig>();
    global->setFontColor(QStringLiteral("00ff00"));
    global->setFont(QStringLiteral("G"));
    global->setFontPath(QStringLiteral("g.ttf"));
    global->setFontSize(140);
    global->setLineHeight(1.25f);
    // 7 is neither the stored 120 nor the preview's 140, so the check below can tell that a
    // preview leaves the reader's font size alone.
    builder->m_nFontSize = 7;
    const QMap<int, QString> page = arguments(builder->_htmlAtSpineWithConfig(bookConfig, global, 0, 500));
    EXPECT_EQ(page.value(11), QStringLiteral("color : #00ff00 !important;"));
    EXPECT_EQ(page.value(13), QStringLiteral("@font-face { font-family:'G'; src: url('kavoengine:/fonts/g.ttf'); }"));
    EXPECT_EQ(page.value(4), QStringLiteral("140"));
    EXPECT_EQ(page.value(17), QStringLiteral("line-height: 2.500000em !important;"));
    // No background colour was set on this record, and the rule prints that as "#(null)", as it
    // does for a missing colour in the store.
    EXPECT_EQ(page.value(12), QStringLiteral("background-color: #(null) !important;"));
    EXPECT_TRUE(page.value(2).contains(QStringLiteral("\"Book\""))) << "fonts resolve against the same folder";
    EXPECT_EQ(builder->m_nFontSize, 7);
    EXPECT_EQ(builder->GetCurrentHtmlPathForPreview(), bookFolder + QStringLiteral("/OEBPS/Text"));
    // After a preview the current path is the folder of the document; a normal build has to put
    // the document's own path back.
    builder->_htmlAtSpine(0, 500);
    EXPECT_TRUE(builder->GetCurrentHtmlPathForPreview().endsWith(QStringLiteral("/chapter1.xhtml.html")));
}

// Copies a folder with everything in it.
void copyFolder(const QString &from, const QString &to)
{
    // mkpath also creates missing parents, so the target may lie several levels deep. QFile::copy
    // does not replace an existing file, so the target should be a new folder.
    QDir().mkpath(to);
    const QDir source(from);
    for (const QString &name : source.entryList(QDir::Files))
        QFile::copy(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name);
    // NoDotAndDotDot is what ends the recursion: with "." in the list the function would call
    // itself on the same folder again and again.
    for (const QString &name : source.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        copyFolder(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name);
}

TEST(SpinePageBuilderFolderTest, BookFolderNamesAreTakenAsTheyAre)
{
    // A book unpacked from "C++ 100%.epub": only the manifest's address is
    // an encoded text, never the folder the book lies in.
    DataManager::resetSharedManager();
    // The folder name holds a literal "%25" and plus signs. If the builder decoded the whole path,
    // "%25" would shrink to "%" and the document would not be found; decoding belongs to the
    // manifest's address only.
    const QString folder = TestEnvironment::freshFolder(QStringLiteral("plus")) + QStringLiteral("/C++ 100%25");
    copyFolder(TestEnvironment::fixturesPath() + QStringLiteral("/engine/builder/book"), folder);
    auto content = std::make_shared<JOVePubContent>();
    content->setBookId(QStringLiteral("plus-book"));
    content->setContentPath(folder);
    DataManager::sharedManager()->LoadData(content->BookId());
    JOVePubParser parser;
    parser.initBook(folder, QStringLiteral("EPUB"));
    ASSERT_TRUE(parser.parseContent()) << parser.strErrorMsg().toStdString();
    JOVSpinePageBuilder builder(PageTemplate, KeepStyleTemplate, ScriptUrl);
    builder.setBook(content, &parser);
    EXPECT_FALSE(builder._htmlAtSpine(1, 500).isNull());
    EXPECT_EQ(builder.strBaseOrgHtmlPath,
              JOVURLProtocol::percentEncodedPath(folder + QStringLiteral("/OEBPS/Text/plain.xhtml")));
}

TEST_F(SpinePageBuilderTest, PreviewNeedsAShownItem)
{
    auto config = std::make_shared<JOVePubConfig>();
    // Nothing has been loaded into a view in this test, so there is no shown item to preview and a
    // null text is expected, even though both records are given.
    EXPECT_TRUE(builder->GetCurrentHtmlForPreview(config, config, 500, nullptr).isNull());
}

TEST(PageTemplateTest, EngineTemplatesTakeTheirArguments)
{
    const JOVSpinePageBuilder builder;
    // The count has to match what the builder passes, because stringWithFormat returns null when
    // arguments run short, and the whole page would be lost with it.
    EXPECT_EQ(JOVSpinePageBuilder::argumentCount(builder.m_strTemplateHtml), 24);
    EXPECT_EQ(JOVSpinePageBuilder::argumentCount(builder.m_strTemplateOrgHtml), 10);
    EXPECT_EQ(builder.m_JsPath, JOVURLProtocol::scriptURL());
    // Only the engine's own script may run in a page.
    for (const QString &page : {builder.m_strTemplateHtml, builder.m_strTemplateOrgHtml})
        EXPECT_TRUE(page.contains(QStringLiteral("script-src kavoengine:;")));
}

TEST(PageTemplateTest, FormatsConversions)
{
    // "%%" gives one percent sign and uses up no argument, so two arguments are enough for this
    // format.
    EXPECT_EQ(JOVSpinePageBuilder::stringWithFormat(QStringLiteral("a%@b%dc%%"), {QStringLiteral("X"), 12}),
              QStringLiteral("aXb12c%"));
    EXPECT_TRUE(JOVSpinePageBuilder::stringWithFormat(QStringLiteral("%@%@"), {QStringLiteral("X")}).isNull());
    // Inserted text is not scanned for conversions again. Book text that happens to contain "%d"
    // or "%@" thus passes through unchanged and takes no later argument.
    EXPECT_EQ(JOVSpinePageBuilder::stringWithFormat(QStringLiteral("%@"), {QStringLiteral("%d%@")}),
              QStringLiteral("%d%@"));
}

} // namespace

namespace {

// A small book written straight into a folder: an SVG page, pictures in the
// spine with and without a fallback, "C++.xhtml", a right-to-left chapter
// and a chapter whose style sheet and fonts lie in a folder of their own.
class GeneratedBookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DataManager::resetSharedManager();
        EpubFixture book;
        // Clears the fixture's file list so that the book holds just the files added below.
        book.files.clear();
        book.files["META-INF/container.xml"] = EpubFixture::containerFor("OEBPS/content.opf");
        // The tests address spine items by position: svg is 0, pic 1, picfb 2, plus 3, rtl 4,
        // fonts 5, djvu 6 and label 7, so a new item belongs at the end. The fallbacks picfb,
        // loop, alt and back to picfb form a circle on purpose, and following them must come to an
        // end.
        book.files["OEBPS/content.opf"] = EpubFixture::package(
            "3.0", "<dc:identifier>generated</dc:identifier>",
            "<item id=\"svg\" href=\"text/cover.svg\" media-type=\"image/svg+xml\"/>"
            "<item id=\"pic\" href=\"images/p%201.jpg\" media-type=\"image/jpeg\"/>"
            "<item id=\"picfb\" href=\"images/p2.png\" media-type=\"image/png\" fallback=\"loop\"/>"
            "<item id=\"loop\" href=\"images/p3.gif\" media-type=\"image/gif\" fallback=\"alt\"/>"
            "<item id=\"alt\" href=\"text/alt.xhtml\" media-type=\"application/xhtml+xml\" fallback=\"picfb\"/>"
            "<item id=\"plus\" href=\"text/C++.xhtml\" media-type=\"application/xhtml+xml\"/>"
            "<item id=\"rtl\" href=\"text/rtl.xhtml\" media-type=\"application/xhtml+xml\"/>"
            "<item id=\"fonts\" href=\"text/fonts.xhtml\" media-type=\"application/xhtml+xml\"/>"
            "<item id=\"djvu\" href=\"images/p5.djvu\" media-type=\"image/vnd.djvu\" fallback=\"alt\"/>"
            "<item id=\"label\" href=\"text/label.svg\" media-type=\"image/svg+xml\"/>",
            "",
            "<itemref idref=\"svg\"/><itemref idref=\"pic\"/><itemref idref=\"picfb\"/><itemref idref=\"plus\"/>"
            "<itemref idref=\"rtl\"/><itemref idref=\"fonts\"/><itemref idref=\"djvu\"/><itemref idref=\"label\"/>");
        // Two processing instructions link sheets, with the attributes in a different order and
        // different quotes. Just the first is CSS; the second names an XSL sheet, which must not
        // reach the page.
        book.files["OEBPS/text/label.svg"] =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<?xml-stylesheet type=\"text/css\" href=\"../styles/label.css\"?>\n"
            "<?xml-stylesheet href='../styles/print.xsl' type='text/xsl'?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 600 800\"><text x=\"10\" y=\"40\">Two words</text></svg>\n";
        // The font address is relative to the sheet, so it means OEBPS/styles/fonts/label.ttf, not
        // a file beside the SVG document.
        book.files["OEBPS/styles/label.css"] =
            "@font-face { font-family: \"Label\"; src: url(fonts/label.ttf); }\ntext { font-family: \"Label\"; }\n";
        book.files["OEBPS/styles/fonts/label.ttf"] = "font";
        book.files["OEBPS/text/cover.svg"] =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" viewBox=\"0 0 600 800\">"
            "<image width=\"600\" height=\"800\" xlink:href=\"../images/p2.png\"/></svg>\n";
        // The name on disk has a real space, while the manifest writes it as "%20", so the item is
        // found only after its address is decoded.
        book.files["OEBPS/images/p 1.jpg"] = "jpeg";
        book.files["OEBPS/images/p2.png"] = "png";
        book.files["OEBPS/text/alt.xhtml"] = page("", "<p>The picture in words.</p>");
        book.files["OEBPS/text/C++.xhtml"] = page("", "<p>A plus page.</p>");
        // The root carries a class beside its direction and languages, to show that the class is
        // not taken over with them.
        book.files["OEBPS/text/rtl.xhtml"] =
            "<html xmlns=\"http://www.w3.org/1999/xhtml\" dir=\"rtl\" lang=\"ar\" xml:lang=\"ar\" class=\"x\">"
            "<head><title>r</title></head><body><p>نص</p></body></html>";
        book.files["OEBPS/text/fonts.xhtml"] =
            page("<link href=\"../styles/sub/main%20sheet.css\" rel=\"stylesheet\" type=\"text/css\"/>", "<p>Fonts.</p>");
        // Four kinds of address in one sheet: a font that exists, a font that does not, a font
        // held in a data: URL, and a picture with a query. All but the data: URL are relative to
        // OEBPS/styles/sub, two levels below the folder that text/ lies in.
        book.files["OEBPS/styles/sub/main sheet.css"] =
            "@font-face { font-family: \"Kept\"; src: url(\"fonts/kept.ttf\") format(\"truetype\"); }\n"
            "@font-face { font-family: \"Gone\"; src: url(fonts/gone.ttf); }\n"
            "@font-face { font-family: \"Inline\"; src: url(data:font/ttf;base64,AAAA); }\n"
            "body { background: url('../../images/p2.png?v=1'); }\n";
        book.files["OEBPS/styles/sub/fonts/kept.ttf"] = "font";
        folder = TestEnvironment::freshFolder(QStringLiteral("generated")) + QStringLiteral("/book");
        ASSERT_TRUE(book.writeFolder(folder));

        content = std::make_shared<JOVePubContent>();
        content->setBookId(QStringLiteral("generated"));
        content->setContentPath(folder);
        DataManager::sharedManager()->LoadData(content->BookId());
        parser.initBook(folder, QStringLiteral("EPUB"));
        ASSERT_TRUE(parser.parseContent()) << parser.strErrorMsg().toStdString();
        builder = std::make_unique<JOVSpinePageBuilder>(PageTemplate, KeepStyleTemplate, ScriptUrl);
        builder->setBook(content, &parser);
    }

    // Wraps a head fragment and a body fragment in a small XHTML document. The parts are inserted
    // unescaped, so they must already be well-formed markup.
    static QByteArray page(const QByteArray &head, const QByteArray &body)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>t</title>"
            + head + "</head><body>" + body + "</body></html>\n";
    }

    QString folder;
    std::shared_ptr<JOVePubContent> content;
    JOVePubParser parser;
    std::unique_ptr<JOVSpinePageBuilder> builder;
};

} // namespace

TEST_F(GeneratedBookTest, EverySpineItemHasAPage)
{
    struct Case {
        const char *what;
        int spine;
        QString bodyStart;
        QString pagePath;
    };
    // A picture becomes an img element whose address is relative to the picture's own folder, so
    // "p 1.jpg" is written as "p%201.jpg" without a folder. Item 2 is a PNG, which a page can
    // show, so its fallback is not followed. Item 6 is a DjVu file, so its fallback alt.xhtml
    // supplies both the body and the path.
    const Case cases[] = {
        {"SVG document keeps its root", 0, QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\""),
         QStringLiteral("/OEBPS/text/cover.svg")},
        {"picture without fallback", 1, QStringLiteral("<img src=\"p%201.jpg\""), QStringLiteral("/OEBPS/images/p 1.jpg")},
        {"picture with a fallback document is shown as the picture", 2, QStringLiteral("<img src=\"p2.png\""),
         QStringLiteral("/OEBPS/images/p2.png")},
        {"picture of a kind the page cannot show falls back to its document", 6,
         QStringLiteral("<p>The picture in words.</p>"), QStringLiteral("/OEBPS/text/alt.xhtml")},
        {"plus sign in the file name", 3, QStringLiteral("<p>A plus page.</p>"), QStringLiteral("/OEBPS/text/C++.xhtml")},
    };
    for (const Case &c : cases) {
        const QMap<int, QString> page = arguments(builder->_htmlAtSpine(c.spine, 500));
        EXPECT_TRUE(page.value(24).startsWith(c.bodyStart)) << c.what << ": " << page.value(24).toStdString();
        // Read straight after the build, because the next build overwrites the path.
        EXPECT_EQ(builder->strBaseOrgHtmlPath, JOVURLProtocol::percentEncodedPath(folder + c.pagePath)) << c.what;
    }
    // The link inside the SVG stays relative and unchanged, which fits a page path that lies in
    // the SVG's own folder.
    EXPECT_TRUE(arguments(builder->_htmlAtSpine(0, 500)).value(24).contains(QStringLiteral("xlink:href=\"../images/p2.png\"")));
}

TEST_F(GeneratedBookTest, TheRootKeepsItsDirectionAndLanguage)
{
    const auto parts = JOVSpinePageBuilder::_htmlToXPath(
        QString::fromUtf8(TestEnvironment::readFile(folder + QStringLiteral("/OEBPS/text/rtl.xhtml"))));
    ASSERT_TRUE(parts);
    // The class "x" on the source's root is left out; just the direction and the two language
    // attributes are kept, in source order.
    EXPECT_EQ(parts->html_attr, QStringLiteral(" dir=\"rtl\" lang=\"ar\" xml:lang=\"ar\""));

    // The engine's own templates carry them on the page's root.
    JOVSpinePageBuilder engineTemplates;
    engineTemplates.setBook(content, &parser);
    for (bool keepStyle : {false, true}) {
        // The same chapter is built once with each engine template, as this flag selects between
        // them.
        DataManager::sharedManager()->setContent(content, QVariantMap{{DataManager::KeepBookStyleKey, keepStyle}});
        const QString html = engineTemplates._htmlAtSpine(4, 500);
        EXPECT_TRUE(html.contains(QStringLiteral("<html dir=\"rtl\" lang=\"ar\" xml:lang=\"ar\">"))) << keepStyle;
        // One root in the result shows that the attributes moved to the template's html element
        // and that the source's own root was not nested inside it.
        EXPECT_EQ(html.count(QStringLiteral("<html")), 1) << keepStyle;
    }
}

TEST_F(GeneratedBookTest, StyleSheetUrlsResolveAgainstTheSheet)
{
    // Once inlined, CSS resolves its addresses against the page and not against the sheet, so they
    // are rewritten. From OEBPS/styles/sub, fonts/kept.ttf becomes ../styles/sub/fonts/kept.ttf as
    // seen from OEBPS/text, and ../../images/p2.png?v=1 becomes ../images/p2.png?v=1. Quotes
    // around an address, the format() hint and the query survive, and the data: URL is not
    // touched.
    const QString css = arguments(builder->_htmlAtSpine(5, 500)).value(2);
    EXPECT_TRUE(css.contains(QStringLiteral("url(\"../styles/sub/fonts/kept.ttf\") format(\"truetype\")"))) << css.toStdString();
    EXPECT_FALSE(css.contains(QStringLiteral("\"Gone\""))) << "missing font file";
    EXPECT_TRUE(css.contains(QStringLiteral("url(data:font/ttf;base64,AAAA)"))) << "a font inside the sheet";
    EXPECT_TRUE(css.contains(QStringLiteral("url('../images/p2.png?v=1')"))) << css.toStdString();
}

// An SVG spine document links its style sheets with <?xml-stylesheet?>:
// they reach the page with their fonts, as an XHTML document's links do.
TEST_F(GeneratedBookTest, AnSvgDocumentKeepsItsLinkedStyleSheets)
{
    // Selects the full template, since argument 24, the body, does not exist in the ten-argument
    // one.
    DataManager::sharedManager()->setContent(content, QVariantMap{{DataManager::KeepBookStyleKey, false}});
    const QMap<int, QString> page = arguments(builder->_htmlAtSpine(7, 500));
    EXPECT_TRUE(page.value(24).startsWith(QStringLiteral("<svg"))) << page.value(24).toStdString();
    const QString css = page.value(2);
    // The same rewriting applies here: fonts/label.ttf in the styles folder is
    // ../styles/fonts/label.ttf from the text folder, where the SVG lies.
    EXPECT_TRUE(css.contains(QStringLiteral("src: url(../styles/fonts/label.ttf)"))) << css.toStdString();
    EXPECT_TRUE(css.contains(QStringLiteral("text { font-family: \"Label\"; }"))) << css.toStdString();
    EXPECT_FALSE(css.contains(QStringLiteral("xsl")));
}

TEST(SpinePageSplitTest, OnlyADocumentWhoseRootIsSvgIsTakenWhole)
{
    struct Case {
        const char *what;
        QString text;
        QString body;
    };
    // The first root element decides, so the "<html>" inside a leading comment and the ">" inside
    // the document type must not mislead the search. An HTML parser ignores the slash in <span/>
    // and would put the following text inside the span, so such elements get an end tag; void
    // elements and SVG or MathML content need none. Inside foreignObject the HTML rule holds
    // again, until a nested svg suspends it, while an empty <svg:foreignObject/> opens nothing, so
    // the <g/> after it stays as written.
    const Case cases[] = {
        {"SVG after a declaration, a comment and a document type",
         QStringLiteral("<?xml version=\"1.0\"?>\n<!-- <html> -->\n<!DOCTYPE svg [<!ENTITY a \"b\">]>\n"
                        "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"1\" height=\"1\"/></svg>"),
         QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"1\" height=\"1\"/></svg>")},
        {"prefixed SVG root",
         QStringLiteral("<s:svg xmlns:s=\"http://www.w3.org/2000/svg\"><s:circle r=\"1\"/></s:svg>"),
         QStringLiteral("<s:svg xmlns:s=\"http://www.w3.org/2000/svg\"><s:circle r=\"1\"/></s:svg>")},
        {"XHTML page holding an inline SVG",
         QStringLiteral("<html xmlns=\"http://www.w3.org/1999/xhtml\"><head/><body><svg><rect/></svg></body></html>"),
         QStringLiteral("<svg><rect/></svg>")},
        {"empty XHTML elements close, void ones and SVG and MathML content stay as written",
         QStringLiteral("<html xmlns=\"http://www.w3.org/1999/xhtml\"><head/><body>"
                        "<p>One<span class=\"pb\" id=\"p2\"/>two<a id='n1' title=\"a/b>c\" />three<br/><img src=\"x.png\" /></p>"
                        "<div class=\"gap\"/><!-- <b/> --><svg><g><rect/></g></svg><m:math><m:mspace/></m:math><p>four</p>"
                        "</body></html>"),
         QStringLiteral("<p>One<span class=\"pb\" id=\"p2\"></span>two<a id='n1' title=\"a/b>c\" ></a>three<br/>"
                        "<img src=\"x.png\" /></p><div class=\"gap\"></div><!-- <b/> --><svg><g><rect/></g></svg>"
                        "<m:math><m:mspace/></m:math><p>four</p>")},
        {"the HTML inside an SVG foreignObject closes its empty elements, the SVG around it stays",
         QStringLiteral("<html xmlns=\"http://www.w3.org/1999/xhtml\"><head/><body>"
                        "<svg><foreignObject width=\"10\" height=\"10\"><div><span id=\"a\"/>text<br/>"
                        "<svg><rect/></svg><a id=\"b\"/></div></foreignObject><circle/><svg:foreignObject/><g/></svg>"
                        "<p>After<span/></p></body></html>"),
         QStringLiteral("<svg><foreignObject width=\"10\" height=\"10\"><div><span id=\"a\"></span>text<br/>"
                        "<svg><rect/></svg><a id=\"b\"></a></div></foreignObject><circle/><svg:foreignObject/><g/></svg>"
                        "<p>After<span></span></p>")},
    };
    for (const Case &c : cases) {
        const auto parts = JOVSpinePageBuilder::_htmlToXPath(c.text);
        ASSERT_TRUE(parts) << c.what;
        EXPECT_EQ(parts->body_html.toStdString(), c.body.toStdString()) << c.what;
    }
}

// Orientation conditions of a book's style settle to the reading area's
// shape; nothing else in the text changes.
TEST(SettledOrientationTest, ConditionsHoldOrNeverHoldByTheAreaShape)
{
    // No area is portrait and landscape at once, so the first text can never hold, and a minimum
    // width of 0px holds for any area. Both are plain conditions, so they fit wherever the
    // original one stood.
    const QString never = QStringLiteral("(orientation: portrait) and (orientation: landscape)");
    const QString always = QStringLiteral("(min-width: 0px)");
    struct Case {
        QString css;
        bool landscape;
        QString settled;
    };
    // The condition is replaced where it stands, so "all and" before it and ", print" after it
    // remain valid. With landscape true, "(orientation: portrait)" turns into the text that never
    // holds; with landscape false it turns into the one that does. Capitals and spaces inside the
    // parentheses make no difference. A declaration named orientation, a CSS comment and other
    // media conditions come back unchanged.
    const QList<Case> cases{
        {QStringLiteral("@media all and (orientation:landscape) { p { font-family: sans-serif; } }"), true,
         QStringLiteral("@media all and ") + always + QStringLiteral(" { p { font-family: sans-serif; } }")},
        {QStringLiteral("@media all and (orientation:landscape) { p { font-family: sans-serif; } }"), false,
         QStringLiteral("@media all and ") + never + QStringLiteral(" { p { font-family: sans-serif; } }")},
        {QStringLiteral("@media ( Orientation : PORTRAIT ) { p {} }"), false, QStringLiteral("@media ") + always + " { p {} }"},
        {QStringLiteral("@media screen and (orientation: portrait), print { h1 {} }"), true,
         QStringLiteral("@media screen and ") + never + QStringLiteral(", print { h1 {} }")},
        {QStringLiteral("p { orientation: landscape; } /* (orientation) */"), true,
         QStringLiteral("p { orientation: landscape; } /* (orientation) */")},
        {QStringLiteral("@media (min-width: 40em) { p {} }"), true, QStringLiteral("@media (min-width: 40em) { p {} }")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.css.toStdString());
        EXPECT_EQ(JOVSpinePageBuilder::settledOrientation(c.css, c.landscape).toStdString(), c.settled.toStdString());
    }
}
