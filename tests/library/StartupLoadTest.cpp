/*
 * Checks what the data manager holds after it has read an existing database at startup. The
 * fixture saves rows straight through the database class, restarts so that memory is empty, and
 * then loads the users before the rest. The tests compare the resulting maps, lists and shelf
 * contents with the saved rows, and follow the progress texts the load reports. Others cover the
 * folders and defaults a first start creates, the default shelf being restored, and a manager
 * without a book folder.
 */
#include "LibraryTestSupport.h"

#include "Localized.h"
#include "OrvelDBDefaults.h"
#include "StringFormat.h"
#include "UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

class StartupLoadTest : public DataManagerTest {
protected:
    QString defaultShelfId() { return OrvelDBDefaults::bookShelf().bookshelfId; }

    // Accounts, purchases with sets, club titles, and books on three shelves.
    void writeLibrary()
    {
        // Rows go in through the database class and not through the manager, so after a restart
        // the model can only hold what the load itself built. A failing ASSERT leaves this method
        // but not the calling test.
        OrvelDB &d = db();
        ASSERT_TRUE(d.SaveUserInfo(*account(QStringLiteral("mivo_paxel"), QStringLiteral("reader01"), QStringLiteral("U-77"))));
        // The empty userNo makes this account one that is loaded but not counted as registered.
        ASSERT_TRUE(d.SaveUserInfo(*account(QStringLiteral("books"), QStringLiteral("b01"), QStringLiteral(""))));
        ASSERT_TRUE(d.SaveUserInfo(*account(QStringLiteral("pinecone_store"), QStringLiteral("k01"), QStringLiteral("K-1"))));

        auto set = purchase(QStringLiteral("set1"));
        // The second argument decides where the load files the record: a 1 ends up in
        // m_arrPurchaseList, a 2 in m_arrPurchaseSeriesList.
        makeSet(*set, 1);
        auto series = purchase(QStringLiteral("series1"));
        makeSet(*series, 2);
        auto v1 = purchase(QStringLiteral("set1-v1"));
        v1->parentCode = QStringLiteral("set1");
        v1->fileSize = 100;
        auto v2 = purchase(QStringLiteral("set1-v2"));
        v2->parentCode = QStringLiteral("set1");
        v2->fileSize = 200;
        auto orphan = purchase(QStringLiteral("orphan"));
        // No row has this code, so the record is expected in the map but in neither top-level
        // list.
        orphan->parentCode = QStringLiteral("missing-set");
        orphan->fileSize = 7;
        auto single = purchase(QStringLiteral("single"));
        for (const auto &record : {set, series, v1, v2, orphan, single})
            ASSERT_TRUE(d.SavePurchaseInfo(*record));

        ASSERT_TRUE(d.SaveBookClubInfo(*clubTitle(QStringLiteral("club1"))));
        ASSERT_TRUE(d.SaveBookClubInfo(*clubTitle(QStringLiteral("club2"))));

        // The shelf with sequence 1 is saved before the one with sequence 0, so insertion order
        // alone would give the wrong result.
        CoreBookShelf second(QStringLiteral("둘째"), 1, CoreBookShelf::UserShelf);
        second.bookshelfId = QStringLiteral("shelf-b");
        CoreBookShelf first(QStringLiteral("첫째"), 0, CoreBookShelf::UserShelf);
        first.bookshelfId = QStringLiteral("shelf-a");
        ASSERT_TRUE(d.SaveBookShelfInfo(second));
        ASSERT_TRUE(d.SaveBookShelfInfo(first));

        auto bookSet = book(QStringLiteral("bset"), defaultShelfId());
        makeSet(*bookSet, 1);
        auto b1 = book(QStringLiteral("bset-1"), defaultShelfId());
        b1->parentCode = QStringLiteral("bset");
        auto b2 = book(QStringLiteral("bset-2"), defaultShelfId());
        b2->parentCode = QStringLiteral("bset");
        for (const auto &record : {bookSet, b1, b2, book(QStringLiteral("onA"), QStringLiteral("shelf-a")),
                                   book(QStringLiteral("onB"), QStringLiteral("shelf-b"))})
            ASSERT_TRUE(d.SaveBookInfo(*record));
    }

    static QStringList uniqueIds(const CorePurchaseInfoList &records)
    {
        QStringList ids;
        for (const auto &record : records)
            ids.append(record->uniqueId);
        // Sorted so that the comparison does not depend on the order in which the rows were
        // loaded.
        ids.sort();
        return ids;
    }
};

// Takes the expected text from the same table the manager uses, so the tests hold in whichever
// language is active. The dots fill the placeholder of the counting messages.
QString text(const char *key, const char *dots = nullptr)
{
    const QString format = Localized::string(QString::fromLatin1(key));
    return dots ? StringFormat::format(format, QString::fromLatin1(dots)) : format;
}

} // namespace

TEST_F(StartupLoadTest, LoadsEveryTableIntoTheModelWithoutWritingARow)
{
    writeLibrary();
    restart();
    // Taken after the restart, so that writes made while opening the database do not count against
    // the load.
    const int before = totalChanges();

    CoreDataManager &m = manager();
    m.LoadUserList();
    // The checks follow at once, without running any events: in spite of its name, the load is
    // complete when this call returns.
    m.LoadDataAsync(nullptr);

    EXPECT_EQ(totalChanges(), before) << "the load must not write";
    EXPECT_EQ(m.m_UserList().size(), 3);
    EXPECT_EQ(m.GetRegisteredUsers(), 2) << "an account without userNo is kept but not signed in";
    EXPECT_FALSE(m.m_UserList().value(QStringLiteral("books"))->isRegistered);
    EXPECT_EQ(m.userInfoForStoreId(QStringLiteral("pinecone_store"))->userNo, QStringLiteral("K-1"));

    // The map holds all six records, while the volumes and the record with the missing set are
    // left out of the top-level lists.
    EXPECT_EQ(m.m_PurchaseList().size(), 6);
    EXPECT_EQ(uniqueIds(m.m_arrPurchaseList()), (QStringList{"set1", "single"}));
    EXPECT_EQ(uniqueIds(m.m_arrPurchaseSeriesList()), QStringList{"series1"});
    const auto set = m.m_PurchaseList().value(QStringLiteral("set1"));
    EXPECT_EQ(uniqueIds(set->setEbookList), (QStringList{"set1-v1", "set1-v2"}));
    // The set's size is the sum of its volumes, 100 + 200.
    EXPECT_DOUBLE_EQ(set->dFileSize, 300.0);
    EXPECT_DOUBLE_EQ(m.m_PurchaseList().value(QStringLiteral("orphan"))->dFileSize, 7.0);

    EXPECT_EQ(m.m_BookClubList().size(), 2);
    EXPECT_EQ(m.m_arrBookClubList().size(), 2);

    EXPECT_EQ(m.m_BookList().size(), 5);
    ASSERT_TRUE(m.GetDefaultBookShlef());
    // The volumes hang below their set, so the shelf lists one book. The count takes the two
    // volumes and not the set itself.
    EXPECT_EQ(m.GetDefaultBookShlef()->bookList.size(), 1);
    EXPECT_EQ(m.GetDefaultBookShlef()->bookList.first()->uniqueId, QStringLiteral("bset"));
    EXPECT_EQ(m.GetDefaultBookShlef()->bookCount, 2) << "a set counts its volumes";
    EXPECT_EQ(m.m_BookList().value(QStringLiteral("bset"))->setEbookList.size(), 2);
    ASSERT_EQ(m.GetUserBookShelfList().size(), 2);
    EXPECT_EQ(m.GetUserBookShelfList().at(0)->bookshelfId, QStringLiteral("shelf-a")) << "ordered by sequence";
    EXPECT_EQ(m.GetUserBookShelfList().at(0)->bookList.first()->uniqueId, QStringLiteral("onA"));
    EXPECT_EQ(m.GetUserBookShelfList().at(1)->bookList.first()->uniqueId, QStringLiteral("onB"));
    EXPECT_EQ(m.m_BookShelfList().size(), 3);
}

TEST_F(StartupLoadTest, ProgressTextsFollowTheStages)
{
    // The seven messages of a load without rows; the purchase and book stages each report once
    // even then.
    const QStringList empty{text("LoadBaseInfoMsg"),      text("LoadUserInfoMsg"), text("LoadPurchaseInfoMsg", "."),
                            text("LoadBookInfoMsg", "."), text("LoadBookInfoMsg", "."), text("LoadBookShelfMsg"),
                            text("PrepareBookShelfMsg")};
    QStringList fiveRows = empty;
    const char *dots[] = {".", "..", "..", ".", ".."};
    // Inserting from the last to the first at the same index leaves the dots in array order at
    // positions 3 to 7, ahead of the stage's closing message. Five rows thus give 7 + 5 = 12
    // messages.
    for (int i = 4; i >= 0; --i)
        fiveRows.insert(3, text("LoadPurchaseInfoMsg", dots[i]));

    struct Case {
        const char *name;
        int purchases;
        bool handler;
        QStringList expected;
    };
    const QList<Case> cases{{"no rows", 0, true, empty}, {"five purchase rows", 5, true, fiveRows},
                            {"no handler", 5, false, {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case needs an empty database, so the fixture is taken down and set up again within
        // the one test.
        TearDown();
        SetUp();
        for (int i = 0; i < c.purchases; ++i)
            ASSERT_TRUE(db().SavePurchaseInfo(*purchase(QStringLiteral("p%1").arg(i))));
        restart();
        QStringList said;
        manager().LoadUserList();
        manager().LoadDataAsync(c.handler ? CoreDataManager::ProgressHandler([&said](const QString &t) { said.append(t); })
                                          : CoreDataManager::ProgressHandler());
        EXPECT_EQ(said, c.expected);
        EXPECT_EQ(manager().m_PurchaseList().size(), c.purchases);
        EXPECT_TRUE(manager().GetDefaultBookShlef());
    }
    // Had the key been missing from the table, both sides of the comparisons above could have been
    // the bare key and still agreed.
    EXPECT_NE(text("LoadPurchaseInfoMsg", "."), QStringLiteral("LoadPurchaseInfoMsg")) << "the texts are in a table";
}

TEST_F(StartupLoadTest, ADatabaseWithoutDefaultShelfGetsOneBack)
{
    run(QStringLiteral("delete from BookShelf"));
    restart();
    manager().LoadDataAsync(nullptr);
    ASSERT_TRUE(manager().GetDefaultBookShlef());
    // The shelf is written back to the database as well as to memory, and exactly once.
    EXPECT_EQ(countOf(QStringLiteral("BookShelf"), QStringLiteral("type = 1")), 1);
}

TEST_F(StartupLoadTest, CreatesItsFoldersAndDefaults)
{
    CoreDataManager &m = manager();
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    EXPECT_EQ(m.m_AppDataDBPath(), appData + QStringLiteral("/databases"));
    EXPECT_TRUE(QFileInfo(m.m_AppDataDBPath()).isDir());
    EXPECT_TRUE(QFileInfo(m.m_AppDataThumbnailPath()).isDir());
    const QString books = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/PAXELeBook");
    EXPECT_EQ(m.m_BookDataBasePath(), books);
    EXPECT_EQ(m.m_BookDataPath(), books);
    EXPECT_TRUE(QFileInfo(books).isDir());

    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    // The key is absent until the value is first asked for; that read answers true and stores it.
    EXPECT_FALSE(defaults.hasKey(CoreDataManager::DownloadAlarmKey));
    EXPECT_TRUE(m.getDownloadAlarmData());
    EXPECT_TRUE(defaults.boolForKey(CoreDataManager::DownloadAlarmKey));
    EXPECT_EQ(m.getMyLibraryViewType(), 0);
    EXPECT_TRUE(defaults.hasKey(CoreDataManager::MyLibraryTypeKey));
    EXPECT_TRUE(defaults.hasKey(CoreDataManager::NeedFullSyncPurchaseKey));

    EXPECT_TRUE(m.getCurrentViewSetId(3).isNull());
    // Slots may be filled out of order and with gaps, and a negative index answers null instead of
    // failing.
    m.setCurrentViewSetId(QStringLiteral("x"), 3);
    m.setCurrentViewSetId(QStringLiteral("y"), 1);
    EXPECT_TRUE(m.getCurrentViewSetId(-1).isNull());
    EXPECT_EQ(m.getCurrentViewSetId(1), QStringLiteral("y"));
}

TEST_F(StartupLoadTest, WithoutBookFolderTheBookFolderCannotChange)
{
    restart();
    // A null base path leaves the manager without a book folder. A change is then refused and
    // nothing is recorded as the save path.
    CoreDataManager bare{QString()};
    EXPECT_TRUE(bare.m_BookDataPath().isNull());
    EXPECT_FALSE(bare.changeUserBookPath(QStringLiteral("/tmp/elsewhere")));
    EXPECT_TRUE(bare.m_AppInfo()->nowSavePath.isNull());
}
