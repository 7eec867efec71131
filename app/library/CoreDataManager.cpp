/*
 * Creates the one data manager, gives it its folders and fills its maps from the database when the
 * program starts. Database rows become shared records keyed by id; the list arrays and the shelves
 * are then built from those maps, so each stage of the load relies on the ones before it. Accounts
 * are loaded by a separate call. Settings take two routes: the book folder is saved in the
 * database's settings row, while view type, filters, alarm and full-sync flag go to the user
 * defaults, which receive a default value the first time a missing one is read.
 */
#include "CoreDataManager.h"

#include "CoreDataManagerPrivate.h"
#include "JOVUtil.h"
#include "Localized.h"
#include "OrvelDB.h"
#include "OrvelDBDefaults.h"
#include "StringFormat.h"
#include "UnfinishedBookFolder.h"
#include "UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <memory>
#include <mutex>

using CoreDataManagerPrivate::ensureFolder;

namespace {

// Function-local, so it exists before its first use. Both callers take the mutex before they touch
// the slot; it is therefore constructed first and, at exit, destroyed after the manager.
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
        // The two texts are rebuilt only when the key changes. A load of thousands of rows thus
        // looks up and formats its message once, and each row costs just the handler call.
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
    // A reference, not a copy: the handler passed to the constructor must outlive this object.
    // LoadDataAsync meets this, as both last for the one call.
    const CoreDataManager::ProgressHandler &m_handler;
    QString m_key;
    QString m_oneDot;
    QString m_twoDots;
};

} // namespace

// ---- Instance ----------------------------------------------------------

CoreDataManager &CoreDataManager::sharedInstance()
{
    // The constructor runs with this lock held, and std::mutex is not recursive. Nothing called
    // during construction may come back to sharedInstance(), or the thread would block on itself.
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
    // Copies the stored flag into memory, so a full sync asked for in an earlier run is still
    // pending in this one.
    needPurchaseListFullSync_ = getNeedPurchaseListFullSync();
    initAppData(appDataFolder);
}

CoreDataManager::~CoreDataManager()
{
    // A manager created later may have registered itself in the meantime; only a registration that
    // still points here is cleared, so that one keeps working.
    if (CoreDataManagerInterface::sharedInstance() == this)
        CoreDataManagerInterface::setShared(nullptr);
    if (OrvelAccountDirectory::sharedInstance() == this)
        OrvelAccountDirectory::setShared(nullptr);
}

// Sets the folders in two steps. If the application folder is unknown or its subfolders cannot be
// made, the book folders stay null, which changeUserBookPath later reads as "no folders" and
// refuses.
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
    // The result is not checked: the path comes back even when the folder could not be created.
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
        // An account counts as registered only with both an id and a number. A row lacking either
        // still enters the map, under its store id, but leaves the count and so isLogin()
        // unchanged.
        user->isRegistered = !user->userId.isEmpty() && !user->userNo.isEmpty();
        if (user->isRegistered)
            ++m_nRegisterUsers;
        m_UserList_.insert(user->storeId, user);
    }
    // Comes after the loop so that the copies other threads read already carry the registered
    // flags set above.
    refreshAccountDirectory();
}

// Runs entirely on the calling thread and returns when everything is loaded; the handler is called
// from inside it, between the steps.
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
        // Replaces the default record made by the constructor. A pointer taken from m_AppInfo()
        // before the load keeps the old record and misses later changes.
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
            // The hint affects speed only: a row out of order still lands in its place, and a
            // repeated uniqueId replaces the earlier record.
            m_PurchaseList_.insert(m_PurchaseList_.cend(), record->uniqueId, record);
            // Rows 0, 3, 6 show one dot and the rows between show two, so the text keeps moving
            // while the rows are read.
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
    // Held outside the loop's condition because the last step needs to tell a failed read from an
    // empty library: the first skips the clean-up, the second still gets it.
    const auto books = db.LoadBookInfo();
    if (books && !books->isEmpty()) {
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
            // Every shelf goes into the map by id, but the default one is kept apart from the
            // user's shelves. Should several rows be of the default type, the last one read
            // becomes the default.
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
        // The shelf is taken into memory only once its row is saved. If the save fails, the
        // default shelf stays null.
        if (db.SaveBookShelfInfo(row)) {
            m_DefaultBookShelf = CoreBookShelfItem::initWithInfo(row);
            m_BookShelfList_.insert(m_DefaultBookShelf->bookshelfId, m_DefaultBookShelf);
        }
    }

    progress.say(QStringLiteral("PrepareBookShelfMsg"));
    // Needs both the books and the shelves, the replaced default shelf included, so it follows all
    // of them.
    MakeBookListWithShelf();
    // Only with the books read: a folder that holds a saved book stays, and
    // an unreadable library says nothing about what is saved.
    if (books)
        removeUnfinishedBookFolders();
}

void CoreDataManager::removeUnfinishedBookFolders()
{
    // These paths are what protects finished books: a folder listed here is not a leftover, so the
    // list must be complete before any folder is cleaned.
    QStringList savedPaths;
    for (const std::shared_ptr<CoreBookInfo> &book : std::as_const(m_BookList_)) {
        if (book && !book->savePath.isEmpty())
            savedPaths.append(book->savePath);
    }
    for (const QString &folder : knownBookFolders())
        UnfinishedBookFolder::removeLeftovers(folder, savedPaths);
    // The engine clears an EPUB import's staging left in its content folder
    // when it first uses the folder; done now, the half-unpacked copy does
    // not wait for the next import or opened book.
    if (QFileInfo(QDir(JOVUtil::documentDirectory()).filePath(QStringLiteral(".content"))).isDir())
        JOVUtil::contentDirectory();
}

// ---- Settings and screen choices -------------------------------------------

bool CoreDataManager::saveAppInfo()
{
    return database().SaveAppInfo(*m_AppInfo_);
}

// Returns false without changing anything when no book folder is known. Otherwise the new folder
// applies in memory at once, even if saving the settings row fails; the result tells only about
// the save.
bool CoreDataManager::changeUserBookPath(const QString &path)
{
    if (m_BookDataPath_.isNull())
        return false;
    // Must happen before the path is overwritten. Moving from /A to /B records /A, and
    // knownBookFolders() then still covers the books left there.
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

// The default folder comes first, then the current one, then earlier ones; unset paths drop out
// and repeats keep their first place. With default /A, current /A and earlier /B, /A the result is
// /A, /B.
QStringList CoreDataManager::knownBookFolders() const
{
    QStringList folders{m_BookDataBasePath_, m_BookDataPath_};
    folders += UserDefaults::standardUserDefaults().objectForKey(PreviousBookFoldersKey).toStringList();
    folders.removeAll(QString());
    folders.removeAll(QStringLiteral(""));
    folders.removeDuplicates();
    return folders;
}

// Type 0 is the library, 1 the purchase list and 2 the book club; any other value is ignored here
// and gives a null string in the getter. The choice lives in memory only.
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

// Looks in memory first, then in the user defaults, and failing both creates a default filter and
// stores it. The caller gets the live object: changes made through the reference are seen by later
// calls but reach the user defaults only through the matching save.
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

// Expects the getter to have run before. With no filter in memory, a default one is created and
// written in place of whatever was stored.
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
    // The alarm is on until the user turns it off: a missing key is written as true before it is
    // read.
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

// Updates the stored flag and the copy in memory together, so needPurchaseListFullSyncFlag()
// agrees with what the next run will read.
void CoreDataManager::saveNeedPurchaseListFullSync(bool need)
{
    UserDefaults::standardUserDefaults().setInteger(need ? 1 : 0, NeedFullSyncPurchaseKey);
    needPurchaseListFullSync_ = need;
}

// Reads the stored value and leaves the copy in memory alone; the constructor is what assigns it.
bool CoreDataManager::getNeedPurchaseListFullSync()
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    if (!defaults.hasKey(NeedFullSyncPurchaseKey))
        defaults.setInteger(0, NeedFullSyncPurchaseKey);
    return defaults.boolForKey(NeedFullSyncPurchaseKey);
}

// Only raises the flag. It stays raised, across restarts too, until
// saveNeedPurchaseListFullSync(false) is called.
void CoreDataManager::needPurchaseListFullSync()
{
    saveNeedPurchaseListFullSync(true);
}
