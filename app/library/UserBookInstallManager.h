#pragma once

#include <QString>
#include <QUrl>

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
// Every import runs to its end on the GUI thread and answers true when the
// book was added; a failure is only the answer false, with what it wrote
// removed where the import knows it made it. Only a regular file (after
// following links) of at most MaxImportFileSize bytes is read at all: a pipe
// or a device named like a book would hang or flood the import. A PDF's
// cover is drawn afterwards, off the GUI thread and within a time limit.
class UserBookInstallManager {
public:
    // Larger than any real book; a bigger file is refused before it is read.
    static constexpr qint64 MaxImportFileSize = qint64(2) * 1024 * 1024 * 1024;

    // The single instance; making it opens the engine-content registry.
    static UserBookInstallManager &sharedInstance();
    static void resetSharedInstanceForTests();

    UserBookInstallManager();
    UserBookInstallManager(const UserBookInstallManager &) = delete;
    UserBookInstallManager &operator=(const UserBookInstallManager &) = delete;

    bool addUserEpubFile(const QUrl &url);
    bool addUserPdfFile(const QUrl &url);
    bool addUserCpubFile(const QUrl &url);

    // True for a regular file, reached through any links, of at most
    // MaxImportFileSize bytes: the only files an import reads.
    static bool isImportableFile(const QString &path);
    // True for a file that starts with "%PDF-" and opens with at least one
    // page: the only PDFs that become books.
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

private:
    // Draws the cover of the copied PDF off the GUI thread and writes it to
    // the cover path on the GUI thread, while the book is still in the
    // library; a cover that fails or takes too long is not written.
    static void startPdfCover(const QString &pdfPath, const QString &coverPath, const QString &uniqueId);
    // The current time "yyyyMMddhhmmssSSS" (12-hour clock) as a number.
    static qint64 timeNumber();
    // The installed book of an import (store id "user", no account).
    static std::shared_ptr<CoreBookInfo> makeBook(const UserBookInfo &info);
    // Puts the book on the default bookshelf and saves it.
    static void shelve(const std::shared_ptr<CoreBookInfo> &book);
    static QString localPath(const QUrl &url);

    SQLManager *m_sqlManager;
    qint64 FolderName_ = 0;
};
