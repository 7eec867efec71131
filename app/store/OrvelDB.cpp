/*
 * Keeps the application's records in one SQLite file behind a shared instance. The constructor
 * opens the file and creates missing tables; while m_bOpen_ is false, rows() hands out a helper
 * without a connection. Most operations go through such a helper, made afresh from the current
 * connection, while the bulk saves of purchases and book-club titles use the connection directly
 * and test m_bOpen_ first. The helper also carries a callback that sets a damaged file aside and
 * starts a new one, so the connection can change during the instance's life.
 */
#include "OrvelDB.h"

#include "Bundle.h"
#include "CoreDataManagerInterface.h"
#include "NumericTextOrder.h"
#include "OrvelDBAlert.h"
#include "OrvelDBBatchInsert.h"
#include "OrvelDBBookDates.h"
#include "OrvelDBBookTables.h"
#include "OrvelDBDefaults.h"
#include "OrvelDBRows.h"
#include "OrvelDBTables.h"
#include "TQDatabaseFiles.h"
#include "TQSQLite.h"

#include <QDir>

#include <mutex>

using RecordValues::presentText;

namespace {

// Files stored before this version lack the purchase list's download limit.
const QString DownloadLimitVersion = QStringLiteral("1.0.1.22001");
// Another copy of the application or a tool may hold the file for a moment:
// a save waits that long rather than fail at once.
constexpr double BusyRetrySeconds = 2.0;

std::mutex &instanceMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Use the slot only with instanceMutex() held, as sharedInstance() and the test reset do.
std::unique_ptr<OrvelDB> &instanceSlot()
{
    static std::unique_ptr<OrvelDB> instance;
    return instance;
}

// Creates a missing table and, only then, gives it its default row.
template <class W, class L>
void createTable(const OrvelDBRows &rows, const OrvelDBTable<W, L> &table, const W *defaultRow = nullptr)
{
    if (rows.isExistsTable(table.name) || !rows.execute(table.createSql()))
        return;
    if (defaultRow)
        rows.insert(table, *defaultRow);
}

// The rows of a record and, for a set root, of each of its volumes.
template <class W, class L>
QList<QVariantList> rowsWithVolumes(CorePurchaseInfo &record, const OrvelDBTable<W, L> &table,
                                    void (*refresh)(CorePurchaseInfo &))
{
    // Refreshing comes before values() so that the row holds the refreshed fields; it works on the
    // caller's record, not on a copy. A set root with three volumes gives four rows, the root
    // first. The volume list must hold no null pointer.
    refresh(record);
    QList<QVariantList> rows{table.values(record)};
    if (!record.isGroupRoot())
        return rows;
    for (const std::shared_ptr<CorePurchaseInfo> &volume : record.setEbookList) {
        refresh(*volume);
        rows.append(table.values(*volume));
    }
    return rows;
}

template <class Record, class L>
bool saveNew(TQSQLite &db, const QMap<QString, std::shared_ptr<Record>> &list,
             const OrvelDBTable<CorePurchaseInfo, L> &table, void (*refresh)(CorePurchaseInfo &))
{
    OrvelDBBatchInsert batch(db, table.name, table.writtenColumns());
    // A set root and its volumes go to the batch together, as one record.
    for (const std::shared_ptr<Record> &record : list)
        batch.addRecord(rowsWithVolumes(*record, table, refresh));
    return batch.finish();
}

// Deletes the account's rows and inserts the records, all or nothing.
template <class Record, class L>
bool replaceStoreRows(TQSQLite &db, const QString &storeId, const QMap<QString, std::shared_ptr<Record>> &list,
                      const OrvelDBTable<CorePurchaseInfo, L> &table, void (*refresh)(CorePurchaseInfo &))
{
    // An empty list is refused before anything is deleted, so it cannot be used to clear an
    // account's rows.
    if (list.isEmpty() || !db.beginTransaction())
        return false;
    // The deletion goes by storeId, but the records are inserted as they are, so the caller must
    // pass records of that same account.
    const bool deleted = db.executeUpdateWithArgumentsInArray(
        OrvelDBSql::deleteRows(table.name, {QStringLiteral("storeId")}), {presentText(storeId)});
    if (deleted && saveNew(db, list, table, refresh) && db.commit())
        return true;
    // Reached when the deletion, an insert or the commit fails; the rollback brings the deleted
    // rows back.
    db.rollback();
    return false;
}

// The record of the first row with the key's value, or the fallback's
// record for a value without a row; a fresh record when the database is
// closed or the query fails.
template <class Record>
std::shared_ptr<Record> storedOrDefault(const OrvelDBRows &rows, const OrvelDBTable<Record> &table, const QString &key,
                                        const QString &value, Record (*fallback)(const QString &))
{
    // A missing row means the defaults only while there is a connection. The fallback record is
    // made in memory and not stored; the caller has to save it to keep it.
    if (rows.connection() && !rows.isExistsData(table.name, key, value))
        return std::make_shared<Record>(fallback(value));
    const auto stored = rows.loadFirst(table, key, value);
    return stored ? stored : std::make_shared<Record>();
}

} // namespace

// ---- Instance ----------------------------------------------------------

OrvelDB &OrvelDB::sharedInstance()
{
    // Held while the instance is built, so two first calls from different threads still make one
    // instance. The mutex is not recursive: nothing the constructor reaches may call
    // sharedInstance(). It guards the creation, not the later use of the returned reference.
    const std::lock_guard<std::mutex> lock(instanceMutex());
    std::unique_ptr<OrvelDB> &instance = instanceSlot();
    if (!instance) {
        instance = std::make_unique<OrvelDB>();
        OrvelDBInterface::setShared(instance.get());
    }
    return *instance;
}

void OrvelDB::resetSharedInstanceForTests()
{
    const std::lock_guard<std::mutex> lock(instanceMutex());
    // Cleared before the instance is destroyed, so that the interface does not point at a dead
    // object. References taken from sharedInstance() earlier are invalid after the reset.
    OrvelDBInterface::setShared(nullptr);
    instanceSlot().reset();
    // What the reader was told belongs to the run the instance served.
    OrvelDBAlert::resetForTests();
}

OrvelDB::OrvelDB()
{
    InitDB();
}

OrvelDB::~OrvelDB()
{
    CloseDB();
}

OrvelDBRows OrvelDB::rows()
{
    // The callback captures `this`, so a helper must not outlive the database object. Take a new
    // helper for each operation rather than keep one, since setAsideDamagedFile() may replace the
    // connection.
    return OrvelDBRows(m_bOpen_ ? mSQLite_ : nullptr, [this] { setAsideDamagedFile(); });
}

void OrvelDB::setAsideDamagedFile()
{
    // InitDB() below works through rows() again, whose helper carries this same callback; the flag
    // stops a second report of damage from recursing.
    if (m_settingAside || !m_bOpen_)
        return;
    m_settingAside = true;
    // The path is read while the connection still exists, and the file is closed before it is set
    // aside.
    const QString path = mSQLite_->databasePath();
    CloseDB();
    mSQLite_.reset();
    // If the file could not be set aside, no new one is opened and the database stays closed.
    if (!TQDatabaseFiles::setAside(path).isNull())
        InitDB();
    m_settingAside = false;
}

// ---- File, schema and migration ------------------------------------------

void OrvelDB::InitDB()
{
    const CoreDataManagerInterface *manager = CoreDataManagerInterface::sharedInstance();
    // Without a manager or a folder the database stays closed and no alert is reported. The
    // manager must therefore be registered, with its path set, before the first use of
    // sharedInstance().
    if (!manager || manager->m_AppDataDBPath().isEmpty())
        return;
    const QString folder = manager->m_AppDataDBPath();
    QString failure;
    mSQLite_ = TQSQLite::databaseWithPath(QDir(folder).filePath(FileName), &failure);
    // After a failed open mSQLite_ may still be non-null, which is why the other methods test
    // m_bOpen_ and not the pointer.
    if (!mSQLite_ || !mSQLite_->open()) {
        OrvelDBAlert::report(OrvelDBAlert::Condition::CannotOpen, folder, failure);
        return;
    }
    mSQLite_->setMaxBusyRetryTimeInterval(BusyRetrySeconds);
    // A save that fails for the disk or the folder (full, read-only) is told
    // once; the operation itself answers false as before.
    mSQLite_->setUpdateFailureObserver([folder](int code, const QString &message) {
        if (OrvelDBAlert::isStorageFailure(code))
            OrvelDBAlert::report(OrvelDBAlert::Condition::CannotSave, folder, message);
    });
    // Set before createTables(), which works through rows() and would get no connection while the
    // flag is false.
    m_bOpen_ = true;
    mSQLite_->beginTransaction();
    createTables();
    mSQLite_->commit();
}

void OrvelDB::createTables()
{
    const OrvelDBRows r = rows();
    // Dereferenced without a test because InitDB() has already made sure that the manager exists.
    const CoreDataManagerInterface &manager = *CoreDataManagerInterface::sharedInstance();
    const QString version = Bundle::versionText();
    const CoreDefaultInfo info = OrvelDBDefaults::applicationInfo(manager);
    const CoreUserInfo user = OrvelDBDefaults::userInfo();
    const CoreBookShelf shelf = OrvelDBDefaults::bookShelf();
    // A new table starts with the running version, so a VersionChecker with its default version
    // text finds a match and migrates nothing.
    createTable(r, OrvelDBTables::applicationVer(), &version);
    createTable(r, OrvelDBTables::applicationInfo(), &info);
    createTable(r, OrvelDBTables::bookConfig());
    createTable(r, OrvelDBTables::bookAnnotation());
    createTable(r, OrvelDBTables::userInfo(), &user);
    createTable(r, OrvelDBTables::bookShelf(), &shelf);
    createTable(r, OrvelDBBookTables::bookInfo());
    checkPurchaseDB();
    createTable(r, OrvelDBBookTables::bookClubInfo());
}

bool OrvelDB::checkPurchaseDB()
{
    createTable(rows(), OrvelDBBookTables::purchaseInfo());
    // Asks the database again instead of relying on the creation, so the answer is true both for a
    // table that was there and for one just made.
    return isExistsTable(OrvelDBBookTables::purchaseInfo().name);
}

void OrvelDB::checkToNeedMigrationDB(const QString &oldVersion)
{
    if (NumericTextOrder::compare(oldVersion, DownloadLimitVersion) >= 0)
        return;
    if (!addColumnIfNeeded(QStringLiteral("isDownloadLimit"), QStringLiteral("TEXT"),
                           OrvelDBBookTables::purchaseInfo().name))
        return;
    // Reached only with the column in place. Rows stored earlier have no value in a newly added
    // column, hence the request for a full sync.
    if (CoreDataManagerInterface *manager = CoreDataManagerInterface::sharedInstance())
        manager->needPurchaseListFullSync();
}

bool OrvelDB::addColumnIfNeeded(const QString &column, const QString &type, const QString &table)
{
    if (!isExistsTable(table))
        return false;
    const OrvelDBRows r = rows();
    // A column already present counts as success, so a repeated migration does no harm; SQLite
    // would refuse to add it twice. The name test is case-sensitive although SQLite's column names
    // are not, so pass the exact spelling.
    return r.columnNames(table).contains(column) || r.execute(OrvelDBSql::addColumn(table, column, type));
}

bool OrvelDB::isExistsTable(const QString &table)
{
    return rows().isExistsTable(table);
}

bool OrvelDB::isExistsData(const QString &table, const QString &column, const QString &value)
{
    return rows().isExistsData(table, column, value);
}

void OrvelDB::CloseDB()
{
    // The flag makes a second call harmless, such as the destructor's after a damaged file was set
    // aside, when mSQLite_ may be null.
    if (m_bOpen_)
        mSQLite_->close();
    m_bOpen_ = false;
}

// ---- Version and settings ------------------------------------------------

QString OrvelDB::LoadAppDBVersion()
{
    const auto version = rows().loadFirst(OrvelDBTables::applicationVer(), QStringLiteral("AppName"),
                                          OrvelDBTables::AppName);
    // Without a loaded row the text is empty, which VersionChecker takes as nothing to migrate
    // from.
    return version ? *version : QString();
}

bool OrvelDB::SaveAppDBVersion(const QString &version)
{
    return rows().upsert(OrvelDBTables::applicationVer(), version);
}

std::shared_ptr<CoreDefaultInfo> OrvelDB::LoadAppInfo()
{
    const auto infos = rows().load(OrvelDBTables::applicationInfo());
    // Null tells of a failed load, while a table without rows gives a fresh record.
    if (!infos)
        return nullptr;
    return infos->isEmpty() ? std::make_shared<CoreDefaultInfo>() : infos->constFirst();
}

bool OrvelDB::SaveAppInfo(const CoreDefaultInfo &info)
{
    return rows().upsert(OrvelDBTables::applicationInfo(), info);
}

bool OrvelDB::SaveCurrentAnnotationColor(const QString &color)
{
    const QString table = OrvelDBTables::applicationInfo().name;
    const QString key = QStringLiteral("AppName");
    const OrvelDBRows r = rows();
    // Changes one column and leaves the others alone; without the application's row it answers
    // false and inserts nothing. The values follow the order of the statement's names: the changed
    // column first, then the key.
    return r.isExistsData(table, key, OrvelDBTables::AppName)
        && r.changeRows(OrvelDBSql::update(table, {QStringLiteral("annotationColor")}, {key}),
                        {presentText(color), OrvelDBTables::AppName});
}

bool OrvelDB::DeleteTempData()
{
    bool deleted = false;
    for (const char *key : {"EPUB", "PDF", "CPUB"})
        deleted = DeleteBookConfig(QString::fromLatin1(key));
    const QString table = OrvelDBTables::bookConfig().name;
    // When the table exists it is emptied completely, the settings of single books included, and
    // the answer is that of this step. Otherwise it is the answer of the CPUB deletion above.
    if (isExistsTable(table))
        deleted = rows().deleteAll(table);
    return deleted;
}

// ---- Accounts ------------------------------------------------------------

std::optional<CoreUserInfoList> OrvelDB::LoadUserInfo()
{
    return rows().load(OrvelDBTables::userInfo());
}

bool OrvelDB::SaveUserInfo(const CoreUserInfo &user)
{
    return rows().upsert(OrvelDBTables::userInfo(), user);
}

bool OrvelDB::UpdateLastSyncDate(const CoreUserInfo &user)
{
    return updateSyncDate(user, QStringLiteral("purChaseSyncDate"), user.PurchaseSyncDate);
}

bool OrvelDB::UpdateBookClubLastSyncDate(const CoreUserInfo &user)
{
    return updateSyncDate(user, QStringLiteral("bookClubSyncDate"), user.BookClubSyncDate);
}

// Only the row of the very account is changed; none changed is a failure.
bool OrvelDB::updateSyncDate(const CoreUserInfo &user, const QString &column, const QString &date)
{
    const QString table = OrvelDBTables::userInfo().name;
    const OrvelDBRows r = rows();
    // All three keys must match: a row with the same storeId but another userId passes the
    // existence test, yet is not changed, and the answer is false.
    const QStringList keys{QStringLiteral("storeId"), QStringLiteral("userId"), QStringLiteral("userNo")};
    return r.isExistsData(table, keys.constFirst(), user.storeId)
        && r.changeRows(OrvelDBSql::update(table, {column}, keys),
                        {presentText(date), presentText(user.storeId), presentText(user.userId),
                         presentText(user.userNo)});
}

bool OrvelDB::SignOut(const QString &storeId)
{
    const QString table = OrvelDBTables::userInfo().name;
    const QString key = QStringLiteral("storeId");
    const OrvelDBRows r = rows();
    const QString empty = QStringLiteral("");
    // The account's row stays, with its user id, user number and purchase sync date emptied.
    // Columns not named here, such as bookClubSyncDate, keep their values.
    return r.isExistsData(table, key, storeId)
        && r.changeRows(OrvelDBSql::update(table,
                                           {QStringLiteral("userId"), QStringLiteral("userNo"),
                                            QStringLiteral("purChaseSyncDate")},
                                           {key}),
                        {empty, empty, empty, presentText(storeId)});
}

// ---- Purchases -----------------------------------------------------------

std::optional<CorePurchaseInfoList> OrvelDB::LoadPurchaseInfo()
{
    return rows().load(OrvelDBBookTables::purchaseInfo());
}

bool OrvelDB::SaveNewPurchaseInfo(const CorePurchaseInfoMap &list)
{
    // m_bOpen_ comes first because the connection is dereferenced right after. This path deletes
    // nothing beforehand; ReplacePurchaseInfoList() does.
    return m_bOpen_
        && saveNew(*mSQLite_, list, OrvelDBBookTables::purchaseInfo(), &OrvelDBBookDates::refreshPurchaseForBatch);
}

bool OrvelDB::SavePurchaseInfo(CorePurchaseInfo &info)
{
    // Tested before the record is touched, so a closed database leaves the caller's object as it
    // was. The two calls below must precede the upsert for their changes to be stored.
    if (!m_bOpen_)
        return false;
    info.checkSafety();
    OrvelDBBookDates::refreshPurchase(info);
    return rows().upsert(OrvelDBBookTables::purchaseInfo(), info);
}

bool OrvelDB::DeletePurchaseInfo(const CorePurchaseInfo &info)
{
    return rows().deleteWhere(OrvelDBBookTables::purchaseInfo().name, QStringLiteral("uniqueId"), info.uniqueId);
}

bool OrvelDB::DeletePurchaseInfoList()
{
    // Takes the rows of every account; the overload with a storeId limits the deletion to one.
    return rows().deleteAll(OrvelDBBookTables::purchaseInfo().name);
}

bool OrvelDB::DeletePurchaseInfoList(const QString &storeId)
{
    return rows().deleteWhere(OrvelDBBookTables::purchaseInfo().name, QStringLiteral("storeId"), storeId);
}

bool OrvelDB::ReplacePurchaseInfoList(const QString &storeId, const CorePurchaseInfoMap &records)
{
    // An empty map answers false and keeps the stored rows; to clear an account, call
    // DeletePurchaseInfoList() with its storeId.
    return m_bOpen_
        && replaceStoreRows(*mSQLite_, storeId, records, OrvelDBBookTables::purchaseInfo(),
                            &OrvelDBBookDates::refreshPurchaseForBatch);
}

// ---- Installed books -----------------------------------------------------

std::optional<CoreBookInfoList> OrvelDB::LoadBookInfo()
{
    return rows().load(OrvelDBBookTables::bookInfo());
}

bool OrvelDB::SaveBookInfo(CoreBookInfo &book)
{
    // As with purchases, a closed database is noticed before the refresh can change the caller's
    // book.
    if (!m_bOpen_)
        return false;
    OrvelDBBookDates::refreshBook(book);
    return rows().upsert(OrvelDBBookTables::bookInfo(), book);
}

bool OrvelDB::DeleteBookInfo(const CoreBookInfo &book)
{
    return rows().deleteWhere(OrvelDBBookTables::bookInfo().name, QStringLiteral("uniqueId"), book.uniqueId);
}

bool OrvelDB::DeleteBookInfoByStore(const QString &storeId)
{
    return rows().deleteWhere(OrvelDBBookTables::bookInfo().name, QStringLiteral("storeId"), storeId);
}

bool OrvelDB::DeleteBookAll()
{
    const QString table = OrvelDBBookTables::bookInfo().name;
    return isExistsTable(table) && rows().deleteAll(table);
}

// ---- Book-club titles ----------------------------------------------------

std::optional<CoreBookClubBookInfoList> OrvelDB::LoadBookClubInfo()
{
    return rows().load(OrvelDBBookTables::bookClubInfo());
}

bool OrvelDB::SaveNewBookClubInfo(const CoreBookClubBookInfoMap &list)
{
    // A book-club record is handled as a CorePurchaseInfo here, so a set root also brings its
    // volumes into the table.
    return m_bOpen_
        && saveNew(*mSQLite_, list, OrvelDBBookTables::bookClubInfo(), &OrvelDBBookDates::refreshBookClub);
}

bool OrvelDB::SaveBookClubInfo(CoreBookClubBookInfo &info)
{
    if (!m_bOpen_)
        return false;
    // The single save uses the same refresh function as the bulk saves, unlike purchases, which
    // have a separate one for batches.
    OrvelDBBookDates::refreshBookClub(info);
    return rows().upsert(OrvelDBBookTables::bookClubInfo(), info);
}

bool OrvelDB::DeleteBookClubInfo(const CoreBookClubBookInfo &info)
{
    return rows().deleteWhere(OrvelDBBookTables::bookClubInfo().name, QStringLiteral("uniqueId"), info.uniqueId);
}

bool OrvelDB::DeleteBookClubInfoList()
{
    return rows().deleteAll(OrvelDBBookTables::bookClubInfo().name);
}

bool OrvelDB::DeleteBookClubInfoList(const QString &storeId)
{
    return rows().deleteWhere(OrvelDBBookTables::bookClubInfo().name, QStringLiteral("storeId"), storeId);
}

bool OrvelDB::ReplaceBookClubInfoList(const QString &storeId, const CoreBookClubBookInfoMap &records)
{
    // Follows the same rules as the purchase list: one transaction, no change for an empty map,
    // and records of this account only.
    return m_bOpen_
        && replaceStoreRows(*mSQLite_, storeId, records, OrvelDBBookTables::bookClubInfo(),
                            &OrvelDBBookDates::refreshBookClub);
}

// ---- Bookshelves ---------------------------------------------------------

std::optional<CoreBookShelfList> OrvelDB::LoadBookShelfInfo()
{
    // The two empty lists mean no filter; the shelves come ordered by their sequence column.
    return rows().load(OrvelDBTables::bookShelf(), {}, {}, QStringLiteral("sequence"));
}

bool OrvelDB::SaveBookShelfInfo(CoreBookShelf &shelf)
{
    return rows().upsert(OrvelDBTables::bookShelf(), shelf);
}

bool OrvelDB::DeleteBookShelfInfo(const CoreBookShelf &shelf)
{
    return rows().deleteWhere(OrvelDBTables::bookShelf().name, QStringLiteral("bookshelfId"), shelf.bookshelfId);
}

// ---- Annotations ---------------------------------------------------------

std::optional<CoreBookAnnotationList> OrvelDB::LoadBookAnnotationInfo(const QString &ebookId)
{
    auto annotations = rows().load(OrvelDBTables::bookAnnotation(), {QStringLiteral("ebookId")}, {presentText(ebookId)});
    // A book without annotations gives no list at all, just as a failed load does, so the caller
    // cannot tell the two apart and must test the result before using it.
    if (annotations && annotations->isEmpty())
        return std::nullopt;
    return annotations;
}

std::shared_ptr<CoreBookAnnotation> OrvelDB::LoadBookAnnotation(const QString &annotationId)
{
    // The result is never null, but an unknown id gives a default annotation that is not in the
    // table until SaveBookAnnotation() stores it.
    return storedOrDefault(rows(), OrvelDBTables::bookAnnotation(), QStringLiteral("annotationId"), annotationId,
                           &OrvelDBDefaults::bookAnnotation);
}

bool OrvelDB::SaveBookAnnotation(const CoreBookAnnotation &annotation)
{
    return rows().upsert(OrvelDBTables::bookAnnotation(), annotation);
}

bool OrvelDB::DeleteBookAnnotation(const CoreBookAnnotation &annotation)
{
    return DeleteBookAnnotationByUnqiueId(annotation.annotationId);
}

bool OrvelDB::DeleteBookAnnotationById(const QString &ebookId)
{
    // The id is the book's, so all annotations of that book go; DeleteBookAnnotationByUnqiueId()
    // takes the id of an annotation.
    return rows().deleteWhere(OrvelDBTables::bookAnnotation().name, QStringLiteral("ebookId"), ebookId);
}

bool OrvelDB::DeleteBookAnnotationByUnqiueId(const QString &annotationId)
{
    return rows().deleteWhere(OrvelDBTables::bookAnnotation().name, QStringLiteral("annotationId"), annotationId);
}

// ---- Reading settings ----------------------------------------------------

std::shared_ptr<CoreBookConfig> OrvelDB::LoadBookConfig(const QString &uniqueId)
{
    // A book without saved settings gets defaults made for its id. Loading does not store them;
    // InsertDefaultBookConfig() does.
    return storedOrDefault(rows(), OrvelDBTables::bookConfig(), QStringLiteral("uniqueId"), uniqueId,
                           &OrvelDBDefaults::bookConfig);
}

bool OrvelDB::SaveBookConfig(const CoreBookConfig &config)
{
    return rows().upsert(OrvelDBTables::bookConfig(), config);
}

bool OrvelDB::DeleteBookConfig(const QString &uniqueId)
{
    return rows().deleteWhere(OrvelDBTables::bookConfig().name, QStringLiteral("uniqueId"), uniqueId);
}

bool OrvelDB::InsertDefaultBookConfig(const QString &uniqueId)
{
    const auto &table = OrvelDBTables::bookConfig();
    const OrvelDBRows r = rows();
    // Existing settings are left as they are and the answer is then false, so false does not
    // always mean a failed write.
    return m_bOpen_ && !r.isExistsData(table.name, QStringLiteral("uniqueId"), uniqueId)
        && r.insert(table, OrvelDBDefaults::bookConfig(uniqueId));
}
