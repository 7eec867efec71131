#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <chrono>

// Decodes the page formats of comic books that Qt's own image readers do
// not know, which is PCX, through GraphicsMagick, held in a module of its
// own that is loaded on the first such page (GraphicsMagickCoder.h). Only
// that format's coder is ever used: the bytes must start with a PCX header,
// and the coder is named explicitly, so that no other coder of the library
// sees outside bytes. The caller reads the bytes under its own bounds.
//
// The library keeps 10 bytes a pixel (16-bit channels and colour index) plus
// the coder's own plane buffer, three times and more what Qt's readers take
// for the same page, so pages that go through it have a lower pixel cap
// than the others, and the library itself is held to its share of memory,
// no disk, one thread and a time limit (set once, before its first use).
class GraphicsMagickDecoder {
public:
    // The largest page decoded here, e.g. 4000 x 2500. Its decode holds at
    // most 140 MB at its peak, within the decoders' shared memory budget
    // beside the other pages being decoded.
    static constexpr qint64 kMaxPixels = 10ll * 1000 * 1000;
    // No side longer than this, whatever the pixel count.
    static constexpr int kMaxSide = 32767;
    // No larger file is handed to the library.
    static constexpr qint64 kMaxFileBytes = 256ll * 1024 * 1024;
    // A decode still running after this gives no image.
    static constexpr std::chrono::milliseconds kTimeLimit{10000};

    // Whether the bytes begin with a header of a format decoded here.
    static bool handles(const QByteArray &header);
    // The pixel size the header states; empty when it is no such header.
    static QSize headerSize(const QByteArray &header);
    // Whether the header states a page within the caps above.
    static bool withinCaps(const QByteArray &header);
    // The memory a decode into `size` of a file of `fileBytes` with this
    // header holds at its peak: the file's bytes, the library's pixels and
    // the larger of the coder's plane buffer and the scaled and handed-back
    // images. 0 when the header is not decoded here or is over the caps.
    static qint64 memoryCost(const QByteArray &header, qint64 fileBytes, const QSize &size = QSize());
    // The size a page of `pixels` is handed back at when asked for `size`.
    static QSize shownSize(const QSize &pixels, const QSize &size)
    {
        if (!size.isValid() || size.isEmpty() || (pixels.width() <= size.width() && pixels.height() <= size.height()))
            return pixels;
        return pixels.scaled(size, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    }

    // Decodes the bytes, scaled down into `size` keeping the aspect when
    // the image is larger (never enlarged); a null image for bytes that do
    // not decode, are over the caps or take longer than `timeLimit`.
    static QImage decode(const QByteArray &data, const QSize &size, std::chrono::milliseconds timeLimit = kTimeLimit);

    // How many decodes have reached the library since the program started
    // (tests use it to show that refused files never do).
    static int libraryReads();
};
