#pragma once

#include <QString>

// Turns a downloaded book file into an installed book inside the book folder.
// Works on paths only, so that it can run on a worker thread:
// - EPUB: unpacked into a fresh folder, which must then parse as a book;
// - comic and zip: unpacked into a fresh folder, which (or its only
//   sub-folder) must hold at least one page image;
// - PDF: the file must start with "%PDF-" and moves into a fresh folder.
// The fresh folder is named by the time ("yyyyMMddHHmmssSSS"), the next
// number when that name is taken. A failure removes what it created and
// leaves the downloaded file where it is.
class BookFileInstaller {
public:
    static constexpr qint64 UnpackError = 0xE2120001;
    static constexpr qint64 NotABook = 0xE2120002;
    static constexpr qint64 FileSystemError = 0xE2120003;

    struct Result {
        qint64 code = 0;  // 0: installed
        QString path;     // the book's savePath on success
    };

    // `fileType` is the record's "EPUB", "PDF", "CPUB" or "ZIP".
    static Result install(const QString &downloadedFile, const QString &fileType, const QString &bookFolder);
    // A new, empty folder in `parent` named by the current time; empty when
    // none could be made.
    static QString makeFreshFolder(const QString &parent);

private:
    static Result installArchive(const QString &downloadedFile, const QString &fileType, const QString &bookFolder);
    static Result installPDF(const QString &downloadedFile, const QString &bookFolder);
    // The folder itself when it holds a page image, else its only sub-folder
    // when that one does; empty otherwise.
    static QString pageFolder(const QString &folder);
};
