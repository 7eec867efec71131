/*
 * Works the EPUB viewer's annotation list: opening it, switching tabs, marking rows in edit mode
 * and deleting records through a confirming alert. Records enter through the same callbacks the
 * engine uses, then pass through three stages the helpers read: the stored records, the list of
 * the current tab, and the rows of the table. A delete only raises an alert; the records go when
 * that alert is answered with yes. The list and its edit mode are toggles, so the number of calls
 * matters. The row widget and its icon names are also tested alone, without a viewer.
 */
#include "EpubViewerTestSupport.h"

#include "JOVePubScrapListTableCell.h"
#include "OrvelButton.h"
#include "ViewerAlert.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>

namespace {

// A book with records of every kind, handed to the engine as an opening does.
class EpubAnnotationListTest : public EpubViewerTest {
protected:
    // The records are added out of page order and with kinds mixed, so a list that was neither
    // sorted nor filtered could not pass. Their ids name kind and page, which lets the expected
    // lists be read directly.
    void SetUp() override
    {
        EpubViewerTest::SetUp();
        openViewer();
        viewer->totalPageNo = 100;
        add(QStringLiteral("hl-10"), 2, 10, QStringLiteral("#ffd700"));
        add(QStringLiteral("bm-7"), 1, 7);
        add(QStringLiteral("hl-5"), 2, 5, QStringLiteral("#4169e1"));
        add(QStringLiteral("memo-20"), 3, 20, QStringLiteral("#22bb22"), QStringLiteral("note"));
        add(QStringLiteral("memo-5"), 3, 5, QStringLiteral("#ff0000"), QStringLiteral("second"));
        // The engine holds what the viewer handed it.
        viewer->uePubView->setAnnotation(viewer->m_arrAnnotation);
    }
    // Type 1 is a bookmark and has a callback of its own; types 2 and 3, highlight and memo, share
    // the other one.
    void add(const QString &id, int type, int page, const QString &color = QString(), const QString &memo = QString())
    {
        if (type == 1)
            viewer->OnBookmarkCreated(engineAnnotation(id, type, color, page, memo));
        else
            viewer->OnAnnotationCreated(true, engineAnnotation(id, type, color, page, memo));
    }
    // Reads the current tab's records in the order shown, which is what the ordering checks rely
    // on.
    QStringList shownIds() const
    {
        QStringList ids;
        for (const auto &r : viewer->selectScrapListArray)
            ids.append(r->annotationId);
        return ids;
    }
    // Reads what is stored, whatever tab is open. The ids are sorted as text so the order of
    // storage does not matter, which is why hl-10 stands before hl-5 in the expected lists.
    QStringList storedIds()
    {
        QStringList ids;
        for (const auto &r : stored())
            ids.append(r->annotationId);
        ids.sort();
        return ids;
    }
    // Gives null when the table has no such row, so callers stay within rowCount.
    JOVePubScrapListTableCell *row(int index) const
    {
        return qobject_cast<JOVePubScrapListTableCell *>(viewer->annoTableView->cellWidget(index, 0));
    }
    // Marks the row of the record through its check box.
    void mark(const QString &id)
    {
        // Finds the row by its record, since row numbers change with the tab and after deletes. It
        // clicks once, so calling it twice for one record marks and unmarks it.
        for (int i = 0; i < viewer->annoTableView->rowCount(); ++i) {
            if (row(i)->scrapData()->annotationId == id) {
                row(i)->editCheckMarkBtn->click();
                return;
            }
        }
        ADD_FAILURE() << "no row for " << id.toStdString();
    }
};

TEST_F(EpubAnnotationListTest, TabsFilterAndOrderByPlaceInTheBook)
{
    viewer->onAnnoPress();
    EXPECT_FALSE(viewer->viewAnnoSet->isHidden());
    EXPECT_TRUE(viewer->uePubView->preventInteraction());
    // Tab numbers are not record types: all is 3, and bookmarks, highlights and memos are 0, 1 and
    // 2, while their records carry types 1, 2 and 3.
    EXPECT_EQ(viewer->_selectedScrapType, 3);
    // Equal places keep the order the records were made in.
    EXPECT_EQ(shownIds(), (QStringList{"hl-5", "memo-5", "bm-7", "hl-10", "memo-20"}));
    EXPECT_EQ(viewer->annoTableView->rowCount(), 5);
    EXPECT_TRUE(viewer->uAnnoEditButton->isHidden()) << "the all tab has no edit mode";

    // Holds the tab's slot as a member pointer, so one loop can press each tab and compare the
    // number and the ids it leads to.
    struct Case {
        const char *name;
        void (JOVePubViewController::*tab)();
        int type;
        QStringList ids;
    };
    const Case cases[] = {
        {"bookmarks", &JOVePubViewController::onAnnoBookmark, 0, {"bm-7"}},
        {"highlights", &JOVePubViewController::onAnnoHighlight, 1, {"hl-5", "hl-10"}},
        {"memos", &JOVePubViewController::onAnnoMemo, 2, {"memo-5", "memo-20"}},
    };
    for (const Case &c : cases) {
        (viewer.get()->*c.tab)();
        EXPECT_EQ(viewer->_selectedScrapType, c.type) << c.name;
        EXPECT_EQ(shownIds(), c.ids) << c.name;
        EXPECT_FALSE(viewer->uAnnoEditButton->isHidden()) << c.name;
    }

    // The second press closes the list and must hand interaction back to the page, or the book
    // would stay blocked.
    viewer->onAnnoPress();
    EXPECT_TRUE(viewer->viewAnnoSet->isHidden());
    EXPECT_FALSE(viewer->uePubView->preventInteraction());
}

TEST_F(EpubAnnotationListTest, EmptyBookShowsNoRowsOnAnyTab)
{
    // Empties the records behind the list directly, without going through a delete, then walks all
    // four tabs.
    viewer->scrapListData.clear();
    for (auto tab : {&JOVePubViewController::onAnnoAll, &JOVePubViewController::onAnnoBookmark,
                     &JOVePubViewController::onAnnoHighlight, &JOVePubViewController::onAnnoMemo}) {
        (viewer.get()->*tab)();
        EXPECT_EQ(viewer->annoTableView->rowCount(), 0);
    }
}

TEST(EpubScrapListIcons, KindAndColour)
{
    struct Case {
        int type;
        const char *color;
        const char *icon;
    };
    // Colours are compared without regard to case, and one without a match falls back to yellow.
    // The two greens differ by kind: #22bb22 is green for a memo but yellow for a highlight, while
    // #228b22 is green for both.
    const Case cases[] = {
        {1, "", "menu_scraplist_icon_bookmark"},
        {2, "#ffd700", "viewermenu_icon_highlight_yellow"},
        {2, "#228b22", "viewermenu_icon_highlight_green"},
        {2, "#22bb22", "viewermenu_icon_highlight_yellow"},
        {3, "#22bb22", "viewermenu_icon_meno_green"},
        {3, "#228b22", "viewermenu_icon_meno_green"},
        {2, "#4169e1", "viewermenu_icon_highlight_blue"},
        {3, "#ffc0cb", "viewermenu_icon_meno_pink"},
        {2, "#800080", "viewermenu_icon_highlight_purple"},
        {3, "#ff0000", "viewermenu_icon_meno_line"},
        {2, "#FFD700", "viewermenu_icon_highlight_yellow"},
        {3, "", "viewermenu_icon_meno_yellow"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(JOVePubScrapListTableCell::iconNameFor(c.type, QString::fromLatin1(c.color)),
                  QString::fromLatin1(c.icon))
            << c.type << " " << c.color;
    // A type that is neither bookmark, highlight nor memo has no icon at all, even with a known
    // colour.
    EXPECT_TRUE(JOVePubScrapListTableCell::iconNameFor(9, QStringLiteral("#ffd700")).isNull());
}

TEST(EpubScrapListRow, ShowsPlaceDateAndTime)
{
    JOVePubScrapListTableCell cell;
    // A null record is refused, and the row still shows a defined place, 0%.
    EXPECT_FALSE(cell.setScrapData(nullptr));
    EXPECT_EQ(cell.pagePercentText->text(), QStringLiteral("0%"));
    auto record = std::make_shared<CoreBookAnnotation>(QStringLiteral("E-1"), QStringLiteral("a"), 3);
    record->pagePercent = 42;
    // One stored time is split over two labels: the part before the space is the date, and the
    // rest is cut to hours and minutes, so 14:03:09 shows as 14:03.
    record->modifiedTime = QStringLiteral("2024-03-05 14:03:09");
    record->sentence = QStringLiteral("the <i>marked</i> words");
    ASSERT_TRUE(cell.setScrapData(record));
    EXPECT_EQ(cell.pagePercentText->text(), QStringLiteral("42%"));
    EXPECT_EQ(cell.scrapListDateText->text(), QStringLiteral("2024-03-05"));
    EXPECT_EQ(cell.scrapListTimeText->text(), QStringLiteral("14:03"));
    EXPECT_EQ(cell.contentTextView->toPlainText(), QStringLiteral("the <i>marked</i> words"));

    // Remembers the text's frame before edit mode, which moves it while the check box shows.
    // Leaving the mode must restore exactly this frame, or it would drift with each switch.
    const QRect reading = cell.contentTextView->geometry();
    cell.setEditMode(true, true);
    EXPECT_FALSE(cell.editCheckMarkBtn->isHidden());
    EXPECT_TRUE(cell.editCheckMarkBtn->isChecked());
    EXPECT_NE(cell.contentTextView->geometry(), reading);
    cell.setEditMode(false);
    EXPECT_TRUE(cell.editCheckMarkBtn->isHidden());
    EXPECT_EQ(cell.contentTextView->geometry(), reading);
}

TEST(EpubScrapListRow, MarkStaysVisibleOnceTheMouseLeaves)
{
    // The reader must see which rows are marked without hovering over them,
    // or a second click on a marked row unmarks it unseen.
    JOVePubScrapListTableCell cell;
    auto record = std::make_shared<CoreBookAnnotation>(QStringLiteral("E-1"), QStringLiteral("a"), 2);
    ASSERT_TRUE(cell.setScrapData(record));
    const QString off = QStringLiteral("menu_scraplist_checkbox_off");
    const QString on = QStringLiteral("menu_scraplist_checkbox_on");
    cell.setEditMode(true, false);
    // The image for the resting button carries the mark, so it has to change with the checked
    // state and not just while hovered.
    EXPECT_EQ(cell.editCheckMarkBtn->normalImageName(), off);
    cell.editCheckMarkBtn->click();
    EXPECT_TRUE(cell.isCheckedMark());
    EXPECT_EQ(cell.editCheckMarkBtn->normalImageName(), on);
    cell.editCheckMarkBtn->click();
    EXPECT_EQ(cell.editCheckMarkBtn->normalImageName(), off);
    cell.setEditMode(true, true);
    EXPECT_EQ(cell.editCheckMarkBtn->normalImageName(), on) << "a row rebuilt for a marked record";
    // Leaving edit mode clears the mark's image too, so a row used again does not start out
    // looking marked.
    cell.setEditMode(false);
    EXPECT_EQ(cell.editCheckMarkBtn->normalImageName(), off);
}

TEST_F(EpubAnnotationListTest, DeleteAllOnTheMemoTabDeletesOnlyMemos)
{
    viewer->onAnnoPress();
    viewer->onAnnoMemo();
    // Nothing is deleted yet: the call leaves an open question, and the answer clears it. What
    // gets deleted is what the current tab shows, so bookmarks and highlights survive.
    viewer->onScrapToolbarRemoveAllItems();
    ASSERT_TRUE(viewer->deleteAllAlert);
    viewer->alertYesButtonReturn();
    EXPECT_FALSE(viewer->deleteAllAlert);
    EXPECT_EQ(storedIds(), (QStringList{"bm-7", "hl-10", "hl-5"}));
    EXPECT_EQ(viewer->annoTableView->rowCount(), 0);
    viewer->onAnnoAll();
    EXPECT_EQ(shownIds(), (QStringList{"hl-5", "bm-7", "hl-10"}));
}

// A delete-all and a delete of marked rows follow each other in one session. Records gathered for
// the first must not linger, or the second would act on more than hl-10.
TEST_F(EpubAnnotationListTest, MarkingAfterADeleteAllDeletesExactlyTheMarkedRecord)
{
    viewer->onAnnoPress();
    viewer->onAnnoMemo();
    viewer->onScrapToolbarRemoveAllItems();
    viewer->alertYesButtonReturn();

    viewer->onAnnoHighlight();
    viewer->onAnnoEdit();
    mark(QStringLiteral("hl-10"));
    // Marks are collected in deleteScrapListArray, so marking one of two highlights leaves both in
    // the shown list.
    EXPECT_EQ(viewer->selectScrapListArray.size(), 2) << "the marks are not the shown list";
    viewer->onScrapToolbarRemoveItem();
    ASSERT_TRUE(viewer->selectionDeleteAlert);
    viewer->alertYesButtonReturn();
    EXPECT_EQ(storedIds(), (QStringList{"bm-7", "hl-5"}));
    EXPECT_EQ(shownIds(), (QStringList{"hl-5"}));
}

TEST_F(EpubAnnotationListTest, MarkUnmarkAndConfirmDeletesNothing)
{
    viewer->onAnnoPress();
    viewer->onAnnoHighlight();
    viewer->onAnnoEdit();
    EXPECT_FALSE(viewer->uAnnoEditToolBarView->isHidden());
    mark(QStringLiteral("hl-5"));
    mark(QStringLiteral("hl-5"));
    // The second click takes the record out of the marks again, so the confirmed delete below has
    // nothing to work on and all five records stay.
    EXPECT_TRUE(viewer->deleteScrapListArray.isEmpty());
    viewer->onScrapToolbarRemoveItem();
    viewer->alertYesButtonReturn();
    EXPECT_EQ(stored().size(), 5);
}

TEST_F(EpubAnnotationListTest, MarksEndWithEditMode)
{
    viewer->onAnnoPress();
    viewer->onAnnoHighlight();
    viewer->onAnnoEdit();
    mark(QStringLiteral("hl-5"));
    EXPECT_TRUE(row(0)->isCheckedMark());
    // The same call that started edit mode ends it, dropping the marks and hiding the toolbar.
    viewer->onAnnoEdit();
    EXPECT_TRUE(viewer->deleteScrapListArray.isEmpty());
    EXPECT_TRUE(viewer->uAnnoEditToolBarView->isHidden());

    // A mark on one tab is gone after moving to another.
    viewer->onAnnoEdit();
    mark(QStringLiteral("hl-10"));
    // Changing tabs also ends edit mode. If the mark on hl-10 survived, the delete confirmed on
    // the memo tab would remove a record the reader no longer sees.
    viewer->onAnnoMemo();
    EXPECT_FALSE(viewer->isScrapEditing);
    viewer->onAnnoEdit();
    mark(QStringLiteral("memo-5"));
    viewer->onScrapToolbarRemoveItem();
    viewer->alertYesButtonReturn();
    EXPECT_EQ(storedIds(), (QStringList{"bm-7", "hl-10", "hl-5", "memo-20"}));

    // A reloaded row shows its own record's mark.
    viewer->onAnnoEdit();
    // Two toggles return to the same mode but drop any marks on the way, so the next mark stands
    // alone.
    viewer->onAnnoEdit();
    mark(QStringLiteral("memo-20"));
    viewer->reloadAnnoTableView();
    // memo-20 is the last memo left and so sits in row 0. The row is looked up again after the
    // reload, not kept from before it.
    EXPECT_TRUE(row(0)->isCheckedMark());
}

TEST_F(EpubAnnotationListTest, RowDeleteButtonAsksAndNoKeepsTheRecord)
{
    viewer->onAnnoPress();
    viewer->onAnnoBookmark();
    row(0)->removeItemBtn->click();
    ASSERT_TRUE(viewer->deleteBookmarkAlert);
    // Stands for the no button. It must also drop the question, because the same row asks again
    // right after.
    viewer->alertOtherReturn();
    EXPECT_FALSE(viewer->deleteBookmarkAlert);
    EXPECT_EQ(stored().size(), 5);

    row(0)->removeItemBtn->click();
    viewer->alertYesButtonReturn();
    EXPECT_FALSE(storedRecord(QStringLiteral("bm-7")));
    EXPECT_EQ(viewer->annoTableView->rowCount(), 0);
}

// The mouse answers a delete question as a key does: the list stays open
// over its blocking layer, and a click beside it closes it.
TEST_F(EpubAnnotationListTest, AMouseAnswerKeepsTheListsBlockingLayer)
{
    QWidget *layer = viewer->uBlockActionBaseAlertView;
    viewer->onAnnoPress();
    viewer->onAnnoBookmark();
    // No comes first, since yes removes the only bookmark and leaves no row to click.
    for (const char *answer : {"no", "yes"}) {
        row(0)->removeItemBtn->click();
        ASSERT_TRUE(viewer->deleteBookmarkAlert) << answer;
        ViewerAlert *alert = viewer->deleteBookmarkAlert;
        QTest::mouseClick(QByteArray(answer) == "no" ? alert->noButton : alert->yesButton, Qt::LeftButton);
        EXPECT_FALSE(viewer->deleteBookmarkAlert) << answer;
        EXPECT_FALSE(viewer->viewAnnoSet->isHidden()) << answer;
        EXPECT_FALSE(layer->isHidden()) << answer << ": the open list keeps its layer";
        EXPECT_TRUE(viewer->uePubView->preventInteraction()) << answer;
    }
    EXPECT_FALSE(storedRecord(QStringLiteral("bm-7")));

    // A point 40 pixels from the right edge, beside the list, converted from the viewer's
    // coordinates to those of the layer.
    const QPoint beside = layer->mapFrom(viewer->view(), QPoint(viewer->view()->width() - 40, 400));
    // The click below is sent straight to the layer, whatever covers it. This makes sure a real
    // click at that point would reach the layer too.
    ASSERT_EQ(viewer->view()->childAt(layer->mapTo(viewer->view(), beside)), layer);
    QTest::mouseClick(layer, Qt::LeftButton, {}, beside);
    EXPECT_TRUE(viewer->viewAnnoSet->isHidden());
    EXPECT_TRUE(layer->isHidden());
    EXPECT_FALSE(viewer->uePubView->preventInteraction());
}

TEST_F(EpubAnnotationListTest, InWindowAlertButtonsAnswerTheQuestions)
{
    viewer->onAnnoPress();
    viewer->onAnnoHighlight();
    viewer->onScrapToolbarRemoveAllItems();
    // Button index 1 answers no and index 0 answers yes, so five records remain after the first
    // question and the two highlights go after the second.
    viewer->alertButtonReturn(1);
    EXPECT_FALSE(viewer->deleteAllAlert);
    EXPECT_EQ(stored().size(), 5);
    viewer->onScrapToolbarRemoveAllItems();
    viewer->alertButtonReturn(0);
    EXPECT_EQ(storedIds(), (QStringList{"bm-7", "memo-20", "memo-5"}));
}

} // namespace
