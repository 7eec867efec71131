/*
 * Builds paths to fixture books and unpacks one named entry with minizip, opening and closing the
 * archive on each read.
 */
#include "EpubEntry.h"

#include "TestEnvironment.h"

#include <unzip.h>

QString EpubEntry::fixtureBook(const QString &fileName)
{
    return TestEnvironment::fixturesPath() + QStringLiteral("/epub/") + fileName;
}

QByteArray EpubEntry::read(const QString &epubPath, const QString &entryName)
{
    QByteArray data;
    unzFile zip = unzOpen64(epubPath.toUtf8().constData());
    if (!zip)
        return data;
    if (unzLocateFile(zip, entryName.toUtf8().constData(), 1) == UNZ_OK
        && unzOpenCurrentFile(zip) == UNZ_OK) {
        char buffer[16384];
        int read = 0;
        while ((read = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
            data.append(buffer, read);
        // A negative count is an unpacking error, so the bytes gathered so far are dropped and
        // callers never get half an entry.
        if (read < 0)
            data.clear();
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    return data;
}
