#pragma once

#include "KavoEngineExport.h"

#include "JOVUnZipDelegate.h"

#include <QString>
#include <QVariantMap>

#include <memory>

class JOVePubParserDelegate;
class JOVUnZip;

// The engine's book parser. importContent() unpacks a reader's EPUB file
// into the engine's content folder and describes it in dictEpub() ("uuid",
// "epubpath", "thumbnailPath", "filetype", "prdtID", the package metadata
// "dc:title", "dc:creator", "dc:publisher"…, "manifest", "spine", "guide",
// "toc"); parseContent() parses a book already unpacked (set with
// initBook()) for the engine view ("opf_path", "toc_path", "version" and the
// package keys). Failures answer false with a message in strErrorMsg().
//
// Every address a book gives (package document, manifest, guide,
// navigation) is resolved inside the book's folder; what would leave it is
// not read.
class KAVOENGINE_EXPORT JOVePubParser : public JOVUnZipDelegate {
public:
    JOVePubParser();
    ~JOVePubParser() override;
    JOVePubParser(const JOVePubParser &) = delete;
    JOVePubParser &operator=(const JOVePubParser &) = delete;

    // The book dictionary of the last successful import or parse.
    const QVariantMap &dictEpub() const { return m_dictEpub; }
    const QString &strErrorMsg() const { return m_strErrorMsg; }
    void setStrErrorMsg(const QString &message) { m_strErrorMsg = message; }
    // The folder the book's manifest addresses resolve against.
    const QString &strContentRootPath() const { return m_strContentRootPath; }
    void setStrContentRootPath(const QString &path) { m_strContentRootPath = path; }
    JOVePubParserDelegate *delegate() const { return m_delegate; }
    void setDelegate(JOVePubParserDelegate *delegate) { m_delegate = delegate; }

    // Imports a local EPUB file (addresses of remote files are refused).
    bool importContent(const QString &path);

    void initBook(const QString &path, const QString &fileType);
    void unInitBook();
    bool parseContent();

    // The file's text read as UTF-8; null when unreadable or not UTF-8.
    QString getFileContent(const QString &path) const;

    // Deletes everything in the engine's content folder: settings, page
    // counts, unpacked books and covers.
    static void DeleteConfigCaches();

    // The unzipper's progress; step 101 goes to the delegate as a fraction.
    void helper(JOVUnZip *unzip, int current, int total, int step) override;

private:
    struct Package;
    struct Navigation;

    bool fail(const QString &message);
    bool readPackage(const QString &bookRoot, const QString &missingContainer, const QString &opfFailed,
                     bool contentRootFirst, Package &package);
    Navigation readNavigation(const QString &bookRoot, const Package &package);
    QByteArray readCover(const QString &bookRoot, const Package &package) const;
    QString resolve(const QString &bookRoot, const QString &href) const;
    QString placedBookId(const QString &folder) const;
    QString placeBook(const QString &staging, const QString &content, const QString &bookId,
                      const QString &baseName) const;

    QVariantMap m_dictEpub;
    QString m_strErrorMsg;
    QString m_strContentRootPath;
    QString m_bookPath;
    JOVePubParserDelegate *m_delegate = nullptr;
    std::unique_ptr<JOVUnZip> m_unzip;
};
