// The screen tour's library states, and the purchase and book-club lists with the download panel.
#include "ScreenTour.h"

#include "BookClubListViewController.h"
#include "BookshelfCollectionViewItem.h"
#include "DownloadProcess.h"
#include "DownloadView.h"
#include "EbookPurchaseListTableCellView.h"
#include "MyLibraryKCollectionViewController.h"
#include "MyLibraryViewController.h"
#include "OrvelButton.h"
#include "OrvelCollectionView.h"
#include "OrvelCollectionViewItemLayout.h"
#include "PurchaseListViewController.h"
#include "TarnoGhostButton.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <algorithm>

namespace ScreenTour {

// The titles the grid paints under its covers (the items are painted, not
// widgets), where the item draws them: below the 170-point cover that
// starts 24 points into the item, in a band of 36 points, clear of the
// small icon at the item's left.
Expectations ScreenTourTest::gridTitles(MyLibraryViewController *lib)
{
    Expectations e;
    MyLibraryKCollectionViewController *grid = lib ? lib->collecionViewKController() : nullptr;
    OrvelCollectionView *view = grid ? grid->bookshelfCollectionView() : nullptr;
    if (!view || !view->isVisible() || !view->model())
        return e;
    for (int i = 0; i < view->model()->rowCount(); ++i) {
        auto item = std::dynamic_pointer_cast<BookshelfCollectionViewItem>(view->materialisedItemAtIndex(i));
        const QRect bounds = view->visualRect(view->model()->index(i, 0));
        if (!item || !bounds.intersects(view->viewport()->rect()))
            continue;
        const QRect band(bounds.left() + 27, bounds.top() + 24 + 170 + 12, bounds.width() - 39, 36);
        const QFontMetrics fm(view->font());
        const int width = std::min(fm.horizontalAdvance(item->bookTitle()), band.width());
        const QRect box(band.left() + (band.width() - width) / 2, band.top(), width,
                        std::min(band.height(), fm.height() * (fm.horizontalAdvance(item->bookTitle()) > band.width() ? 2 : 1)));
        QColor nominal;
        if (auto layout = item->currentLayout())
            nominal = layout->itemTitleTextAttributes().foregroundColor;
        e.paintedTexts.append({QStringLiteral("grid title %1").arg(i), view->viewport(), box, item->bookTitle(), nominal});
    }
    return e;
}

void ScreenTourTest::tourLibrary()
{
    content().onMyBookshelfButton();
    MyLibraryViewController *lib = library();
    if (!lib) {
        unreached(QStringLiteral("library-grid"), QStringLiteral("no library screen"));
        return;
    }
    lib->doStart();
    pause(300);
    if (lib->listType() != 0)
        lib->toggleListType();
    pause(200);
    visit(QStringLiteral("library-grid"), gridTitles(lib));

    // The detail pane of the first book, and of a set when there is one,
    // opened by a click on the cover.
    if (MyLibraryKCollectionViewController *grid = lib->collecionViewKController()) {
        const auto books = grid->currentBookshelfBooks();
        int single = -1, set = -1;
        for (int i = 0; i < books.size(); ++i) {
            const bool isSet = !books.at(i)->setEbookList.isEmpty();
            if (isSet && set < 0)
                set = i;
            if (!isSet && single < 0)
                single = i;
        }
        OrvelCollectionView *view = grid->bookshelfCollectionView();
        const auto clickItem = [view](int index) {
            const QRect item = view->visualRect(view->model()->index(index, 0));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(item.center().x(), item.top() + 100));
        };
        if (single >= 0) {
            clickItem(single);
            pause(400);
            Expectations e = gridTitles(lib);
            e.panels.append({QStringLiteral("detail pane"), grid->detailView()});
            visit(QStringLiteral("library-detail-pane"), e);
            grid->closeDetailView();
            pause(200);
        } else {
            unreached(QStringLiteral("library-detail-pane"), QStringLiteral("no book in the grid"));
        }
        if (set >= 0) {
            clickItem(set);
            pause(400);
            Expectations e = gridTitles(lib);
            e.panels.append({QStringLiteral("set pane"), grid->setDetailView()});
            visit(QStringLiteral("library-set-pane"), e);
            grid->closeDetailView();
            pause(200);
            lib->setBookList(books.at(set));
            pause(400);
            visit(QStringLiteral("library-set-volumes"), gridTitles(lib));
            lib->detailBack();
            pause(200);
        } else {
            unreached(QStringLiteral("library-set-volumes"), QStringLiteral("no set in the library"));
        }
    }

    // Edit mode with a book ticked, the move list and the delete alert.
    lib->bookShelfEdit();
    pause(150);
    // The first book ticked as a reader ticks it: a click on its cover,
    // which the grid draws ticked and reports to the screen.
    OrvelCollectionView *gridView =
        lib->collecionViewKController() ? lib->collecionViewKController()->bookshelfCollectionView() : nullptr;
    if (gridView && gridView->numberOfItems() > 0 && !gridView->isIndexSelected(0)) {
        const QRect item = gridView->visualRect(gridView->model()->index(0, 0));
        QTest::mouseClick(gridView->viewport(), Qt::LeftButton, {}, QPoint(item.center().x(), item.top() + 100));
    }
    pause(150);
    {
        Expectations e;
        if (!lib->selectBooksArray() || lib->selectBooksArray()->isEmpty())
            e.notes.append(QStringLiteral("no book is ticked"));
        e.shown = {{QStringLiteral("select-all check"), lib->allDeleteCheckButton},
                   {QStringLiteral("delete button"), lib->selecteDeleteButton},
                   {QStringLiteral("move button"), lib->moveBookButton},
                   {QStringLiteral("complete button"), lib->completeButton}};
        visit(QStringLiteral("library-edit-selection"), e);
    }
    // Shelves to move to.
    lib->onBtnAddUserbookshelf(QStringLiteral("읽을 책 %1").arg(sizeName));
    lib->onBtnAddUserbookshelf(QStringLiteral("소설 %1").arg(sizeName));
    pause(150);
    lib->bookShelfMoveMenu(lib->moveBookButton);
    pause(200);
    {
        Expectations e;
        e.panels.append({QStringLiteral("move-to-shelf list"), lib->moveBookshelfViewBase});
        visit(QStringLiteral("library-move-list"), e);
    }
    lib->bookShelfMoveMenu(lib->moveBookButton);
    pause(100);
    tourShelfDrag(lib);
    lib->bookShelfDelete();
    pause(200);
    {
        Expectations e;
        e.panels.append({QStringLiteral("delete alert"), lib->deleteBookAlert});
        visit(QStringLiteral("library-delete-alert"), e);
    }
    lib->onBtnDeleteBookCancel();
    lib->bookShelfComplete();
    pause(150);

    // The sidebar with user shelves, a shelf chosen, and the shelves' edit mode.
    if (lib->isMyBook()) // the group of the reader's shelves is folded
        lib->openMyBookshelves();
    pause(150);
    lib->selectUserBookShelf(0);
    pause(200);
    visit(QStringLiteral("library-user-shelf"));
    lib->editUserBookShelf();
    pause(200);
    visit(QStringLiteral("library-shelf-edit"));
    lib->editUserBookShelf();
    lib->onBtnSelectDefaultbookshelf();
    pause(200);

    // Search with typed text.
    lib->searchViewCall();
    pause(150);
    if (lib->searchTextField) {
        lib->searchTextField->setFocus();
        QTest::keyClicks(lib->searchTextField, QStringLiteral("wa"));
    }
    pause(300);
    {
        Expectations e;
        e.shown.append({QStringLiteral("search field"), lib->searchTextField});
        visit(QStringLiteral("library-search"), e);
    }
    lib->searchViewClose();
    pause(150);

    // The list view and its detail.
    lib->toggleListType();
    pause(300);
    {
        Expectations e;
        e.titled.append({QStringLiteral("list header"), lib->tableViewHeaderView});
        visit(QStringLiteral("library-list"), e);
    }
    lib->toggleListType();
    pause(200);
}

// A cover dragged in edit mode over the shelf list: the shelf under the
// pointer is marked, and the small picture that follows the pointer (put
// here where the drag draws it, beside the pointer) leaves it in sight.
void ScreenTourTest::tourShelfDrag(MyLibraryViewController *lib)
{
    QTableView *shelves = lib->userBookshelfTableView;
    OrvelCollectionView *view =
        lib->collecionViewKController() ? lib->collecionViewKController()->bookshelfCollectionView() : nullptr;
    if (!view || !shelves || !shelves->isVisible() || shelves->model()->rowCount() < 2) {
        unreached(QStringLiteral("library-drag-over-shelf"), QStringLiteral("no shelf list to drag onto"));
        return;
    }
    if (view->dragImage().isNull())
        view->selectItem(0);
    const int row = 1;
    const QPoint pointer(shelves->viewport()->width() / 3, shelves->rowViewportPosition(row) + shelves->rowHeight(row) / 2);
    lib->markDropShelf(shelves, lib->bookDropRow(shelves, view, pointer));
    QLabel picture(window());
    picture.setAttribute(Qt::WA_TransparentForMouseEvents);
    picture.setPixmap(view->dragImage());
    picture.adjustSize();
    picture.move(shelves->viewport()->mapTo(window(), pointer) + OrvelCollectionView::kDragImageOffset);
    picture.show();
    Expectations e;
    if (!lib->dropShelfMarker() || !lib->dropShelfMarker()->isVisible())
        e.notes.append(QStringLiteral("the shelf under the dragged book is not marked"));
    if (picture.pixmap().isNull())
        e.notes.append(QStringLiteral("no picture follows the dragged book"));
    visit(QStringLiteral("library-drag-over-shelf"), e);
    lib->markDropShelf(shelves, -1);
}


// The set's row opened into its pane, and the set's volumes as the list
// shows them: authors in their column, real sizes, volumes in order.
void ScreenTourTest::tourPurchaseSet(PurchaseListViewController *purchases)
{
    int setRow = -1;
    for (int row = 0; row < purchases->numberOfRows() && setRow < 0; ++row)
        if (const auto record = purchases->currentPurchaseList.value(row); record && record->isGroupRoot())
            setRow = row;
    if (setRow < 0) {
        unreached(QStringLiteral("purchase-set-pane"), QStringLiteral("no set in the purchase list"));
        return;
    }
    const auto set = purchases->currentPurchaseList.value(setRow);
    purchases->tableViewClick(setRow);
    pause(1200); // the pane fades in
    visit(QStringLiteral("purchase-set-pane"));
    purchases->tableViewClick(setRow);
    pause(300);
    purchases->moveSetTable(set);
    pause(400);
    Expectations e;
    for (int row = 0; row < purchases->numberOfRows(); ++row)
        if (const auto volume = purchases->currentPurchaseList.value(row); volume && volume->fileSize <= 0)
            e.notes.append(QStringLiteral("the volume \"%1\" has no size").arg(volume->title));
    visit(QStringLiteral("purchase-set-volumes"), e);
    purchases->goBackFromDetail();
    pause(300);
}

void ScreenTourTest::tourLists()
{
    content().onPurchaseListButton();
    auto *purchases = dynamic_cast<PurchaseListViewController *>(content().purchaseListViewController());
    if (!purchases || !waitUntil([purchases] { return purchases->numberOfRows() > 0; }, 20000)) {
        unreached(QStringLiteral("purchase-list"), QStringLiteral("the purchase list did not fill"));
    } else {
        pause(500);
        visit(QStringLiteral("purchase-list"));
        // A title's row opened into its pane, with the pane's download button.
        for (int row = 0; row < purchases->numberOfRows(); ++row) {
            const auto record = purchases->currentPurchaseList.value(row);
            if (!record || record->ebookId != QLatin1String("E-WL"))
                continue;
            purchases->tableViewClick(row);
            pause(1200);  // the pane fades in
            Expectations e;
            // The pane's title is white on its slate ground.
            if (EbookPurchaseListTableCellView *cell = purchases->cellAtRow(row))
                e.inks.append({QStringLiteral("purchase pane title"), cell->detailBookTitle, Qt::white});
            visit(QStringLiteral("purchase-list-open-row"), e);
            purchases->tableViewClick(row);
            pause(300);
            // Its hide question over the dimmed list: a white title on the dark bar.
            purchases->hideBook(record, nullptr);
            pause(300);
            Expectations hide;
            hide.inks.append({QStringLiteral("hide panel title"), purchases->bookHideTitleLabel, Qt::white});
            // The question holds the window: the list and the top bar wait under their covers.
            hide.panels.append({QStringLiteral("hide panel"), purchases->bookHideView});
            hide.panels.append({QStringLiteral("list cover"), QPointer<QWidget>(purchases->backgroundButton)});
            hide.panels.append({QStringLiteral("top bar cover"), QPointer<QWidget>(content().blockActionHeaderView)});
            visit(QStringLiteral("purchase-hide-panel"), hide);
            purchases->onBtnHideBookCancel();
            pause(200);
        }
        // Download the set's volumes (they make a set in the library) and
        // start the slow book, then look at the download panel.
        for (int row = 0; row < purchases->numberOfRows(); ++row) {
            const auto record = purchases->currentPurchaseList.value(row);
            if (!record)
                continue;
            if (!record->setEbookList.isEmpty()) {
                for (const auto &volume : record->setEbookList)
                    if (!manager().m_BookList().contains(volume->uniqueId))
                        DownloadProcess::sharedDownloadProcess().addDownload(volume);
            }
        }
        waitUntil([] { return !DownloadProcess::sharedDownloadProcess().isDownloading(); }, 30000);
        tourPurchaseSet(purchases);
        for (int row = 0; row < purchases->numberOfRows(); ++row) {
            const auto record = purchases->currentPurchaseList.value(row);
            if (record && record->ebookId == QLatin1String("E-SLOW")
                && !manager().m_BookList().contains(record->uniqueId)) {
                EbookPurchaseListTableCellView *cell = purchases->cellAtRow(row);
                if (cell && cell->downloadButton && cell->downloadButton->isVisible())
                    QTest::mouseClick(cell->downloadButton, Qt::LeftButton);
                else
                    DownloadProcess::sharedDownloadProcess().addDownload(record);
            }
        }
        // Half downloaded: the button's title lies half over its fill.
        const auto slowButton = [purchases]() -> TarnoGhostButton * {
            for (int row = 0; row < purchases->numberOfRows(); ++row) {
                const auto record = purchases->currentPurchaseList.value(row);
                if (record && record->ebookId == QLatin1String("E-SLOW"))
                    if (EbookPurchaseListTableCellView *cell = purchases->cellAtRow(row))
                        return cell->downloadButton;
            }
            return nullptr;
        };
        waitUntil([&slowButton] { return slowButton() && slowButton()->progress() >= 0.45; }, 20000);
        pause(300);
        {
            Expectations e;
            if (!slowButton() || slowButton()->progress() < 0.45)
                e.notes.append(QStringLiteral("the slow book's row showed no download half way"));
            visit(QStringLiteral("purchase-list-downloading"), e);
        }
        QTest::mouseClick(content().downloadButton, Qt::LeftButton);
        pause(300);
        DownloadViewController *downloads = content().downloadViewController();
        if (!downloads || !downloads->selfView()) {
            unreached(QStringLiteral("download-panel"), QStringLiteral("the download panel did not open"));
        } else {
            Expectations e;
            e.panels.append({QStringLiteral("download panel"), downloads->selfView()});
            if (!DownloadProcess::sharedDownloadProcess().isDownloading())
                e.notes.append(QStringLiteral("no download was running while the panel was looked at"));
            visit(QStringLiteral("download-panel"), e);
        }
        content().blockActionButton();
        DownloadProcess::sharedDownloadProcess().removeAllDownload();
        pause(300);
    }

    content().onBookClubListButton();
    auto *club = dynamic_cast<BookClubListViewController *>(content().bookClubListViewController());
    if (!club || !waitUntil([club] { return club->numberOfRows() > 0; }, 20000)) {
        QString why = QStringLiteral("the book-club list did not fill");
        if (content().bookClubWarningAlert())
            why += QStringLiteral(" (the book-club warning showed)");
        unreached(QStringLiteral("book-club-list"), why);
        content().alertOtherReturn();
    } else {
        pause(500);
        // The store's "userSelected" 0 and 1 both mean chosen (the first two
        // titles; each offers to unchoose), 2 not chosen: the list shows
        // the chosen titles only.
        Expectations e;
        for (const auto &title : club->currentPurchaseList)
            if (title && !title->userSelected)
                e.notes.append(QStringLiteral("the list shows the title \"%1\" that is not chosen").arg(title->title));
        visit(QStringLiteral("book-club-list"), e);
    }
    content().onMyBookshelfButton();
    pause(400);
}

} // namespace ScreenTour
