/*
 * Exercises the four in-window alert panels: where they are placed, how they grow with their text,
 * and which answer each button or key sends. Most tests build a panel through its
 * initWithNibName() on a parent of 800 by 600, attach a delegate that records what it hears, then
 * click or send keys and compare the record with the expected order. The parent widget owns the
 * panels placed in it, so the tests do not delete them. Exact positions in the expectations follow
 * from that parent size and the panels' design sizes.
 */
#include "ControlsTestSupport.h"
#include "FrameGeometry.h"
#include "OrvelAccountMagamentAlert.h"
#include "OrvelAccountRemoveAlert.h"
#include "OrvelButton.h"
#include "OrvelFileCautionAlert.h"
#include "OrvelPurchaseWarningAlert.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace ControlsTestSupport;

namespace {

// Keeps the codes in the order they arrive, so a test checks both which answers came and their
// sequence.
struct Answers : OrvelAccountMagamentAlertDelegate {
    QList<qint64> codes;
    void alertButtonReturn(qint64 code) override { codes.append(code); }
};

// Which of the three standard buttons a panel shows. The braces at the call sites follow this
// order: yes, no, confirm.
struct Shown {
    bool yes, no, confirm;
};

std::unique_ptr<QWidget> parentView()
{
    // The expected rectangles in the tests below are worked out from this size, so changing it
    // breaks them.
    auto view = std::make_unique<QWidget>();
    view->resize(800, 600);
    return view;
}

// Builds the common panel with no custom button title. The result belongs to `view`, and must not
// be used after that is gone.
OrvelAccountMagamentAlert *generalPanel(QWidget *view, Shown shown, const QString &message2 = QString())
{
    return OrvelAccountMagamentAlert::initWithNibName(QStringLiteral("OrvelAccountMagamentAlert"), view, shown.yes,
                                                      shown.no, shown.confirm, QString(), QStringLiteral("알림"),
                                                      QStringLiteral("메시지"), message2,
                                                      QStringLiteral("popup_icon_caution"));
}

TEST(OrvelAccountMagamentAlert, IsPlacedInTheMiddleOfItsParent)
{
    auto view = parentView();
    OrvelAccountMagamentAlert *panel = generalPanel(view.get(), {true, true, false});
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->parentWidget(), view.get());
    // Centred: (800 - 392) / 2 is 204 and (600 - 152) / 2 is 224.
    EXPECT_EQ(panel->geometry(), QRect(204, 224, 392, 152));
    // Plain text keeps markup in a message from being interpreted, so it appears letter for
    // letter.
    EXPECT_EQ(panel->titleLabel->textFormat(), Qt::PlainText);
    EXPECT_EQ(panel->messageLabel1->textFormat(), Qt::PlainText);
    EXPECT_FALSE(panel->warningImage->pixmap().isNull());

    // An empty nib name yields no panel at all, whatever the other arguments are.
    EXPECT_EQ(OrvelAccountMagamentAlert::initWithNibName(QString(), view.get(), true, true, true, QString(),
                                                         QString(), QString(), QString(), QString()),
              nullptr);
}

// The window changes size under an open alert (a maximised window restored,
// one made as small as it goes): every in-window alert stays about the
// middle where it was put, whole inside the window.
TEST(AlertPanels, StayInTheMiddleWhenTheWindowChangesSize)
{
    struct Case {
        const char *name;
        // Returns the common base type, so that four unrelated panel classes can go through one
        // loop.
        std::function<QWidget *(QWidget *)> make;
    };
    const Case cases[] = {
        {"general", [](QWidget *v) { return generalPanel(v, {true, true, false}, QStringLiteral("둘째 줄")); }},
        {"purchase warning",
         [](QWidget *v) {
             return OrvelPurchaseWarningAlert::initWithNibName(QStringLiteral("OrvelPurchaseWarningAlert"), v, true,
                                                               QStringLiteral("메시지"), QStringLiteral("둘째 줄"));
         }},
        {"file caution",
         [](QWidget *v) { return OrvelFileCautionAlert::initWithNibName(QStringLiteral("OrvelFileCautionAlert"), v); }},
        {"account removal",
         [](QWidget *v) {
             return OrvelAccountRemoveAlert::initWithNibName(QStringLiteral("OrvelAccountRemoveAlert"), v,
                                                             QStringLiteral("reader01"), QStringLiteral("알림"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case, which takes its panel with it at the end of the turn.
        QWidget view;
        view.resize(1920, 1080);
        // Qt holds back the resize events of a hidden widget until it is shown, so the window must
        // be visible for the panel to follow each resize.
        view.show();
        QWidget *panel = c.make(&view);
        ASSERT_NE(panel, nullptr);
        // Measured, not taken as zero, because some panels are placed a point off the centre.
        const QPoint offCentre = panel->geometry().center() - view.rect().center();
        // The sizes go down, up and down again, and each is compared with the first offset, so an
        // error that adds up from one resize to the next would show.
        for (const QSize size : {QSize(1024, 640), QSize(1600, 1000), QSize(1366, 768)}) {
            SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
            view.resize(size);
            const QPoint now = panel->geometry().center() - view.rect().center();
            // Halving odd sizes can shift a centre by a pixel in each direction, hence the
            // allowance of 2.
            EXPECT_LE((now - offCentre).manhattanLength(), 2);
            EXPECT_TRUE(view.rect().contains(panel->geometry()));
        }
    }
}

TEST(OrvelAccountMagamentAlert, ButtonsAnswerTheirCodes)
{
    auto view = parentView();
    // The sixth argument is the custom button's title. Giving one is what makes that button
    // appear.
    OrvelAccountMagamentAlert *panel = OrvelAccountMagamentAlert::initWithNibName(
        QStringLiteral("OrvelAccountMagamentAlert"), view.get(), true, true, true, QStringLiteral("다시 시도"),
        QStringLiteral("제목"), QStringLiteral("하나"), QString(), QString());
    Answers answers;
    panel->setDelegate(&answers);
    int completions = 0;
    // The empty message leaves the panel's own text in place. The callback counts how often the
    // completion runs.
    panel->show(view.get(), QString(), [&] { ++completions; });
    EXPECT_FALSE(panel->customButton->isHidden());
    EXPECT_EQ(panel->customButton->text(), QStringLiteral("다시 시도"));

    panel->yesButton->click();
    panel->noButton->click();
    panel->confirmButton->click();
    panel->customButton->click();
    panel->closeButton->click();
    // Yes, no, confirm and custom answer 0, 1, 2 and 3. The close button answers 1, the same as
    // no.
    EXPECT_EQ(answers.codes, (QList<qint64>{0, 1, 2, 3, 1}));
    EXPECT_EQ(completions, 2) << "only yes and confirm run the completion";
}

// One key press on a panel with the given buttons. An empty `expected` means that the delegate
// must hear nothing.
struct KeyCase {
    // Also becomes the last part of the test's name, so it must be unique and hold nothing but
    // letters, digits and underscores.
    const char *name;
    Shown shown;
    int key;
    QList<qint64> expected;
};

class PanelKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(PanelKeys, AnswerByKey)
{
    const KeyCase c = GetParam();
    auto view = parentView();
    OrvelAccountMagamentAlert *panel = generalPanel(view.get(), c.shown);
    Answers answers;
    panel->setDelegate(&answers);
    // The key goes to the panel itself, not to one of its buttons, so the panel's own key handling
    // decides the answer.
    sendKey(panel, c.key);
    EXPECT_EQ(answers.codes, c.expected);
}

// Return, Enter and Space prefer confirm and fall back to yes. Escape prefers no and falls back to
// confirm. With all three buttons shown, Return thus gives 2 and Escape gives 1, and a key whose
// buttons are both absent gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Keys, PanelKeys,
    ::testing::Values(KeyCase{"returnConfirms", {true, true, true}, Qt::Key_Return, {2}},
                      KeyCase{"keypadEnterConfirms", {false, false, true}, Qt::Key_Enter, {2}},
                      KeyCase{"spaceSaysYesWithoutConfirm", {true, true, false}, Qt::Key_Space, {0}},
                      KeyCase{"returnIgnoredWithoutConfirmAndYes", {false, true, false}, Qt::Key_Return, {}},
                      KeyCase{"escapeSaysNo", {true, true, true}, Qt::Key_Escape, {1}},
                      KeyCase{"escapeConfirmsWhenOnlyConfirm", {false, false, true}, Qt::Key_Escape, {2}},
                      KeyCase{"escapeIgnoredWithoutNoAndConfirm", {true, false, false}, Qt::Key_Escape, {}},
                      KeyCase{"letterIgnored", {true, true, true}, Qt::Key_A, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(OrvelAccountMagamentAlert, KeysAreTakenByThePanel)
{
    auto view = parentView();
    OrvelAccountMagamentAlert *panel = generalPanel(view.get(), {true, true, true});
    // QWidget's default handler ignores a key, which passes it on to the parent. The letter must
    // stay accepted although it has no answer, so that typing does not reach the screen beneath
    // the alert.
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(panel, &letter);
    EXPECT_TRUE(letter.isAccepted());
}

TEST(OrvelAccountMagamentAlert, MessageLayoutForOneAndTwoLines)
{
    // Up to 17 high, the frame keeps its top at 73. A taller one grows about the centre of a
    // single line, 73 + 8.5 = 81.5: a height of 51 starts at 81.5 - 25.5 = 56.
    const struct {
        qreal height;
        QRectF frame;
    } fits[] = {{17, QRectF(48, 73, 313, 17)}, {10, QRectF(48, 73, 313, 10)}, {51, QRectF(48, 56, 313, 51)}};
    for (const auto &fit : fits)
        EXPECT_EQ(OrvelAccountMagamentAlert::fittedMessageFrame(fit.height), fit.frame) << fit.height;

    auto view = parentView();
    OrvelAccountMagamentAlert *twoLines = generalPanel(view.get(), {true, true, false}, QStringLiteral("둘째 줄"));
    // With two messages the 17-high frames start at 60 and 81, which leaves 4 between them. The
    // font is 13 pixels here, against 14 for a message on its own.
    EXPECT_EQ(FrameGeometry::frame(twoLines->messageLabel1), QRectF(48, 81, 313, 17));
    EXPECT_EQ(FrameGeometry::frame(twoLines->messageLabel2), QRectF(48, 60, 313, 17));
    EXPECT_FALSE(twoLines->messageLabel2->isHidden());
    EXPECT_EQ(twoLines->messageLabel1->font().pixelSize(), 13);

    // Far too long for one line of 313 pixels, so the label has to wrap.
    const QString longText = QStringLiteral("서버와 통신하는 중에 문제가 생겼습니다. 네트워크 연결을 확인한 다음 "
                                            "잠시 후에 다시 시도해 주시고, 문제가 계속되면 고객센터로 문의해 주세요.");
    OrvelAccountMagamentAlert *wrapped = OrvelAccountMagamentAlert::initWithNibName(
        QStringLiteral("OrvelAccountMagamentAlert"), view.get(), false, false, true, QString(), QStringLiteral("t"),
        longText, QString(), QString());
    EXPECT_TRUE(wrapped->messageLabel2->isHidden());
    EXPECT_EQ(wrapped->messageLabel1->font().pixelSize(), 14);
    // The height depends on the font in use, so the test checks the centre and not an exact
    // rectangle.
    const QRectF frame = FrameGeometry::frame(wrapped->messageLabel1);
    ASSERT_GT(frame.height(), 17) << "the long text wraps";
    EXPECT_NEAR(frame.y() + frame.height() / 2, 73 + 17 / 2.0, 1.0) << "grows about the single line's centre";
}

TEST(OrvelAccountMagamentAlert, ShowKeepsTheMessageWhenGivenNone)
{
    auto view = parentView();
    OrvelAccountMagamentAlert *panel = OrvelAccountMagamentAlert::initWithNibName(
        QStringLiteral("OrvelAccountMagamentAlert"), nullptr, false, false, true, QString(), QStringLiteral("t"),
        QStringLiteral("처음 메시지"), QString(), QString());
    // Without a parent nothing else would delete the panel, so this pointer owns it until show()
    // has handed it to the view.
    std::unique_ptr<OrvelAccountMagamentAlert> owner(panel);
    EXPECT_EQ(panel->parentWidget(), nullptr) << "no parent view leaves the panel unplaced";
    // An empty message means "keep the present one". The same call gives the panel its parent and
    // its centred place.
    panel->show(view.get(), QString(), nullptr);
    EXPECT_EQ(panel->messageLabel1->text(), QStringLiteral("처음 메시지"));
    EXPECT_EQ(panel->parentWidget(), view.get());
    EXPECT_EQ(panel->geometry(), QRect(204, 224, 392, 152));
    // The tags must come back as part of the text and the format must stay plain, also for a
    // message set through show().
    panel->show(view.get(), QStringLiteral("<b>쿠폰</b>"), nullptr);
    EXPECT_EQ(panel->messageLabel1->text(), QStringLiteral("<b>쿠폰</b>"));
    EXPECT_EQ(panel->messageLabel1->textFormat(), Qt::PlainText);
    owner.release(); // owned by the view now
}

TEST(OrvelAccountMagamentAlert, GoneDelegateHearsNothingButCompletionRuns)
{
    auto view = parentView();
    OrvelAccountMagamentAlert *panel = generalPanel(view.get(), {true, false, false});
    // Deriving from QObject as well gives the delegate a lifetime that Qt can track, which the
    // plain recorder does not have.
    struct QObjectAnswers : QObject, Answers {};
    auto delegate = std::make_unique<QObjectAnswers>();
    panel->setDelegate(delegate.get());
    bool completed = false;
    panel->show(view.get(), QString(), [&] { completed = true; });
    // Destroyed while the panel is still open. The panel must forget the pointer by itself, or the
    // click below would call into freed memory.
    delegate.reset();
    EXPECT_EQ(panel->delegate(), nullptr);
    panel->yesButton->click();
    // The completion belongs to the caller of show(), so it runs even with nobody left to hear the
    // code.
    EXPECT_TRUE(completed);
}

// Notes each callback as a word, so the two kinds of answer can be compared in one ordered list.
struct WarningAnswers : OrvelPurchaseWarningAlertDelegate {
    QStringList heard;
    void alertOtherReturn() override { heard << QStringLiteral("other"); }
    void alertConfirmReturn() override { heard << QStringLiteral("confirm"); }
};

TEST(OrvelPurchaseWarningAlert, ConfirmsToReturnEvenWithTheButtonHidden)
{
    auto view = parentView();
    // The `false` hides the confirm button, yet the keys below must still confirm.
    OrvelPurchaseWarningAlert *panel = OrvelPurchaseWarningAlert::initWithNibName(
        QStringLiteral("OrvelPurchaseWarningAlert"), view.get(), false, QStringLiteral("로그인이 필요합니다."),
        QString());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->geometry(), QRect(205, 223, 392, 152)) << "one point right of and above centre";
    EXPECT_TRUE(panel->confirmButton->isHidden());
    EXPECT_EQ(FrameGeometry::frame(panel->messageLabel1), QRectF(15, 73, 313, 17));
    WarningAnswers answers;
    panel->setDelegate(&answers);
    sendKey(panel, Qt::Key_Return);
    sendKey(panel, Qt::Key_Space);
    sendKey(panel, Qt::Key_Escape);
    sendKey(panel, Qt::Key_B);
    panel->closeButton->click();
    // Five actions give four answers: Return and Space confirm, Escape and the close button give
    // "other", and the letter B gives nothing.
    EXPECT_EQ(answers.heard, (QStringList{"confirm", "confirm", "other", "other"}));

    // A second message gets the frame at y 60, like the general panel's, and must share the first
    // one's text colour.
    OrvelPurchaseWarningAlert *two = OrvelPurchaseWarningAlert::initWithNibName(
        QStringLiteral("OrvelPurchaseWarningAlert"), view.get(), true, QStringLiteral("a"), QStringLiteral("b"));
    EXPECT_EQ(FrameGeometry::frame(two->messageLabel2), QRectF(15, 60, 313, 17));
    EXPECT_EQ(two->messageLabel2->palette().color(QPalette::WindowText),
              two->messageLabel1->palette().color(QPalette::WindowText));
}

TEST(OrvelFileCautionAlert, BothButtonsClose)
{
    auto view = parentView();
    OrvelFileCautionAlert *panel =
        OrvelFileCautionAlert::initWithNibName(QStringLiteral("OrvelFileCautionAlert"), view.get());
    ASSERT_NE(panel, nullptr);
    // Centred by the panel's own size: (800 - 390) / 2 is 205 and (600 - 224) / 2 is 188.
    EXPECT_EQ(panel->geometry(), QRect(205, 188, 390, 224));
    EXPECT_FALSE(panel->alertMessageLabel->text().isEmpty());
    // This panel has a single callback, so a counter is enough to tell that both buttons reach it.
    struct Close : OrvelFileCautionAlertDelegate {
        int closes = 0;
        void alertClose() override { ++closes; }
    } close;
    panel->setDelegate(&close);
    panel->alertCloseButton->click();
    panel->alertConfirmButton->click();
    EXPECT_EQ(close.closes, 2);
}

TEST(OrvelAccountRemoveAlert, AnswersWithTheTitleNeverThePassword)
{
    auto view = parentView();
    OrvelAccountRemoveAlert *panel = OrvelAccountRemoveAlert::initWithNibName(
        QStringLiteral("OrvelAccountRemoveAlert"), view.get(), QStringLiteral("reader01"),
        QStringLiteral("PAXEL 계정 삭제"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->size(), QSize(302, 243));
    EXPECT_EQ(panel->pwTextField->echoMode(), QLineEdit::Password);
    EXPECT_EQ(panel->idLabel->text(), QStringLiteral("reader01"));
    // Records the argument as it is received, so anything the panel passes on besides its title
    // would end up in the list.
    struct Remove : OrvelAccountRemoveAlertDelegate {
        QStringList heard;
        void removeAlertYesButton(const QString &title) override { heard << title; }
        void alertOtherReturn() override { heard << QStringLiteral("other"); }
    } remove;
    panel->setDelegate(&remove);
    // Filled in before any answer is sent, so that the last check can find the password if it
    // leaks into one.
    panel->pwTextField->setText(QStringLiteral("secret-pw"));

    sendKey(panel, Qt::Key_Space);
    EXPECT_TRUE(remove.heard.isEmpty()) << "Space does nothing here";
    sendKey(panel, Qt::Key_Enter);
    sendKey(panel, Qt::Key_Escape);
    // Called directly with false, which stands for leaving the field without Return. It must add
    // no answer.
    panel->controlTextDidEndEditing(false); // ended with Tab
    // Return inside the password field counts as yes, just as Enter on the panel does.
    sendKey(panel->pwTextField, Qt::Key_Return);
    panel->closeButton->click();
    // Enter, Escape, Return in the field and the close button, in that order. Space and leaving
    // the field add nothing.
    EXPECT_EQ(remove.heard, (QStringList{"PAXEL 계정 삭제", "other", "PAXEL 계정 삭제", "other"}));
    EXPECT_FALSE(remove.heard.join(QString()).contains(QStringLiteral("secret-pw")));
}

// Every shown message has the height its wrapped text needs and lies inside
// the panel, clear of the title bar, the buttons and the other messages.
void expectWholeMessages(QWidget *panel, const QList<QLabel *> &messages)
{
    for (QLabel *message : messages) {
        if (message->isHidden())
            continue;
        // geometry() is in the parent's coordinates. The comparisons with the panel's rect and
        // with its direct children hold only for messages that are direct children too.
        const QRect frame = message->geometry();
        EXPECT_GE(frame.height(), message->heightForWidth(frame.width())) << message->text().toStdString();
        EXPECT_TRUE(panel->rect().contains(frame)) << message->text().toStdString();
        for (QWidget *other : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            // A sibling that covers the message completely counts as its background. One that
            // overlaps it in part is an error.
            if (other == message || other->isHidden() || other->geometry().contains(frame))
                continue;  // the body it lies on
            EXPECT_FALSE(other->geometry().intersects(frame))
                << message->text().toStdString() << " lies under " << other->metaObject()->className();
        }
    }
    // A panel that has not been placed yet has no window to fit into.
    if (QWidget *parent = panel->parentWidget()) {
        EXPECT_TRUE(parent->rect().contains(panel->geometry()));
    }
}

const QString SignOutWarning = QStringLiteral("오르벨 팍셀 eBook 에서 해당 아이디로 다운로드한 도서는 모두 삭제됩니다.");
// Long enough to need more height than the general panel's design gives, which the growth tests
// rely on.
const QString VeryLong = QStringLiteral("서버와 통신하는 중에 문제가 생겼습니다. 네트워크 연결을 확인한 다음 잠시 후에 다시 "
                                        "시도해 주시고, 문제가 계속되면 고객센터로 문의해 주세요. 같은 문제가 여러 번 "
                                        "되풀이되면 프로그램을 다시 시작해 보시고, 그래도 되지 않으면 로그아웃한 뒤 다시 "
                                        "로그인해 주세요. 내려받은 도서는 그대로 남아 있습니다.");

TEST(AlertPanels, EveryPanelGrowsToShowItsWholeMessage)
{
    // The panels made below pile up in this one view. That does no harm, as expectWholeMessages()
    // looks at one panel's own children and its parent's size.
    auto view = parentView();
    const struct {
        const char *what;
        bool yes, no, confirm;
        QString message1, message2;
    } general[] = {
        {"sign-out question", true, true, false, SignOutWarning, QStringLiteral("계속 하시겠습니까?")},
        {"long single message", false, false, true, VeryLong, QString()},
        {"two long messages", true, true, false, VeryLong, VeryLong},
    };
    for (const auto &c : general) {
        SCOPED_TRACE(c.what);
        OrvelAccountMagamentAlert *panel = OrvelAccountMagamentAlert::initWithNibName(
            QStringLiteral("OrvelAccountMagamentAlert"), view.get(), c.yes, c.no, c.confirm, QString(),
            QStringLiteral("알림"), c.message1, c.message2, QStringLiteral("popup_icon_question"));
        // A label without text may be passed as well, since hidden ones are skipped.
        expectWholeMessages(panel, {panel->messageLabel1, panel->messageLabel2});
        EXPECT_GE(panel->height(), OrvelAccountMagamentAlert::kHeight) << "the design's size is the least";
        // The panel grows equally up and down, so its centre stays at that of the design
        // rectangle. An odd height can move it by one pixel.
        EXPECT_NEAR(panel->geometry().center().y(), QRect(204, 224, 392, 152).center().y(), 1)
            << "grown about the place it was given";
    }

    // Runs once with the long message alone and once with a second line, since the second message
    // changes the layout.
    for (const QString &second : {QString(), QStringLiteral("둘째 줄")}) {
        OrvelPurchaseWarningAlert *warning = OrvelPurchaseWarningAlert::initWithNibName(
            QStringLiteral("OrvelPurchaseWarningAlert"), view.get(), true, VeryLong, second);
        expectWholeMessages(warning, {warning->messageLabel1, warning->messageLabel2});
    }
    OrvelFileCautionAlert *caution =
        OrvelFileCautionAlert::initWithNibName(QStringLiteral("OrvelFileCautionAlert"), view.get());
    // The caution panel takes no text from the caller, so this checks the message it brings along.
    expectWholeMessages(caution, {caution->alertMessageLabel});
    OrvelAccountRemoveAlert *remove = OrvelAccountRemoveAlert::initWithNibName(
        QStringLiteral("OrvelAccountRemoveAlert"), view.get(), QStringLiteral("reader01"), QStringLiteral("t"));
    expectWholeMessages(remove, {remove->messageLabel, remove->idLabel});
}

TEST(AlertPanels, AShownPanelFitsEachNewMessageFromItsDesignSize)
{
    auto view = parentView();
    // Made without a parent and with a short text, so the growth has to come from the later show()
    // and not from the construction.
    OrvelAccountMagamentAlert *panel = OrvelAccountMagamentAlert::initWithNibName(
        QStringLiteral("OrvelAccountMagamentAlert"), nullptr, false, false, true, QString(), QStringLiteral("t"),
        QStringLiteral("짧은 메시지"), QString(), QString());
    std::unique_ptr<OrvelAccountMagamentAlert> owner(panel);
    // Places the panel and replaces its message in one call, so the fit must be made for the new
    // text.
    panel->show(view.get(), VeryLong, nullptr);
    owner.release();  // owned by the view now
    expectWholeMessages(panel, {panel->messageLabel1});
    EXPECT_GT(panel->height(), OrvelAccountMagamentAlert::kHeight);
    // A short message later gives the design's size and place back.
    panel->messageLabel1->setText(QStringLiteral("짧은 메시지"));
    // The fit must start from the design size and not from the present, grown one. Otherwise the
    // panel would stay tall and miss the 152 high rectangle expected below.
    panel->show(view.get(), QStringLiteral("짧은 메시지"), nullptr);
    EXPECT_EQ(panel->geometry(), QRect(204, 224, 392, 152));
    expectWholeMessages(panel, {panel->messageLabel1});
}

} // namespace
