#pragma once

#include "JOVUnZip.h"

#include <QString>

#include <functional>
#include <map>
#include <set>
#include <string>

// Extracts every entry of a zip archive below a destination folder with
// minizip, refusing anything that could write outside it or fill the disk.
// The whole central directory is checked before anything is written.
class ZipExtractor {
public:
    enum class Result { Done, Failed, OutOfMemory };
    using Progress = std::function<void(qint64 current, qint64 total)>;

    ZipExtractor(const QString &archivePath, const QString &destination, const JOVUnZip::Limits &limits);

    // Reports progress before the first entry and after each one.
    Result extract(const Progress &progress);

    // True when an entry name may be written below the destination: relative,
    // no "..", backslash or NUL, valid UTF-8, at most 2048 bytes.
    static bool isSafeName(const std::string &name);
    // The entry's name as it is written below the destination: as stored
    // when it is UTF-8, marked as such or made on another system than
    // Windows; else read in the Korean code page (CP949) when it is a name
    // there. What is not, is left as stored (and then refused by isSafeName).
    static std::string entryName(const std::string &raw, unsigned long flag, unsigned long versionMadeBy);
    // The most the whole archive may unpack to: the total cap, or less
    // when the archive file is small for what it declares.
    static qint64 allowedBytes(const JOVUnZip::Limits &limits, qint64 archiveBytes);

private:
    // Checks every entry (names, kinds, sizes, ratios, overlaps, disk space)
    // without writing anything.
    bool checkAll(void *archive, qint64 entries);
    bool checkCurrent(void *archive, qint64 &declaredTotal);
    bool extractCurrent(void *archive);
    bool makeFolders(const std::string &name);
    bool writeCurrent(void *archive, const std::string &target, const void *info);
    // True when `bytes` more still leave the disk its reserve; unknown free
    // space counts as enough.
    bool diskHasRoomFor(qint64 bytes) const;

    std::string m_archive;
    std::string m_destination;
    JOVUnZip::Limits m_limits;
    qint64 m_allowedBytes = 0;
    // Bytes actually unpacked so far, whatever the entries declared.
    qint64 m_totalBytes = 0;
    // Folders this extraction made or checked already.
    std::set<std::string> m_folders;
    // Packed data of the entries checked so far: start → end in the archive.
    std::map<quint64, quint64> m_packedRanges;
};
