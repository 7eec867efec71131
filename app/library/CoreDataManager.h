#pragma once

#include "CoreBookAnnotation.h"
#include "CoreBookClubBookInfo.h"
#include "CoreBookConfig.h"
#include "CoreBookInfo.h"
#include "CoreBookShelfItem.h"
#include "CoreDataManagerInterface.h"
#include "CoreDefaultInfo.h"
#include "CoreError.h"
#include "CoreMyBookClubFilterData.h"
#include "CoreMyLibraryFilterData.h"
#include "CoreMyPurchaseFilterData.h"
#include "CorePurchaseInfo.h"
#include "CoreUserInfo.h"
#include "OrvelAccountDirectory.h"
#include "OrvelDB.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>


using CoreUserInfoMap = QMap<QString, std::shared_ptr<CoreUserInfo>>;
using CoreBookShelfItemMap = QMap<QString, std::shared_ptr<CoreBookShelfItem>>;
using CoreBookShelfItemList = QList<std::shared_ptr<CoreBookShelfItem>>;
using CoreBookClubBookInfoArray = QList<std::shared_ptr<CoreBookClubBookInfo>>;
using CoreErrorList = QList<std::shared_ptr<CoreError>>;

// The application's one data manager: the store accounts, the purchase-list
// and book-club records, the installed books, the bookshelves and the
// settings, with the arrays the list screens show; it keeps them in step
// with the application database and with the store.
//
// Everything runs on the GUI thread, except where an operation says it
// blocks the calling thread (those may be called from a worker and apply
// their results on the GUI thread). Collections are ordered maps keyed by
// uniqueId (records), storeId (accounts) and bookshelfId (shelves).
class CoreDataManager : public CoreDataManagerInterface, public OrvelAccountDirectory {
public:
    using ProgressHandler = std::function<void(const QString &)>;
    using VoidHandler = std::function<void()>;
    using ErrorListHandler = std::function<void(const CoreErrorList &)>;
    using CoreErrorHandler = std::function<void(const std::shared_ptr<CoreError> &)>;
    using PlatformErrorHandler = std::function<void(const std::shared_ptr<PlatformError> &)>;
    using AuthReplyHandler = std::function<void(const std::shared_ptr<CoreUserInfo> &, const QString &message)>;
    using UserReplyHandler = std::function<void(const std::shared_ptr<CoreUserInfo> &)>;
    using BookClubReplyHandler = std::function<void(const std::shared_ptr<CoreBookClubBookInfo> &)>;
    using PurchaseReplyHandler = std::function<void(const std::shared_ptr<CorePurchaseInfo> &)>;
    using BookReplyHandler = std::function<void(const std::shared_ptr<CoreBookInfo> &)>;

    static inline const QString StoreAccountId = QStringLiteral("mivo_paxel");
    // User-defaults keys.
    static inline const QString MyLibraryTypeKey = QStringLiteral("MyLibraryType");
    static inline const QString DownloadAlarmKey = QStringLiteral("DownloadAlarm");
    static inline const QString NeedFullSyncPurchaseKey = QStringLiteral("NeedFullSyncPurchase");
    // The book folders that were current before the present one, so that
    // books installed there can still be deleted.
    static inline const QString PreviousBookFoldersKey = QStringLiteral("PreviousBookFolders");

    // The one instance, created on the first call; it registers itself as the
    // records' data manager and as the store client's account directory.
    static CoreDataManager &sharedInstance();
    // Forgets the instance (and its registrations) so that a test starts anew.
    static void resetSharedInstanceForTests();

    // A manager whose application folder lies in `appDataFolder` (the
    // platform's application data folder); an empty text stands for a
    // platform without one, and every folder then stays unknown.
    explicit CoreDataManager(const QString &appDataFolder);
    ~CoreDataManager() override;
    CoreDataManager(const CoreDataManager &) = delete;
    CoreDataManager &operator=(const CoreDataManager &) = delete;

    // ---- Folders (CoreDataManagerInterface)
    QString m_AppDataDBPath() const override { return m_AppDataDBPath_; }
    QString m_AppDataThumbnailPath() const override { return m_AppDataThumbnailPath_; }
    QString m_BookDataBasePath() const override { return m_BookDataBasePath_; }
    QString m_BookDataPath() const override { return m_BookDataPath_; }
    // The default book folder, created when missing.
    static QString applicationDocumentsDirectory();

    // ---- Collections
    CorePurchaseInfoMap &m_PurchaseList() override { return m_PurchaseList_; }
    CoreBookClubBookInfoMap &m_BookClubList() override { return m_BookClubList_; }
    CoreUserInfoMap &m_UserList() { return m_UserList_; }
    CoreBookInfoMap &m_BookList() { return m_BookList_; }
    CoreBookShelfItemMap &m_BookShelfList() { return m_BookShelfList_; }
    CorePurchaseInfoList &m_arrPurchaseList() { return m_arrPurchaseList_; }
    CorePurchaseInfoList &m_arrPurchaseSeriesList() { return m_arrPurchaseSeriesList_; }
    CoreBookClubBookInfoArray &m_arrBookClubList() { return m_arrBookClubList_; }
    CoreBookClubBookInfoArray &m_arrBookClubSeriesList() { return m_arrBookClubSeriesList_; }
    // The settings; a default record until the start-up load replaces it.
    const std::shared_ptr<CoreDefaultInfo> &m_AppInfo() const { return m_AppInfo_; }

    // ---- Start-up load
    void LoadUserList();
    // Loads settings, records, books and shelves and builds the lists; the
    // handler (may be empty) gets a progress text before each stage.
    void LoadDataAsync(const ProgressHandler &handler);

    // ---- Settings and screen choices
    bool saveAppInfo();
    bool changeUserBookPath(const QString &path);
    void setViewType(int type) { m_nViewType = type; }
    int getViewType() const { return m_nViewType; }
    void setCurrentViewSetId(const QString &setId, int type);
    QString getCurrentViewSetId(int type) const;
    int getMyLibraryViewType();
    void saveMyLibraryViewType(int type);
    CoreMyLibraryFilterData &getMyLibraryFilterData();
    void saveMyLibraryFilterData();
    CoreMyPurchaseFilterData &getMyPurchaseFilterData();
    void saveMyPurchaseFilterData();
    CoreMyBookClubFilterData &getMyBookClubFilterData();
    void saveMyBookClubFilterData();
    bool getDownloadAlarmData();
    void saveDownloadAlarmData(bool on);

    // ---- Accounts
    int GetRegisteredUsers() const { return m_nRegisterUsers; }
    bool isLogin() const { return m_nRegisterUsers > 0; }
    bool SaveUserInfo(const std::shared_ptr<CoreUserInfo> &user);
    bool LogOut(const QString &storeId);
    // OrvelAccountDirectory: a copy, safe from any thread.
    std::optional<CoreUserInfo> userInfoForStoreId(const QString &storeId) const override;

    // ---- Purchase-list and book-club records
    void deletePurchaseItemAll();
    void DeletePurchaseItemsByStore(const QString &storeId);
    void deleteBookClubItemAll();
    void DeleteBookClubItemsByStore(const QString &storeId);
    void MakePurchaseList();
    void MakeBookClubList();

    // ---- Installed books
    bool SaveBookInfo(const std::shared_ptr<CoreBookInfo> &book) override;
    CoreBookInfoList LoadBookInfo();
    // Takes a book whose save failed off its shelf and out of the installed
    // books again, touching no file and no row.
    void ForgetUnsavedBook(const std::shared_ptr<CoreBookInfo> &book);
    bool DeleteBookData(const std::shared_ptr<CoreBookInfo> &book);
    // Removes a book's files; refuses (and keeps) anything that is not a
    // folder inside a known book folder. Always true.
    bool DeleteBookPath(const QString &path);
    void DeleteBookList(const QString &storeId);
    bool creatCurrentSaveFolderIfNeeded(const QString &folderName);
    void MakeBookListWithShelf();
    // The book folders a book's files may lie in: the default, the current
    // and every earlier current folder.
    QStringList knownBookFolders() const;
    // Removes what imports and downloads cut short by the end of an earlier
    // run left in the book folders.
    void removeUnfinishedBookFolders();

    // ---- Bookshelves
    const std::shared_ptr<CoreBookShelfItem> &GetDefaultBookShlef() const { return m_DefaultBookShelf; }
    CoreBookShelfItemList &GetUserBookShelfList() { return m_UserBookShelfList; }
    void addBookShelfFromDB(const std::shared_ptr<CoreBookShelfItem> &shelf);
    bool AddBookShelf(const std::shared_ptr<CoreBookShelfItem> &shelf);
    bool DeleteBookShelf(const std::shared_ptr<CoreBookShelfItem> &shelf);
    bool ChangeBookShelfSeq(const std::shared_ptr<CoreBookShelfItem> &shelf, qint64 targetSequence);
    qint64 GetCurrentSelectedShelfIndex() const { return m_SelectedShelfIdx; }
    void SetCurrentSelectedShelfIndex(qint64 index) { m_SelectedShelfIdx = index; }

    // ---- Annotations and reading settings
    std::optional<CoreBookAnnotationList> LoadScrapList(const QString &ebookId);
    bool SaveScrapItem(const CoreBookAnnotation &annotation);
    bool DeleteScrapItem(const CoreBookAnnotation &annotation);
    std::shared_ptr<CoreBookConfig> LoadBookConfig(const QString &uniqueId);
    bool SaveBookConfig(const CoreBookConfig &config);

    // ---- Accounts at the store
    // Refreshes the store account's book-club membership. Blocking.
    void IsRegisterUserDeviceCheckSyncToServer(const VoidHandler &replyHandler, const ErrorListHandler &errHandler);
    // Sign-in; blocks are delivered on the GUI thread.
    void RegisterUserSyncToServerAuthNo(const QString &authNo, const AuthReplyHandler &replyHandler,
                                        const PlatformErrorHandler &errorHandler);
    void RegisterUserSyncToServer(const QString &userId, const QString &password, const QString &storeId,
                                  const AuthReplyHandler &replyHandler, const PlatformErrorHandler &errorHandler);
    // Sign-out of this computer; blocks are delivered on the GUI thread.
    void UnRegisterUserSyncToServer(const QString &userId, const QString &storeId, const QString &deviceName,
                                    const QString &deviceType, const QString &deviceId,
                                    const UserReplyHandler &replyHandler, const CoreErrorHandler &errorHandler);
    // Blocking.
    void PAXELVoucherRegist(const std::shared_ptr<CoreUserInfo> &account, const QString &voucherNo,
                            const UserReplyHandler &replyHandler, const CoreErrorHandler &errorHandler);
    void OrvelCouponRegist(const std::shared_ptr<CoreUserInfo> &account, const QString &couponNo,
                           const UserReplyHandler &replyHandler, const CoreErrorHandler &errorHandler);
    void CheckBookClubUse(const std::shared_ptr<CoreUserInfo> &account, const UserReplyHandler &replyHandler,
                          const CoreErrorHandler &errorHandler);
    void SetFlatRateBook(const std::shared_ptr<CoreUserInfo> &account, qint64 ebookCode, bool selected,
                         const BookClubReplyHandler &replyHandler, const CoreErrorHandler &errorHandler);

    // ---- List synchronisation
    // Every signed-in account's purchase list; returns at once, exactly one
    // handler runs later on the GUI thread.
    void GetPurchaseListSyncToServer(const VoidHandler &replyHandler, const ErrorListHandler &errorHandler);
    // Blocking.
    void HidePurchaseListSyncToServer(const std::shared_ptr<CorePurchaseInfo> &purchase,
                                      const PurchaseReplyHandler &replyHandler, const CoreErrorHandler &errorHandler);
    // The store account's book-club list. Blocks the calling thread (GUI or
    // worker); the reply is applied on the GUI thread and the handlers run
    // on the calling thread afterwards.
    void GetBookClubListSyncToServer(const VoidHandler &replyHandler, const CoreErrorHandler &errHandler);
    // The same without blocking: the request runs on a worker and the
    // handlers are delivered on the GUI thread.
    void GetBookClubListSyncToServerAsync(const VoidHandler &replyHandler, const CoreErrorHandler &errHandler);
    void saveNeedPurchaseListFullSync(bool need);
    bool getNeedPurchaseListFullSync();
    void needPurchaseListFullSync() override;
    bool needPurchaseListFullSyncFlag() const { return needPurchaseListFullSync_; }

    // ---- Reading state (each blocks the calling thread)
    void BookInfoSyncToServer(const std::shared_ptr<CoreBookInfo> &book, const QString &statucCd,
                              const BookReplyHandler &replyHandler, const CoreErrorHandler &errorHandler);
    void SyncBookInfo(const std::shared_ptr<CoreBookInfo> &book, const QString &statucCd,
                      const BookReplyHandler &replyHandler, const CoreErrorHandler &errorHandler);
    bool BookLastReadInfoSyncToServer(const std::shared_ptr<CoreBookInfo> &book, const QString &statucCd);
    bool SyncBookLastReadInfo(const std::shared_ptr<CoreBookInfo> &book, const QString &statucCd);
    void ScrapListSyncToServer(const std::shared_ptr<CoreBookInfo> &book, const QString &statusCd,
                               const CoreBookAnnotationList &scrapList);
    void ScrapItemSyncToServer(const std::shared_ptr<CoreBookInfo> &book, CoreBookAnnotation &anno,
                               const QString &statusCd);

    // ---- Downloads (asynchronous; exactly one block runs, on the GUI thread)
    using DownloadUrlHandler = std::function<void(const QString &downloadUrl)>;
    using ResultReplyHandler = std::function<void(const QString &resultCode, const QString &resultMessage)>;
    // The address of a bought book's file. A reply without success or
    // without an address comes as an error.
    void RequestDownloadUrl(const std::shared_ptr<CorePurchaseInfo> &record, const DownloadUrlHandler &reply,
                            const PlatformErrorHandler &error);
    // Tells the store that the book has been downloaded.
    void RequestDownloadFileDown(const std::shared_ptr<CorePurchaseInfo> &record, const ResultReplyHandler &replyHandler,
                                 const PlatformErrorHandler &errHandler);

    // Renews the copy of the accounts that other threads read; called after
    // every change of an account.
    void refreshAccountDirectory();

private:
    void initAppData(const QString &appDataFolder);
    OrvelDB &database() const;
    void recountRegisteredUsers();
    void sortAndRenumberUserShelves();
    template <class Filter>
    Filter &filterData(std::unique_ptr<Filter> &field);
    template <class Filter>
    void saveFilterData(std::unique_ptr<Filter> &field);
    void rememberPreviousBookFolder(const QString &folder);

    friend class LibraryAccounts;
    friend class ListSyncApplier;

    int m_nRegisterUsers = 0;
    int m_nViewType = 0;
    QString m_currentBookClubViewSetId;
    QString m_currentPurchaseViewSetId;
    QString m_currentBookViewSetId;
    std::shared_ptr<CoreBookShelfItem> m_DefaultBookShelf;
    CoreBookShelfItemList m_UserBookShelfList;
    qint64 m_SelectedShelfIdx = -1;
    std::unique_ptr<CoreMyLibraryFilterData> m_MyLibFilterData;
    std::unique_ptr<CoreMyPurchaseFilterData> m_MyPurchaseFilterData;
    std::unique_ptr<CoreMyBookClubFilterData> m_MyBookClubFilterData;
    bool m_UseDownloadAlarm = true;
    bool needPurchaseListFullSync_ = false;
    CorePurchaseInfoMap m_PurchaseList_;
    CoreUserInfoMap m_UserList_;
    CoreBookInfoMap m_BookList_;
    CoreBookShelfItemMap m_BookShelfList_;
    CorePurchaseInfoList m_arrPurchaseList_;
    CorePurchaseInfoList m_arrPurchaseSeriesList_;
    CoreBookClubBookInfoMap m_BookClubList_;
    CoreBookClubBookInfoArray m_arrBookClubList_;
    CoreBookClubBookInfoArray m_arrBookClubSeriesList_;
    QString m_AppDataDBPath_;
    QString m_AppDataThumbnailPath_;
    std::shared_ptr<CoreDefaultInfo> m_AppInfo_;
    QString m_BookDataBasePath_;
    QString m_BookDataPath_;

    mutable QMutex m_accountLock;
    // Work on other threads holds a weak reference to this and reaches the
    // manager only on the main thread, where the manager is also destroyed,
    // after checking that it is still there.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
    static void bookClubListSync(CoreDataManager *self, const std::weak_ptr<int> &alive,
                                 const VoidHandler &replyHandler, const CoreErrorHandler &errHandler);
    QMap<QString, CoreUserInfo> m_accountCopies;
};
