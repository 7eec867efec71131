/*
 * Checks the download panel against the real download queue, with a fake store that leaves address
 * requests unanswered so that the books keep waiting. Books are queued first, and the panel then
 * builds one row for each when it opens. The row buttons change the queue at once, while the tests
 * call downloadDataList() to bring the table up to date. The queue is shared by the whole process,
 * so it is reset after each test.
 */
#include "DownloadTableCellView.h"
#include "DownloadView.h"
#include "DownloadViewController.h"
#include "ShellTestSupport.h"

#include "CorePurchaseInfo.h"
#include "ElidingLabel.h"
#include "DownloadProcess.h"
#include "OrvelButton.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

namespace {

// Counts the removals and leaves the controller alone. The unnamed namespace keeps it apart from
// any other type of the same name.
struct Host : DownloadViewControllerDelegate {
    int removed = 0;
    void DownloadViewControllerShouldRemove(DownloadViewController *) override { ++removed; }
};

class DownloadPanelTest : public ShellTest {
protected:
    void TearDown() override
    {
        // The panel goes before the queue whose books its rows show. The short wait then lets
        // pending events run while the base fixture's window and store still exist.
        controller.reset();
        DownloadProcess::resetSharedDownloadProcessForTests();
        QTest::qWait(50);
        ShellTest::TearDown();
    }
    // The index must be within the list. The result is null if the item has no widget of this
    // type, so callers should assert it before use where they can.
    DownloadTableCellView *row(int index) const
    {
        QListWidget *list = controller->selfView()->downloadTableView;
        return qobject_cast<DownloadTableCellView *>(list->itemWidget(list->item(index)));
    }

    Host host;
    std::unique_ptr<DownloadViewController> controller;
};

TEST_F(DownloadPanelTest, SizeText)
{
    // A megabyte is 1048576 bytes here: 5242880 / 1048576 is exactly 5, and 1000000 / 1048576 is
    // 0.953..., shown as 0.95.
    EXPECT_EQ(DownloadTableCellView::fileSizeText(5242880), QStringLiteral("5.00MB"));
    EXPECT_EQ(DownloadTableCellView::fileSizeText(1000000), QStringLiteral("0.95MB"));
}

TEST_F(DownloadPanelTest, RowsFollowTheQueueAndCancelAWaitingBook)
{
    // The address requests never answer, so the books stay queued.
    FakeStore::Reply hang;
    hang.hang = true;
    store.setReply(QStringLiteral("/Service/License/LicenseService/GetDownloadUrl"), hang);
    QList<std::shared_ptr<CorePurchaseInfo>> records;
    for (const char *id : {"a", "b", "c"}) {
        auto record = purchase(QString::fromLatin1(id));
        record->ebookId = record->uniqueId;
        // The tags show below whether the row treats a title as plain text.
        record->title = QStringLiteral("<b>") + record->uniqueId + QStringLiteral("</b>");
        record->fileSize = 5242880;
        // The book is entered in the purchase list as well as in the queue, as the same shared
        // record.
        manager().m_PurchaseList().insert(record->uniqueId, record);
        DownloadProcess::sharedDownloadProcess().addDownload(record);
        records.append(record);
    }
    ASSERT_EQ(DownloadProcess::sharedDownloadProcess().downloadingBookArray().size(), 3);

    QWidget *button = new QWidget(window.get());
    button->setGeometry(700, 20, 40, 40);
    controller.reset(DownloadViewController::initWithNibName(QStringLiteral("DownloadViewController"), window.get(),
                                                             button));
    controller->setDelegate(&host);
    // The panel hangs below the given button: its top, 65, is 5 under the button's lower edge at
    // 20 + 40 = 60.
    EXPECT_EQ(controller->selfView()->geometry(), QRect(390, 65, 400, 355));
    ASSERT_EQ(controller->selfView()->downloadTableView->count(), 3);
    DownloadTableCellView *third = row(2);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->titleLabel->text(), QStringLiteral("<b>c</b>"));
    EXPECT_EQ(third->titleLabel->textFormat(), Qt::PlainText);
    EXPECT_EQ(third->fileSizeLabel->text(), QStringLiteral("5.00MB"));
    // A waiting book shows the button that takes it out of the queue, and not the one that stops a
    // running download.
    EXPECT_TRUE(third->downloadReadyButton->isVisibleTo(third));
    EXPECT_FALSE(third->downloadCancelButton->isVisibleTo(third));
    // The record points back to its row, so progress for a book can find the cell to update.
    EXPECT_EQ(records[2]->downloadCell(), third);

    // The queue shrinks from 3 to 2 within the click. The table is checked only after it has been
    // rebuilt.
    third->downloadReadyButton->click();
    EXPECT_EQ(DownloadProcess::sharedDownloadProcess().downloadingBookArray().size(), 2);
    EXPECT_FALSE(DownloadProcess::sharedDownloadProcess().isExist(records[2]));
    controller->downloadDataList();
    EXPECT_EQ(controller->selfView()->downloadTableView->count(), 2);
}

TEST_F(DownloadPanelTest, AFullPanelScrollsOnlyDownWithEveryRowInsideTheList)
{
    FakeStore::Reply hang;
    hang.hang = true;
    store.setReply(QStringLiteral("/Service/License/LicenseService/GetDownloadUrl"), hang);
    for (int i = 0; i < 6; ++i) {
        auto record = purchase(QStringLiteral("book%1").arg(i));
        record->title = QStringLiteral("A title long enough to run past the right-hand side of its row, %1").arg(i);
        manager().m_PurchaseList().insert(record->uniqueId, record);
        DownloadProcess::sharedDownloadProcess().addDownload(record);
    }
    window->resize(1280, 800);
    // Shown for real, because isVisible() on the scroll bar is false as long as its window is
    // hidden.
    window->show();
    QWidget *button = new QWidget(window.get());
    button->setGeometry(1200, 20, 40, 40);
    controller.reset(DownloadViewController::initWithNibName(QStringLiteral("DownloadViewController"), window.get(),
                                                             button));
    QListWidget *list = controller->selfView()->downloadTableView;
    ASSERT_EQ(list->count(), 6);
    // Lets the layout and the scroll bars reach their final state before anything is measured.
    QTest::qWait(20);
    // More rows than fit: the list scrolls down, never sideways.
    EXPECT_TRUE(list->verticalScrollBar()->isVisible());
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    // A maximum of 0 means there is nothing to scroll sideways to, even with the bar hidden.
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
    const QRect viewport = list->viewport()->rect();
    for (int i = 0; i < list->count(); ++i) {
        DownloadTableCellView *r = row(i);
        ASSERT_TRUE(r);
        // Both buttons are measured although a row shows one at a time, so that a row still fits
        // when its state changes.
        for (QWidget *part : {static_cast<QWidget *>(r->downloadReadyButton), static_cast<QWidget *>(r->downloadCancelButton),
                              static_cast<QWidget *>(r->progressIndicator), static_cast<QWidget *>(r->titleLabel)}) {
            // The parts lie inside nested widgets, so their positions are turned into viewport
            // coordinates before the edges are compared.
            const QRect inViewport(part->mapTo(list->viewport(), QPoint(0, 0)), part->size());
            EXPECT_GE(inViewport.left(), viewport.left()) << i;
            EXPECT_LE(inViewport.right(), viewport.right()) << i << " " << part->metaObject()->className();
        }
        // A title longer than the row ends in "…" and offers the whole of it.
        const QString title = r->titleLabel->text();
        // Only a title wider than its label has to be shortened; one that fits is left unchecked.
        if (r->titleLabel->fontMetrics().horizontalAdvance(title) > r->titleLabel->width()) {
            auto *eliding = qobject_cast<ElidingLabel *>(r->titleLabel);
            ASSERT_TRUE(eliding) << "a long title is cut off mid-letter";
            EXPECT_TRUE(eliding->shownText().endsWith(QChar(0x2026)));
            // The tool tip event is made by hand and sent directly, so the test does not depend on
            // the mouse or on the hover delay.
            QHelpEvent tip(QEvent::ToolTip, QPoint(5, 5), eliding->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(eliding, &tip);
            EXPECT_EQ(QToolTip::text(), title);
            QToolTip::hideText();
        }
    }
}

TEST_F(DownloadPanelTest, ProgressForAnotherRecordIsIgnored)
{
    auto own = purchase(QStringLiteral("own"));
    auto other = purchase(QStringLiteral("other"));
    // A row on its own, without panel or queue. In this test the name hides the fixture's row()
    // method.
    DownloadTableCellView row;
    row.initWithDownloadInfo(own, 0.3);
    // The fraction is shown in percent, so 0.3 becomes 30.
    EXPECT_EQ(row.progressIndicator->value(), 30);
    EXPECT_TRUE(row.downloadCancelButton->isVisibleTo(&row)) << "0.1 or more shows the cancel-download button";
    // The row belongs to "own", so neither a waiting nor a progress report for "other" may change
    // its button or its value.
    row.waiting(other);
    EXPECT_TRUE(row.downloadCancelButton->isVisibleTo(&row));
    row.progressed(other, 0.9);
    EXPECT_EQ(row.progressIndicator->value(), 30);
    row.waiting(own);
    EXPECT_TRUE(row.downloadReadyButton->isVisibleTo(&row));
    // Progress for its own record moves the row from waiting back to running: the value becomes 50
    // and the buttons change places.
    row.progressed(own, 0.5);
    EXPECT_EQ(row.progressIndicator->value(), 50);
    EXPECT_FALSE(row.downloadReadyButton->isVisibleTo(&row));
    EXPECT_TRUE(row.downloadCancelButton->isVisibleTo(&row));
}

TEST_F(DownloadPanelTest, EscapeClosesAndTellsTheHostOnce)
{
    // No button is passed here, so the panel must also open without one to hang from.
    controller.reset(DownloadViewController::initWithNibName(QStringLiteral("x"), window.get()));
    controller->setDelegate(&host);
    QTest::keyClick(controller->selfView(), Qt::Key_Escape);
    EXPECT_EQ(host.removed, 1);
    EXPECT_FALSE(controller->selfView()->isVisible());
    EXPECT_EQ(DownloadViewController::initWithNibName(QString(), window.get()), nullptr);
}

// A keyboard reader reaches the panel's buttons with Tab, never the library
// it lies over, and presses the one in focus with Return.
TEST_F(DownloadPanelTest, TabGoesRoundThePanelsButtonsAndReturnPressesTheOneInFocus)
{
    // Unanswered requests keep both books waiting, so each row shows its ready button and the
    // expected Tab order stays fixed.
    FakeStore::Reply hang;
    hang.hang = true;
    store.setReply(QStringLiteral("/Service/License/LicenseService/GetDownloadUrl"), hang);
    for (const char *id : {"a", "b"}) {
        auto record = purchase(QString::fromLatin1(id));
        record->ebookId = record->uniqueId;
        manager().m_PurchaseList().insert(record->uniqueId, record);
        DownloadProcess::sharedDownloadProcess().addDownload(record);
    }
    window->show();
    window->activateWindow();
    // The keys below depend on the focus, so the test stops here if the window does not become
    // active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto *behind = new QPushButton(QStringLiteral("behind"), window.get());
    behind->show();
    QWidget *button = new QWidget(window.get());
    button->setGeometry(700, 20, 40, 40);
    controller.reset(DownloadViewController::initWithNibName(QStringLiteral("DownloadViewController"), window.get(),
                                                             button));
    controller->setDelegate(&host);
    DownloadView *panel = controller->selfView();
    panel->raise();
    ASSERT_EQ(panel->downloadTableView->count(), 2);
    QCoreApplication::processEvents();
    // The expected order: the cancel-all button first, then the rows from top to bottom.
    const QList<QWidget *> order{panel->downloadAllRemoveButton, row(0)->downloadReadyButton,
                                 row(1)->downloadReadyButton};
    for (QWidget *w : order)
        ASSERT_TRUE(w->isVisible());
    // Focus starts on the panel itself, so the first Tab has to land on the first button of the
    // list.
    panel->setFocus();
    // One press more than there are buttons: with three of them, step % 3 runs 0, 1, 2, 0, and the
    // fourth press proves that the chain closes.
    for (int step = 0; step <= order.size(); ++step) {
        QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(window->focusWidget(), order.at(step % order.size())) << "Tab number " << step + 1;
    }
    QTest::keyClick(window->focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(window->focusWidget(), order.last()) << "Shift+Tab goes back round";

    // The focus is on the second row's button, so Return takes that book out and leaves one in the
    // queue.
    QTest::keyClick(window->focusWidget(), Qt::Key_Return);
    EXPECT_EQ(DownloadProcess::sharedDownloadProcess().downloadingBookArray().size(), 1)
        << "Return pressed the row's cancel button";
    // Rebuilds the rows for the shortened queue before the next key press.
    controller->downloadDataList();
    panel->downloadAllRemoveButton->setFocus();
    // Enter on the keypad has its own key code, so it is tested apart from Return.
    QTest::keyClick(window->focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(DownloadProcess::sharedDownloadProcess().downloadingBookArray().isEmpty())
        << "Return pressed the cancel-all button";
    EXPECT_EQ(host.removed, 0) << "the panel stays";
}

} // namespace
