/*
 * Tests how the store's replies for the purchase list and the book club list are merged into the
 * manager's memory and the database. A test signs in accounts, seeds known records, gives the fake
 * store its replies, runs a synchronisation and then compares the maps in memory with the table
 * rows. Known records are seeded in both places because both must follow a success and both must
 * stay unchanged after a failure. Many expected ids are computed from the same JSON elements that
 * the reply carries, so the reply and the expectation cannot drift apart.
 */
#include "StoreTestSupport.h"

#include "Dispatch.h"
#include "UserDefaults.h"

#include <QJsonArray>
#include <algorithm>
#include <QJsonDocument>

namespace {

const QString ClubListPath = QStringLiteral("/Service/Product/ProductService.svc/GetUserFlatRateList");
const QString HidePath = QStringLiteral("/Service/Product/ProductService/RequestHiddenProduct");

// A purchase-list reply of the store account with the given items.
QByteArray listReply(const char *storeId, const char *userNo, const QByteArray &items, const QByteArray &series = "[]")
{
    // The items and series are inserted as they are and must be complete JSON arrays, while the
    // store and user number get their quotes from the pieces around them.
    return QByteArray(R"({"resultCode":"100","storeId":")") + storeId + R"(","userNo":")" + userNo
        + R"(","ebookList":)" + items + R"(,"seriesMetaList":)" + series + "}";
}

// The uniqueId the records give an element of the store account's list.
QString idOf(const QByteArray &element, const QString &storeId = QStringLiteral("mivo_paxel"),
             const QString &userNo = QStringLiteral("U-77"))
{
    // Builds a real record to get its id. With both codes 41, sale type 1 and order V41 the id is
    // "mivo_paxel-U-77-41-41-1-V41". The account is part of it, so elements of another account
    // need their own store and user number.
    return CorePurchaseInfo(QJsonDocument::fromJson(element).object(), storeId, QStringLiteral("reader01"), userNo).uniqueId;
}

class ListSyncTest : public StoreDataManagerTest {
protected:
    // Counts the success calls instead of just noting one, so a success callback that runs once
    // per account would show up as 2.
    struct Outcome {
        bool done = false;
        int replies = 0;
        CoreErrorList errors;
    };
    Outcome syncPurchases()
    {
        Outcome outcome;
        // Either callback ends the wait, and the callbacks write to a local variable, so the
        // outcome is read only after waitFor has seen done.
        manager().GetPurchaseListSyncToServer(
            [&outcome] {
                ++outcome.replies;
                outcome.done = true;
            },
            [&outcome](const CoreErrorList &errors) {
                outcome.errors = errors;
                outcome.done = true;
            });
        EXPECT_TRUE(waitFor(outcome.done));
        return outcome;
    }
    // Puts one record both in the table and in the map in memory. The returned pointer is the
    // object in the map, so a test can later tell whether it was replaced or kept.
    std::shared_ptr<CorePurchaseInfo> stored(const QString &uniqueId, const QString &storeId)
    {
        auto record = purchase(uniqueId, storeId);
        // The user number has to match the account the test signs in for that store, since
        // purchase() fills in the one for "mivo_paxel".
        record->userNo = storeId == QLatin1String("books") ? QStringLiteral("B-1") : QStringLiteral("U-77");
        EXPECT_TRUE(db().SavePurchaseInfo(*record));
        manager().m_PurchaseList().insert(uniqueId, record);
        return record;
    }
    int purchaseRows(const QString &where) { return countOf(QStringLiteral("PurchaseInfo"), where); }
};

// The purchaseStatusCd tells how to apply an element: N for a new one, U for an updated one and D
// for a deleted one.
const QByteArray NewItem = R"({"productType":0,"productCode":7001,"ebookCode":501,"sellerOrderCd":"SO-1",
    "contentsType":"EPUB","saleType":1,"title":"새 책","purchaseStatusCd":"N"})";

} // namespace

TEST_F(ListSyncTest, AFailedAccountKeepsItsRowsAndDate)
{
    auto a = signIn(QStringLiteral("mivo_paxel"), QStringLiteral("reader01"), QStringLiteral("U-77"));
    // This account has a sync date and asks for changes since then, while the first one asks for
    // its full list. The failure thus meets an account whose date must not move.
    auto b = signIn(QStringLiteral("books"), QStringLiteral("b01"), QStringLiteral("B-1"), QStringLiteral("2024-01-01 00:00:00"));
    stored(QStringLiteral("a-old"), QStringLiteral("mivo_paxel"));
    stored(QStringLiteral("b-keep"), QStringLiteral("books"));
    // Requests leave in account order: "books" first.
    store.queueReply(PurchaseListPath, FakeStore::Reply::json(R"({"resultCode":"-1"})", 500));
    // The second reply serves the other account, so a single synchronisation contains one failure
    // and one success.
    store.queueReply(PurchaseListPath, FakeStore::Reply::json(listReply("mivo_paxel", "U-77", "[" + NewItem + "]")));

    const Outcome outcome = syncPurchases();
    // One failed account is enough to end the whole run through the failure callback, although the
    // reply of the other account has been applied.
    EXPECT_EQ(outcome.replies, 0);
    ASSERT_EQ(outcome.errors.size(), 1);
    EXPECT_EQ(outcome.errors.first()->str(), QStringLiteral("books"));

    const QString fresh = idOf(NewItem);
    // The full reply replaces the account's rows: a-old goes and the new item comes, which leaves
    // one row and not two.
    EXPECT_EQ(purchaseRows(QStringLiteral("storeId = 'mivo_paxel'")), 1);
    EXPECT_EQ(purchaseRows(QStringLiteral("uniqueId = '%1'").arg(fresh)), 1);
    EXPECT_FALSE(manager().m_PurchaseList().contains(QStringLiteral("a-old"))) << "memory follows the replaced rows";
    EXPECT_EQ(purchaseRows(QStringLiteral("uniqueId = 'b-keep'")), 1);
    EXPECT_TRUE(manager().m_PurchaseList().contains(QStringLiteral("b-keep")));
    // The old date stays, so the next request still covers the changes that this failed one did
    // not bring.
    EXPECT_EQ(b->PurchaseSyncDate, QStringLiteral("2024-01-01 00:00:00"));
    EXPECT_FALSE(a->PurchaseSyncDate.isEmpty());
    EXPECT_EQ(requestsTo(PurchaseListPath).size(), 2);
}

TEST_F(ListSyncTest, AFailedFullReplaceChangesNothing)
{
    auto a = signIn(QStringLiteral("mivo_paxel"), QStringLiteral("reader01"), QStringLiteral("U-77"));
    stored(QStringLiteral("a-old"), QStringLiteral("mivo_paxel"));
    // From here on every insert into PurchaseInfo aborts. The trigger has to come after stored(),
    // whose own insert it would refuse as well.
    run(QStringLiteral("create trigger refuse before insert on PurchaseInfo begin select raise(abort, 'full'); end"));
    store.setReply(PurchaseListPath, FakeStore::Reply::json(listReply("mivo_paxel", "U-77", "[" + NewItem + "]")));

    const Outcome outcome = syncPurchases();
    ASSERT_EQ(outcome.errors.size(), 1);
    EXPECT_EQ(outcome.errors.first()->str(), QStringLiteral("mivo_paxel"));
    EXPECT_TRUE(outcome.errors.first()->error());
    // The old row survives the refused insert, so removing the old rows and adding the new ones
    // must take effect together or not at all.
    EXPECT_EQ(purchaseRows(QStringLiteral("uniqueId = 'a-old'")), 1);
    // Memory may change only once the database has accepted the rows; otherwise the two would
    // differ until the next start.
    EXPECT_TRUE(manager().m_PurchaseList().contains(QStringLiteral("a-old")));
    EXPECT_FALSE(manager().m_PurchaseList().contains(idOf(NewItem)));
    EXPECT_TRUE(a->PurchaseSyncDate.isEmpty());
}

TEST_F(ListSyncTest, TheFullSyncFlagSurvivesAFailedSynchronisation)
{
    // With this date the account would normally ask for changes alone, so a request for the full
    // list can come only from the flag set below.
    auto a = signIn(QStringLiteral("mivo_paxel"), QStringLiteral("reader01"), QStringLiteral("U-77"),
                    QStringLiteral("2024-01-01 00:00:00"));
    manager().needPurchaseListFullSync();
    store.setReply(PurchaseListPath, FakeStore::Reply::json(R"({"resultCode":"-1"})", 500));
    syncPurchases();
    // The setting is back at 0 even though the run failed. What survives is the cleared date in
    // the account's row, checked below, which carries the need for a full list over to the next
    // run.
    EXPECT_EQ(UserDefaults::standardUserDefaults().integerForKey(CoreDataManager::NeedFullSyncPurchaseKey), 0);
    EXPECT_EQ(requestsTo(PurchaseListPath).first().json()["syncDate"].toString(), QString());
    EXPECT_EQ(countOf(QStringLiteral("UserInfo"), QStringLiteral("storeId = 'mivo_paxel' and purChaseSyncDate = ''")), 1)
        << "the next synchronisation is still a full one";
}

TEST_F(ListSyncTest, UpdatesAndDeletionsOfAnIncrementalPass)
{
    CoreDataManager &m = manager();
    signIn(QStringLiteral("mivo_paxel"), QStringLiteral("reader01"), QStringLiteral("U-77"), QStringLiteral("2024-01-01 00:00:00"));
    // The five elements cover different paths: an updated book, a deleted book, an updated set
    // without volumes, an updated set whose one volume is deleted, and a new set with two volumes.
    const QByteArray updated = R"({"productType":0,"productCode":1,"ebookCode":1,"sellerOrderCd":"U1","contentsType":"EPUB",
        "saleType":1,"title":"바뀐 제목","purchaseStatusCd":"U"})";
    const QByteArray deleted = R"({"productType":0,"productCode":2,"ebookCode":2,"sellerOrderCd":"D1","contentsType":"EPUB",
        "saleType":1,"purchaseStatusCd":"D"})";
    const QByteArray bareSet = R"({"productType":1,"productCode":3,"ebookCode":0,"sellerOrderCd":"S1","contentsType":"",
        "saleType":1,"purchaseStatusCd":"U"})";
    const QByteArray setWithGone = R"({"productType":1,"productCode":4,"ebookCode":0,"sellerOrderCd":"S2","contentsType":"",
        "saleType":1,"purchaseStatusCd":"U","ebookList":[{"ebookCode":41,"productCode":41,"saleType":1,
        "sellerOrderCd":"V41","contentsType":"EPUB","purchaseStatusCd":"D"}]})";
    const QByteArray newSet = R"({"productType":1,"productCode":5,"ebookCode":0,"sellerOrderCd":"S3","contentsType":"",
        "saleType":1,"purchaseStatusCd":"N","ebookList":[{"ebookCode":51,"productCode":51,"saleType":1,"sellerOrderCd":"V51",
        "contentsType":"EPUB"},{"ebookCode":52,"productCode":52,"saleType":1,"sellerOrderCd":"V52","contentsType":"EPUB"}]})";

    auto busy = stored(idOf(updated), QStringLiteral("mivo_paxel"));
    // Changed after the row was saved, so only the record in memory knows about the running
    // download. The synchronisation has to take the state from there.
    busy->cellType = CorePurchaseInfo::Downloading;
    busy->progress = 0.5;
    stored(idOf(deleted), QStringLiteral("mivo_paxel"));
    auto bare = stored(idOf(bareSet), QStringLiteral("mivo_paxel"));
    makeSet(*bare, 1);
    auto withGone = stored(idOf(setWithGone), QStringLiteral("mivo_paxel"));
    makeSet(*withGone, 1);
    // The id is written out because the volume exists only inside the set's element. It has to
    // match the id that the record builds from codes 41 and 41, sale type 1 and order V41.
    const QString goneVolume = QStringLiteral("mivo_paxel-U-77-41-41-1-V41");
    stored(goneVolume, QStringLiteral("mivo_paxel"));

    store.setReply(PurchaseListPath, FakeStore::Reply::json(listReply(
        "mivo_paxel", "U-77", "[" + updated + "," + deleted + "," + bareSet + "," + setWithGone + "," + newSet + "]")));
    const Outcome outcome = syncPurchases();
    EXPECT_EQ(outcome.replies, 1);

    const auto replaced = m.m_PurchaseList().value(idOf(updated));
    ASSERT_TRUE(replaced);
    // The updated book is a new object, so the download state checked below must have been carried
    // over from the old one.
    EXPECT_NE(replaced, busy);
    EXPECT_EQ(replaced->title, QStringLiteral("바뀐 제목"));
    EXPECT_EQ(replaced->cellType, CorePurchaseInfo::Downloading) << "a record being downloaded keeps its state";
    EXPECT_DOUBLE_EQ(replaced->progress, 0.5);
    EXPECT_EQ(purchaseRows(QStringLiteral("title = '바뀐 제목'")), 1);

    EXPECT_FALSE(m.m_PurchaseList().contains(idOf(deleted)));
    EXPECT_FALSE(m.m_PurchaseList().contains(idOf(bareSet))) << "an updated set without volumes goes";
    EXPECT_FALSE(m.m_PurchaseList().contains(goneVolume));
    // The same pointer shows that the known set was neither replaced nor removed, although its
    // only volume in the reply is gone.
    EXPECT_EQ(m.m_PurchaseList().value(idOf(setWithGone)), withGone) << "a set with a deleted volume is not collected";
    EXPECT_TRUE(m.m_PurchaseList().contains(idOf(newSet)));
    EXPECT_TRUE(m.m_PurchaseList().contains(QStringLiteral("mivo_paxel-U-77-51-51-1-V51")));
    EXPECT_TRUE(m.m_PurchaseList().contains(QStringLiteral("mivo_paxel-U-77-52-52-1-V52")));
    EXPECT_EQ(purchaseRows(QStringLiteral("uniqueId = 'mivo_paxel-U-77-52-52-1-V52'")), 1);
    // One count over three ids: the deleted book, the set without volumes and the deleted volume
    // must all have left the table too.
    EXPECT_EQ(purchaseRows(QStringLiteral("uniqueId in ('%1', '%2', '%3')").arg(idOf(deleted), idOf(bareSet), goneVolume)), 0);
}

TEST_F(ListSyncTest, SeventeenDigitBookCodesOfTheStoreStayWhole)
{
    CoreDataManager &m = manager();
    signIn(QStringLiteral("mivo_paxel"), QStringLiteral("reader01"), QStringLiteral("U-77"));
    // The same code as a number and as text; neither fits 32 bits.
    const QByteArray asNumber = R"({"productType":0,"productCode":12,"ebookCode":20240101123456789,"sellerOrderCd":"L1",
        "contentsType":"EPUB","saleType":1,"purchaseStatusCd":"N"})";
    const QByteArray asText = R"({"productType":0,"productCode":13,"ebookCode":"20240101123456788","sellerOrderCd":"L2",
        "contentsType":"EPUB","saleType":1,"purchaseStatusCd":"N"})";
    store.setReply(PurchaseListPath,
                   FakeStore::Reply::json(listReply("mivo_paxel", "U-77", "[" + asNumber + "," + asText + "]")));
    ASSERT_EQ(syncPurchases().replies, 1);

    const std::pair<QByteArray, qint64> cases[] = {{asNumber, 20240101123456789LL}, {asText, 20240101123456788LL}};
    // A failed load becomes an empty list, which then fails at the row search below instead of
    // ending the test here.
    const CorePurchaseInfoList rows = db().LoadPurchaseInfo().value_or(CorePurchaseInfoList());
    for (const auto &[element, code] : cases) {
        SCOPED_TRACE(code);
        EXPECT_TRUE(idOf(element).contains(QString::number(code)));
        const auto record = m.m_PurchaseList().value(idOf(element));
        ASSERT_TRUE(record);
        EXPECT_EQ(record->ebookCode, code);
        // The row is read back from the table, so the code has to survive storing and loading as
        // well as parsing.
        const auto row = std::find_if(rows.cbegin(), rows.cend(), [&](const auto &r) { return r->uniqueId == idOf(element); });
        ASSERT_NE(row, rows.cend());
        EXPECT_EQ((*row)->ebookCode, code);
    }
}

TEST_F(ListSyncTest, HidingNeedsResultCode100)
{
    CoreDataManager &m = manager();
    signIn(QStringLiteral("mivo_paxel"), QStringLiteral("reader01"), QStringLiteral("U-77"));
    auto record = stored(QStringLiteral("hide-me"), QStringLiteral("mivo_paxel"));
    // The refused code has to come first: it leaves the record in place for the second pass, while
    // "100" removes it.
    for (const char *code : {"1", "100"}) {
        SCOPED_TRACE(code);
        store.setReply(HidePath, FakeStore::Reply::json(QByteArray(R"({"resultCode":")") + code + R"("})"));
        QString failed;
        bool hidden = false;
        // There is no wait after this call. The lines below read the results at once, so one of
        // the callbacks has to run before it returns.
        m.HidePurchaseListSyncToServer(record, [&](const auto &) { hidden = true; },
                                       [&](const std::shared_ptr<CoreError> &error) { failed = error->str(); });
        const bool accepted = QByteArray(code) == "100";
        EXPECT_EQ(hidden, accepted);
        // On a refusal the error text is the store's own result code, here "1".
        EXPECT_EQ(failed, accepted ? QString() : QStringLiteral("1"));
        EXPECT_EQ(m.m_PurchaseList().contains(QStringLiteral("hide-me")), !accepted);
        EXPECT_EQ(purchaseRows(QStringLiteral("uniqueId = 'hide-me'")), accepted ? 0 : 1);
    }
}

TEST_F(ListSyncTest, BookClubVolumesStayInTheBookClubTable)
{
    CoreDataManager &m = manager();
    auto a = signIn(QStringLiteral("mivo_paxel"), QStringLiteral("reader01"), QStringLiteral("U-77"));
    // Set on the account object after the sign-in. The date makes this an incremental pass, in
    // which the records not named in the reply stay.
    a->BookClubSyncDate = QStringLiteral("2024-01-01 00:00:00");
    const QByteArray set = R"({"productType":1,"productCode":6,"ebookCode":0,"sellerOrderCd":"C1","contentsType":"",
        "saleType":3,"purchaseStatusCd":"N","ebookList":[{"ebookCode":61,"productCode":61,"saleType":3,
        "sellerOrderCd":"CV61","contentsType":"EPUB"}]})";
    const QByteArray gone = R"({"productType":0,"productCode":7,"ebookCode":7,"sellerOrderCd":"C7","contentsType":"EPUB",
        "saleType":3,"purchaseStatusCd":"D"})";
    const QString volumeId = QStringLiteral("mivo_paxel-U-77-61-61-3-CV61");
    auto knownVolume = clubTitle(volumeId);
    // Set before the record is saved, so both the row and the record in memory start as installed.
    knownVolume->cellType = CorePurchaseInfo::Installed;
    m.m_BookClubList().insert(volumeId, knownVolume);
    ASSERT_TRUE(db().SaveBookClubInfo(*knownVolume));
    const QString goneId = idOf(gone);
    auto goneTitle = clubTitle(goneId);
    m.m_BookClubList().insert(goneId, goneTitle);
    ASSERT_TRUE(db().SaveBookClubInfo(*goneTitle));
    // The book carries the same id as the club title. That shared id is how deleting the title can
    // find the installed book.
    auto installed = book(goneId, m.GetDefaultBookShlef()->bookshelfId);
    ASSERT_TRUE(m.SaveBookInfo(installed));
    m.GetDefaultBookShlef()->placeBookInfo(installed);

    store.setReply(ClubListPath, FakeStore::Reply::json(
                                     QByteArray(R"({"resultCode":"100","storeId":"mivo_paxel","userNo":"U-77","ebookList":[)")
                                     + set + "," + gone + "]}"));
    int replies = 0;
    // The callbacks run during the call, so the count can be read without waiting.
    m.GetBookClubListSyncToServer([&] { ++replies; }, [](const auto &error) { ADD_FAILURE() << error->str().toStdString(); });
    EXPECT_EQ(replies, 1);
    EXPECT_EQ(countOf(QStringLiteral("PurchaseInfo")), 0);
    // The volume was known already, so the set's reply must update its row and not add a second
    // one.
    EXPECT_EQ(countOf(QStringLiteral("BookClubInfo"), QStringLiteral("uniqueId = '%1'").arg(volumeId)), 1);
    EXPECT_EQ(m.m_BookClubList().value(volumeId)->cellType, CorePurchaseInfo::Installed);
    EXPECT_FALSE(m.m_BookClubList().contains(goneId));
    EXPECT_FALSE(m.m_BookList().contains(goneId)) << "a deleted title takes its installed book along";
    // The date has moved on from the seeded day, so the next pass starts from this
    // synchronisation.
    EXPECT_FALSE(a->BookClubSyncDate.startsWith(QStringLiteral("2024-01-01")));
}

TEST_F(ListSyncTest, BookClubSetVolumesAreSynchronisedAsClubTitles)
{
    CoreDataManager &m = manager();
    auto a = signIn(QStringLiteral("mivo_paxel"), QStringLiteral("reader01"), QStringLiteral("U-77"));
    a->BookClubSyncDate = QStringLiteral("2024-01-01 00:00:00");
    // An updated set whose one volume the store deleted.
    const QByteArray goneVolume = R"({"ebookCode":91,"productCode":91,"saleType":3,"sellerOrderCd":"CV91",
        "contentsType":"EPUB","purchaseStatusCd":"D"})";
    const QByteArray setWithGone = R"({"productType":1,"productCode":9,"ebookCode":0,"sellerOrderCd":"C9","contentsType":"",
        "saleType":3,"purchaseStatusCd":"U","ebookList":[)" + goneVolume + "]}";
    // A set the list has never seen, with two volumes.
    const QByteArray newVolume1 = R"({"ebookCode":101,"productCode":101,"saleType":3,"sellerOrderCd":"CV101","contentsType":"EPUB"})";
    const QByteArray newVolume2 = R"({"ebookCode":102,"productCode":102,"saleType":3,"sellerOrderCd":"CV102","contentsType":"EPUB"})";
    const QByteArray newSet = R"({"productType":1,"productCode":10,"ebookCode":0,"sellerOrderCd":"C10","contentsType":"",
        "saleType":3,"purchaseStatusCd":"N","ebookList":[)" + newVolume1 + "," + newVolume2 + "]}";
    // A known set sent again with a changed volume.
    const QByteArray changedVolume = R"({"ebookCode":111,"productCode":111,"saleType":3,"sellerOrderCd":"CV111",
        "contentsType":"EPUB","title":"새 제목"})";
    const QByteArray changedSet = R"({"productType":1,"productCode":11,"ebookCode":0,"sellerOrderCd":"C11","contentsType":"",
        "saleType":3,"purchaseStatusCd":"N","ebookList":[)" + changedVolume + "]}";

    // Seeds one club record in memory and in the table. Without a parent it becomes a set; with
    // one it is a volume that belongs to that set.
    const auto known = [&](const QString &id, const QString &parent) {
        auto record = clubTitle(id);
        record->parentCode = parent;
        if (parent.isEmpty())
            makeSet(*record, 1);
        m.m_BookClubList().insert(id, record);
        EXPECT_TRUE(db().SaveBookClubInfo(*record));
        return record;
    };
    known(idOf(setWithGone), QString());
    known(idOf(goneVolume), idOf(setWithGone));
    auto installed = book(idOf(goneVolume), m.GetDefaultBookShlef()->bookshelfId);
    ASSERT_TRUE(m.SaveBookInfo(installed));
    m.GetDefaultBookShlef()->placeBookInfo(installed);
    known(idOf(changedSet), QString());
    // Saved once by known() and again below with its old title and state, so that the new title
    // found in the table later must come from the reply.
    auto oldVolume = known(idOf(changedVolume), idOf(changedSet));
    oldVolume->title = QStringLiteral("옛 제목");
    oldVolume->cellType = CorePurchaseInfo::Installed;
    ASSERT_TRUE(db().SaveBookClubInfo(*oldVolume));

    store.setReply(ClubListPath, FakeStore::Reply::json(
                                     QByteArray(R"({"resultCode":"100","storeId":"mivo_paxel","userNo":"U-77","ebookList":[)")
                                     + setWithGone + "," + newSet + "," + changedSet + "]}"));
    int replies = 0;
    m.GetBookClubListSyncToServer([&] { ++replies; }, [](const auto &error) { ADD_FAILURE() << error->str().toStdString(); });
    ASSERT_EQ(replies, 1);
    const auto rows = [this](const QString &where) { return countOf(QStringLiteral("BookClubInfo"), where); };

    // The deleted volume leaves its row, its record and its installed book.
    EXPECT_FALSE(m.m_BookClubList().contains(idOf(goneVolume)));
    EXPECT_EQ(rows(QStringLiteral("uniqueId = '%1'").arg(idOf(goneVolume))), 0);
    EXPECT_FALSE(m.m_BookList().contains(idOf(goneVolume)));

    // The new set's volumes are club titles in memory and stored under their
    // set, so that the set still has them after a restart.
    for (const QByteArray &volume : {newVolume1, newVolume2}) {
        SCOPED_TRACE(idOf(volume).toStdString());
        EXPECT_TRUE(m.m_BookClubList().value(idOf(volume)));
        // The parentCode must be in the row itself, since after a restart it is what ties a volume
        // to its set.
        EXPECT_EQ(rows(QStringLiteral("uniqueId = '%1' AND parentCode = '%2'").arg(idOf(volume), idOf(newSet))), 1);
    }
    // Reads the table into new records, as a start of the application would. Two volumes with the
    // set's id as parentCode are expected, and the set's own row does not count.
    const auto reloaded = db().LoadBookClubInfo();
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(std::count_if(reloaded->cbegin(), reloaded->cend(),
                            [&](const auto &record) { return record->parentCode == idOf(newSet); }),
              2);

    // The changed volume replaces the known one and keeps its download state.
    const auto fresh = m.m_BookClubList().value(idOf(changedVolume));
    ASSERT_TRUE(fresh);
    // A new object has taken the old one's place, so its installed state, checked below, has been
    // copied over from the old record.
    EXPECT_NE(fresh, oldVolume);
    EXPECT_EQ(fresh->title, QStringLiteral("새 제목"));
    EXPECT_EQ(fresh->cellType, CorePurchaseInfo::Installed);
    EXPECT_EQ(rows(QStringLiteral("uniqueId = '%1' AND title = '새 제목'").arg(idOf(changedVolume))), 1);
    EXPECT_EQ(countOf(QStringLiteral("PurchaseInfo")), 0) << "club volumes never reach the purchase table";
}

TEST_F(ListSyncTest, BookClubSynchronisationFromAWorkerOrWithoutBlocking)
{
    CoreDataManager &m = manager();
    auto a = signIn(QStringLiteral("mivo_paxel"), QStringLiteral("reader01"), QStringLiteral("U-77"));
    store.setReply(ClubListPath, FakeStore::Reply::json(
        R"({"resultCode":"100","storeId":"mivo_paxel","userNo":"U-77","ebookList":[{"productType":0,"productCode":8,
        "ebookCode":8,"sellerOrderCd":"C8","contentsType":"EPUB","saleType":3}]})"));
    bool done = false;
    bool onGui = false;
    m.GetBookClubListSyncToServerAsync(
        [&] {
            // The thread is noted inside the callback because it cannot be found out afterwards.
            onGui = Dispatch::isMainThread();
            done = true;
        },
        nullptr);
    // The call has to return before its success callback runs. A callback made inside the call
    // would already have set done.
    EXPECT_FALSE(done);
    ASSERT_TRUE(waitFor(done));
    EXPECT_TRUE(onGui);
    EXPECT_EQ(m.m_arrBookClubList().size(), 1);

    // The store would still send its good reply, so the error that follows comes from the
    // account's state and not from the reply.
    a->isRegistered = false;
    QString text;
    m.GetBookClubListSyncToServer(nullptr, [&](const std::shared_ptr<CoreError> &error) { text = error->str(); });
    EXPECT_EQ(text, QStringLiteral("등록되지 않거나 이용할 수 없는 사용자 입니다"));
}

TEST_F(ListSyncTest, EachReplyIsAppliedInTheModeOfItsOwnRequest)
{
    signIn(QStringLiteral("mivo_paxel"), QStringLiteral("reader01"), QStringLiteral("U-77"));
    signIn(QStringLiteral("books"), QStringLiteral("b01"), QStringLiteral("B-1"), QStringLiteral("2024-01-01 00:00:00"));
    stored(QStringLiteral("a-old"), QStringLiteral("mivo_paxel"));
    stored(QStringLiteral("b-keep"), QStringLiteral("books"));
    const QByteArray other = R"({"productType":0,"productCode":9,"ebookCode":9,"sellerOrderCd":"B9","contentsType":"EPUB",
        "saleType":1,"purchaseStatusCd":"U"})";
    // The queue follows the order of the requests, in which "books" comes first. That account has
    // a date and gets an incremental reply, while the other gets a full one. Applying both in one
    // mode would either lose b-keep or leave a-old behind.
    store.queueReply(PurchaseListPath, FakeStore::Reply::json(listReply("books", "B-1", "[" + other + "]")));
    store.queueReply(PurchaseListPath, FakeStore::Reply::json(listReply("mivo_paxel", "U-77", "[" + NewItem + "]")));

    const Outcome outcome = syncPurchases();
    EXPECT_EQ(outcome.replies, 1);
    EXPECT_TRUE(outcome.errors.isEmpty());
    // The two rows are b-keep, which the reply does not mention, and the new element. An element
    // with status U is added even though no such record was known.
    EXPECT_EQ(purchaseRows(QStringLiteral("storeId = 'books'")), 2) << "an incremental reply keeps the unchanged rows";
    EXPECT_TRUE(manager().m_PurchaseList().contains(QStringLiteral("b-keep")));
    EXPECT_TRUE(manager().m_PurchaseList().contains(idOf(other, QStringLiteral("books"), QStringLiteral("B-1"))));
    EXPECT_EQ(purchaseRows(QStringLiteral("uniqueId = 'a-old'")), 0) << "the full reply replaced its account's rows";
}

TEST_F(ListSyncTest, WithoutSignedInAccountNothingIsSent)
{
    const Outcome outcome = syncPurchases();
    // Having no account is a success with nothing to do: the success callback still runs once, so
    // the caller is not left waiting.
    EXPECT_EQ(outcome.replies, 1);
    EXPECT_TRUE(store.requests().isEmpty());
}
