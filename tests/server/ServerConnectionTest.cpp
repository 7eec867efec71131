/*
 * Runs real connections against a local fake store and checks both ends: the result the caller
 * gets and the request the server recorded. The fixture points the configured server addresses at
 * that store and installs a scripted alert service, so a test sets its replies, sends, and then
 * looks. Blocking calls return a map and fill in an error; asynchronous ones go through sendAsync,
 * which runs the event loop until a block is called. A derived fixture sends replies that pass the
 * size cap and checks that they are refused early and without using much memory.
 */
#include "AlertService.h"
#include "Bundle.h"
#include "Dispatch.h"
#include "FakeStore.h"
#include "ResourceMeters.h"
#include "OrvelNetworkThread.h"
#include "OrvelRequest.h"
#include "OrvelServerConnection.h"
#include "OrvelServerError.h"
#include "OrvelUpdateQuery.h"
#include "TestEnvironment.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QTest>

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <zlib.h>

using namespace std::chrono_literals;

namespace {

using namespace ResourceMeters;

// Serves both as the path a connection asks for and as the key under which the fake store keeps
// its reply, so the two cannot drift apart.
const QString PurchaseList = QStringLiteral("/Service/Product/ProductService/GetPurchaseList");
// A body that passes the platform rules. Sent with a failing status, it shows that the status
// caused the error and not the content.
const QByteArray Success = R"({"resultCode":"100","resultMessage":"ok"})";

// A gzip body of `size` zero bytes, made a megabyte at a time.
QByteArray gzipOfZeros(qint64 size)
{
    // Zeroed so that the allocator fields are null, which makes zlib use its own allocation
    // functions.
    z_stream stream{};
    // Adding 16 to the window bits asks zlib for a gzip header and trailer instead of its own
    // format.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    const QByteArray zeros(1024 * 1024, '\0');
    QByteArray out;
    char buffer[64 * 1024];
    // The loop is left through the break after the last piece. It also runs once for a size of 0,
    // so that Z_FINISH still writes a complete, empty gzip stream. 256 MiB takes 256 rounds, the
    // last one with exactly one megabyte left.
    for (qint64 left = size; left >= 0; left -= zeros.size()) {
        const bool last = left <= zeros.size();
        // next_in is not const in zlib's default interface; deflate only reads from it.
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.constData()));
        stream.avail_in = uInt(last ? left : zeros.size());
        // A full output buffer may mean that more output is waiting, so deflate is called again
        // until it leaves some room. Stopping earlier would lose bytes, including the end of the
        // stream.
        do {
            stream.next_out = reinterpret_cast<Bytef *>(buffer);
            stream.avail_out = sizeof buffer;
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            out.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
        } while (stream.avail_out == 0);
        if (last)
            break;
    }
    deflateEnd(&stream);
    return out;
}

class ServerConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The first two keys get the store's bare address, and the connections add their paths.
        // The update key holds a complete address with its path, because the update check uses the
        // value as it is.
        store.overrideInfoKey(OrvelServerConnection::PlatformAPIServerKey);
        store.overrideInfoKey(OrvelServerConnection::StoreAPIServerKey);
        store.overrideInfoKey(OrvelServerConnection::UpdateServerKey, QStringLiteral("/update.xml"));
        AlertService::setShared(&alerts);
    }
    void TearDown() override
    {
        // The shared service points to a member of this fixture, so it is cleared before the
        // member goes away. TearDown also runs after a failed ASSERT.
        AlertService::setShared(nullptr);
        // The limit is shared by all connections. Without this, the short limit of one test would
        // carry over into the next.
        OrvelServerConnection::setSynchronousWaitLimit(30s);
    }

    static FakeStore::Reply fixture(const QString &name)
    {
        return FakeStore::Reply::file(TestEnvironment::fixturesPath() + QStringLiteral("/server/") + name);
    }

    // Sends asynchronously and waits for whichever block is called.
    struct Outcome {
        std::optional<QVariantMap> reply;
        std::shared_ptr<PlatformError> error;
        // Counts both blocks together, so 1 means that exactly one of them ran, and ran once.
        int calls = 0;
        bool onGuiThread = false;
    };
    Outcome sendAsync(const std::shared_ptr<OrvelServerConnection> &connection, bool get = false)
    {
        // Shared with the blocks and not captured by reference: a block that arrives after the
        // wait has given up still writes to living memory.
        auto outcome = std::make_shared<Outcome>();
        auto onReply = [outcome](const QVariantMap &reply) {
            outcome->reply = reply;
            outcome->onGuiThread = Dispatch::isMainThread();
            ++outcome->calls;
        };
        auto onError = [outcome](const std::shared_ptr<PlatformError> &error) {
            outcome->error = error;
            outcome->onGuiThread = Dispatch::isMainThread();
            ++outcome->calls;
        };
        if (get)
            connection->requestSimpeGetDataSync(onReply, onError);
        else
            connection->requestWithReplyHandler(onReply, onError);
        // Checked before the event loop gets a chance to run. A block called from inside the
        // request call would already have counted here.
        EXPECT_EQ(outcome->calls, 0) << "blocks must not run before the call returns";
        // Waits with the event loop running. A plain sleep would stop the GUI thread and with it
        // the delivery of the blocks.
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome->calls > 0; }, 10000)) << "no block was called";
        QTest::qWait(50);  // a second call would show here
        // Copied after the extra 50 ms, so calls includes a second delivery if there was one.
        return *outcome;
    }

    FakeStore store;
    ScriptedAlertService alerts;
};

} // namespace

TEST_F(ServerConnectionTest, AsynchronousReplyIsDeliveredOnTheGuiThread)
{
    store.setReply(PurchaseList, FakeStore::Reply::json(Success));
    const Outcome outcome = sendAsync(OrvelServerConnection::initWithPOSTService(PurchaseList, {}, true));
    ASSERT_TRUE(outcome.reply);
    EXPECT_EQ(outcome.reply->value(QStringLiteral("resultCode")).toString(), "100");
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_TRUE(outcome.onGuiThread);
}

TEST_F(ServerConnectionTest, AsynchronousErrorReachesTheCallerOrTheSheet)
{
    // The body alone would count as a success; only the status 500 makes this an error.
    store.setReply(PurchaseList, FakeStore::Reply::json(Success, 500));
    const Outcome handled = sendAsync(OrvelServerConnection::initWithPOSTService(PurchaseList, {}, true));
    ASSERT_NE(handled.error, nullptr);
    EXPECT_EQ(handled.error->domain(), OrvelServerError::ConnectionDomain);
    EXPECT_EQ(handled.error->code(), 500);
    EXPECT_TRUE(handled.onGuiThread);
    EXPECT_TRUE(alerts.shown.isEmpty());

    // This connection does not hand errors to its caller, so neither block may run and the failure
    // must appear in the alert service.
    auto connection = OrvelServerConnection::initWithPOSTService(PurchaseList, {}, false);
    bool called = false;
    connection->requestWithReplyHandler([&](const QVariantMap &) { called = true; },
                                        [&](const std::shared_ptr<PlatformError> &) { called = true; });
    connection.reset();  // the pending call keeps itself alive
    // No block is expected, so sendAsync cannot be used; the alert is the one sign that the call
    // has ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.shown.isEmpty(); }, 10000));
    EXPECT_FALSE(called);
    EXPECT_EQ(alerts.shown.first().messageText, OrvelServerError::statusText(500));
}

TEST_F(ServerConnectionTest, BatchDeliversOnceWithTheFailureInItsPlace)
{
    // A slow first reply: the later requests still wait their turn.
    FakeStore::Reply slow = FakeStore::Reply::json(R"({"resultCode":"100","storeId":"a"})");
    slow.delayMs = 150;
    // Queued replies are used up in order, one per request. Which reply belongs to which service
    // therefore depends on the order in which the requests are sent.
    store.queueReply(PurchaseList, slow);
    store.queueReply(PurchaseList, FakeStore::Reply::json(Success, 500));
    store.queueReply(PurchaseList, FakeStore::Reply::json(R"({"resultCode":"100","storeId":"c"})"));
    QList<OrvelServerService> services;
    // The id goes into the request fields and into the service itself. The first is checked in
    // what the server received, the second is how a failed entry names its service.
    for (const char *storeId : {"a", "b", "c"})
        services.append({PurchaseList, {{QStringLiteral("storeId"), QString::fromLatin1(storeId)}}, QString::fromLatin1(storeId)});

    int calls = 0;
    bool onGuiThread = false;
    QList<OrvelServerConnection::BatchEntry> entries;
    OrvelServerConnection::initWithPOSTServices(services, true)->requestWithReplysHandler(
        [&](const QList<OrvelServerConnection::BatchEntry> &list) {
            entries = list;
            onGuiThread = Dispatch::isMainThread();
            ++calls;
        });
    // One block delivers the whole list. The pause after it would reveal a second delivery.
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls > 0; }, 10000));
    QTest::qWait(50);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(onGuiThread);

    ASSERT_EQ(entries.size(), 3);
    ASSERT_TRUE(std::holds_alternative<QVariantMap>(entries[0]));
    EXPECT_EQ(std::get<QVariantMap>(entries[0]).value(QStringLiteral("storeId")).toString(), "a");
    // The failure takes the second place and does not end the batch: the third request is still
    // sent and answered.
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<CoreError>>(entries[1]));
    const auto &failure = std::get<std::shared_ptr<CoreError>>(entries[1]);
    EXPECT_EQ(failure->str(), "b");
    ASSERT_NE(failure->error(), nullptr);
    EXPECT_EQ(failure->error()->code(), 500);
    ASSERT_TRUE(std::holds_alternative<QVariantMap>(entries[2]));
    EXPECT_EQ(std::get<QVariantMap>(entries[2]).value(QStringLiteral("storeId")).toString(), "c");

    // Sent one after another, in the caller's order.
    const QList<FakeStore::Request> received = store.requests();
    ASSERT_EQ(received.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(received[i].json()["storeId"].toString(), services[i].storeId);
}

TEST_F(ServerConnectionTest, EveryStatusAboveTwoHundredIsReportedAsThatStatus)
{
    // The network layer names some statuses as failures of its own (400 and
    // 418 as an invalid operation, 407 as a proxy failure); the reply rules
    // still see the status the server sent.
    const QString coupon = QStringLiteral("/digital/Coupon/BookClubCoupInsert");
    // Read when the test runs, after SetUp has pointed the key at the fake store.
    const QString address = Bundle::infoValue(OrvelServerConnection::UpdateServerKey);
    // 201 is in the list because a success status other than 200 also counts as a failure. The
    // platform and store bodies are valid, so nothing but the status can make those two calls
    // fail.
    for (const int status : {201, 400, 403, 404, 407, 418, 422, 500, 503}) {
        SCOPED_TRACE(status);
        store.setReply(PurchaseList, FakeStore::Reply::json(Success, status));
        // Registered with the /digital prefix, which the store connection puts before the path it
        // is given below.
        store.setReply(coupon, FakeStore::Reply::json(R"({"result":"true"})", status));
        store.setReply(QStringLiteral("/update.xml"), FakeStore::Reply::xml("<UPDATE/>", status));

        std::shared_ptr<PlatformError> error;
        EXPECT_FALSE(OrvelServerConnection::initWithPOSTService(PurchaseList, {}, true)->requestDataSync(&error));
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->domain(), OrvelServerError::ConnectionDomain);
        EXPECT_EQ(error->code(), status);

        // Uses the same error variable as the platform call. The store's own domain below proves
        // that this call has replaced what was there.
        EXPECT_FALSE(OrvelServerConnection::initWithPOSTServiceToPAXEL(QStringLiteral("/Coupon/BookClubCoupInsert"), {}, true)
                         ->requestDataSyncFromPAXEL(&error));
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->domain(), OrvelServerError::StoreConnectionDomain);
        EXPECT_EQ(error->code(), status);

        // The third route, the asynchronous GET of the update check, follows the same rule and
        // reports in the platform's domain.
        const Outcome outcome = sendAsync(OrvelServerConnection::initWithGETService(address, true), true);
        ASSERT_NE(outcome.error, nullptr);
        EXPECT_EQ(outcome.error->domain(), OrvelServerError::ConnectionDomain);
        EXPECT_EQ(outcome.error->code(), status);
    }
}

TEST_F(ServerConnectionTest, BlockingCallFromTheGuiThreadReturnsTheReplyOrTheError)
{
    // The test is about blocking on the GUI thread, so it first makes sure that it runs there.
    ASSERT_TRUE(Dispatch::isMainThread());
    store.queueReply(PurchaseList, FakeStore::Reply::json(Success));
    store.queueReply(PurchaseList, FakeStore::Reply::json(R"({"resultCode":-102,"resultMessage":"비밀번호 오류"})"));
    // Starts with an old error in place: a success must clear it, and not merely leave it alone.
    auto error = PlatformError::make(QStringLiteral("stale"), 1);

    const auto reply = OrvelServerConnection::initWithPOSTService(PurchaseList, {}, true)->requestDataSync(&error);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->value(QStringLiteral("resultMessage")).toString(), "ok");
    EXPECT_EQ(error, nullptr);

    EXPECT_FALSE(OrvelServerConnection::initWithPOSTService(PurchaseList, {}, true)->requestDataSync(&error));
    ASSERT_NE(error, nullptr);
    // A negative result code becomes the error's code, and the server's message becomes its
    // description.
    EXPECT_EQ(error->code(), -102);
    EXPECT_EQ(error->localizedDescription(), "비밀번호 오류");
}

TEST_F(ServerConnectionTest, ServerThatNeverAnswersFailsAfterTheLimit)
{
    FakeStore::Reply hung;
    hung.hang = true;
    store.setReply(PurchaseList, hung);

    // Kept short for the blocking call below. The error checked there must come from this limit,
    // as the server never ends the exchange.
    OrvelServerConnection::setSynchronousWaitLimit(300ms);
    QElapsedTimer clock;
    clock.start();
    std::shared_ptr<PlatformError> error;
    EXPECT_FALSE(OrvelServerConnection::initWithPOSTService(PurchaseList, {}, true)->requestDataSync(&error));
    // The lower bound shows that the call did wait. The upper one is far below the usual 30 s, so
    // the new limit must have been used.
    EXPECT_GE(clock.elapsed(), 300);
    EXPECT_LT(clock.elapsed(), 5000);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->domain(), OrvelServerError::TransportDomain);
    EXPECT_EQ(error->code(), QNetworkReply::TimeoutError);

    // Asynchronous calls end through the request's own time limit.
    auto connection = OrvelServerConnection::initWithPOSTService(PurchaseList, {}, true);
    // The limit set above covers blocking calls only, so this one gets its own, in seconds. It is
    // well within the 10 s that sendAsync waits.
    connection->setTimeoutInterval(0.3f);
    const Outcome outcome = sendAsync(connection);
    ASSERT_NE(outcome.error, nullptr);
    EXPECT_EQ(outcome.error->code(), QNetworkReply::TimeoutError);
}

TEST_F(ServerConnectionTest, GzipReplyIsInflatedAndTheMethodQueryArrivesUnescaped)
{
    FakeStore::Reply compressed = fixture(QStringLiteral("flat-rate-list.json"));
    compressed.gzip = true;
    // Registered without the query that the request carries; the store finds its replies by path.
    store.setReply(QStringLiteral("/Service/Product/ProductService.svc/GetUserFlatRateList"), compressed);

    std::shared_ptr<PlatformError> error;
    const auto reply = OrvelServerConnection::initWithPOSTServiceWithGZip(
                           QStringLiteral("/Service/Product/ProductService.svc/GetUserFlatRateList?compression=1"), {}, true)
                           ->requestDataSync(&error);
    ASSERT_TRUE(reply) << (error ? error->localizedDescription().toStdString() : "");
    const QVariantList books = reply->value(QStringLiteral("bookClubList")).toList();
    ASSERT_EQ(books.size(), 2);
    EXPECT_EQ(books[0].toMap().value(QStringLiteral("title")).toString(), "첫 번째 책");
    EXPECT_EQ(books[0].toMap().value(QStringLiteral("regDate")).toString(), "");

    const FakeStore::Request request = store.requests().last();
    // The question mark must reach the server as it is. Escaped as part of the path it would turn
    // into %3F, and the reply registered above would not be found.
    EXPECT_EQ(request.target, "/Service/Product/ProductService.svc/GetUserFlatRateList?compression=1");
    EXPECT_EQ(request.header("Accept-Encoding"), "gzip");
}

TEST_F(ServerConnectionTest, PostCarriesItsHeadersAndTheRequestObject)
{
    store.setReply(PurchaseList, FakeStore::Reply::json(Success));
    const QVariantMap fields = OrvelRequest().dictionary();
    // A caller that does not want the error may pass a null pointer.
    ASSERT_TRUE(OrvelServerConnection::initWithPOSTService(PurchaseList, fields, true)->requestDataSync(nullptr));

    const FakeStore::Request request = store.requests().last();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, PurchaseList.toUtf8());
    EXPECT_EQ(request.header("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(request.header("Content-Length"), QByteArray::number(request.body.size()));
    EXPECT_EQ(request.header("User-Agent"), "Orvel Tarno for MAC");
    // Compared byte for byte. QJsonObject keeps its keys sorted, so the same fields give the same
    // text each time.
    EXPECT_EQ(request.body, QJsonDocument(QJsonObject::fromVariantMap(fields)).toJson(QJsonDocument::Compact));
}

TEST_F(ServerConnectionTest, StoreCallsGoUnderDigitalWithTheStoreRules)
{
    // Two replies for one path, taken in turn by the two calls below. The success flag is a
    // boolean in the first and a text in the second, and both forms must be understood.
    store.queueReply(QStringLiteral("/digital/Order/BookClubUserInfo"),
                     FakeStore::Reply::json(R"({"success":true,"memNo":7,"useYn":"Y"})"));
    store.queueReply(QStringLiteral("/digital/Order/BookClubUserInfo"),
                     FakeStore::Reply::json(R"({"success":"false","message":"회원 아님"})"));
    const QVariantMap fields{{QStringLiteral("memNo"), QStringLiteral("7")}};

    std::shared_ptr<PlatformError> error;
    const auto reply = OrvelServerConnection::initWithPOSTServiceToPAXEL(QStringLiteral("/Order/BookClubUserInfo"), fields, true)
                           ->requestDataSyncFromPAXEL(&error);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->value(QStringLiteral("useYn")).toString(), "Y");
    EXPECT_EQ(store.requests().last().json()["memNo"].toString(), "7");

    EXPECT_FALSE(OrvelServerConnection::initWithPOSTServiceToPAXEL(QStringLiteral("/Order/BookClubUserInfo"), fields, true)
                     ->requestDataSyncFromPAXEL(&error));
    ASSERT_NE(error, nullptr);
    // The store's reply has no code of its own; a refusal by flag is reported as -1 with the
    // store's message as its text.
    EXPECT_EQ(error->code(), -1);
    EXPECT_EQ(error->localizedDescription(), "회원 아님");
}

TEST_F(ServerConnectionTest, UpdateCheckReadsTheXMLReply)
{
    store.setReply(QStringLiteral("/update.xml"), fixture(QStringLiteral("update.xml")));
    // The user id contains a space and an ampersand. They must be escaped, or the ampersand would
    // start a new query field.
    const QString query = OrvelUpdateQuery::queryText({{QStringLiteral("mivo_paxel"), QStringLiteral("a b&c")}},
                                                      QStringLiteral("1.0.1007"));
    const QString address = Bundle::infoValue(OrvelServerConnection::UpdateServerKey) + u'?' + query;

    const Outcome outcome = sendAsync(OrvelServerConnection::initWithGETService(address, true), true);
    ASSERT_TRUE(outcome.reply);
    EXPECT_TRUE(outcome.onGuiThread);
    const QVariantMap update = outcome.reply->value(QStringLiteral("UPDATE")).toMap();
    // Each XML element becomes a map, and its content is found under "text".
    EXPECT_EQ(update.value(QStringLiteral("RESULT")).toMap().value(QStringLiteral("text")).toString(), "1");
    EXPECT_EQ(update.value(QStringLiteral("VERSION")).toMap().value(QStringLiteral("text")).toString(), "1.0.10");

    const FakeStore::Request request = store.requests().last();
    EXPECT_EQ(request.method, "GET");
    // The value is escaped exactly once, "a b&c" to a%20b%26c, while the colon, the semicolon and
    // the ampersand that divide the query stay as they are.
    EXPECT_EQ(request.target, "/update.xml?usrid=mivo_paxel:a%20b%26c;&old=1.0.1007");
    EXPECT_EQ(request.header("User-Agent"), "Orvel Tarno for MAC");
}

TEST_F(ServerConnectionTest, UpdateCheckFailuresReachOnlyAHandlingCaller)
{
    const QString address = Bundle::infoValue(OrvelServerConnection::UpdateServerKey);
    // No reply has been set for this path, and the fake store answers 404 to that.
    const Outcome missing = sendAsync(OrvelServerConnection::initWithGETService(address, true), true);
    ASSERT_NE(missing.error, nullptr);
    EXPECT_EQ(missing.error->domain(), OrvelServerError::ConnectionDomain);
    EXPECT_EQ(missing.error->code(), 404);

    FakeStore::Reply dropped = FakeStore::Reply::xml("<UPDATE/>");
    dropped.drop = true;
    store.setReply(QStringLiteral("/update.xml"), dropped);
    const Outcome broken = sendAsync(OrvelServerConnection::initWithGETService(address, true), true);
    // The reply itself is well formed, so the dropped connection is what keeps it from arriving.
    // One call of a block means that the failure was still reported, and once.
    EXPECT_FALSE(broken.reply);
    EXPECT_EQ(broken.calls, 1);

    // A POST connection made this way shows an alert on failure. The update check does not, and no
    // reply block is passed here either.
    auto silent = OrvelServerConnection::initWithGETService(address, false);
    bool called = false;
    silent->requestSimpeGetDataSync(nullptr, [&](const std::shared_ptr<PlatformError> &) { called = true; });
    // Nothing is expected to happen, so there is no condition to wait for, only a fixed time in
    // which a wrong call or alert would appear.
    QTest::qWait(300);
    EXPECT_FALSE(called);
    EXPECT_TRUE(alerts.shown.isEmpty()) << "no sheet for the update check";
}

TEST_F(ServerConnectionTest, DroppedConnectionIsATransportError)
{
    FakeStore::Reply dropped = FakeStore::Reply::json(Success);
    dropped.drop = true;
    store.setReply(PurchaseList, dropped);
    std::shared_ptr<PlatformError> error;
    EXPECT_FALSE(OrvelServerConnection::initWithPOSTService(PurchaseList, {}, true)->requestDataSync(&error));
    ASSERT_NE(error, nullptr);
    // No status rule applies to a reply that was cut off, so the error comes from the transport
    // domain.
    EXPECT_EQ(error->domain(), OrvelServerError::TransportDomain);
}

// What a reply that grows past the cap must end with: a transport error,
// soon, without the process holding much more than the cap.
class ReplyLimitTest : public ServerConnectionTest {
protected:
    // `bounded`: whether the call must end soon and with the process's peak
    // memory near the cap. An unbounded call still ends with the error, well
    // before its time limit.
    void expectRefused(const FakeStore::Reply &reply, bool gzipRequest = false, bool bounded = true)
    {
        // The GZip connection gets a path of its own, and the reply is registered there, so each
        // variant meets its own reply.
        const QString path = gzipRequest ? QStringLiteral("/Service/Product/ProductService.svc/GetUserFlatRateList")
                                         : PurchaseList;
        store.setReply(path, reply);
        // Both this limit and the request's own, set below, are 20 s. That is above the 10 s
        // allowed for a refusal, so running into a limit can be told from being cut off.
        OrvelServerConnection::setSynchronousWaitLimit(20s);
        // Not every system can reset the peak. Without the reset the figure would include earlier
        // tests, so the memory check is skipped then.
        const bool measured = resetPeakMemory();
        QElapsedTimer clock;
        clock.start();
        std::shared_ptr<PlatformError> error;
        auto connection = gzipRequest ? OrvelServerConnection::initWithPOSTServiceWithGZip(path, {}, true)
                                      : OrvelServerConnection::initWithPOSTService(path, {}, true);
        connection->setTimeoutInterval(20.0f);
        EXPECT_FALSE(connection->requestDataSync(&error));
        if (bounded) {
            // The time limit is 20 s: a reply cut off by it fails the error check below.
            EXPECT_LT(clock.elapsed(), 10000 * kBuildSlowdown) << "the reply must be cut off while it arrives";
        }
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->domain(), OrvelServerError::TransportDomain);
        // This code sets the cap apart from a time limit, which would give TimeoutError in the
        // same domain.
        EXPECT_EQ(error->code(), QNetworkReply::UnknownContentError);
        // The reason must name the cap in bytes, so that the message tells which limit was passed.
        EXPECT_TRUE(error->userInfo().value(OrvelServerError::LocalizedFailureReasonKey).toString()
                        .contains(QString::number(OrvelNetworkThread::MaximumReplyBytes)));
        const qint64 peak = peakMemory();
        // The reply's buffers and the network layer's own come to a few times
        // the cap; a reply taken whole would need hundreds of megabytes.
        if (bounded && measured && peak > 0) {
            // Compares growth and not the absolute peak, because the test program already uses
            // memory of its own before the call.
            EXPECT_LT(peak - startMemory, 16 * OrvelNetworkThread::MaximumReplyBytes);
        }
    }

    // The memory in use before the call (the peak was just reset to it).
    qint64 startMemory = (resetPeakMemory(), peakMemory());

    // A body sent without end, faster than it is taken.
    static FakeStore::Reply flood()
    {
        // This piece is sent over and over. It is harmless JSON, so a refusal can only come from
        // the amount.
        FakeStore::Reply reply = FakeStore::Reply::json("[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]");
        reply.flood = true;
        // A type the test server sends as it stands, never compressed.
        reply.contentType = "application/octet-stream";
        return reply;
    }
};

// A chunked reply does not say how long it will be, so the size cannot be checked up front and the
// bytes have to be counted as they come.
TEST_F(ReplyLimitTest, EndlessChunkedReplyIsCutOffAtTheCap)
{
    // The network layer must still hand the body over in bounded pieces, so
    // that the size check sees it grow. That holds only when the read limit
    // reached its HTTP worker before the body did; a limit that comes late
    // lets the worker read on unseen for as long as the sender keeps ahead
    // (now and then, on a loaded machine).
    expectRefused(flood());
}

TEST_F(ReplyLimitTest, EndlessReplyOfOneByteChunksIsCutOffAtTheCap)
{
    // Each byte its own chunk: the body grows slowly while the network layer
    // handles a piece per byte, so a cap on the body alone is reached only
    // long after the time limit, with memory growing all the while.
    FakeStore::Reply trickle = flood();
    trickle.floodChunkBytes = 1;
    expectRefused(trickle);
}

TEST_F(ReplyLimitTest, EndlessReplyBehindARedirectIsCutOffAtTheCap)
{
    // A followed redirect is a new exchange for the network layer, which
    // has to learn the read limit again before the body arrives.
    const QByteArray target = "/Service/Product/ProductService/Moved";
    // expectRefused registers the redirect under the first path; the endless body has to be in
    // place at the second one before the request is sent.
    store.setReply(QString::fromUtf8(target), flood());
    FakeStore::Reply moved = FakeStore::Reply::json({}, 302);
    // Built at run time because the address includes the port that the fake store listens on.
    moved.location = "http://127.0.0.1:" + QByteArray::number(store.port()) + target;
    expectRefused(moved);
    ASSERT_FALSE(store.requests().isEmpty());
    EXPECT_EQ(store.requests().last().path, target) << "the redirect was followed";
}

TEST_F(ReplyLimitTest, ReplyAnnouncedLargerThanTheCapIsRefused)
{
    // The body starts a JSON text that is never closed. That does not matter here: the reply must
    // be refused before it is parsed, and a parse error would carry the JSON domain and fail the
    // check.
    FakeStore::Reply huge = FakeStore::Reply::json("{\"resultCode\":\"100\",\"pad\":\"");
    huge.repeatedSize = 64LL * 1024 * 1024;
    expectRefused(huge);
}

TEST_F(ReplyLimitTest, GzipBodyThatInflatesPastTheCapIsRefused)
{
    // A quarter of a megabyte that inflates to 256 MiB.
    FakeStore::Reply bomb = FakeStore::Reply::json(gzipOfZeros(256LL * 1024 * 1024));
    // The body is already gzip data. The gzip flag of the earlier test goes with a plain body,
    // while this one marks a body that is compressed as it stands.
    bomb.compressed = true;
    // The received bytes stay below the cap, so counting those alone would let the reply through.
    // The refusal must come from counting the inflated bytes.
    ASSERT_LT(bomb.body.size(), OrvelNetworkThread::MaximumReplyBytes);
    expectRefused(bomb, true);
}

TEST_F(ServerConnectionTest, DeeplyNestedOrWideXMLRepliesFailCleanlyAndFast)
{
    const QString address = Bundle::infoValue(OrvelServerConnection::UpdateServerKey);
    const int depth = 150000;
    QByteArray nested;
    // Each level takes 3 bytes to open and 4 to close, 7 in all, which makes 1,050,000 bytes for
    // this depth.
    nested.reserve(depth * 7);
    for (int i = 0; i < depth; ++i)
        nested += "<a>";
    for (int i = 0; i < depth; ++i)
        nested += "</a>";
    store.setReply(QStringLiteral("/update.xml"), FakeStore::Reply::xml(nested));
    // A reader that calls itself once per level could run out of stack at this depth and end the
    // process. An ordinary XML error is expected instead.
    const Outcome deep = sendAsync(OrvelServerConnection::initWithGETService(address, true), true);
    EXPECT_FALSE(deep.reply);
    ASSERT_NE(deep.error, nullptr);
    EXPECT_EQ(deep.error->domain(), OrvelServerError::XMLDomain);

    // 80,000 elements of one name under the root become one list, read in
    // linear time.
    const int count = 80000;
    QByteArray wide = "<UPDATE>";
    for (int i = 0; i < count; ++i)
        wide += "<ITEM>" + QByteArray::number(i) + "</ITEM>";
    wide += "</UPDATE>";
    store.setReply(QStringLiteral("/update.xml"), FakeStore::Reply::xml(wide));
    QElapsedTimer clock;
    clock.start();
    const Outcome broad = sendAsync(OrvelServerConnection::initWithGETService(address, true), true);
    // Copying the list for each new element would come to about 3.2 billion item copies for 80,000
    // elements and would not fit in this time. Slower builds get more time through the factor.
    EXPECT_LT(clock.elapsed(), 5000 * kBuildSlowdown);
    ASSERT_TRUE(broad.reply);
    const QVariantList items = broad.reply->value(QStringLiteral("UPDATE")).toMap().value(QStringLiteral("ITEM")).toList();
    ASSERT_EQ(items.size(), count);
    // The last entry must read 79999, which shows that the elements were kept in document order.
    EXPECT_EQ(items.last().toMap().value(QStringLiteral("text")).toString(), QString::number(count - 1));
}
