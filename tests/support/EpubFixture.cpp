/*
 * Builds small EPUB books in memory as a map from entry name to bytes, then writes that map as a
 * zip archive or as a folder tree. The default constructor fills in one hand-written book, while
 * manyChapters() clears it and generates a book of a chosen size. manyChaptersWithFont() takes
 * that generated book and edits its package and chapter texts by string replacement, so it depends
 * on the exact markup the other builders produce. Nothing reaches the disk until write() or
 * writeFolder() is called, so a test can alter entries before that.
 */
#include "EpubFixture.h"

#include "ZipFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// The parts refer to each other by id and path, so a change to one needs its partners changed too:
// the spine names manifest ids, the cover meta names the item "cover-image", and hrefs are
// relative to OEBPS, so "text/ch1.xhtml" means the entry "OEBPS/text/ch1.xhtml". The spine holds
// ch1, notes and ch2, with notes marked as outside the linear reading order.
EpubFixture::EpubFixture()
{
    files["mimetype"] = "application/epub+zip";
    files["META-INF/container.xml"] = containerFor("OEBPS/content.opf");
    files["OEBPS/content.opf"] = package(
        "2.0",
        "<dc:title>Test's Book</dc:title>\n"
        "<dc:creator>Kim Minsu</dc:creator>\n"
        "<dc:publisher>Orvel Press</dc:publisher>\n"
        "<dc:identifier id=\"bookid\">urn:isbn:978-89-0000-000-1</dc:identifier>\n"
        "<meta name=\"cover\" content=\"cover-image\"/>\n",
        "<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>\n"
        "<item id=\"ch1\" href=\"text/ch1.xhtml\" media-type=\"application/xhtml+xml\"/>\n"
        "<item id=\"ch2\" href=\"text/ch2.xhtml\" media-type=\"application/xhtml+xml\"/>\n"
        "<item id=\"notes\" href=\"text/notes.xhtml\" media-type=\"application/xhtml+xml\"/>\n"
        "<item id=\"cover-image\" href=\"images/cover.jpg\" media-type=\"image/jpeg\"/>\n",
        "toc=\"ncx\"",
        "<itemref idref=\"ch1\"/>\n<itemref idref=\"notes\" linear=\"no\"/>\n<itemref idref=\"ch2\" linear=\"yes\"/>\n",
        "<reference type=\"text\" title=\"Start\" href=\"text/ch1.xhtml\"/>\n");
    // Document order and playOrder differ on purpose of the data: the entries stand as Chapter 2,
    // Chapter 1, Section 1.1, while playOrder gives Chapter 1, Chapter 2, Section 1.1.
    files["OEBPS/toc.ncx"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\">\n"
        "<docTitle><text>Test's Book</text></docTitle>\n"
        "<navMap>\n"
        "  <navPoint id=\"np2\" playOrder=\"2\" class=\"chapter\">\n"
        "    <navLabel><text>Chapter 2</text></navLabel><content src=\"text/ch2.xhtml\"/>\n"
        "  </navPoint>\n"
        "  <navPoint id=\"np1\" playOrder=\"1\">\n"
        "    <navLabel><text>Chapter 1</text></navLabel><content src=\"text/ch1.xhtml\"/>\n"
        "    <navPoint id=\"np1-1\" playOrder=\"3\">\n"
        "      <navLabel><text>Section 1.1</text></navLabel><content src=\"text/ch1.xhtml#s1\"/>\n"
        "    </navPoint>\n"
        "  </navPoint>\n"
        "</navMap>\n"
        "</ncx>\n";
    // The id "s1" is the target of the "#s1" link in the NCX entry for Section 1.1.
    const QByteArray chapter = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>c</title></head>"
                               "<body><p id=\"s1\">Text.</p></body></html>\n";
    files["OEBPS/text/ch1.xhtml"] = chapter;
    files["OEBPS/text/ch2.xhtml"] = chapter;
    files["OEBPS/text/notes.xhtml"] = chapter;
    // The bytes start like a JPEG but hold no picture, so they suit tests that compare or copy the
    // cover, not ones that decode it.
    files["OEBPS/images/cover.jpg"] = QByteArray("\xff\xd8\xff\xe0 cover bytes", 16);
}

QByteArray EpubFixture::containerFor(const QByteArray &fullPath)
{
    return "<?xml version=\"1.0\"?>\n"
           "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
           "  <rootfiles>\n"
           "    <rootfile full-path=\""
        + fullPath
        + "\" media-type=\"application/oebps-package+xml\"/>\n"
          "  </rootfiles>\n"
          "</container>\n";
}

// The arguments are pasted in unescaped, so they must already be well-formed XML. The metadata may
// use the dc: prefix declared here and should hold an identifier with the id "bookid", which the
// package element names as its unique one.
QByteArray EpubFixture::package(const QByteArray &version, const QByteArray &metadata, const QByteArray &manifest,
                                const QByteArray &spineAttributes, const QByteArray &spine, const QByteArray &guide)
{
    QByteArray opf = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\""
        + version
        + "\" unique-identifier=\"bookid\">\n"
          "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
        + metadata + "</metadata>\n<manifest>\n" + manifest + "</manifest>\n<spine " + spineAttributes + ">\n"
        + spine + "</spine>\n";
    if (!guide.isEmpty())
        opf += "<guide>\n" + guide + "</guide>\n";
    return opf + "</package>\n";
}

// Takes the entries of the given list without descending into nested ones. An entry without "text"
// yields an empty string, so positions still match the list.
QStringList EpubFixture::entryTexts(const QVariant &entries)
{
    QStringList result;
    for (const QVariant &entry : entries.toList())
        result << entry.toMap().value(QStringLiteral("text")).toString();
    return result;
}

bool EpubFixture::write(const QString &path) const
{
    ZipFixture zip;
    for (const auto &[name, data] : files)
        zip.add(name, data);
    return zip.write(path);
}

EpubFixture EpubFixture::manyChapters(int chapters, int bytesPerChapter, const QByteArray &name)
{
    EpubFixture book;
    // Drops the sample book's entries, which would otherwise stay in the archive without being
    // listed in the new package.
    book.files.clear();
    book.files["mimetype"] = "application/epub+zip";
    book.files["META-INF/container.xml"] = containerFor("OEBPS/content.opf");
    QByteArray manifest = "<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>\n";
    QByteArray spine;
    QByteArray navMap;
    // Each pass adds one chapter to the manifest, spine and navigation under a shared id: chapter
    // 1 is "c1", its file "text/c1.xhtml" and its navigation point "nc1".
    for (int c = 1; c <= chapters; ++c) {
        const QByteArray n = QByteArray::number(c);
        const QByteArray id = "c" + n;
        manifest += "<item id=\"" + id + "\" href=\"text/" + id + ".xhtml\" media-type=\"application/xhtml+xml\"/>\n";
        spine += "<itemref idref=\"" + id + "\"/>\n";
        navMap += "<navPoint id=\"n" + id + "\" playOrder=\"" + n + "\"><navLabel><text>Chapter " + n
            + "</text></navLabel><content src=\"text/" + id + ".xhtml\"/></navPoint>\n";
        QByteArray body;
        // Whole paragraphs are added until the size is reached, so the body may overshoot by part
        // of one. In chapter 1 the first paragraphs take 118 bytes each, so a request for 200
        // gives two, 236 bytes. A size of 0 leaves just the heading.
        for (int p = 0; body.size() < bytesPerChapter; ++p)
            body += "<p>Chapter " + n + ", paragraph " + QByteArray::number(p)
                + ". The quick brown fox jumps over the lazy dog while the reader turns the page once more.</p>\n";
        book.files["OEBPS/text/" + id + ".xhtml"] =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>"
            + id + "</title></head><body><h1>Chapter " + n + "</h1>\n" + body + "</body></html>\n";
    }
    book.files["OEBPS/content.opf"] =
        package("2.0", "<dc:title>" + name + "</dc:title>\n<dc:identifier id=\"bookid\">urn:uuid:" + name + "</dc:identifier>\n",
                manifest, "toc=\"ncx\"", spine);
    book.files["OEBPS/toc.ncx"] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\"><navMap>\n"
        + navMap + "</navMap></ncx>\n";
    return book;
}

const QString EpubFixture::InstalledFontFile = QStringLiteral("/usr/share/fonts/truetype/nanum/NanumGothic.ttf");

EpubFixture EpubFixture::manyChaptersWithFont(int chapters, int bytesPerChapter, const QByteArray &name,
                                              const QString &fontFile)
{
    QFile font(fontFile);
    EpubFixture book = manyChapters(chapters, bytesPerChapter, name);
    if (!font.open(QIODevice::ReadOnly)) {
        // An empty map tells the caller that the font could not be read, so a test can check
        // `files` before using the book.
        book.files.clear();
        return book;
    }
    const QByteArray fontName = QFileInfo(fontFile).fileName().toUtf8();
    const QByteArray fontType = fontName.toLower().endsWith(".otf") ? "font/otf" : "font/ttf";
    book.files["OEBPS/fonts/" + fontName] = font.readAll();
    // The sheet lies in OEBPS/styles, hence the step up to reach the fonts folder. The file name
    // stands unquoted in url(), so it must hold no spaces, quotes or parentheses.
    book.files["OEBPS/styles/book.css"] =
        "@font-face { font-family: \"Book Text\"; src: url(../fonts/" + fontName + "); }\n"
        "body { font-family: \"Book Text\", serif; }\n"
        "h1 { font-family: \"Book Text\", sans-serif; font-weight: bold; }\n";
    QByteArray &opf = book.files["OEBPS/content.opf"];
    // Matches the "<manifest>\n" that package() writes; if that text changed, the replacement
    // would do nothing and the sheet and font would go unlisted.
    opf.replace("<manifest>\n", "<manifest>\n<item id=\"css\" href=\"styles/book.css\" media-type=\"text/css\"/>\n"
                                 "<item id=\"font\" href=\"fonts/" + fontName + "\" media-type=\"" + fontType + "\"/>\n");
    // The link goes between title and head end, which manyChapters() writes without a gap. Its
    // path starts at OEBPS/text, where the chapters lie.
    for (auto &[entry, data] : book.files) {
        if (entry.startsWith("OEBPS/text/"))
            data.replace("</title></head>",
                         "</title><link rel=\"stylesheet\" type=\"text/css\" href=\"../styles/book.css\"/></head>");
    }
    return book;
}

// Creates each entry's parent folders first, since opening a file does not. It stops at the first
// failure and leaves the files written before it; other files already in the folder stay.
bool EpubFixture::writeFolder(const QString &folder) const
{
    for (const auto &[name, data] : files) {
        const QString path = folder + QLatin1Char('/') + QString::fromUtf8(name);
        QFile file(path);
        if (!QDir().mkpath(QFileInfo(path).path()) || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(data) != data.size())
            return false;
    }
    return true;
}
