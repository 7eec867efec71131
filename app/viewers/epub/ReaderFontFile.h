#pragma once

#include <QString>

// A reader font's file where the engine serves fonts from: the system font of
// a family is looked up by its exact family name and copied, once, into
// "fonts/" of the engine's cache folder.
class ReaderFontFile {
public:
    // The system's font file of `family`; null when no installed font has
    // exactly that family name.
    static QString systemFontFile(const QString &family);
    // The cached copy of the family's font file as a path relative to the
    // engine's cache folder ("fonts/…"); null when the family is not
    // installed or the file cannot be copied.
    static QString cachedFontPath(const QString &family);
};
