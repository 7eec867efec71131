/*
 * Exercises the purchase list screen as a reader would use it: sorting, filtering, searching,
 * opening rows, entering sets, hiding titles and moving by keyboard. Most tests put records into
 * the data manager, have the screen rebuild its list from them, act through a click, key or
 * method, and then read currentPurchaseList, the table rows or the painted pixels. Searches
 * deliver their result later, so the tests wait for the list or the indicator before checking.
 * Some tests depend on table rows being reused when the list is rebuilt, and others destroy the
 * screen while work is pending.
 */
#include "PurchaseScreenTestSupport.h"

#include "DownloadProcess.h"
#include "EbookPurchaseListTableCellView.h"
#include "EbookPurchaseListTableView.h"
#include "EbookPurchaseSetCollectionView.h"
#include "EbookPurchaseSetCollectionViewItem.h"
#include "Images.h"
#include "KeyCodes.h"
#include "Localized.h"
#include "OrvelButton.h"
#include "PurchaseListViewController.h"
#include "TarnoGhostButton.h"
#include "URLImageView.h"

#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QDir>
#include <QImage>
#include <QSet>
#include <QStandardPaths>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace {

const QString HidePath = QStringLiteral("/Service/Product/ProductService/RequestHiddenProduct");

class PurchaseListTest : public PurchaseScreenTest {
protected:
    void SetUp() override
    {
        PurchaseScreenTest::SetUp();
        screen = std::make_unique<PurchaseListViewController>();
        screen->setIndicatorDelegate(&host);
        screen->resize(1000, 700);
        screen->show();
    }
    void TearDown() override
    {
        // The screen goes first, while the store and the manager set up by the base fixture are
        // still there for its destructor.
        screen.reset();
        PurchaseScreenTest::TearDown();
    }

    // The data manager's list as a synchronisation left it, then the rebuild.
    void show(const CorePurchaseInfoList &records)
    {
        manager().m_arrPurchaseList() = records;
        screen->currentPurchaseViewAccountCount();
    }

    // Imitates typing. Setting the text from code does not stand for an edit here, so the edit
    // handler is called by hand; this starts the live search, while search() is the button's path.
    void type(const QString &text)
    {
        screen->searchTextField->setText(text);
        screen->controlTextDidChange();
    }

    std::unique_ptr<PurchaseListViewController> screen;
};

TEST_F(PurchaseListTest, DefaultsSortByOrderDateOldestFirstThenTitleDescending)
{
    // c from day 1 leads. a and b tie on day 5, and the descending title puts "beta" before
    // "Alpha", because lower case has the higher code units.
    show({title("a", "Alpha", day(5)), title("b", "beta", day(5)), title("c", "Gamma", day(1))});
    EXPECT_EQ(ids(screen->currentPurchaseList), (QStringList{"c", "b", "a"}));
    EXPECT_EQ(screen->tableView->model()->rowCount(), 3);
    // Rental end ascending: every purchase (no end) before the rental.
    auto rental = title("r", "Rent", day(2));
    rental->rentEndDate = day(20);
    show({title("a", "Alpha", day(5)), rental, title("c", "Gamma", day(1))});
    // Starting from false, the call below ends in ascending order, with the one rental last.
    screen->setM_ExpiredOrderType(false);
    screen->expiredDateSort();
    EXPECT_EQ(ids(screen->currentPurchaseList).last(), QStringLiteral("r"));
}

TEST_F(PurchaseListTest, ASetStaysWhileOneVolumePassesTheFilter)
{
    auto set = setOf("s", "Set", day(3),
                     {title("v1", "One", day(3), "EPUB"), title("v2", "Two", day(3), "PDF_EDU"),
                      title("v3", "Three", day(3), "COMIC")});
    // The volumes are now EPUB, PDF_EDU and CPUB. Choice 1 keeps the set because at least one
    // volume passes, although not all three do. Choice 2 keeps only the plain PDF title, so a
    // PDF_EDU volume does not count as PDF and the set drops out.
    set->setEbookList[1]->contentsType = QStringLiteral("CPUB");
    show({set, title("p", "Pdf", day(2), "PDF")});
    screen->setM_ContentsType(1);
    // The filter hands back the new list but the caller has to store it. It also updates isFilter
    // and prevPurchaseList, which is why both are checked after the choice returns to 0.
    screen->currentPurchaseList = screen->getFilteringArray();
    EXPECT_EQ(ids(screen->currentPurchaseList), QStringList{"s"});
    screen->setM_ContentsType(2);
    screen->currentPurchaseList = screen->getFilteringArray();
    EXPECT_EQ(ids(screen->currentPurchaseList), QStringList{"p"});
    EXPECT_TRUE(screen->isFilter);
    screen->setM_ContentsType(0);
    screen->currentPurchaseList = screen->getFilteringArray();
    EXPECT_FALSE(screen->isFilter);
    EXPECT_TRUE(screen->prevPurchaseList.isEmpty());
    // The choice is stored for the next screen.
    EXPECT_EQ(manager().getMyPurchaseFilterData().ContentType(), 0);
}

TEST_F(PurchaseListTest, SearchesTrimLowerCaseAndLookIntoVolumes)
{
    auto volume = title("v", "Volume", day(1));
    volume->authorName = QStringLiteral("Hidden Writer");
    show({setOf("s", "Saga", day(1), {volume}), title("t", "Tale", day(2))});
    screen->searchViewCall();
    // Trimmed and lower-cased this is "hidden wri", which is part of the author name of the
    // volume. The volume matches, but the row that stays is its set.
    screen->searchTextField->setText(QStringLiteral("  HIDDEN wri "));
    screen->search();
    ASSERT_TRUE(waitUntil([&] { return ids(screen->currentPurchaseList) == QStringList{"s"}; }));

    // The set's own title: found by the button search only.
    screen->searchTextField->setText(QStringLiteral("saga"));
    screen->search();
    ASSERT_TRUE(waitUntil([&] { return ids(screen->currentPurchaseList) == QStringList{"s"}; }));
    type(QStringLiteral("saga"));
    // The expected list is empty, so there is no row to wait for; the indicator going off marks
    // the end of the search.
    ASSERT_TRUE(waitUntil([&] { return !screen->indicatorIsOn; }));
    EXPECT_TRUE(screen->currentPurchaseList.isEmpty());
    type(QStringLiteral("hidden"));
    ASSERT_TRUE(waitUntil([&] { return ids(screen->currentPurchaseList) == QStringList{"s"}; }));
}

TEST_F(PurchaseListTest, OnlyTheLastOfQuickEditsDelivers)
{
    CorePurchaseInfoList many;
    for (int i = 0; i < 300; ++i)
        many.append(title(QStringLiteral("x%1").arg(i), QStringLiteral("Book %1").arg(i), day(1 + i % 20)));
    show(many);
    screen->searchViewCall();
    // The first two texts match all 300 titles. If either search delivered after the last one, the
    // list would hold 300 rows instead of 11.
    type(QStringLiteral("b"));
    type(QStringLiteral("bo"));
    type(QStringLiteral("book 29"));
    ASSERT_TRUE(waitUntil([&] { return !screen->indicatorIsOn; }));
    // Gives a superseded search time to deliver wrongly before the count is read.
    QTest::qWait(50);
    // "book 29" and "book 290"… "book 299".
    EXPECT_EQ(screen->currentPurchaseList.size(), 11);
}

TEST_F(PurchaseListTest, ClosingTheBarDropsARunningSearch)
{
    show({title("a", "Alpha", day(1)), title("b", "Beta", day(2))});
    // Both ways of starting a search run on the same screen, so the second pass also shows that
    // closing the bar left it ready for use.
    for (bool live : {true, false}) {
        SCOPED_TRACE(live ? "live" : "button");
        screen->searchViewCall();
        if (live) {
            type(QStringLiteral("alpha"));
        } else {
            screen->searchTextField->setText(QStringLiteral("alpha"));
            screen->search();
        }
        screen->searchViewClose();
        // The search has time to finish here. Had its result been taken, "alpha" would have left
        // one row of the two.
        QTest::qWait(100);
        EXPECT_EQ(screen->currentPurchaseList.size(), 2);
        EXPECT_EQ(screen->currentAlert, 0);
    }
}

TEST_F(PurchaseListTest, AnEmptyButtonSearchShowsTheAlertThatEscapeCloses)
{
    show({title("a", "Alpha", day(1))});
    int alertWhileShown = -1;
    // The callback runs while the alert is up, the one moment when currentAlert holds its number.
    // The start value of -1 would show that the callback had not run.
    modal.respond = [&](QDialog &) {
        alertWhileShown = screen->currentAlert;
        EXPECT_TRUE(screen->keyDown(KeyCodes::Escape));
        return int(QDialog::Accepted);
    };
    screen->searchViewCall();
    screen->searchTextField->setText(QStringLiteral("nothing"));
    screen->search();
    ASSERT_TRUE(waitUntil([&] { return !modal.shown.isEmpty(); }));
    EXPECT_EQ(alertWhileShown, 2);
    EXPECT_EQ(screen->currentAlert, 0);
    EXPECT_TRUE(host.events.contains(QStringLiteral("block")));
    // The host is blocked for the alert and must be released as the last step, or it would stay
    // blocked after the alert closes.
    EXPECT_EQ(host.events.last(), QStringLiteral("unblock"));
}

TEST_F(PurchaseListTest, RebuildForgetsInstalledMarksOfBooksGoneFromTheLibrary)
{
    auto single = title("a", "Alpha", day(1));
    single->cellType = CorePurchaseInfo::Installed;
    auto volume = title("v", "Vol", day(1));
    volume->cellType = CorePurchaseInfo::Installed;
    auto kept = title("k", "Kept", day(1));
    kept->cellType = CorePurchaseInfo::Installed;
    // All three records carry the installed mark, but this is the one with a book in the library.
    // The rebuild has to correct the mark of a single title and of a volume inside a set, and
    // leave this one alone.
    install(*kept);
    show({single, setOf("s", "Set", day(1), {volume}), kept});
    EXPECT_EQ(single->cellType, CorePurchaseInfo::NotDownloaded);
    EXPECT_EQ(volume->cellType, CorePurchaseInfo::NotDownloaded);
    EXPECT_EQ(kept->cellType, CorePurchaseInfo::Installed);
}

TEST_F(PurchaseListTest, AClickOpensOneRowAndEscapeClosesIt)
{
    show({title("a", "Alpha", day(1)), title("b", "Beta", day(2))});
    screen->tableViewClick(0);
    EXPECT_EQ(screen->tableView->rowHeight(0), PurchaseListViewController::OpenRowHeight);
    // At most one row is open: the second click must shrink row 0 before or while it grows row 1.
    screen->tableViewClick(1);
    EXPECT_EQ(screen->tableView->rowHeight(0), PurchaseListViewController::RowHeight);
    EXPECT_EQ(screen->tableView->rowHeight(1), PurchaseListViewController::OpenRowHeight);
    screen->keyEvent(QStringLiteral("ESC"));
    EXPECT_EQ(screen->m_PrevSelectedRow, -1);
    EXPECT_EQ(screen->tableView->rowHeight(1), PurchaseListViewController::RowHeight);
    // With no row open there is nothing to close, so the key is reported as not handled.
    EXPECT_FALSE(screen->keyDown(KeyCodes::Escape));
}

// WCAG 2 contrast ratio of two colours.
double contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter and the result
    // runs from 1 to 21. Black on white gives 1.05 / 0.05 = 21, and equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_F(PurchaseListTest, TheDownloadTitleInAnOpenRowsPaneReadsAtLeastFourAndAHalfToOne)
{
    show({title("a", "Alpha", day(1)), setOf("s", "Set", day(2), {title("v", "Vol", day(2))})});
    for (const int row : {0, 1}) {
        SCOPED_TRACE(row);
        screen->tableViewClick(row);
        QTest::qWait(50);  // the row grows to its pane
        EbookPurchaseListTableCellView *cell = screen->cellAtRow(row);
        ASSERT_TRUE(cell);
        // A set row and a title row have separate panes, each with its own button, so the loop
        // covers one of each.
        TarnoGhostButton *button = cell->isSetMode() ? cell->setDetailBookOpenButton : cell->detailBookOpenButton;
        ASSERT_TRUE(button->isVisibleTo(cell));
        ASSERT_EQ(button->text(), Localized::string(QStringLiteral("download")));
        // The title's lightest pixels against the pane showing through the
        // outline button beside it.
        const QImage shot = cell->grab(QRect(button->mapTo(cell, QPoint(0, 0)), button->size())).toImage();
        // The sample lies 4 pixels in from the left edge at half height, past the outline and
        // before the text. The scan below keeps the same margin on all sides, so that the outline
        // is not taken for ink.
        const QColor ground = shot.pixelColor(4, shot.height() / 2);
        // Starts from the ground itself, a ratio of 1, and keeps the pixel that stands out most.
        // Edge pixels of the letters are blended with the ground and would understate the
        // contrast.
        QColor ink = ground;
        for (int y = 4; y < shot.height() - 4; ++y)
            for (int x = 4; x < shot.width() - 4; ++x)
                if (contrast(shot.pixelColor(x, y), ground) > contrast(ink, ground))
                    ink = shot.pixelColor(x, y);
        EXPECT_GE(contrast(ink, ground), 4.5) << ink.name().toStdString() << " on " << ground.name().toStdString();
        screen->tableViewClick(row);
    }
}

TEST_F(PurchaseListTest, RowsShowSizeAndRentalTexts)
{
    auto sized = title("a", "Alpha", day(1));
    sized->dFileSize = 0;
    // 3145728 is 3 × 1024 × 1024, shown as "3.00MB". dFileSize is 0, so the text has to come from
    // fileSize.
    sized->fileSize = 3145728;
    auto later = title("r", "Rent", day(2));
    later->saleType = 2;
    later->download = 2;
    // This rental has a period but no end date yet, so its row says that the end is set after
    // download. The next one has an end, shown with a leading "~" and without the seconds.
    later->rentPeriod = 7;
    auto ends = title("e", "Ends", day(3));
    ends->saleType = 2;
    ends->rentEndDateStr = QStringLiteral("2024-12-31 10:00:00");
    ends->rentEndDate = QDateTime(QDate(2024, 12, 31), QTime(10, 0));
    show({sized, later, ends});
    EbookPurchaseListTableCellView *row = screen->cellAtRow(0);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->fileSize->text(), QStringLiteral("3.00MB"));
    EXPECT_EQ(row->period->text(), Localized::string(QStringLiteral("buyedBook")));
    // Opening the row must not lose or reformat the size text, hence the same check again.
    screen->tableViewClick(0);
    EXPECT_EQ(screen->cellAtRow(0)->fileSize->text(), QStringLiteral("3.00MB"));
    EXPECT_EQ(screen->cellAtRow(1)->periodEndDate->text(), Localized::string(QStringLiteral("afterDownload")));
    EXPECT_EQ(screen->cellAtRow(2)->periodEndDate->text(), QStringLiteral("~2024-12-31 10:00"));
}

TEST_F(PurchaseListTest, AReusedRowShowsTheInstallingRecordAsRegistering)
{
    auto waiting = title("w", "Waiting", day(1));
    waiting->cellType = CorePurchaseInfo::Waiting;
    auto installing = title("i", "Installing", day(2));
    installing->cellType = CorePurchaseInfo::Installing;
    installing->progress = 1.0;
    show({waiting});
    // The guarded pointer turns null if the rebuild deletes the row, so the comparison below
    // cannot match a new row at an old address.
    QPointer<EbookPurchaseListTableCellView> row = screen->cellAtRow(0);
    show({installing});
    ASSERT_EQ(screen->cellAtRow(0), row.data());
    EXPECT_EQ(row->downloadButton->text(), Localized::string(QStringLiteral("registering")));
    // Reuse has to move the link too: the new record must point to the row that now shows it, as
    // progress reaches the reader through that row.
    EXPECT_EQ(installing->cell(), row.data());
}

TEST_F(PurchaseListTest, AProgressReportForAnotherVolumeChangesNothing)
{
    auto first = title("v1", "A first", day(1));
    auto second = title("v2", "B second", day(1));
    show({setOf("s", "Set", day(1), {first, second})});
    screen->tableViewClick(0);
    EbookPurchaseListTableCellView *row = screen->cellAtRow(0);
    ASSERT_TRUE(row && row->isSetMode());
    // Opening the set selects the first volume by title, and the pane's button speaks for that
    // volume alone.
    ASSERT_EQ(row->setEbookPurchaseInfo(), first);
    const QString before = row->setDetailBookOpenButton->text();
    // A report for the unselected volume must be ignored. The same value for the selected one
    // changes the text, since 0.5 lies in the range shown as downloading.
    row->progressed(second, 0.5);
    EXPECT_EQ(row->setDetailBookOpenButton->text(), before);
    row->progressed(first, 0.5);
    EXPECT_EQ(row->setDetailBookOpenButton->text(), Localized::string(QStringLiteral("downloading")));
}

TEST_F(PurchaseListTest, HidePanelOpensUntickedAndTheKeysCancelIt)
{
    auto record = title("a", "Alpha", day(1));
    show({record});
    // Return and Space are tried even with the confirm button enabled, and both must cancel. The
    // second pass also shows that the tick from the first does not survive reopening.
    for (int key : {int(KeyCodes::Return), int(KeyCodes::Space)}) {
        screen->hideBook(record, nullptr);
        EXPECT_FALSE(screen->isHideBoxTicked());
        EXPECT_FALSE(screen->confirmButton->isEnabled());
        EXPECT_EQ(screen->currentAlert, 1);
        screen->onCheckButtonClick();
        EXPECT_TRUE(screen->confirmButton->isEnabled());
        EXPECT_TRUE(screen->keyDown(key));
        EXPECT_EQ(screen->currentAlert, 0);
        EXPECT_TRUE(screen->backgroundButton->isHidden());
    }
    // Cancelling by key must not have reached the store in either pass.
    EXPECT_TRUE(requestsTo(HidePath).isEmpty());
}

// The ink of a label against what is painted around it, in the panel's own
// picture: the pixel of the most contrast inside against the one at its
// top-left corner.
double labelContrast(QWidget *panel, QLabel *label)
{
    const QImage shot = panel->grab(QRect(label->mapTo(panel, QPoint(0, 0)), label->size())).toImage();
    const QColor ground = shot.pixelColor(1, 1);
    // 1 is the lowest ratio possible, so a label that paints nothing ends at 1 and fails the
    // caller's limit.
    double best = 1.0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            best = std::max(best, contrast(shot.pixelColor(x, y), ground));
    return best;
}

TEST_F(PurchaseListTest, TheHidePanelKeepsItsColoursAndItsTextsReadAtLeastFourAndAHalfToOne)
{
    auto record = title("a", "Alpha", day(1));
    show({record});
    screen->hideBook(record, nullptr);
    const QImage panel = screen->bookHideView->grab().toImage();
    // The panel has a dark top and a white bottom. Its labels may stand on different grounds,
    // which is why labelContrast samples the ground beside each label.
    EXPECT_EQ(panel.pixelColor(4, 4).name().toStdString(), "#282e38");
    EXPECT_EQ(panel.pixelColor(4, panel.height() - 4).name().toStdString(), "#ffffff");
    for (QLabel *label : {screen->bookHideTitleLabel, screen->bookHideMessageLabel, screen->bookHideNoticeLabel}) {
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_GE(labelContrast(screen->bookHideView, label), 4.5);
    }
    screen->onBtnHideBookCancel();
}

TEST_F(PurchaseListTest, TheEmptySearchAlertsConfirmButtonShowsItsPictureAtItsOwnSize)
{
    // The word on the button is part of its picture: squeezed into a smaller
    // button it can no longer be read.
    const QSize picture = Images::named(screen->searchEmptyAlertConfirmButton->normalImageName()).size();
    ASSERT_FALSE(picture.isEmpty());
    EXPECT_EQ(screen->searchEmptyAlertConfirmButton->size(), picture);
    EXPECT_TRUE(screen->searchEmptyAlertBackGroundView->rect().contains(
        screen->searchEmptyAlertConfirmButton->geometry()));
}

TEST_F(PurchaseListTest, HidingWaitsForTheStoresHundred)
{
    auto record = title("a", "Alpha", day(1));
    // The record is entered in the manager's map and in the database before the list is made,
    // rather than placed in the list directly as show() does. The hide must then take it out of a
    // list built the regular way.
    manager().m_PurchaseList().insert(record->uniqueId, record);
    ASSERT_TRUE(db().SavePurchaseInfo(*record));
    manager().MakePurchaseList();
    screen->currentPurchaseViewAccountCount();
    ASSERT_EQ(screen->currentPurchaseList.size(), 1);

    // This reply arrives normally but carries a result code other than 100, so the title has to
    // stay. The list is checked right after the confirm call, without a wait, so the call has to
    // finish the exchange before it returns.
    store.setReply(HidePath, FakeStore::Reply::json(R"({"resultCode":"1"})"));
    screen->hideBook(record, nullptr);
    screen->onCheckButtonClick();
    screen->onBtnHideBookConfirm();
    EXPECT_EQ(screen->currentPurchaseList.size(), 1);

    store.setReply(HidePath, FakeStore::Reply::json(R"({"resultCode":"100"})"));
    screen->hideBook(record, nullptr);
    screen->onCheckButtonClick();
    screen->onBtnHideBookConfirm();
    EXPECT_TRUE(screen->currentPurchaseList.isEmpty());
    // One request per attempt: the refused hide was really sent, and the second try was not
    // answered from the first.
    EXPECT_EQ(requestsTo(HidePath).size(), 2);
}

TEST_F(PurchaseListTest, AVolumeHiddenInsideASetLeavesTheShownVolumes)
{
    auto first = title("v1", "A", day(1));
    auto second = title("v2", "B", day(1));
    auto set = setOf("s", "Set", day(1), {first, second});
    show({set});
    screen->moveSetTable(set);
    ASSERT_TRUE(screen->isSetBookMode);
    store.setReply(HidePath, FakeStore::Reply::json(R"({"resultCode":"100"})"));
    // In set mode currentPurchaseList holds the volumes, so hiding v1 has to shorten that list and
    // leave the screen showing v2.
    screen->hideBook(first, nullptr);
    screen->onCheckButtonClick();
    screen->onBtnHideBookConfirm();
    EXPECT_EQ(ids(screen->currentPurchaseList), QStringList{"v2"});
}

TEST_F(PurchaseListTest, ASetWithoutVolumesIsNotEntered)
{
    auto empty = setOf("s", "Set", day(1), {});
    show({empty});
    // Both ways into a set are tried, the double click on the row and the direct call. Entering
    // would leave the reader on an empty list.
    screen->doubleClick(0);
    screen->moveSetTable(empty);
    EXPECT_FALSE(screen->isSetBookMode);
    EXPECT_EQ(ids(screen->currentPurchaseList), QStringList{"s"});
}

TEST_F(PurchaseListTest, TheBackButtonReturnsToTheSearchedList)
{
    auto volume = title("v", "Volume", day(1));
    show({setOf("s", "Saga", day(1), {volume}), title("t", "Tale", day(2))});
    screen->searchViewCall();
    screen->searchTextField->setText(QStringLiteral("saga"));
    screen->search();
    ASSERT_TRUE(waitUntil([&] { return screen->currentPurchaseList.size() == 1; }));
    screen->doubleClick(0);
    EXPECT_EQ(ids(screen->currentPurchaseList), QStringList{"v"});
    // The manager remembers which set is open while its volumes are shown. Going back must clear
    // that id and restore the search result, which is "s" alone and not the full list with "t".
    EXPECT_EQ(manager().getCurrentViewSetId(1), QStringLiteral("s"));
    screen->goBackFromDetail();
    EXPECT_EQ(ids(screen->currentPurchaseList), QStringList{"s"});
    EXPECT_TRUE(manager().getCurrentViewSetId(1).isEmpty());
}

TEST_F(PurchaseListTest, DestroyedWhileSearchingOrSynchronisingIsSafe)
{
    // 2000 titles keep the search busy long enough to be running when the screen is destroyed.
    CorePurchaseInfoList many;
    for (int i = 0; i < 2000; ++i)
        many.append(title(QStringLiteral("x%1").arg(i), QStringLiteral("Book %1").arg(i), day(1)));
    show(many);
    FakeStore::Reply slow = FakeStore::Reply::json(R"({"resultCode":"100","ebookList":[]})");
    slow.delayMs = 300;
    store.setReply(PurchaseListPath, slow);
    screen->doStart();
    screen->searchViewCall();
    type(QStringLiteral("book"));
    // Both the search and the list request are pending at this point. The wait of 600 ms outlasts
    // the reply's delay of 300 ms, so anything that still refers to the screen would be called
    // within the test. TearDown resets the pointer again, which does nothing by then.
    screen.reset();
    EXPECT_EQ(DownloadProcess::sharedDownloadProcess().delegate(), nullptr);
    QTest::qWait(600);
}

TEST_F(PurchaseListTest, ClicksAndKeysReachTheRows)
{
    show({title("a", "Alpha", day(1)), title("b", "Beta", day(2))});
    EbookPurchaseListTableCellView *row = screen->cellAtRow(1);
    ASSERT_TRUE(row);
    // The click lands on the title label, a child of the row, and has to travel from there to the
    // screen.
    QTest::mouseClick(row->bookTitle, Qt::LeftButton);
    EXPECT_EQ(screen->m_PrevSelectedRow, 1);
    EXPECT_EQ(screen->tableView->rowHeight(1), PurchaseListViewController::OpenRowHeight);
    EXPECT_TRUE(screen->cellAtRow(1)->detailBackgroundView->isVisible());
    // The key is sent to the screen itself and must close the row the same way a direct call does.
    QTest::keyClick(screen.get(), Qt::Key_Escape);
    EXPECT_EQ(screen->m_PrevSelectedRow, -1);
    EXPECT_EQ(screen->tableView->rowHeight(1), PurchaseListViewController::RowHeight);
    // The pane's own close button closes it too.
    QTest::mouseClick(screen->cellAtRow(0)->bookTitle, Qt::LeftButton);
    ASSERT_EQ(screen->m_PrevSelectedRow, 0);
    screen->cellAtRow(0)->detailCloseButton->click();
    EXPECT_EQ(screen->m_PrevSelectedRow, -1);
}

// A row opened at the bottom of the list brings its detail into sight.
TEST_F(PurchaseListTest, ARowOpenedAtTheBottomIsScrolledIntoView)
{
    CorePurchaseInfoList records;
    for (int i = 0; i < 40; ++i)
        records << title(QStringLiteral("t%1").arg(i), QStringLiteral("Title %1").arg(i), day(i % 28 + 1));
    show(records);
    // Lets the table lay out its rows, because rowAt below depends on their final positions.
    QCoreApplication::processEvents();
    QTableView *table = screen->tableView;
    // The row under the viewport's last pixel line may be cut off already, and opening makes it
    // taller still. Unless the table scrolls, its pane falls below the visible part.
    const int lastInView = table->rowAt(table->viewport()->height() - 1);
    ASSERT_GT(lastInView, 0);
    screen->tableViewClick(lastInView);
    ASSERT_EQ(table->rowHeight(lastInView), PurchaseListViewController::OpenRowHeight);
    // Measured after the click, in viewport coordinates, so the scroll must have taken place by
    // then. The whole row has to fit, not just its top.
    const QRect row = table->visualRect(table->model()->index(lastInView, 0));
    EXPECT_TRUE(table->viewport()->rect().contains(row)) << "row at " << row.top() << ".." << row.bottom();
}

TEST_F(PurchaseListTest, ADoubleClickOnASetShowsItsVolumesWithNoRowOpen)
{
    auto set = setOf("s", "Set", day(1), {title("v1", "A", day(1)), title("v2", "B", day(1))});
    show({set, title("t", "Tale", day(2))});
    // What a widget receives of a double click: the first press opens the
    // set's row, and the second press comes as the double click.
    QWidget *target = screen->cellAtRow(0)->bookTitle;
    // The first click opens row 0 as usual, which is the state the double click has to undo.
    QTest::mouseClick(target, Qt::LeftButton);
    ASSERT_EQ(screen->tableView->rowHeight(0), PurchaseListViewController::OpenRowHeight);
    const QPointF at = QPointF(target->rect().center());
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(target, &dbl);
    QTest::mouseRelease(target, Qt::LeftButton);
    ASSERT_TRUE(screen->isSetBookMode);
    ASSERT_EQ(ids(screen->currentPurchaseList).size(), 2);
    // The row number belonged to the list of sets. If it were kept, row 0 of the volume list would
    // appear open although the reader had not chosen it.
    EXPECT_EQ(screen->m_PrevSelectedRow, -1);
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(screen->tableView->rowHeight(row), PurchaseListViewController::RowHeight);
    }
}

TEST_F(PurchaseListTest, TheSetStripShowsTheRecordsOwnVolumesAndAClickChoosesOne)
{
    // The volumes go into the set in the wrong order, so the strip can match the expected order
    // only if opening the row sorts them.
    auto later = title("v2", "b second", day(1));
    auto earlier = title("v1", "A first", day(1));
    later->coverUrl = QStringLiteral("http://127.0.0.1:1/covers/v2.jpg");
    auto set = setOf("s", "Set", day(1), {later, earlier});
    show({set});
    screen->tableViewClick(0);
    EbookPurchaseListTableCellView *row = screen->cellAtRow(0);
    ASSERT_TRUE(row && row->isSetMode());
    // The strip holds the record's own volumes, sorted by title on opening.
    const QList<EbookPurchaseSetCollectionViewItem *> items = row->bookPurchaseSetCollectionView->items();
    ASSERT_EQ(items.size(), 2);
    // The items hold the very records of the set, not copies, so a state change on a record
    // reaches the strip.
    EXPECT_EQ(items.at(0)->representedObject(), earlier);
    EXPECT_EQ(items.at(1)->representedObject(), later);
    EXPECT_EQ(items.at(1)->bookCover()->imageURL(), later->coverUrl);
    EXPECT_EQ(items.at(1)->bookCover()->thumbnailPath(), later->thumbnailPath);
    EXPECT_EQ(row->setEbookPurchaseInfo(), earlier);

    QTest::mouseClick(items.at(1)->view(), Qt::LeftButton);
    // The click has to move everything over together: the selected volume, the record's link to
    // the row, and the title and cover in the pane.
    EXPECT_EQ(row->setEbookPurchaseInfo(), later);
    EXPECT_EQ(later->cell(), row);
    EXPECT_EQ(row->setDetailBookTitle->text(), QStringLiteral("b second"));
    EXPECT_EQ(row->setDetailbookCover->imageURL(), later->coverUrl);
    // The collapsed covers follow the sorted volumes.
    EXPECT_EQ(row->bookCoverTwo->thumbnailPath(), earlier->thumbnailPath);
    EXPECT_TRUE(row->bookCoverThree->isVisibleTo(row));
}

TEST_F(PurchaseListTest, ARowWithoutSecondCoversHidesThemEmpty)
{
    auto volume = title("v1", "Only", day(1));
    // The row goes through three states: two volumes need both extra covers, one volume needs the
    // second place, and a single title needs neither. A place that is no longer needed must be
    // hidden and also lose its picture, or the old cover could show when the place is used again.
    show({setOf("s", "Set", day(1), {title("x1", "X", day(1)), title("x2", "Y", day(1))})});
    EbookPurchaseListTableCellView *row = screen->cellAtRow(0);
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->bookCoverThree->isVisibleTo(row));
    // The same row reused for one volume, then for a single title.
    show({setOf("s1", "Set one", day(1), {volume})});
    // Without reuse the checks below would say nothing about leftovers, so a different row stops
    // the test here.
    ASSERT_EQ(screen->cellAtRow(0), row);
    EXPECT_TRUE(row->bookCoverTwo->isVisibleTo(row));
    EXPECT_FALSE(row->bookCoverThree->isVisibleTo(row));
    EXPECT_TRUE(row->bookCoverThree->image().isNull());
    show({title("b", "Beta", day(1))});
    ASSERT_EQ(screen->cellAtRow(0), row);
    EXPECT_FALSE(row->bookCoverTwo->isVisibleTo(row));
    EXPECT_TRUE(row->bookCoverTwo->image().isNull());
}

TEST_F(PurchaseListTest, AReusedRowNeverKeepsAnotherBooksCoverForRecordsWithoutACoverFile)
{
    // A title whose cover is in the cache, shown on the row first.
    QImage picture(20, 28, QImage::Format_RGB32);
    // The same solid red picture serves each cover, so any picture left on a bare record later
    // comes from this first stage.
    picture.fill(Qt::red);
    const QString coverFile = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                                  .filePath(QStringLiteral("cover-reuse-red.png"));
    ASSERT_TRUE(picture.save(coverFile));
    auto covered = title("c", "Covered", day(1));
    covered->coverUrl = QStringLiteral("http://127.0.0.1:1/covers/c.png");
    covered->thumbnailPath = coverFile;
    auto one = title("o1", "One", day(1));
    auto two = title("o2", "Two", day(1));
    one->thumbnailPath = coverFile;
    two->thumbnailPath = coverFile;
    auto coveredSet = setOf("s0", "Covered set", day(1), {one, two});
    coveredSet->thumbnailPath = coverFile;
    show({coveredSet, covered});
    EbookPurchaseListTableCellView *setRow = screen->cellAtRow(0);
    EbookPurchaseListTableCellView *titleRow = screen->cellAtRow(1);
    ASSERT_TRUE(setRow && titleRow);
    // The covers load after the rows are shown. Waiting for them makes sure that there is
    // something to leave behind.
    ASSERT_TRUE(waitUntil([&] { return !titleRow->bookCover->image().isNull() && !setRow->bookCover->image().isNull()
                                 && !setRow->bookCoverThree->image().isNull(); }));

    // The same rows reused for records the store sent without a cover
    // address, so without a cover file: every place shows "no-image".
    auto bare = title("b", "Bare", day(2));
    auto bareOne = title("b1", "Bare one", day(2));
    auto bareTwo = title("b2", "Bare two", day(2));
    ASSERT_TRUE(bare->thumbnailPath.isNull());
    show({setOf("s1", "Bare set", day(2), {bareOne, bareTwo}), bare});
    const QSet<EbookPurchaseListTableCellView *> before{setRow, titleRow};
    // Compared as sets because the table may hand the two reused rows out in the other order.
    ASSERT_EQ((QSet<EbookPurchaseListTableCellView *>{screen->cellAtRow(0), screen->cellAtRow(1)}), before);
    // A load started for the earlier records gets the time to finish and to put its picture in the
    // wrong place.
    QTest::qWait(50);
    for (EbookPurchaseListTableCellView *row : before)
        for (URLImageView *cover : {row->bookCover, row->bookCoverTwo, row->bookCoverThree}) {
            // Hidden places may stay without a placeholder. The checks after the loop confirm that
            // the set row's extra covers are visible, so this skip cannot pass over them.
            if (!cover->isVisibleTo(row))
                continue;
            EXPECT_TRUE(cover->image().isNull()) << "a reused cover place keeps an earlier book's cover";
            EXPECT_TRUE(cover->showsPlaceholder()) << "a cover place shows nothing";
        }
    EbookPurchaseListTableCellView *bareSetRow = screen->cellAtRow(0);
    EXPECT_TRUE(bareSetRow->bookCoverTwo->isVisibleTo(bareSetRow));
    EXPECT_TRUE(bareSetRow->bookCoverThree->isVisibleTo(bareSetRow));
}

} // namespace

TEST_F(PurchaseListTest, TabReachesTheRowsButtonsAndLeavesTheTable)
{
    show({title("a", "Alpha", day(1)), title("b", "Beta", day(2))});
    // Row 0 is opened so that its pane buttons can take the focus, while row 1 stays collapsed and
    // offers its download button.
    screen->tableViewClick(0);
    QApplication::setActiveWindow(screen.get());
    screen->activateWindow();
    // focusWidget() returns null while the application has no active window, so the test stops
    // here if the window cannot be activated.
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    screen->downloadAllButton->setFocus(Qt::TabFocusReason);
    EbookPurchaseListTableCellView *open = screen->cellAtRow(0);
    EbookPurchaseListTableCellView *collapsed = screen->cellAtRow(1);
    ASSERT_TRUE(open && collapsed);
    QList<QWidget *> reached;
    // Each Tab goes to whatever has the focus at that moment, as real key presses do. 40 steps
    // leave room for a full round through the header and both rows.
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached.append(QApplication::focusWidget());
    }
    EXPECT_TRUE(reached.contains(open->detailBookOpenButton));
    EXPECT_TRUE(reached.contains(open->detailBookHideButton));
    EXPECT_TRUE(reached.contains(collapsed->downloadButton));
    // The round goes on past the table, back to the header.
    EXPECT_GT(reached.count(screen->downloadAllButton), 0);
}

TEST_F(PurchaseListTest, TheSearchFieldsHintReadsAtLeastFourAndAHalfToOne)
{
    show({title("a", "Alpha", day(1))});
    screen->searchViewCall();
    QLineEdit *field = screen->searchTextField;
    ASSERT_TRUE(field->text().isEmpty());
    ASSERT_FALSE(field->placeholderText().isEmpty());
    // The hint stands at the left of the field, on its own ground.
    const QImage shot = field->grab().toImage();
    // The ground is read 2 pixels from the right edge, where the hint does not reach, and the scan
    // covers the left half, where the hint's letters are.
    const QColor ground = shot.pixelColor(shot.width() - 2, shot.height() / 2);
    double best = 1.0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width() / 2; ++x)
            best = std::max(best, contrast(shot.pixelColor(x, y), ground));
    EXPECT_GE(best, 4.5) << "hint on " << ground.name().toStdString();
}

TEST_F(PurchaseListTest, KeysWhileTheHidePanelIsUpStayInThePanel)
{
    auto first = title("a", "Alpha", day(1));
    auto second = title("b", "Beta", day(2));
    show({first, second});
    QApplication::setActiveWindow(screen.get());
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    EbookPurchaseListTableCellView *row = screen->cellAtRow(1);
    ASSERT_TRUE(row);
    // The reader reached a row's button with the keyboard, then asks to hide.
    row->downloadButton->setFocus(Qt::TabFocusReason);
    // Opening the panel must take the focus away from the button of row 1. If it stayed there, the
    // Space below would start a download of the second title instead of cancelling the panel.
    screen->hideBook(first, row);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(screen->currentAlert, 0);
    EXPECT_TRUE(screen->backgroundButton->isHidden());
    EXPECT_EQ(second->cellType, CorePurchaseInfo::NotDownloaded);
    EXPECT_FALSE(DownloadProcess::sharedDownloadProcess().isExist(second));

    // Tab goes round the panel's own controls, never to what it covers.
    screen->hideBook(first, row);
    // Eight steps are meant to go round the panel more than once. The focus may rest on the screen
    // itself or inside the panel, but not on a row or header control behind it.
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        EXPECT_TRUE(focus == screen.get() || screen->bookHideView->isAncestorOf(focus))
            << focus->metaObject()->className();
    }
    screen->onBtnHideBookCancel();
}
