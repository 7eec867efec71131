#include "UserBookInstallManager.h"

#include "BookFolderGuard.h"
#include "CoreBookInfo.h"
#include "CoreDataManager.h"
#include "DateFormat.h"
#include "Dispatch.h"
#include "FolderMove.h"
#include "JOVUnZip.h"
#include "JOVUtil.h"
#include "JOVePubContent.h"
#include "JOVePubParser.h"
#include "PdfCoverRender.h"
#include "SQLManager.h"
#include "TextValue.h"
#include "UserBookInfo.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include <poppler-qt6.h>

#include <algorithm>
#include <atomic>

#include <sys/stat.h>

namespace {

const QString UserStoreId = QStringLiteral("user");

std::unique_ptr<UserBookInstallManager> &instanceSlot()
{
    static std::unique_ptr<UserBookInstallManager> instance;
    return instance;
}

// The extension as the platform reads it: what follows the last full stop
// of the last path component, none for a name that only starts with one.
QString pathExtension(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.mid(dot + 1) : QString();
}

QString fileSizeText(const QString &path)
{
    return QString::number(QFileInfo(path).size());
}

std::atomic<int> g_pdfCoversInProgress{0};
std::atomic<int> g_coverTimeLimitMs{PdfCoverRender::CoverTimeLimitMs};

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    if (file.write(bytes) == bytes.size() && file.flush())
        return true;
    file.close();
    file.remove();
    return false;
}

} // namespace

UserBookInstallManager &UserBookInstallManager::sharedInstance()
{
    std::unique_ptr<UserBookInstallManager> &instance = instanceSlot();
    if (!instance)
        instance = std::make_unique<UserBookInstallManager>();
    return *instance;
}

void UserBookInstallManager::resetSharedInstanceForTests()
{
    instanceSlot().reset();
}

UserBookInstallManager::UserBookInstallManager()
    : m_sqlManager(&SQLManager::sharedManager())
{
}

QString UserBookInstallManager::localPath(const QUrl &url)
{
    if (url.isEmpty() || !url.isLocalFile())
        return QString();
    return url.toLocalFile();
}

qint64 UserBookInstallManager::timeNumber()
{
    return DateFormat::format(QDateTime::currentDateTime(), QStringLiteral("yyyyMMddhhmmssSSS")).toLongLong();
}

qint64 UserBookInstallManager::getFolderName()
{
    const QDir bookFolder(CoreDataManager::sharedInstance().m_BookDataPath());
    qint64 number = timeNumber();
    // Two imports within a millisecond, or twelve hours apart on the 12-hour
    // clock, would share a name: take the next free one.
    while (QFileInfo::exists(bookFolder.filePath(QString::number(number))))
        ++number;
    FolderName_ = number;
    return number;
}

std::shared_ptr<CoreBookInfo> UserBookInstallManager::makeBook(const UserBookInfo &info)
{
    return std::make_shared<CoreBookInfo>(info, UserStoreId, QStringLiteral(""), QStringLiteral(""));
}

void UserBookInstallManager::shelve(const std::shared_ptr<CoreBookInfo> &book)
{
    CoreDataManager &manager = CoreDataManager::sharedInstance();
    manager.GetDefaultBookShlef()->addBookInfo(book);
    manager.SaveBookInfo(book);
}

bool UserBookInstallManager::addUserEpubFile(const QUrl &url)
{
    const QString path = localPath(url);
    if (path.isEmpty() || !isImportableFile(path))
        return false;
    JOVePubParser parser;
    if (!parser.importContent(path))
        return false;
    const QVariantMap imported = parser.dictEpub();
    const QString uuid = imported.value(QStringLiteral("uuid")).toString();
    const QString unpacked = imported.value(QStringLiteral("epubpath")).toString();
    const QString cover = imported.value(QStringLiteral("thumbnailPath")).toString();
    // The parser's copy in the engine's folder is only a way station.
    auto discardUnpacked = [&unpacked, &cover] {
        const QString engineFolder = JOVUtil::contentDirectory();
        BookFolderGuard::removeFolderInside(unpacked, {engineFolder});
        if (!cover.isEmpty() && QFileInfo(cover).path() == QDir::cleanPath(engineFolder))
            QFile::remove(cover);
    };

    CoreDataManager &manager = CoreDataManager::sharedInstance();
    const CoreBookInfoList installed = manager.LoadBookInfo();
    for (const std::shared_ptr<CoreBookInfo> &book : installed) {
        if (book->ebookId == uuid) {
            discardUnpacked();
            return false;
        }
    }

    const QString bookFolder = QDir(manager.m_BookDataPath()).filePath(QString::number(getFolderName()));
    QString coverTarget;
    if (!cover.isEmpty()) {
        QString coverName = UserBookInfo::getPathFileName(cover) + u'.' + pathExtension(cover);
        coverName.remove(u' ');
        coverTarget = QDir(bookFolder).filePath(JOVUtil::safePathComponent(coverName));
    }

    QVariantMap dictionary = imported;
    dictionary.insert(QStringLiteral("epubpath"), bookFolder);
    dictionary.insert(QStringLiteral("thumbnailPath"),
                      coverTarget.isEmpty() ? QStringLiteral("") : QStringLiteral("file://") + coverTarget);
    const std::shared_ptr<JOVePubContent> content = m_sqlManager->addEpubContent(dictionary, true);
    if (!content) {
        discardUnpacked();
        return false;
    }
    content->setContentPath(bookFolder);
    content->setThumbPath(coverTarget.isEmpty() ? QStringLiteral("") : coverTarget);

    const std::shared_ptr<CoreBookShelfItem> &shelf = manager.GetDefaultBookShlef();
    if (!shelf) {
        // The registry row stays (the library never reads it); the unpacked
        // copy would only be left behind.
        discardUnpacked();
        return false;
    }

    UserBookInfo info;
    info.setDefaultSettings();
    info.title = content->Title();
    info.writer = content->Writer();
    info.publisher = content->Publisher();
    info.thumbPath = coverTarget.isEmpty() ? QStringLiteral("") : coverTarget;
    info.ebookID = content->Uuid();
    info.fileSize = fileSizeText(path);
    info.savePath = bookFolder;
    info.bookshelfId = shelf->bookshelfId;
    info.contentsType = content->Type();
    info.ebookCode = timeNumber();

    if (!FolderMove::move(unpacked, bookFolder)) {
        discardUnpacked();
        return false;
    }
    if (!coverTarget.isEmpty() && !FolderMove::move(cover, coverTarget)) {
        BookFolderGuard::removeFolderInside(bookFolder, manager.knownBookFolders());
        discardUnpacked();
        return false;
    }
    shelve(makeBook(info));
    return true;
}

bool UserBookInstallManager::addUserPdfFile(const QUrl &url)
{
    const QString path = localPath(url);
    if (path.isEmpty() || !isImportableFile(path))
        return false;
    CoreDataManager &manager = CoreDataManager::sharedInstance();

    const std::shared_ptr<CoreBookShelfItem> &shelf = manager.GetDefaultBookShlef();
    if (!shelf)
        return false;
    // Checked before anything is written: a file merely named ".pdf" would
    // become a book that no viewer opens.
    if (!isReadablePdf(path))
        return false;

    // Every import gets a folder of its own, named like the EPUB and comic
    // ones: a folder named after the file would be shared by "a.pdf" and
    // "a.PDF", or by a PDF named like another book's folder, and deleting
    // one book would take the other's file along.
    // A name that only starts with a full stop (".pdf") still keeps its
    // extension, and the copy is never a hidden file.
    QString extension = QFileInfo(path).suffix();
    if (extension.isEmpty())
        extension = QStringLiteral("pdf");
    const QString title = UserBookInfo::getPathFileName(path) + u'.' + extension;
    const QString folderName = QString::number(getFolderName());
    QString baseName = UserBookInfo::getPathFileName(path);
    baseName = baseName.isEmpty() ? folderName : JOVUtil::safePathComponent(baseName);
    const QString fullName = JOVUtil::safePathComponent(baseName + u'.' + extension);
    const QString folder = QDir(manager.m_BookDataPath()).filePath(folderName);
    const QString target = QDir(folder).filePath(fullName);

    if (!manager.creatCurrentSaveFolderIfNeeded(folderName))
        return false;
    if (!QFile::copy(path, target)) {
        QDir().rmdir(folder);
        return false;
    }

    UserBookInfo info;
    info.setDefaultSettings();
    info.title = title;
    info.fileSize = fileSizeText(target);
    info.savePath = target;
    info.bookshelfId = shelf->bookshelfId;
    info.contentsType = QStringLiteral("PDF");
    info.ebookCode = timeNumber();
    const std::shared_ptr<CoreBookInfo> book = makeBook(info);

    // The book keeps the cover's path whether or not a cover comes; it is
    // drawn from the copy, which stays as it was checked.
    const QString coverPath = QDir(manager.m_AppDataThumbnailPath()).filePath(book->uniqueId + QStringLiteral(".png"));
    book->thumbnailPath = coverPath;
    shelve(book);
    startPdfCover(target, coverPath, book->uniqueId);
    return true;
}

bool UserBookInstallManager::isImportableFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString resolved = QFileInfo(path).canonicalFilePath();
    if (resolved.isEmpty())
        return false;
    struct stat status {};
    if (::stat(QFile::encodeName(resolved).constData(), &status) != 0)
        return false;
    return S_ISREG(status.st_mode) && status.st_size <= MaxImportFileSize;
}

bool UserBookInstallManager::isReadablePdf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.read(5) != QByteArrayLiteral("%PDF-"))
        return false;
    file.close();
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document || document->isLocked() || document->numPages() < 1)
        return false;
    return document->page(0) != nullptr;
}

bool UserBookInstallManager::ExtractPdfCoverPage(const QUrl &url, const QString &savePath)
{
    const QString path = url.isLocalFile() ? url.toLocalFile() : url.toString();
    if (savePath.isEmpty() || !isImportableFile(path))
        return false;
    const QByteArray jpeg = PdfCoverRender::coverJpeg(path, g_coverTimeLimitMs);
    return !jpeg.isEmpty() && writeFile(savePath, jpeg);
}

void UserBookInstallManager::startPdfCover(const QString &pdfPath, const QString &coverPath, const QString &uniqueId)
{
    ++g_pdfCoversInProgress;
    const int timeLimit = g_coverTimeLimitMs;
    Dispatch::global([pdfPath, coverPath, uniqueId, timeLimit] {
        const QByteArray jpeg = PdfCoverRender::coverJpeg(pdfPath, timeLimit);
        Dispatch::main([coverPath, uniqueId, jpeg] {
            // A book deleted while its cover was drawn gets none: the file
            // would be left in the cover folder with no book to own it.
            if (!jpeg.isEmpty() && CoreDataManager::sharedInstance().m_BookList().contains(uniqueId))
                writeFile(coverPath, jpeg);
            --g_pdfCoversInProgress;
        });
    });
}

int UserBookInstallManager::pdfCoversInProgress()
{
    return g_pdfCoversInProgress;
}

void UserBookInstallManager::setCoverTimeLimitForTests(int milliseconds)
{
    g_coverTimeLimitMs = milliseconds > 0 ? milliseconds : PdfCoverRender::CoverTimeLimitMs;
}

bool UserBookInstallManager::_isAvailableCpubFormat(const QUrl &url)
{
    return pathExtension(url.isLocalFile() ? url.toLocalFile() : url.path()).compare(QLatin1String("zip"), Qt::CaseInsensitive)
        == 0;
}

bool UserBookInstallManager::_unzipUserCpub(const QString &archivePath, qint64 folderPath)
{
    QString source = archivePath;
    if (source == QLatin1String("~") || source.startsWith(QLatin1String("~/")))
        source = QDir::homePath() + source.mid(1);
    const QString target =
        QDir(CoreDataManager::sharedInstance().m_BookDataPath()).filePath(QString::number(folderPath));
    if (QFileInfo::exists(target) || !QDir().mkpath(target))
        return false;
    // Unpacked by ourselves with the engine's guarded unzipper: no entry may
    // leave the folder or plant a link, and the archive's size is capped.
    JOVUnZip unzip;
    if (unzip.unzipFile(source, target) != JOVUnZip::Success) {
        QDir(target).removeRecursively();
        return false;
    }
    return true;
}

bool UserBookInstallManager::addUserCpubFile(const QUrl &url)
{
    if (!_isAvailableCpubFormat(url))
        return false;
    const QString path = localPath(url);
    if (path.isEmpty() || !isImportableFile(path))
        return false;
    CoreDataManager &manager = CoreDataManager::sharedInstance();
    const qint64 number = getFolderName();
    const std::shared_ptr<CoreBookShelfItem> &shelf = manager.GetDefaultBookShlef();
    if (!shelf)
        return false;
    if (!_unzipUserCpub(path, number))
        return false;

    const QString bookFolder = QDir(manager.m_BookDataPath()).filePath(QString::number(number));
    static const QStringList imageExtensions{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("gif"),
                                             QStringLiteral("bmp")};
    QStringList pages;
    bool foreign = false;
    const QStringList names =
        QDir(bookFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const QString extension = pathExtension(name).toLower();
        if (imageExtensions.contains(extension))
            pages.append(QDir(bookFolder).filePath(name));
        else if (!extension.isEmpty())
            foreign = true;
    }
    if (foreign || pages.isEmpty()) {
        BookFolderGuard::removeFolderInside(bookFolder, manager.knownBookFolders());
        return false;
    }
    std::sort(pages.begin(), pages.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });

    UserBookInfo info;
    info.setDefaultSettings();
    info.title = UserBookInfo::getPathFileName(path);
    info.thumbPath = pages.constFirst();
    info.fileSize = fileSizeText(path);
    info.savePath = bookFolder;
    info.bookshelfId = shelf->bookshelfId;
    info.contentsType = QStringLiteral("COMIC");
    info.ebookCode = timeNumber();
    shelve(makeBook(info));
    return true;
}

bool UserBookInstallManager::registEpubToBookShelf(JOVePubContent &content)
{
    const std::shared_ptr<CoreBookShelfItem> &shelf = CoreDataManager::sharedInstance().GetDefaultBookShlef();
    if (!shelf)
        return false;
    UserBookInfo info;
    info.setDefaultSettings();
    info.title = content.Title();
    info.writer = content.Writer();
    info.publisher = content.Publisher();
    info.thumbPath = content.ThumbPath().isEmpty() ? QStringLiteral("") : content.ThumbPath();
    info.fileSize = QStringLiteral("0");
    info.savePath = content.ContentPath();
    info.bookshelfId = shelf->bookshelfId;
    info.contentsType = QStringLiteral("EPUB");
    info.ebookID = content.BookId();
    const qint64 code = TextValue::integerValue(content.BookId());
    info.ebookCode = code != 0 ? code : timeNumber();
    info.productCode = 0;
    shelve(makeBook(info));
    return true;
}
