#include "LibraryUserBookImporter.h"

#include "UserBookInstallManager.h"

#include <QUrl>

LibraryUserBookImporter &LibraryUserBookImporter::shared()
{
    // Stateless: the manager it forwards to is the library's shared one.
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
