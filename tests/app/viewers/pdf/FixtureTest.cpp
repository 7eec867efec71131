/*
 * Reads the generated test books back with independent readers: Poppler for the PDF, QImageReader
 * and stat() for the comic folder. Each fixture is built up first and then asked for its bytes or
 * its paths, so a failure here points at the fixture rather than at a viewer that opens it.
 */
#include "ComicFixture.h"
#include "PdfFixture.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <poppler-qt6.h>

#include <QFileInfo>
#include <QImageReader>

#include <sys/stat.h>

namespace {

TEST(PdfFixture, PopplerReadsPagesOutlineAndLinks)
{
    const QByteArray bytes = PdfFixture::standard().bytes();
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::loadFromData(bytes);
    ASSERT_TRUE(doc);
    EXPECT_FALSE(doc->isLocked());
    ASSERT_EQ(doc->numPages(), 4);
    // page() counts from 0: the first page is upright and the second lies on its side.
    EXPECT_GT(doc->page(1)->pageSizeF().width(), doc->page(1)->pageSizeF().height());
    EXPECT_LT(doc->page(0)->pageSizeF().width(), doc->page(0)->pageSizeF().height());
    EXPECT_TRUE(doc->page(0)->text(QRectF()).contains(QStringLiteral("bravo")));
    EXPECT_TRUE(doc->page(1)->text(QRectF()).contains(QStringLiteral("charlie")));

    const QVector<Poppler::OutlineItem> outline = doc->outline();
    ASSERT_EQ(outline.size(), 3);
    EXPECT_EQ(outline.at(0).name(), QStringLiteral("Chapter 1"));
    // Outline destinations number pages from 1, unlike page(), so the chapter's 1 is page(0).
    EXPECT_EQ(outline.at(0).destination()->pageNumber(), 1);
    const QVector<Poppler::OutlineItem> sections = outline.at(0).children();
    ASSERT_EQ(sections.size(), 2);
    EXPECT_EQ(sections.at(1).name(), QStringLiteral("Section 1.2"));
    EXPECT_EQ(sections.at(1).destination()->pageNumber(), 2);
    EXPECT_EQ(outline.at(1).name(), QStringLiteral("No destination"));
    EXPECT_FALSE(outline.at(1).destination());
    EXPECT_EQ(outline.at(2).destination()->pageNumber(), 4);
    ASSERT_EQ(outline.at(2).children().size(), 1);
    EXPECT_EQ(outline.at(2).children().at(0).uri(), QStringLiteral("https://example.com/c"));

    // Each link is boiled down to its URL scheme or its target page, then sorted, so the order in
    // which Poppler lists links does not matter.
    QStringList kinds;
    for (const auto &link : doc->page(0)->links()) {
        if (link->linkType() == Poppler::Link::Browse)
            kinds << static_cast<Poppler::LinkBrowse *>(link.get())->url().section(QLatin1Char(':'), 0, 0);
        else if (link->linkType() == Poppler::Link::Goto)
            kinds << QStringLiteral("goto %1").arg(
                static_cast<Poppler::LinkGoto *>(link.get())->destination().pageNumber());
    }
    kinds.sort();
    EXPECT_EQ(kinds, (QStringList{"file", "goto 3", "http", "https", "javascript", "mailto"}));
}

TEST(PdfFixture, LockedVariantAndDamagedBytes)
{
    PdfFixture locked = PdfFixture::standard();
    locked.setLocked(true);
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::loadFromData(locked.bytes());
    // A locked file still loads; only isLocked() tells it from an open one.
    ASSERT_TRUE(doc);
    EXPECT_TRUE(doc->isLocked());

    EXPECT_FALSE(Poppler::Document::loadFromData(QByteArray("garbage, not a PDF at all")));
    const QByteArray whole = PdfFixture::standard().bytes();
    std::unique_ptr<Poppler::Document> cut = Poppler::Document::loadFromData(whole.left(40));
    // Forty bytes may be refused outright or give a document without pages; either answer passes.
    EXPECT_TRUE(!cut || cut->numPages() == 0);
}

TEST(ComicFixture, WritesPagesThumbnailsAndAwkwardEntries)
{
    ComicFixture comic(TestEnvironment::freshFolder(QStringLiteral("fixture-comic")));
    // Pages keep the order of the calls, so index 2 is the JPEG. The thumbnails come after the
    // pages, one for each of the three.
    comic.addPages(2, QSize(80, 120), "png").addPages(1, QSize(120, 80), "jpg").addThumbnails().addAwkwardEntries();
    ASSERT_EQ(comic.pagePaths().size(), 3);
    EXPECT_EQ(QImageReader(comic.pagePaths().at(0)).size(), QSize(80, 120));
    EXPECT_EQ(QImageReader(comic.pagePaths().at(2)).format(), QByteArray("jpeg"));
    EXPECT_EQ(QImageReader(comic.pagePaths().at(2)).size(), QSize(120, 80));
    EXPECT_EQ(comic.thumbnailPaths().size(), 3);
    EXPECT_TRUE(QFileInfo(comic.thumbnailPaths().at(0)).fileName().contains(QStringLiteral(".thum")));
    // Only the size is asked for: decoding 40000 x 40000 pixels at four bytes each would take 6.4
    // GB.
    EXPECT_EQ(QImageReader(comic.hugePath()).size(), QSize(40000, 40000));
    EXPECT_TRUE(QImageReader(comic.garbagePath()).read().isNull());
    struct stat info;
    // stat() tells the type without opening the entry; opening a FIFO to read can block until a
    // writer comes.
    ASSERT_EQ(::stat(QFile::encodeName(comic.fifoPath()).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_TRUE(QFileInfo(comic.folder() + QStringLiteral("/extra")).isDir());
}

} // namespace
