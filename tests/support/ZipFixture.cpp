/*
 * Collects entries in memory and writes them with minizip in the order they were added. The add
 * methods queue entries and return the object for chaining; write() turns their flags into zip
 * header fields and leaves the list untouched. patch() and overlapEntries() work afterwards on a
 * finished file, altering it in memory and writing it back at the same length.
 */
#include "ZipFixture.h"

#include <QFile>

#include <sys/stat.h>
#include <zip.h>
#include <zlib.h>

ZipFixture &ZipFixture::add(const QByteArray &name, const QByteArray &data)
{
    m_entries.append(Entry{name, data});
    return *this;
}

ZipFixture &ZipFixture::addFromWindows(const QByteArray &name, const QByteArray &data)
{
    Entry entry{name, data};
    entry.windows = true;
    m_entries.append(entry);
    return *this;
}

ZipFixture &ZipFixture::addStored(const QByteArray &name, const QByteArray &data)
{
    m_entries.append(Entry{name, data, true});
    return *this;
}

ZipFixture &ZipFixture::addSymlink(const QByteArray &name, const QByteArray &target)
{
    // The link's target travels as the entry's contents. The values fill Entry by position, so
    // reordering its fields would change their meaning here.
    m_entries.append(Entry{name, target, true, true});
    return *this;
}

ZipFixture &ZipFixture::addOfType(const QByteArray &name, unsigned fileType, const QByteArray &data)
{
    m_entries.append(Entry{name, data, true, false, fileType});
    return *this;
}

ZipFixture &ZipFixture::addCopies(const QByteArray &prefix, int count, const QByteArray &data)
{
    // Negative window bits give raw deflate data without the zlib header and trailer, the form a
    // zip entry holds.
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY) != Z_OK)
        return *this;
    // deflateBound() sizes the buffer for the worst case, so that a single Z_FINISH call can end
    // the stream; the buffer is then cut to the bytes produced.
    QByteArray packed(int(deflateBound(&stream, uLong(data.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(packed.data());
    stream.avail_out = uInt(packed.size());
    const bool ok = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    packed.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    if (!ok)
        return *this;
    // Taken over the unpacked data, as zip records it; minizip cannot work it out from bytes that
    // arrive already packed.
    const uLong crc = crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size()));
    for (int i = 0; i < count; ++i) {
        Entry entry{prefix + QByteArray::number(i), data};
        entry.packed = packed;
        entry.crc = crc;
        m_entries.append(entry);
    }
    return *this;
}

bool ZipFixture::write(const QString &path) const
{
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    for (const Entry &entry : m_entries) {
        zip_fileinfo info{};
        info.tmz_date = tm_zip{9, 8, 7, 6, 4, 2020};  // 2020-05-06 07:08:09
        // A link takes precedence over fileType, and a fileType of 0 means a regular file. The
        // mode goes in the upper 16 bits: octal 100644 is 0x81A4, giving 0x81A40000.
        const uLong mode = entry.symlink ? (S_IFLNK | 0777) : entry.fileType ? (entry.fileType | 0644) : (S_IFREG | 0644);
        info.external_fa = entry.windows ? 0x20 : mode << 16;  // the archive attribute alone
        const int method = entry.stored ? 0 : Z_DEFLATED;
        const int level = entry.stored ? 0 : Z_DEFAULT_COMPRESSION;
        const uLong versionMadeBy = entry.windows ? 20 : (3 << 8) | 20;  // made on MS-DOS or on Unix
        const bool raw = !entry.packed.isEmpty();
        const QByteArray &bytes = raw ? entry.packed : entry.data;
        // After a failure the && chain skips the remaining entries, but zipClose() still runs
        // below to release the handle.
        ok = ok
            && zipOpenNewFileInZip4_64(zip, entry.name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                       level, raw ? 1 : 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                       versionMadeBy, 0, 0)
                == ZIP_OK
            && zipWriteInFileInZip(zip, bytes.constData(), unsigned(bytes.size())) == ZIP_OK
            && (raw ? zipCloseFileInZipRaw64(zip, ZPOS64_T(entry.data.size()), entry.crc)
                    : zipCloseFileInZip(zip))
                == ZIP_OK;
    }
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

bool ZipFixture::patch(const QString &path, const QByteArray &from, const QByteArray &to)
{
    QFile file(path);
    // Equal lengths keep the offsets and sizes recorded in the archive in step.
    if (from.size() != to.size() || !file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    file.close();
    if (!bytes.contains(from))
        return false;
    bytes.replace(from, to);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

bool ZipFixture::overlapEntries(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    file.close();
    const QByteArray central("PK\x01\x02", 4);
    qsizetype at = bytes.indexOf(central);
    if (at < 0)
        return false;
    // A central directory record keeps the offset of its entry's local header in the four bytes at
    // 42.
    const QByteArray firstOffset = bytes.mid(at + 42, 4);
    for (; at >= 0; at = bytes.indexOf(central, at + 4))
        bytes.replace(at + 42, 4, firstOffset);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}
