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
// removed where the import knows it made it.
class UserBookInstallManager {
public:
    // The single instance; making it opens the engine-content registry.
    static UserBookInstallManager &sharedInstance();
    static void resetSharedInstanceForTests();

    UserBookInstallManager();
    UserBookInstallManager(const UserBookInstallManager &) = delete;
    UserBookInstallManager &operator=(const UserBookInstallManager &) = delete;

    bool addUserEpubFile(const QUrl &url);
    bool addUserPdfFile(const QUrl &url);
    bool addUserCpubFile(const QUrl &url);

    // Writes the first page of the PDF at one pixel per point, JPEG-encoded
    // (whatever the target's name says); false, writing nothing, for data
    // that is no readable PDF or has no page.
    static bool ExtractPdfCoverPage(const QUrl &url, const QString &savePath);
    // Only archives named exactly "….zip" are comics.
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

private:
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
