/*
 * Exercises the store list, its cell and the two alert types through real widgets and synthetic
 * events. The StoreList fixture installs a recording URL opener and a counting delegate, which
 * lets a test tell the two ways the list leaves its parent apart: choosing a store opens an
 * address and leaves the count at zero, while ESC or a click beside the list raises the count and
 * opens nothing. The alert tests show and close an alert, then check its position, parent or
 * session.
 */
#include "BookStoreCellView.h"
#include "BookStoreListViewController.h"
#include "ControlsTestSupport.h"
#include "OrvelAlert.h"
#include "OrvelAlertWindow.h"
#include "TarnoGhostButton.h"
#include "UrlOpener.h"

#include <QLabel>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace ControlsTestSupport;

namespace {

struct ListOwner : BookStoreListViewControllerDelegate {
    int removals = 0;
    void BookStoreListViewControllerShouldRemove(BookStoreListViewController *) override { ++removals; }
};

class StoreList : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Selecting a row reaches the shared opener, so the recorder has to be in place before a
        // test body runs. TearDown clears the pointer before the member it points to is destroyed.
        UrlOpener::setShared(&opener);
        parent.resize(800, 600);
        parent.show();
        list.reset(BookStoreListViewController::initWithNibName(QStringLiteral("BookStoreListViewController"),
                                                                &parent, nullptr));
        list->setDelegate(&owner);
    }
    void TearDown() override { UrlOpener::setShared(nullptr); }

    RecordingUrlOpener opener;
    QWidget parent;
    ListOwner owner;
    // Declared last and so destroyed first, while the parent widget and the delegate still exist.
    std::unique_ptr<BookStoreListViewController> list;
};

TEST_F(StoreList, ChoosingTheStoreOpensItsPageWithoutTellingTheDelegate)
{
    EXPECT_EQ(list->view()->geometry(), parent.rect());
    QTableWidget *table = list->BookStoreListTableView;
    EXPECT_EQ(table->rowCount(), 3);
    // Row 0 is collapsed to no height, so the first row a user can see is row 1, the one chosen
    // below.
    EXPECT_EQ(table->rowHeight(0), 0);
    EXPECT_EQ(table->rowHeight(1), 55);
    auto *cell = qobject_cast<BookStoreCellView *>(table->cellWidget(1, 0));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->title->text(), QStringLiteral("PAXEL 스토어"));

    // Making the cell current is enough to choose the store; no click is sent.
    table->setCurrentCell(1, 0);
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.first().scheme(), QStringLiteral("https"));
    EXPECT_EQ(owner.removals, 0);
    EXPECT_EQ(list->view()->parentWidget(), nullptr);
}

TEST_F(StoreList, EscAndAClickBesideCloseAndTellTheDelegateOnce)
{
    // A key other than ESC must leave the list open.
    list->keyEvent(QStringLiteral("A"));
    EXPECT_EQ(owner.removals, 0);
    list->keyEvent(QStringLiteral("ESC"));
    EXPECT_EQ(owner.removals, 1);
    EXPECT_EQ(list->view()->parentWidget(), nullptr);

    ListOwner second;
    std::unique_ptr<BookStoreListViewController> other(BookStoreListViewController::initWithNibName(
        QStringLiteral("BookStoreListViewController"), &parent, nullptr));
    other->setDelegate(&second);
    QTest::mouseClick(other->view(), Qt::LeftButton, Qt::NoModifier, QPoint(700, 500));
    EXPECT_EQ(second.removals, 1);
    EXPECT_TRUE(opener.opened.isEmpty());
}

TEST(BookStoreCellView, HoverColours)
{
    BookStoreCellView cell;
    EXPECT_EQ(rgbOf(cell.backgroundColor()), 0xCFD9E3u);
    sendEnter(&cell);
    EXPECT_EQ(rgbOf(cell.backgroundColor()), 0xFFFFFFu);
    sendLeave(&cell);
    EXPECT_EQ(rgbOf(cell.backgroundColor()), 0xCFD9E3u);
}

TEST(OrvelAlert, IsCentredOnTheView)
{
    QWidget view;
    view.resize(800, 600);
    auto *alert = new OrvelAlert;
    alert->resize(400, 200);
    alert->setAlertTitle(QStringLiteral("알림"));
    alert->setAlertMessage(QStringLiteral("<i>본문</i>"));
    alert->setOkButtonText(QStringLiteral("확인"));
    alert->showAlertOnView(&view);
    // Centred on each axis: (800 - 400) / 2 = 200 and (600 - 200) / 2 = 200.
    EXPECT_EQ(alert->pos(), QPoint(200, 200));
    EXPECT_EQ(alert->alertMessage(), QStringLiteral("<i>본문</i>"));
    EXPECT_EQ(alert->okButtonText(), QStringLiteral("확인"));
    EXPECT_EQ(alert->okButton->tarnoButtonType(), 0);
    alert->closeAlert();
    EXPECT_EQ(alert->parentWidget(), nullptr);
    // Closing only detaches the alert from the view, so the test still owns it.
    delete alert;
}

TEST(OrvelAlertWindow, ButtonsCallTheirHandlerAndCloseOnce)
{
    QWidget parentWindow;
    parentWindow.resize(800, 600);
    OrvelAlertWindow alert;
    EXPECT_TRUE(alert.okButton->isHidden());
    EXPECT_TRUE(alert.cancelButton->isHidden());
    alert.setOkButtonText(QStringLiteral("확인"));
    EXPECT_FALSE(alert.okButton->isHidden());

    int cancels = 0;
    alert.showAlertOnWindow(&parentWindow, nullptr, [&] { ++cancels; }, nullptr);
    EXPECT_TRUE(alert.hasSession());
    EXPECT_TRUE(alert.isVisible());
    alert.okButton->click();
    EXPECT_FALSE(alert.hasSession()) << "no ok handler closes all the same";
    EXPECT_FALSE(alert.isVisible());
    // A second close, with no session left. The count of exactly 1 at the end shows that neither
    // this nor the ok click ran the cancel handler.
    alert.closeAlert();

    alert.showAlertOnWindow(&parentWindow, nullptr, [&] { ++cancels; }, nullptr);
    alert.cancelAction();
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(alert.hasSession());
}

} // namespace
