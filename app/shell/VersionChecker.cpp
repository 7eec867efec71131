/*
 * Brings stored data in line with the running version, then clears the viewer caches and sends the
 * update request. The stored version is read before the new one is saved, because the migration
 * depends on the old text. The server's reply is handled later by closures that hold their own
 * copies, so they do not need the checker to be alive.
 */
#include "VersionChecker.h"

#include "CoreDataManager.h"
#include "NumericTextOrder.h"
#include "OrvelDB.h"
#include "OrvelServerInterface.h"
#include "OrvelUpdateQuery.h"
#include "TextValue.h"
#include "UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

VersionChecker::VersionChecker(const QString &versionText, const QString &shortVersion)
    : m_versionText(versionText)
    , m_shortVersion(shortVersion)
{
}

void VersionChecker::checkVersion()
{
    OrvelDB &db = OrvelDB::sharedInstance();
    const QString stored = db.LoadAppDBVersion();
    if (!stored.isEmpty() && stored == m_versionText) {
        deleteViewerCacheFolderAll();
        updateCheck();
        return;
    }
    // An empty text means that no version could be loaded, so there is nothing to migrate from.
    // The new version is saved after the migration, so a run that stops midway migrates again at
    // the next start.
    if (!stored.isEmpty())
        migrate(stored);
    db.SaveAppDBVersion(m_versionText);
    deleteViewerCacheFolderAll();
    updateCheck();
}

void VersionChecker::migrate(const QString &oldVersion)
{
    OrvelDB::sharedInstance().checkToNeedMigrationDB(oldVersion);
    deleteViewerCacheFolderAll();
    resetMyBookClubFilterData();
}

void VersionChecker::deleteViewerCacheFolderAll()
{
    const CoreBookInfoMap books = CoreDataManager::sharedInstance().m_BookList();
    for (const std::shared_ptr<CoreBookInfo> &book : books) {
        if (book && !book->savePath.isEmpty())
            deleteViewerCacheFolder(book->savePath);
    }
}

bool VersionChecker::deleteViewerCacheFolder(const QString &savePath)
{
    if (savePath.isEmpty())
        return false;
    const QString path = savePath + u'/' + ViewerCacheFolderName;
    const QFileInfo info(path);
    // Tested before isDir(), which follows links and would accept a link to a folder.
    if (info.isSymLink())
        return QFile::remove(path);  // the link only, never what it points at
    if (!info.isDir())
        return false;
    // Only a folder that really lies in the book's folder goes.
    const QString parent = QFileInfo(info.canonicalFilePath()).absolutePath();
    // Both sides are resolved, so a save path that is itself a link still matches: with /books/a
    // pointing at /data/a, both give /data/a.
    const QString bookFolder = QFileInfo(savePath).canonicalFilePath();
    if (bookFolder.isEmpty() || parent != bookFolder)
        return false;
    return QDir(info.canonicalFilePath()).removeRecursively();
}

void VersionChecker::resetMyBookClubFilterData()
{
    UserDefaults::standardUserDefaults().removeObjectForKey(BookClubFilterKey);
}

void VersionChecker::updateCheck()
{
    QList<std::pair<QString, QString>> accounts;
    const CoreUserInfoMap users = CoreDataManager::sharedInstance().m_UserList();
    for (const std::shared_ptr<CoreUserInfo> &user : users) {
        if (user && user->isRegistered)
            accounts.append({user->storeId, user->userId});
    }
    const QString query = OrvelUpdateQuery::queryText(accounts, m_versionText);
    const QString shortVersion = m_shortVersion;
    // Copied now, so a handler set after this call does not get this reply.
    const UpdateNoticeHandler notice = m_updateNotice;
    OrvelServerInterface::requestUpdateCheck(
        query,
        [shortVersion, notice](const QVariantMap &reply) {
            const QVariantMap update = reply.value(QStringLiteral("UPDATE")).toMap();
            const auto text = [&update](const char *key) {
                return update.value(QLatin1String(key)).toMap().value(QStringLiteral("text")).toString();
            };
            if (TextValue::intValue(text("RESULT")) != 1)
                return;
            const QString version = text("VERSION");
            const QString path = text("PATH");
            // Numeric order makes 1.0.9 lower than 1.0.10, where plain text order would not.
            if (NumericTextOrder::compare(shortVersion, version) < 0 && notice)
                notice(version, path);
        },
        [](const std::shared_ptr<PlatformError> &) {});
}
