/*
 * Implements the fixture that the data tests share: it drops the shared manager and database,
 * removes stored folders and settings, and then asks for the manager again. The other methods run
 * SQL on the open database or build records in memory with fixed values. The builders save
 * nothing, so a test decides whether a record goes into the database, the manager or both.
 */
#include "LibraryTestSupport.h"

#include "TQSQLite.h"
#include "UserDefaults.h"

#include <QDir>
#include <QStandardPaths>

#include <sqlite3.h>

void DataManagerTest::SetUp()
{
    // The shared objects go before the folders do, so that the files are not removed while the
    // database is still in use.
    restart();
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
    QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).removeRecursively();
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    // Settings are cleared key by key. A test that writes a key not listed here has to remove it
    // itself, or the value may reach the next test.
    for (const QString &key : {CoreDataManager::MyLibraryTypeKey, CoreDataManager::DownloadAlarmKey,
                               CoreDataManager::NeedFullSyncPurchaseKey, CoreDataManager::PreviousBookFoldersKey,
                               QStringLiteral("MyLibraryFilterData"), QStringLiteral("MyPurchaseFilterData"),
                               QStringLiteral("MyBookClubFilterData")})
        defaults.removeObjectForKey(key);
    manager();
}

void DataManagerTest::TearDown()
{
    restart();
}

OrvelDB &DataManagerTest::db()
{
    // Called for its effect: the manager must exist before a test takes the database.
    manager();
    return OrvelDB::sharedInstance();
}

void DataManagerTest::restart()
{
    // Files and settings stay as they are, so rows saved before a restart can be read again after
    // it.
    OrvelDB::resetSharedInstanceForTests();
    CoreDataManager::resetSharedInstanceForTests();
}

int DataManagerTest::totalChanges()
{
    // This is a running total, so a test compares two readings: 12 before a step and 14 after it
    // mean that two rows were written.
    return sqlite3_total_changes(db().mSQLite()->sqliteHandle());
}

void DataManagerTest::run(const QString &sql)
{
    // A failed assertion leaves this helper but not the test that called it, which runs on with
    // its next line.
    ASSERT_TRUE(db().mSQLite()->executeStatements(sql)) << sql.toStdString();
}

int DataManagerTest::countOf(const QString &table, const QString &where)
{
    // Both arguments enter the statement as they are, so text values in the condition need their
    // own quotes.
    QString sql = QStringLiteral("select count(*) from ") + table;
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where;
    return db().mSQLite()->intForQuery(sql);
}

std::shared_ptr<CorePurchaseInfo> DataManagerTest::purchase(const QString &uniqueId, const QString &storeId)
{
    auto record = std::make_shared<CorePurchaseInfo>();
    record->uniqueId = uniqueId;
    record->storeId = storeId;
    record->userNo = QStringLiteral("U-77");
    record->userId = QStringLiteral("reader01");
    record->contentsType = QStringLiteral("EPUB");
    // The title repeats the id, which makes a record easy to recognise when a test does not care
    // about titles.
    record->title = uniqueId;
    record->fileSize = 10;
    return record;
}

std::shared_ptr<CoreBookClubBookInfo> DataManagerTest::clubTitle(const QString &uniqueId)
{
    auto record = std::make_shared<CoreBookClubBookInfo>();
    record->uniqueId = uniqueId;
    record->storeId = QStringLiteral("mivo_paxel");
    record->userNo = QStringLiteral("U-77");
    record->contentsType = QStringLiteral("EPUB");
    record->saleType = 3;
    record->fileSize = 10;
    return record;
}

std::shared_ptr<CoreBookInfo> DataManagerTest::book(const QString &uniqueId, const QString &shelfId,
                                                    const QString &storeId)
{
    // No savePath is filled in; a test that needs a folder on disk sets it. The ebookId is derived
    // from the id, so "S0" gets "E-S0".
    auto record = std::make_shared<CoreBookInfo>();
    record->uniqueId = uniqueId;
    record->storeId = storeId;
    record->userNo = QStringLiteral("U-77");
    record->ebookId = QStringLiteral("E-") + uniqueId;
    record->contentsType = QStringLiteral("EPUB");
    record->bookShelfId = shelfId;
    record->saleType = 1;
    record->fileSize = 10;
    return record;
}

void DataManagerTest::makeSet(CorePurchaseInfo &record, int productType)
{
    // Overwrites the contents type that the builders fill in, so this has to come after them. It
    // also takes books and club titles, which derive from the purchase record.
    record.contentsType = QStringLiteral("");
    record.productType = productType;
}

std::shared_ptr<CoreUserInfo> DataManagerTest::account(const QString &storeId, const QString &userId,
                                                       const QString &userNo)
{
    auto user = std::make_shared<CoreUserInfo>();
    user->storeId = storeId;
    user->userId = userId;
    user->userNo = userNo;
    user->PurchaseSyncDate = QStringLiteral("");
    user->BookClubSyncDate = QStringLiteral("");
    return user;
}
