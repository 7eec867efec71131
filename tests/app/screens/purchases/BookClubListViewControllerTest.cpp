/*
 * Runs the book club list screen against a fake store and checks the shown list, the requests
 * sent, the alerts raised and the download queue. club() builds titles and show() hands them to
 * the manager, after which the screen computes currentPurchaseList; from there tests act through
 * the screen, a row from cellAtRow or a row of their own. Requests are answered from replies set
 * per path beforehand. The download queue is a shared object, not part of a screen.
 */
#include "PurchaseScreenTestSupport.h"

#include "BookClubListViewController.h"
#include "Bundle.h"
#include "DownloadProcess.h"
#include "EBookClubBookListTableCellView.h"
#include "EBookClubBookSetCollectionItemView.h"
#include "EBookClubBookSetCollectionView.h"
#include "EBookClubBookSetCollectionViewItem.h"
#include "KeyCodes.h"
#include "Localized.h"
#include "TarnoGhostButton.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTest>

namespace {

const QString MembershipPathOf = QStringLiteral("/digital/Order/BookClubUserInfo");
const QString ClubListPath = QStringLiteral("/Service/Product/ProductService.svc/GetUserFlatRateList");
const QString SelectPath = QStringLiteral("/Service/Product/ProductService.svc/SetFlatRateEbookSelect");
const QByteArray NotInUse = R"({"success":true,"memNo":"U-77","useYn":"N"})";

class BookClubTest : public PurchaseScreenTest {
protected:
    void SetUp() override
    {
        PurchaseScreenTest::SetUp();
        screen = std::make_unique<BookClubListViewController>();
        screen->setIndicatorDelegate(&host);
        screen->resize(1000, 700);
        screen->show();
        store.setReply(ClubListPath, FakeStore::Reply::json(R"({"resultCode":"100","storeId":"mivo_paxel","userNo":"U-77","ebookList":[]})"));
    }
    void TearDown() override
    {
        // The screen holds a pointer to host and works with the store, so it goes before the base
        // fixture takes its own parts down.
        screen.reset();
        // One test sets this variable for the whole process; left behind, it would change the page
        // address for later tests.
        qunsetenv(Bundle::environmentName(BookClubListViewController::BookClubHostKey).toUtf8());
        PurchaseScreenTest::TearDown();
    }

    // Makes a title that is chosen unless told otherwise. chosenDay sets both the choice date and
    // ebookCode, so titles given different days also differ in code, while orderDate is the same
    // for all of them.
    std::shared_ptr<CoreBookClubBookInfo> club(const QString &id, const QString &name, int chosenDay, bool chosen = true)
    {
        auto record = clubTitle(id);
        record->title = name;
        record->userSelected = chosen;
        record->ebookSelectDate = day(chosenDay);
        record->orderDate = day(1);
        record->isCdnUpload = 1;
        record->ebookId = id;
        record->ebookCode = chosenDay;
        return record;
    }

    // The manager keeps the titles twice, in a list that holds their order and in a map by
    // uniqueId, and both are filled before the last call makes the screen build its own list from
    // them.
    void show(const QList<std::shared_ptr<CoreBookClubBookInfo>> &titles)
    {
        manager().m_arrBookClubList() = titles;
        for (const auto &t : titles)
            manager().m_BookClubList().insert(t->uniqueId, t);
        screen->currentBookClubViewAccountCount();
    }

    std::unique_ptr<BookClubListViewController> screen;
};

TEST_F(BookClubTest, DefaultsShowChosenTitlesLatestChosenFirst)
{
    // The unchosen title has the latest day, 12, so it would come first if the filter let it
    // through; day 9 then goes before day 3.
    show({club("a", "Alpha", 3), club("b", "Beta", 9), club("n", "Not chosen", 12, false)});
    EXPECT_EQ(ids(screen->currentPurchaseList), (QStringList{"b", "a"}));
    EXPECT_TRUE(screen->isFilter);
}

TEST_F(BookClubTest, AStoredKeyOutsideTheRangeKeepsTheOrder)
{
    // With 7 no sort is applied, so the titles stay as the manager lists them, where the latest
    // choice first would give b, a.
    manager().getMyBookClubFilterData().setLastOrderType(7);
    show({club("a", "Alpha", 3), club("b", "Beta", 9)});
    EXPECT_EQ(ids(screen->currentPurchaseList), (QStringList{"a", "b"}));
}

TEST_F(BookClubTest, ChosenStateItemOneOpensTheClubPageOnly)
{
    show({club("a", "Alpha", 3)});
    screen->showSelectedTypePopupMenu();
    ASSERT_TRUE(screen->menuController());
    screen->menuItem(nullptr, 1, screen->menuController());
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.first(), QUrl(QStringLiteral("https://bookclub.orvel.example/BookClub/BcCateSub")));
    EXPECT_EQ(screen->m_SelectedStatus, 1);
    EXPECT_EQ(ids(screen->currentPurchaseList), QStringList{"a"});

    // Only an http or https address with a host is opened.
    for (const char *address : {"file:///etc/passwd", "javascript:alert(1)", "ftp://host/x"}) {
        qputenv(Bundle::environmentName(BookClubListViewController::BookClubHostKey).toUtf8(), address);
        EXPECT_FALSE(screen->openSafariWithOrvelClub()) << address;
    }
    // The count is still the one page opened from the menu: none of the three refused addresses
    // reached the opener.
    EXPECT_EQ(opener.opened.size(), 1);
}

TEST_F(BookClubTest, RefreshChecksTheMembershipOnlyWhenItMayHaveEnded)
{
    struct Case {
        const char *name;
        QString end;
        QByteArray membership;
        int checks;
        bool listRequested;
    };
    const QString future = QDateTime::currentDateTime().addDays(30).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The first case also carries the not-in-use answer: if the check were made the refresh would
    // stop, so a list request shows that it was skipped.
    const QList<Case> cases{
        {"future end skips the check", future, NotInUse, 0, true},
        {"empty end checks", QStringLiteral(""),
         R"({"success":true,"memNo":"U-77","useYn":"Y","ordStrDts":"2024-01-01","ordEndDts":"2099-12-31","goodsNm":"x"})", 1, true},
        {"not in use stops the refresh", QStringLiteral(""), NotInUse, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        store.clearRequests();
        user->BookClubEndDate = c.end;
        user->isBookClubUsed = true;
        store.setReply(MembershipPathOf, FakeStore::Reply::json(c.membership));
        screen->syncButtonAction();
        EXPECT_EQ(requestsTo(MembershipPathOf).size(), c.checks);
        // The check is counted at once, but the list request is waited for; holding on until the
        // indicator is off lets the refresh end before the next case starts.
        if (c.listRequested)
            EXPECT_TRUE(waitUntil([&] { return !requestsTo(ClubListPath).isEmpty() && !screen->indicatorIsOn; }));
        else
            EXPECT_TRUE(requestsTo(ClubListPath).isEmpty());
    }
}

TEST_F(BookClubTest, ChoosingNeedsASignedInAccountAndAQuietTitle)
{
    auto waiting = club("w", "Waiting", 3);
    // A title waiting for its download cannot change its choice, whatever the account's state.
    waiting->cellType = CorePurchaseInfo::Waiting;
    show({waiting});
    auto *row = static_cast<EBookClubBookListTableCellView *>(screen->cellAtRow(0));
    ASSERT_TRUE(row);
    row->selectOrDeSelect();
    ASSERT_TRUE(screen->alert());
    EXPECT_EQ(screen->alert()->messageLabel1->text(),
              QStringLiteral("다운로드 중인 도서는 선택 또는 선택 해제를 하실 수 없습니다."));
    QPointer<OrvelAccountMagamentAlert> first = screen->alert();

    // The title is still waiting, yet the sign-in message appears, so the account is checked
    // before the title's state.
    user->isRegistered = false;
    row->selectOrDeSelect();
    // The newer panel of the same kind replaces the first one.
    EXPECT_EQ(screen->alert()->messageLabel1->text(), QStringLiteral("로그인이 필요합니다."));
    // Lets a delayed deletion run; the first panel may by then be gone or just hidden, and the
    // QPointer allows for both.
    QTest::qWait(10);
    EXPECT_TRUE(!first || first->isHidden());
    EXPECT_TRUE(requestsTo(SelectPath).isEmpty());
    EXPECT_TRUE(screen->keyDown(KeyCodes::Escape));
    EXPECT_FALSE(screen->alert());
}

TEST_F(BookClubTest, AStoreRefusalOfAChoiceShowsItsAlert)
{
    struct Case {
        const char *code;
        QString message;
        bool refresh;
    };
    const QList<Case> cases{{"-100", QStringLiteral("오류가 발생하였습니다."), true},
                            {"-103", Localized::string(QStringLiteral("bookClubSelectedAlready")), false},
                            {"-104", Localized::string(QStringLiteral("bookClubDeselectedAlready")), false}};
    show({club("a", "Alpha", 3, true)});
    auto *row = static_cast<EBookClubBookListTableCellView *>(screen->cellAtRow(0));
    ASSERT_TRUE(row);
    // selectOrDeSelect asks the store to choose or to undo a choice, so both paths get the same
    // refusal. Of the three codes, -100 also fetches the list again, and its alert is read from
    // alertAfterRefresh() instead of alert().
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        store.setReply(SelectPath, FakeStore::Reply::json(QByteArray(R"({"resultCode":")") + c.code +
                                                          R"(","resultMessage":"refused"})"));
        store.setReply(QStringLiteral("/Service/Product/ProductService.svc/SetFlatRateEbookDeSelect"),
                       FakeStore::Reply::json(QByteArray(R"({"resultCode":")") + c.code + R"(","resultMessage":"refused"})"));
        row->selectOrDeSelect();
        OrvelAccountMagamentAlert *panel = c.refresh ? screen->alertAfterRefresh() : screen->alert();
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->messageLabel1->text(), c.message);
        // Answering closes the panel, so the next code is judged by a new one.
        screen->alertButtonReturn(OrvelAccountMagamentAlert::Confirm);
    }
}

TEST_F(BookClubTest, ASetWithoutVolumesIsNotEntered)
{
    auto set = club("s", "Set", 3);
    set->contentsType = QStringLiteral("");
    set->productType = 2;
    show({set});
    screen->moveSetTable(set);
    EXPECT_FALSE(screen->isSetBookMode);
}

TEST_F(BookClubTest, DownloadAllQueuesChosenTitlesOnlyOnce)
{
    auto chosen = club("c", "Chosen", 3, true);
    auto volumeChosen = club("v1", "Vol chosen", 4, true);
    auto volumeNot = club("v2", "Vol not", 5, false);
    auto set = club("s", "Set", 6, true);
    set->contentsType = QStringLiteral("");
    set->productType = 1;
    // The set stands for its volumes: v1 is queued because it is chosen, v2 is not, and the set
    // record itself is left out.
    set->setEbookList = {volumeChosen, volumeNot};
    auto edu = club("e", "Edu", 7, true);
    // Chosen as well, but this contents type is kept out of downloading all.
    edu->contentsType = QStringLiteral("PDF_EDU");
    show({chosen, set, edu});
    DownloadProcess &queue = DownloadProcess::sharedDownloadProcess();
    screen->downloadAll();
    EXPECT_TRUE(queue.isExist(chosen));
    EXPECT_TRUE(queue.isExist(volumeChosen));
    EXPECT_FALSE(queue.isExist(volumeNot));
    EXPECT_FALSE(queue.isExist(edu));
    EXPECT_FALSE(queue.isExist(set));
    EXPECT_EQ(queue.getKindOfDownloadView(), DownloadProcess::BookClubView);
    // The second call finds the titles already queued and must not add them again.
    const int queued = int(queue.downloadingBookArray().size());
    screen->downloadAll();
    EXPECT_EQ(int(queue.downloadingBookArray().size()), queued);
    EXPECT_TRUE(screen->isDownload);
    screen->allDownloadCancel();
    EXPECT_FALSE(screen->isDownload);
}

TEST_F(BookClubTest, AnyPanelButtonRemovesEveryPanel)
{
    // Two kinds of panel are up together, each reached through its own accessor; one answer has to
    // clear both.
    screen->showSyncFailAlertWith(QStringLiteral("통신 오류가 발생 하였습니다."));
    screen->showAlert(false, false, false, true, QStringLiteral("t"), QStringLiteral("m"), QString(""), QString());
    ASSERT_TRUE(screen->syncFailAlert());
    EXPECT_EQ(screen->syncFailAlert()->messageLabel2->text(), QStringLiteral("통신 오류가 발생 하였습니다."));
    // The same message serves both lists, so it must not name the purchase list.
    EXPECT_FALSE(screen->syncFailAlert()->messageLabel1->text().contains(QStringLiteral("구매")));
    // The close button answers "no".
    screen->alertButtonReturn(OrvelAccountMagamentAlert::No);
    EXPECT_FALSE(screen->syncFailAlert());
    EXPECT_FALSE(screen->alert());
    // With no panel left, Escape is reported as not handled.
    EXPECT_FALSE(screen->keyDown(KeyCodes::Escape));
}

TEST_F(BookClubTest, TheClubStripShowsClubTitlesAndAClickChoosesOne)
{
    auto second = club("v2", "b two", 5);
    auto first = club("v1", "A one", 4);
    auto set = club("s", "Set", 6);
    set->contentsType = QStringLiteral("");
    set->productType = 1;
    // The volumes go in as second, first and the strip shows first, second, so it orders them
    // itself.
    set->setEbookList = {second, first};
    show({set});
    screen->tableViewClick(0);
    auto *row = dynamic_cast<EBookClubBookListTableCellView *>(screen->cellAtRow(0));
    ASSERT_TRUE(row && row->isSetMode());
    // Both members point at one strip, seen as two types; code using either must reach the same
    // object.
    ASSERT_EQ(static_cast<EbookPurchaseSetCollectionView *>(row->bookClubSetCollectionView),
              row->bookPurchaseSetCollectionView);
    const QList<EBookClubBookSetCollectionViewItem *> items = row->bookClubSetCollectionView->items();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.at(0)->bookInfo(), first);
    EXPECT_EQ(items.at(1)->bookInfo(), second);
    EXPECT_EQ(items.at(1)->delegate(), row);

    QTest::mouseClick(items.at(1)->view(), Qt::LeftButton);
    EXPECT_EQ(row->setEbookPurchaseInfo(), second);
    // The choice links both ways: the row holds the volume and the volume's record points to the
    // row.
    EXPECT_EQ(second->cell(), row);
    EXPECT_EQ(row->setDetailBookTitle->text(), QStringLiteral("b two"));
    QTest::mouseClick(items.at(0)->view(), Qt::LeftButton);
    EXPECT_EQ(row->setEbookPurchaseInfo(), first);
}

} // namespace

namespace {

// A club title read from the store's reply element, as the list receives it.
std::shared_ptr<CoreBookClubBookInfo> replyTitle(const QByteArray &json)
{
    // Goes through the reader of the store's JSON, unlike club(), which fills the fields directly,
    // so the mapping of the choice and the dates is part of what is tested.
    return std::make_shared<CoreBookClubBookInfo>(QJsonDocument::fromJson(json).object(), QStringLiteral("mivo_paxel"),
                                                  QStringLiteral("reader01"), QStringLiteral("U-77"));
}

TEST_F(BookClubTest, ARowShowsTheDatesTheStoreSentAndTheChoiceItsStateOffers)
{
    // The store's "userSelected": 0 and 1 both mean chosen, 2 or none not;
    // a date sent empty or not at all shows nothing.
    const struct {
        const char *name;
        QByteArray element;
        bool chosen;
        QString published, chosenOn;
    } cases[] = {
        {"chosen, no dates", R"({"ebookCode":1,"title":"A","contentsType":"EPUB","userSelected":0})", true, "", ""},
        {"chosen with dates",
         R"({"ebookCode":2,"title":"B","contentsType":"EPUB","userSelected":1,"ebookDate":"2026-10-05 00:00:00",
             "selectDate":"2026-11-02 09:00:00"})",
         true, "2026-10-05", "2026-11-02"},
        {"not chosen", R"({"ebookCode":3,"title":"C","contentsType":"EPUB","userSelected":2,"ebookDate":""})", false, "", ""},
        {"no choice sent", R"({"ebookCode":4,"title":"D","contentsType":"EPUB"})", false, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto title = replyTitle(c.element);
        ASSERT_EQ(title->userSelected, c.chosen);
        EBookClubBookListTableCellView row;
        row.resize(1000, 80);
        row.initWithBookClubBookInfo(title, false);
        // Only the date part is shown: 2026-10-05 00:00:00 becomes 2026-10-05.
        EXPECT_EQ(row.dateEBook->text(), c.published);
        EXPECT_EQ(row.dateReg->text(), c.chosenOn);
        // The one choice button shown says what pressing it does.
        EXPECT_EQ(row.selectedButton->isVisibleTo(&row), !c.chosen);
        EXPECT_EQ(row.deSelectedButton->isVisibleTo(&row), c.chosen);
        const TarnoGhostButton *shown = c.chosen ? row.deSelectedButton : row.selectedButton;
        EXPECT_EQ(shown->text(), c.chosen ? QStringLiteral("선택 해제") : QStringLiteral("선택"));
        EXPECT_EQ(row.downloadButton->isEnabled(), c.chosen) << "only a chosen title downloads";
    }
}

} // namespace

namespace {

TEST_F(BookClubTest, AnOpenedRowShowsTheClubsPaneNotThePurchaseOne)
{
    // The order date below differs from this end date, so the text shows which of the two the pane
    // read.
    user->BookClubEndDate = QStringLiteral("2027-01-31");
    auto chosen = club("a", "Alpha", 3);
    chosen->orderDateStr = QStringLiteral("2026-12-01 09:00:00");
    show({chosen, club("b", "Beta", 2)});
    // showDetailView takes a row number; this makes sure that row 0 is the title with the order
    // date.
    ASSERT_EQ(ids(screen->currentPurchaseList).first(), QStringLiteral("a"));
    screen->showDetailView(0);
    auto *row = dynamic_cast<EBookClubBookListTableCellView *>(screen->cellAtRow(0));
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->detailBackgroundView->isVisibleTo(row));
    // The pane reads the membership's end, as the club's rows do, never an order date.
    EXPECT_EQ(row->detailDatePurchasedNdateDownload->text(),
              Localized::string(QStringLiteral("useperiodformat")).replace(QStringLiteral("%@"), QStringLiteral("2027-01-31")));
    EXPECT_TRUE(row->deSelectedButton->isVisibleTo(row));
    EXPECT_FALSE(row->selectedButton->isVisibleTo(row));
}

TEST_F(BookClubTest, TheHeadsPictureButtonsSayWhatTheyDo)
{
    show({club("a", "Alpha", 3)});
    // The round arrow fetches the list from the store again; it resets no filter.
    ASSERT_TRUE(Localized::contains(QStringLiteral("PurchaseTipSync")));
    // Both sides look up the same key, so a missing text could match itself; the check above rules
    // that out.
    EXPECT_EQ(screen->syncButton->toolTip(), Localized::string(QStringLiteral("PurchaseTipSync")));
    screen->searchViewCall();
    ASSERT_TRUE(screen->searchViewCloseButton->isVisibleTo(screen.get()));
    EXPECT_EQ(screen->searchViewCloseButton->toolTip(), Localized::string(QStringLiteral("libraryToolTipSearchClose")));
}

} // namespace

TEST_F(BookClubTest, TabLeavesTheKeysWithAnAlertThatIsUp)
{
    auto first = club("a", "Alpha", 1);
    show({first});
    // Keyboard focus needs an active window; without one focusWidget() could be null and the key
    // presses would have no target.
    QApplication::setActiveWindow(screen.get());
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    auto *row = static_cast<EBookClubBookListTableCellView *>(screen->cellAtRow(0));
    ASSERT_TRUE(row);
    // Focus starts on a button under the alert, the one Space would press if the alert did not
    // take the keys.
    row->downloadButton->setFocus(Qt::TabFocusReason);
    screen->showAlert(false, false, false, true, QStringLiteral("t"), QStringLiteral("m"), QString(), QString());
    ASSERT_TRUE(screen->alert());
    // Three steps, so that focus would have left the alert if Tab could move it.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), screen->alert());
    // Space answers the alert, not a button under it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTest::qWait(10);
    EXPECT_FALSE(screen->alert());
    // The unchanged state shows that Space did not start a download.
    EXPECT_EQ(first->cellType, CorePurchaseInfo::NotDownloaded);
}
