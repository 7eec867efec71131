/*
 * Writes small unpacked EPUB books for the engine tests and lets a test wait while the engine
 * works. The book writers build on writeBook, which fills in a default book, lets a callback
 * change it in memory and only then writes it to disk. The waiting helpers keep events running,
 * because page loads, script results and host callbacks arrive through the event loop.
 */
#include "EngineViewFixture.h"

#include "JOVURLProtocol.h"
#include "JOVUnZip.h"
#include "JOVWebView.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <QWebEnginePage>

// Runs during static initialisation, since Qt WebEngine needs custom schemes registered before the
// application object is constructed. The header's extern declaration gives this const external
// linkage, so the fixture's SetUp can check it.
const bool schemesRegistered = [] {
    JOVURLProtocol::registerSchemes();
    return true;
}();

bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    return TestEnvironment::runUntil(condition, timeoutMs);
}

// Runs a local event loop instead of sleeping, so timers and page loads go on during the pause.
void pause(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// runJavaScript answers asynchronously, so this waits up to five seconds for the callback. If no
// answer comes, the result is an invalid QVariant, which converts to 0, false or an empty string.
QVariant pageValue(JOVWebView *webView, const QString &script)
{
    QVariant value;
    bool done = false;
    webView->page()->runJavaScript(script, [&](const QVariant &result) {
        value = result;
        done = true;
    });
    waitFor([&] { return done; }, 5000);
    return value;
}

// Paragraphs are numbered from 0, and the heading's id "top" is the target of writeBook's third
// contents entry. The title is inserted unescaped, so it must be valid XML text.
QByteArray chapter(const QByteArray &title, int paragraphs)
{
    QByteArray body;
    for (int i = 0; i < paragraphs; ++i)
        body += "<p>" + title + " paragraph " + QByteArray::number(i)
            + ". The quick brown fox jumps over the lazy dog, and the reader turns the page again and again.</p>\n";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>"
        + title + "</title></head><body><h1 id=\"top\">" + title + "</h1>\n" + body + "</body></html>\n";
}

// Both ends of the range are included. The package document must already be in the book, because
// the new entries are inserted before its closing manifest and spine tags.
void addChapters(EpubFixture &book, int first, int last, int paragraphs)
{
    QByteArray manifest, spine;
    for (int i = first; i <= last; ++i) {
        const QByteArray id = "ch" + QByteArray::number(i);
        manifest += "<item id=\"" + id + "\" href=\"text/" + id + ".xhtml\" media-type=\"application/xhtml+xml\"/>\n";
        spine += "<itemref idref=\"" + id + "\"/>\n";
        if (paragraphs > 0)
            book.files["OEBPS/text/" + id + ".xhtml"] = chapter(id, paragraphs);
    }
    QByteArray &opf = book.files["OEBPS/content.opf"];
    opf.replace("</manifest>", manifest + "</manifest>");
    opf.replace("</spine>", spine + "</spine>");
}

QString writeBook(const QString &name, const std::function<void(EpubFixture &)> &change)
{
    EpubFixture book;
    book.files.erase("OEBPS/text/notes.xhtml");
    book.files["OEBPS/content.opf"] = EpubFixture::package(
        "2.0",
        "<dc:title>Three Chapters</dc:title>\n<dc:identifier id=\"bookid\">urn:uuid:three</dc:identifier>\n",
        "<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>\n"
        "<item id=\"ch1\" href=\"text/ch1.xhtml\" media-type=\"application/xhtml+xml\"/>\n"
        "<item id=\"ch2\" href=\"text/ch2.xhtml\" media-type=\"application/xhtml+xml\"/>\n"
        "<item id=\"ch3\" href=\"text/ch3.xhtml\" media-type=\"application/xhtml+xml\"/>\n",
        "toc=\"ncx\"", "<itemref idref=\"ch1\"/>\n<itemref idref=\"ch2\"/>\n<itemref idref=\"ch3\"/>\n");
    book.files["OEBPS/toc.ncx"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\"><navMap>\n"
        "<navPoint id=\"a\" playOrder=\"1\"><navLabel><text>One</text></navLabel><content src=\"text/ch1.xhtml\"/></navPoint>\n"
        "<navPoint id=\"b\" playOrder=\"2\"><navLabel><text>Two</text></navLabel><content src=\"text/ch2.xhtml\"/></navPoint>\n"
        "<navPoint id=\"c\" playOrder=\"3\"><navLabel><text>Three</text></navLabel><content src=\"text/ch3.xhtml#top\"/></navPoint>\n"
        "</navMap></ncx>\n";
    book.files["OEBPS/text/ch1.xhtml"] = chapter("One", 12);
    book.files["OEBPS/text/ch2.xhtml"] = chapter("Two", 3);
    book.files["OEBPS/text/ch3.xhtml"] = chapter("Three", 20);
    // The callback runs after all defaults are set, so it can replace or erase any of them. An
    // empty std::function would throw if called, hence the check.
    if (change)
        change(book);
    const QString folder = TestEnvironment::freshFolder(name);
    for (const auto &[path, data] : book.files) {
        const QString file = folder + QLatin1Char('/') + QString::fromUtf8(path);
        // Book paths are nested, such as OEBPS/text/ch1.xhtml, so the parent folder has to exist
        // before the file is written.
        QDir().mkpath(QFileInfo(file).path());
        TestEnvironment::writeFile(file, data);
    }
    return folder;
}

// The package from writeBook already lists the first three chapters, so only their contents are
// replaced here. Chapters 4 to 150 add 147 items of 30 paragraphs, making 150 in all.
QString slowlyCountedBook(const QString &name, const std::function<QByteArray(const QByteArray &, int)> &make,
                          int first, int second, int third)
{
    return writeBook(name, [&](EpubFixture &book) {
        book.files["OEBPS/text/ch1.xhtml"] = make("One", first);
        book.files["OEBPS/text/ch2.xhtml"] = make("Two", second);
        book.files["OEBPS/text/ch3.xhtml"] = make("Three", third);
        addChapters(book, 4, 150, 30);
    });
}

QString unpacked(const QString &epub)
{
    const QString target = TestEnvironment::freshFolder(epub);
    JOVUnZip unzip;
    const QString path = TestEnvironment::fixturesPath() + QStringLiteral("/epub/") + epub;
    return unzip.unzipFile(path, target) == JOVUnZip::Success ? target : QString();
}

// Each call returns a new object, so a test can change one value without touching the settings it
// passes for the other mode. For example, setting the font size to 120 instead of 100 makes the
// engine count the pages again.
std::shared_ptr<JOVePubConfig> readerSettings()
{
    auto config = std::make_shared<JOVePubConfig>();
    config->setKeepBookStyle(false);
    config->setFont(QStringLiteral(""));
    config->setFontPath(QStringLiteral(""));
    config->setFontWeight(QStringLiteral(""));
    config->setFontColor(QStringLiteral("000000"));
    config->setBackColor(QStringLiteral("ffffff"));
    config->setFontSize(100);
    config->setTextAlign(4);
    config->setLineHeight(1.0f);
    config->setLeftRightMargin(1.0f);
    config->setTopBottomMargin(1.0f);
    config->setParagraphMargin(0.5f);
    config->setParagraphIndent(0.0f);
    return config;
}

