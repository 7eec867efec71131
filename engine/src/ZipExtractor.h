#pragma once

#include <QString>

#include <functional>
#include <set>
#include <string>

// Extracts every entry of a zip archive below a destination folder with
// minizip, refusing anything that could write outside it.
class ZipExtractor {
public:
    enum class Result { Done, Failed, OutOfMemory };
    using Progress = std::function<void(qint64 current, qint64 total)>;

    ZipExtractor(const QString &archivePath, const QString &destination, qint64 maxEntries, qint64 maxTotalBytes);

    // Reports progress before the first entry and after each one.
    Result extract(const Progress &progress);

    // True when an entry name may be written below the destination: relative,
    // no "..", backslash or NUL, at most 2048 bytes.
    static bool isSafeName(const std::string &name);

private:
    bool extractCurrent(void *archive);
    bool makeFolders(const std::string &name);
    bool writeCurrent(void *archive, const std::string &target, const void *info);

    std::string m_archive;
    std::string m_destination;
    qint64 m_maxEntries;
    qint64 m_maxTotalBytes;
    qint64 m_totalBytes = 0;
    // Folders this extraction made or checked already.
    std::set<std::string> m_folders;
};
