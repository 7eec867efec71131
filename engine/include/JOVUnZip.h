#pragma once

#include "KavoEngineExport.h"

#include <QString>

class JOVUnZipDelegate;

// Unpacks a zip archive entry by entry, streaming each in 8192-byte chunks,
// and posts "JOV_UNZIP_CALLBACK_NOTIFICATION" (object: a QVariantMap of
// "current", "total" and "step" 101) before the first entry and after each.
//
// Only plain files and folders are unpacked: names that are absolute, hold
// "..", a backslash or NUL, or are not UTF-8 (names that Windows stored
// unmarked in the Korean code page are converted to UTF-8 first), link and
// device entries fail the extraction, and nothing at a target is followed if
// it is a link. Zip bombs fail too: the entry count and the total unpacked
// size are capped, the whole archive may not unpack to more than a set
// multiple of its own size (small archives excepted), a large entry may not
// unpack to more than a set multiple of its packed size, entries whose packed
// data overlap are refused, and the unpack stops before it would leave the
// disk with less than a reserve. The bytes actually unpacked count against
// the caps as well as the sizes the archive declares. Every entry is checked
// before the first byte is written, so a refused archive leaves nothing; what
// a later failure (a read error, a full disk) left stays for the caller to
// remove. Unpack into a fresh folder.
class KAVOENGINE_EXPORT JOVUnZip {
public:
    static constexpr qint64 Success = 0;
    static constexpr qint64 MissingPath = 0xC1120008;
    static constexpr qint64 NoMemory = 0xC1120002;
    static constexpr qint64 Failed = 0xC112000E;

    static inline const QString CallbackNotification = QStringLiteral("JOV_UNZIP_CALLBACK_NOTIFICATION");
    static constexpr int ProgressStep = 101;

    // What one book may unpack to: well above an image-heavy EPUB or a
    // scanned comic volume (a few hundred MB at most), well below what
    // fills a disk.
    static constexpr qint64 MaxBookBytes = qint64(1) << 30;
    // Books pack at 1 to 5 times their size in all (pictures barely shrink,
    // text 3 to 5 times), but books made of verbose XML (MathML chapters)
    // pack past 20 and up to some 30 times. Deflate reaches about 1000
    // times, and a bomb of entries small enough to pass the single-entry
    // check packs several hundred times: an archive that declares more than
    // 100 times its own size is a bomb, however small its entries.
    static constexpr qint64 MaxArchiveRatio = 100;
    // Up to this much in all, an archive may unpack at any ratio: a tiny
    // archive of text is never refused for packing well.
    static constexpr qint64 ArchiveRatioFloorBytes = qint64(16) << 20;
    // A single entry larger than EntryRatioFromBytes may unpack to at most
    // MaxEntryRatio times its packed size (text packs 3 to 10 times).
    static constexpr qint64 MaxEntryRatio = 200;
    static constexpr qint64 EntryRatioFromBytes = qint64(1) << 20;

    struct Limits {
        qint64 maxEntries = 65536;
        qint64 maxTotalBytes = MaxBookBytes;
        qint64 maxRatio = MaxEntryRatio;
        qint64 ratioFromBytes = EntryRatioFromBytes;
        // Free space the unpack leaves on the destination's disk.
        qint64 diskReserveBytes = qint64(128) << 20;
        // The whole archive unpacks to at most the larger of
        // archiveRatioFloorBytes and maxArchiveRatio times the archive
        // file's size (never above maxTotalBytes); 0 turns the ratio off.
        qint64 maxArchiveRatio = MaxArchiveRatio;
        qint64 archiveRatioFloorBytes = ArchiveRatioFloorBytes;
    };

    // Starts observing the progress notification, from any sender.
    JOVUnZip();
    ~JOVUnZip();
    JOVUnZip(const JOVUnZip &) = delete;
    JOVUnZip &operator=(const JOVUnZip &) = delete;

    JOVUnZipDelegate *delegate() const { return m_delegate; }
    void setDelegate(JOVUnZipDelegate *delegate) { m_delegate = delegate; }

    const Limits &limits() const { return m_limits; }
    void setLimits(const Limits &limits) { m_limits = limits; }

    // 0 when every entry was extracted; MissingPath without an archive or a
    // destination; Failed when the archive cannot be opened, holds no entry,
    // exceeds a cap, or an entry fails.
    qint64 unzipFile(const QString &archivePath, const QString &destination);

private:
    JOVUnZipDelegate *m_delegate = nullptr;
    Limits m_limits;
};
