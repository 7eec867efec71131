#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <memory>

class CoreBookInfo;
class JOVePubContent;
class SQLManager;
class UserBookInfo;

// Turns an EPUB, PDF or comic file the reader picked into a book of the
// library: unpacks or copies it into the current book folder, makes a cover
// where it can, and puts the book on the default bookshelf. Imported books
// belong to no store account (store id "user", sale type 4) and are never
// synchronised.
//
// An import reads the picked file once, from one open descriptor: only a
// regular file (after following links) of at most MaxImportFileSize bytes
// is read at all, and a file swapped under its name afterwards is never
// read. The file work (copy, unpacking, the PDF check) runs on the import
// worker with importFileLater(); the record and the database rows are made
// back on the GUI thread, which owns them. The add…File operations run both
// halves in the caller's thread and answer true when the book was added. A
// failure, a refusal, a cancel or a record that could not be saved leaves
// nothing behind. A PDF's cover is drawn afterwards by a helper process, at
// most MaxCoverHelpers at a time.
class UserBookInstallManager {
public:
    // Larger than any real book; a bigger file is refused before it is read.
    static constexpr qint64 MaxImportFileSize = qint64(2) * 1024 * 1024 * 1024;

    // Cover helpers drawing at once: each may take hundreds of megabytes and
    // a core for seconds, and the covers wait on their own queue, not on the
    // pool the viewers' and the engine's work shares.
    static constexpr int MaxCoverHelpers = 2;

    enum class Kind { Epub, Pdf, Comic };
    // Why an import added nothing; None for a book added.
    enum class Refusal {
        None,
        NotAFile,         // no regular file, or larger than MaxImportFileSize
        NotABook,         // no readable book of its kind
        Undecided,        // the PDF could not be judged within its limits
        AlreadyInLibrary,
        NoBookshelf,
        NotSaved,         // the library could not store the record
        Cancelled,
        Failed,           // the copy or the move into the books folder failed
    };
    // The reason as the reader is told it; empty for None.
    static QString refusalText(Refusal refusal);
    using CancelFlag = std::shared_ptr<std::atomic<bool>>;

    // The single instance; making it opens the engine-content registry.
    static UserBookInstallManager &sharedInstance();
    static void resetSharedInstanceForTests();

    UserBookInstallManager();
    UserBookInstallManager(const UserBookInstallManager &) = delete;
    UserBookInstallManager &operator=(const UserBookInstallManager &) = delete;

    bool addUserEpubFile(const QUrl &url);
    bool addUserPdfFile(const QUrl &url);
    bool addUserCpubFile(const QUrl &url);

    // The whole import in the calling (GUI) thread.
    Refusal importFile(Kind kind, const QUrl &url);
    // The file work on the import worker, the record on the GUI thread;
    // `done` runs on the GUI thread with the answer. Setting the flag stops
    // the import at its next step and leaves nothing behind. Call on the
    // GUI thread.
    void importFileLater(Kind kind, const QUrl &url, const CancelFlag &cancel, std::function<void(Refusal)> done);
    // Imports still being worked on: for tests.
    static int importsInProgress();

    // Ends the cover helpers at once and drops the covers and imports still
    // waiting: the program is quitting. Imports under way end as cancelled.
    static void stopBackgroundWork();
    // Lets covers and imports run again after stopBackgroundWork(): tests.
    static void resumeBackgroundWorkForTests();

    // True for a regular file, reached through any links, of at most
    // MaxImportFileSize bytes: the only files an import reads.
    static bool isImportableFile(const QString &path);
    // True for a file with "%PDF-" in its first PdfHeaderWindow bytes.
    static bool hasPdfHeader(const QString &path);
    static constexpr qint64 PdfHeaderWindow = 1024;
    // True for a file with the PDF header (hasPdfHeader) that opens with at
    // least one page, judged within PdfCoverRender::CheckTimeLimitMs and the helper's
    // memory limit: the only PDFs that become books. Blocks: call it off the
    // GUI thread.
    static bool isReadablePdf(const QString &path);

    // Writes the first page of the PDF at one pixel per point, at most
    // PdfCoverRender::MaxCoverSide pixels on its longer side, JPEG-encoded
    // (whatever the target's name says); false, writing nothing, for data
    // that is no readable PDF, has no page or takes longer than the time
    // limit. Blocks until then: the import calls it off the GUI thread.
    static bool ExtractPdfCoverPage(const QUrl &url, const QString &savePath);
    // Archives named "….zip", in any letter case, are comics.
    static bool _isAvailableCpubFormat(const QUrl &url);
    // Unpacks the archive into a new folder of the current book folder named
    // by the number; false when that folder exists, cannot be made, or the
    // archive is refused (then the folder is gone again).
    bool _unzipUserCpub(const QString &archivePath, qint64 folderPath);
    // A new folder number: the time "yyyyMMddhhmmssSSS" as a number, or the
    // next number whose folder does not exist yet.
    qint64 getFolderName();
    // Makes an installed book of a registry record and puts it on the default
    // bookshelf; false only without a default bookshelf.
    bool registEpubToBookShelf(JOVePubContent &content);

    qint64 FolderName() const { return FolderName_; }
    SQLManager &sqlManager() const { return *m_sqlManager; }

    // Covers being drawn or waiting to be written, and the time one may
    // take: for tests.
    static int pdfCoversInProgress();
    static void setCoverTimeLimitForTests(int milliseconds);
    static void setCheckTimeLimitForTests(int milliseconds);

private:
    struct Staged;
    // The GUI thread's part before the file work: the bookshelf and a book
    // folder of its own.
    Staged reserve(Kind kind, const QUrl &url);
    // The file work, on copies only: any thread.
    static void work(Staged &staged, const std::atomic<bool> *cancel);
    // The GUI thread's part after it: the record, or everything removed.
    Refusal adopt(Staged &staged, bool cancelled);
    Refusal adoptEpub(Staged &staged);
    Refusal adoptPdf(Staged &staged);
    Refusal adoptComic(Staged &staged);
    static void discard(const Staged &staged);
    // The defaults, size, place, type, shelf and code of a PDF or comic
    // import; false without a default bookshelf.
    static bool describeOnDefaultShelf(UserBookInfo &info, const QString &contentsType, const QString &savePath,
                                       qint64 size);

    // Draws the cover of the copied PDF off the GUI thread and writes it to
    // the cover path on the GUI thread, while the book is still in the
    // library; a cover that fails or takes too long is not written.
    static void startPdfCover(const QString &pdfPath, const QString &coverPath, const QString &uniqueId);
    // The current time "yyyyMMddhhmmssSSS" (12-hour clock) as a number.
    static qint64 timeNumber();
    // The installed book of an import (store id "user", no account).
    static std::shared_ptr<CoreBookInfo> makeBook(const UserBookInfo &info);
    // Puts the book on the default bookshelf and saves it; false, with the
    // book off the shelf and out of the library again, when it could not be
    // saved.
    static bool shelve(const std::shared_ptr<CoreBookInfo> &book);
    static QString localPath(const QUrl &url);
    // A PDF file's extension, "pdf" when it has none.
    static QString pdfExtensionOf(const QString &path);
    // The title of a PDF import: the file's name up to its first full stop,
    // a full stop and its extension (pdfExtensionOf).
    static QString pdfTitleOf(const QString &path);
    // True when at least one document of the book's reading order (or one
    // kept out of it) is a file inside the book's folder: a book without
    // one opens on an empty page. Addresses resolve against the package's
    // folder.
    static bool hasReadableDocument(const QVariantMap &book, const QString &packageFolder, const QString &bookFolder);
    // True when the library holds a PDF of the reader's with that title.
    static bool holdsOwnPdfTitled(const QString &title);

    SQLManager *m_sqlManager;
    qint64 FolderName_ = 0;
};
