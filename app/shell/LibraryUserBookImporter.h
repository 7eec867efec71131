#pragma once

#include "UserBookImporter.h"
#include "UserBookInstallManager.h"

// The importer the settings hub uses outside tests: each file goes to the
// library's own-file import manager, which copies or unpacks it into the
// books folder on its worker and files it on the default bookshelf.
class LibraryUserBookImporter : public UserBookImporter {
public:
    static LibraryUserBookImporter &shared();

    bool addUserEpubFile(const QUrl &url) override;
    bool addUserPdfFile(const QUrl &url) override;
    bool addUserCpubFile(const QUrl &url) override;
    bool isImportableFile(const QString &path) override;
    void importFile(Kind kind, const QUrl &url, Done done) override;
    void cancelImport() override;

private:
    UserBookInstallManager::CancelFlag m_cancel;
};
