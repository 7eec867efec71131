#include "LibraryUserBookImporter.h"

#include "UserBookInstallManager.h"

#include <QUrl>

LibraryUserBookImporter &LibraryUserBookImporter::shared()
{
    // The manager it forwards to is the library's shared one; the importer
    // keeps only the cancel flag of the import under way.
    static LibraryUserBookImporter importer;
    return importer;
}

bool LibraryUserBookImporter::addUserEpubFile(const QUrl &url)
{
    return UserBookInstallManager::sharedInstance().addUserEpubFile(url);
}

bool LibraryUserBookImporter::addUserPdfFile(const QUrl &url)
{
    return UserBookInstallManager::sharedInstance().addUserPdfFile(url);
}

bool LibraryUserBookImporter::addUserCpubFile(const QUrl &url)
{
    return UserBookInstallManager::sharedInstance().addUserCpubFile(url);
}

bool LibraryUserBookImporter::isImportableFile(const QString &path)
{
    return UserBookInstallManager::isImportableFile(path);
}

void LibraryUserBookImporter::importFile(Kind kind, const QUrl &url, Done done)
{
    using Manager = UserBookInstallManager;
    static constexpr Manager::Kind kinds[] = {Manager::Kind::Epub, Manager::Kind::Pdf, Manager::Kind::Comic};
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    Manager::sharedInstance().importFileLater(kinds[int(kind)], url, m_cancel, [kind, done](Manager::Refusal refusal) {
        Answer answer;
        answer.added = refusal == Manager::Refusal::None;
        // A file the reader cancelled is no refusal to tell.
        if (refusal != Manager::Refusal::Cancelled)
            answer.reason = Manager::refusalText(refusal);
        // A comic that is none, and a file that could not be judged within
        // the limits, get the caution alert at once.
        answer.caution = (kind == Kind::Comic && refusal == Manager::Refusal::NotABook)
                         || refusal == Manager::Refusal::Undecided;
        if (done)
            done(answer);
    });
}

void LibraryUserBookImporter::cancelImport()
{
    if (m_cancel)
        m_cancel->store(true);
}
