/*
 * Checks where purchase rows, book club rows and the head above the list place their controls, and
 * whether their texts are readable, using real widgets. One test feeds a canned store reply
 * through the whole purchase screen, while others hand a record straight to a single row. A row
 * has to be sized, filled and shown before it is measured, because the helpers read its current
 * geometry. sideBySide picks the controls in view, inRow maps them to row coordinates, and
 * expectLaidOut compares them. That last helper suits short texts; long ones have a test of their
 * own that looks at the elided text.
 */
#include "PurchaseScreenTestSupport.h"

#include "BookClubListViewController.h"
#include "CoreBookClubBookInfo.h"
#include "EBookClubBookListTableCellView.h"
#include "EbookPurchaseListTableCellView.h"
#include "EbookPurchaseListTableView.h"
#include "ElidingLabel.h"
#include "OrvelButton.h"
#include "PurchaseListViewController.h"
#include "PurchaseSortButton.h"
#include "SearchIconOverlay.h"
#include "TarnoGhostButton.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

namespace {

// One purchase and one set, with every text the row shows, as the store
// sends them.
const QByteArray PurchasesWithTexts = R"({"resultCode":"100","storeId":"mivo_paxel","userNo":"U-77",
    "syncDate":"2024-05-01 10:00:00","seriesMetaList":[],"ebookList":[
    {"sellerOrderCd":"SO-1","productType":0,"productCode":8001,"ebookCode":4242,"ebookId":"E-WL",
     "contentsType":"EPUB","saleType":1,"title":"황무지","authorName":"시인","publishingName":"바다 출판",
     "purchaseStatusCd":"U","orderDate":"2024-04-01 10:00:00","fileSize":3145728},
    {"productType":1,"productCode":700,"contentsType":"","title":"세트","authorName":"세트 저자",
     "publishingName":"세트 출판","orderDate":"2024-03-04 05:06:07","purchaseStatusCd":"N","ebookList":[
       {"ebookCode":1,"productCode":701,"saleType":1,"sellerOrderCd":"S-1","contentsType":"EPUB","title":"둘째 권"},
       {"ebookCode":2,"productCode":702,"saleType":1,"sellerOrderCd":"S-2","contentsType":"EPUB","title":"첫째 권"}]}
    ]})";

// The collapsed row's controls that stand side by side: shown ones must
// lie inside the row and never on top of each other.
QList<QWidget *> sideBySide(EbookPurchaseListTableCellView *row)
{
    QList<QWidget *> all{row->bookTitle,  row->author,   row->publisher,      row->datePurchased,
                         row->period,     row->periodEndDate, row->rentPeriod, row->fileSize,
                         row->downloadButton, row->listBooktotalButton};
    // A book club row is also an EbookPurchaseListTableCellView, so the dynamic type decides. Its
    // list replaces the one above instead of adding to it, since this row has its own date labels
    // and choose buttons.
    if (auto *club = dynamic_cast<EBookClubBookListTableCellView *>(row))
        all = {club->bookTitle,      club->author,         club->publisher,        club->dateEBook,
               club->dateReg,        club->fileSize,       club->downloadButton,   club->selectedButton,
               club->deSelectedButton, club->listBooktotalButton};
    // isVisibleTo asks whether the control would show if the row did, so the answer does not
    // depend on the row being on screen. Controls the row has hidden may keep stale geometry and
    // must not count as overlaps.
    QList<QWidget *> shown;
    for (QWidget *w : all)
        if (w->isVisibleTo(row))
            shown.append(w);
    return shown;
}

// Geometry in the row's coordinates.
QRect inRow(QWidget *w, QWidget *row)
{
    // mapTo needs row to be an ancestor of w. Going through it instead of w->geometry() keeps the
    // result right for controls nested in an inner container.
    return QRect(w->mapTo(row, QPoint(0, 0)), w->size());
}

// Uses EXPECT checks only, so one run reports all the misplaced controls instead of stopping at
// the first. A caller with several widths should set a SCOPED_TRACE to tell the failures apart.
void expectLaidOut(EbookPurchaseListTableCellView *row)
{
    const QList<QWidget *> shown = sideBySide(row);
    for (int i = 0; i < shown.size(); ++i) {
        const QRect a = inRow(shown[i], row);
        // The box is 80 high whatever the row's real height, so in a taller row the controls must
        // still lie in the top 80 pixels.
        EXPECT_TRUE(QRect(0, 0, row->width(), 80).contains(a)) << shown[i]->metaObject()->className() << " at "
                                                                << a.x() << "," << a.y() << " in " << row->width();
        // Starting at i + 1 compares each pair once. Neighbours may touch: a control at x 0 with
        // width 100 covers pixels 0 to 99, so one starting at x 100 does not intersect it.
        for (int j = i + 1; j < shown.size(); ++j) {
            // The choose and unchoose buttons share one place; one is shown.
            EXPECT_FALSE(a.intersects(inRow(shown[j], row)))
                << i << " and " << j << " overlap at width " << row->width();
        }
    }
    // Texts are not cut: a date fits its column.
    for (QWidget *w : shown) {
        // The cast skips the buttons. text() is the full string even where a label draws an elided
        // one, so a long title would fail here although it is drawn properly.
        if (auto *label = qobject_cast<QLabel *>(w)) {
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
                << label->text().toStdString();
        }
    }
}

// Counts the pixels in rect whose red, green and blue are all above 200, a measure of whether
// light text was really painted. The rect is read in image pixels, which match widget coordinates
// at a device pixel ratio of 1.
int lightPixels(const QImage &image, const QRect &rect)
{
    int light = 0;
    // QRect's bottom() and right() are the last pixels inside the rect, hence <=. The second
    // condition stops at the image edge when the rect reaches beyond it.
    for (int y = rect.top(); y <= rect.bottom() && y < image.height(); ++y) {
        for (int x = rect.left(); x <= rect.right() && x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            light += c.red() > 200 && c.green() > 200 && c.blue() > 200;
        }
    }
    return light;
}

// Adds nothing to its base; the separate name groups these tests in a suite of their own.
class PurchaseRowLayoutTest : public PurchaseScreenTest {};

TEST_F(PurchaseRowLayoutTest, TheListShowsTheStoresTextsInRowsAsWideAsTheTableWithoutHeaderNumbers)
{
    // The reply has to be in place before doStart, which sets off the request for it.
    store.setReply(PurchaseListPath, FakeStore::Reply::json(PurchasesWithTexts));
    PurchaseListViewController screen;
    screen.setIndicatorDelegate(&host);
    screen.resize(1000, 700);
    screen.show();
    screen.doStart();
    // Two entries are expected because the set counts as one; its two volumes stay nested inside
    // it. ASSERT ends the test here, as the row checks below need the list.
    ASSERT_TRUE(waitUntil([&] { return screen.currentPurchaseList.size() == 2; }));
    EXPECT_TRUE(screen.tableView->horizontalHeader()->isHidden());
    EXPECT_TRUE(screen.tableView->verticalHeader()->isHidden());
    EXPECT_FALSE(screen.tableView->showGrid());

    // The widths go up and then down again, so the same screen has to follow both growing and
    // shrinking.
    for (const int width : {1000, 1600, 1280}) {
        SCOPED_TRACE(width);
        screen.resize(width, 700);
        // Runs the event loop so that pending resize and layout work is done before any geometry
        // is read.
        QTest::qWait(20);
        // The viewport leaves out the table's frame and any scroll bar, so it is the width a row
        // can really fill.
        const int rowWidth = screen.tableView->viewport()->width();
        EXPECT_EQ(screen.tableView->columnWidth(0), rowWidth);
        // Reset for each width, so the ASSERT after the loop proves that both kinds of row were
        // found in this pass.
        EbookPurchaseListTableCellView *single = nullptr;
        EbookPurchaseListTableCellView *set = nullptr;
        for (int row = 0; row < screen.numberOfRows(); ++row) {
            EbookPurchaseListTableCellView *cell = screen.cellAtRow(row);
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->width(), rowWidth);
            (cell->ebookPurchaseInfo()->isGroupRoot() ? set : single) = cell;
            expectLaidOut(cell);
        }
        ASSERT_TRUE(single && set);
        EXPECT_EQ(single->bookTitle->text(), QStringLiteral("황무지"));
        EXPECT_EQ(single->author->text(), QStringLiteral("시인"));
        EXPECT_EQ(single->publisher->text(), QStringLiteral("바다 출판"));
        EXPECT_EQ(single->datePurchased->text(), QStringLiteral("2024-04-01"));
        // 3145728 bytes divided by 1048576 gives 3, shown with two decimals.
        EXPECT_EQ(single->fileSize->text(), QStringLiteral("3.00MB"));
        // The texts are drawn light on the list's dark rows: the title of
        // the title, the volume count on the set's button.
        EXPECT_GT(lightPixels(single->grab().toImage(), single->bookTitle->geometry()), 20);
        // A second grab is needed because the count is drawn on the button, and the button's own
        // rect then fits the image exactly.
        EXPECT_GT(lightPixels(set->listBooktotalButton->grab().toImage(), set->listBooktotalButton->rect()), 10);
        EXPECT_EQ(set->bookTitle->text(), QStringLiteral("세트"));
        EXPECT_TRUE(set->listBooktotalButton->isVisibleTo(set));
        EXPECT_FALSE(set->downloadButton->isVisibleTo(set));

        // Each sort title stands over its column and draws a small arrow,
        // not one stretched over the title.
        EXPECT_EQ(screen.arrowButton3->x(), single->datePurchased->x());
        // x() is relative to each widget's parent, so these equalities also require the head and
        // the rows to start at the same left edge.
        EXPECT_EQ(screen.arrowButton1->x(), single->bookTitle->x());
        // The author stands in the author's column, the publisher under it.
        EXPECT_EQ(screen.arrowButton2->x(), single->author->x());
        EXPECT_EQ(single->publisher->x(), single->author->x());
        EXPECT_GT(single->publisher->y(), single->author->y());
        for (OrvelButton *button : {screen.arrowButton1, screen.arrowButton2, screen.arrowButton3, screen.arrowButton4}) {
            // The screen holds these as OrvelButton pointers; the cast proves the real type and
            // gives access to arrowRect and contentWidth.
            auto *sort = qobject_cast<PurchaseSortButton *>(button);
            ASSERT_TRUE(sort);
            EXPECT_EQ(sort->arrowRect().size(), QSize(PurchaseSortButton::ArrowSize, PurchaseSortButton::ArrowSize));
            EXPECT_TRUE(sort->rect().contains(sort->arrowRect()));
            // The arrow may start no further left than the width of the title text, which keeps it
            // from covering the letters.
            EXPECT_GE(sort->arrowRect().x(), sort->fontMetrics().horizontalAdvance(sort->text()));
            // Its whole title is drawn, not elided.
            EXPECT_GE(sort->width(), sort->contentWidth()) << sort->text().toStdString();
        }
    }
}

TEST_F(PurchaseRowLayoutTest, TheBookClubTableHasNoHeaderNumbersAndItsRowsKeepTheirColumnsApart)
{
    BookClubListViewController screen;
    EXPECT_TRUE(screen.tableView->horizontalHeader()->isHidden());
    EXPECT_TRUE(screen.tableView->verticalHeader()->isHidden());
    // With the last section stretched, the final column takes up whatever width is left in the
    // table.
    EXPECT_TRUE(screen.tableView->horizontalHeader()->stretchLastSection());

    auto record = std::make_shared<CoreBookClubBookInfo>();
    record->storeId = QStringLiteral("mivo_paxel");
    record->userNo = QStringLiteral("U-77");
    record->title = QStringLiteral("북클럽 책");
    record->authorName = QStringLiteral("저자");
    record->publishingName = QStringLiteral("출판사");
    record->contentsType = QStringLiteral("EPUB");
    record->saleType = 3;
    record->ebookDate = QDateTime(QDate(2024, 4, 1), QTime(9, 0));
    record->ebookSelectDate = QDateTime(QDate(2024, 4, 2), QTime(9, 0));
    // Both states are laid out because the row swaps its choose and unchoose buttons with
    // userSelected. The record is shared, so it is changed before the rows that read it are built.
    for (const bool chosen : {false, true}) {
        record->userSelected = chosen;
        for (const int width : {760, 1000, 1560}) {
            SCOPED_TRACE(width);
            EBookClubBookListTableCellView row;
            row.resize(width, 80);
            row.initWithBookClubBookInfo(record, false);
            row.show();
            // The two dates lie a day apart, so a row that swapped ebookDate and ebookSelectDate
            // would fail.
            EXPECT_EQ(row.dateEBook->text(), QStringLiteral("2024-04-01"));
            EXPECT_EQ(row.dateReg->text(), QStringLiteral("2024-04-02"));
            expectLaidOut(&row);
        }
    }
}


TEST_F(PurchaseRowLayoutTest, LongStoreTextsOfPurchaseAndBookClubRowsEndInAnEllipsisWithinTheirLabels)
{
    // Each phrase ends in a space that separates the repeats; trimmed() drops the one left at the
    // end.
    const QString title = QStringLiteral("고래와 작살과 넓은 바다에 관한 아주 긴 제목 ").repeated(5).trimmed();
    const QString author = QStringLiteral("이름이 무척 긴 지은이 ").repeated(12).trimmed();
    const QString publisher = QStringLiteral("낱말이 많은 출판사 ").repeated(12).trimmed();
    auto purchase = std::make_shared<CorePurchaseInfo>();
    auto club = std::make_shared<CoreBookClubBookInfo>();
    // CoreBookClubBookInfo derives from CorePurchaseInfo, so one loop fills both records. The cast
    // gives the braced list a single element type.
    for (CorePurchaseInfo *record : {purchase.get(), static_cast<CorePurchaseInfo *>(club.get())}) {
        record->storeId = QStringLiteral("mivo_paxel");
        record->userNo = QStringLiteral("U-77");
        record->title = title;
        record->authorName = author;
        record->publishingName = publisher;
        record->contentsType = QStringLiteral("EPUB");
        record->saleType = 1;
        record->orderDate = QDateTime(QDate(2024, 4, 1), QTime(9, 0));
    }
    // Must come after the loop, which sets saleType to 1 on both records.
    club->saleType = 3;
    for (const int width : {760, 1280}) {
        SCOPED_TRACE(width);
        EbookPurchaseListTableCellView purchaseRow;
        EBookClubBookListTableCellView clubRow;
        for (EbookPurchaseListTableCellView *row : {&purchaseRow, static_cast<EbookPurchaseListTableCellView *>(&clubRow)}) {
            row->resize(width, 80);
            if (row == &purchaseRow)
                purchaseRow.initWithPurchaseInfo(purchase, false);
            else
                clubRow.initWithBookClubBookInfo(club, false);
            row->show();
            QApplication::processEvents();
            ASSERT_TRUE(row->bookTitle->isVisibleTo(row));
            const QList<QPair<QLabel *, QString>> texts{
                {row->bookTitle, title}, {row->author, author}, {row->publisher, publisher}};
            for (const auto &[label, whole] : texts) {
                // Author and publisher are checked only where the row shows them. The title cannot
                // slip through here, as its visibility is asserted above.
                if (!label->isVisibleTo(row))
                    continue;
                auto *eliding = qobject_cast<ElidingLabel *>(label);
                ASSERT_NE(eliding, nullptr);
                EXPECT_EQ(label->text(), whole) << "the label keeps the whole text";
                const QString shown = eliding->shownText();
                EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
                // The length includes the ellipsis, so at least four characters of the real text
                // must remain in front of it.
                EXPECT_GT(shown.size(), 4) << "some of the text is drawn";
                EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->contentsRect().width());
            }
            // Hovering the cut title shows the whole of it.
            QHelpEvent tip(QEvent::ToolTip, row->bookTitle->rect().center(),
                           row->bookTitle->mapToGlobal(row->bookTitle->rect().center()));
            // sendEvent delivers the event directly and returns once it is handled, so the tip can
            // be read on the next line without a real pointer or a hover delay.
            QApplication::sendEvent(row->bookTitle, &tip);
            EXPECT_EQ(QToolTip::text(), title);
            QToolTip::hideText();
        }
    }
}

} // namespace

// Stands outside the unnamed namespace but can still use the fixture declared in it, since those
// names are visible throughout this source file. No list is requested here; the head is checked on
// its own.
TEST_F(PurchaseRowLayoutTest, TheHeadShowsTheLibrarysMagnifierAndItsFilterButtonsStandApart)
{
    PurchaseListViewController screen;
    screen.resize(1280, 700);
    screen.show();
    QTest::qWait(20);
    // The search button shows the library's magnifier picture, no glyph.
    EXPECT_TRUE(screen.searchButton->text().isEmpty());
    auto *icon = screen.searchButton->findChild<SearchIconOverlay *>();
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->imageName(), QStringLiteral("menu_icon_search_normal"));
    // The name alone would match even if the picture had failed to load, so the pixmap is checked
    // too.
    EXPECT_FALSE(icon->pixmap().isNull());
    EXPECT_TRUE(screen.searchButton->rect().contains(icon->geometry()));
    EXPECT_FALSE(screen.searchButton->toolTip().isEmpty());
    // Enter and leave are sent by hand, so the result does not depend on where the real pointer
    // is.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(screen.searchButton, &enter);
    EXPECT_EQ(icon->imageName(), QStringLiteral("menu_icon_search_rollover"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(screen.searchButton, &leave);
    EXPECT_EQ(icon->imageName(), QStringLiteral("menu_icon_search_normal"));

    // Each filter outline stands on its own, with a gap to the next.
    const QList<QWidget *> row{screen.contentsTypeButton, screen.downloadStatusButton, screen.purchaseTypeButton,
                               screen.searchButton};
    // Measures from the right edge of one button to the left edge of the next. A button at x 100
    // with width 80 ends at 180, so its neighbour must start at 184 or later.
    for (int i = 1; i < row.size(); ++i)
        EXPECT_GE(row.at(i)->x() - (row.at(i - 1)->x() + row.at(i - 1)->width()), 4) << i;
}
