#pragma once

#include <QtGlobal>

// The answer of ContentsDataLoader::load.
struct ContentsDataLoaderRes {
    // Result codes.
    static constexpr quint32 Loaded = 0xE1120001;         // success
    static constexpr quint32 DocumentUnreadable = 0xE1120003; // a PDF file that is no usable document
    static constexpr quint32 FileMissing = 0xE1120006;     // no PDF file at the book's path

    bool res = true;
    quint32 type = Loaded;
    // Kept for the callers that read it; always 0.
    qint64 result = 0;
};
