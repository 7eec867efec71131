#include "ZipExtractor.h"

#include <unzip.h>

#include <algorithm>
#include <iterator>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <iconv.h>
#include <new>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t ChunkSize = 8192;
constexpr uLong MaxNameBytes = 2048;
constexpr int HostUnix = 3;
constexpr unsigned long HostMsDos = 0;
constexpr unsigned long HostNtfs = 10;
constexpr unsigned long HostVfat = 14;
// General purpose flag bit 11: the entry's name is UTF-8.
constexpr uLong NameIsUtf8 = 1u << 11;

// The entry's kind as its Unix mode records it: links, devices and pipes
// are refused; archives made elsewhere carry no mode.
bool isPlainEntry(const unz_file_info64 &info)
{
    if ((info.version >> 8) != HostUnix)
        return true;
    const mode_t type = mode_t(info.external_fa >> 16) & S_IFMT;
    return type == 0 || type == S_IFREG || type == S_IFDIR;
}

// Makes a folder, or accepts an existing real folder (never a link to one).
bool makeFolder(const std::string &path)
{
    if (::mkdir(path.c_str(), 0775) == 0)
        return true;
    struct stat st {};
    return errno == EEXIST && ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The entry's stored date as local time, daylight saving left to the system.
timespec entryTime(const tm_unz &date)
{
    std::tm local{};
    local.tm_sec = int(date.tm_sec);
    local.tm_min = int(date.tm_min);
    local.tm_hour = int(date.tm_hour);
    local.tm_mday = int(date.tm_mday);
    local.tm_mon = int(date.tm_mon);
    local.tm_year = int(date.tm_year) > 1900 ? int(date.tm_year) - 1900 : int(date.tm_year);
    local.tm_isdst = -1;
    return timespec{std::mktime(&local), 0};
}

// Creates the target anew. Whatever is already there is replaced, never
// written through: a link is removed itself, and the file is created
// exclusively so that nothing put there meanwhile is followed.
int createFile(const std::string &target)
{
    constexpr int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    const int fd = ::open(target.c_str(), flags, 0600);
    if (fd >= 0 || errno != EEXIST)
        return fd;
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0 || S_ISDIR(st.st_mode) || ::unlink(target.c_str()) != 0)
        return -1;
    return ::open(target.c_str(), flags, 0600);
}

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no
// surrogates, nothing above U+10FFFF.
bool isUtf8(const std::string &text)
{
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        char32_t code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            length = 2;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4;
            code = c & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size())
            return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        const char32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// A name in the Korean code page (CP949) converted to UTF-8; empty when the
// bytes are no such name.
std::string fromKoreanCodePage(const std::string &name)
{
    const iconv_t converter = ::iconv_open("UTF-8", "CP949");
    if (converter == iconv_t(-1))
        return std::string();
    std::string in = name;
    std::string out(name.size() * 3 + 4, '\0');
    char *from = in.data();
    char *to = out.data();
    size_t fromLeft = in.size();
    size_t toLeft = out.size();
    const bool done = ::iconv(converter, &from, &fromLeft, &to, &toLeft) != size_t(-1) && fromLeft == 0;
    ::iconv_close(converter);
    if (!done)
        return std::string();
    out.resize(out.size() - toLeft);
    return out;
}

bool writeAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= size_t(written);
    }
    return true;
}

} // namespace

ZipExtractor::ZipExtractor(const QString &archivePath, const QString &destination, const JOVUnZip::Limits &limits)
    : m_archive(archivePath.toStdString())
    , m_destination(destination.toStdString())
    , m_limits(limits)
{
    struct stat st {};
    const qint64 archiveBytes = ::stat(m_archive.c_str(), &st) == 0 ? qint64(st.st_size) : 0;
    m_allowedBytes = allowedBytes(m_limits, archiveBytes);
}

qint64 ZipExtractor::allowedBytes(const JOVUnZip::Limits &limits, qint64 archiveBytes)
{
    if (limits.maxArchiveRatio <= 0 || archiveBytes >= limits.maxTotalBytes / limits.maxArchiveRatio)
        return limits.maxTotalBytes;
    const qint64 byRatio = std::max(limits.archiveRatioFloorBytes, archiveBytes * limits.maxArchiveRatio);
    return std::min(byRatio, limits.maxTotalBytes);
}

std::string ZipExtractor::entryName(const std::string &raw, unsigned long flag, unsigned long versionMadeBy)
{
    // Archives made on Windows (by its own "compressed folder" and most
    // Korean archivers) store their names in the Korean code page without
    // saying so; read as UTF-8 they would refuse the whole archive. A name
    // marked as UTF-8, and one made elsewhere, stays as written.
    const unsigned long host = versionMadeBy >> 8;
    const bool madeOnWindows = host == HostMsDos || host == HostNtfs || host == HostVfat;
    if ((flag & NameIsUtf8) || !madeOnWindows || isUtf8(raw))
        return raw;
    const std::string converted = fromKoreanCodePage(raw);
    return converted.empty() ? raw : converted;
}

bool ZipExtractor::isSafeName(const std::string &name)
{
    if (name.empty() || name.size() > MaxNameBytes || name.front() == '/')
        return false;
    if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos)
        return false;
    // A name that is not UTF-8 could be written but never addressed again
    // by the rest of the program, not even to remove it.
    if (!isUtf8(name))
        return false;
    size_t start = 0;
    while (start <= name.size()) {
        const size_t end = std::min(name.find('/', start), name.size());
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

ZipExtractor::Result ZipExtractor::extract(const Progress &progress)
{
    unzFile archive = unzOpen64(m_archive.c_str());
    if (!archive)
        return Result::Failed;
    Result result = Result::Failed;
    try {
        unz_global_info64 global{};
        const bool usable = unzGetGlobalInfo64(archive, &global) == UNZ_OK && global.number_entry > 0
            && qint64(global.number_entry) <= m_limits.maxEntries;
        if (usable && checkAll(archive, qint64(global.number_entry))) {
            const qint64 total = qint64(global.number_entry);
            progress(0, total);
            qint64 done = 0;
            int status = unzGoToFirstFile(archive);
            while (status == UNZ_OK && done < total && extractCurrent(archive)) {
                progress(++done, total);
                status = unzGoToNextFile(archive);
            }
            if (done == total && status == UNZ_END_OF_LIST_OF_FILE)
                result = Result::Done;
        }
    } catch (const std::bad_alloc &) {
        result = Result::OutOfMemory;
    }
    unzClose(archive);
    return result;
}

bool ZipExtractor::checkAll(void *archive, qint64 entries)
{
    qint64 declaredTotal = 0;
    qint64 checked = 0;
    int status = unzGoToFirstFile(archive);
    while (status == UNZ_OK && checked < entries) {
        if (!checkCurrent(archive, declaredTotal))
            return false;
        ++checked;
        status = unzGoToNextFile(archive);
    }
    return checked == entries && status == UNZ_END_OF_LIST_OF_FILE && diskHasRoomFor(declaredTotal);
}

bool ZipExtractor::checkCurrent(void *archive, qint64 &declaredTotal)
{
    unz_file_info64 info{};
    std::vector<char> nameBuffer(MaxNameBytes + 1, '\0');
    if (unzGetCurrentFileInfo64(archive, &info, nameBuffer.data(), uLong(nameBuffer.size()), nullptr, 0,
                                nullptr, 0) != UNZ_OK
        || info.size_filename > MaxNameBytes)
        return false;
    const std::string name = entryName(std::string(nameBuffer.data(), info.size_filename), info.flag, info.version);
    if (!isSafeName(name) || !isPlainEntry(info))
        return false;
    // Sizes as the directory declares them; reading never goes past them.
    const auto unpacked = qint64(info.uncompressed_size);
    const auto packed = qint64(info.compressed_size);
    // Checked entry by entry, so that a bomb of many entries is refused at
    // the first one past the allowance rather than after the whole directory.
    if (unpacked < 0 || packed < 0 || unpacked > m_allowedBytes - declaredTotal)
        return false;
    if (m_limits.maxRatio > 0 && unpacked > m_limits.ratioFromBytes && unpacked / m_limits.maxRatio > packed)
        return false;
    declaredTotal += unpacked;
    if (packed == 0)
        return true;
    // Many directory records pointing at one packed stream (or into
    // another entry's data) make a small archive unpack without end.
    if (unzOpenCurrentFile(archive) != UNZ_OK)
        return false;
    const auto start = quint64(unzGetCurrentFileZStreamPos64(archive));
    unzCloseCurrentFile(archive);
    const quint64 end = start + quint64(packed);
    if (end < start)
        return false;
    auto next = m_packedRanges.lower_bound(start);
    if (next != m_packedRanges.end() && next->first < end)
        return false;
    if (next != m_packedRanges.begin() && std::prev(next)->second > start)
        return false;
    m_packedRanges.emplace(start, end);
    return true;
}

bool ZipExtractor::diskHasRoomFor(qint64 bytes) const
{
    struct statvfs disk {};
    if (::statvfs(m_destination.c_str(), &disk) != 0)
        return true;
    const auto available = qint64(std::min<unsigned long long>(
        static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize, quint64(1) << 62));
    return bytes <= available - m_limits.diskReserveBytes;
}

bool ZipExtractor::extractCurrent(void *archive)
{
    unz_file_info64 info{};
    std::vector<char> nameBuffer(MaxNameBytes + 1, '\0');
    if (unzGetCurrentFileInfo64(archive, &info, nameBuffer.data(), uLong(nameBuffer.size()), nullptr, 0,
                                nullptr, 0) != UNZ_OK)
        return false;
    // A name longer than the buffer would be cut; one with NUL in it would
    // name another file than the archive says: both are refused.
    if (info.size_filename > MaxNameBytes)
        return false;
    const std::string name = entryName(std::string(nameBuffer.data(), info.size_filename), info.flag, info.version);
    if (!isSafeName(name) || !isPlainEntry(info) || !makeFolders(name))
        return false;
    if (name.back() == '/')
        return true;
    return writeCurrent(archive, m_destination + '/' + name, &info);
}

bool ZipExtractor::makeFolders(const std::string &name)
{
    for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1)) {
        const std::string folder = m_destination + '/' + name.substr(0, slash);
        if (m_folders.count(folder))
            continue;
        if (!makeFolder(folder))
            return false;
        m_folders.insert(folder);
    }
    return true;
}

bool ZipExtractor::writeCurrent(void *archive, const std::string &target, const void *entryInfo)
{
    const auto &info = *static_cast<const unz_file_info64 *>(entryInfo);
    const auto declared = qint64(info.uncompressed_size);
    if (declared > m_allowedBytes - m_totalBytes)
        return false;
    // Other programs may fill the disk meanwhile: the reserve is checked again.
    if (!diskHasRoomFor(declared))
        return false;
    if (unzOpenCurrentFile(archive) != UNZ_OK)
        return false;
    const int fd = createFile(target);
    if (fd < 0) {
        unzCloseCurrentFile(archive);
        return false;
    }
    std::vector<char> chunk(ChunkSize);
    qint64 entryBytes = 0;
    bool ok = true;
    while (ok) {
        const int read = unzReadCurrentFile(archive, chunk.data(), unsigned(chunk.size()));
        if (read <= 0) {
            ok = read == 0;
            break;
        }
        // What is unpacked counts, not what the archive declared.
        entryBytes += read;
        m_totalBytes += read;
        ok = entryBytes <= declared && m_totalBytes <= m_allowedBytes && writeAll(fd, chunk.data(), size_t(read));
    }
    // Data that ends before its declared size is cut short, and the reader
    // checks the checksum only of an entry read to its declared end.
    ok = ok && entryBytes == declared;
    if (ok) {
        const timespec stamp = entryTime(info.tmu_date);
        const timespec times[2] = {stamp, stamp};
        ::futimens(fd, times);
    }
    ok = ::close(fd) == 0 && ok;
    // Closing the entry checks its checksum.
    return unzCloseCurrentFile(archive) == UNZ_OK && ok;
}
