/*
 * Tests the path a book takes from an EPUB archive into the content folder, and the later parsing
 * of the unpacked book. EpubFixture and ZipFixture build archives in a work folder; importContent
 * unpacks one, reads container, package, contents and cover, and leaves a folder named after the
 * identifier or, when that is taken, after the file. A second parser given that folder through
 * initBook then runs parseContent. Results come from dictEpub on success and strErrorMsg on
 * failure, and contentItems shows whether something was left behind. The tests share the content
 * folder, so the fixture empties it before each one.
 */
#include "EpubFixture.h"
#include "JOVUnZip.h"
#include "JOVUtil.h"
#include "JOVePubParser.h"
#include "JOVePubParserDelegate.h"
#include "ZipFixture.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace {

class ImportTest : public ::testing::Test {
protected:
    // A book left by an earlier test would occupy its identifier's folder and change where the
    // next import lands.
    void SetUp() override
    {
        JOVePubParser::DeleteConfigCaches();
        work = TestEnvironment::freshFolder(QStringLiteral("import"));
    }

    QString write(const EpubFixture &book, const QString &name)
    {
        const QString path = work + QLatin1Char('/') + name;
        // EXPECT is used because the fatal ASSERT macros return without a value and compile only
        // in functions that return void.
        EXPECT_TRUE(book.write(path));
        return path;
    }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        // A failed ASSERT leaves only this helper; the calling test goes on with the failure
        // recorded.
        ASSERT_TRUE(TestEnvironment::writeFile(path, bytes)) << path.toStdString();
    }

    static QString content() { return JOVUtil::contentDirectory(); }
    static QStringList contentItems()
    {
        // Hidden entries are included so that staging folders such as .import-AbC123 count as
        // leftovers. The list comes back sorted by name, which lets tests compare it with a fixed
        // list.
        return QDir(content()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    static QString book(const char *name)
    {
        return TestEnvironment::fixturesPath() + QStringLiteral("/epub/") + QLatin1String(name);
    }

    QString work;
};

class ProgressDelegate : public JOVePubParserDelegate {
public:
    void parser(JOVePubParser *, float progress) override { steps << progress; }
    QList<float> steps;
};

} // namespace

TEST_F(ImportTest, ImportsABookAndDescribesIt)
{
    JOVePubParser parser;
    ASSERT_TRUE(parser.importContent(write(EpubFixture(), QStringLiteral("my book.epub")))) << qPrintable(parser.strErrorMsg());
    const QVariantMap book = parser.dictEpub();
    // The folder name is the identifier without its colons: urn:isbn:978-89-0000-000-1 becomes
    // urnisbn978-89-0000-000-1. The unchanged form stays available as dc:identifier.
    const QString id = QStringLiteral("urnisbn978-89-0000-000-1");
    EXPECT_EQ(book.value(QStringLiteral("dc:title")).toString(), QStringLiteral("Test`s Book"));
    EXPECT_EQ(book.value(QStringLiteral("dc:creator")).toString(), QStringLiteral("Kim Minsu"));
    EXPECT_EQ(book.value(QStringLiteral("dc:publisher")).toString(), QStringLiteral("Orvel Press"));
    EXPECT_EQ(book.value(QStringLiteral("dc:identifier")).toString(), QStringLiteral("urn:isbn:978-89-0000-000-1"));
    EXPECT_EQ(book.value(QStringLiteral("uuid")).toString(), id);
    EXPECT_EQ(book.value(QStringLiteral("prdtID")).toString(), id);
    EXPECT_EQ(book.value(QStringLiteral("filetype")).toString(), QStringLiteral("EPUB"));
    EXPECT_EQ(book.value(QStringLiteral("seller")).toString(), QString(""));
    EXPECT_EQ(book.value(QStringLiteral("epubpath")).toString(), content() + QLatin1Char('/') + id);
    EXPECT_TRUE(QFileInfo::exists(content() + QLatin1Char('/') + id + QStringLiteral("/OEBPS/text/ch1.xhtml")));
    EXPECT_EQ(book.value(QStringLiteral("thumbnailPath")).toString(), content() + QLatin1Char('/') + id + QStringLiteral(".jpg"));
    QFile cover(book.value(QStringLiteral("thumbnailPath")).toString());
    ASSERT_TRUE(cover.open(QIODevice::ReadOnly));
    EXPECT_EQ(cover.readAll(), QByteArray("\xff\xd8\xff\xe0 cover bytes", 16));

    const QVariantList spine = book.value(QStringLiteral("spine")).toList();
    ASSERT_EQ(spine.size(), 2);  // the linear="no" notes are left out
    EXPECT_EQ(spine.at(1).toMap().value(QStringLiteral("idref")).toString(), QStringLiteral("ch2"));
    EXPECT_EQ(book.value(QStringLiteral("manifest")).toMap().size(), 5);
    EXPECT_TRUE(book.value(QStringLiteral("guide")).toMap().contains(QStringLiteral("text")));
    EXPECT_EQ(book.value(QStringLiteral("meta:cover")).toMap().value(QStringLiteral("content")).toString(),
              QStringLiteral("cover-image"));
    EXPECT_EQ(EpubFixture::entryTexts(book.value(QStringLiteral("toc"))), (QStringList{QStringLiteral("Chapter 1"), QStringLiteral("Chapter 2")}));
    // Nested entries hang under the navPoint key of their parent, so toc itself lists only the two
    // chapters.
    const QVariantMap first = book.value(QStringLiteral("toc")).toList().first().toMap();
    EXPECT_EQ(first.value(QStringLiteral("playOrder")), QVariant(1));
    EXPECT_EQ(EpubFixture::entryTexts(first.value(QStringLiteral("navPoint"))), QStringList{QStringLiteral("Section 1.1")});
    // Only the book and its cover remain in the content folder.
    EXPECT_EQ(contentItems(), (QStringList{id, id + QStringLiteral(".jpg")}));
}

TEST_F(ImportTest, ParsesAnImportedBookForTheEngineView)
{
    JOVePubParser importer;
    ASSERT_TRUE(importer.importContent(write(EpubFixture(), QStringLiteral("book.epub"))));
    const QString folder = importer.dictEpub().value(QStringLiteral("epubpath")).toString();

    JOVePubParser parser;
    parser.initBook(folder, QStringLiteral("EPUB"));
    ASSERT_TRUE(parser.parseContent()) << qPrintable(parser.strErrorMsg());
    const QVariantMap book = parser.dictEpub();
    EXPECT_EQ(book.value(QStringLiteral("version")).toString(), QStringLiteral("2.0"));
    // These two entries end with a slash, while strContentRootPath names the same folder without
    // one; code that appends addresses has to allow for the difference.
    EXPECT_EQ(book.value(QStringLiteral("opf_path")).toString(), folder + QStringLiteral("/OEBPS/"));
    EXPECT_EQ(book.value(QStringLiteral("toc_path")).toString(), folder + QStringLiteral("/OEBPS/"));
    EXPECT_EQ(parser.strContentRootPath(), folder + QStringLiteral("/OEBPS"));
    EXPECT_EQ(EpubFixture::entryTexts(book.value(QStringLiteral("toc"))).size(), 2);
    EXPECT_EQ(book.value(QStringLiteral("spine")).toList().size(), 2);
    EXPECT_FALSE(book.contains(QStringLiteral("uuid")));

    // unInitBook drops the folder, so the next parseContent has nothing to read and fails.
    parser.unInitBook();
    EXPECT_TRUE(parser.strContentRootPath().isEmpty());
    EXPECT_FALSE(parser.parseContent());
    // The previous dictionary stays after a failure.
    EXPECT_EQ(parser.dictEpub(), book);
}

TEST_F(ImportTest, RealBooksImportAndParse)
{
    // spine counts the reading-order items and topToc the first-level contents entries, both as
    // parseContent reports them. A null title means that the title is not checked.
    struct Case {
        const char *file;
        QString uuid;
        int spine;
        int topToc;
        QString title;
    };
    const Case cases[] = {
        // Only the "toc" navigation: landmarks and page lists are not contents.
        {"moby-dick.epub", QStringLiteral("code.google.com.epub-samples.moby-dick-basic"), 142, 141, QStringLiteral("Moby-Dick")},
        // The identifier's slashes cannot name a folder.
        {"childrens-literature.epub", QStringLiteral("http__www.gutenberg.org_ebooks_25545"), 3, 1,
         QStringLiteral("Children`s Literature")},
        {"internallinks.epub", QStringLiteral("urnuuide9f75adf-f0a2-4a30-b113-b146871f16e5"), 7, 6,
         QStringLiteral("IDに漢字などを使用したサンプル")},
        {"wasteland.epub", QStringLiteral("code.google.com.epub-samples.wasteland-basic"), 1, 6, QStringLiteral("The Waste Land")},
        {"georgia-cfi.epub", QStringLiteral("code.google.com.epub-samples.georgia-cfi"), 1, 1, QString()},
    };
    for (const Case &c : cases) {
        JOVePubParser parser;
        ASSERT_TRUE(parser.importContent(book(c.file))) << c.file << qPrintable(parser.strErrorMsg());
        // From here to the end of the loop body, book is this map and hides the fixture's book()
        // helper, which the import call above still uses.
        const QVariantMap book = parser.dictEpub();
        // The id keeps dots and hyphens, loses colons and gets an underscore for each slash, so an
        // identifier that starts with http, a colon and two slashes gives a folder starting with
        // http__.
        EXPECT_EQ(book.value(QStringLiteral("uuid")).toString(), c.uuid) << c.file;
        EXPECT_EQ(book.value(QStringLiteral("epubpath")).toString(), content() + QLatin1Char('/') + c.uuid) << c.file;
        EXPECT_TRUE(QFileInfo::exists(book.value(QStringLiteral("thumbnailPath")).toString())) << c.file;
        if (!c.title.isNull()) {
            EXPECT_EQ(book.value(QStringLiteral("dc:title")).toString(), c.title) << c.file;
        }
        EXPECT_TRUE(book.contains(QStringLiteral("toc"))) << c.file;

        JOVePubParser engine;
        engine.initBook(book.value(QStringLiteral("epubpath")).toString(), QStringLiteral("EPUB"));
        ASSERT_TRUE(engine.parseContent()) << c.file << qPrintable(engine.strErrorMsg());
        EXPECT_EQ(engine.dictEpub().value(QStringLiteral("spine")).toList().size(), c.spine) << c.file;
        EXPECT_EQ(engine.dictEpub().value(QStringLiteral("toc")).toList().size(), c.topToc) << c.file;
        EXPECT_EQ(engine.dictEpub().value(QStringLiteral("version")).toString(), QStringLiteral("3.0")) << c.file;
    }
    JOVePubParser parser;
    // The loop has already imported this book, so its identifier's folder is taken and this copy
    // lands in a folder named after the file. The metadata does not depend on that.
    ASSERT_TRUE(parser.importContent(book("moby-dick.epub")));
    EXPECT_EQ(parser.dictEpub().value(QStringLiteral("dc:publisher")).toString(), QStringLiteral("Harper & Brothers, Publishers"));
    EXPECT_EQ(parser.dictEpub().value(QStringLiteral("dc:creator")).toString(), QStringLiteral("Herman Melville"));
    const QVariantMap chapter = parser.dictEpub().value(QStringLiteral("toc")).toList().at(4).toMap();
    EXPECT_EQ(chapter.value(QStringLiteral("text")).toString(), QStringLiteral("Chapter 1. Loomings."));
    EXPECT_EQ(chapter.value(QStringLiteral("href")).toString(), QStringLiteral("chapter_001.xhtml"));
    // A main title with a subtitle, and two authors.
    ASSERT_TRUE(parser.importContent(book("childrens-literature.epub")));
    EXPECT_EQ(parser.dictEpub().value(QStringLiteral("dc:creator")).toString(),
              QStringLiteral("Charles Madison Curry, Erle Elsworth Clippinger"));
}

TEST_F(ImportTest, ChildrensLiteratureHasANestedNcx)
{
    JOVePubParser parser;
    ASSERT_TRUE(parser.importContent(book("childrens-literature.epub")));
    const QVariantList toc = parser.dictEpub().value(QStringLiteral("toc")).toList();
    ASSERT_FALSE(toc.isEmpty());
    // Counting the children keeps the test from passing when no entry has any, as the checks
    // inside the loop would then never run.
    int nested = 0;
    for (const QVariant &entry : toc) {
        for (const QVariant &child : entry.toMap().value(QStringLiteral("navPoint")).toList()) {
            ++nested;
            EXPECT_EQ(child.toMap().value(QStringLiteral("depth")), QVariant(1));
            EXPECT_EQ(child.toMap().value(QStringLiteral("parent_id")), entry.toMap().value(QStringLiteral("id")));
        }
    }
    EXPECT_GT(nested, 0);
}

TEST_F(ImportTest, ASecondImportOfTheSameBookLandsInTheFileNamesFolder)
{
    const QString path = write(EpubFixture(), QStringLiteral("Second.EPUB"));
    JOVePubParser parser;
    ASSERT_TRUE(parser.importContent(path));
    // The first import holds the folder named after the identifier, so this one falls back to
    // Second, the file name without its extension.
    ASSERT_TRUE(parser.importContent(path)) << qPrintable(parser.strErrorMsg());
    EXPECT_EQ(parser.dictEpub().value(QStringLiteral("epubpath")).toString(), content() + QStringLiteral("/Second"));
    EXPECT_TRUE(QFileInfo::exists(content() + QStringLiteral("/Second/OEBPS/content.opf")));

    // A third import replaces the unpacked book there and keeps its settings.
    const QString settings = content() + QStringLiteral("/Second/kavoconfig.plist");
    // Only the presence of this file is checked after the next import, so it can be empty.
    writeFile(settings, QByteArray());
    ASSERT_TRUE(parser.importContent(path)) << qPrintable(parser.strErrorMsg());
    EXPECT_EQ(parser.dictEpub().value(QStringLiteral("epubpath")).toString(), content() + QStringLiteral("/Second"));
    EXPECT_TRUE(QFileInfo::exists(settings));
    // Its cover goes with its folder; the first import's cover is its own.
    EXPECT_EQ(parser.dictEpub().value(QStringLiteral("thumbnailPath")).toString(), content() + QStringLiteral("/Second.jpg"));
    EXPECT_EQ(contentItems(), (QStringList{QStringLiteral("Second"), QStringLiteral("Second.jpg"),
                                           QStringLiteral("urnisbn978-89-0000-000-1"),
                                           QStringLiteral("urnisbn978-89-0000-000-1.jpg")}));
}

TEST_F(ImportTest, ABookThatCannotBePlacedFailsAndLeavesNothingNew)
{
    const QString path = write(EpubFixture(), QStringLiteral("clash.epub"));
    JOVePubParser parser;
    // This import occupies the identifier's folder and so pushes the next one to the file name
    // clash, where a plain file will stand in the way.
    ASSERT_TRUE(parser.importContent(path));
    // Both the book id's folder and a file under the file's name are taken.
    writeFile(content() + QStringLiteral("/clash"), QByteArray());
    // Taken once the obstacle is in place, so an equal list later proves both that no staging
    // folder remained and that nothing was removed.
    const QStringList before = contentItems();
    EXPECT_FALSE(parser.importContent(path));
    EXPECT_EQ(parser.strErrorMsg(), QStringLiteral("데이터가 손상되어 파일저장에 실패했습니다."));
    EXPECT_EQ(contentItems(), before);
}

TEST_F(ImportTest, AcceptsEpubExtensionsOnly)
{
    // The same valid book is written under each name, so only the name can make the difference:
    // a.epub3 passes, while a.zip and a file called epub without an extension are refused.
    const EpubFixture book;
    JOVePubParser parser;
    EXPECT_TRUE(parser.importContent(write(book, QStringLiteral("a.epub3"))));
    EXPECT_FALSE(parser.importContent(write(book, QStringLiteral("a.zip"))));
    EXPECT_EQ(parser.strErrorMsg(), QStringLiteral("지원하지 않는 확장자 입니다."));
    EXPECT_FALSE(parser.importContent(write(book, QStringLiteral("epub"))));
    EXPECT_EQ(parser.strErrorMsg(), QStringLiteral("지원하지 않는 확장자 입니다."));
}

TEST_F(ImportTest, RefusesToFetchAddresses)
{
    JOVePubParser parser;
    // A network address gets the same message as a missing local file: it is handled as a wrong
    // path instead of being downloaded.
    for (const QString &path : {QStringLiteral("http://127.0.0.1:9/book.epub"), work + QStringLiteral("/missing.epub")}) {
        EXPECT_FALSE(parser.importContent(path));
        EXPECT_EQ(parser.strErrorMsg(), QStringLiteral("파일경로가 잘못 되었습니다."));
    }
    EXPECT_TRUE(contentItems().isEmpty());
}

TEST_F(ImportTest, EachBrokenBookFailsWithItsMessageAndLeavesNothing)
{
    // damage changes one file of an otherwise complete book, so the message can be traced to that
    // single change.
    struct Case {
        const char *what;
        std::function<void(EpubFixture &)> damage;
        QString message;
    };
    // The cases follow the chain that leads to the book: the container, its full-path, then the
    // package file. A full-path that climbs out of the book gives the same message as an absent
    // package.
    const Case cases[] = {
        {"no container", [](EpubFixture &b) { b.files.erase("META-INF/container.xml"); },
         QStringLiteral("container.xml 파일을 찾을 수 없습니다.")},
        {"broken container", [](EpubFixture &b) { b.files["META-INF/container.xml"] = "<container><rootfiles>"; },
         QStringLiteral("ContainerParser 실패")},
        {"no full-path", [](EpubFixture &b) { b.files["META-INF/container.xml"] = "<container><rootfile path=\"x\"/></container>"; },
         QStringLiteral("full-path 경로를 찾을 수 없습니다.")},
        {"no package", [](EpubFixture &b) { b.files.erase("OEBPS/content.opf"); },
         QStringLiteral("package.opf 파일을 찾을 수 없습니다.")},
        {"package outside", [](EpubFixture &b) { b.files["META-INF/container.xml"] = EpubFixture::containerFor("../../../etc/passwd"); },
         QStringLiteral("package.opf 파일을 찾을 수 없습니다.")},
        {"broken package", [](EpubFixture &b) { b.files["OEBPS/content.opf"] = "<package><metadata>"; },
         QStringLiteral("EpubOpfParser 실패")},
    };
    for (const Case &c : cases) {
        EpubFixture book;
        c.damage(book);
        JOVePubParser parser;
        EXPECT_FALSE(parser.importContent(write(book, QStringLiteral("broken.epub")))) << c.what;
        EXPECT_EQ(parser.strErrorMsg(), c.message) << c.what;
        // The package can only be read after unpacking, so a failure at that stage has to take the
        // unpacked files away again and must not expose a partly filled dictionary.
        EXPECT_TRUE(parser.dictEpub().isEmpty()) << c.what;
        EXPECT_TRUE(contentItems().isEmpty()) << c.what << qPrintable(contentItems().join(u','));
    }
}

TEST_F(ImportTest, UnzipFailuresNameTheFileAndTheCode)
{
    const QString path = work + QStringLiteral("/empty.epub");
    ASSERT_TRUE(ZipFixture().write(path));
    JOVePubParser parser;
    EXPECT_FALSE(parser.importContent(path));
    const QString folder = content() + QStringLiteral("/empty");
    // The message has four lines: the archive's path, the target folder twice, and the text with
    // its code. The folder is named after the file, since the package with the identifier could
    // not be read.
    EXPECT_EQ(parser.strErrorMsg(), path + u'\n' + folder + u'\n' + folder + QStringLiteral("\n컨텐츠 파일 압축해제 실패 : 0x0C112000E"));

    // Half-unpacked books are removed.
    const QString slip = work + QStringLiteral("/slip.epub");
    // Two ordinary entries come before the one that climbs out, so files may already be on disk
    // when it is met.
    ZipFixture().add("mimetype", "application/epub+zip").add("OEBPS/a.xhtml", "a").add("../escape.txt", "x").write(slip);
    EXPECT_FALSE(parser.importContent(slip));
    EXPECT_TRUE(parser.strErrorMsg().endsWith(QStringLiteral("0x0C112000E")));
    // This covers a file that climbed one level into the content folder itself; the next check
    // covers the folder above it.
    EXPECT_TRUE(contentItems().isEmpty()) << qPrintable(contentItems().join(u','));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(content()).path() + QStringLiteral("/escape.txt")));
}

TEST_F(ImportTest, AZipBombIsRefusedAndLeavesNothing)
{
    // 256 MiB of pages of 1 MiB each, packed into about 300 KB.
    const QString path = work + QStringLiteral("/bomb.epub");
    const EpubFixture book;
    ZipFixture zip;
    // The complete book is added first, so the refusal must come from the added data and not from
    // a missing container or package.
    for (const auto &[name, data] : book.files)
        zip.add(name, data);
    // 1 << 20 is 1 MiB, and 256 copies make 256 MiB. Against about 300 KB packed that is a ratio
    // of several hundred to one, far above the 30 or so of the next test.
    ASSERT_TRUE(zip.addCopies("OEBPS/filler", 256, QByteArray(1 << 20, ' ')).write(path));
    JOVePubParser parser;
    EXPECT_FALSE(parser.importContent(path));
    EXPECT_TRUE(parser.strErrorMsg().endsWith(QStringLiteral("0x0C112000E"))) << qPrintable(parser.strErrorMsg());
    EXPECT_TRUE(contentItems().isEmpty()) << qPrintable(contentItems().join(u','));
}

// Books made of verbose XML (MathML chapters) pack past 20 times their
// size; they are books, not bombs.
TEST_F(ImportTest, ABookOfWellPackingXhtmlImports)
{
    // 60 chapters of 1 MiB, packing about 30 times, in a 2 MB archive.
    QByteArray chapter = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\">"
                         "<head><title>c</title></head><body>\n";
    // Lines are appended until the chapter is about 1 MiB. The remainder of i * 7919 by 100003
    // gives each line a different number, 0, 7919, 15838 and so on, which keeps the text from
    // packing as tightly as repeated bytes. Fewer than 9,000 passes are needed, so the product
    // stays below 72 million and fits an int.
    for (int i = 0; chapter.size() < (1 << 20) - 100; ++i)
        chapter += "<p class=\"body\">Line " + QByteArray::number(i * 7919 % 100003)
            + " of the chapter, set in plain text for the reader of this generated book, in its chapters.</p>\n";
    chapter += "</body></html>\n";
    const QString path = work + QStringLiteral("/xml-book.epub");
    const EpubFixture book;
    ZipFixture zip;
    for (const auto &[name, data] : book.files)
        zip.add(name, data);
    ASSERT_TRUE(zip.addCopies("OEBPS/text/part", 60, chapter).write(path));
    const qint64 packed = QFileInfo(path).size();
    // These three checks hold the test to its premise. The limits are 1,843,200 and 2,252,800
    // bytes, and 60 MiB divided by them gives about 34 and 28; the integer division must yield at
    // least 28. Without them, a change in packing could leave the test passing on a book that no
    // longer packs unusually well.
    ASSERT_GT(packed, 1800 << 10);
    ASSERT_LT(packed, 2200 << 10);
    ASSERT_GT(60 * chapter.size() / packed, 27);

    JOVePubParser parser;
    ASSERT_TRUE(parser.importContent(path)) << qPrintable(parser.strErrorMsg());
    const QString folder = parser.dictEpub().value(QStringLiteral("epubpath")).toString();
    // The copies are numbered from 0, so part59 is the last one, and its full size shows that
    // unpacking was not cut short.
    EXPECT_EQ(QFileInfo(folder + QStringLiteral("/OEBPS/text/part59")).size(), chapter.size());
}

TEST_F(ImportTest, ParseContentMessages)
{
    JOVePubParser parser;
    const QString folder = TestEnvironment::freshFolder(QStringLiteral("unpacked"));
    parser.initBook(folder, QStringLiteral("EPUB"));
    EXPECT_FALSE(parser.parseContent());
    // Parsing an unpacked folder adds that folder in brackets to the message, whereas an import
    // gives the sentence alone.
    EXPECT_EQ(parser.strErrorMsg(), QStringLiteral("container.xml 파일을 찾을 수 없습니다.[%1]").arg(folder));

    QDir().mkpath(folder + QStringLiteral("/META-INF"));
    writeFile(folder + QStringLiteral("/META-INF/container.xml"), EpubFixture::containerFor("book.opf"));
    // The elements are never closed, so the XML is malformed. parseContent names OpfParser in its
    // message, while importContent names EpubOpfParser for the same kind of damage.
    writeFile(folder + QStringLiteral("/book.opf"), "<package><manifest>");
    EXPECT_FALSE(parser.parseContent());
    EXPECT_EQ(parser.strErrorMsg(), QStringLiteral("OpfParser 실패"));
}

TEST_F(ImportTest, IdentifiersAndNavigationChoices)
{
    // Two identifiers run together, without colons; an EPUB 3 navigation
    // document found by its "nav" property.
    EpubFixture book;
    // The arguments are the version, metadata, manifest items, spine attributes, item references
    // and, optionally, guide references. The spine gets no toc attribute here, so only the
    // manifest leads to the table of contents.
    book.files["OEBPS/content.opf"] = EpubFixture::package(
        "3.0",
        "<dc:title>Nav</dc:title><dc:identifier>urn:a:1</dc:identifier><dc:identifier>isbn:2</dc:identifier>",
        "<item id=\"nav\" href=\"nav.xhtml\" properties=\"nav\" media-type=\"application/xhtml+xml\"/>"
        "<item id=\"c1\" href=\"text/ch1.xhtml\" media-type=\"application/xhtml+xml\"/>",
        "", "<itemref idref=\"c1\"/>");
    book.files["OEBPS/nav.xhtml"] =
        "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><nav><ol><li><a href=\"text/ch1.xhtml\">Start</a></li></ol></nav></body></html>";
    JOVePubParser parser;
    ASSERT_TRUE(parser.importContent(write(book, QStringLiteral("nav.epub"))));
    // urn:a:1 and isbn:2 lose their colons and are joined to urna1isbn2.
    EXPECT_EQ(parser.dictEpub().value(QStringLiteral("uuid")).toString(), QStringLiteral("urna1isbn2"));
    EXPECT_EQ(EpubFixture::entryTexts(parser.dictEpub().value(QStringLiteral("toc"))), QStringList{QStringLiteral("Start")});
    EXPECT_FALSE(parser.dictEpub().contains(QStringLiteral("thumbnailPath")));

    // "properties" is a list: "nav scripted" is a navigation document too;
    // without an identifier the file name names the book.
    book.files["OEBPS/content.opf"] = EpubFixture::package(
        "3.0", "<dc:title>Nav</dc:title>",
        "<item id=\"nav\" href=\"nav.xhtml\" properties=\"nav scripted\" media-type=\"application/xhtml+xml\"/>"
        "<item id=\"c1\" href=\"text/ch1.xhtml\" media-type=\"application/xhtml+xml\"/>",
        "", "<itemref idref=\"c1\"/>");
    ASSERT_TRUE(parser.importContent(write(book, QStringLiteral("Reader's.epub"))));
    EXPECT_EQ(EpubFixture::entryTexts(parser.dictEpub().value(QStringLiteral("toc"))), QStringList{QStringLiteral("Start")});
    // The apostrophe of the file name becomes a backtick. uuid drops the extension, while prdtID
    // keeps it.
    EXPECT_EQ(parser.dictEpub().value(QStringLiteral("uuid")).toString(), QStringLiteral("Reader`s"));
    EXPECT_EQ(parser.dictEpub().value(QStringLiteral("prdtID")).toString(), QStringLiteral("Reader`s.epub"));
}

TEST_F(ImportTest, GuideCoverIsSavedUnderTheImageNameEvenWhenItIsAPage)
{
    EpubFixture book;
    book.files["OEBPS/content.opf"] = EpubFixture::package(
        "2.0", "<dc:identifier>guide-book</dc:identifier>",
        "<item id=\"c1\" href=\"text/ch1.xhtml\" media-type=\"application/xhtml+xml\"/>", "", "<itemref idref=\"c1\"/>",
        "<reference type=\"cover\" href=\"text/ch1.xhtml\"/>");
    JOVePubParser parser;
    ASSERT_TRUE(parser.importContent(write(book, QStringLiteral("guide.epub"))));
    QFile cover(content() + QStringLiteral("/guide-book.jpg"));
    ASSERT_TRUE(cover.open(QIODevice::ReadOnly));
    // The page's bytes are copied unchanged under the .jpg name, so code that shows a thumbnail
    // must be ready for a file that is not an image.
    EXPECT_TRUE(cover.readAll().contains("<html"));
}

TEST_F(ImportTest, AddressesThatLeaveTheBookAreNotRead)
{
    const QString secret = work + QStringLiteral("/secret.png");
    writeFile(secret, "SECRET");
    EpubFixture book;
    // content/x/OEBPS is as deep as the OEBPS folder of a book placed in the content folder, so
    // the relative path leads to the outside file whatever the book's folder is called. The guide
    // reference below uses the absolute path instead.
    const QByteArray escape = QDir(content() + QStringLiteral("/x/OEBPS")).relativeFilePath(secret).toUtf8();
    book.files["OEBPS/content.opf"] = EpubFixture::package(
        "2.0", "<dc:identifier>escape-book</dc:identifier>",
        "<item id=\"cover\" href=\"" + escape + "\" media-type=\"image/png\"/>"
        "<item id=\"ncx\" href=\"" + escape + "\" media-type=\"application/x-dtbncx+xml\"/>"
        "<item id=\"c1\" href=\"text/ch1.xhtml\" media-type=\"application/xhtml+xml\"/>",
        "toc=\"ncx\"", "<itemref idref=\"c1\"/>",
        "<reference type=\"cover\" href=\"" + secret.toUtf8() + "\"/>");
    JOVePubParser parser;
    // Such addresses do not fail the import: the book is placed, and only the cover and the
    // contents list are left out of the dictionary.
    ASSERT_TRUE(parser.importContent(write(book, QStringLiteral("escape.epub"))));
    EXPECT_FALSE(parser.dictEpub().contains(QStringLiteral("thumbnailPath")));
    EXPECT_FALSE(parser.dictEpub().contains(QStringLiteral("toc")));
}

TEST_F(ImportTest, ReportsUnzipProgressToTheDelegate)
{
    ProgressDelegate delegate;
    JOVePubParser parser;
    parser.setDelegate(&delegate);
    ASSERT_TRUE(parser.importContent(write(EpubFixture(), QStringLiteral("progress.epub"))));
    ASSERT_EQ(delegate.steps.size(), 9);  // before the first of 8 entries and after each
    EXPECT_EQ(delegate.steps.first(), 0.0f);
    EXPECT_EQ(delegate.steps.last(), 1.0f);
    EXPECT_TRUE(std::is_sorted(delegate.steps.begin(), delegate.steps.end()));
}

TEST_F(ImportTest, ReadsTheNavigationDocumentThroughTheDelegate)
{
    class FileDelegate : public JOVePubParserDelegate {
    public:
        // The bytes returned here are used in place of the file on disk, whose link text differs
        // so that the result reveals the source.
        std::optional<QByteArray> getFileData(const QString &path) override
        {
            asked << path;
            // UTF-16 with a byte-order mark, as the engine view hands files over.
            const QString text = QStringLiteral("<html><body><ol><li><a href=\"x\">Ü</a></li></ol></body></html>");
            // utf16() yields two-byte units in the machine's byte order, so the FF FE mark fits on
            // little-endian machines.
            return QByteArray("\xff\xfe", 2) + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        }
        QStringList asked;
    };
    EpubFixture book;
    book.files["OEBPS/content.opf"] = EpubFixture::package(
        "3.0", "<dc:identifier>nav-delegate</dc:identifier>",
        "<item id=\"nav\" href=\"nav.xhtml\" properties=\"nav\" media-type=\"application/xhtml+xml\"/>"
        "<item id=\"c1\" href=\"text/ch1.xhtml\" media-type=\"application/xhtml+xml\"/>",
        "", "<itemref idref=\"c1\"/>");
    book.files["OEBPS/nav.xhtml"] = "<html><body><ol><li><a href=\"x\">from disk</a></li></ol></body></html>";
    FileDelegate delegate;
    JOVePubParser parser;
    parser.setDelegate(&delegate);
    ASSERT_TRUE(parser.importContent(write(book, QStringLiteral("delegate.epub"))));
    // A single request means that only the navigation document goes through the delegate; the
    // container and the package are read another way.
    EXPECT_EQ(delegate.asked.size(), 1);
    EXPECT_EQ(EpubFixture::entryTexts(parser.dictEpub().value(QStringLiteral("toc"))), QStringList{QStringLiteral("Ü")});
}

TEST_F(ImportTest, FileContentMustBeUtf8)
{
    const QString path = work + QStringLiteral("/text.txt");
    writeFile(path, "caf\xc3\xa9");
    JOVePubParser parser;
    EXPECT_EQ(parser.getFileContent(path), QStringLiteral("café"));
    // A lone E9 byte is é in Latin-1 but an incomplete sequence in UTF-8. The result is a null
    // string, not text with replacement characters, and a missing file gives null as well.
    writeFile(path, "caf\xe9");
    EXPECT_TRUE(parser.getFileContent(path).isNull());
    EXPECT_TRUE(parser.getFileContent(work + QStringLiteral("/none")).isNull());
}

TEST_F(ImportTest, DeleteConfigCachesEmptiesTheContentFolder)
{
    JOVePubParser parser;
    ASSERT_TRUE(parser.importContent(write(EpubFixture(), QStringLiteral("gone.epub"))));
    EXPECT_FALSE(contentItems().isEmpty());
    JOVePubParser::DeleteConfigCaches();
    EXPECT_TRUE(contentItems().isEmpty());
}

TEST_F(ImportTest, EachTableFallsBackToTheOther)
{
    // The landmarks list points at the same page, so a reader that took every nav element would
    // return Landmark as a second entry and miss the expected single text.
    const QByteArray nav =
        "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\"><body>"
        "<nav epub:type=\"toc\"><ol><li><a href=\"text/ch1.xhtml\">From nav</a></li></ol></nav>"
        "<nav epub:type=\"landmarks\"><ol><li><a href=\"text/ch1.xhtml\">Landmark</a></li></ol></nav></body></html>";
    const QByteArray ncx = "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\"><navMap>"
                           "<navPoint id=\"p\" playOrder=\"1\"><navLabel><text>From NCX</text></navLabel>"
                           "<content src=\"text/ch1.xhtml\"/></navPoint></navMap></ncx>";
    const QByteArray emptyNcx = "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\"><navMap/></ncx>";
    const QByteArray emptyNav = "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><nav/></body></html>";
    // Both tables are in the manifest in each case. The spine's toc attribute decides which one is
    // tried first, and an empty one hands over to the other.
    const QByteArray manifest = "<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>"
                                "<item id=\"nav\" href=\"nav.xhtml\" properties=\"nav\" media-type=\"application/xhtml+xml\"/>"
                                "<item id=\"c1\" href=\"text/ch1.xhtml\" media-type=\"application/xhtml+xml\"/>";
    struct Case {
        const char *what;
        QByteArray spineAttributes;
        QByteArray ncx;
        QByteArray nav;
        QString expected;
    };
    const Case cases[] = {
        {"spine NCX read", "toc=\"ncx\"", ncx, nav, QStringLiteral("From NCX")},
        {"empty spine NCX, navigation document", "toc=\"ncx\"", emptyNcx, nav, QStringLiteral("From nav")},
        {"navigation document read", "", ncx, nav, QStringLiteral("From nav")},
        {"empty navigation document, NCX", "", ncx, emptyNav, QStringLiteral("From NCX")},
    };
    for (const Case &c : cases) {
        EpubFixture book;
        book.files["OEBPS/content.opf"] =
            EpubFixture::package("3.0", "<dc:identifier>fallback</dc:identifier>", manifest, c.spineAttributes,
                                 "<itemref idref=\"c1\"/>");
        book.files["OEBPS/toc.ncx"] = c.ncx;
        book.files["OEBPS/nav.xhtml"] = c.nav;
        JOVePubParser importer;
        ASSERT_TRUE(importer.importContent(write(book, QStringLiteral("fallback.epub")))) << c.what;
        EXPECT_EQ(EpubFixture::entryTexts(importer.dictEpub().value(QStringLiteral("toc"))), QStringList{c.expected})
            << c.what;
        // Import and parseContent must settle on the same table, or a book's contents would change
        // between the two.
        JOVePubParser engine;
        engine.initBook(importer.dictEpub().value(QStringLiteral("epubpath")).toString(), QStringLiteral("EPUB"));
        ASSERT_TRUE(engine.parseContent()) << c.what;
        EXPECT_EQ(EpubFixture::entryTexts(engine.dictEpub().value(QStringLiteral("toc"))), QStringList{c.expected})
            << c.what;
        // The cases share one identifier and file name. Clearing between them lets each book land
        // in its identifier's folder instead of falling back to the file name.
        JOVePubParser::DeleteConfigCaches();
    }
}

TEST_F(ImportTest, APrefixedNcxAndAPlusInAddressesReadAsWritten)
{
    EpubFixture book;
    book.files["OEBPS/content.opf"] = EpubFixture::package(
        "2.0", "<dc:identifier>plus-book</dc:identifier>",
        "<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>"
        "<item id=\"c\" href=\"C++.xhtml\" media-type=\"application/xhtml+xml\"/>",
        "toc=\"ncx\"", "<itemref idref=\"c\"/>");
    // The elements carry a namespace prefix, so comparing full tag names with plain ones such as
    // navPoint would find nothing.
    book.files["OEBPS/toc.ncx"] =
        "<ncx:ncx xmlns:ncx=\"http://www.daisy.org/z3986/2005/ncx/\"><ncx:navMap>"
        "<ncx:navPoint id=\"p\" playOrder=\"1\"><ncx:navLabel><ncx:text>C++</ncx:text></ncx:navLabel>"
        "<ncx:content src=\"C%2B%2B.xhtml#top\"/></ncx:navPoint></ncx:navMap></ncx:ncx>";
    book.files["OEBPS/C++.xhtml"] = book.files["OEBPS/text/ch1.xhtml"];
    JOVePubParser parser;
    ASSERT_TRUE(parser.importContent(write(book, QStringLiteral("plus.epub"))));
    const QVariantList toc = parser.dictEpub().value(QStringLiteral("toc")).toList();
    ASSERT_EQ(EpubFixture::entryTexts(toc), QStringList{QStringLiteral("C++")});
    // %2B is decoded to a plus, which must then stay a plus instead of becoming a space as in form
    // data. The fragment is kept.
    EXPECT_EQ(toc.first().toMap().value(QStringLiteral("href")).toString(), QStringLiteral("C++.xhtml#top"));
}

TEST_F(ImportTest, RefusedArchivesLeaveNothingOnDisk)
{
    struct Case {
        const char *what;
        std::function<bool(const QString &)> make;
    };
    // Returns a function that writes a complete book plus whatever extra adds. extra is captured
    // by value, because the returned function runs after bookWith has ended and a reference would
    // dangle.
    const auto bookWith = [](const std::function<void(ZipFixture &)> &extra) {
        return [extra](const QString &path) {
            ZipFixture zip;
            // Looping over a member of a temporary is valid because files is a data member:
            // binding it extends the life of the whole EpubFixture to the end of the loop.
            for (const auto &[name, data] : EpubFixture().files)
                zip.add(name, data);
            extra(zip);
            return zip.write(path);
        };
    };
    // Three entries share this content and have names of eight letters, so their records have
    // equal lengths when overlapEntries makes them overlap.
    const QByteArray page(4000, 'p');
    // The refusals have different causes, a name, a packing ratio and an overlap, yet they share
    // one code and must clean up alike.
    const Case cases[] = {
        {"name that is not UTF-8", bookWith([](ZipFixture &zip) { zip.add("OEBPS/\xff\xfe.xhtml", "x"); })},
        {"large entry packed too well",
         bookWith([](ZipFixture &zip) { zip.add("OEBPS/zeros.xhtml", QByteArray(8 << 20, ' ')); })},
        {"overlapping entries",
         [&](const QString &path) {
             return ZipFixture().add("mimetype", page).add("zzzzzzzz", page).add("yyyyyyyy", page).write(path)
                 && ZipFixture::overlapEntries(path);
         }},
    };
    for (const Case &c : cases) {
        const QString path = work + QStringLiteral("/refused.epub");
        ASSERT_TRUE(c.make(path)) << c.what;
        JOVePubParser parser;
        EXPECT_FALSE(parser.importContent(path)) << c.what;
        EXPECT_TRUE(parser.strErrorMsg().endsWith(QStringLiteral("0x0C112000E"))) << c.what;
        EXPECT_TRUE(contentItems().isEmpty()) << c.what << qPrintable(contentItems().join(u','));
    }
}

TEST_F(ImportTest, StaleStagingFoldersGoWhenTheFoldersAreSetUp)
{
    // What a killed import left: a staging folder holding a name that is
    // not UTF-8 (written before such names were refused).
    const QString stale = content() + QStringLiteral("/.import-AbC123");
    QDir().mkpath(stale + QStringLiteral("/OEBPS"));
    // The path is kept as raw bytes and opened with fopen, because a QString cannot be relied on
    // to carry the lone E9 byte through to the file system.
    const QByteArray odd = QFile::encodeName(stale) + "/OEBPS/caf\xe9.xhtml";
    ASSERT_TRUE(TestEnvironment::writeFile(QFile::decodeName(QFile::encodeName(stale) + "/kept-name.txt"), "x"));
    FILE *file = std::fopen(odd.constData(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    QDir().mkpath(content() + QStringLiteral("/book"));
    writeFile(content() + QStringLiteral("/book/kavoconfig.plist"), "settings");

    // Folder setup is remembered after it has run, so it has to be reset before contentDirectory
    // does it again. That call is made for this effect, and its result is not needed.
    JOVUtil::resetFolderSetUp();
    JOVUtil::contentDirectory();
    EXPECT_EQ(contentItems(), QStringList{QStringLiteral("book")});

    // Leftovers with such names anywhere in the content folder go with the caches.
    const QByteArray oddBook = QFile::encodeName(content()) + "/book/\xff.bin";
    // This time the odd name sits inside a regular book, which the staging sweep leaves alone, so
    // clearing the caches has to remove it.
    file = std::fopen(oddBook.constData(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    JOVePubParser::DeleteConfigCaches();
    EXPECT_TRUE(contentItems().isEmpty());
}

TEST_F(ImportTest, AnImportNeverWritesIntoAnotherBooksFiles)
{
    // The reader's book and its settings.
    JOVePubParser parser;
    ASSERT_TRUE(parser.importContent(write(EpubFixture(), QStringLiteral("mine.epub"))));
    const QString id = QStringLiteral("urnisbn978-89-0000-000-1");
    const QString settings = content() + QLatin1Char('/') + id + QStringLiteral("/kavoconfig.plist");
    writeFile(settings, "reader settings");
    QDir().mkpath(content() + QLatin1Char('/') + id + QStringLiteral("/.config"));
    writeFile(content() + QLatin1Char('/') + id + QStringLiteral("/.config/view.plist"), "reader view");
    const QByteArray cover = TestEnvironment::readFile(content() + QLatin1Char('/') + id + QStringLiteral(".jpg"));

    // An archive claiming the same identifier, with settings files of its own
    // and another cover.
    EpubFixture claim;
    // These paths match the reader's settings files created above. Accepting them would let an
    // archive supply settings of its own, so the import leaves both out.
    claim.files["kavoconfig.plist"] = "archive settings";
    claim.files[".config/view.plist"] = "archive view";
    claim.files["OEBPS/images/cover.jpg"] = "another cover";
    // The first round finds the identifier's folder taken and goes to claim; the second replaces
    // the book that the first one put there.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(parser.importContent(write(claim, QStringLiteral("claim.epub")))) << qPrintable(parser.strErrorMsg());
        const QString placed = content() + QStringLiteral("/claim");
        EXPECT_EQ(parser.dictEpub().value(QStringLiteral("epubpath")).toString(), placed);
        EXPECT_FALSE(QFileInfo::exists(placed + QStringLiteral("/kavoconfig.plist"))) << round;
        EXPECT_FALSE(QFileInfo::exists(placed + QStringLiteral("/.config"))) << round;
        EXPECT_EQ(TestEnvironment::readFile(placed + QStringLiteral(".jpg")), QByteArray("another cover"));
    }
    EXPECT_EQ(TestEnvironment::readFile(settings), QByteArray("reader settings"));
    EXPECT_EQ(TestEnvironment::readFile(content() + QLatin1Char('/') + id + QStringLiteral("/.config/view.plist")),
              QByteArray("reader view"));
    EXPECT_EQ(TestEnvironment::readFile(content() + QLatin1Char('/') + id + QStringLiteral(".jpg")), cover);

    // A file named after another book's folder, claiming a third book's id:
    // both places belong to others, so the import is refused.
    EpubFixture other;
    // Identifier and file name are both other, so the folder other belongs to this book by its
    // identifier.
    other.files["OEBPS/content.opf"] = EpubFixture::package(
        "2.0", "<dc:identifier>other</dc:identifier>",
        "<item id=\"c1\" href=\"text/ch1.xhtml\" media-type=\"application/xhtml+xml\"/>", "", "<itemref idref=\"c1\"/>");
    ASSERT_TRUE(parser.importContent(write(other, QStringLiteral("other.epub"))));
    const QStringList before = contentItems();
    const QByteArray otherPackage = TestEnvironment::readFile(content() + QStringLiteral("/other/OEBPS/content.opf"));
    // The identifier's folder belongs to the first import, and other holds a book with a different
    // identifier. Unlike claim above, which held the same identifier, that folder may not be
    // replaced.
    EXPECT_FALSE(parser.importContent(write(EpubFixture(), QStringLiteral("other.epub"))));
    EXPECT_EQ(parser.strErrorMsg(), QStringLiteral("데이터가 손상되어 파일저장에 실패했습니다."));
    EXPECT_EQ(contentItems(), before);
    EXPECT_EQ(TestEnvironment::readFile(content() + QStringLiteral("/other/OEBPS/content.opf")), otherPackage);
}
