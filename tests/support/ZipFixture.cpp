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

ZipFixture &ZipFixture::addStored(const QByteArray &name, const QByteArray &data)
{
    m_entries.append(Entry{name, data, true});
    return *this;
}

ZipFixture &ZipFixture::addSymlink(const QByteArray &name, const QByteArray &target)
{
    m_entries.append(Entry{name, target, true, true});
    return *this;
}

ZipFixture &ZipFixture::addOfType(const QByteArray &name, unsigned fileType, const QByteArray &data)
{
    m_entries.append(Entry{name, data, true, false, fileType});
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
        const uLong mode = entry.symlink ? (S_IFLNK | 0777) : entry.fileType ? (entry.fileType | 0644) : (S_IFREG | 0644);
        info.external_fa = mode << 16;
        const int method = entry.stored ? 0 : Z_DEFLATED;
        const int level = entry.stored ? 0 : Z_DEFAULT_COMPRESSION;
        const uLong versionMadeBy = (3 << 8) | 20;  // made on Unix
        ok = ok
            && zipOpenNewFileInZip4_64(zip, entry.name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                       level, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                       versionMadeBy, 0, 0)
                == ZIP_OK
            && zipWriteInFileInZip(zip, entry.data.constData(), unsigned(entry.data.size())) == ZIP_OK
            && zipCloseFileInZip(zip) == ZIP_OK;
    }
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

bool ZipFixture::patch(const QString &path, const QByteArray &from, const QByteArray &to)
{
    QFile file(path);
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
    const QByteArray firstOffset = bytes.mid(at + 42, 4);
    for (; at >= 0; at = bytes.indexOf(central, at + 4))
        bytes.replace(at + 42, 4, firstOffset);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}
