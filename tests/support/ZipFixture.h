#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Builds zip archives for tests with minizip: plain, stored, link and
// deliberately malformed entries.
class ZipFixture {
public:
    ZipFixture &add(const QByteArray &name, const QByteArray &data);
    // Stored without compression, so that the data appears verbatim in the file.
    ZipFixture &addStored(const QByteArray &name, const QByteArray &data);
    // An entry as Korean Windows' own zip writes it: made on an MS-DOS
    // host, no Unix mode, the name as given (its code page, CP949).
    ZipFixture &addFromWindows(const QByteArray &name, const QByteArray &data);
    // A Unix symbolic link entry pointing at `target`.
    ZipFixture &addSymlink(const QByteArray &name, const QByteArray &target);
    // An entry whose Unix mode records another kind of file (S_IFIFO,
    // S_IFCHR...), with `data` as its contents.
    ZipFixture &addOfType(const QByteArray &name, unsigned fileType, const QByteArray &data = {});
    // `count` deflated entries named `prefix` and their number, each holding
    // `data`. The data is packed once, so that an archive of many large
    // entries (a zip bomb) is quick to build.
    ZipFixture &addCopies(const QByteArray &prefix, int count, const QByteArray &data);

    bool write(const QString &path) const;

    // Replaces every occurrence of `from` by `to` (same length) in a file,
    // to damage an archive after it was written.
    static bool patch(const QString &path, const QByteArray &from, const QByteArray &to);
    // Points every central directory record of a written archive at the
    // first entry's data, as a zip bomb of overlapping entries does (the
    // entries should have names of one length and the same data).
    static bool overlapEntries(const QString &path);

private:
    struct Entry {
        QByteArray name;
        QByteArray data;
        bool stored = false;
        bool symlink = false;
        unsigned fileType = 0;
        bool windows = false;
        // Raw deflate data written as it stands, when not empty.
        QByteArray packed{};
        unsigned long crc = 0;
    };
    QList<Entry> m_entries;
};
