#include "CoreDataManager.h"

#include "BookFolderGuard.h"
#include "Dispatch.h"
#include "LibraryAccounts.h"
#include "ListSyncApplier.h"
#include "Localized.h"
#include "OrvelDB.h"
#include "OrvelDBDefaults.h"
#include "OrvelDeviceDelete.h"
#include "OrvelReqBookClubCPInsert.h"
#include "OrvelRequestCouponCheck.h"
#include "OrvelRequestDownloadDone.h"
#include "OrvelRequestDownloadUrl.h"
#include "OrvelRequestEbookSync.h"
#include "OrvelRequestLastReadPageSync.h"
#include "OrvelRequestScrapSync.h"
#include "OrvelRequestGetFlatRateList.h"
#include "OrvelRequestGetPurchaseList.h"
#include "OrvelRequestHiddenProduct.h"
#include "OrvelRequestSetFlatRateEBook.h"
#include "OrvelRequestUserDeviceAuth.h"
#include "OrvelRequestUserOneTimeAuth.h"
#include "OrvelResBookClubCPInsert.h"
#include "OrvelResponseAuthService.h"
#include "OrvelResponseCouponCheck.h"
#include "OrvelResponseDownloadDone.h"
#include "OrvelResponseDownloadUrl.h"
#include "OrvelServerError.h"
#include "OrvelResponseEbookSync.h"
#include "OrvelResponseEbookSyncInfo.h"
#include "OrvelResponseLastReadPageSync.h"
#include "OrvelResponseScrapSync.h"
#include "OrvelResponseSyncLastReadInfo.h"
#include "OrvelSyncBookmarkInfo.h"
#include "OrvelSyncHighlightInfo.h"
#include "OrvelSyncLastReadInfo.h"
#include "OrvelSyncLastReadXpath.h"
#include "OrvelSyncMemoInfo.h"
#include "OrvelResponseGetFlatRateList.h"
#include "OrvelResponseHiddenProduct.h"
#include "OrvelResponseSetFlatRateEBook.h"
#include "OrvelServerInterface.h"
#include "ReplyValue.h"
#include "StringFormat.h"
#include "TQSQLite.h"
#include "UserDefaults.h"
#include "Utilities.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutexLocker>
#include <QSet>
#include <QStandardPaths>
#include <QtGlobal>

#include <algorithm>
#include <memory>
#include <mutex>

namespace {

// Removes the records of one store from a record map; a record whose row
// could not be deleted stays, so memory never shows less than the database.
template <typename Map, typename DeleteRow>
void removeStoreRecords(Map &records, const QString &storeId, DeleteRow deleteRow)
{
    const QStringList keys = records.keys();
    for (const QString &key : keys) {
        const auto record = records.value(key);
        if (record && record->storeId == storeId && deleteRow(*record))
            records.remove(key);
    }
}

std::mutex &instanceMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::unique_ptr<CoreDataManager> &instanceSlot()
{
    static std::unique_ptr<CoreDataManager> instance;
    return instance;
}

bool exists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Makes the folder unless something is at its path already.
bool ensureFolder(const QString &path)
{
    return exists(path) || QDir().mkpath(path);
}

// The progress texts of the start-up load, each formatted once.
class LoadProgress {
public:
    explicit LoadProgress(const CoreDataManager::ProgressHandler &handler) : m_handler(handler) {}

    void say(const QString &key) const
    {
        if (m_handler)
            m_handler(Localized::string(key));
    }
    // The stage's text with "." (first) or ".." as its value.
    void sayWithDots(const QString &key, bool oneDot)
    {
        if (!m_handler)
            return;
        if (key != m_key) {
            const QString format = Localized::string(key);
            m_oneDot = StringFormat::format(format, QStringLiteral("."));
            m_twoDots = StringFormat::format(format, QStringLiteral(".."));
            m_key = key;
        }
        m_handler(oneDot ? m_oneDot : m_twoDots);
    }
    bool active() const { return bool(m_handler); }

private:
    const CoreDataManager::ProgressHandler &m_handler;
    QString m_key;
    QString m_oneDot;
    QString m_twoDots;
};

bool hasParentCode(const CorePurchaseInfo &record)
{
    return !record.parentCode.isEmpty();
}

// Builds the top-level and series arrays of a list (purchases or club
// titles) from its dictionary. Set records persist across rebuilds; a volume
// already held by its set is not added again.
template <class Record>
void buildListArrays(const QMap<QString, std::shared_ptr<Record>> &records,
                     QList<std::shared_ptr<Record>> &topLevel, QList<std::shared_ptr<Record>> &series)
{
    QMap<QString, std::shared_ptr<Record>> sets;
    QHash<const CorePurchaseInfo *, QSet<QString>> volumesOf;
    for (const std::shared_ptr<Record> &record : records) {
        if (!record->isGroupRoot())
            continue;
        sets.insert(record->uniqueId, record);
        QSet<QString> &held = volumesOf[record.get()];
        for (const std::shared_ptr<CorePurchaseInfo> &volume : std::as_const(record->setEbookList))
            held.insert(volume->uniqueId);
    }
    for (const std::shared_ptr<Record> &record : records) {
        if (record->isGroupRoot())
            continue;
        if (!hasParentCode(*record)) {
            topLevel.append(record);
        } else if (const auto set = sets.constFind(record->parentCode); set != sets.cend()) {
            QSet<QString> &held = volumesOf[set->get()];
            if (!held.contains(record->uniqueId)) {
                held.insert(record->uniqueId);
                (*set)->dFileSize += record->fileSize;
                (*set)->setChildItem(record);
            }
        }
        record->dFileSize = record->fileSize;
    }
    // Sets inside sets hang under their parent set.
    for (auto it = sets.begin(); it != sets.end();) {
        const std::shared_ptr<Record> &set = it.value();
        const auto parent = hasParentCode(*set) ? sets.constFind(set->parentCode) : sets.cend();
        if (parent != sets.cend() && parent.value() != set) {
            parent.value()->setChildItem(set);
            it = sets.erase(it);
        } else {
            ++it;
        }
    }
    for (const std::shared_ptr<Record> &set : std::as_const(sets)) {
        if (set->productType == 2)
            series.append(set);
        else if (set->productType == 1)
            topLevel.append(set);
    }
}

} // namespace

// ---- Instance ----------------------------------------------------------

CoreDataManager &CoreDataManager::sharedInstance()
{
    const std::lock_guard<std::mutex> lock(instanceMutex());
    std::unique_ptr<CoreDataManager> &instance = instanceSlot();
    if (!instance) {
        const QStringList folders = QStandardPaths::standardLocations(QStandardPaths::AppDataLocation);
        instance = std::make_unique<CoreDataManager>(folders.isEmpty() ? QString() : folders.constFirst());
    }
    return *instance;
}

void CoreDataManager::resetSharedInstanceForTests()
{
    const std::lock_guard<std::mutex> lock(instanceMutex());
    instanceSlot().reset();
}

CoreDataManager::CoreDataManager(const QString &appDataFolder)
    : m_AppInfo_(std::make_shared<CoreDefaultInfo>())
{
    // The database reads the folders when it is created: register first.
    CoreDataManagerInterface::setShared(this);
    OrvelAccountDirectory::setShared(this);
    needPurchaseListFullSync_ = getNeedPurchaseListFullSync();
    initAppData(appDataFolder);
}

CoreDataManager::~CoreDataManager()
{
    if (CoreDataManagerInterface::sharedInstance() == this)
        CoreDataManagerInterface::setShared(nullptr);
    if (OrvelAccountDirectory::sharedInstance() == this)
        OrvelAccountDirectory::setShared(nullptr);
}

void CoreDataManager::initAppData(const QString &appDataFolder)
{
    if (appDataFolder.isEmpty())
        return;
    m_AppDataDBPath_ = QDir(appDataFolder).filePath(QStringLiteral("databases"));
    m_AppDataThumbnailPath_ = QDir(appDataFolder).filePath(QStringLiteral("thumbnail"));
    if (!ensureFolder(m_AppDataDBPath_) || !ensureFolder(m_AppDataThumbnailPath_))
        return;
    m_BookDataBasePath_ = applicationDocumentsDirectory();
    m_BookDataPath_ = m_BookDataBasePath_;
}

QString CoreDataManager::applicationDocumentsDirectory()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = StringFormat::format(QStringLiteral("%@/%@"), documents, QStringLiteral("PAXELeBook"));
    ensureFolder(path);
    return path;
}

OrvelDB &CoreDataManager::database() const
{
    return OrvelDB::sharedInstance();
}

// ---- Start-up load -------------------------------------------------------

void CoreDataManager::LoadUserList()
{
    const std::optional<CoreUserInfoList> users = database().LoadUserInfo();
    if (!users || users->isEmpty())
        return;
    for (const std::shared_ptr<CoreUserInfo> &user : *users) {
        user->isRegistered = !user->userId.isEmpty() && !user->userNo.isEmpty();
        if (user->isRegistered)
            ++m_nRegisterUsers;
        m_UserList_.insert(user->storeId, user);
    }
    refreshAccountDirectory();
}

void CoreDataManager::LoadDataAsync(const ProgressHandler &handler)
{
    LoadProgress progress(handler);
    OrvelDB &db = database();

    progress.say(QStringLiteral("LoadBaseInfoMsg"));
    if (const std::shared_ptr<CoreDefaultInfo> info = db.LoadAppInfo()) {
        // A settings row without a folder keeps the folder of creation.
        if (!info->nowSavePath.isEmpty())
            m_BookDataPath_ = info->nowSavePath;
        if (!info->defaultSavePath.isEmpty())
            m_BookDataBasePath_ = info->defaultSavePath;
        m_AppInfo_ = info;
    }

    progress.say(QStringLiteral("LoadUserInfoMsg"));
    const QString purchaseKey = QStringLiteral("LoadPurchaseInfoMsg");
    progress.sayWithDots(purchaseKey, true);
    // Rows come back in the order they were written, which is mostly the
    // lists' own key order: each is inserted with the end as its hint.
    if (const auto purchases = db.LoadPurchaseInfo(); purchases && !purchases->isEmpty()) {
        for (qsizetype i = 0; i < purchases->size(); ++i) {
            const std::shared_ptr<CorePurchaseInfo> &record = purchases->at(i);
            m_PurchaseList_.insert(m_PurchaseList_.cend(), record->uniqueId, record);
            progress.sayWithDots(purchaseKey, i % 3 == 0);
        }
        MakePurchaseList();
    }

    const QString bookKey = QStringLiteral("LoadBookInfoMsg");
    progress.sayWithDots(bookKey, true);
    if (const auto titles = db.LoadBookClubInfo(); titles && !titles->isEmpty()) {
        for (qsizetype i = 0; i < titles->size(); ++i) {
            const std::shared_ptr<CoreBookClubBookInfo> &record = titles->at(i);
            m_BookClubList_.insert(m_BookClubList_.cend(), record->uniqueId, record);
            progress.sayWithDots(bookKey, i % 3 == 0);
        }
        MakeBookClubList();
    }

    progress.sayWithDots(bookKey, true);
    if (const auto books = db.LoadBookInfo(); books && !books->isEmpty()) {
        for (qsizetype i = 0; i < books->size(); ++i) {
            const std::shared_ptr<CoreBookInfo> &record = books->at(i);
            m_BookList_.insert(m_BookList_.cend(), record->uniqueId, record);
            progress.sayWithDots(bookKey, i % 3 == 0);
        }
    }

    progress.say(QStringLiteral("LoadBookShelfMsg"));
    if (const auto shelves = db.LoadBookShelfInfo()) {
        for (const std::shared_ptr<CoreBookShelf> &row : *shelves) {
            std::shared_ptr<CoreBookShelfItem> shelf = CoreBookShelfItem::initWithInfo(*row);
            if (!shelf)
                continue;
            m_BookShelfList_.insert(shelf->bookshelfId, shelf);
            if (shelf->type == CoreBookShelf::DefaultShelf)
                m_DefaultBookShelf = shelf;
            else
                addBookShelfFromDB(shelf);
        }
    }
    // The screens rely on a default shelf: an open database without one
    // gets it back, as a new database would have it.
    if (!m_DefaultBookShelf && db.m_bOpen()) {
        CoreBookShelf row = OrvelDBDefaults::bookShelf();
        if (db.SaveBookShelfInfo(row)) {
            m_DefaultBookShelf = CoreBookShelfItem::initWithInfo(row);
            m_BookShelfList_.insert(m_DefaultBookShelf->bookshelfId, m_DefaultBookShelf);
        }
    }

    progress.say(QStringLiteral("PrepareBookShelfMsg"));
    MakeBookListWithShelf();
}

// ---- Settings and screen choices -------------------------------------------

bool CoreDataManager::saveAppInfo()
{
    return database().SaveAppInfo(*m_AppInfo_);
}

bool CoreDataManager::changeUserBookPath(const QString &path)
{
    if (m_BookDataPath_.isNull())
        return false;
    if (m_BookDataPath_ != path)
        rememberPreviousBookFolder(m_BookDataPath_);
    m_BookDataPath_ = path;
    m_AppInfo_->nowSavePath = path;
    return database().SaveAppInfo(*m_AppInfo_);
}

void CoreDataManager::rememberPreviousBookFolder(const QString &folder)
{
    if (folder.isEmpty())
        return;
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    QStringList folders = defaults.objectForKey(PreviousBookFoldersKey).toStringList();
    if (folders.contains(folder))
        return;
    folders.append(folder);
    defaults.setObject(folders, PreviousBookFoldersKey);
}

QStringList CoreDataManager::knownBookFolders() const
{
    QStringList folders{m_BookDataBasePath_, m_BookDataPath_};
    folders += UserDefaults::standardUserDefaults().objectForKey(PreviousBookFoldersKey).toStringList();
    folders.removeAll(QString());
    folders.removeAll(QStringLiteral(""));
    folders.removeDuplicates();
    return folders;
}

void CoreDataManager::setCurrentViewSetId(const QString &setId, int type)
{
    switch (type) {
    case 0: m_currentBookViewSetId = setId; break;
    case 1: m_currentPurchaseViewSetId = setId; break;
    case 2: m_currentBookClubViewSetId = setId; break;
    default: break;
    }
}

QString CoreDataManager::getCurrentViewSetId(int type) const
{
    switch (type) {
    case 0: return m_currentBookViewSetId;
    case 1: return m_currentPurchaseViewSetId;
    case 2: return m_currentBookClubViewSetId;
    default: return QString();
    }
}

int CoreDataManager::getMyLibraryViewType()
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    if (!defaults.hasKey(MyLibraryTypeKey))
        defaults.setInteger(0, MyLibraryTypeKey);
    return int(defaults.integerForKey(MyLibraryTypeKey));
}

void CoreDataManager::saveMyLibraryViewType(int type)
{
    UserDefaults::standardUserDefaults().setInteger(type, MyLibraryTypeKey);
}

template <class Filter>
Filter &CoreDataManager::filterData(std::unique_ptr<Filter> &field)
{
    if (field)
        return *field;
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    if (defaults.hasKey(Filter::defaultsKey()))
        field = std::make_unique<Filter>(defaults.dictionaryForKey(Filter::defaultsKey()));
    if (!field) {
        field = std::make_unique<Filter>();
        defaults.setObject(field->encodeWithCoder(), Filter::defaultsKey());
    }
    return *field;
}

template <class Filter>
void CoreDataManager::saveFilterData(std::unique_ptr<Filter> &field)
{
    if (!field)
        field = std::make_unique<Filter>();
    UserDefaults::standardUserDefaults().setObject(field->encodeWithCoder(), Filter::defaultsKey());
}

CoreMyLibraryFilterData &CoreDataManager::getMyLibraryFilterData()
{
    return filterData(m_MyLibFilterData);
}

void CoreDataManager::saveMyLibraryFilterData()
{
    saveFilterData(m_MyLibFilterData);
}

CoreMyPurchaseFilterData &CoreDataManager::getMyPurchaseFilterData()
{
    return filterData(m_MyPurchaseFilterData);
}

void CoreDataManager::saveMyPurchaseFilterData()
{
    saveFilterData(m_MyPurchaseFilterData);
}

CoreMyBookClubFilterData &CoreDataManager::getMyBookClubFilterData()
{
    return filterData(m_MyBookClubFilterData);
}

void CoreDataManager::saveMyBookClubFilterData()
{
    saveFilterData(m_MyBookClubFilterData);
}

bool CoreDataManager::getDownloadAlarmData()
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    if (!defaults.hasKey(DownloadAlarmKey))
        defaults.setBool(true, DownloadAlarmKey);
    m_UseDownloadAlarm = defaults.boolForKey(DownloadAlarmKey);
    return m_UseDownloadAlarm;
}

void CoreDataManager::saveDownloadAlarmData(bool on)
{
    m_UseDownloadAlarm = on;
    UserDefaults::standardUserDefaults().setBool(on, DownloadAlarmKey);
}

void CoreDataManager::saveNeedPurchaseListFullSync(bool need)
{
    UserDefaults::standardUserDefaults().setInteger(need ? 1 : 0, NeedFullSyncPurchaseKey);
    needPurchaseListFullSync_ = need;
}

bool CoreDataManager::getNeedPurchaseListFullSync()
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    if (!defaults.hasKey(NeedFullSyncPurchaseKey))
        defaults.setInteger(0, NeedFullSyncPurchaseKey);
    return defaults.boolForKey(NeedFullSyncPurchaseKey);
}

void CoreDataManager::needPurchaseListFullSync()
{
    saveNeedPurchaseListFullSync(true);
}

// ---- Accounts ------------------------------------------------------------

void CoreDataManager::recountRegisteredUsers()
{
    m_nRegisterUsers = int(std::count_if(m_UserList_.cbegin(), m_UserList_.cend(),
                                         [](const std::shared_ptr<CoreUserInfo> &user) { return user->isRegistered; }));
}

bool CoreDataManager::SaveUserInfo(const std::shared_ptr<CoreUserInfo> &user)
{
    recountRegisteredUsers();
    refreshAccountDirectory();
    if (!user || !m_UserList_.contains(user->storeId))
        return false;
    return database().SaveUserInfo(*user);
}

bool CoreDataManager::LogOut(const QString &storeId)
{
    const auto found = m_UserList_.constFind(storeId);
    if (found == m_UserList_.cend())
        return false;
    CoreUserInfo &user = **found;
    user.isRegistered = false;
    user.isBookClubUsed = false;
    for (QString *text : {&user.userId, &user.userNo, &user.PurchaseSyncDate, &user.BookClubEndDate,
                          &user.BookClubGoodName, &user.BookClubStartDate, &user.BookClubSyncDate})
        *text = QStringLiteral("");
    // Signing out an account that was not signed in must not lower the count.
    recountRegisteredUsers();
    refreshAccountDirectory();

    // The account's annotations and reading settings must not reappear for
    // the next account that opens the same title.
    OrvelDB &db = database();
    for (const std::shared_ptr<CoreBookInfo> &book : std::as_const(m_BookList_)) {
        if (book->storeId != storeId)
            continue;
        if (!book->ebookId.isEmpty())
            db.DeleteBookAnnotationById(book->ebookId);
        db.DeleteBookConfig(book->uniqueId);
    }
    m_currentBookViewSetId.clear();
    m_currentPurchaseViewSetId.clear();
    m_currentBookClubViewSetId.clear();
    return db.SignOut(storeId);
}

std::optional<CoreUserInfo> CoreDataManager::userInfoForStoreId(const QString &storeId) const
{
    const QMutexLocker locker(&m_accountLock);
    const auto found = m_accountCopies.constFind(storeId);
    return found == m_accountCopies.cend() ? std::nullopt : std::optional<CoreUserInfo>(*found);
}

void CoreDataManager::refreshAccountDirectory()
{
    QMap<QString, CoreUserInfo> copies;
    for (auto it = m_UserList_.cbegin(); it != m_UserList_.cend(); ++it)
        copies.insert(it.key(), *it.value());
    const QMutexLocker locker(&m_accountLock);
    m_accountCopies.swap(copies);
}

// ---- Purchase-list and book-club records -------------------------------------

void CoreDataManager::deletePurchaseItemAll()
{
    if (database().DeletePurchaseInfoList())
        m_PurchaseList_.clear();
    MakePurchaseList();
}

void CoreDataManager::DeletePurchaseItemsByStore(const QString &storeId)
{
    OrvelDB &db = database();
    removeStoreRecords(m_PurchaseList_, storeId,
                       [&db](const CorePurchaseInfo &record) { return db.DeletePurchaseInfo(record); });
    MakePurchaseList();
}

void CoreDataManager::deleteBookClubItemAll()
{
    if (database().DeleteBookClubInfoList())
        m_BookClubList_.clear();
    MakeBookClubList();
}

void CoreDataManager::DeleteBookClubItemsByStore(const QString &storeId)
{
    OrvelDB &db = database();
    removeStoreRecords(m_BookClubList_, storeId,
                       [&db](const CoreBookClubBookInfo &record) { return db.DeleteBookClubInfo(record); });
    MakeBookClubList();
}

void CoreDataManager::MakePurchaseList()
{
    for (const std::shared_ptr<CorePurchaseInfo> &record : std::as_const(m_arrPurchaseList_))
        record->installItem.reset();
    m_arrPurchaseList_.clear();
    m_arrPurchaseSeriesList_.clear();
    buildListArrays(m_PurchaseList_, m_arrPurchaseList_, m_arrPurchaseSeriesList_);
}

void CoreDataManager::MakeBookClubList()
{
    CoreBookClubBookInfoArray topLevel;
    m_arrBookClubSeriesList_.clear();
    buildListArrays(m_BookClubList_, topLevel, m_arrBookClubSeriesList_);
    m_arrBookClubList_ = topLevel;
}

// ---- Installed books ---------------------------------------------------------

bool CoreDataManager::SaveBookInfo(const std::shared_ptr<CoreBookInfo> &book)
{
    if (!book || book->uniqueId.isEmpty())
        return false;
    if (!m_BookList_.contains(book->uniqueId))
        m_BookList_.insert(book->uniqueId, book);
    return database().SaveBookInfo(*book);
}

void CoreDataManager::ForgetUnsavedBook(const std::shared_ptr<CoreBookInfo> &book)
{
    if (!book)
        return;
    m_BookList_.remove(book->uniqueId);
    std::shared_ptr<CoreBookShelfItem> shelf = m_BookShelfList_.value(book->bookShelfId);
    if (!shelf && m_DefaultBookShelf && m_DefaultBookShelf->bookshelfId == book->bookShelfId)
        shelf = m_DefaultBookShelf;
    if (shelf) {
        if (shelf->bookList.contains(book)) {
            shelf->removeBookInfo(book);
            --shelf->bookCount;
        }
    }
}

CoreBookInfoList CoreDataManager::LoadBookInfo()
{
    return database().LoadBookInfo().value_or(CoreBookInfoList());
}

bool CoreDataManager::DeleteBookData(const std::shared_ptr<CoreBookInfo> &book)
{
    if (!book)
        return false;
    const std::shared_ptr<CoreBookShelfItem> shelf = m_BookShelfList_.value(book->bookShelfId);
    if (!shelf || !m_BookList_.contains(book->uniqueId))
        return false;
    OrvelDB &db = database();

    if (book->isGroupRoot()) {
        for (const std::shared_ptr<CorePurchaseInfo> &entry : CorePurchaseInfoList(book->setEbookList)) {
            const std::shared_ptr<CoreBookInfo> volume = m_BookList_.value(entry->uniqueId);
            if (!volume || !db.DeleteBookInfo(*volume))
                continue;
            DeleteBookPath(volume->savePath);
            m_BookList_.remove(volume->uniqueId);
            --shelf->bookCount;
        }
        // Only a set that left the shelf counts as deleted; otherwise the
        // caller would try it again for ever.
        if (!db.DeleteBookInfo(*book))
            return false;
        m_BookList_.remove(book->uniqueId);
        shelf->removeBookToBookshelf(book);
        return true;
    }

    if (!db.DeleteBookInfo(*book))
        return false;
    DeleteBookPath(book->savePath);
    --shelf->bookCount;
    m_BookList_.remove(book->uniqueId);
    if (book->parentCode.isEmpty()) {
        shelf->removeBookToBookshelf(book);
        return true;
    }
    if (const std::shared_ptr<CoreBookInfo> set = m_BookList_.value(book->parentCode)) {
        set->setEbookList.removeIf([&book](const std::shared_ptr<CorePurchaseInfo> &volume) {
            return volume.get() == book.get() || volume->uniqueId == book->uniqueId;
        });
        if (set->setEbookList.isEmpty()) {
            if (db.DeleteBookInfo(*set))
                m_BookList_.remove(set->uniqueId);
            shelf->removeBookToBookshelf(set);
        }
    }
    return true;
}

bool CoreDataManager::DeleteBookPath(const QString &path)
{
    if (path.isEmpty() || !exists(path))
        return true;
    const QStringList roots = knownBookFolders();
    const QFileInfo info(path);
    QString folder = info.path();
    if (info.isDir() && !info.isSymLink()) {
        if (!BookFolderGuard::removeFolderInside(path, roots))
            return true;
    } else {
        // A book kept as one file (a PDF, whatever the case of its name)
        // owns that file alone; its folder goes once nothing else is in it.
        if (!BookFolderGuard::isRemovable(folder, roots)) {
            qWarning("Refused to remove %s: not a book file inside the book folders", qPrintable(path));
            return true;
        }
        QFile::remove(path);
    }
    // The folders that held only this book go too (a comic whose pages sit
    // in a sub-folder of its own folder), up to the book folders themselves.
    QSet<QString> rootPaths;
    for (const QString &root : roots) {
        rootPaths.insert(QDir::cleanPath(QFileInfo(root).absoluteFilePath()));
        rootPaths.insert(QFileInfo(root).canonicalFilePath());
    }
    rootPaths.remove(QString());
    while (!rootPaths.contains(QDir::cleanPath(folder)) && !rootPaths.contains(QFileInfo(folder).canonicalFilePath())
           && BookFolderGuard::isRemovable(folder, roots)
           && QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (!QDir().rmdir(folder))
            break;
        folder = QFileInfo(folder).path();
    }
    return true;
}

void CoreDataManager::RequestDownloadUrl(const std::shared_ptr<CorePurchaseInfo> &record, const DownloadUrlHandler &reply,
                                         const PlatformErrorHandler &error)
{
    if (!record) {
        if (error)
            Dispatch::main([error] { error(OrvelServerError::make(OrvelServerError::ServerDomain, -99999, Localized::string(QStringLiteral("unknownError")))); });
        return;
    }
    OrvelServerInterface::requestDownloadUrl(
        OrvelRequestDownloadUrl(record),
        [reply, error](const std::shared_ptr<OrvelResponseDownloadUrl> &response) {
            if (response && response->isSuccess() && !response->downloadUrl().isEmpty()) {
                if (reply)
                    reply(response->downloadUrl());
                return;
            }
            // A reply that reports no success, or no address, leaves
            // nothing to download.
            const int code = response ? response->resultCode().toInt() : 0;
            const QString message = response && !response->resultMessage().isEmpty()
                ? response->resultMessage()
                : Localized::string(QStringLiteral("unknownError"));
            if (error)
                error(OrvelServerError::make(OrvelServerError::ServerDomain, code ? code : -99999, message));
        },
        [error](const std::shared_ptr<PlatformError> &failure) {
            if (error)
                error(failure);
        });
}

void CoreDataManager::RequestDownloadFileDown(const std::shared_ptr<CorePurchaseInfo> &record,
                                              const ResultReplyHandler &replyHandler,
                                              const PlatformErrorHandler &errHandler)
{
    OrvelServerInterface::requestDownLoadDone(
        OrvelRequestDownloadDone(record),
        [replyHandler](const std::shared_ptr<OrvelResponseDownloadDone> &response) {
            if (replyHandler)
                replyHandler(response ? response->resultCode() : QString(), response ? response->resultMessage() : QString());
        },
        [errHandler](const std::shared_ptr<PlatformError> &failure) {
            if (errHandler)
                errHandler(failure);
        });
}

void CoreDataManager::DeleteBookList(const QString &storeId)
{
    OrvelDB &db = database();
    const QStringList keys = m_PurchaseList_.keys();
    for (const QString &key : keys) {
        const std::shared_ptr<CoreBookInfo> book = m_BookList_.value(key);
        if (!book || book->storeId != storeId || !db.DeleteBookInfo(*book))
            continue;
        DeleteBookPath(book->savePath);
        m_BookList_.remove(key);
    }
}

bool CoreDataManager::creatCurrentSaveFolderIfNeeded(const QString &folderName)
{
    if (folderName.isEmpty() || m_BookDataPath_.isEmpty())
        return false;
    const QString folder = QDir(m_BookDataPath_).filePath(folderName);
    return ensureFolder(folder);
}

void CoreDataManager::MakeBookListWithShelf()
{
    QMap<QString, std::shared_ptr<CoreBookInfo>> entries;
    for (const std::shared_ptr<CoreBookInfo> &book : std::as_const(m_BookList_)) {
        if (!book->isGroupRoot())
            continue;
        book->dFileSize = 0;
        book->fileSize = 0;
        entries.insert(book->uniqueId, book);
    }
    QSet<int> purchaseSeries;
    for (const std::shared_ptr<CorePurchaseInfo> &series : std::as_const(m_arrPurchaseSeriesList_))
        purchaseSeries.insert(series->seriesCode);
    QSet<int> clubSeries;
    for (const std::shared_ptr<CoreBookClubBookInfo> &series : std::as_const(m_arrBookClubSeriesList_))
        clubSeries.insert(series->seriesCode);

    for (const std::shared_ptr<CoreBookInfo> &book : std::as_const(m_BookList_)) {
        if (book->isGroupRoot())
            continue;
        if (book->seriesCode <= 0 || book->productCode != 0) {
            if (book->parentCode.isEmpty()) {
                entries.insert(book->uniqueId, book);
            } else if (const std::shared_ptr<CoreBookInfo> set = entries.value(book->parentCode)) {
                set->AddBook(book);
                set->dFileSize += book->fileSize;
            }
        } else {
            const QSet<int> &series = book->saleType == 3 ? clubSeries : purchaseSeries;
            const std::shared_ptr<CoreBookInfo> set = entries.value(book->parentCode);
            const bool already = set && std::any_of(set->setEbookList.cbegin(), set->setEbookList.cend(),
                                                    [&book](const std::shared_ptr<CorePurchaseInfo> &volume) {
                                                        return volume->uniqueId == book->uniqueId;
                                                    });
            if (series.contains(book->seriesCode) && set && !already) {
                set->AddBook(book);
                set->dFileSize += book->fileSize;
            }
        }
        book->dFileSize = book->fileSize;
    }

    // The books were just read with these shelf ids: place them without
    // writing them back.
    for (const std::shared_ptr<CoreBookInfo> &entry : std::as_const(entries)) {
        if (entry->bookShelfId.isEmpty())
            continue;
        if (m_DefaultBookShelf && m_DefaultBookShelf->bookshelfId == entry->bookShelfId) {
            m_DefaultBookShelf->placeBookInfo(entry);
            continue;
        }
        const auto shelf = std::find_if(m_UserBookShelfList.cbegin(), m_UserBookShelfList.cend(),
                                        [&entry](const std::shared_ptr<CoreBookShelfItem> &candidate) {
                                            return candidate->bookshelfId == entry->bookShelfId;
                                        });
        if (shelf != m_UserBookShelfList.cend())
            (*shelf)->placeBookInfo(entry);
    }
}

// ---- Bookshelves ---------------------------------------------------------------

void CoreDataManager::addBookShelfFromDB(const std::shared_ptr<CoreBookShelfItem> &shelf)
{
    if (!shelf)
        return;
    m_UserBookShelfList.append(shelf);
    std::stable_sort(m_UserBookShelfList.begin(), m_UserBookShelfList.end(),
                     [](const auto &a, const auto &b) { return a->sequence < b->sequence; });
}

void CoreDataManager::sortAndRenumberUserShelves()
{
    std::stable_sort(m_UserBookShelfList.begin(), m_UserBookShelfList.end(),
                     [](const auto &a, const auto &b) { return a->sequence < b->sequence; });
    OrvelDB &db = database();
    for (qsizetype i = 0; i < m_UserBookShelfList.size(); ++i) {
        m_UserBookShelfList[i]->sequence = int(i);
        db.SaveBookShelfInfo(*m_UserBookShelfList[i]);
    }
}

bool CoreDataManager::AddBookShelf(const std::shared_ptr<CoreBookShelfItem> &shelf)
{
    if (!shelf || m_BookShelfList_.contains(shelf->bookshelfId))
        return false;
    if (!database().SaveBookShelfInfo(*shelf))
        return false;
    m_UserBookShelfList.append(shelf);
    m_BookShelfList_.insert(shelf->bookshelfId, shelf);
    sortAndRenumberUserShelves();
    return true;
}

bool CoreDataManager::DeleteBookShelf(const std::shared_ptr<CoreBookShelfItem> &shelfRef)
{
    // A caller may hand in the shelf list's own element: hold the shelf, since
    // removing it from the list would free what the reference names.
    const std::shared_ptr<CoreBookShelfItem> shelf = shelfRef;
    if (!shelf || !m_BookShelfList_.contains(shelf->bookshelfId) || shelf->type == CoreBookShelf::DefaultShelf)
        return false;
    if (!database().DeleteBookShelfInfo(*shelf))
        return false;
    m_BookShelfList_.remove(shelf->bookshelfId);
    if (shelf->type == CoreBookShelf::UserShelf) {
        m_UserBookShelfList.removeAll(shelf);
        if (m_DefaultBookShelf)
            shelf->MoveAllToBookShelf(*m_DefaultBookShelf);
    }
    sortAndRenumberUserShelves();
    return true;
}

bool CoreDataManager::ChangeBookShelfSeq(const std::shared_ptr<CoreBookShelfItem> &shelf, qint64 targetSequence)
{
    if (!shelf || shelf->type == CoreBookShelf::DefaultShelf || targetSequence == shelf->sequence)
        return false;
    const qsizetype index = m_UserBookShelfList.indexOf(shelf);
    if (index < 0 || targetSequence < 0 || targetSequence >= m_UserBookShelfList.size())
        return false;
    m_UserBookShelfList.move(index, qsizetype(targetSequence));
    OrvelDB &db = database();
    for (qsizetype i = 0; i < m_UserBookShelfList.size(); ++i) {
        m_UserBookShelfList[i]->sequence = int(i);
        db.SaveBookShelfInfo(*m_UserBookShelfList[i]);
    }
    return true;
}

// ---- Annotations and reading settings -----------------------------------------

std::optional<CoreBookAnnotationList> CoreDataManager::LoadScrapList(const QString &ebookId)
{
    return database().LoadBookAnnotationInfo(ebookId);
}

bool CoreDataManager::SaveScrapItem(const CoreBookAnnotation &annotation)
{
    return database().SaveBookAnnotation(annotation);
}

bool CoreDataManager::DeleteScrapItem(const CoreBookAnnotation &annotation)
{
    return database().DeleteBookAnnotation(annotation);
}

std::shared_ptr<CoreBookConfig> CoreDataManager::LoadBookConfig(const QString &uniqueId)
{
    return database().LoadBookConfig(uniqueId);
}

bool CoreDataManager::SaveBookConfig(const CoreBookConfig &config)
{
    return database().SaveBookConfig(config);
}

// ---- Accounts at the store -------------------------------------------------------

void CoreDataManager::IsRegisterUserDeviceCheckSyncToServer(const VoidHandler &replyHandler,
                                                            const ErrorListHandler &)
{
    // The step reports no error of its own: a failed refresh changes nothing.
    const std::shared_ptr<CoreUserInfo> store = m_UserList_.value(StoreAccountId);
    if (store && store->isRegistered)
        LibraryAccounts(*this).refreshMembership(CoreUserInfo(*store), false);
    if (replyHandler)
        replyHandler();
}

void CoreDataManager::RegisterUserSyncToServerAuthNo(const QString &authNo, const AuthReplyHandler &replyHandler,
                                                     const PlatformErrorHandler &errorHandler)
{
    OrvelServerInterface::requestAuth(
        OrvelRequestUserOneTimeAuth(authNo),
        [this, replyHandler](const std::shared_ptr<OrvelResponseAuthService> &reply) {
            LibraryAccounts(*this).applySignIn(reply, replyHandler);
        },
        errorHandler);
}

void CoreDataManager::RegisterUserSyncToServer(const QString &userId, const QString &password, const QString &storeId,
                                               const AuthReplyHandler &replyHandler,
                                               const PlatformErrorHandler &errorHandler)
{
    // The password lives only in the request, which is read before this returns.
    OrvelServerInterface::requestAuth(
        OrvelRequestUserDeviceAuth(storeId, userId, password),
        [this, replyHandler](const std::shared_ptr<OrvelResponseAuthService> &reply) {
            LibraryAccounts(*this).applySignIn(reply, replyHandler);
        },
        errorHandler);
}

void CoreDataManager::UnRegisterUserSyncToServer(const QString &userId, const QString &storeId,
                                                 const QString &deviceName, const QString &deviceType,
                                                 const QString &deviceId, const UserReplyHandler &replyHandler,
                                                 const CoreErrorHandler &errorHandler)
{
    const std::shared_ptr<CoreUserInfo> account = m_UserList_.value(storeId);
    if (!account)
        return;
    OrvelServerInterface::requestDeleteDevice(
        OrvelDeviceDelete(storeId, userId, account->userNo, deviceType, deviceId, deviceName),
        [this, account, replyHandler](const std::shared_ptr<OrvelResponse> &) {
            LogOut(account->storeId);
            database().SaveUserInfo(*account);
            if (replyHandler)
                replyHandler(account);
        },
        [errorHandler](const std::shared_ptr<PlatformError> &error) {
            if (errorHandler)
                errorHandler(std::make_shared<CoreError>(QStringLiteral("InvalidDeleteDevice"), error));
        });
}

void CoreDataManager::PAXELVoucherRegist(const std::shared_ptr<CoreUserInfo> &account, const QString &voucherNo,
                                         const UserReplyHandler &replyHandler, const CoreErrorHandler &errorHandler)
{
    if (!account)
        return;
    std::shared_ptr<OrvelResBookClubCPInsert> answer;
    std::shared_ptr<PlatformError> failure;
    bool failed = false;
    OrvelServerInterface::requestBookClubCheck(
        OrvelReqBookClubCPInsert(account->userNo, voucherNo),
        [&answer](const std::shared_ptr<OrvelResBookClubCPInsert> &reply) { answer = reply; },
        [&failure, &failed](const std::shared_ptr<PlatformError> &error) {
            failure = error;
            failed = true;
        });
    if (failed) {
        QString text = failure ? failure->userInfo().value(PlatformError::LocalizedDescriptionKey).toString() : QString();
        if (text.isEmpty())
            text = QStringLiteral("이용권 번호 등록 중 오류가 발생하였습니다. 고객센터로 문의해 주세요. ");
        if (errorHandler)
            errorHandler(std::make_shared<CoreError>(text, failure));
        return;
    }
    // "result" read as the transport read it: JSON true and "true" alike.
    if (!answer || !ReplyValue::boolValue(answer->result())) {
        if (errorHandler)
            errorHandler(std::make_shared<CoreError>(answer ? ReplyValue::textValue(answer->resultMsg()) : QString(),
                                                     nullptr));
        return;
    }
    if (account->storeId != StoreAccountId)
        return;
    LibraryAccounts(*this).refreshMembership(CoreUserInfo(*account), false);
    if (replyHandler)
        replyHandler(account);
}

void CoreDataManager::OrvelCouponRegist(const std::shared_ptr<CoreUserInfo> &account, const QString &couponNo,
                                        const UserReplyHandler &replyHandler, const CoreErrorHandler &errorHandler)
{
    if (!account)
        return;
    std::shared_ptr<OrvelResponseCouponCheck> answer;
    std::shared_ptr<PlatformError> failure;
    bool failed = false;
    OrvelServerInterface::requestOrvelCouponCheck(
        OrvelRequestCouponCheck(account->storeId, account->userId, account->userNo, couponNo),
        [&answer](const std::shared_ptr<OrvelResponseCouponCheck> &reply) { answer = reply; },
        [&failure, &failed](const std::shared_ptr<PlatformError> &error) {
            failure = error;
            failed = true;
        });
    if (failed) {
        if (errorHandler)
            errorHandler(std::make_shared<CoreError>(LibraryAccounts::errorText(failure), failure));
        return;
    }
    const QString code =
        answer ? ReplyValue::textValue(answer->dictionary().value(QStringLiteral("resultCode"))) : QString();
    if (code == QLatin1String("100")) {
        if (replyHandler)
            replyHandler(account);
        return;
    }
    if (errorHandler)
        errorHandler(std::make_shared<CoreError>(LibraryAccounts::couponFailureText(code), nullptr));
}

void CoreDataManager::CheckBookClubUse(const std::shared_ptr<CoreUserInfo> &account,
                                       const UserReplyHandler &replyHandler, const CoreErrorHandler &errorHandler)
{
    if (!account)
        return;
    if (account->storeId != StoreAccountId) {
        if (errorHandler)
            errorHandler(std::make_shared<CoreError>(QStringLiteral("서비스 서점사 계정이 아닙니다."), nullptr));
        return;
    }
    const std::shared_ptr<PlatformError> failure = LibraryAccounts(*this).refreshMembership(CoreUserInfo(*account), true);
    if (failure) {
        if (errorHandler)
            errorHandler(std::make_shared<CoreError>(LibraryAccounts::errorText(failure), nullptr));
        return;
    }
    if (replyHandler)
        replyHandler(account);
}

void CoreDataManager::SetFlatRateBook(const std::shared_ptr<CoreUserInfo> &account, qint64 ebookCode, bool selected,
                                      const BookClubReplyHandler &replyHandler, const CoreErrorHandler &errorHandler)
{
    if (!account)
        return;
    std::shared_ptr<OrvelResponseSetFlatRateEBook> answer;
    std::shared_ptr<PlatformError> failure;
    bool failed = false;
    OrvelServerInterface::requestSetFlatRateEBookSelect(
        OrvelRequestSetFlatRateEBook(account->storeId, account->userNo, ebookCode, selected),
        [&answer](const std::shared_ptr<OrvelResponseSetFlatRateEBook> &reply) { answer = reply; },
        [&failure, &failed](const std::shared_ptr<PlatformError> &error) {
            failure = error;
            failed = true;
        });
    const auto fail = [&errorHandler](const QString &text, const std::shared_ptr<PlatformError> &error) {
        if (errorHandler)
            errorHandler(std::make_shared<CoreError>(text, error));
    };
    if (failed || !answer) {
        fail(LibraryAccounts::errorText(failure), failure);
        return;
    }
    if (answer->ebookList().isEmpty()) {
        fail(answer->resultMessage(), nullptr);
        return;
    }
    const std::shared_ptr<CoreBookClubBookInfo> &first = answer->ebookList().constFirst();
    if (!first) {
        fail(QStringLiteral("[02] 선택한 도서가 없습니다."), nullptr);
        return;
    }
    std::shared_ptr<CoreBookClubBookInfo> stored;
    Dispatch::mainSync([&] {
        stored = m_BookClubList_.value(first->uniqueId);
        if (!stored)
            return;
        stored->UpdateSelectInfo(*first);
        database().SaveBookClubInfo(*stored);
    });
    if (!stored) {
        fail(QStringLiteral("[01] 선택한 도서가 없습니다."), nullptr);
        return;
    }
    if (replyHandler)
        replyHandler(stored);
}

// ---- List synchronisation -----------------------------------------------------------

void CoreDataManager::GetPurchaseListSyncToServer(const VoidHandler &replyHandler, const ErrorListHandler &errorHandler)
{
    const bool anyRegistered = std::any_of(m_UserList_.cbegin(), m_UserList_.cend(),
                                           [](const std::shared_ptr<CoreUserInfo> &user) { return user->isRegistered; });
    if (needPurchaseListFullSync_ && anyRegistered) {
        // The emptied dates are stored at once: should this synchronisation
        // fail, the next one is still a full one.
        for (const std::shared_ptr<CoreUserInfo> &user : std::as_const(m_UserList_)) {
            if (!user->isRegistered)
                continue;
            user->PurchaseSyncDate = QStringLiteral("");
            database().SaveUserInfo(*user);
        }
        saveNeedPurchaseListFullSync(false);
        refreshAccountDirectory();
    }
    QList<std::shared_ptr<OrvelRequestGetPurchaseList>> requests;
    QList<bool> incremental;
    for (const std::shared_ptr<CoreUserInfo> &user : std::as_const(m_UserList_)) {
        if (!user->isRegistered)
            continue;
        requests.append(std::make_shared<OrvelRequestGetPurchaseList>(user->storeId, user->userId, user->userNo,
                                                                      user->PurchaseSyncDate));
        incremental.append(!user->PurchaseSyncDate.isEmpty());
    }
    OrvelServerInterface::requestSyncProduct(
        requests, [this, incremental, replyHandler, errorHandler](const QList<OrvelServerInterface::PurchaseListEntry> &entries) {
            const CoreErrorList errors = ListSyncApplier(*this).applyPurchaseEntries(entries, incremental);
            if (!errors.isEmpty()) {
                if (errorHandler)
                    errorHandler(errors);
            } else if (replyHandler) {
                replyHandler();
            }
        });
}

void CoreDataManager::HidePurchaseListSyncToServer(const std::shared_ptr<CorePurchaseInfo> &purchase,
                                                   const PurchaseReplyHandler &replyHandler,
                                                   const CoreErrorHandler &errorHandler)
{
    if (!purchase)
        return;
    const CorePurchaseInfo &p = *purchase;
    const OrvelRequestHiddenProduct request(p.storeId, p.userNo, QStringLiteral("2"), QStringLiteral("0"),
                                            QString::number(p.purchaseListSeq), QString::number(p.productType),
                                            QString::number(p.productCode), p.sellerOrderCd,
                                            QString::number(p.saleType), p.ebookId);
    std::shared_ptr<PlatformError> failure;
    const std::shared_ptr<OrvelResponseHiddenProduct> reply = OrvelServerInterface::requestHiddenProduct(request, &failure);
    const QString code = reply ? ReplyValue::textValue(reply->dictionary().value(QStringLiteral("resultCode"))) : QString();
    if (code != QLatin1String("100")) {
        if (errorHandler)
            errorHandler(std::make_shared<CoreError>(code, reply ? nullptr : failure));
        return;
    }
    Dispatch::mainSync([&] {
        m_PurchaseList_.remove(p.uniqueId);
        if (p.productType == 1) {
            if (const std::shared_ptr<CorePurchaseInfo> set = m_PurchaseList_.value(p.parentCode))
                set->setEbookList.removeIf([&p](const std::shared_ptr<CorePurchaseInfo> &volume) {
                    return volume->uniqueId == p.uniqueId;
                });
        }
        database().DeletePurchaseInfo(p);
        MakePurchaseList();
    });
    if (replyHandler)
        replyHandler(purchase);
}

void CoreDataManager::GetBookClubListSyncToServer(const VoidHandler &replyHandler, const CoreErrorHandler &errHandler)
{
    bookClubListSync(this, m_lifetime, replyHandler, errHandler);
}

void CoreDataManager::bookClubListSync(CoreDataManager *self, const std::weak_ptr<int> &alive,
                                       const VoidHandler &replyHandler, const CoreErrorHandler &errHandler)
{
    const auto fail = [&errHandler](const std::shared_ptr<CoreError> &error) {
        if (errHandler)
            errHandler(error);
    };
    std::optional<CoreUserInfo> account;
    bool gone = false;
    Dispatch::mainSync([&] {
        if (!(gone = alive.expired()))
            if (const std::shared_ptr<CoreUserInfo> store = self->m_UserList_.value(StoreAccountId);
                store && store->isRegistered)
                account = *store;
    });
    if (gone)
        return;
    if (!account) {
        fail(std::make_shared<CoreError>(QStringLiteral("등록되지 않거나 이용할 수 없는 사용자 입니다"), nullptr));
        return;
    }
    const bool incremental = !account->BookClubSyncDate.isEmpty();
    std::shared_ptr<OrvelResponseGetFlatRateList> answer;
    std::shared_ptr<PlatformError> failure;
    bool failed = false;
    OrvelServerInterface::requestSyncBookClubList(
        OrvelRequestGetFlatRateList(account->storeId, account->userId, account->userNo, 0, account->BookClubSyncDate),
        [&answer](const std::shared_ptr<OrvelResponseGetFlatRateList> &reply) { answer = reply; },
        [&failure, &failed](const std::shared_ptr<PlatformError> &error) {
            failure = error;
            failed = true;
        });
    if (failed) {
        fail(std::make_shared<CoreError>(LibraryAccounts::errorText(failure), failure));
        return;
    }
    if (!answer) {
        fail(std::make_shared<CoreError>(QStringLiteral("통신 오류가 발생 하였습니다."), nullptr));
        return;
    }
    std::shared_ptr<CoreError> applyFailure;
    Dispatch::mainSync([&] {
        if (!(gone = alive.expired()))
            applyFailure = ListSyncApplier(*self).applyBookClubReply(*answer, incremental);
    });
    if (gone)
        return;
    if (applyFailure)
        fail(applyFailure);
    else if (replyHandler)
        replyHandler();
}

void CoreDataManager::GetBookClubListSyncToServerAsync(const VoidHandler &replyHandler,
                                                       const CoreErrorHandler &errHandler)
{
    Dispatch::global([self = this, alive = std::weak_ptr<int>(m_lifetime), replyHandler, errHandler] {
        bookClubListSync(self, alive,
            [replyHandler] {
                if (replyHandler)
                    Dispatch::main(replyHandler);
            },
            [errHandler](const std::shared_ptr<CoreError> &error) {
                if (errHandler)
                    Dispatch::main([errHandler, error] { errHandler(error); });
            });
    });
}

// ---- Reading state ------------------------------------------------------------------

namespace {

const QString SyncDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QString dateText(const QDateTime &date)
{
    return Utilities::dateStringFromDate(date, SyncDateFormat);
}

bool isOwnFile(const CoreBookInfo &book)
{
    return book.saleType == 4;
}

bool isNumber(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

bool isText(const QVariant &value)
{
    return value.metaType().id() == QMetaType::QString;
}

// A reply entry's date: left as it was when the entry lacks it.
void takeDate(const QVariant &value, QString &text, QDateTime &date)
{
    if (ReplyValue::isNull(value))
        return;
    text = ReplyValue::textValue(value);
    date = Utilities::dateFromString(text);
}

bool sameMark(const CoreBookAnnotation &a, const CoreBookAnnotation &b)
{
    return a.annotationType == b.annotationType && a.startPos == b.startPos && a.endPos == b.endPos;
}

} // namespace

void CoreDataManager::BookInfoSyncToServer(const std::shared_ptr<CoreBookInfo> &book, const QString &statucCd,
                                           const BookReplyHandler &replyHandler, const CoreErrorHandler &errorHandler)
{
    if (!book)
        return;
    if (isOwnFile(*book)) {
        SaveBookInfo(book);
        if (replyHandler)
            replyHandler(book);
        return;
    }
    CoreBookInfo &b = *book;
    const QDateTime now = QDateTime::currentDateTime();
    if (!b.lastUpdateDate.isValid())
        b.lastUpdateDate = now;
    b.lastUpdateDateStr = dateText(b.lastUpdateDate);
    b.lastReadUpdateDateStr = dateText(b.lastReadUpdateDate);
    b.lastReadDateStr = dateText(b.lastReadDate);
    if (b.finishRead == CoreBookInfo::ReadToEnd && statucCd == QLatin1String("U"))
        b.finishReadDate = now;
    if (b.finishReadDate.isValid()) {
        b.finishReadDateStr = dateText(b.finishReadDate);
    } else {
        b.finishReadDate = now;
        b.finishReadDateStr = QStringLiteral("");
    }
    OrvelRequestEbookSync request;
    request.setDefData(b.storeId, b.userNo, b.userId, QString::number(b.favor), b.lastUpdateDateStr,
                       QString::number(b.lastReadPercent), b.ebookId, statucCd, QString::number(b.seq),
                       QString::number(b.finishRead), QString::number(b.finishReadCount), b.finishReadDateStr);
    std::shared_ptr<PlatformError> failure;
    const std::shared_ptr<OrvelResponseEbookSync> reply = OrvelServerInterface::requestEbookSync(request, &failure);
    if (!reply) {
        if (errorHandler)
            errorHandler(std::make_shared<CoreError>(LibraryAccounts::errorText(failure), failure));
        return;
    }
    for (const std::shared_ptr<OrvelResponseEbookSyncInfo> &entry : reply->syncEbookList()) {
        if (ReplyValue::textValue(entry->ebookId()) != b.ebookId)
            continue;
        b.seq = entry->seq();
        b.favor = ReplyValue::intValue(entry->favor());
        b.finishReadCount = ReplyValue::intValue(entry->finishReadCount());
        b.finishRead = ReplyValue::intValue(entry->finishRead());
        b.lastReadPercent = ReplyValue::intValue(entry->lastReadPercent());
        takeDate(entry->finishReadDate(), b.finishReadDateStr, b.finishReadDate);
        takeDate(entry->lastUpdateDate(), b.lastUpdateDateStr, b.lastUpdateDate);
        if (!ReplyValue::isNull(entry->statusCd()))
            b.statusCd = ReplyValue::textValue(entry->statusCd());
        database().SaveBookInfo(b);
    }
    if (replyHandler)
        replyHandler(book);
}

void CoreDataManager::SyncBookInfo(const std::shared_ptr<CoreBookInfo> &book, const QString &statucCd,
                                   const BookReplyHandler &replyHandler, const CoreErrorHandler &errorHandler)
{
    if (!book)
        return;
    if (isOwnFile(*book)) {
        SaveBookInfo(book);
        if (replyHandler)
            replyHandler(book);
        return;
    }
    BookInfoSyncToServer(
        book, statucCd,
        [this, replyHandler](const std::shared_ptr<CoreBookInfo> &synced) {
            SaveBookInfo(synced);
            if (replyHandler)
                replyHandler(synced);
        },
        errorHandler);
}

bool CoreDataManager::BookLastReadInfoSyncToServer(const std::shared_ptr<CoreBookInfo> &book, const QString &statucCd)
{
    if (!book)
        return false;
    if (isOwnFile(*book)) {
        SaveBookInfo(book);
        return true;
    }
    CoreBookInfo &b = *book;
    if (!b.lastUpdateDate.isValid())
        b.lastUpdateDate = QDateTime::currentDateTime();
    b.lastUpdateDateStr = dateText(b.lastUpdateDate);
    const QString registered = b.downloadDate.isValid() ? dateText(b.downloadDate) : QStringLiteral("");

    OrvelRequestLastReadPageSync request;
    request.setDefData(b.storeId, b.userNo, b.userId, b.favor, b.lastUpdateDateStr, b.lastReadPercent, registered,
                       b.ebookId, statucCd, b.seq);
    request.addStatusData(QStringLiteral("0"), QString::number(b.lastReadSeq), b.lastUpdateDateStr);
    request.setLastPageData(b.seq, b.lastReadSeq, b.lastReadFileIndex, b.lastReadCFI, b.lastReadOffset,
                            b.lastReadXPath, b.lastReadOffset, b.lastReadPosType, statucCd, registered);
    std::shared_ptr<PlatformError> failure;
    const std::shared_ptr<OrvelResponseLastReadPageSync> reply =
        OrvelServerInterface::requestSyncLastReadPageSync(request, &failure);
    if (!reply)
        return false;
    if (reply->syncEbookList().isEmpty())
        return true;
    const OrvelResponseSyncLastReadInfo &entry = *reply->syncEbookList().constFirst();
    const std::shared_ptr<OrvelSyncLastReadInfo> &page = entry.syncLastpage();
    b.seq = ReplyValue::intValue(entry.seq());
    b.favor = ReplyValue::intValue(entry.favor());
    b.lastUpdateDate = Utilities::dateFromString(ReplyValue::textValue(entry.lastUpdateDate()));
    b.tempLastReadPercent = isNumber(entry.lastReadPercent()) ? ReplyValue::intValue(entry.lastReadPercent()) : 0;
    if (!page) {
        b.tempLastReadFileIndex = 0;
        return true;
    }
    b.lastReadSeq = ReplyValue::intValue(page->seq());
    b.statusCd = ReplyValue::textValue(page->statusCd());
    b.tempLastReadFileIndex = isNumber(page->chapterNo()) ? ReplyValue::intValue(page->chapterNo()) : 0;
    if (!b.isEpub())
        return true;
    b.tempLastReadPosType = ReplyValue::intValue(page->syncType());
    if (b.tempLastReadPosType != 0) {
        b.tempLastReadCFI = ReplyValue::textValue(page->startPath());
    } else {
        const std::shared_ptr<OrvelSyncLastReadXpath> &xpath = page->syncLastpageXpath();
        b.tempLastReadXPath = xpath && isText(xpath->startPath()) ? xpath->startPath().toString() : QStringLiteral("");
        b.tempLastReadOffset = xpath && isNumber(xpath->startOffset()) ? ReplyValue::intValue(xpath->startOffset()) : 0;
    }
    return true;
}

bool CoreDataManager::SyncBookLastReadInfo(const std::shared_ptr<CoreBookInfo> &book, const QString &statucCd)
{
    if (!book || isOwnFile(*book))
        return false;
    return BookLastReadInfoSyncToServer(book, statucCd);
}

void CoreDataManager::ScrapListSyncToServer(const std::shared_ptr<CoreBookInfo> &book, const QString &statusCd,
                                            const CoreBookAnnotationList &scrapList)
{
    if (!book || isOwnFile(*book))
        return;
    OrvelRequestScrapSync request;
    request.setScrapList(*book, statusCd, scrapList);
    std::shared_ptr<OrvelResponseScrapSync> answer;
    OrvelServerInterface::requestScrapSync(
        request, [&answer](const std::shared_ptr<OrvelResponseScrapSync> &reply) { answer = reply; }, nullptr);
    if (!answer)
        return;
    OrvelDB &db = database();
    QList<CoreBookAnnotation> unsent;
    for (const std::shared_ptr<OrvelResponseEbookSyncInfo> &entry : answer->syncEbookList()) {
        const QString ebookId = ReplyValue::textValue(entry->ebookId());
        const QString status = ReplyValue::textValue(entry->statusCd());
        QList<CoreBookAnnotation> stored;
        for (const auto &item : entry->syncBookmarkList())
            stored.append(CoreBookAnnotation::initWithBookmarkInfo(item->annotationItem(), ebookId, entry->seq(), status));
        for (const auto &item : entry->syncHighlightList())
            stored.append(CoreBookAnnotation::initWithHighlightInfo(item->annotationItem(), ebookId, entry->seq(), status));
        for (const auto &item : entry->syncMemoList())
            stored.append(CoreBookAnnotation::initWithMemoInfo(item->annotationItem(), ebookId, entry->seq(), status));

        // Annotations made here without a store number yet stay, unless the
        // store's list already holds the same mark.
        QList<CoreBookAnnotation> dropped;
        QList<CoreBookAnnotation> kept;
        for (const std::shared_ptr<CoreBookAnnotation> &local : db.LoadBookAnnotationInfo(ebookId).value_or(CoreBookAnnotationList())) {
            const bool known = std::any_of(stored.cbegin(), stored.cend(),
                                           [&local](const CoreBookAnnotation &s) { return sameMark(s, *local); });
            if (local->seq != 0 || known)
                dropped.append(*local);
            else
                kept.append(*local);
        }
        TQSQLite *sqlite = db.m_bOpen() ? db.mSQLite().get() : nullptr;
        if (!sqlite || !sqlite->beginTransaction())
            continue;
        bool written = true;
        for (const CoreBookAnnotation &annotation : std::as_const(dropped))
            written = written && db.DeleteBookAnnotation(annotation);
        for (const CoreBookAnnotation &annotation : std::as_const(stored))
            written = written && db.SaveBookAnnotation(annotation);
        if (written && sqlite->commit()) {
            unsent += kept;
        } else {
            sqlite->rollback();
        }
    }
    // The kept ones go to the store, which gives them their numbers.
    for (CoreBookAnnotation &annotation : unsent)
        ScrapItemSyncToServer(book, annotation, QStringLiteral("C"));
}

void CoreDataManager::ScrapItemSyncToServer(const std::shared_ptr<CoreBookInfo> &book, CoreBookAnnotation &anno,
                                            const QString &statusCd)
{
    if (!book || isOwnFile(*book))
        return;
    OrvelRequestScrapSync request;
    request.setScrap(*book, statusCd, anno);
    std::shared_ptr<OrvelResponseScrapSync> answer;
    OrvelServerInterface::requestScrapSync(
        request, [&answer](const std::shared_ptr<OrvelResponseScrapSync> &reply) { answer = reply; }, nullptr);
    if (!answer || answer->syncEbookList().isEmpty() || statusCd != QLatin1String("C"))
        return;
    for (const std::shared_ptr<OrvelResponseEbookSyncInfo> &entry : answer->syncEbookList()) {
        const auto &statuses = entry->syncStatusList();
        const auto status = std::find_if(statuses.cbegin(), statuses.cend(), [&anno](const auto &candidate) {
            const int type = ReplyValue::intValue(candidate->syncTypeCd());
            return type >= 1 && type <= 3 && type == anno.annotationType;
        });
        if (status != statuses.cend())
            anno.seq = ReplyValue::intValue((*status)->lastUpdateSeq());
        database().SaveBookAnnotation(anno);
    }
}
