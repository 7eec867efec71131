/*
 * Drives the account screen through signing out, registering coupons and vouchers, and showing the
 * membership. open() builds a fresh controller with a counting host as its delegate and returns
 * the view. The tests call the view's handlers or send keys, then read the outcome from the view,
 * the counters, the data manager and the store's request log. Replies must be registered before
 * the handler that needs them runs. A sign-out the store answers is awaited, while registration
 * results are read at once.
 */
#include "AccountManagementViewController.h"
#include "ShellTestSupport.h"

#include "CoreBookShelf.h"
#include "DownloadProcess.h"
#include "NetworkReachability.h"
#include "OrvelButton.h"
#include "OrvelIndicatorView.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

// Counts the calls for each delegate method, so a test can demand that one came exactly once, at
// least twice or not at all.
struct Host : AccountManagementViewControllerDelegate {
    int removed = 0, reload = 0, purchaseMove = 0, buttonImage = 0;
    void AccountManagementViewControllerShouldRemove(AccountManagementViewController *) override { ++removed; }
    void shoudReloadBookshelfFromAccountManagement(AccountManagementViewController *) override { ++reload; }
    void shoudPurchaseListMoveFromAccountManagement(AccountManagementViewController *) override { ++purchaseMove; }
    void shoudSetAccountAdminButtonImage(AccountManagementViewController *) override { ++buttonImage; }
};

class AccountSignOutTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        user = signIn(CoreDataManager::StoreAccountId, QStringLiteral("reader01"), QStringLiteral("U-77"));
    }
    void TearDown() override
    {
        // The controller goes first, while its delegate, its window and the download process still
        // exist. The pause then delivers pending events before the base class takes down the rest.
        controller.reset();
        DownloadProcess::resetSharedDownloadProcessForTests();
        QTest::qWait(50);
        ShellTest::TearDown();
    }
    // Replaces any controller from an earlier call, so a test that opens the screen repeatedly
    // must use the view returned last. User fields and store replies are set beforehand, as the
    // view shows them from the start.
    AccountManagementView *open()
    {
        controller.reset(AccountManagementViewController::initWithNibName(QStringLiteral("x"), window.get()));
        controller->setDelegate(&host);
        settle();
        return controller->selfView();
    }
    // An installed book with its folder of files, on `shelf` when given.
    std::shared_ptr<CoreBookInfo> install(const QString &id, const std::shared_ptr<CoreBookShelfItem> &shelf,
                                          const QString &storeId = CoreDataManager::StoreAccountId)
    {
        CoreDataManager &m = manager();
        const QString folder = QDir(m.m_BookDataPath()).filePath(id);
        EXPECT_TRUE(QDir().mkpath(folder));
        // Two bytes are enough, because the tests check only whether the folder exists and do not
        // open the book.
        EXPECT_TRUE(TestEnvironment::writeFile(folder + QStringLiteral("/book.epub"), "PK"));
        auto record = book(id, shelf ? shelf->bookshelfId : QStringLiteral(""), storeId);
        // Set before saving, so the stored record already points to its folder; exists() looks
        // there as well.
        record->savePath = folder;
        EXPECT_TRUE(m.SaveBookInfo(record));
        if (shelf)
            shelf->placeBookInfo(record);
        return record;
    }
    static bool exists(const std::shared_ptr<CoreBookInfo> &record) { return QDir(record->savePath).exists(); }

    std::shared_ptr<CoreUserInfo> user;
    Host host;
    std::unique_ptr<AccountManagementViewController> controller;
};

// Sets up one book for each place a book can be in, plus one of another store id, and signs out.
// Everything of the account must go from memory and disk; the foreign book must stay.
TEST_F(AccountSignOutTest, SignOutRemovesEveryBookOfTheAccount)
{
    CoreDataManager &m = manager();
    auto userShelf = std::make_shared<CoreBookShelfItem>(QStringLiteral("mine"), 0, CoreBookShelf::UserShelf);
    userShelf->bookshelfId = QStringLiteral("shelf-mine");
    ASSERT_TRUE(m.AddBookShelf(userShelf));
    const auto first = install(QStringLiteral("b1"), m.GetDefaultBookShlef());
    const auto second = install(QStringLiteral("b2"), m.GetDefaultBookShlef());
    // The store id "user" sets this book apart from the account's. It shares the default shelf
    // with two of them, so the clean-up has to choose by account and not by shelf.
    const auto own = install(QStringLiteral("own"), m.GetDefaultBookShlef(), QStringLiteral("user"));
    const auto onUserShelf = install(QStringLiteral("b3"), userShelf);
    const auto unshelved = install(QStringLiteral("b4"), nullptr);
    // b1 and b4 are installed as well as purchased, while p9 is purchased only and serves as the
    // running download. Each record goes into the manager's list and into the database.
    for (const char *id : {"b1", "b4", "p9"}) {
        auto record = purchase(QString::fromLatin1(id));
        m.m_PurchaseList().insert(record->uniqueId, record);
        ASSERT_TRUE(db().SavePurchaseInfo(*record));
    }
    m.MakePurchaseList();
    auto club = clubTitle(QStringLiteral("c1"));
    m.m_BookClubList().insert(club->uniqueId, club);
    m.MakeBookClubList();

    // A download of the account is under way (its address never arrives).
    FakeStore::Reply hang;
    hang.hang = true;
    store.setReply(QStringLiteral("/Service/License/LicenseService/GetDownloadUrl"), hang);
    // The pointer is shared with the purchase list, so the ebookId set next belongs to the very
    // record that sign-out must remove.
    const auto queued = m.m_PurchaseList().value(QStringLiteral("p9"));
    queued->ebookId = queued->uniqueId;
    DownloadProcess::sharedDownloadProcess().addDownload(queued);
    // Makes sure that a download is really running; without it the empty download list checked at
    // the end would prove nothing.
    ASSERT_TRUE(DownloadProcess::sharedDownloadProcess().isDownloading());

    store.setReply(DeviceDeletePath, FakeStore::Reply::json(R"({"resultCode":"100"})"));
    AccountManagementView *view = open();
    view->onClickLogOut();
    ASSERT_TRUE(view->alert);
    // Answers the confirmation directly instead of clicking it; this is the step that starts the
    // sign-out, not onClickLogOut().
    view->alertButtonReturn(OrvelAccountMagamentAlert::Yes);
    EXPECT_FALSE(view->orvelIndicatorView) << "the overlay goes once the request is handed over";
    // The host's reload is the sign that the sign-out has finished. The checks below read its
    // results and would be too early without this wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.reload == 1; }, 10000));

    // If no request was logged, value(0) yields an empty one, and the two checks fail without a
    // crash.
    const FakeStore::Request request = requestsTo(DeviceDeletePath).value(0);
    EXPECT_TRUE(request.body.contains("MAC_PAXEL"));
    EXPECT_TRUE(request.body.contains("reader01"));
    for (const auto &gone : {first, second, onUserShelf, unshelved}) {
        SCOPED_TRACE(gone->uniqueId.toStdString());
        EXPECT_FALSE(m.m_BookList().contains(gone->uniqueId));
        EXPECT_FALSE(exists(gone));
    }
    EXPECT_TRUE(m.m_BookList().contains(own->uniqueId));
    EXPECT_TRUE(exists(own));
    // The shelf held b1, b2 and own. Comparing the whole list shows that two were taken off and
    // that own is neither lost nor doubled.
    EXPECT_EQ(m.GetDefaultBookShlef()->bookList, QList<std::shared_ptr<CoreBookInfo>>{own});
    EXPECT_TRUE(userShelf->bookList.isEmpty());
    EXPECT_TRUE(m.m_PurchaseList().isEmpty());
    EXPECT_TRUE(m.m_BookClubList().isEmpty());
    EXPECT_FALSE(m.isLogin());
    EXPECT_TRUE(DownloadProcess::sharedDownloadProcess().downloadingBookArray().isEmpty());
    EXPECT_FALSE(view->isPaxelID);
    // isVisibleTo() asks whether the widget would show if the view did, so the answer does not
    // depend on the window being on screen.
    EXPECT_TRUE(view->accountRegisterView->isVisibleTo(view));
    EXPECT_GE(host.buttonImage, 2) << "opening and signing out both redraw the button";
    // Signing out leaves the screen open: the host is not asked to remove the controller.
    EXPECT_EQ(host.removed, 0);
}

// With a result code other than 100, the login, the book's folder and the account view must stay
// as they were, and the host gets no reload.
TEST_F(AccountSignOutTest, RefusedSignOutChangesNothing)
{
    const auto kept = install(QStringLiteral("b1"), manager().GetDefaultBookShlef());
    store.setReply(DeviceDeletePath, FakeStore::Reply::json(R"({"resultCode":"-5","resultMessage":"no"})"));
    AccountManagementView *view = open();
    view->onClickLogOut();
    view->alertButtonReturn(OrvelAccountMagamentAlert::Yes);
    // The warning arrives with the store's answer, so its appearance marks the end of the attempt.
    // Only then does it mean something that the book and the login are still there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(view->warningAlert); }, 10000));
    EXPECT_EQ(view->warningAlert->messageLabel1->text(), QStringLiteral("단말기 등록해제 중 오류가 발생하였습니다."));
    EXPECT_EQ(view->warningAlert->messageLabel2->text(), QStringLiteral("다시 시도 해 주시기 바랍니다."));
    EXPECT_TRUE(manager().isLogin());
    EXPECT_TRUE(exists(kept));
    EXPECT_TRUE(view->isPaxelID);
    EXPECT_EQ(host.reload, 0);
}

// Without a network the sign-out must end before any request, with a warning that is there as soon
// as the confirmation returns.
TEST_F(AccountSignOutTest, NoNetworkLeavesNoOverlay)
{
    NetworkReachability::setOverride(false);
    AccountManagementView *view = open();
    view->onClickLogOut();
    view->alertButtonReturn(OrvelAccountMagamentAlert::Yes);
    EXPECT_FALSE(view->orvelIndicatorView);
    // An empty pointer alone would not show that the overlay widget is gone, so the view's
    // children are searched too.
    EXPECT_TRUE(view->findChildren<OrvelIndicatorView *>().isEmpty());
    ASSERT_TRUE(view->warningAlert);
    EXPECT_EQ(view->warningAlert->messageLabel1->text(), QStringLiteral("네트워크 연결상태를 확인 해 주시기 바랍니다."));
    // Gives a request sent by mistake the time to reach the store's log before the log is checked
    // to be empty.
    QTest::qWait(50);
    EXPECT_TRUE(requestsTo(DeviceDeletePath).isEmpty());
    EXPECT_TRUE(manager().isLogin());
}

// Runs a table of store answers through the same registration steps. A case names the answer, the
// alert expected and its lines; accepted ones return to the account view, others keep the entry
// view open.
TEST_F(AccountSignOutTest, CouponAndVoucherAnswers)
{
    const QByteArray inUse =
        R"({"success":true,"memNo":"U-77","useYn":"Y","ordStrDts":"2024-01-01 09:30:15","ordEndDts":"2024-12-31 23:59:58","goodsNm":"<무제한>"})";
    const QByteArray notInUse = R"({"success":true,"memNo":"U-77","useYn":"N"})";
    // slot picks the alert pointer that must be filled. A null message2 means that the case makes
    // no demand on the second line.
    struct Case {
        const char *name;
        bool voucher;
        QString path;
        FakeStore::Reply reply;
        QByteArray membership;  // the store's answer when the data manager asks
        const char *slot;  // "ok", "warning" or "none"
        QString message1;
        QString message2;
        QString info;  // paxelBookClubUserInfo when shown
    };
    const QString couponError = QStringLiteral("쿠폰 등록 중 오류가 발생하였습니다.");
    // The first case shows how the period is shortened: 09:30:15 becomes 09:30 and 23:59:58
    // becomes 23:59, so seconds are cut and not rounded. Codes 201 to 206 each have their own
    // second line, and an unlisted code such as 999 gets the general one. For vouchers the result
    // alone is not enough: without a membership in use, an accepted one raises no alert.
    const Case cases[] = {
        {"coupon 100 with membership", false, CouponPath, FakeStore::Reply::json(R"({"resultCode":"100"})"), inUse, "ok",
         QStringLiteral("쿠폰이 등록되었습니다."), QStringLiteral(""),
         QStringLiteral("<무제한> 이용중\n2024-01-01 09:30 ~ 2024-12-31 23:59")},
        {"coupon 201", false, CouponPath, FakeStore::Reply::json(R"({"resultCode":"201"})"), notInUse, "warning",
         couponError, QStringLiteral("쿠폰 등록 오류"), QString()},
        {"coupon 202", false, CouponPath, FakeStore::Reply::json(R"({"resultCode":"202"})"), notInUse, "warning",
         couponError, QStringLiteral("만료된 구폰 사용"), QString()},
        {"coupon 203", false, CouponPath, FakeStore::Reply::json(R"({"resultCode":"203"})"), notInUse, "warning",
         couponError, QStringLiteral("중복된 쿠폰 사용"), QString()},
        {"coupon 204", false, CouponPath, FakeStore::Reply::json(R"({"resultCode":"204"})"), notInUse, "warning",
         couponError, QStringLiteral("디바이스 인증 실패"), QString()},
        {"coupon 205", false, CouponPath, FakeStore::Reply::json(R"({"resultCode":"205"})"), notInUse, "warning",
         couponError, QStringLiteral("쿠폰 정보가 존재하지 않음"), QString()},
        {"coupon 206", false, CouponPath, FakeStore::Reply::json(R"({"resultCode":"206"})"), notInUse, "warning",
         couponError, QStringLiteral("디바이스 정보 업데이트 실패"), QString()},
        {"coupon other code", false, CouponPath, FakeStore::Reply::json(R"({"resultCode":"999"})"), notInUse, "warning",
         couponError, QStringLiteral("쿠폰 등록 실패"), QString()},
        {"voucher accepted, membership in use", true, VoucherPath, FakeStore::Reply::json(R"({"result":"true"})"), inUse,
         "ok", QStringLiteral("이용권이 등록되었습니다."), QStringLiteral(""), QStringLiteral("<무제한> 이용중")},
        {"voucher accepted, no membership", true, VoucherPath, FakeStore::Reply::json(R"({"result":"true"})"), notInUse,
         "none", QString(), QString(), QString()},
        {"voucher refused", true, VoucherPath,
         FakeStore::Reply::json(R"({"result":"false","resultMsg":"<b>사용된 이용권</b>"})"), notInUse, "warning",
         QStringLiteral("<b>사용된 이용권</b>"), QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        store.setReply(c.path, c.reply);
        store.setReply(MembershipPath, FakeStore::Reply::json(c.membership));
        // A coupon does not refresh the membership: the account shows the one it has.
        user->isBookClubUsed = c.membership == inUse;
        // Written anew for each case, so whatever an earlier registration changed in the user does
        // not leak into this one.
        user->BookClubGoodName = QStringLiteral("<무제한>");
        user->BookClubStartDate = QStringLiteral("2024-01-01 09:30:15");
        user->BookClubEndDate = QStringLiteral("2024-12-31 23:59:58");
        AccountManagementView *view = open();
        view->onClickCouponRegister();
        view->couponNumber->setText(QStringLiteral("ABC-123"));
        if (c.voucher)
            view->bookClubRadioButtonSelected(view->bookClubVoucherSelect);
        // The voucher choice comes after the number was entered, so this shows that switching the
        // kind keeps the text and changes only the placeholder.
        EXPECT_EQ(view->couponNumber->text(), QStringLiteral("ABC-123"));
        EXPECT_EQ(view->couponNumber->placeholderText(),
                  c.voucher ? QStringLiteral("이용권 번호를 입력하세요.") : QStringLiteral("쿠폰 번호를 입력하세요."));
        view->bookClubCouponRegisterButton();
        const QString slot = QString::fromLatin1(c.slot);
        // No wait precedes this, so the alert must be up when the registration call returns.
        OrvelAccountMagamentAlert *shown = slot == QLatin1String("ok") ? view->registOKAlert.data()
                                         : slot == QLatin1String("warning") ? view->warningAlert.data()
                                                                            : nullptr;
        // Both alerts must be absent here; shown is null by design, so the case ends before the
        // checks that use it.
        if (slot == QLatin1String("none")) {
            EXPECT_FALSE(view->registOKAlert);
            EXPECT_FALSE(view->warningAlert);
            EXPECT_TRUE(view->bookClubCouponRegisterView->isVisibleTo(view)) << "the entry view stays";
            continue;
        }
        // A missing alert ends the whole test, the remaining cases included, since the lines below
        // would follow a null pointer.
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->messageLabel1->text(), c.message1);
        // The text comes from the store and may hold angle brackets. As plain text, <b>사용된 이용권</b>
        // appears with its tags as letters, and <무제한> is not swallowed as an unknown tag.
        EXPECT_EQ(shown->messageLabel1->textFormat(), Qt::PlainText);
        if (!c.message2.isNull()) {
            EXPECT_EQ(shown->messageLabel2->text(), c.message2);
        }
        if (slot == QLatin1String("ok")) {
            EXPECT_FALSE(view->bookClubCouponRegisterView->isVisibleTo(view)) << "back to the account view";
            EXPECT_EQ(view->paxelBookClubUserInfo->text(), c.info);
            EXPECT_EQ(view->paxelBookClubUserInfo->textFormat(), Qt::PlainText);
        } else {
            // After a refusal the reader can correct the number, so the entry view and the typed
            // text must both remain.
            EXPECT_TRUE(view->bookClubCouponRegisterView->isVisibleTo(view));
            EXPECT_EQ(view->couponNumber->text(), QStringLiteral("ABC-123"));
        }
    }
}

TEST_F(AccountSignOutTest, TheCouponEntryTakesTheNumberAtOnceAndReturnRegistersIt)
{
    // A refusal is enough here: the warning it raises can come only from a request that was sent
    // and answered.
    store.setReply(CouponPath, FakeStore::Reply::json(R"({"resultCode":"201"})"));
    AccountManagementView *view = open();
    view->onClickCouponRegister();
    EXPECT_EQ(window->focusWidget(), view->couponNumber) << "the number field is ready for typing";
    // The keys go to whichever widget has the focus, not to the field by name, so they arrive only
    // if the entry view focused the field itself.
    QTest::keyClicks(window->focusWidget(), QStringLiteral("ABC-123"));
    QTest::keyClick(window->focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(view->warningAlert) << "Return sent the number";
    EXPECT_EQ(view->warningAlert->messageLabel1->text(), QStringLiteral("쿠폰 등록 중 오류가 발생하였습니다."));
}

// Here the end date keeps its seconds, unlike the period shown after a coupon, which stops at the
// minutes.
TEST_F(AccountSignOutTest, MembershipEndDateShowsSeconds)
{
    user->isBookClubUsed = true;
    user->BookClubGoodName = QStringLiteral("무제한");
    user->BookClubEndDate = QStringLiteral("2024-12-31 23:59:58");
    AccountManagementView *view = open();
    // A membership in use swaps the advertisement for the info view, so exactly one of the two is
    // visible.
    EXPECT_TRUE(view->bookClubInfoView->isVisibleTo(view));
    EXPECT_FALSE(view->bookClubAdImageView->isVisibleTo(view));
    EXPECT_TRUE(view->bookclubEndDateTextField->text().contains(QStringLiteral("2024-12-31 23:59:58")));
}

} // namespace
