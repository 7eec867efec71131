/*
 * Installs a downloaded book by checking its type and filling a newly made folder, then reports a
 * code with the path to store. Archives are unpacked first and judged by their content afterwards,
 * while a PDF is judged by its first bytes before a folder exists. Each new folder carries an
 * unfinished mark that is still there on return, since filing the book happens elsewhere. Once the
 * folder exists, a failing step has to remove it before returning.
 */
#include "BookFileInstaller.h"

#include "DateFormat.h"
#include "JOVUnZip.h"
#include "JOVePubParser.h"
#include "UnfinishedBookFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

bool isPageImage(const QFileInfo &info)
{
    static const QStringList Extensions{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                        QStringLiteral("gif"), QStringLiteral("bmp")};
    // The suffix is lowered first, so "PAGE.JPG" counts; a folder named "a.png" does not.
    return info.isFile() && Extensions.contains(info.suffix().toLower());
}

bool holdsPageImage(const QString &folder)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    return std::any_of(entries.cbegin(), entries.cend(), isPageImage);
}

} // namespace

QString BookFileInstaller::makeFreshFolder(const QString &parent)
{
    QDir dir(parent);
    if (parent.isEmpty() || !dir.exists())
        return QString();
    const QString first = DateFormat::format(QDateTime::currentDateTime(), QStringLiteral("yyyyMMddHHmmssSSS"));
    // Kept as a number so that a taken name moves on by one: after 20240102030405678 comes
    // 20240102030405679. The result may stop being a valid time, which matters only if someone
    // parses it back.
    qint64 number = first.toLongLong();
    // mkdir fails on a name already taken, so the folder is ours alone.
    for (int attempt = 0; attempt < 1000; ++attempt, ++number) {
        const QString name = QString::number(number);
        if (!dir.mkdir(name))
            continue;
        // Marked until the book is filed in the library: a run that ends
        // before leaves a folder that the next start removes.
        const QString folder = dir.filePath(name);
        if (UnfinishedBookFolder::mark(folder))
            return folder;
        // A folder that can't be marked is given up at once, because a later start would have no
        // sign that it was left unfinished.
        QDir(folder).removeRecursively();
        return QString();
    }
    return QString();
}

QString BookFileInstaller::pageFolder(const QString &folder)
{
    if (holdsPageImage(folder))
        return folder;
    QFileInfoList entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // The mark lies in the same folder as the unpacked files. Left in the list, it would make a
    // lone sub-folder look like one of two entries and the comic would be refused. Other hidden
    // entries do count.
    entries.removeIf([](const QFileInfo &entry) { return entry.fileName() == UnfinishedBookFolder::MarkName; });
    // A link is refused even when it is the only entry, as its pages would lie outside the
    // installed folder.
    if (entries.size() == 1 && entries.first().isDir() && !entries.first().isSymLink()
        && holdsPageImage(entries.first().filePath()))
        return entries.first().filePath();
    return QString();
}

BookFileInstaller::Result BookFileInstaller::install(const QString &downloadedFile, const QString &fileType,
                                                     const QString &bookFolder)
{
    if (!QFileInfo(downloadedFile).isFile())
        return {FileSystemError, QString()};
    if (fileType == QLatin1String("PDF"))
        return installPDF(downloadedFile, bookFolder);
    if (fileType == QLatin1String("EPUB") || fileType == QLatin1String("CPUB") || fileType == QLatin1String("ZIP"))
        return installArchive(downloadedFile, fileType, bookFolder);
    return {NotABook, QString()};
}

BookFileInstaller::Result BookFileInstaller::installArchive(const QString &downloadedFile, const QString &fileType,
                                                            const QString &bookFolder)
{
    const QString folder = makeFreshFolder(bookFolder);
    if (folder.isEmpty())
        return {FileSystemError, QString()};
    const auto fail = [&folder](qint64 code) {
        QDir(folder).removeRecursively();
        return Result{code, QString()};
    };
    JOVUnZip unzip;
    if (unzip.unzipFile(downloadedFile, folder) != JOVUnZip::Success)
        return fail(UnpackError);
    if (fileType == QLatin1String("EPUB")) {
        JOVePubParser parser;
        parser.initBook(folder, fileType);
        const bool parsed = parser.parseContent();
        // Called for both outcomes, and before fail() removes the folder the parser was reading.
        parser.unInitBook();
        if (!parsed)
            return fail(NotABook);
        return {0, folder};
    }
    const QString pages = pageFolder(folder);
    if (pages.isEmpty())
        return fail(NotABook);
    // May be the sub-folder instead of the fresh folder: an archive holding just "Vol1/001.jpg"
    // yields the path ending in "Vol1".
    return {0, pages};
}

BookFileInstaller::Result BookFileInstaller::installPDF(const QString &downloadedFile, const QString &bookFolder)
{
    QFile file(downloadedFile);
    if (!file.open(QIODevice::ReadOnly))
        return {FileSystemError, QString()};
    // A file shorter than five bytes reads as a shorter array and fails here too, before any
    // folder has been made.
    if (file.read(5) != QByteArrayLiteral("%PDF-"))
        return {NotABook, QString()};
    file.close();
    const QString folder = makeFreshFolder(bookFolder);
    if (folder.isEmpty())
        return {FileSystemError, QString()};
    // The downloaded file's own name is already a safe one (a hash); the
    // book keeps it with the ending the viewers look for.
    const QString target = QDir(folder).filePath(QFileInfo(downloadedFile).completeBaseName() + QStringLiteral(".pdf"));
    // A copy leaves the download in place after success as well. On failure the whole folder goes,
    // with whatever part of the file was written.
    if (!QFile::copy(downloadedFile, target)) {
        QDir(folder).removeRecursively();
        return {FileSystemError, QString()};
    }
    return {0, target};
}
