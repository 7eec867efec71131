#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

// Writes a comic book folder for the viewer tests: generated page images
// (PNG or JPEG at chosen pixel sizes, the page number drawn large), and on
// request their ".thum" thumbnails and the awkward entries a real archive
// can hold.
class ComicFixture {
public:
    explicit ComicFixture(const QString &folder);

    // Pages named "p001.png", "p002.jpg" …, numbered on from the last page.
    ComicFixture &addPages(int count, const QSize &size, const char *format = "png");
    // A "pNNN.thum.jpg" beside every page written so far.
    ComicFixture &addThumbnails(const QSize &size = QSize(60, 90));
    // A text file, a sub-folder with an image, "zz_garbage.jpg" holding no
    // image, "zz_huge.png" whose header claims 40000 × 40000 pixels, and a
    // FIFO "zz_fifo.jpg".
    ComicFixture &addAwkwardEntries();

    QString folder() const { return m_folder; }
    QStringList pagePaths() const { return m_pages; }
    QStringList thumbnailPaths() const { return m_thumbnails; }
    QString garbagePath() const { return m_folder + QStringLiteral("/zz_garbage.jpg"); }
    QString hugePath() const { return m_folder + QStringLiteral("/zz_huge.png"); }
    QString fifoPath() const { return m_folder + QStringLiteral("/zz_fifo.jpg"); }

    // An image of the given size and format with the number drawn on it.
    static QByteArray pageImage(int number, const QSize &size, const char *format);
    // The image as a 24-bit run-length encoded PCX file, a page format
    // Qt's readers do not know.
    static QByteArray pcxImage(const QImage &image);
    // A PNG signature and header chunk that state the size, followed by a
    // broken data chunk.
    static QByteArray pngHeaderClaiming(int width, int height);

private:
    QString m_folder;
    QStringList m_pages;
    QStringList m_thumbnails;
};
