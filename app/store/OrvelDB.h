#pragma once

#include "CoreBookAnnotation.h"
#include "CoreBookClubBookInfo.h"
#include "CoreBookConfig.h"
#include "CoreBookInfo.h"
#include "CoreBookShelf.h"
#include "CoreDefaultInfo.h"
#include "CorePurchaseInfo.h"
#include "CoreUserInfo.h"
#include "OrvelDBInterface.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class OrvelDBRows;
class TQSQLite;

using CoreBookInfoList = QList<std::shared_ptr<CoreBookInfo>>;
using CoreBookClubBookInfoList = QList<std::shared_ptr<CoreBookClubBookInfo>>;
using CoreUserInfoList = QList<std::shared_ptr<CoreUserInfo>>;
using CoreBookShelfList = QList<std::shared_ptr<CoreBookShelf>>;
using CoreBookAnnotationList = QList<std::shared_ptr<CoreBookAnnotation>>;

// The application database "orvel_v3.db" in the data manager's database
// folder: the application's version and settings, store accounts, purchase
// and book-club lists, installed books, bookshelves, annotations and reading
// settings, one table each. It keeps no records: every load builds new ones.
//
// Used from the GUI thread only. Every value travels as a bound parameter.
// While the database is closed (it failed to open, or CloseDB ran) every
// operation touches nothing and answers false, or none for a load.
//
// A file found damaged while in use (a table whose pages cannot be read) is
// handled like one found damaged at opening: the operation that met the
// damage fails (false, or none for a load), the file is moved aside to
// "orvel_v3.db.<n>.corrupt" with its side files, and a new database with
// the default rows takes its place.
class OrvelDB : public OrvelDBInterface {
public:
    static inline const QString FileName = QStringLiteral("orvel_v3.db");

    // The single instance, made and opened on the first call; it registers
    // itself as the records' OrvelDBInterface.
    static OrvelDB &sharedInstance();
    // Forgets the single instance (closing it), and what the reader was told
    // about it, so that a test starts anew.
    static void resetSharedInstanceForTests();

    // Opens the file in the data manager's database folder and creates every
    // missing table with its default row.
    OrvelDB();
    ~OrvelDB() override;
    OrvelDB(const OrvelDB &) = delete;
    OrvelDB &operator=(const OrvelDB &) = delete;

    bool m_bOpen() const { return m_bOpen_; }
    const std::shared_ptr<TQSQLite> &mSQLite() const { return mSQLite_; }

    // ---- File, schema and migration
    // Brings a file written by an older version up to date.
    void checkToNeedMigrationDB(const QString &oldVersion);
    // True when the table has the column afterwards (added at its end).
    bool addColumnIfNeeded(const QString &column, const QString &type, const QString &table);
    bool isExistsTable(const QString &table);
    bool isExistsData(const QString &table, const QString &column, const QString &value);
    void CloseDB();

    // ---- Version and settings
    // Null when no version is stored.
    QString LoadAppDBVersion();
    bool SaveAppDBVersion(const QString &version);
    // Null when the query fails; a record of zero values for an empty table.
    std::shared_ptr<CoreDefaultInfo> LoadAppInfo();
    bool SaveAppInfo(const CoreDefaultInfo &info);
    bool SaveCurrentAnnotationColor(const QString &color);
    // Removes every stored reading setting, global and per book.
    bool DeleteTempData();

    // ---- Accounts
    std::optional<CoreUserInfoList> LoadUserInfo();
    bool SaveUserInfo(const CoreUserInfo &user);
    bool UpdateLastSyncDate(const CoreUserInfo &user);
    bool UpdateBookClubLastSyncDate(const CoreUserInfo &user);
    // Forgets the account of the store, keeping its book-club sync date.
    bool SignOut(const QString &storeId);

    // ---- Purchases
    std::optional<CorePurchaseInfoList> LoadPurchaseInfo();
    // Stores every record and the volumes of its set in one transaction;
    // false, with nothing stored, when any row failed or there was none.
    bool SaveNewPurchaseInfo(const CorePurchaseInfoMap &list);
    bool SavePurchaseInfo(CorePurchaseInfo &info) override;
    bool DeletePurchaseInfo(const CorePurchaseInfo &info);
    bool DeletePurchaseInfoList();
    bool DeletePurchaseInfoList(const QString &storeId);
    // Replaces the rows of one store account by the records (with the
    // volumes of their sets) in one transaction; false, with the table as it
    // was, when any statement failed or there was no record.
    bool ReplacePurchaseInfoList(const QString &storeId, const CorePurchaseInfoMap &records);

    // ---- Installed books
    std::optional<CoreBookInfoList> LoadBookInfo();
    bool SaveBookInfo(CoreBookInfo &book);
    bool DeleteBookInfo(const CoreBookInfo &book);
    bool DeleteBookInfoByStore(const QString &storeId);
    bool DeleteBookAll();

    // ---- Book-club titles
    std::optional<CoreBookClubBookInfoList> LoadBookClubInfo();
    bool SaveNewBookClubInfo(const CoreBookClubBookInfoMap &list);
    bool SaveBookClubInfo(CoreBookClubBookInfo &info);
    bool DeleteBookClubInfo(const CoreBookClubBookInfo &info);
    bool DeleteBookClubInfoList();
    bool DeleteBookClubInfoList(const QString &storeId);
    bool ReplaceBookClubInfoList(const QString &storeId, const CoreBookClubBookInfoMap &records);

    // ---- Bookshelves, ordered by sequence
    std::optional<CoreBookShelfList> LoadBookShelfInfo();
    bool SaveBookShelfInfo(CoreBookShelf &shelf) override;
    bool DeleteBookShelfInfo(const CoreBookShelf &shelf);

    // ---- Annotations
    // None when the book has no annotation.
    std::optional<CoreBookAnnotationList> LoadBookAnnotationInfo(const QString &ebookId);
    // Always a record: the stored one, or the default annotation.
    std::shared_ptr<CoreBookAnnotation> LoadBookAnnotation(const QString &annotationId);
    bool SaveBookAnnotation(const CoreBookAnnotation &annotation);
    bool DeleteBookAnnotation(const CoreBookAnnotation &annotation);
    bool DeleteBookAnnotationById(const QString &ebookId);
    bool DeleteBookAnnotationByUnqiueId(const QString &annotationId);

    // ---- Reading settings, keyed by a book's uniqueId or "EPUB", "PDF", "CPUB"
    // Always a record: the stored settings, or the defaults.
    std::shared_ptr<CoreBookConfig> LoadBookConfig(const QString &uniqueId);
    bool SaveBookConfig(const CoreBookConfig &config);
    bool DeleteBookConfig(const QString &uniqueId);
    bool InsertDefaultBookConfig(const QString &uniqueId);

private:
    void InitDB();
    void createTables();
    bool checkPurchaseDB();
    bool updateSyncDate(const CoreUserInfo &user, const QString &column, const QString &date);
    OrvelDBRows rows();
    // A statement found the open file damaged: it is set aside with its
    // side files (as a damaged file found at opening is) and a new database
    // with the default rows takes its place.
    void setAsideDamagedFile();

    std::shared_ptr<TQSQLite> mSQLite_;
    bool m_bOpen_ = false;
    bool m_settingAside = false;
};
