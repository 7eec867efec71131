/*
 * Checks the start-up notice from the store's JSON to the popup on screen. One table feeds notice
 * lists and a fixed time to the parser, then reads back the message and the shown date kept in
 * UserDefaults; another serves replies through the fake store and waits for the request's
 * callback. The popup tests skip both steps and build the view from a hand-made message to inspect
 * its texts, buttons, placement and focus look. The parser's stored keys outlast a single call, so
 * they are cleared before each test and each table row.
 */
#include "ShellTestSupport.h"

#include "AppPopUp.h"
#include "ColorContrast.h"
#include "EbookAppPopUpParser.h"
#include "EbookAppPopUpViewController.h"
#include "EbookAppPopupMessage.h"
#include "ElidingLabel.h"
#include "OrvelButton.h"
#include "UrlOpener.h"
#include "UserDefaults.h"

#include <QApplication>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// A fixed clock handed to the parser, so the hours in the table are exact and a renewed shown date
// can be compared for equality.
const QDateTime Now(QDate(2026, 3, 10), QTime(12, 0));

// Broken JSON, or a document that is not an array, comes back as an empty array, so a slip in a
// row's text would look like a list without entries.
QJsonArray notices(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).array();
}

class StartUpNoticeTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        clearStored();
    }
    // Either value left over from an earlier row, the revision last seen or the time last shown,
    // could change whether the next notice is due.
    static void clearStored()
    {
        UserDefaults &d = UserDefaults::standardUserDefaults();
        d.removeObjectForKey(EbookAppPopUpParser::ServerUpdateDateKey);
        d.removeObjectForKey(EbookAppPopUpParser::AlertShownDateKey);
    }
};

TEST_F(StartUpNoticeTest, WhetherTheNoticeIsDue)
{
    struct Case {
        const char *name;
        const char *storedUpdateDate;  // null: none stored
        int shownHoursAgo;             // -1: no shown date stored
        QByteArray list;
        bool show;
        const char *title;
        bool shownDateRenewed;
    };
    const QByteArray once = R"([{"AppName":"pc_mac","Title":"공지","Body":"본문","Display":"O","UpdateDate":"r2"}])";
    const QByteArray daily = R"([{"AppName":"pc_mac","Title":"공지","Body":"본문","Display":"D","UpdateDate":"r2"}])";
    // The daily rows bracket the limit: shown 23 hours ago stays quiet, 25 hours ago is due again.
    // A new revision overrides that wait, as r1 stored against r2 shows after one hour, while a
    // known revision without a shown date stays quiet. With several entries, the ios one is passed
    // over and the first pc_mac one decides, although a later one says N.
    const Case cases[] = {
        {"once, new revision", "r1", -1, once, true, "공지", true},
        {"once, same revision", "r2", 1, once, false, "공지", false},
        {"daily, first seen", nullptr, -1, daily, true, "공지", true},
        {"daily, within a day", "r2", 23, daily, false, "공지", false},
        {"daily, after a day", "r2", 25, daily, true, "공지", true},
        {"daily, new revision within a day", "r1", 1, daily, true, "공지", true},
        {"daily, same revision without a shown date", "r2", -1, daily, false, "공지", false},
        {"never", nullptr, -1, R"([{"AppName":"pc_mac","Title":"공지","Display":"N","UpdateDate":"r2"}])", false,
         "공지", false},
        {"unknown rule", nullptr, -1, R"([{"AppName":"pc_mac","Title":"공지","Display":"W","UpdateDate":"r2"}])",
         false, "공지", false},
        {"first entry counts", nullptr, -1,
         R"([{"AppName":"ios","Title":"x","Display":"O"},{"AppName":"pc_mac","Title":"첫째","Display":"O","UpdateDate":"a"},
             {"AppName":"pc_mac","Title":"둘째","Display":"N"}])",
         true, "첫째", true},
        {"numeric title", nullptr, -1, R"([{"AppName":"pc_mac","Title":7,"Display":"O","UpdateDate":"a"}])", true, "",
         true},
        {"no entry for this application", nullptr, -1, R"([{"AppName":"android","Display":"O"}])", false, "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearStored();
        UserDefaults &d = UserDefaults::standardUserDefaults();
        if (c.storedUpdateDate)
            d.setObject(QString::fromUtf8(c.storedUpdateDate), EbookAppPopUpParser::ServerUpdateDateKey);
        // A value of 23 stores 13:00 on the day before Now; -1 leaves the key absent.
        if (c.shownHoursAgo >= 0)
            d.setObject(Now.addSecs(-3600 * c.shownHoursAgo), EbookAppPopUpParser::AlertShownDateKey);
        // Read before the parser runs, because a row that expects no renewal must find the same
        // state afterwards, including the absence of a date.
        const QVariant shownBefore = d.objectForKey(EbookAppPopUpParser::AlertShownDateKey);

        const auto message = EbookAppPopUpParser::messageFromNotices(notices(c.list), Now);

        // A message comes back even when nothing is due, so the decision lies in its show flag and
        // not in the pointer being set.
        ASSERT_TRUE(message);
        EXPECT_EQ(message->show, c.show);
        // A title given as a number comes out empty, and the notice is shown all the same.
        EXPECT_EQ(message->title, QString::fromUtf8(c.title));
        const QVariant shownAfter = d.objectForKey(EbookAppPopUpParser::AlertShownDateKey);
        if (c.shownDateRenewed)
            EXPECT_EQ(shownAfter.toDateTime(), Now);
        else
            EXPECT_EQ(shownAfter, shownBefore);
    }
}

TEST_F(StartUpNoticeTest, ThePopupShowsStoreTextsAsTheyStandAndOpensOnlyWebLinks)
{
    RecordingUrlOpener opener;
    // Clicks now leave their address in the recording opener, where the test can count them.
    UrlOpener::setShared(&opener);
    auto message = std::make_shared<EbookAppPopupMessage>();
    message->title = QStringLiteral("<b>x</b>");
    message->message = QStringLiteral("<i>본문</i>");
    message->buttonName = QStringLiteral("자세히 & 보기");
    for (const char *link : {"javascript:alert(1)", "http://store.orvel.example/notice/1",
                             "https://store.orvel.example/notice/1"}) {
        SCOPED_TRACE(link);
        message->linkUrl = QString::fromLatin1(link);
        int closed = 0;
        std::unique_ptr<EbookAppPopUpViewController> popup(EbookAppPopUpViewController::initWithNibName(
            QStringLiteral("EbookAppPopUpViewController"), window.get(), message, [&closed] { ++closed; }));
        ASSERT_TRUE(popup);
        EXPECT_EQ(popup->view()->parentWidget(), window.get());
        EXPECT_EQ(popup->labelTitle->text(), QStringLiteral("<b>x</b>"));
        EXPECT_EQ(popup->labelTitle->textFormat(), Qt::PlainText);
        EXPECT_EQ(popup->labelContents->textFormat(), Qt::PlainText);
        // Qt takes a single & in a button's text as the mark of a shortcut key and does not draw
        // it, so the popup has to double it for the reader to see the store's text.
        EXPECT_EQ(popup->btnOk->text(), QStringLiteral("자세히 && 보기"));
        // One opener serves all three links, so without this its record would add up from round to
        // round.
        opener.opened.clear();
        popup->btnOk->click();
        EXPECT_EQ(closed, 1);
        // The plain http link fails the prefix test at its fifth character, a colon where https
        // has an s. It and the script link must open nothing, yet the click still closes the popup
        // once.
        EXPECT_EQ(opener.opened.size(), QByteArray(link).startsWith("https") ? 1 : 0);
    }
    UrlOpener::setShared(nullptr);
}

TEST_F(StartUpNoticeTest, ANoticeWithoutAButtonTitleShowsOnlyTheCloseButton)
{
    for (const char *name : {"", "  ", "바로 가기"}) {
        SCOPED_TRACE(name);
        auto message = std::make_shared<EbookAppPopupMessage>();
        message->title = QStringLiteral("알림");
        message->buttonName = QString::fromUtf8(name);
        std::unique_ptr<EbookAppPopUpViewController> popup(EbookAppPopUpViewController::initWithNibName(
            QStringLiteral("EbookAppPopUpViewController"), window.get(), message, [] {}));
        ASSERT_TRUE(popup);
        // A blank name counts as a missing one: the empty text and the two spaces both trim to
        // nothing, and the button must then be hidden.
        const bool titled = !QString::fromUtf8(name).trimmed().isEmpty();
        // isVisibleTo tells whether the button would show if the view did, so the answer does not
        // depend on the view itself being on screen.
        EXPECT_EQ(popup->btnOk->isVisibleTo(popup->view()), titled);
        EXPECT_TRUE(popup->btnCancel->isVisibleTo(popup->view()));
        const QWidget *bar = popup->btnCancel->parentWidget();
        // Alone, the close button stands in the middle of its bar.
        if (!titled) {
            // A widget's geometry is relative to its parent, so both numbers are in the bar's
            // coordinates. The one pixel covers the rounding of integer halves.
            EXPECT_NEAR(popup->btnCancel->geometry().center().x(), bar->width() / 2, 1);
        } else {
            EXPECT_FALSE(popup->btnCancel->geometry().intersects(popup->btnOk->geometry()));
        }
    }
}

// The notice stays whole inside the window as the window changes size (a
// window maximised at start and then restored, or made as small as it goes),
// and a title longer than its room ends in "…" instead of being cut.
TEST_F(StartUpNoticeTest, TheNoticeStaysInTheMiddleOfTheWindowAndItsTitleWhole)
{
    auto message = std::make_shared<EbookAppPopupMessage>();
    message->title = QStringLiteral("서비스 점검 안내: 아주 긴 제목이 이 알림의 폭을 넘어 닫기 단추까지 이어지는 경우를 봅니다");
    message->buttonName = QStringLiteral("자세히 보기");
    // Built over a large window, so the first size in the loop shrinks it and the notice has to
    // move instead of merely starting out in the right place.
    window->resize(1920, 1080);
    std::unique_ptr<EbookAppPopUpViewController> popup(EbookAppPopUpViewController::initWithNibName(
        QStringLiteral("EbookAppPopUpViewController"), window.get(), message, [] {}));
    ASSERT_TRUE(popup);
    for (const QSize size : {QSize(1024, 640), QSize(1280, 800), QSize(1920, 1080), QSize(600, 900)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        window->resize(size);
        // No settle() comes between the resize and this reading: the notice must be placed anew as
        // part of the resize itself.
        const QRect placed = popup->view()->geometry();
        // In a window 1024 wide the centre is 511, the integer half of 0 + 1023, so one pixel of
        // play is needed.
        EXPECT_NEAR(placed.center().x(), window->rect().center().x(), 1);
        EXPECT_NEAR(placed.center().y(), window->rect().center().y(), 1);
        // A window narrower than the notice cannot hold it; there only the centring above applies.
        if (size.width() >= EbookAppPopUpViewController::kWidth) {
            EXPECT_TRUE(window->rect().contains(placed));
        }
    }
    auto *title = qobject_cast<ElidingLabel *>(popup->labelTitle);
    ASSERT_TRUE(title) << "the title is drawn whole or ended in an ellipsis";
    // The label keeps the full title in text(), while shownText() is the shortened form that gets
    // drawn.
    EXPECT_EQ(title->text(), message->title);
    EXPECT_TRUE(title->isElided());
    EXPECT_TRUE(title->shownText().endsWith(QChar(0x2026)));
    // The two geometries can be compared directly only while the title and the exit button share a
    // parent.
    EXPECT_LE(title->geometry().right(), popup->btnExit->geometry().left());
}

// The notice's two buttons show where the keyboard is, as the program's
// other buttons do: a light ring round the one in focus.
TEST_F(StartUpNoticeTest, TheButtonInFocusShowsIt)
{
    auto message = std::make_shared<EbookAppPopupMessage>();
    message->title = QStringLiteral("알림");
    message->buttonName = QStringLiteral("자세히 보기");
    std::unique_ptr<EbookAppPopUpViewController> popup(EbookAppPopUpViewController::initWithNibName(
        QStringLiteral("EbookAppPopUpViewController"), window.get(), message, [] {}));
    ASSERT_TRUE(popup);
    // A widget gets real keyboard focus only in the active window; without this, hasFocus() below
    // would fail.
    QApplication::setActiveWindow(window.get());
    for (QPushButton *button : {popup->btnCancel, popup->btnOk}) {
        SCOPED_TRACE(button->text().toStdString());
        // Samples the left edge, one pixel in and halfway down, before the focus is given. The
        // same pixel is read again afterwards, so the difference is the focus look.
        const QColor fill = button->grab().toImage().pixelColor(1, button->height() / 2);
        button->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(button->hasFocus());
        const QColor edge = button->grab().toImage().pixelColor(1, button->height() / 2);
        EXPECT_NE(edge, fill) << "no focus look";
        // A changed colour is not enough: the ring must also stand out from this dark colour.
        EXPECT_GE(ColorContrast::ratio(edge, QColor(0x0A, 0x10, 0x18)), 3.0) << edge.name().toStdString();
    }
}

TEST_F(StartUpNoticeTest, TheNoticeFileFromTheStore)
{
    struct Case {
        const char *name;
        QByteArray body;
        int status;
        bool message;
    };
    const Case cases[] = {
        {"a notice list", R"([{"AppName":"pc_mac","Title":"t","Display":"O","UpdateDate":"u"}])", 200, true},
        {"not a list", R"({"AppName":"pc_mac"})", 200, false},
        {"not JSON", "<html>", 200, false},
        {"nothing", "", 404, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // With no revision stored, the O notice in the first row is due, which is why show can be
        // expected below.
        clearStored();
        store.setReply(AppPopUp::NoticePath, FakeStore::Reply::json(c.body, c.status));
        // Kept apart from `got` because null is a proper result: waiting for a message would time
        // out in the three rows that have none.
        bool done = false;
        std::shared_ptr<EbookAppPopupMessage> got;
        // The AppPopUp is a temporary that ends with this statement, so a reply arriving during
        // waitFor must reach the callback without it.
        AppPopUp().requestAppPopUp([&](const std::shared_ptr<EbookAppPopupMessage> &m, const std::shared_ptr<PlatformError> &) {
            got = m;
            done = true;
        });
        ASSERT_TRUE(waitFor(done));
        EXPECT_EQ(bool(got), c.message);
        if (got) {
            EXPECT_TRUE(got->show);
        }
    }
    // The rows differ only in the reply, so the first request stands for the others.
    const FakeStore::Request sent = requestsTo(AppPopUp::NoticePath).first();
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.header("Content-Type"), "application/json; charset=utf-8");
}

} // namespace
