#include "UserBookInstallManager.h"

#include "BookFolderGuard.h"
#include "CoreBookInfo.h"
#include "CoreDataManager.h"
#include "DateFormat.h"
#include "Dispatch.h"
#include "FolderMove.h"
#include "ImportSource.h"
#include "JOVUnZip.h"
#include "JOVUtil.h"
#include "JOVePubContent.h"
#include "JOVePubParser.h"
#include "Localized.h"
#include "PdfCoverRender.h"
#include "SQLManager.h"
#include "TextValue.h"
#include "UnfinishedBookFolder.h"
#include "UserBookInfo.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtDebug>

#include <algorithm>
#include <atomic>
#include <iterator>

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

std::atomic<int> g_pdfCoversInProgress{0};
std::atomic<int> g_importsInProgress{0};
std::atomic<int> g_coverTimeLimitMs{PdfCoverRender::CoverTimeLimitMs};
std::atomic<int> g_checkTimeLimitMs{PdfCoverRender::CheckTimeLimitMs};
// Set once the program quits: helpers are ended and nothing new starts.
std::atomic<bool> g_stopping{false};

// A queue of its own with a fixed number of workers.
struct BoundedPool : QThreadPool {
    explicit BoundedPool(int threads) { setMaxThreadCount(threads); }
};

// Covers wait on their own queue: a batch of PDFs never takes the pool
// that outlines, searches and unpacking share.
QThreadPool &coverPool()
{
    static BoundedPool pool(UserBookInstallManager::MaxCoverHelpers);
    return pool;
}

// Imports run one after another, as the hub hands them over.
QThreadPool &importPool()
{
    static BoundedPool pool(1);
    return pool;
}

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

bool UserBookInstallManager::shelve(const std::shared_ptr<CoreBookInfo> &book)
{
    CoreDataManager &manager = CoreDataManager::sharedInstance();
    // Placed without the shelf's own save: the one save below is checked.
    manager.GetDefaultBookShlef()->placeBookInfo(book);
    if (manager.SaveBookInfo(book)) {
        UnfinishedBookFolder::unmark(book->savePath);
        return true;
    }
    // A book shown now and gone after a restart would be a lie.
    manager.ForgetUnsavedBook(book);
    return false;
}

QString UserBookInstallManager::refusalText(Refusal refusal)
{
    // In the order of Refusal, from NotAFile.
    static const char *const keys[] = {"UserBookRefusedNotAFile",        "UserBookRefusedNotABook",
                                       "UserBookRefusedUndecided",       "UserBookRefusedAlreadyInLibrary",
                                       "UserBookRefusedNoBookshelf",     "UserBookRefusedNotSaved",
                                       "UserBookRefusedCancelled",       "UserBookRefusedFailed"};
    static_assert(std::size(keys) == size_t(Refusal::Failed));
    if (refusal == Refusal::None)
        return QString();
    return Localized::string(QString::fromLatin1(keys[int(refusal) - 1]));
}

// What the import worker makes of a picked file, and where.
struct UserBookInstallManager::Staged {
    Kind kind = Kind::Pdf;
    QString path;
    Refusal refusal = Refusal::None;
    qint64 size = 0;
    // PDF and comic: the book folder reserved on the GUI thread and made by
    // the import; the PDF's copy inside it.
    QString folder;
    bool folderMade = false;
    QString pdfTarget;
    QString pdfTitle;
    // EPUB: the parser's description of the book it unpacked.
    QVariantMap epub;
    // Comic: the page images found.
    QStringList pages;
};

UserBookInstallManager::Staged UserBookInstallManager::reserve(Kind kind, const QUrl &url)
{
    Staged staged;
    staged.kind = kind;
    staged.path = localPath(url);
    if (kind == Kind::Comic && !_isAvailableCpubFormat(url)) {
        staged.refusal = Refusal::NotABook;
        return staged;
    }
    if (staged.path.isEmpty() || !isImportableFile(staged.path)) {
        staged.refusal = Refusal::NotAFile;
        return staged;
    }
    if (kind == Kind::Epub)
        return staged;
    CoreDataManager &manager = CoreDataManager::sharedInstance();
    if (kind == Kind::Pdf) {
        staged.pdfTitle = pdfTitleOf(staged.path);
        if (holdsOwnPdfTitled(staged.pdfTitle)) {
            staged.refusal = Refusal::AlreadyInLibrary;
            return staged;
        }
    }
    const QString folderName = QString::number(getFolderName());
    if (!manager.GetDefaultBookShlef()) {
        staged.refusal = Refusal::NoBookshelf;
        return staged;
    }
    staged.folder = QDir(manager.m_BookDataPath()).filePath(folderName);
    // A folder of its own; one that exists already is another book's.
    if (QFileInfo::exists(staged.folder) || !QDir().mkpath(staged.folder)) {
        staged.refusal = Refusal::Failed;
        return staged;
    }
    staged.folderMade = true;
    // Marked until the book is saved: a run that ends before leaves a
    // folder that the next start removes.
    if (!UnfinishedBookFolder::mark(staged.folder)) {
        staged.refusal = Refusal::Failed;
        return staged;
    }
    if (kind == Kind::Comic)
        return staged;

    // Every import gets a folder of its own, named like the EPUB and comic
    // ones: a folder named after the file would be shared by "a.pdf" and
    // "a.PDF", or by a PDF named like another book's folder, and deleting
    // one book would take the other's file along.
    // A name that only starts with a full stop (".pdf") still keeps its
    // extension, and the copy is never a hidden file.
    const QString extension = pdfExtensionOf(staged.path);
    QString baseName = UserBookInfo::getPathFileName(staged.path);
    baseName = baseName.isEmpty() ? folderName : JOVUtil::safePathComponent(baseName);
    staged.pdfTarget = QDir(staged.folder).filePath(JOVUtil::safePathComponent(baseName + u'.' + extension));
    return staged;
}

QString UserBookInstallManager::pdfExtensionOf(const QString &path)
{
    const QString extension = QFileInfo(path).suffix();
    return extension.isEmpty() ? QStringLiteral("pdf") : extension;
}

QString UserBookInstallManager::pdfTitleOf(const QString &path)
{
    return UserBookInfo::getPathFileName(path) + u'.' + pdfExtensionOf(path);
}

bool UserBookInstallManager::holdsOwnPdfTitled(const QString &title)
{
    // A PDF is the reader's same file when its name up to the first full
    // stop and its extension are the same ("a.b.pdf" and "a.c.pdf" both
    // become "a.pdf"): importing it again would only show the book twice.
    const CoreBookInfoList installed = CoreDataManager::sharedInstance().LoadBookInfo();
    return std::any_of(installed.cbegin(), installed.cend(), [&title](const std::shared_ptr<CoreBookInfo> &book) {
        return book->storeId == UserStoreId && book->isPDF() && book->title == title;
    });
}

bool UserBookInstallManager::hasReadableDocument(const QVariantMap &book, const QString &packageFolder,
                                                 const QString &bookFolder)
{
    if (packageFolder.isEmpty() || bookFolder.isEmpty())
        return false;
    const QString root = QDir::cleanPath(bookFolder) + u'/';
    const QVariantMap manifest = book.value(QStringLiteral("manifest")).toMap();
    QVariantList spine = book.value(QStringLiteral("spine")).toList();
    spine += book.value(QStringLiteral("spine_nonlinear")).toList();
    for (const QVariant &entry : std::as_const(spine)) {
        const QString idref = entry.toMap().value(QStringLiteral("idref")).toString();
        QString href = manifest.value(idref).toMap().value(QStringLiteral("href")).toString();
        href = href.left(href.indexOf(u'#'));
        if (href.isEmpty())
            continue;
        const QString path =
            QDir::cleanPath(packageFolder + u'/' + QUrl::fromPercentEncoding(href.toUtf8()));
        if (path.startsWith(root) && QFileInfo(path).isFile())
            return true;
    }
    return false;
}

void UserBookInstallManager::work(Staged &staged, const std::atomic<bool> *cancel)
{
    if (staged.refusal != Refusal::None)
        return;
    const auto cancelled = [cancel] { return (cancel && cancel->load()) || g_stopping.load(); };
    if (cancelled()) {
        staged.refusal = Refusal::Cancelled;
        return;
    }
    const ImportSource source(staged.path, MaxImportFileSize);
    if (!source.isOpen()) {
        staged.refusal = Refusal::NotAFile;
        return;
    }
    staged.size = source.size();
    switch (staged.kind) {
    case Kind::Pdf: {
        // A refused copy, up to MaxImportFileSize, is removed here rather
        // than on the GUI thread.
        struct RemoveRefused {
            Staged &staged;
            ~RemoveRefused()
            {
                if (staged.refusal != Refusal::None)
                    QFile::remove(staged.pdfTarget);
            }
        } removeRefused{staged};
        // Checked on the copy, which is what the book keeps: a file merely
        // named ".pdf" would become a book that no viewer opens.
        if (!hasPdfHeader(source.openFilePath())) {
            staged.refusal = Refusal::NotABook;
            return;
        }
        if (!source.copyTo(staged.pdfTarget, &g_stopping) || cancelled()) {
            staged.refusal = cancelled() ? Refusal::Cancelled : Refusal::Failed;
            return;
        }
        staged.size = QFileInfo(staged.pdfTarget).size();
        switch (PdfCoverRender::checkReadable(staged.pdfTarget, g_checkTimeLimitMs, cancel)) {
        case PdfCoverRender::Readability::Readable:
            break;
        case PdfCoverRender::Readability::Unreadable:
            staged.refusal = Refusal::NotABook;
            return;
        case PdfCoverRender::Readability::Undecided:
            staged.refusal = cancelled() ? Refusal::Cancelled : Refusal::Undecided;
            return;
        }
        break;
    }
    case Kind::Epub: {
        // The parser takes a path and names the book after it: a link of
        // the picked name leads it to the open file.
        QTemporaryDir links;
        const QString link = QDir(links.path()).filePath(QFileInfo(staged.path).fileName());
        if (!links.isValid() || !QFile::link(source.openFilePath(), link)) {
            staged.refusal = Refusal::Failed;
            return;
        }
        JOVePubParser parser;
        if (!parser.importContent(link)) {
            staged.refusal = Refusal::NotABook;
            return;
        }
        staged.epub = parser.dictEpub();
        // Handed over first, so that a refused book's unpacked copy goes too.
        if (!hasReadableDocument(staged.epub, parser.strContentRootPath(),
                                 staged.epub.value(QStringLiteral("epubpath")).toString())) {
            staged.refusal = Refusal::NotABook;
            return;
        }
        break;
    }
    case Kind::Comic: {
        // Unpacked by ourselves with the engine's guarded unzipper: no entry
        // may leave the folder or plant a link, and the archive's size is
        // capped.
        JOVUnZip unzip;
        if (unzip.unzipFile(source.openFilePath(), staged.folder) != JOVUnZip::Success) {
            staged.refusal = Refusal::NotABook;
            return;
        }
        static const QStringList imageExtensions{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("gif"),
                                                 QStringLiteral("bmp")};
        bool foreign = false;
        const QStringList names =
            QDir(staged.folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString &name : names) {
            const QString path = QDir(staged.folder).filePath(name);
            const QString extension = pathExtension(name).toLower();
            // A folder named like a picture is a folder, and no page.
            if (imageExtensions.contains(extension) && QFileInfo(path).isFile())
                staged.pages.append(path);
            else if (!extension.isEmpty() && !imageExtensions.contains(extension))
                foreign = true;
        }
        // Pictures of which not one can be read would make a book that
        // never opens.
        const auto readable = [](const QString &page) {
            QImageReader reader(page);
            reader.setDecideFormatFromContent(true);
            return reader.size().isValid();
        };
        if (foreign || std::none_of(staged.pages.cbegin(), staged.pages.cend(), readable)) {
            staged.refusal = Refusal::NotABook;
            return;
        }
        std::sort(staged.pages.begin(), staged.pages.end(),
                  [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        break;
    }
    }
    if (cancelled())
        staged.refusal = Refusal::Cancelled;
}

void UserBookInstallManager::discard(const Staged &staged)
{
    if (staged.kind == Kind::Epub) {
        // The parser's copy in the engine's folder is only a way station.
        const QString unpacked = staged.epub.value(QStringLiteral("epubpath")).toString();
        const QString cover = staged.epub.value(QStringLiteral("thumbnailPath")).toString();
        const QString engineFolder = JOVUtil::contentDirectory();
        if (!unpacked.isEmpty())
            BookFolderGuard::removeFolderInside(unpacked, {engineFolder});
        if (!cover.isEmpty() && QFileInfo(cover).path() == QDir::cleanPath(engineFolder))
            QFile::remove(cover);
        return;
    }
    if (!staged.folderMade)
        return;
    CoreDataManager &manager = CoreDataManager::sharedInstance();
    BookFolderGuard::removeFolderInside(staged.folder, manager.knownBookFolders());
}

UserBookInstallManager::Refusal UserBookInstallManager::adopt(Staged &staged, bool cancelled)
{
    if (cancelled || g_stopping)
        staged.refusal = Refusal::Cancelled;
    if (staged.refusal == Refusal::None) {
        switch (staged.kind) {
        case Kind::Epub:
            staged.refusal = adoptEpub(staged);
            break;
        case Kind::Pdf:
            staged.refusal = adoptPdf(staged);
            break;
        case Kind::Comic:
            staged.refusal = adoptComic(staged);
            break;
        }
    }
    if (staged.refusal != Refusal::None)
        discard(staged);
    return staged.refusal;
}

UserBookInstallManager::Refusal UserBookInstallManager::importFile(Kind kind, const QUrl &url)
{
    Staged staged = reserve(kind, url);
    work(staged, nullptr);
    return adopt(staged, false);
}

void UserBookInstallManager::importFileLater(Kind kind, const QUrl &url, const CancelFlag &cancel,
                                             std::function<void(Refusal)> done)
{
    auto staged = std::make_shared<Staged>(reserve(kind, url));
    ++g_importsInProgress;
    const auto finish = [this, staged, cancel, done] {
        const Refusal refusal = adopt(*staged, cancel && cancel->load());
        --g_importsInProgress;
        if (done)
            done(refusal);
    };
    if (staged->refusal != Refusal::None) {
        Dispatch::main(finish);
        return;
    }
    // The manager lives as long as the process (tests reset it only between
    // imports).
    importPool().start([staged, cancel, finish] {
        work(*staged, cancel.get());
        Dispatch::main(finish);
    });
}

int UserBookInstallManager::importsInProgress()
{
    return g_importsInProgress;
}

bool UserBookInstallManager::addUserEpubFile(const QUrl &url)
{
    return importFile(Kind::Epub, url) == Refusal::None;
}

bool UserBookInstallManager::addUserPdfFile(const QUrl &url)
{
    return importFile(Kind::Pdf, url) == Refusal::None;
}

bool UserBookInstallManager::addUserCpubFile(const QUrl &url)
{
    return importFile(Kind::Comic, url) == Refusal::None;
}

UserBookInstallManager::Refusal UserBookInstallManager::adoptEpub(Staged &staged)
{
    const QVariantMap &imported = staged.epub;
    const QString uuid = imported.value(QStringLiteral("uuid")).toString();
    const QString unpacked = imported.value(QStringLiteral("epubpath")).toString();
    const QString cover = imported.value(QStringLiteral("thumbnailPath")).toString();

    CoreDataManager &manager = CoreDataManager::sharedInstance();
    const CoreBookInfoList installed = manager.LoadBookInfo();
    for (const std::shared_ptr<CoreBookInfo> &book : installed) {
        if (book->ebookId == uuid)
            return Refusal::AlreadyInLibrary;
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
    if (!content)
        return Refusal::NotSaved;
    content->setContentPath(bookFolder);
    content->setThumbPath(coverTarget.isEmpty() ? QStringLiteral("") : coverTarget);

    const std::shared_ptr<CoreBookShelfItem> &shelf = manager.GetDefaultBookShlef();
    if (!shelf) {
        // The registry row stays (the library never reads it); the unpacked
        // copy would only be left behind.
        return Refusal::NoBookshelf;
    }

    UserBookInfo info;
    info.setDefaultSettings();
    info.title = content->Title();
    info.writer = content->Writer();
    info.publisher = content->Publisher();
    info.thumbPath = coverTarget.isEmpty() ? QStringLiteral("") : coverTarget;
    info.ebookID = content->Uuid();
    info.fileSize = QString::number(staged.size);
    info.savePath = bookFolder;
    info.bookshelfId = shelf->bookshelfId;
    info.contentsType = content->Type();
    info.ebookCode = timeNumber();

    // The mark travels with the folder and goes once the book is saved.
    if (!UnfinishedBookFolder::mark(unpacked) || !FolderMove::move(unpacked, bookFolder))
        return Refusal::Failed;
    if (!coverTarget.isEmpty() && !FolderMove::move(cover, coverTarget)) {
        BookFolderGuard::removeFolderInside(bookFolder, manager.knownBookFolders());
        return Refusal::Failed;
    }
    if (!shelve(makeBook(info))) {
        BookFolderGuard::removeFolderInside(bookFolder, manager.knownBookFolders());
        m_sqlManager->removeContent(*content);
        return Refusal::NotSaved;
    }
    return Refusal::None;
}

bool UserBookInstallManager::describeOnDefaultShelf(UserBookInfo &info, const QString &contentsType,
                                                    const QString &savePath, qint64 size)
{
    const std::shared_ptr<CoreBookShelfItem> &shelf = CoreDataManager::sharedInstance().GetDefaultBookShlef();
    if (!shelf)
        return false;
    info.setDefaultSettings();
    info.fileSize = QString::number(size);
    info.savePath = savePath;
    info.bookshelfId = shelf->bookshelfId;
    info.contentsType = contentsType;
    info.ebookCode = timeNumber();
    return true;
}

UserBookInstallManager::Refusal UserBookInstallManager::adoptPdf(Staged &staged)
{
    CoreDataManager &manager = CoreDataManager::sharedInstance();
    UserBookInfo info;
    if (!describeOnDefaultShelf(info, QStringLiteral("PDF"), staged.pdfTarget, staged.size))
        return Refusal::NoBookshelf;
    info.title = staged.pdfTitle;
    const std::shared_ptr<CoreBookInfo> book = makeBook(info);

    // The book keeps the cover's path whether or not a cover comes; it is
    // drawn from the copy, which stays as it was checked.
    const QString coverPath = QDir(manager.m_AppDataThumbnailPath()).filePath(book->uniqueId + QStringLiteral(".png"));
    book->thumbnailPath = coverPath;
    if (!shelve(book))
        return Refusal::NotSaved;
    startPdfCover(staged.pdfTarget, coverPath, book->uniqueId);
    return Refusal::None;
}

UserBookInstallManager::Refusal UserBookInstallManager::adoptComic(Staged &staged)
{
    UserBookInfo info;
    if (!describeOnDefaultShelf(info, QStringLiteral("COMIC"), staged.folder, staged.size))
        return Refusal::NoBookshelf;
    info.title = UserBookInfo::getPathFileName(staged.path);
    info.thumbPath = staged.pages.constFirst();
    return shelve(makeBook(info)) ? Refusal::None : Refusal::NotSaved;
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

bool UserBookInstallManager::hasPdfHeader(const QString &path)
{
    // Readers look for the header within the file's first kilobyte: some
    // writers put a line or a byte-order mark before it.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(PdfHeaderWindow).contains(QByteArrayLiteral("%PDF-"));
}

bool UserBookInstallManager::isReadablePdf(const QString &path)
{
    const ImportSource source(path, MaxImportFileSize);
    if (!source.isOpen())
        return false;
    if (!hasPdfHeader(source.openFilePath()))
        return false;
    // The helper is another process: the descriptor's name in this one
    // means nothing to it, so it is given the file's own path.
    return PdfCoverRender::checkReadable(QFileInfo(path).canonicalFilePath(), g_checkTimeLimitMs)
           == PdfCoverRender::Readability::Readable;
}

bool UserBookInstallManager::ExtractPdfCoverPage(const QUrl &url, const QString &savePath)
{
    const QString path = url.isLocalFile() ? url.toLocalFile() : url.toString();
    if (savePath.isEmpty() || !isImportableFile(path))
        return false;
    const QByteArray jpeg = PdfCoverRender::coverJpeg(path, g_coverTimeLimitMs, &g_stopping);
    return !jpeg.isEmpty() && writeFile(savePath, jpeg);
}

void UserBookInstallManager::startPdfCover(const QString &pdfPath, const QString &coverPath, const QString &uniqueId)
{
    ++g_pdfCoversInProgress;
    const int timeLimit = g_coverTimeLimitMs;
    coverPool().start([pdfPath, coverPath, uniqueId, timeLimit] {
        // The time limit runs from the helper's start, not from the queue.
        const QByteArray jpeg = g_stopping ? QByteArray() : PdfCoverRender::coverJpeg(pdfPath, timeLimit, &g_stopping);
        Dispatch::main([coverPath, uniqueId, jpeg] {
            // A book deleted while its cover was drawn gets none: the file
            // would be left in the cover folder with no book to own it.
            const bool kept = CoreDataManager::sharedInstance().m_BookList().contains(uniqueId);
            if (kept && (jpeg.isEmpty() || !writeFile(coverPath, jpeg)))
                qWarning().noquote() << "No cover for the imported book" << uniqueId << "- it is shown without one";
            --g_pdfCoversInProgress;
        });
    });
}

int UserBookInstallManager::pdfCoversInProgress()
{
    return g_pdfCoversInProgress;
}

void UserBookInstallManager::stopBackgroundWork()
{
    g_stopping = true;
    // The helpers see the flag within a poll and are killed; the covers and
    // imports still queued end at once without work, so that each still
    // answers.
    coverPool().waitForDone();
    importPool().waitForDone();
}

void UserBookInstallManager::resumeBackgroundWorkForTests()
{
    g_stopping = false;
}

void UserBookInstallManager::setCoverTimeLimitForTests(int milliseconds)
{
    g_coverTimeLimitMs = milliseconds > 0 ? milliseconds : PdfCoverRender::CoverTimeLimitMs;
}

void UserBookInstallManager::setCheckTimeLimitForTests(int milliseconds)
{
    g_checkTimeLimitMs = milliseconds > 0 ? milliseconds : PdfCoverRender::CheckTimeLimitMs;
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
    const ImportSource archive(source, MaxImportFileSize);
    JOVUnZip unzip;
    if (!archive.isOpen() || unzip.unzipFile(archive.openFilePath(), target) != JOVUnZip::Success) {
        QDir(target).removeRecursively();
        return false;
    }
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
    return shelve(makeBook(info));
}
