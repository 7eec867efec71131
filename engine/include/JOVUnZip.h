#pragma once

#include "KavoEngineExport.h"

#include <QString>

class JOVUnZipDelegate;

// Unpacks a zip archive entry by entry, streaming each in 8192-byte chunks,
// and posts "JOV_UNZIP_CALLBACK_NOTIFICATION" (object: a QVariantMap of
// "current", "total" and "step" 101) before the first entry and after each.
//
// Only plain files and folders are unpacked: names that are absolute, hold
// "..", a backslash or NUL, link and device entries fail the extraction, and
// nothing at a target is followed if it is a link. The entry count and the
// total unpacked size are capped, so a zip bomb fails too. Unpack into a
// fresh folder: what was written before a failure stays for the caller to
// remove.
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
