#pragma once

#include "KavoEngineExport.h"

#include <QString>

class JOVUnZipDelegate;

// Unpacks a zip archive entry by entry, streaming each in 8192-byte chunks,
// and posts "JOV_UNZIP_CALLBACK_NOTIFICATION" (object: a QVariantMap of
// "current", "total" and "step" 101) before the first entry and after each.
//
// Only plain files and folders are unpacked: names that are absolute, hold
// "..", a backslash or NUL, or are not UTF-8, link and device entries fail
// the extraction, and nothing at a target is followed if it is a link. Zip
// bombs fail too: the entry count and the total unpacked size are capped,
// a large entry may not unpack to more than a set multiple of its packed
// size, entries whose packed data overlap are refused, and the unpack stops
// before it would leave the disk with less than a reserve. Every entry is
// checked before the first byte is written, so a refused archive leaves
// nothing; what a later failure (a read error, a full disk) left stays for
// the caller to remove. Unpack into a fresh folder.
class KAVOENGINE_EXPORT JOVUnZip {
public:
    static constexpr qint64 Success = 0;
    static constexpr qint64 MissingPath = 0xC1120008;
    static constexpr qint64 NoMemory = 0xC1120002;
    static constexpr qint64 Failed = 0xC112000E;

    static inline const QString CallbackNotification = QStringLiteral("JOV_UNZIP_CALLBACK_NOTIFICATION");
    static constexpr int ProgressStep = 101;

    struct Limits {
        qint64 maxEntries = 65536;
        qint64 maxTotalBytes = qint64(4) << 30;
        // An entry that unpacks to more than ratioFromBytes may be at most
        // maxRatio times its packed size (text packs 3 to 10 times).
        qint64 maxRatio = 200;
        qint64 ratioFromBytes = qint64(1) << 20;
        // Free space the unpack leaves on the destination's disk.
        qint64 diskReserveBytes = qint64(128) << 20;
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
