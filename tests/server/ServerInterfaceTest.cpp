/*
 * Drives the calls of OrvelServerInterface against a FakeStore and checks what the store receives,
 * which block answers, on which thread, and what a failure looks like to the caller. The fixture
 * overrides the three server keys and shares its own alert service and account directory, so both
 * must be cleared again before the fixture dies. A table of Call records carries two tests through
 * the operations, while the remaining tests send hand-written replies to single operations.
 * Outcome records the answers. Asynchronous calls need the event loop to run before an Outcome can
 * be read, blocking ones have filled it when they return.
 */
#include "AlertService.h"
#include "Bundle.h"
#include "CoreBookInfo.h"
#include "Dispatch.h"
#include "FakeStore.h"
#include "MessageFixtures.h"
#include "OrvelAccountDirectory.h"
#include "OrvelDeviceDelete.h"
#include "OrvelReqBookClubCPInsert.h"
#include "OrvelRequestBookClubUserInfo.h"
#include "OrvelRequestCouponCheck.h"
#include "OrvelRequestDownloadDone.h"
#include "OrvelRequestDownloadUrl.h"
#include "OrvelRequestEbookSync.h"
#include "OrvelRequestGetFlatRateList.h"
#include "OrvelRequestGetPurchaseList.h"
#include "OrvelRequestHiddenProduct.h"
#include "OrvelRequestLastReadPageSync.h"
#include "OrvelRequestScrapSync.h"
#include "OrvelRequestSetFlatRateEBook.h"
#include "OrvelRequestUserDeviceAuth.h"
#include "OrvelRequestUserOneTimeAuth.h"
#include "OrvelResBookClubCPInsert.h"
#include "OrvelResponseAuthService.h"
#include "OrvelResponseBookClubUserInfo.h"
#include "OrvelResponseCouponCheck.h"
#include "OrvelResponseDownloadDone.h"
#include "OrvelResponseDownloadUrl.h"
#include "OrvelResponseEbookSync.h"
#include "OrvelResponseGetFlatRateList.h"
#include "OrvelResponseGetPurchaseList.h"
#include "OrvelResponseHiddenProduct.h"
#include "OrvelResponseLastReadPageSync.h"
#include "OrvelResponseScrapSync.h"
#include "OrvelResponseSetFlatRateEBook.h"
#include "OrvelServerConnection.h"
#include "OrvelServerInterface.h"
#include "OrvelUpdateQuery.h"

#include <QJsonDocument>
#include <QTest>

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <thread>

using namespace MessageFixtures;

namespace {

using Interface = OrvelServerInterface;

// The result code has to be present, because a platform reply without one ends as error -99999 in
// the tests below.
const QByteArray PlatformSuccess = R"({"resultCode":"100","resultMessage":"ok"})";
const QString PurchaseListPath = QStringLiteral("/Service/Product/ProductService/GetPurchaseList");

// The data manager's accounts, as the server interface reads them.
class TestAccounts : public OrvelAccountDirectory {
public:
    // Looks the account up without inserting anything, and answers an unknown store id with an
    // empty optional. The tests use "unknown" to reach that case.
    std::optional<CoreUserInfo> userInfoForStoreId(const QString &storeId) const override
    {
        const auto found = accounts.constFind(storeId);
        // The optional is spelled out so that both branches of the conditional have a common type;
        // a bare record and std::nullopt would not.
        return found == accounts.cend() ? std::nullopt : std::optional<CoreUserInfo>(*found);
    }
    // Keeps the map key and the record's own storeId equal. Adding a store id a second time
    // replaces its earlier account.
    void add(const QString &storeId, const QString &userId, const QString &userNo)
    {
        CoreUserInfo account;
        account.storeId = storeId;
        account.userId = userId;
        account.userNo = userNo;
        accounts.insert(storeId, account);
    }

    // Left public so that a test can remove an account halfway through and watch the replies lose
    // their user.
    QMap<QString, CoreUserInfo> accounts;
};

// What a call handed back, and how.
struct Outcome {
    // Counts only replies that carried a value. A null response leaves this at 0 and therefore
    // looks like no answer at all.
    int replies = 0;
    // Counts runs of the error block. Calls that report through an error out-parameter leave it at
    // 0 even when they fail.
    int errors = 0;
    // Starts true and is only ever combined with "and", so one block on another thread turns it
    // false for good. It is also true when no block ran, so it means something only together with
    // the counts.
    bool onGuiThread = true;
    // The latest failure, filled either by the error block or directly through the address handed
    // to calls that take an out-parameter.
    std::shared_ptr<PlatformError> error;

    int calls() const { return replies + errors; }
    // Takes the thread into account even for a reply without a value. Calls that return their
    // response pass through here too, so the same checks serve them.
    void replied(bool withValue)
    {
        replies += withValue ? 1 : 0;
        onGuiThread = onGuiThread && Dispatch::isMainThread();
    }
    template <class Response>
    Interface::ReplyHandler<Response> replyBlock()
    {
        // The block holds a pointer to this Outcome, which must stay in place and alive until the
        // last answer has arrived.
        return [this](const std::shared_ptr<Response> &response) { replied(response != nullptr); };
    }
    Interface::ErrorHandler errorBlock()
    {
        // Holds this Outcome by pointer just as the reply block does, and overwrites an earlier
        // failure, so the count tells whether there was more than one.
        return [this](const std::shared_ptr<PlatformError> &failure) {
            ++errors;
            error = failure;
            onGuiThread = onGuiThread && Dispatch::isMainThread();
        };
    }
};

// How a call delivers its answer. Asynchronous, Batch and Get return first and answer later
// through the event loop; Batch hands over one list for a group of requests. BlockingReturns gives
// the response back as its result with the error in an out-parameter, and BlockingBlocks runs a
// block before it returns. Get also selects an XML success reply and the checks for a request
// without a body.
enum class Mode { Asynchronous, Batch, BlockingReturns, BlockingBlocks, Get };

// Owns the store, the alerts and the accounts, so a test begins with fresh ones and no requests or
// accounts carry over from the one before.
class ServerInterfaceTest : public FixedComputerTest {
protected:
    void SetUp() override
    {
        FixedComputerTest::SetUp();
        store.overrideInfoKey(OrvelServerConnection::PlatformAPIServerKey);
        store.overrideInfoKey(OrvelServerConnection::StoreAPIServerKey);
        store.overrideInfoKey(OrvelServerConnection::UpdateServerKey, QStringLiteral("/update.xml"));
        AlertService::setShared(&alerts);
        // Two accounts with different users and numbers, so a reply labelled with the wrong
        // account is noticed.
        accounts.add(QStringLiteral("mivo_paxel"), QStringLiteral("reader01"), QStringLiteral("U-77"));
        accounts.add(QStringLiteral("books"), QStringLiteral("other01"), QStringLiteral("B-1"));
        OrvelAccountDirectory::setShared(&accounts);
    }
    void TearDown() override
    {
        // The shared objects are members of this fixture, so the global pointers are cleared here,
        // while the members still exist.
        OrvelAccountDirectory::setShared(nullptr);
        AlertService::setShared(nullptr);
        FixedComputerTest::TearDown();
    }

    static void waitForBlocks(const Outcome &outcome)
    {
        // Runs the event loop for up to ten seconds until a reply with a value or an error is
        // counted. A timeout is recorded as a failure but does not end the test, so the checks
        // after it still run.
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.calls() > 0; }, 10000)) << "no block was called";
        QTest::qWait(30);  // a second call would show here
    }

    FakeStore store;
    ScriptedAlertService alerts;
    TestAccounts accounts;
};

std::shared_ptr<CorePurchaseInfo> purchase()
{
    // A new record for each caller, so a test may set its ebookId without touching the requests of
    // others.
    auto record = std::make_shared<CorePurchaseInfo>();
    record->storeId = QStringLiteral("mivo_paxel");
    record->userNo = QStringLiteral("U-77");
    record->saleType = 1;
    return record;
}

std::shared_ptr<CoreBookInfo> book()
{
    // Matches the "mivo_paxel" account of the fixture in store id, user id and user number.
    auto record = std::make_shared<CoreBookInfo>();
    record->storeId = QStringLiteral("mivo_paxel");
    record->userNo = QStringLiteral("U-77");
    record->userId = QStringLiteral("reader01");
    record->ebookId = QStringLiteral("E0001");
    return record;
}

// One store call: what it sends, where, and how it is made.
struct Call {
    // Names the table row in the failure trace. Rows for the same function add a note in brackets
    // to tell them apart.
    const char *operation;
    // Used twice: the reply is registered under it, and the received request must carry it.
    QString path;
    // The expected query with its question mark, appended to the path as it stands. Empty means
    // that the target is the bare path.
    QByteArray query;
    // Whether the request must accept gzip. False is checked as well: the header must then not be
    // "gzip".
    bool gzip;
    Mode mode;
    QByteArray reply;
    // The very object that is sent, kept so that its dictionary can be compared with the body the
    // store received.
    std::shared_ptr<OrvelRequest> request;  // null for the update check
    // Starts the call and writes its answers into the given Outcome, which may happen only after
    // this function has returned.
    std::function<void(Outcome &)> send;
};

// Builds a fresh table with its own request objects. The lambdas share ownership of their
// requests, so these live on after this function returns and stay the same objects that the rows
// name as expected bodies.
QList<Call> everyCall()
{
    const QString store = QStringLiteral("mivo_paxel");
    const QString id = QStringLiteral("reader01");
    const QString number = QStringLiteral("U-77");
    // The calls under /digital are judged by "result" and "resultMsg" instead of a platform result
    // code; a "result" of "false" becomes an error in a later test.
    const QByteArray storeSuccess = R"({"success":true,"result":"true","resultMsg":"ok"})";
    auto auth = std::make_shared<OrvelRequestUserDeviceAuth>(store, id, QStringLiteral("secret"));
    auto oneTime = std::make_shared<OrvelRequestUserOneTimeAuth>(QStringLiteral("123456"));
    // Serves two rows, the batch call and the single call, which reach the same path with the same
    // body.
    auto list = std::make_shared<OrvelRequestGetPurchaseList>(store, id, number, QStringLiteral(""));
    auto done = std::make_shared<OrvelRequestDownloadDone>(purchase());
    auto address = std::make_shared<OrvelRequestDownloadUrl>(purchase());
    auto signOut = std::make_shared<OrvelDeviceDelete>(store, id, number, QString(), QString(), QString());
    // Serves two rows as well: one call returns the response, the other hands it to a block.
    auto position = std::make_shared<OrvelRequestLastReadPageSync>();
    position->setDefData(store, number, id, 0, QStringLiteral(""), 0, QStringLiteral(""), QStringLiteral("E0001"),
                         QStringLiteral("S"), 7);
    // Left without data, since the test only compares the received body with this object's own
    // dictionary.
    auto state = std::make_shared<OrvelRequestEbookSync>();
    auto hide = std::make_shared<OrvelRequestHiddenProduct>(store, number, QStringLiteral("2"), QStringLiteral("0"),
                                                            QStringLiteral("1"), QStringLiteral("0"),
                                                            QStringLiteral("2"), QStringLiteral("S"),
                                                            QStringLiteral("1"), QStringLiteral("E0001"));
    auto scraps = std::make_shared<OrvelRequestScrapSync>();
    scraps->setScrapList(*book(), QStringLiteral("S"), {});
    auto member = std::make_shared<OrvelRequestBookClubUserInfo>(number);
    auto clubCoupon = std::make_shared<OrvelReqBookClubCPInsert>(number, QStringLiteral("BC-1"));
    auto coupon = std::make_shared<OrvelRequestCouponCheck>(store, id, number, QStringLiteral("CP-1"));
    auto clubList = std::make_shared<OrvelRequestGetFlatRateList>(store, id, number, 0, QStringLiteral(""));
    auto select = std::make_shared<OrvelRequestSetFlatRateEBook>(store, number, 42, true);
    // Differs from the request above only in its last argument, and that flag alone moves the call
    // from SetFlatRateEbookSelect to SetFlatRateEbookDeSelect.
    auto deselect = std::make_shared<OrvelRequestSetFlatRateEBook>(store, number, 42, false);
    // One account and version 1.0.1007, so the target expected below is
    // /update.xml?usrid=mivo_paxel:reader01;&old=1.0.1007, with a semicolon even after a single
    // account.
    const QString query = OrvelUpdateQuery::queryText({{store, id}}, QStringLiteral("1.0.1007"));

    const QString auths = QStringLiteral("/Service/Authentication/AuthService/");
    const QString products = QStringLiteral("/Service/Product/ProductService/");
    const QString syncs = QStringLiteral("/Service/Synchronization/SyncService/");
    // In this table the paths with ".svc" belong to exactly those calls that must accept gzip.
    const QString productsSvc = QStringLiteral("/Service/Product/ProductService.svc/");
    // The values of a row are matched to the fields of Call by position, so the order here must
    // follow the declaration.
    return {
        {"requestAuth (password)", auths + "RequestUserDeviceAuth", {}, false, Mode::Asynchronous, PlatformSuccess, auth,
         [auth](Outcome &o) { Interface::requestAuth(*auth, o.replyBlock<OrvelResponseAuthService>(), o.errorBlock()); }},
        {"requestAuth (one-time number)", auths + "RequestUserOneTimeAuth", {}, false, Mode::Asynchronous,
         PlatformSuccess, oneTime,
         [oneTime](Outcome &o) {
             Interface::requestAuth(*oneTime, o.replyBlock<OrvelResponseAuthService>(), o.errorBlock());
         }},
        {"requestSyncProduct", PurchaseListPath, {}, false, Mode::Batch, PlatformSuccess, list,
         [list](Outcome &o) {
             Interface::requestSyncProduct({list}, [&o](const QList<Interface::PurchaseListEntry> &entries) {
                 // One request must give one entry. The entry may hold a response or an error and
                 // counts as a reply either way, which is why the failure test also expects one
                 // reply from the batch.
                 o.replied(entries.size() == 1);
             });
         }},
        {"requestDownLoadDone", QStringLiteral("/Service/License/LicenseService/SetDownloadSuccess"), {}, false,
         Mode::Asynchronous, PlatformSuccess, done,
         [done](Outcome &o) {
             Interface::requestDownLoadDone(*done, o.replyBlock<OrvelResponseDownloadDone>(), o.errorBlock());
         }},
        {"requestDownloadUrl", QStringLiteral("/Service/License/LicenseService/GetDownloadUrl"), {}, false,
         Mode::Asynchronous, PlatformSuccess, address,
         [address](Outcome &o) {
             Interface::requestDownloadUrl(*address, o.replyBlock<OrvelResponseDownloadUrl>(), o.errorBlock());
         }},
        {"requestDeleteDevice", auths + "RequestUserDeviceDelete", {}, false, Mode::Asynchronous, PlatformSuccess,
         signOut,
         [signOut](Outcome &o) {
             Interface::requestDeleteDevice(*signOut, o.replyBlock<OrvelResponse>(), o.errorBlock());
         }},
        {"requestSyncLastReadPageSync", syncs + "RequestLastReadPageSync", {}, false, Mode::BlockingReturns,
         PlatformSuccess, position,
         [position](Outcome &o) { o.replied(Interface::requestSyncLastReadPageSync(*position, &o.error) != nullptr); }},
        {"requestEbookSync", syncs + "RequestSelectedEbookSync", {}, false, Mode::BlockingReturns, PlatformSuccess,
         state, [state](Outcome &o) { o.replied(Interface::requestEbookSync(*state, &o.error) != nullptr); }},
        {"requestHiddenProduct", products + "RequestHiddenProduct", {}, false, Mode::BlockingReturns, PlatformSuccess,
         hide, [hide](Outcome &o) { o.replied(Interface::requestHiddenProduct(*hide, &o.error) != nullptr); }},
        {"requestScrapSync", syncs + "RequestScrapSync", {}, false, Mode::BlockingBlocks, PlatformSuccess, scraps,
         [scraps](Outcome &o) {
             Interface::requestScrapSync(*scraps, o.replyBlock<OrvelResponseScrapSync>(), o.errorBlock());
         }},
        {"requestBookClubUserCheck", QStringLiteral("/digital/Order/BookClubUserInfo"), {}, false, Mode::BlockingBlocks,
         storeSuccess, member,
         [member](Outcome &o) {
             Interface::requestBookClubUserCheck(*member, o.replyBlock<OrvelResponseBookClubUserInfo>(), o.errorBlock());
         }},
        {"requestBookClubCheck", QStringLiteral("/digital/Coupon/BookClubCoupInsert"), {}, false, Mode::BlockingBlocks,
         storeSuccess, clubCoupon,
         [clubCoupon](Outcome &o) {
             Interface::requestBookClubCheck(*clubCoupon, o.replyBlock<OrvelResBookClubCPInsert>(), o.errorBlock());
         }},
        {"requestOrvelCouponCheck", QStringLiteral("/Service/Authentication/AuthService.svc/RequestOrvelCouponRegist"),
         {}, true, Mode::BlockingBlocks, PlatformSuccess, coupon,
         [coupon](Outcome &o) {
             Interface::requestOrvelCouponCheck(*coupon, o.replyBlock<OrvelResponseCouponCheck>(), o.errorBlock());
         }},
        {"requestSyncBookClubList", productsSvc + "GetUserFlatRateList", "?compression=1", true, Mode::BlockingBlocks,
         PlatformSuccess, clubList,
         [clubList](Outcome &o) {
             Interface::requestSyncBookClubList(*clubList, o.replyBlock<OrvelResponseGetFlatRateList>(), o.errorBlock());
         }},
        {"requestSetFlatRateEBookSelect (select)", productsSvc + "SetFlatRateEbookSelect", {}, true,
         Mode::BlockingBlocks, PlatformSuccess, select,
         [select](Outcome &o) {
             Interface::requestSetFlatRateEBookSelect(*select, o.replyBlock<OrvelResponseSetFlatRateEBook>(),
                                                      o.errorBlock());
         }},
        {"requestSetFlatRateEBookSelect (give back)", productsSvc + "SetFlatRateEbookDeSelect", {}, true,
         Mode::BlockingBlocks, PlatformSuccess, deselect,
         [deselect](Outcome &o) {
             Interface::requestSetFlatRateEBookSelect(*deselect, o.replyBlock<OrvelResponseSetFlatRateEBook>(),
                                                      o.errorBlock());
         }},
        {"requestUpdateCheck", QStringLiteral("/update.xml"), "?usrid=mivo_paxel:reader01;&old=1.0.1007", false,
         Mode::Get, "<UPDATE><RESULT>0</RESULT></UPDATE>", nullptr,
         [query](Outcome &o) {
             // The XML arrives as a map whose key is the root element, so finding "UPDATE" shows
             // that the reply was parsed.
             Interface::requestUpdateCheck(query, [&o](const QVariantMap &reply) { o.replied(reply.contains("UPDATE")); },
                                           o.errorBlock());
         }},
        {"requestProduct", PurchaseListPath, {}, false, Mode::Asynchronous, PlatformSuccess, list,
         [list](Outcome &o) {
             Interface::requestProduct(*list, o.replyBlock<OrvelResponseGetPurchaseList>(), o.errorBlock());
         }},
        {"requestSyncLastReadPage", syncs + "RequestLastReadPageSync", {}, false, Mode::BlockingBlocks, PlatformSuccess,
         position,
         [position](Outcome &o) {
             Interface::requestSyncLastReadPage(*position, o.replyBlock<OrvelResponseLastReadPageSync>(), o.errorBlock());
         }},
    };
}

} // namespace

// Sends the table rows one after another with a success reply and checks first how the answer came
// back, then what the store received.
TEST_F(ServerInterfaceTest, EveryCallReachesItsServiceInItsMode)
{
    for (const Call &call : everyCall()) {
        SCOPED_TRACE(call.operation);
        // Forgets the requests of earlier rows, so that the size check below counts this call
        // alone.
        store.clearRequests();
        // Registered again for each row, because several rows share a path and the format of the
        // reply depends on the mode.
        store.setReply(call.path, call.mode == Mode::Get ? FakeStore::Reply::xml(call.reply)
                                                          : FakeStore::Reply::json(call.reply));
        Outcome outcome;
        call.send(outcome);
        const bool blocking = call.mode == Mode::BlockingReturns || call.mode == Mode::BlockingBlocks;
        if (blocking) {
            // Checked before the event loop runs again, so an answer that was merely queued would
            // be counted as missing.
            EXPECT_EQ(outcome.calls(), 1) << "a blocking call is answered before it returns";
        } else {
            // Catches a block that is run from inside the call itself, which callers of an
            // asynchronous call do not expect.
            EXPECT_EQ(outcome.calls(), 0) << "the call returns before it is answered";
            waitForBlocks(outcome);
        }
        EXPECT_EQ(outcome.replies, 1);
        EXPECT_EQ(outcome.errors, 0);
        EXPECT_TRUE(outcome.onGuiThread);

        const QList<FakeStore::Request> received = store.requests();
        // Guards first() below, which needs a non-empty list. A failure here ends the test, and
        // later rows are not tried.
        ASSERT_EQ(received.size(), 1);
        const FakeStore::Request &sent = received.first();
        EXPECT_EQ(sent.path, call.path.toUtf8());
        // Path and query as one string, for example
        // /Service/Product/ProductService.svc/GetUserFlatRateList?compression=1. This also catches
        // a query that should not be there.
        EXPECT_EQ(sent.target, call.path.toUtf8() + call.query);
        EXPECT_EQ(sent.header("User-Agent"), "Orvel Tarno for MAC");
        // Compares two truth values, so both a missing and an unwanted gzip header fail.
        EXPECT_EQ(sent.header("Accept-Encoding") == "gzip", call.gzip);
        if (call.mode == Mode::Get) {
            EXPECT_EQ(sent.method, "GET");
            // The update check has no request object, so the body comparison further down would
            // dereference null.
            continue;
        }
        EXPECT_EQ(sent.method, "POST");
        EXPECT_EQ(sent.header("Content-Type"), "application/json; charset=utf-8");
        // Compared as parsed JSON, so spacing and key order in the body play no part.
        EXPECT_EQ(sent.json(), asJson(call.request->dictionary()));
    }
    EXPECT_TRUE(alerts.shown.isEmpty()) << "every call handles its own errors";
}

// Answers the same rows with a failure and checks that the error reaches the caller and that no
// alert is shown.
TEST_F(ServerInterfaceTest, EveryCallHandsItsFailureToTheCaller)
{
    for (const Call &call : everyCall()) {
        SCOPED_TRACE(call.operation);
        // Carries two codes on purpose, HTTP status 503 and result code -300. The error must
        // report 503, so the status takes precedence over the body.
        store.setReply(call.path, FakeStore::Reply::json(R"({"resultCode":"-300","resultMessage":"실패"})", 503));
        Outcome outcome;
        call.send(outcome);
        if (call.mode == Mode::Asynchronous || call.mode == Mode::Get)
            waitForBlocks(outcome);
        // Handled apart because the batch has no error block; a failed request becomes an entry of
        // its list.
        if (call.mode == Mode::Batch) {
            waitForBlocks(outcome);
            EXPECT_EQ(outcome.replies, 1) << "the batch delivers its list, failures inside";
            continue;
        }
        EXPECT_EQ(outcome.replies, 0);
        // Calls that return their response put the error into the out-parameter and never run the
        // error block, so their count stays 0 and only the error object is checked.
        if (call.mode != Mode::BlockingReturns) {
            EXPECT_EQ(outcome.errors, 1);
        }
        ASSERT_NE(outcome.error, nullptr);
        EXPECT_EQ(outcome.error->code(), 503);
    }
    EXPECT_TRUE(alerts.shown.isEmpty());
}

// Makes a blocking call from a worker thread and expects the block there, not on the main thread.
// The second half covers calls whose result is the return value.
TEST_F(ServerInterfaceTest, BlockingCallsAnswerOnTheirOwnThread)
{
    store.setReply(QStringLiteral("/Service/Synchronization/SyncService/RequestScrapSync"),
                   FakeStore::Reply::json(PlatformSuccess));
    OrvelRequestScrapSync request;
    request.setScrapList(*book(), QStringLiteral("S"), {});
    int replies = 0;
    std::thread::id answeredOn;
    // The main thread waits in join() and runs no event loop meanwhile, so the call has to
    // complete without it. The join also makes the worker's writes to the captured locals visible
    // before they are read below.
    std::thread worker([&] {
        Interface::requestScrapSync(
            request,
            [&](const std::shared_ptr<OrvelResponseScrapSync> &) {
                ++replies;
                answeredOn = std::this_thread::get_id();
            },
            nullptr);
        // Checked on the worker directly after the call, which shows that the block ran before the
        // call returned.
        EXPECT_EQ(replies, 1);
        EXPECT_EQ(answeredOn, std::this_thread::get_id());
    });
    worker.join();
    EXPECT_EQ(replies, 1);

    // Without an error out-parameter a failure returns nothing and reports nothing.
    store.setReply(QStringLiteral("/Service/Product/ProductService/RequestHiddenProduct"),
                   FakeStore::Reply::json(R"({"resultMessage":"no code"})"));
    // Ten empty arguments are enough, as the outcome depends on the reply and not on what is sent.
    const OrvelRequestHiddenProduct hide({}, {}, {}, {}, {}, {}, {}, {}, {}, {});
    EXPECT_EQ(Interface::requestHiddenProduct(hide, nullptr), nullptr);
    std::shared_ptr<PlatformError> error;
    EXPECT_EQ(Interface::requestHiddenProduct(hide, &error), nullptr);
    ASSERT_NE(error, nullptr);
    // The reply arrived but had no result code, and this is the code given for that.
    EXPECT_EQ(error->code(), -99999);
}

// Sends three accounts in one batch, a success, a failure and an account the directory does not
// know, and expects one list with the entries in the order of the requests.
TEST_F(ServerInterfaceTest, PurchaseListBatchLabelsEachAccount)
{
    // Queued replies are used up in order, so this one answers the first request, the -101 the
    // second and the "unknown" store the third. That pairing holds only while the batch sends in
    // the caller's order, which the end of the test checks.
    store.queueReply(PurchaseListPath, FakeStore::Reply::json(R"({"resultCode":"100","storeId":"books","userNo":"B-1",
        "ebookList":[{"productType":0,"productCode":5,"title":"책","contentsType":"EPUB"}]})"));
    store.queueReply(PurchaseListPath, FakeStore::Reply::json(R"({"resultCode":"-101","resultMessage":"없음"})"));
    store.queueReply(PurchaseListPath, FakeStore::Reply::json(R"({"resultCode":"100","storeId":"unknown"})"));
    const QList<std::shared_ptr<OrvelRequestGetPurchaseList>> requests = {
        std::make_shared<OrvelRequestGetPurchaseList>(QStringLiteral("books"), QStringLiteral("other01"),
                                                      QStringLiteral("B-1"), QStringLiteral("")),
        std::make_shared<OrvelRequestGetPurchaseList>(QStringLiteral("mivo_paxel"), QStringLiteral("reader01"),
                                                      QStringLiteral("U-77"), QStringLiteral("2024-05-01 09:00:00")),
        std::make_shared<OrvelRequestGetPurchaseList>(QStringLiteral("unknown"), QStringLiteral("x"),
                                                      QStringLiteral("X-1"), QStringLiteral("")),
    };
    QList<Interface::PurchaseListEntry> entries;
    int calls = 0;
    Interface::requestSyncProduct(requests, [&](const QList<Interface::PurchaseListEntry> &list) {
        entries = list;
        ++calls;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls > 0; }, 10000));
    // Keeps the event loop running a little longer, so a second delivery of the list would raise
    // the count before it is checked.
    QTest::qWait(30);
    EXPECT_EQ(calls, 1);
    // Must hold before the entries are indexed below.
    ASSERT_EQ(entries.size(), 3);

    // An entry is either a response or an error. The alternative is asserted first, because
    // std::get throws when the other one is held.
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<OrvelResponseGetPurchaseList>>(entries[0]));
    const auto &first = std::get<std::shared_ptr<OrvelResponseGetPurchaseList>>(entries[0]);
    EXPECT_EQ(first->userId(), "other01") << "the account stored under the reply's store id";
    ASSERT_EQ(first->ebookList().size(), 1);
    // The user is written into the books too, not only into the response. The reply names no user,
    // so "other01" must come from elsewhere.
    EXPECT_EQ(first->ebookList()[0]->userId, "other01");

    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<CoreError>>(entries[1]));
    const auto &failure = std::get<std::shared_ptr<CoreError>>(entries[1]);
    // The failed reply names no store, so the label that tells the caller which account failed
    // must come from the request.
    EXPECT_EQ(failure->str(), "mivo_paxel");
    ASSERT_NE(failure->error(), nullptr);
    EXPECT_EQ(failure->error()->code(), -101);

    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<OrvelResponseGetPurchaseList>>(entries[2]));
    // The request named user "x", yet the response has none: the batch takes the user from the
    // directory and does not fall back to the request.
    EXPECT_TRUE(std::get<std::shared_ptr<OrvelResponseGetPurchaseList>>(entries[2])->userId().isNull());

    const QList<FakeStore::Request> sent = store.requests();
    ASSERT_EQ(sent.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(sent[i].json()["storeId"].toString(), requests[i]->storeId()) << "sent in the caller's order";
}

// Checks how book club replies get their user, store and number, first with the account present,
// then with it removed, and last without a directory.
TEST_F(ServerInterfaceTest, BookClubRepliesCarryTheStoreAccount)
{
    // Names the store and the number but no user, so the "reader01" expected below can only be
    // added on this side.
    store.setReply(QStringLiteral("/Service/Product/ProductService.svc/GetUserFlatRateList"),
                   FakeStore::Reply::json(R"({"resultCode":"100","storeId":"mivo_paxel","userNo":"U-77",
                       "ebookList":[{"productType":0,"productCode":8,"title":"북클럽 책","contentsType":"EPUB"}]})"));
    // The book claims store "x" and number "y". Both must be replaced by the values of the
    // request, "mivo_paxel" and "U-77".
    store.setReply(QStringLiteral("/Service/Product/ProductService.svc/SetFlatRateEbookSelect"),
                   FakeStore::Reply::json(R"({"resultCode":"100",
                       "ebookList":[{"productType":0,"productCode":8,"storeId":"x","userNo":"y","contentsType":"EPUB"}]})"));
    const OrvelRequestGetFlatRateList list(QStringLiteral("mivo_paxel"), QStringLiteral("reader01"),
                                           QStringLiteral("U-77"), 0, QStringLiteral(""));
    const OrvelRequestSetFlatRateEBook select(QStringLiteral("mivo_paxel"), QStringLiteral("U-77"), 8, true);

    std::shared_ptr<OrvelResponseGetFlatRateList> titles;
    // A blocking call, so the variable is filled when the next line runs and no waiting is needed.
    // The null error block is accepted here.
    Interface::requestSyncBookClubList(list, [&](const auto &response) { titles = response; }, nullptr);
    ASSERT_NE(titles, nullptr);
    EXPECT_EQ(titles->userId(), "reader01");
    ASSERT_EQ(titles->ebookList().size(), 1);
    EXPECT_EQ(titles->ebookList()[0]->userId, "reader01");

    std::shared_ptr<OrvelResponseSetFlatRateEBook> selected;
    Interface::requestSetFlatRateEBookSelect(select, [&](const auto &response) { selected = response; }, nullptr);
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->userId(), "reader01");
    ASSERT_EQ(selected->ebookList().size(), 1);
    EXPECT_EQ(selected->ebookList()[0]->storeId, "mivo_paxel");
    EXPECT_EQ(selected->ebookList()[0]->userNo, "U-77");

    // Without the store account the calls still go out, and the replies name no user.
    accounts.accounts.remove(QStringLiteral("mivo_paxel"));
    // Reuses the variable of the first round. It still holds "reader01", so the check that follows
    // passes only if a new response arrived.
    Interface::requestSyncBookClubList(list, [&](const auto &response) { titles = response; }, nullptr);
    EXPECT_TRUE(titles->userId().isNull());
    Interface::requestSetFlatRateEBookSelect(select, [&](const auto &response) { selected = response; }, nullptr);
    EXPECT_TRUE(selected->userId().isNull());
    // Two list calls and two select calls since the test began; a missing account must not keep a
    // request from going out.
    EXPECT_EQ(store.requests().size(), 4);

    // Goes one step further than a missing account: there is no directory to ask at all, and the
    // reply must still come through.
    OrvelAccountDirectory::setShared(nullptr);
    Interface::requestSyncBookClubList(list, [&](const auto &response) { titles = response; }, nullptr);
    EXPECT_TRUE(titles->userId().isNull()) << "before the data manager is there";
}

// Checks how fields of the replies appear in the response objects, for calls that are answered
// later and therefore awaited one by one.
TEST_F(ServerInterfaceTest, RepliesBecomeTheirResponses)
{
    store.setReply(QStringLiteral("/Service/Authentication/AuthService/RequestUserDeviceAuth"),
                   FakeStore::Reply::json(R"({"resultCode":"100","storeId":"mivo_paxel","userId":"reader01",
                       "userNo":77,"firstLoginMsg":"환영합니다"})"));
    store.setReply(QStringLiteral("/Service/Authentication/AuthService/RequestUserDeviceDelete"),
                   FakeStore::Reply::json(R"({"resultCode":0,"resultMessage":"이미 해제"})"));
    store.setReply(PurchaseListPath, FakeStore::Reply::json(R"({"resultCode":"100","storeId":"mivo_paxel"})"));

    std::shared_ptr<OrvelResponseAuthService> signedIn;
    // The request is a temporary that is gone after this statement, before the reply is delivered,
    // so the call has to take what it needs from it right away.
    Interface::requestAuth(OrvelRequestUserDeviceAuth(QStringLiteral("mivo_paxel"), QStringLiteral("reader01"),
                                                      QStringLiteral("pw")),
                           [&](const auto &response) { signedIn = response; }, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return signedIn != nullptr; }, 10000));
    EXPECT_EQ(signedIn->userId().toString(), "reader01");
    // The reply holds the number 77, not the text "77", and the comparison as a JSON value would
    // fail if it had been turned into a string.
    EXPECT_EQ(QJsonValue::fromVariant(signedIn->userNo()), QJsonValue(77)) << "taken as the reply holds it";
    EXPECT_EQ(signedIn->fistLoginMsg().toString(), "환영합니다");
    // The reply did carry "100", but this response leaves its result code unset, so callers cannot
    // read the success from it.
    EXPECT_TRUE(signedIn->resultCode().isNull());

    // A result code of 0 is no error, but no success either.
    std::shared_ptr<OrvelResponse> signedOut;
    Interface::requestDeleteDevice(OrvelDeviceDelete(QStringLiteral("mivo_paxel"), QStringLiteral("reader01"),
                                                     QStringLiteral("U-77"), {}, {}, {}),
                                   [&](const auto &response) { signedOut = response; }, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return signedOut != nullptr; }, 10000));
    // Sent as the number 0 and read back as text, so numeric and quoted codes look the same to the
    // caller.
    EXPECT_EQ(signedOut->resultCode(), "0");
    EXPECT_FALSE(signedOut->isSuccess());

    // The single-account list call labels its reply with the request's user.
    std::shared_ptr<OrvelResponseGetPurchaseList> listed;
    // The directory knows this store's user as "reader01", so asking for "someone" shows which
    // source wins. The batch call does the opposite and uses the directory.
    Interface::requestProduct(OrvelRequestGetPurchaseList(QStringLiteral("mivo_paxel"), QStringLiteral("someone"),
                                                          QStringLiteral("U-77"), QStringLiteral("")),
                              [&](const auto &response) { listed = response; }, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed != nullptr; }, 10000));
    EXPECT_EQ(listed->userId(), "someone");
}

TEST_F(ServerInterfaceTest, StoreCallsFollowTheStoreRules)
{
    // Delivered as an ordinary JSON reply without a platform result code. The "result" of "false"
    // alone makes it an error, with code -1 and the store's message as its description.
    store.setReply(QStringLiteral("/digital/Coupon/BookClubCoupInsert"),
                   FakeStore::Reply::json(R"({"result":"false","resultMsg":"이미 등록된 쿠폰"})"));
    Outcome outcome;
    Interface::requestBookClubCheck(OrvelReqBookClubCPInsert(QStringLiteral("U-77"), QStringLiteral("BC-1")),
                                    outcome.replyBlock<OrvelResBookClubCPInsert>(), outcome.errorBlock());
    EXPECT_EQ(outcome.replies, 0);
    // The count is already final, as this call blocks. It is asserted because the error is
    // dereferenced next.
    ASSERT_EQ(outcome.errors, 1);
    EXPECT_EQ(outcome.error->code(), -1);
    EXPECT_EQ(outcome.error->localizedDescription(), "이미 등록된 쿠폰");
}

// Runs one operation through the kinds of result code: 100 as text or number succeeds, 0 is a
// reply without success, and a negative or missing code goes to the error block.
TEST_F(ServerInterfaceTest, DownloadAddressReplyFollowsThePlatformRules)
{
    const QString path = QStringLiteral("/Service/License/LicenseService/GetDownloadUrl");
    const OrvelRequestDownloadUrl request(purchase());
    // Which columns count depends on the row: errorCode is read only when no reply is expected,
    // success and address only when one is. A null address means that the response must have none.
    const struct {
        const char *name;
        QByteArray reply;
        bool replied;
        bool success;
        const char *address;
        int errorCode;
    } cases[] = {
        {"address given", R"({"resultCode":"100","resultMessage":"ok","downloadUrl":"https://cdn.example/b/1.epub"})",
         true, true, "https://cdn.example/b/1.epub", 0},
        {"numeric result code", R"({"resultCode":100,"downloadUrl":"https://cdn.example/b/2.pdf"})", true, true,
         "https://cdn.example/b/2.pdf", 0},
        {"result code 0 is no error but no success", R"({"resultCode":"0","resultMessage":"none"})", true, false,
         nullptr, 0},
        {"negative result code is an error", R"({"resultCode":"-201","resultMessage":"not bought"})", false, false,
         nullptr, -201},
        {"missing result code is an error", R"({"downloadUrl":"https://cdn.example/b/3.epub"})", false, false, nullptr,
         -99999},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        store.setReply(path, FakeStore::Reply::json(c.reply));
        std::shared_ptr<OrvelResponseDownloadUrl> response;
        Outcome outcome;
        // Uses its own block instead of replyBlock, because the response itself is needed
        // afterwards and Outcome only counts it.
        Interface::requestDownloadUrl(
            request,
            [&](const std::shared_ptr<OrvelResponseDownloadUrl> &answer) {
                response = answer;
                outcome.replied(answer != nullptr);
            },
            outcome.errorBlock());
        waitForBlocks(outcome);
        // Asserted, since the checks below dereference the response, which is null when the error
        // block was called instead.
        ASSERT_EQ(outcome.replies, c.replied ? 1 : 0);
        EXPECT_TRUE(outcome.onGuiThread);
        if (!c.replied) {
            ASSERT_NE(outcome.error, nullptr);
            EXPECT_EQ(outcome.error->code(), c.errorCode);
            continue;
        }
        // Separates a reply from a success: for code "0" the reply block runs, yet isSuccess() is
        // false.
        EXPECT_EQ(response->isSuccess(), c.success);
        if (c.address)
            EXPECT_EQ(response->downloadUrl(), QString::fromLatin1(c.address));
        else
            EXPECT_TRUE(response->downloadUrl().isNull());
    }
    EXPECT_TRUE(alerts.shown.isEmpty());
}

// Tests the behaviour of the fake store that download tests can build on: addresses by book,
// queued replies before them, and an error for a book it was not told about.
TEST_F(ServerInterfaceTest, FakeStoreAnswersEachBookWithItsOwnAddress)
{
    // One address without a host and one complete one. The first comes back with the store's base
    // URL in front, the second unchanged.
    store.setDownloadAddress(QStringLiteral("E-1"), QStringLiteral("/books/one.epub"));
    store.setDownloadAddress(QStringLiteral("E-2"), QStringLiteral("https://cdn.example/two.pdf"));
    // Used up by the first request on this path, whichever book that asks for.
    store.queueReply(QStringLiteral("/Service/License/LicenseService/GetDownloadUrl"),
                     FakeStore::Reply::json(R"({"resultCode":"-1","resultMessage":"busy"})", 500));
    // Asks for one book and waits for the answer, so that requests go out strictly one after
    // another and the queued reply meets the first. Returns the address, or "<error>" if the error
    // block ran.
    const auto ask = [](const QString &ebookId) {
        auto record = purchase();
        record->ebookId = ebookId;
        QString address;
        int errors = 0;
        Interface::requestDownloadUrl(
            OrvelRequestDownloadUrl(record), [&](const auto &response) { address = response->downloadUrl(); },
            [&](const auto &) { ++errors; });
        // The blocks write to locals of this lambda, so it must not return before one of them has
        // run. An address that is still null counts as no answer yet.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !address.isNull() || errors > 0; }, 10000));
        return errors > 0 ? QStringLiteral("<error>") : address;
    };
    EXPECT_EQ(ask(QStringLiteral("E-1")), "<error>") << "a queued reply goes first";
    // The same book as before, now answered with its address, which shows that the queued reply
    // served one request only.
    EXPECT_EQ(ask(QStringLiteral("E-1")), store.baseUrl() + "/books/one.epub");
    EXPECT_EQ(ask(QStringLiteral("E-2")), "https://cdn.example/two.pdf");
    EXPECT_EQ(ask(QStringLiteral("E-3")), "<error>") << "an unknown book";
}
