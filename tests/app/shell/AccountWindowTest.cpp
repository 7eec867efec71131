/*
 * Drives the account window through its public widgets and slots and checks what it shows, what it
 * sends and what it tells its host. A fake store answers the requests with replies set by each
 * test, so a reply has to be in place before the action that asks for it. The fixture builds the
 * controller over the test window, and Host counts the calls that come back. Part of the work is
 * deferred or waits for a reply, so the tests let the event loop run before they check results. An
 * account that should already be signed in is signed in before the window is built.
 */
#include "AccountManagementViewController.h"
#include "ColorContrast.h"
#include "ShellTestSupport.h"

#include "NetworkReachability.h"
#include "OrvelButton.h"
#include "OrvelIndicatorView.h"
#include "UrlOpener.h"

#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Only counts the calls and never closes or deletes anything. The controller therefore stays alive
// after it reports a removal, and a test can go on to check the exact counts.
struct Host : AccountManagementViewControllerDelegate {
    int removed = 0, reload = 0, purchaseMove = 0, buttonImage = 0;
    void AccountManagementViewControllerShouldRemove(AccountManagementViewController *) override { ++removed; }
    void shoudReloadBookshelfFromAccountManagement(AccountManagementViewController *) override { ++reload; }
    void shoudPurchaseListMoveFromAccountManagement(AccountManagementViewController *) override { ++purchaseMove; }
    void shoudSetAccountAdminButtonImage(AccountManagementViewController *) override { ++buttonImage; }
};

// The message is put into the JSON as it is, without escaping, so it must hold no double quote or
// backslash. An empty message gives "firstLoginMsg":"", which stands for no message. A delay keeps
// the request running long enough to check the window in between.
FakeStore::Reply signInReply(const QByteArray &message, int delayMs = 0)
{
    FakeStore::Reply reply = FakeStore::Reply::json(
        R"({"resultCode":"100","storeId":"mivo_paxel","userId":"reader01","userNo":"U-77","firstLoginMsg":")" + message
        + R"("})");
    reply.delayMs = delayMs;
    return reply;
}

const QByteArray MembershipInUse =
    R"({"success":true,"memNo":"U-77","useYn":"Y","ordStrDts":"2024-01-01 09:30:15","ordEndDts":"2024-12-31 23:59:58","goodsNm":"무제한"})";
// The member number is the one signInReply gives, so the two replies describe the same account.
const QByteArray MembershipNone = R"({"success":true,"memNo":"U-77","useYn":"N"})";

class AccountWindowTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // Set after the base set-up, so that each test starts with an account without a membership
        // and replaces this reply only if it needs another.
        store.setReply(MembershipPath, FakeStore::Reply::json(MembershipNone));
    }
    void TearDown() override
    {
        // The controller was built over the base fixture's window, so it has to go before the base
        // takes that window down.
        controller.reset();
        ShellTest::TearDown();
    }
    // Opens the window and lets its deferred step run, so the returned view already shows the
    // account or the sign-in form. A second call replaces the controller, so a view from an
    // earlier call must not be used again.
    AccountManagementView *open()
    {
        // The new controller is built before reset() deletes the old one, so for a moment both
        // exist over the same window.
        controller.reset(AccountManagementViewController::initWithNibName(
            QStringLiteral("AccountManagementViewController"), window.get()));
        controller->setDelegate(&host);
        settle();
        return controller->selfView();
    }
    // Returns as soon as the condition holds and gives up after ten seconds. A timeout is recorded
    // as a failure but does not stop the test, so a caller about to use a pointer it waited for
    // should assert it as well.
    static void waitUntil(const std::function<bool()> &test)
    {
        EXPECT_TRUE(QTest::qWaitFor(test, 10000));
    }
    // Fills the fields and calls the slot directly, not through a button press, so it works
    // whatever the button's state. It returns without waiting for the reply.
    void signInWith(AccountManagementView *view, const QString &id, const QString &password)
    {
        view->identifyTextField->setText(id);
        view->passwordTextField->setText(password);
        view->onClickLogin();
    }

    // Declared before the controller and so destroyed after it: the controller is given this
    // object's address as its delegate.
    Host host;
    std::unique_ptr<AccountManagementViewController> controller;
};

TEST_F(AccountWindowTest, NoNibNoWindow)
{
    // An empty nib name is the one case tested here that yields no controller; any non-empty name
    // used in these tests, even "x", yields one.
    EXPECT_EQ(AccountManagementViewController::initWithNibName(QString(), window.get()), nullptr);
}

TEST_F(AccountWindowTest, SignedInAccountShowsOnlyAfterTheDeferredStep)
{
    signIn(CoreDataManager::StoreAccountId, QStringLiteral("reader01"), QStringLiteral("U-77"));
    // open() would not do here, because it settles before returning and the state before the
    // deferred step could no longer be seen.
    controller.reset(AccountManagementViewController::initWithNibName(QStringLiteral("x"), window.get()));
    AccountManagementView *view = controller->selfView();
    EXPECT_FALSE(view->isPaxelID) << "the account view waits for the main queue";
    settle();
    EXPECT_TRUE(view->isPaxelID);
    // isVisibleTo() asks whether the widget would show if the view did, so the check holds
    // although the test never shows the window.
    EXPECT_TRUE(view->myAccountView->isVisibleTo(view));
    EXPECT_FALSE(view->accountRegisterView->isVisibleTo(view));
    EXPECT_EQ(view->paxelIdTextField->text(), QStringLiteral("reader01"));
    EXPECT_EQ(view->titleLabel->text(), QStringLiteral("나의 계정"));
}

// Each case signs in with a delayed reply and follows the window to its end. The view type decides
// whether the user is asked before the move to the purchase list, and a first sign-in message
// holds the move back until it is confirmed.
TEST_F(AccountWindowTest, SignInFlows)
{
    struct Case {
        const char *name;
        int viewType;
        QByteArray message;
        bool asksToMove;
    };
    // View type 0 asks first and view type 1 moves at once. The third case has a message on top of
    // type 1, so its move waits for Confirm but not for a Yes.
    const Case cases[] = {
        {"library tab asks before moving", 0, "", true},
        {"purchase tab moves at once", 1, "", false},
        {"first sign-in message, then the move", 1, "<b>환영합니다</b>", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the account of the case before would still be signed in, isPaxelID would be
        // true as soon as the window opened, and the wait below would end before any reply.
        manager().LogOut(CoreDataManager::StoreAccountId);
        // The counts are compared with exact values at the end of each case, so they start from
        // zero each time.
        host = Host();
        manager().setViewType(c.viewType);
        // With 300 ms before the reply, the check for the disabled button runs while the request
        // is surely still open.
        store.setReply(DeviceAuthPath, signInReply(c.message, 300));
        AccountManagementView *view = open();
        signInWith(view, QStringLiteral("reader01"), QStringLiteral("pw"));
        EXPECT_FALSE(view->accountRegisterButton->isEnabled()) << "no second press while the request runs";
        waitUntil([&] { return view->isPaxelID; });
        EXPECT_TRUE(view->accountRegisterButton->isEnabled());
        EXPECT_EQ(view->paxelIdTextField->text(), QStringLiteral("reader01"));
        if (!c.message.isEmpty()) {
            ASSERT_TRUE(view->firstLoginAlert);
            // The tags must appear as typed characters: the label keeps the whole text and its
            // format is plain, so text from the store cannot act as markup.
            EXPECT_EQ(view->firstLoginAlert->messageLabel1->text(), QString::fromUtf8(c.message));
            EXPECT_EQ(view->firstLoginAlert->messageLabel1->textFormat(), Qt::PlainText);
            EXPECT_EQ(host.purchaseMove, 0) << "the move waits for the confirm";
            view->alertButtonReturn(OrvelAccountMagamentAlert::Confirm);
        }
        if (c.asksToMove) {
            // For the library tab the question comes after the account is shown. The move count
            // stays at 0 while it is open and goes to 1 only on Yes.
            ASSERT_TRUE(view->myLibraryNpurchaseMove);
            EXPECT_FALSE(view->cancelButton->isEnabled());
            EXPECT_EQ(host.purchaseMove, 0);
            view->alertButtonReturn(OrvelAccountMagamentAlert::Yes);
        }
        // All three cases end alike, with one move and one removal. The button image may be set
        // more than once on the way, so only a lower bound is checked.
        EXPECT_EQ(host.purchaseMove, 1);
        EXPECT_EQ(host.removed, 1);
        EXPECT_GE(host.buttonImage, 1);
        // The window goes before the next case logs its account out.
        controller.reset();
    }
}

// A refused sign-in opens a warning, and the code decides its text and whether the fields are
// locked meanwhile. Whatever the case, Return closes the warning and leaves the form ready for
// another try.
TEST_F(AccountWindowTest, SignInErrors)
{
    struct Case {
        const char *name;
        FakeStore::Reply reply;
        QString message1;
        bool fieldsDisabled;
    };
    // Code -106 shows the store's own message and leaves the fields enabled. Other codes and a
    // failed HTTP request share one fixed text and lock both fields, so the "-12" message never
    // reaches the screen.
    const Case cases[] = {
        {"expired account, the store's text", FakeStore::Reply::json(R"({"resultCode":"-106","resultMessage":"<i>잠긴</i> 계정"})"),
         QStringLiteral("<i>잠긴</i> 계정"), false},
        {"another code", FakeStore::Reply::json(R"({"resultCode":"-12","resultMessage":"비밀번호 오류"})"),
         QStringLiteral("입력하신 계정 정보가 올바르지 않습니다."), true},
        {"HTTP 500", FakeStore::Reply::json("{}", 500), QStringLiteral("입력하신 계정 정보가 올바르지 않습니다."), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        store.setReply(DeviceAuthPath, c.reply);
        // open() replaces the window of the case before. The host is not cleared, because its
        // removal count must stay 0 through all the cases.
        AccountManagementView *view = open();
        signInWith(view, QStringLiteral("reader01"), QStringLiteral("wrong"));
        waitUntil([&] { return bool(view->warningAlert); });
        ASSERT_TRUE(view->warningAlert);
        EXPECT_EQ(view->warningAlert->messageLabel1->text(), c.message1);
        EXPECT_EQ(view->warningAlert->messageLabel1->textFormat(), Qt::PlainText);
        // Comparing the negated state with the flag checks both directions: locked where it should
        // be, and left alone for -106.
        EXPECT_EQ(!view->identifyTextField->isEnabled(), c.fieldsDisabled);
        EXPECT_EQ(!view->passwordTextField->isEnabled(), c.fieldsDisabled);
        EXPECT_TRUE(view->accountRegisterButton->isEnabled());
        EXPECT_FALSE(view->isPaxelID);

        // The key goes to the view, not to the alert, so the view itself has to pass Return on to
        // the open warning.
        QTest::keyClick(view, Qt::Key_Return);
        EXPECT_FALSE(view->warningAlert) << "Return confirms the warning";
        EXPECT_TRUE(view->identifyTextField->isEnabled());
        EXPECT_EQ(host.removed, 0);
    }
}

// Without a network the window warns at once and sends nothing. Here the cancel button is locked
// along with the fields, and Confirm frees them again.
TEST_F(AccountWindowTest, NoNetworkSendsNothing)
{
    NetworkReachability::setOverride(false);
    AccountManagementView *view = open();
    signInWith(view, QStringLiteral("reader01"), QStringLiteral("pw"));
    // Gives a request sent by mistake time to arrive. Checked at once, the list would be empty
    // either way.
    QTest::qWait(100);
    EXPECT_TRUE(requestsTo(DeviceAuthPath).isEmpty());
    ASSERT_TRUE(view->warningAlert);
    EXPECT_EQ(view->warningAlert->messageLabel1->text(), QStringLiteral("네트워크 연결상태를 확인 해 주시기 바랍니다."));
    EXPECT_FALSE(view->identifyTextField->isEnabled());
    EXPECT_FALSE(view->cancelButton->isEnabled());
    view->alertButtonReturn(OrvelAccountMagamentAlert::Confirm);
    EXPECT_TRUE(view->identifyTextField->isEnabled());
    EXPECT_TRUE(view->cancelButton->isEnabled());
}

TEST_F(AccountWindowTest, OneTimeNumberField)
{
    AccountManagementView *view = open();
    view->oneTimeAccountRegisterViewCall();
    QLineEdit *field = view->oneTimeAuthNumberTextField;
    EXPECT_FALSE(view->oneTimeAuthConfirmButton->isEnabled());
    // Typed key by key, so each one meets the field's filter: "a" and "-" are dropped, 1 to 6 fill
    // the field, and the 7 is refused because six digits are the limit.
    for (const char *key : {"1", "2", "a", "3", "-", "4", "5", "6", "7"})
        QTest::keyClicks(field, QString::fromLatin1(key));
    EXPECT_EQ(field->text(), QStringLiteral("123456"));
    EXPECT_TRUE(view->oneTimeAuthConfirmButton->isEnabled());
    // The alpha value follows the enabled state, 1.0 with six digits and 0.4 with fewer, so the
    // button also looks disabled.
    EXPECT_DOUBLE_EQ(view->oneTimeAuthConfirmButton->property("alphaValue").toDouble(), 1.0);

    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), QStringLiteral("12345"));
    EXPECT_FALSE(view->oneTimeAuthConfirmButton->isEnabled());
    EXPECT_DOUBLE_EQ(view->oneTimeAuthConfirmButton->property("alphaValue").toDouble(), 0.4);

    QTest::keyClick(field, Qt::Key_Return);
    // The wait lets a wrongly sent request reach the store before the list is checked.
    QTest::qWait(100);
    EXPECT_TRUE(requestsTo(OneTimeAuthPath).isEmpty()) << "Return with five digits does nothing";
}

// Errors for a one-time number appear in a label inside the form and not in an alert, and the
// confirm button stays usable for another try.
TEST_F(AccountWindowTest, OneTimeNumberErrors)
{
    struct Case {
        const char *code;
        QString text;
    };
    // The label's text is chosen by the code: the reply's own message is "x", which matches none
    // of these. A null text marks a code that shows no label at all. Note that -106 has a fixed
    // text here, while at sign-in it shows the store's message.
    const Case cases[] = {{"-100", QStringLiteral("유효하지 않은 인증번호입니다.")},
                          {"-106", QStringLiteral("만료된 인증번호입니다.")},
                          {"-107", QStringLiteral("이미 사용한 인증번호입니다.")},
                          {"-5", QString()}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        store.setReply(OneTimeAuthPath,
                       FakeStore::Reply::json(QByteArray(R"({"resultCode":")") + c.code + R"(","resultMessage":"x"})"));
        // Requests from earlier cases stay in the list, so the wait below looks for one more than
        // this count.
        const int before = int(requestsTo(OneTimeAuthPath).size());
        AccountManagementView *view = open();
        view->oneTimeAccountRegisterViewCall();
        QTest::keyClicks(view->oneTimeAuthNumberTextField, QStringLiteral("123456"));
        QTest::keyClick(view->oneTimeAuthNumberTextField, Qt::Key_Return);
        waitUntil([&] { return requestsTo(OneTimeAuthPath).size() > before; });
        // The store has counted the request by now, but the window may not have handled the reply
        // yet.
        QTest::qWait(150);
        EXPECT_FALSE(view->warningAlert) << "no alert for a one-time number";
        if (c.text.isNull()) {
            EXPECT_FALSE(view->oneTimeAuthErrorLabel->isVisibleTo(view));
        } else {
            EXPECT_TRUE(view->oneTimeAuthErrorLabel->isVisibleTo(view));
            EXPECT_EQ(view->oneTimeAuthErrorLabel->text(), c.text);
            // and reads on the view's grey
            EXPECT_GE(ColorContrast::ratio(view->oneTimeAuthErrorLabel->palette().color(QPalette::WindowText),
                                           view->oneTimeAccountRegisterView->palette().color(QPalette::Window)),
                      ColorContrast::LegibleRatio);
        }
        EXPECT_TRUE(view->oneTimeAuthConfirmButton->isEnabled());
    }
}

// A Qt message handler is a plain function and cannot carry state, so the buffer is reached
// through this pointer. While it is null, messages are dropped.
QByteArray *capturedLog = nullptr;
void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (capturedLog)
        capturedLog->append(message.toUtf8()).append('\n');
}

// Runs a refused and then a successful sign-in with a distinctive password, then looks for its
// bytes in the captured log and in every file under the test home folder.
TEST_F(AccountWindowTest, ThePasswordIsKeptNowhere)
{
    const QByteArray password = "Pw-9f3e-UniqueSecret";
    QByteArray log;
    capturedLog = &log;
    // Installed before the window opens, so messages from its construction are captured too. No
    // ASSERT may stand between here and the restoring call: an early return would leave the
    // handler writing to a buffer that no longer exists.
    QtMessageHandler previous = qInstallMessageHandler(captureMessage);

    store.setReply(DeviceAuthPath, FakeStore::Reply::json(R"({"resultCode":"-12","resultMessage":"비밀번호 오류"})"));
    AccountManagementView *view = open();
    EXPECT_EQ(view->passwordTextField->echoMode(), QLineEdit::Password);
    signInWith(view, QStringLiteral("reader01"), QString::fromUtf8(password));
    waitUntil([&] { return bool(view->warningAlert); });
    view->alertButtonReturn(OrvelAccountMagamentAlert::Confirm);

    // View type 1 with an empty first sign-in message needs no answer, so the removal count
    // reaches 1 by itself once the reply is handled.
    manager().setViewType(1);
    store.setReply(DeviceAuthPath, signInReply(""));
    signInWith(view, QStringLiteral("reader01"), QString::fromUtf8(password));
    waitUntil([&] { return host.removed == 1; });
    controller.reset();
    restart();  // closes the database so that every page is on disk

    qInstallMessageHandler(previous);
    capturedLog = nullptr;
    EXPECT_FALSE(log.contains(password));
    // Counted so that the test cannot pass by finding no files to search.
    int files = 0;
    QDirIterator it(TestEnvironment::homePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        ++files;
        EXPECT_FALSE(TestEnvironment::readFile(path).contains(password)) << path.toStdString();
    }
    EXPECT_GT(files, 0);
}

// The first Escape only dismisses the sign-out question, and the host hears nothing. With no
// question left, the second one closes the window and is reported once.
TEST_F(AccountWindowTest, EscapeAnswersAnOpenQuestionThenClosesTheWindow)
{
    signIn(CoreDataManager::StoreAccountId, QStringLiteral("reader01"), QStringLiteral("U-77"));
    AccountManagementView *view = open();
    view->onClickLogOut();
    ASSERT_TRUE(view->alert);
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(view->alert);
    EXPECT_EQ(host.removed, 0);
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(host.removed, 1);
}

TEST_F(AccountWindowTest, LoginHelpOpensTheConfiguredPage)
{
    RecordingUrlOpener opener;
    UrlOpener::setShared(&opener);
    AccountManagementView *view = open();
    view->idPwFindButton->click();
    // The opener is a local object, so the shared pointer is cleared before the ASSERT, which may
    // leave the test early.
    UrlOpener::setShared(nullptr);
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.first().scheme(), QStringLiteral("https"));
}

} // namespace

namespace {

// Buttons whose pictures carry their words show them once: no title is
// painted over the picture, and the words stay the button's name.
TEST_F(AccountWindowTest, PictureButtonsShowTheirWordsOnceAndThePanelHasAnEdge)
{
    AccountManagementView *view = open();
    ASSERT_TRUE(view);
    // The accessible name and tool tip must be there because the words are otherwise only in the
    // picture.
    for (OrvelButton *button : {view->accountRegisterButton, view->oneTimeAccountRegisterViewCallButton,
                                view->oneTimeAuthConfirmButton, view->paxelRegisterClearButton,
                                view->paxelBookClubRegisterButton}) {
        SCOPED_TRACE(button->accessibleName().toStdString());
        EXPECT_TRUE(button->text().isEmpty());
        EXPECT_FALSE(button->accessibleName().isEmpty());
        EXPECT_FALSE(button->toolTip().isEmpty());
        EXPECT_FALSE(button->normalImageName().isEmpty());
    }
    // The view is given the new window size directly. The edge must then reach one pixel beyond
    // the panel on each side: a 400 by 300 panel needs an edge of 402 by 302.
    window->resize(1000, 700);
    view->resize(window->size());
    settle();
    // The edge frames the panel on every side, behind it.
    EXPECT_EQ(view->panelEdge->geometry(), view->contentView->geometry().adjusted(-1, -1, 1, 1));
    EXPECT_TRUE(view->panelEdge->isVisibleTo(view));
}

TEST_F(AccountWindowTest, TheSignedInAccountRowShowsNoEmptyPicturePlace)
{
    signIn(CoreDataManager::StoreAccountId, QStringLiteral("reader01"), QStringLiteral("U-77"));
    AccountManagementView *view = open();
    ASSERT_TRUE(view && view->isPaxelID);
    // The account row has no logo picture of its own: no blank place is
    // kept for one, and the store's name and the user id begin at the
    // row's margin, clear of the sign-out button.
    const bool logoShown = view->logoImageView->isVisibleTo(view) && view->logoView->isVisibleTo(view);
    // Passes when no logo is shown, and otherwise demands that the shown label really holds a
    // picture.
    EXPECT_TRUE(!logoShown || !view->logoImageView->pixmap().isNull()) << "an empty picture place is shown";
    // The casts give the two different widget types one common type, which the list in braces
    // needs.
    for (QWidget *text : {static_cast<QWidget *>(view->storeLogoImage), static_cast<QWidget *>(view->paxelIdTextField)}) {
        EXPECT_EQ(text->x(), view->bookClubInfoView->x());
        EXPECT_LE(text->geometry().right(), view->paxelRegisterClearButton->x());
    }
}

TEST_F(AccountWindowTest, TabGoesRoundTheWindowAndReturnPressesTheButtonInFocus)
{
    signIn(CoreDataManager::StoreAccountId, QStringLiteral("reader01"), QStringLiteral("U-77"));
    AccountManagementView *view = open();
    ASSERT_TRUE(view && view->isPaxelID);
    // A control of the screen the window covers, next in the window's chain.
    auto *behind = new QPushButton(QStringLiteral("behind"), window.get());
    behind->show();
    view->raise();
    // Focus starts on the cancel button, so finding it among the visited widgets below proves that
    // the chain closed within eight steps.
    view->cancelButton->setFocus();
    QList<QWidget *> visited;
    for (int step = 0; step < 8; ++step) {
        // Each key goes to the widget that has the focus at that moment, since the focus moves
        // with every step.
        QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
        visited.append(window->focusWidget());
        EXPECT_TRUE(view->isAncestorOf(window->focusWidget())) << "Tab number " << step + 1 << " left the window";
    }
    EXPECT_TRUE(visited.contains(view->paxelRegisterClearButton));
    EXPECT_TRUE(visited.contains(view->paxelCouponRegisterButton));
    EXPECT_TRUE(visited.contains(view->cancelButton)) << "Tab comes back round";

    view->paxelCouponRegisterButton->setFocus();
    QTest::keyClick(window->focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(view->bookClubCouponRegisterView->isVisibleTo(view)) << "Return opens the coupon entry";
    view->returnButton->setFocus();
    QTest::keyClick(window->focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(view->bookClubCouponRegisterView->isVisibleTo(view)) << "Return on the back button goes back";
    EXPECT_FALSE(view->returnButton->toolTip().isEmpty()) << "the back button names its action";

    // With the sign-out question open, Tab stays on its buttons.
    view->onClickLogOut();
    ASSERT_TRUE(view->alert);
    // Four steps go round the question's buttons, so a chain that led back to the covered view
    // would show here.
    for (int step = 0; step < 4; ++step) {
        QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(view->alert->isAncestorOf(window->focusWidget())) << "Tab number " << step + 1;
    }
    // Neither Return nor Tab may have closed the window along the way.
    EXPECT_EQ(host.removed, 0);
}

} // namespace
