/*
 * Checks how the database file is created, migrated and kept usable after damage. Real tables are
 * compared with an expected schema written out here; default rows come with the creation of their
 * table, and a stored version that is too old leads to an added column and a request to the
 * manager for a full sync. The later cases take the file away by closing it, by naming a folder
 * that doesn't exist or by damaging bytes. Calls then mostly answer false or null, and a damaged
 * file is set aside under a numbered .corrupt name before a new one takes its place.
 */
#include "Bundle.h"
#include "Localized.h"
#include "OrvelDBTestSupport.h"
#include "StoreTestFiles.h"
#include "TQSQLite.h"
#include "TestEnvironment.h"
#include "Utilities.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Turns a comma-separated list into the form in which a table's columns are compared, order
// included. The id column goes in front, so "AppName text not null, AppDBVer text not null" gives
// three entries, the first being "id integer".
QStringList columns(const QString &list)
{
    QStringList out{QStringLiteral("id integer")};
    for (const QString &column : list.split(u','))
        out.append(column.trimmed());
    return out;
}

// The leading columns shared by BookInfo, PurchaseInfo and BookClubInfo, in table order. The text
// ends without a comma, so a list appended to it has to begin with one; otherwise two columns
// would merge into one entry.
const QString CommonRun = QStringLiteral(
    "authorName text, authorSort text, categoryNo text, contentsType text, description text, ebookCode text, "
    "ebookId text, fileSize text, language text, orderType text, isDisplay text, coverUrl text, orderDate text, "
    "orderDetailSeq text, orderSeq text, parentCode text, productCode text, productType text, publishingName text, "
    "rating text, readDirection text, rentEndDate text, rentPeriod text, rentStartDate text, saleType text, "
    "sellerOrderCd text, serialNumber text, seriesCode text, storeId text, thumbnailPath text, thumbnailUrl text, "
    "title text, titleSort text, uniqueId text, userId text, userNo text, purchaseListSeq text, ebookSeq text, "
    "purchaseStatusCd text");

// The map is built once and returned by reference, so begin() and end() taken from two separate
// calls belong to the same object. Types are compared along with names: isDownloadLimit is int in
// BookInfo but text in PurchaseInfo, and changing either one fails the test.
const QMap<QString, QStringList> &expectedSchema()
{
    static const QMap<QString, QStringList> schema{
        {QStringLiteral("ApplicationVer"), columns(QStringLiteral("AppName text not null, AppDBVer text not null"))},
        {QStringLiteral("ApplicationInfo"),
         columns(QStringLiteral("AppName text not null, DefaultBookPath text not null, BookPath text not null, "
                                "annotationColor text, epubViewType integer, epubGlobalConfig integer, "
                                "pdfGlobalConfig integer, comicGlobaConfig integer, syncLastReadInfo integer"))},
        {QStringLiteral("BookConfig"),
         columns(QStringLiteral("uniqueId text not null, backColor text, font text, fontColor text, fontFamily text, "
                                "fontPath text, fontSize integer, fontWeight text, keepStyle integer, lineHeight text, "
                                "paragraphMargin text, TBMargin text, LRMargin text, textAlign integer, "
                                "paragraphIndent text, DualViewIn1Page integer, useGlobal integer, theme integer, "
                                "pageMode integer, fitmode integer, pageDirection integer"))},
        {QStringLiteral("BookAnnotation"),
         columns(QStringLiteral("ebookId text not null, annotationId text, annotationType integer, "
                                "annotationDrawType integer, endPos text, fileIndex integer, highlightColor text, "
                                "memo text, modifiedTime text, pagePercent integer, posType integer, sentence text, "
                                "startPos text, statusCd text, xpathEnd text, xpathOffsetEnd integer, "
                                "xpathOffsetStart integer, xpathStart text, seq integer"))},
        {QStringLiteral("UserInfo"),
         columns(QStringLiteral("storeId text, userId text, userNo text, purChaseSyncDate text, bookClubSyncDate text"))},
        {QStringLiteral("BookShelf"), columns(QStringLiteral("bookshelfId text, name text, sequence integer, type integer"))},
        {QStringLiteral("BookInfo"),
         columns(CommonRun
                 + QStringLiteral(", bookshelfId text, downloadDate text, editAnnotationDate text, favorite text, "
                                  "readDone text, readDoneDate text, readDoneCount text, lastReadFileIndex text, "
                                  "lastReadPosType text, lastReadCFI text, lastReadXPath text, lastReadOffset text, "
                                  "lastReadPercent text, lastReadDate text, lastReadSeq text, lastReadUpdateDate text, "
                                  "lastUpdateDate text, savePath text, seq text, statusCd text, userSelected int, "
                                  "isDownloadLimit int"))},
        {QStringLiteral("PurchaseInfo"),
         columns(CommonRun + QStringLiteral(", download text, isCdnUpload text, isDownloadLimit text"))},
        {QStringLiteral("BookClubInfo"),
         columns(CommonRun
                 + QStringLiteral(", epubid int, syncDate text, supportTTS int, version int, contentsSubType int, "
                                  "userSelected int, isCancel int, bookClubEndDate text, ebookDate text, "
                                  "regDate text, ebookSelectDate text"))},
    };
    return schema;
}

using OrvelDBSchema = OrvelDBTest;

TEST_F(OrvelDBSchema, NewFileHasTheNineTablesWithTheirColumnsAndOnlyTheDefaultRows)
{
    ASSERT_TRUE(db().m_bOpen());
    EXPECT_TRUE(QFileInfo::exists(databasePath()));
    for (auto it = expectedSchema().begin(); it != expectedSchema().end(); ++it) {
        EXPECT_TRUE(db().isExistsTable(it.key())) << it.key().toStdString();
        EXPECT_EQ(columnsOf(it.key()), it.value()) << it.key().toStdString();
    }
    EXPECT_EQ(countOf(QStringLiteral("ApplicationVer")), 1);
    EXPECT_EQ(countOf(QStringLiteral("ApplicationInfo")), 1);
    EXPECT_EQ(countOf(QStringLiteral("UserInfo")), 1);
    EXPECT_EQ(countOf(QStringLiteral("BookShelf")), 1);
    for (const char *empty : {"BookConfig", "BookAnnotation", "BookInfo", "PurchaseInfo", "BookClubInfo"})
        EXPECT_EQ(countOf(QString::fromLatin1(empty)), 0) << empty;
}

TEST_F(OrvelDBSchema, DefaultRowsHoldTheVersionFoldersStoreAndDefaultShelf)
{
    EXPECT_EQ(db().LoadAppDBVersion(), Bundle::versionText());
    const auto info = db().LoadAppInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->defaultSavePath, manager.m_BookDataBasePath());
    EXPECT_EQ(info->nowSavePath, manager.m_BookDataPath());
    EXPECT_EQ(info->currentAnnotationColor, QStringLiteral(""));
    EXPECT_EQ(info->epubShowInfoType, 0);
    EXPECT_FALSE(info->isEpubApplyGlobalConfig || info->isPdfApplyGlobalConfig || info->isComicApplyGlobalConfig);
    EXPECT_TRUE(info->isSyncLastReadInfo);

    const auto users = db().LoadUserInfo();
    ASSERT_TRUE(users);
    ASSERT_EQ(users->size(), 1);
    EXPECT_EQ(users->first()->storeId, QStringLiteral("mivo_paxel"));
    EXPECT_EQ(users->first()->userId, QStringLiteral(""));
    EXPECT_FALSE(users->first()->isRegistered);

    const auto shelves = db().LoadBookShelfInfo();
    ASSERT_TRUE(shelves);
    ASSERT_EQ(shelves->size(), 1);
    const QString name = Localized::string(QStringLiteral("DefaultBookshelfName"));
    EXPECT_NE(name, QStringLiteral("DefaultBookshelfName")); // the localized text is compiled in
    EXPECT_EQ(shelves->first()->name, name);
    EXPECT_EQ(shelves->first()->bookshelfId, Utilities::makeUUID(name));
    EXPECT_EQ(shelves->first()->sequence, 0);
    EXPECT_EQ(shelves->first()->type, CoreBookShelf::DefaultShelf);
}

TEST_F(OrvelDBSchema, MissingTableComesBackWithItsRowAndExistingTablesGetNone)
{
    ASSERT_TRUE(db().m_bOpen());
    // Leaves three states for the reopen: BookShelf is gone, UserInfo and ApplicationVer exist
    // without rows, and ApplicationInfo is untouched. Just the shelf row returns, because its
    // table has to be created again; an existing table that was emptied stays empty.
    run(QStringLiteral("drop table BookShelf; delete from UserInfo; delete from ApplicationVer;"));
    reopen();
    EXPECT_EQ(countOf(QStringLiteral("BookShelf")), 1);
    EXPECT_EQ(countOf(QStringLiteral("UserInfo")), 0);
    EXPECT_TRUE(db().LoadAppDBVersion().isNull());
    EXPECT_EQ(countOf(QStringLiteral("ApplicationInfo")), 1);
}

TEST_F(OrvelDBSchema, MigrationAddsTheDownloadLimitOnlyForOlderVersions)
{
    struct Case {
        const char *stored;
        bool migrates;
    };
    const Case cases[] = {{"1.0.1.9", true},     {"1.0.0.5", true},      {"1.0.1", true},  {"", true},
                          {"1.0.1022", false},   {"1.0.0999", false},    {"1.0.1.22001", false},
                          {"1.0.1.22002", false}, {"1.0.2", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        ASSERT_TRUE(db().m_bOpen());
        // One database serves all the cases, so each round must begin with the column present.
        // After a migration it is already back; otherwise the last step of the round adds it, or
        // the next drop would fail.
        run(QStringLiteral("alter table PurchaseInfo drop column isDownloadLimit;"));
        manager.fullSyncRequests = 0;
        db().checkToNeedMigrationDB(QString::fromLatin1(c.stored));
        EXPECT_EQ(columnsOf(QStringLiteral("PurchaseInfo")).contains(QStringLiteral("isDownloadLimit text")),
                  c.migrates);
        EXPECT_EQ(manager.fullSyncRequests, c.migrates ? 1 : 0);
        if (!c.migrates)
            run(QStringLiteral("alter table PurchaseInfo add column isDownloadLimit text;"));
    }
}

TEST_F(OrvelDBSchema, MigrationOfAnUpToDateTableStillAsksForAFullSync)
{
    const QStringList before = columnsOf(QStringLiteral("PurchaseInfo"));
    // The old version alone leads to the sync request: the column is already there and the table
    // stays as it was, yet the request count goes to 1.
    db().checkToNeedMigrationDB(QStringLiteral("1.0.0.5"));
    EXPECT_EQ(columnsOf(QStringLiteral("PurchaseInfo")), before);
    EXPECT_EQ(manager.fullSyncRequests, 1);
}

TEST_F(OrvelDBSchema, AddColumnQuotesItsNamesAndRefusesMissingTables)
{
    EXPECT_FALSE(db().addColumnIfNeeded(QStringLiteral("extra"), QStringLiteral("TEXT"), QStringLiteral("NoSuchTable")));
    EXPECT_FALSE(db().isExistsTable(QStringLiteral("NoSuchTable")));
    // Names with quotes and spaces stay names; nothing else runs.
    const QString odd = QStringLiteral("x\" text); drop table UserInfo; --");
    // The double quote in this name would end a quoted identifier and let the drop statement run.
    // UserInfo still being there, and the column being listed under the whole text, show that the
    // quote was taken as part of the name.
    EXPECT_TRUE(db().addColumnIfNeeded(odd, QStringLiteral("TEXT"), QStringLiteral("BookShelf")));
    EXPECT_TRUE(db().isExistsTable(QStringLiteral("UserInfo")));
    EXPECT_TRUE(columnsOf(QStringLiteral("BookShelf")).contains(odd + QStringLiteral(" text")));
    // The comparison is exact, so another letter case is tried as a new
    // column, which SQLite refuses as a duplicate.
    EXPECT_FALSE(db().addColumnIfNeeded(QStringLiteral("Name"), QStringLiteral("TEXT"), QStringLiteral("BookShelf")));
    // The five columns of a new BookShelf (id, bookshelfId, name, sequence, type) plus the odd
    // one; the refused Name added nothing.
    EXPECT_EQ(columnsOf(QStringLiteral("BookShelf")).size(), 6);
}

TEST_F(OrvelDBSchema, ExistsDataMatchesExactValuesAsBoundText)
{
    EXPECT_TRUE(db().isExistsData(QStringLiteral("UserInfo"), QStringLiteral("storeId"), QStringLiteral("mivo_paxel")));
    EXPECT_FALSE(db().isExistsData(QStringLiteral("UserInfo"), QStringLiteral("storeId"), QStringLiteral("MIVO_PAXEL")));
    // Pasted into the SQL between quotes, this value would make the condition true for every row.
    // Bound as a parameter it is plain text that no storeId equals.
    EXPECT_FALSE(
        db().isExistsData(QStringLiteral("UserInfo"), QStringLiteral("storeId"), QStringLiteral("x' or '1'='1")));
    EXPECT_FALSE(db().isExistsData(QStringLiteral("NoSuchTable"), QStringLiteral("storeId"), QStringLiteral("x")));
}

TEST_F(OrvelDBSchema, AfterCloseEveryOperationAnswersNoOrNothingAndLeavesTheFile)
{
    ASSERT_TRUE(db().m_bOpen());
    db().CloseDB();
    db().CloseDB();
    // Read after closing, so these are the bytes the close left on disk. The comparison at the end
    // shows that the calls in between, saves and deletes included, left the file's content as it
    // was.
    const QByteArray before = TestEnvironment::readFile(databasePath());
    CoreUserInfo user;
    user.storeId = QStringLiteral("mivo_paxel");
    CorePurchaseInfo purchase;
    purchase.uniqueId = QStringLiteral("p1");
    CorePurchaseInfoMap purchases{{purchase.uniqueId, std::make_shared<CorePurchaseInfo>()}};
    CoreBookInfo book;
    CoreBookClubBookInfo club;
    CoreBookShelf shelf;
    CoreBookAnnotation annotation;
    CoreBookConfig config;
    // After CloseDB the object stays closed and the calls below don't reopen the file. Damage is
    // handled differently: there the object goes on with a new file without being reopened by the
    // caller.
    EXPECT_FALSE(db().m_bOpen());
    EXPECT_FALSE(db().isExistsTable(QStringLiteral("UserInfo")));
    EXPECT_FALSE(db().isExistsData(QStringLiteral("UserInfo"), QStringLiteral("storeId"), user.storeId));
    EXPECT_FALSE(db().addColumnIfNeeded(QStringLiteral("c"), QStringLiteral("TEXT"), QStringLiteral("UserInfo")));
    db().checkToNeedMigrationDB(QStringLiteral("1.0.0.1"));
    EXPECT_EQ(manager.fullSyncRequests, 0);
    EXPECT_TRUE(db().LoadAppDBVersion().isNull());
    EXPECT_FALSE(db().SaveAppDBVersion(QStringLiteral("9")));
    EXPECT_FALSE(db().LoadAppInfo());
    EXPECT_FALSE(db().SaveAppInfo(CoreDefaultInfo()));
    EXPECT_FALSE(db().SaveCurrentAnnotationColor(QStringLiteral("#ffffff")));
    EXPECT_FALSE(db().DeleteTempData());
    EXPECT_FALSE(db().LoadUserInfo());
    EXPECT_FALSE(db().SaveUserInfo(user));
    EXPECT_FALSE(db().UpdateLastSyncDate(user));
    EXPECT_FALSE(db().UpdateBookClubLastSyncDate(user));
    EXPECT_FALSE(db().SignOut(user.storeId));
    EXPECT_FALSE(db().LoadPurchaseInfo());
    EXPECT_FALSE(db().SaveNewPurchaseInfo(purchases));
    EXPECT_FALSE(db().SavePurchaseInfo(purchase));
    EXPECT_FALSE(db().DeletePurchaseInfo(purchase));
    EXPECT_FALSE(db().DeletePurchaseInfoList());
    EXPECT_FALSE(db().DeletePurchaseInfoList(user.storeId));
    EXPECT_FALSE(db().LoadBookInfo());
    EXPECT_FALSE(db().SaveBookInfo(book));
    EXPECT_FALSE(db().DeleteBookInfo(book));
    EXPECT_FALSE(db().DeleteBookInfoByStore(user.storeId));
    EXPECT_FALSE(db().DeleteBookAll());
    EXPECT_FALSE(db().LoadBookClubInfo());
    EXPECT_FALSE(db().SaveNewBookClubInfo({{QStringLiteral("c"), std::make_shared<CoreBookClubBookInfo>()}}));
    EXPECT_FALSE(db().SaveBookClubInfo(club));
    EXPECT_FALSE(db().DeleteBookClubInfo(club));
    EXPECT_FALSE(db().DeleteBookClubInfoList());
    EXPECT_FALSE(db().DeleteBookClubInfoList(user.storeId));
    EXPECT_FALSE(db().LoadBookShelfInfo());
    EXPECT_FALSE(db().SaveBookShelfInfo(shelf));
    EXPECT_FALSE(db().DeleteBookShelfInfo(shelf));
    EXPECT_FALSE(db().LoadBookAnnotationInfo(QStringLiteral("book")));
    EXPECT_FALSE(db().SaveBookAnnotation(annotation));
    EXPECT_FALSE(db().DeleteBookAnnotation(annotation));
    EXPECT_FALSE(db().DeleteBookAnnotationById(QStringLiteral("book")));
    EXPECT_FALSE(db().DeleteBookAnnotationByUnqiueId(QStringLiteral("a")));
    EXPECT_FALSE(db().SaveBookConfig(config));
    EXPECT_FALSE(db().DeleteBookConfig(QStringLiteral("EPUB")));
    EXPECT_FALSE(db().InsertDefaultBookConfig(QStringLiteral("EPUB")));
    // These two always give a record: a plain one, without the defaults.
    const auto loadedAnnotation = db().LoadBookAnnotation(QStringLiteral("a"));
    ASSERT_TRUE(loadedAnnotation);
    EXPECT_TRUE(loadedAnnotation->annotationId.isNull());
    EXPECT_EQ(loadedAnnotation->annotationDrawType, 0);
    const auto loadedConfig = db().LoadBookConfig(QStringLiteral("EPUB"));
    ASSERT_TRUE(loadedConfig);
    EXPECT_TRUE(loadedConfig->uniqueId.isNull());
    EXPECT_EQ(loadedConfig->fontSize, 0);

    EXPECT_EQ(TestEnvironment::readFile(databasePath()), before);
}

TEST_F(OrvelDBSchema, FolderThatCannotHoldTheFileLeavesTheDatabaseClosed)
{
    // SQLite creates a missing file but not missing folders, so the open fails. The folder changes
    // before the first db() call of the test, so that the open meets the new path.
    manager.databaseFolder += QStringLiteral("/missing/deeper");
    EXPECT_FALSE(db().m_bOpen());
    EXPECT_FALSE(db().LoadUserInfo());
    EXPECT_FALSE(QFileInfo::exists(databasePath()));
}

TEST_F(OrvelDBSchema, DamagedFileIsSetAsideAndANewOneMade)
{
    // The unreadable file has to be in place before db() is first called. The open itself still
    // succeeds, because the old file is kept under the .0.corrupt name and a new one with the
    // default rows takes over.
    ASSERT_TRUE(TestEnvironment::writeFile(databasePath(), StoreTestFiles::garbage()));
    ASSERT_TRUE(db().m_bOpen());
    EXPECT_TRUE(QFileInfo::exists(databasePath() + QStringLiteral(".0.corrupt")));
    EXPECT_EQ(countOf(QStringLiteral("BookShelf")), 1);
    EXPECT_EQ(db().LoadAppDBVersion(), Bundle::versionText());
}

// Scrambles the first bytes of the BookShelf table's root page (found with
// SQLite's own page size) in the closed file, leaving the schema readable.
void scrambleShelfTable(OrvelDBTest &test)
{
    const QList<QVariantMap> root = test.rowsOf(QStringLiteral("select rootpage from sqlite_master where name = 'BookShelf'"));
    const QList<QVariantMap> size = test.rowsOf(QStringLiteral("pragma page_size"));
    // A failed ASSERT returns from this helper alone; the calling test carries on.
    ASSERT_EQ(root.size(), 1);
    ASSERT_EQ(size.size(), 1);
    const qint64 page = root.first().value(QStringLiteral("rootpage")).toLongLong();
    const qint64 pageSize = size.first().value(QStringLiteral("page_size")).toLongLong();
    // Page 1 holds the file header and the schema table, so damage there would hit the whole file
    // instead of one table.
    ASSERT_GT(page, 1);
    // Comes after the two queries, which need the database, and before the write, so that no open
    // connection holds the page in its cache or writes over the change.
    test.db().CloseDB();
    QFile file(test.databasePath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // SQLite counts pages from 1, so page n starts at (n - 1) times the page size: page 5 with
    // pages of 4096 bytes starts at byte 16384.
    ASSERT_TRUE(file.seek((page - 1) * pageSize));
    // These bytes begin the b-tree page header, whose first byte gives the page type. 0xff is no
    // valid type, so SQLite reports corruption when it reads the table. The file closes as the
    // function returns, before the caller reads it back.
    ASSERT_EQ(file.write(QByteArray(8, char(0xff))), 8);
}

TEST_F(OrvelDBSchema, ScrambledTableFailsItsLoadAndTheFileIsSetAside)
{
    for (int sequence = 0; sequence < 20; ++sequence) {
        CoreBookShelf shelf(QStringLiteral("책장 %1").arg(sequence), sequence, CoreBookShelf::UserShelf);
        ASSERT_TRUE(db().SaveBookShelfInfo(shelf));
    }
    scrambleShelfTable(*this);
    const QByteArray damaged = TestEnvironment::readFile(databasePath());

    // The schema still reads, so the file opens; the shelves do not.
    ASSERT_TRUE(reopen().m_bOpen());
    EXPECT_FALSE(QFileInfo::exists(databasePath() + QStringLiteral(".0.corrupt")));
    // This failed load is what gets the file set aside, so the check for the .0.corrupt copy has
    // to follow it. The null result also keeps damage apart from an empty shelf list.
    EXPECT_FALSE(db().LoadBookShelfInfo()) << "unreadable rows must not load as no shelves";

    // The damaged file is kept aside as it was; a new one with the default
    // shelf takes its place.
    EXPECT_EQ(TestEnvironment::readFile(databasePath() + QStringLiteral(".0.corrupt")), damaged);
    ASSERT_TRUE(db().m_bOpen());
    const auto fresh = db().LoadBookShelfInfo();
    ASSERT_TRUE(fresh);
    ASSERT_EQ(fresh->size(), 1);
    EXPECT_EQ(fresh->first()->type, CoreBookShelf::DefaultShelf);

    // A save into a scrambled table fails as well, and is not kept.
    scrambleShelfTable(*this);
    ASSERT_TRUE(reopen().m_bOpen());
    CoreBookShelf shelf(QStringLiteral("새 책장"), 0, CoreBookShelf::UserShelf);
    EXPECT_FALSE(db().SaveBookShelfInfo(shelf));
    // The .0 name is taken by the first damaged file, so this one gets .1 and both are kept.
    EXPECT_TRUE(QFileInfo::exists(databasePath() + QStringLiteral(".1.corrupt")));
    // The one row is the new file's default shelf. The failed save isn't repeated there, so a
    // caller that wants to keep the shelf has to save it again.
    EXPECT_EQ(countOf(QStringLiteral("BookShelf")), 1);
}

TEST_F(OrvelDBSchema, SharedInstanceOpensOnceAndServesTheRecords)
{
    OrvelDB &first = OrvelDB::sharedInstance();
    EXPECT_EQ(&OrvelDB::sharedInstance(), &first);
    EXPECT_EQ(OrvelDBInterface::sharedInstance(), &first);
    EXPECT_TRUE(first.m_bOpen());
    // The interface gives null after the reset, so it hands out an existing instance and doesn't
    // create one. The reference first isn't used past this point, and no shared instance is left
    // for a later test.
    OrvelDB::resetSharedInstanceForTests();
    EXPECT_EQ(OrvelDBInterface::sharedInstance(), nullptr);
}

} // namespace
