#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>

// A small EPUB 2 book as a map of archive entries that a test may change
// before writing it: "OEBPS/content.opf" with title, creator, publisher and
// an identifier with colons; an NCX with nested entries; two chapters, a
// cover image and a guide.
class EpubFixture {
public:
    EpubFixture();

    std::map<QByteArray, QByteArray> files;

    static QByteArray containerFor(const QByteArray &fullPath);
    // A package document with the given metadata, manifest and spine
    // children; `spineAttributes` go on the spine element.
    static QByteArray package(const QByteArray &version, const QByteArray &metadata, const QByteArray &manifest,
                              const QByteArray &spineAttributes, const QByteArray &spine,
                              const QByteArray &guide = QByteArray());

    // A book of `chapters` generated chapters, each of paragraphs up to at
    // least `bytesPerChapter` bytes, listed in its NCX; `name` is its title
    // and the end of its identifier.
    static EpubFixture manyChapters(int chapters, int bytesPerChapter, const QByteArray &name);
    // The same book whose chapters link one style sheet that embeds
    // `fontFile` (an OpenType or TrueType file, copied into the book) for
    // their text; an empty book when the file cannot be read.
    static EpubFixture manyChaptersWithFont(int chapters, int bytesPerChapter, const QByteArray &name,
                                            const QString &fontFile);
    // A TrueType font that scripts/setup installs (fonts-nanum).
    static const QString InstalledFontFile;

    bool write(const QString &path) const;
    // The files unpacked below a folder, as an import leaves them.
    bool writeFolder(const QString &folder) const;

    // The "text" of each entry of a navigation list (a book's "toc").
    static QStringList entryTexts(const QVariant &entries);
};
