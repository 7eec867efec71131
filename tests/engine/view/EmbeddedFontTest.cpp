// Books that embed their own fonts: pages are laid out and counted in the
// book's font, not in the fallback shown while it is still on its way (the
// web engine's load waits for the fonts the page's first layout asks for),
// and a font the web engine cannot decode is fetched once per book rather
// than once per page.
#include "EngineViewFixture.h"
#include "JOVURLProtocol.h"
#include "JOVWebView.h"
#include "JOVePubMacView.h"

#include "TestEnvironment.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// A font the web engine decodes, large enough to arrive after the page.
const QString DecodableFont = QStringLiteral("/usr/share/fonts/truetype/nanum/NanumMyeongjo.ttf");

// `faceDescriptors` go into the book's @font-face rule.
QString writeFontBook(const QString &name, const QString &fontFile, int chapters, const QByteArray &faceDescriptors = {})
{
    EpubFixture book = EpubFixture::manyChaptersWithFont(chapters, 24 * 1024, name.toUtf8(), fontFile);
    if (!faceDescriptors.isEmpty())
        book.files["OEBPS/styles/book.css"].replace("); }", "); " + faceDescriptors + " }");
    const QString folder = TestEnvironment::freshFolder(name);
    return !book.files.empty() && book.writeFolder(folder) ? folder : QString();
}

class EmbeddedFontTest : public EngineViewTest {};

TEST_F(EmbeddedFontTest, PagesAreCountedInTheBooksOwnFont)
{
    if (!QFileInfo(DecodableFont).isFile())
        GTEST_SKIP() << "NanumMyeongjo is not installed (scripts/setup installs fonts-nanum)";
    // The book's face draws its text three times as large as the fallback
    // does: a page counted before the face arrives counts far too few pages.
    const QString folder = writeFontBook(QStringLiteral("font-count"), DecodableFont, 2, "size-adjust: 300%;");
    ASSERT_FALSE(folder.isEmpty());
    open(folder, false, 1);
    ASSERT_TRUE(waitForReady());
    ASSERT_TRUE(waitForCounted());
    JOVWebView *main = engine->m_uMainWebView;
    ASSERT_TRUE(main);
    ASSERT_TRUE(waitFor([&] { return main->bLoadFinished() && !main->isLoading(); }));

    // The book's font is the one on the page.
    ASSERT_TRUE(waitFor([&] { return pageValue(main, QStringLiteral("document.fonts.status")).toString() == u"loaded"; }));
    EXPECT_TRUE(pageValue(main, QStringLiteral("Array.from(document.fonts).some(function(f)"
                                               "{return f.family.indexOf('Book Text')>=0&&f.status==='loaded';})"))
                    .toBool());

    // Laid out again now that the font is surely in, the page counts what
    // the engine counted, in the main view and in the counting view.
    const int gap = main->pageType() == 1 ? 0 : 20;
    const int recount =
        pageValue(main, QStringLiteral("KavoEngine.HtmlCtrl.InitPage(false, %1, %2, %3, %4, 0, 1)")
                            .arg(main->orientation())
                            .arg(main->pageType() == 2 ? main->splitWidth() / 2 : main->width())
                            .arg(main->height())
                            .arg(gap))
            .toInt();
    EXPECT_GT(recount, 1);
    EXPECT_EQ(main->numberOfPages(), recount);
    EXPECT_EQ(engine->m_dictSpine.value(QStringLiteral("c1")).toInt(), recount);
}

TEST_F(EmbeddedFontTest, AFontTheWebEngineCannotDecodeIsFetchedOncePerBook)
{
    const QString junk = TestEnvironment::freshFolder(QStringLiteral("junk-font")) + QStringLiteral("/Junk.ttf");
    ASSERT_TRUE(TestEnvironment::writeFile(junk, QByteArray(256 * 1024, 'x')));
    const QString folder = writeFontBook(QStringLiteral("font-junk"), junk, 6);
    ASSERT_FALSE(folder.isEmpty());
    const QString bookFont = folder + QStringLiteral("/OEBPS/fonts/Junk.ttf");
    const QUrl fontUrl = JOVURLProtocol::fileURL(bookFont);
    JOVURLProtocol &protocol = JOVURLProtocol::sharedProtocol();
    EXPECT_FALSE(protocol.undecodableFont(bookFont));
    open(folder, false, 1);
    ASSERT_TRUE(waitForReady());
    ASSERT_TRUE(waitForCounted());

    // The first page told the engine; every later request of the font is
    // refused at once instead of sending the whole file to be rejected again.
    EXPECT_TRUE(protocol.undecodableFont(bookFont));
    QByteArray data, mimeType;
    EXPECT_FALSE(protocol.answer(fontUrl, &data, &mimeType));
    EXPECT_TRUE(data.isEmpty());
    EXPECT_TRUE(protocol.answer(JOVURLProtocol::fileURL(folder + QStringLiteral("/OEBPS/styles/book.css")), &data,
                                &mimeType));

    // The book's text falls back as it did when the font arrived and failed:
    // the last page counted has the same face, failed, and every item counts.
    JOVWebView *counting = engine->m_uBackgroundWebView;
    ASSERT_TRUE(counting);
    ASSERT_EQ(counting->currentSpine(), 5);
    EXPECT_EQ(pageValue(counting, QStringLiteral("Array.from(document.fonts).map(function(f)"
                                                 "{return f.family+':'+f.status;}).join()"))
                  .toString(),
              QStringLiteral("Book Text:error"));
    for (int c = 1; c <= 6; ++c)
        EXPECT_GT(engine->m_dictSpine.value(QStringLiteral("c%1").arg(c)).toInt(), 0) << c;

    // A font file written anew at the same path is served again.
    ASSERT_TRUE(TestEnvironment::writeFile(bookFont, QByteArray(128 * 1024, 'y')));
    EXPECT_FALSE(protocol.undecodableFont(bookFont));
}

// Only the web engine's own verdict on a file the engine serves counts: a
// message naming anything else marks nothing.
TEST_F(EmbeddedFontTest, OnlyServedFontFilesAreNotedAsUndecodable)
{
    const QString folder = TestEnvironment::freshFolder(QStringLiteral("noted-fonts"));
    const QString served = folder + QStringLiteral("/A.ttf");
    const QString elsewhere = TestEnvironment::freshFolder(QStringLiteral("not-served")) + QStringLiteral("/B.ttf");
    ASSERT_TRUE(TestEnvironment::writeFile(served, "not a font"));
    ASSERT_TRUE(TestEnvironment::writeFile(elsewhere, "not a font"));
    JOVURLProtocol &protocol = JOVURLProtocol::sharedProtocol();
    const auto failed = [](const QString &file) {
        return QStringLiteral(":0 Failed to decode downloaded font: ") + JOVURLProtocol::fileURL(file).toString();
    };

    protocol.noteConsoleMessage(failed(served));
    protocol.noteConsoleMessage(failed(elsewhere));
    EXPECT_FALSE(protocol.undecodableFont(served)) << "no book folder is served yet";
    protocol.addRoot(folder);
    protocol.noteConsoleMessage(QStringLiteral(":0 Some other message ") + JOVURLProtocol::fileURL(served).toString());
    EXPECT_FALSE(protocol.undecodableFont(served));
    protocol.noteConsoleMessage(failed(served));
    protocol.noteConsoleMessage(failed(elsewhere));
    EXPECT_TRUE(protocol.undecodableFont(served));
    EXPECT_FALSE(protocol.undecodableFont(elsewhere));
    protocol.removeRoot(folder);
}

} // namespace
