/*
 * Runs the account operations of CoreDataManager against a fake store that answers a request path
 * with a prepared JSON reply. A test sets up an account or a reply, makes the call with callbacks
 * that record into local variables, then checks those variables, the in-memory lists and the
 * database rows. A reply has to be set before the call that needs it. Sign-in and sign-out answer
 * later and are waited for with waitFor; the voucher, coupon, use-check and title calls are
 * checked as soon as they return, so their callbacks must have run by then.
 */
#include "StoreTestSupport.h"

#include "CoreBookClubBookInfo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

const QString DeviceAuthPath = QStringLiteral("/Service/Authentication/AuthService/RequestUserDeviceAuth");
const QString OneTimeAuthPath = QStringLiteral("/Service/Authentication/AuthService/RequestUserOneTimeAuth");
const QString DeviceDeletePath = QStringLiteral("/Service/Authentication/AuthService/RequestUserDeviceDelete");
const QString VoucherPath = QStringLiteral("/digital/Coupon/BookClubCoupInsert");
const QString CouponPath = QStringLiteral("/Service/Authentication/AuthService.svc/RequestOrvelCouponRegist");
const QString SelectPath = QStringLiteral("/Service/Product/ProductService.svc/SetFlatRateEbookSelect");

// The store id is spliced into the JSON unescaped, so it must not contain quotes or backslashes.
// The user number U-77 and the greeting are the values the sign-in test looks for afterwards.
FakeStore::Reply signInReply(const char *storeId)
{
    return FakeStore::Reply::json(QByteArray(R"({"resultCode":"100","storeId":")") + storeId
                                  + R"(","userId":"reader01","userNo":"U-77","firstLoginMsg":"반갑습니다"})");
}

// memNo repeats the U-77 of signInReply, so the membership belongs to the account that has just
// signed in.
const QByteArray Membership =
    R"({"success":true,"memNo":"U-77","useYn":"Y","ordStrDts":"2024-01-01","ordEndDts":"2024-12-31","goodsNm":"무제한"})";

class AccountsTest : public StoreDataManagerTest {};

} // namespace

// Signs in over an account that already exists with an old number and old dates, and expects that
// same object to be updated, not replaced by another.
TEST_F(AccountsTest, SignInMarksTheAccountAndEmptiesBothDates)
{
    struct Case {
        const char *name;
        const char *storeId;
        bool oneTime;
        // Doubles as the expected membership state: 1 means asked and in use, 0 means not asked
        // and not in use.
        int membershipRequests;
    };
    const QList<Case> cases{{"password, store account", "mivo_paxel", false, 1},
                            {"one-time number, store account", "mivo_paxel", true, 1},
                            {"password, other store", "books", false, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The framework runs SetUp and TearDown once around the whole test, not around each case.
        // Calling them here ends the previous fixture and starts a new one, and the framework's
        // own TearDown closes the last one.
        TearDown();
        SetUp();
        // Forgets whatever set-up may have requested, so the membership count below covers this
        // case alone.
        store.clearRequests();
        CoreDataManager &m = manager();
        const QString storeId = QString::fromLatin1(c.storeId);
        auto user = signIn(storeId, QStringLiteral("old"), QStringLiteral("OLD"), QStringLiteral("2024-01-01 00:00:00"));
        // Given a value first, because an empty date at the end would otherwise prove nothing.
        user->BookClubSyncDate = QStringLiteral("2024-01-01 00:00:00");
        // Turned off and saved, so that the one registered user counted below can only come from
        // the sign-in under test.
        user->isRegistered = false;
        m.SaveUserInfo(user);
        store.setReply(c.oneTime ? OneTimeAuthPath : DeviceAuthPath, signInReply(c.storeId));
        store.setReply(MembershipPath, FakeStore::Reply::json(Membership));

        bool done = false;
        std::shared_ptr<CoreUserInfo> answered;
        QString message;
        const auto reply = [&](const std::shared_ptr<CoreUserInfo> &account, const QString &text) {
            answered = account;
            message = text;
            done = true;
        };
        // The one-time call is passed just a number, with neither user nor store, yet the same
        // account has to answer.
        if (c.oneTime)
            m.RegisterUserSyncToServerAuthNo(QStringLiteral("123456"), reply, nullptr);
        else
            m.RegisterUserSyncToServer(QStringLiteral("reader01"), QStringLiteral("secret"), storeId, reply, nullptr);
        ASSERT_TRUE(waitFor(done));
        // Compares the pointers, so an equal copy of the account would fail.
        ASSERT_EQ(answered, user);
        EXPECT_EQ(message, QStringLiteral("반갑습니다"));
        EXPECT_TRUE(user->isRegistered);
        EXPECT_EQ(user->userNo, QStringLiteral("U-77"));
        EXPECT_TRUE(user->PurchaseSyncDate.isEmpty());
        EXPECT_TRUE(user->BookClubSyncDate.isEmpty());
        EXPECT_EQ(m.GetRegisteredUsers(), 1);
        EXPECT_EQ(requestsTo(MembershipPath).size(), c.membershipRequests);
        EXPECT_EQ(user->isBookClubUsed, c.membershipRequests == 1);
        // The stored row must carry the new number too; a change made only in memory would leave
        // the count at 0.
        EXPECT_EQ(countOf(QStringLiteral("UserInfo"), QStringLiteral("storeId = '%1' and userNo = 'U-77'").arg(storeId)), 1);
        EXPECT_EQ(m.userInfoForStoreId(storeId)->userNo, QStringLiteral("U-77"));
    }
}

TEST_F(AccountsTest, VoucherAcceptedAsBooleanOrText)
{
    auto user = signIn(QStringLiteral("mivo_paxel"), QStringLiteral("reader01"), QStringLiteral("U-77"));
    store.setReply(MembershipPath, FakeStore::Reply::json(Membership));
    // The same answer comes once as the JSON value true and once as the text "true"; both must
    // lead to the success callback.
    for (const QByteArray &body : {QByteArray(R"({"success":true,"result":true,"resultMsg":"ok"})"),
                                   QByteArray(R"({"success":true,"result":"true","resultMsg":"ok"})")}) {
        SCOPED_TRACE(body.toStdString());
        store.setReply(VoucherPath, FakeStore::Reply::json(body));
        int replies = 0;
        int errors = 0;
        manager().PAXELVoucherRegist(
            user, QStringLiteral("V-1"), [&](const std::shared_ptr<CoreUserInfo> &) { ++replies; },
            [&](const std::shared_ptr<CoreError> &) { ++errors; });
        // Counters instead of flags, so a callback that runs twice is noticed as well.
        EXPECT_EQ(replies, 1);
        EXPECT_EQ(errors, 0);
    }
    EXPECT_TRUE(user->isBookClubUsed);
}

// Feeds one result code per pass and expects either the success callback or an error with the
// matching text, not both.
TEST_F(AccountsTest, CouponCodesBecomeTheirTexts)
{
    auto user = signIn(QStringLiteral("mivo_paxel"), QStringLiteral("reader01"), QStringLiteral("U-77"));
    struct Case {
        const char *code;
        const char *text;  // null: accepted
    };
    const QList<Case> cases{{"100", nullptr},          {"201", "쿠폰 등록 오류"},           {"202", "만료된 구폰 사용"},
                            {"203", "중복된 쿠폰 사용"}, {"204", "디바이스 인증 실패"},       {"205", "쿠폰 정보가 존재하지 않음"},
                            {"206", "디바이스 정보 업데이트 실패"}, {"299", "쿠폰 등록 실패"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        store.setReply(CouponPath, FakeStore::Reply::json(QByteArray(R"({"resultCode":")") + c.code + R"("})"));
        QString text;
        int replies = 0;
        manager().OrvelCouponRegist(
            user, QStringLiteral("CP-1"), [&](const std::shared_ptr<CoreUserInfo> &) { ++replies; },
            [&](const std::shared_ptr<CoreError> &error) { text = error->str(); });
        // With "100" the text is null, so one reply and an untouched empty string are expected;
        // with "203" there must be no reply and the error must carry its text.
        EXPECT_EQ(replies, c.text ? 0 : 1);
        EXPECT_EQ(text, c.text ? QString::fromUtf8(c.text) : QString());
    }
}

TEST_F(AccountsTest, UseCheckRefusesAnotherStore)
{
    auto other = signIn(QStringLiteral("books"), QStringLiteral("b01"), QStringLiteral("B-1"));
    QString text;
    manager().CheckBookClubUse(other, nullptr, [&](const std::shared_ptr<CoreError> &error) { text = error->str(); });
    EXPECT_EQ(text, QStringLiteral("서비스 서점사 계정이 아닙니다."));
    // The refusal is decided from the account's store id alone, before anything is sent.
    EXPECT_TRUE(store.requests().isEmpty());
}

// Makes the same call twice with the same store reply: first while the title is missing from the
// list, which is an error although the store said "100", then with the title known.
TEST_F(AccountsTest, TitleSelectionUpdatesTheKnownTitle)
{
    CoreDataManager &m = manager();
    auto user = signIn(QStringLiteral("mivo_paxel"), QStringLiteral("reader01"), QStringLiteral("U-77"));
    const QByteArray body = R"({"resultCode":"100","ebookList":[{"productType":0,"productCode":8001,"ebookCode":601,
        "contentsType":"EPUB","saleType":5,"title":"고른 책","epubid":4411,"selectDate":"2024-05-03 11:00:00"}]})";
    store.setReply(SelectPath, FakeStore::Reply::json(body));

    QString text;
    m.SetFlatRateBook(user, 601, true, nullptr, [&](const std::shared_ptr<CoreError> &error) { text = error->str(); });
    EXPECT_EQ(text, QStringLiteral("[01] 선택한 도서가 없습니다."));

    // Built from the very element the store replies with, so that its uniqueId fits the title
    // named in the reply.
    const QJsonObject element = QJsonDocument::fromJson(body).object()["ebookList"].toArray().first().toObject();
    auto known = std::make_shared<CoreBookClubBookInfo>(element, QStringLiteral("mivo_paxel"), QStringLiteral("reader01"),
                                                        QStringLiteral("U-77"));
    known->epubid = 0;
    m.m_BookClubList().insert(known->uniqueId, known);
    std::shared_ptr<CoreBookClubBookInfo> selected;
    m.SetFlatRateBook(user, 601, true, [&](const std::shared_ptr<CoreBookClubBookInfo> &title) { selected = title; },
                      [](const std::shared_ptr<CoreError> &) { ADD_FAILURE() << "error"; });
    // The title handed back is the object already in the list, so other holders of that pointer
    // see the update.
    EXPECT_EQ(selected, known);
    EXPECT_EQ(countOf(QStringLiteral("BookClubInfo"), QStringLiteral("uniqueId = '%1'").arg(known->uniqueId)), 1);
}

// Sign-out takes effect only when the store confirms it: the first reply refuses, the second
// accepts, and the same account is checked after each.
TEST_F(AccountsTest, SignOutOnlyOnTheStoresWord)
{
    CoreDataManager &m = manager();
    auto user = signIn(QStringLiteral("mivo_paxel"), QStringLiteral("reader01"), QStringLiteral("U-77"));
    auto set = purchase(QStringLiteral("p1"));
    m.m_PurchaseList().insert(set->uniqueId, set);
    ASSERT_TRUE(db().SavePurchaseInfo(*set));
    // Fills the array list from the map; both must be non-empty here for the clearing at the end
    // to mean anything.
    m.MakePurchaseList();
    ASSERT_EQ(m.m_arrPurchaseList().size(), 1);

    store.setReply(DeviceDeletePath, FakeStore::Reply::json(R"({"resultCode":"-5","resultMessage":"no"})"));
    bool done = false;
    QString errorText;
    m.UnRegisterUserSyncToServer(QStringLiteral("reader01"), QStringLiteral("mivo_paxel"), QStringLiteral("PC"),
                                 QStringLiteral("MAC_PAXEL"), QStringLiteral("dev"), nullptr,
                                 [&](const std::shared_ptr<CoreError> &error) {
                                     errorText = error->str();
                                     done = true;
                                 });
    ASSERT_TRUE(waitFor(done));
    // The caller gets this fixed word, not the store's own message "no".
    EXPECT_EQ(errorText, QStringLiteral("InvalidDeleteDevice"));
    EXPECT_TRUE(user->isRegistered);

    store.setReply(DeviceDeletePath, FakeStore::Reply::json(R"({"resultCode":"100"})"));
    done = false;
    m.UnRegisterUserSyncToServer(QStringLiteral("reader01"), QStringLiteral("mivo_paxel"), QStringLiteral("PC"),
                                 QStringLiteral("MAC_PAXEL"), QStringLiteral("dev"),
                                 [&](const std::shared_ptr<CoreUserInfo> &) { done = true; }, nullptr);
    ASSERT_TRUE(waitFor(done));
    EXPECT_FALSE(user->isRegistered);
    EXPECT_EQ(m.GetRegisteredUsers(), 0);
    // Signing out keeps the account's row and empties its user number.
    EXPECT_EQ(countOf(QStringLiteral("UserInfo"), QStringLiteral("storeId = 'mivo_paxel' and userNo = ''")), 1);

    // A separate call after the sign-out, which has to empty both the map and the array built from
    // it.
    m.deletePurchaseItemAll();
    EXPECT_TRUE(m.m_PurchaseList().isEmpty());
    EXPECT_TRUE(m.m_arrPurchaseList().isEmpty()) << "the next account must not see the old list";

    bool called = false;
    m.UnRegisterUserSyncToServer(QStringLiteral("x"), QStringLiteral("nobody"), {}, {}, {},
                                 [&](const auto &) { called = true; }, [&](const auto &) { called = true; });
    // Neither callback may run for an unknown account, so there is no flag to wait for. The event
    // loop gets 50 ms in which a late callback would show up.
    QTest::qWait(50);
    EXPECT_FALSE(called);
}

TEST_F(AccountsTest, AFailedSignInChangesNoAccount)
{
    CoreDataManager &m = manager();
    store.setReply(DeviceAuthPath, FakeStore::Reply::json(R"({"resultCode":"-12","resultMessage":"비밀번호 오류"})"));
    bool done = false;
    std::shared_ptr<PlatformError> failure;
    m.RegisterUserSyncToServer(QStringLiteral("reader01"), QStringLiteral("wrong"), QStringLiteral("mivo_paxel"), nullptr,
                               [&](const std::shared_ptr<PlatformError> &error) {
                                   failure = error;
                                   done = true;
                               });
    ASSERT_TRUE(waitFor(done));
    ASSERT_TRUE(failure);
    // The code arrives as the text "-12" and is handed on as a number.
    EXPECT_EQ(failure->code(), -12);
    // The list holds an account for this store although nobody has signed in; without that entry
    // value() would return null and this line would crash.
    EXPECT_FALSE(m.m_UserList().value(QStringLiteral("mivo_paxel"))->isRegistered);
    EXPECT_EQ(m.GetRegisteredUsers(), 0);
    EXPECT_TRUE(requestsTo(MembershipPath).isEmpty());
}
