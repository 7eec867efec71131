#pragma once

#include <QByteArray>
#include <QString>

// Reads single entries out of the shared EPUB fixtures.
class EpubEntry
{
public:
    // Path of a book in the shared fixtures ("moby-dick.epub").
    static QString fixtureBook(const QString &fileName);
    // The entry's bytes; empty when the book or the entry cannot be read.
    static QByteArray read(const QString &epubPath, const QString &entryName);
};
