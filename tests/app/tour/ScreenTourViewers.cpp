// The screen tour's viewer states: the EPUB, PDF and comic viewers with their panels.
#include "ScreenTour.h"

#include "ComicViewer.h"
#include "ImageViewerChrome.h"
#include "JOVWebView.h"
#include "JOVePubMacView.h"
#include "JOVePubPopupPosition.h"
#include "JOVePubSearchResultModel.h"
#include "JOVePubViewController.h"
#include "OrvelButton.h"
#include "PDFViewer.h"
#include "SearchViewController.h"
#include "ViewerScrapListViewController.h"
#include "ViewerTOCViewController.h"
#include "ViewerThumbnailListBaseView.h"
#include "ViewerThumbnailListViewController.h"
#include "ViewerThumbnailTableView.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QTableView>

namespace ScreenTour {

// Two passes over the library list. The first wants a book of the type that has a savePath and a
// storeId other than "mivo_paxel"; the second takes the first book of the type whatever its path
// or store. The caller can therefore get a book with an empty savePath, and gets null when the
// library holds no book of that type. List order decides between equals.
std::shared_ptr<CoreBookInfo> ScreenTourTest::bookOfType(const QString &type) const
{
    for (const auto &book : CoreDataManager::sharedInstance().m_BookList())
        if (book->contentsType.compare(type, Qt::CaseInsensitive) == 0 && book->storeId != QLatin1String("mivo_paxel")
            && !book->savePath.isEmpty())
            return book;
    for (const auto &book : CoreDataManager::sharedInstance().m_BookList())
        if (book->contentsType.compare(type, Qt::CaseInsensitive) == 0)
            return book;
    return nullptr;
}

// Returns whatever content() holds right after the request is posted, which may be null or a
// viewer of another class. Callers therefore cast the result and then wait until
// content().viewer() is that same object and reports pages. A null book returns null without
// posting anything.
BaseViewer *ScreenTourTest::openViewer(const QString &notification, const std::shared_ptr<CoreBookInfo> &book)
{
    if (!book)
        return nullptr;
    postViewerRequest(notification, book);
    return content().viewer();
}

void ScreenTourTest::closeViewer()
{
    // Returning early here lets the tours call this on their failure paths too, where no viewer
    // may have opened.
    if (!content().viewer())
        return;
    // The library tab releases the open viewer (its state saved).
    content().onMyBookshelfButton();
    // The result of the wait is ignored: a viewer still held after 10 seconds does not stop the
    // tour. flushDeletes() comes after the wait, once content() has let go of the viewer.
    waitUntil([this] { return !content().viewer(); }, 10000);
    flushDeletes();
    pause(200);
}

void ScreenTourTest::tourEpub()
{
    // The cast gives null both for no viewer and for one of another class, so either case ends in
    // the unreached branch. In the wait below, the comparison with content().viewer() stands
    // first: if the viewer has been replaced meanwhile, the members behind the old pointer are not
    // read.
    auto *viewer = dynamic_cast<JOVePubViewController *>(openViewer(QStringLiteral("ShowEPUBViewer"), bookOfType(QStringLiteral("EPUB"))));
    // Shown and counted: the reader may read while the count runs, but the
    // page numbers show once it ends.
    if (!viewer || !waitUntil([&] { return content().viewer() == viewer && !viewer->m_bPrepareContent
                                        && viewer->leftPageNo >= 0 && viewer->totalPageNo > 0
                                        && viewer->percenText->isHidden(); }, 90000)) {
        unreached(QStringLiteral("epub-reading"), QStringLiteral("the EPUB viewer did not show a page"));
        closeViewer();
        return;
    }
    pause(800);
    viewer->uePubView->MoveToNextPage();
    pause(800);
    {
        // The viewer settings ask for the page, chapter or author at the
        // bottom; they show without the pointer over the bottom bar.
        Expectations e;
        // An Expectations object pairs labels with widgets for one call of visit(). It is built in
        // its own scope for a state, so that nothing expected of one screen carries over to the
        // next.
        e.shown.append({QStringLiteral("bottom book information"), viewer->ubottomBookInfoView});
        visit(QStringLiteral("epub-reading"), e);
    }

    {
        // The page history: after a jump to the last page and back, the
        // bottom bar's button offers the last page again, named in full.
        const int from = viewer->leftPageNo;
        // The wait needs leftPageNo to differ from the page before the jump. On a book already
        // standing at its last page it would run out its 10 seconds and go on.
        viewer->uePubView->MoveToPage(viewer->totalPageNo);
        waitUntil([viewer, from] { return viewer->leftPageNo != from; }, 10000);
        pause(400);
        viewer->onPageUndo();
        // A title on the redo button is the sign that the history has taken in the way back. The
        // painted-text expectation below copies the button's text and rectangle as they are then,
        // so it has to be built after this wait.
        waitUntil([viewer] { return !viewer->uPageRedoBtn->text().isEmpty(); }, 10000);
        // The pointer is not over the bottom bar, so the bar is shown and raised by hand for the
        // visit and hidden again after it.
        viewer->uBottomView->show();
        viewer->uBottomView->raise();
        pause(300);
        Expectations e;
        e.shown.append({QStringLiteral("page history button"), viewer->uPageRedoBtn});
        e.paintedTexts.append({QStringLiteral("page history button title"), viewer->uPageRedoBtn,
                               viewer->uPageRedoBtn->rect(), viewer->uPageRedoBtn->text(), QColor(Qt::white)});
        if (viewer->uPageRedoBtn->text().isEmpty())
            e.notes.append(QStringLiteral("the page history offered no page"));
        visit(QStringLiteral("epub-history-button"), e);
        viewer->uBottomView->hide();
    }

    // A bookmark, so that the annotation list has a card to show.
    viewer->onBookmark();
    pause(500);

    // The panel and title pointers are read when the table is built, before a panel has been
    // opened, so these widgets must exist by now and stay the same objects through the loop. The
    // state string is both the name given to visit() and the key for the special steps in the
    // loop.
    const struct Panel {
        const char *state;
        std::function<void()> open;
        QWidget *panel;
        QWidget *title;
    } panels[] = {
        {"epub-contents", [viewer] { viewer->onTocPress(); }, viewer->viewTocSet, viewer->uviewTocTitleView},
        {"epub-annotation-list", [viewer] { viewer->onAnnoPress(); }, viewer->viewAnnoSet, viewer->uviewAnnoTitleView},
        {"epub-search", [viewer] { viewer->onSearchPress(); }, viewer->viewSearchSet, viewer->uviewSearchTitleView},
        {"epub-reading-settings", [viewer] { viewer->onConfig(); }, viewer->configMenuView,
         viewer->uviewSettingsTitleView},
    };
    // One round opens a panel, lets it settle, visits it and closes the side views, so that the
    // next panel does not open beside or over it.
    for (const Panel &p : panels) {
        p.open();
        pause(400);
        const QString state = QString::fromLatin1(p.state);
        if (state == QLatin1String("epub-search") && viewer->uSearchTabSearchTextField) {
            viewer->uSearchTabSearchTextField->setFocus();
            viewer->uSearchTabSearchTextField->setText(QStringLiteral("the"));
            // The search starts from the Return key in the field, so the text has to be in place
            // first. Hits arrive later through the model; up to 20 seconds are given for the first
            // row.
            QTest::keyClick(viewer->uSearchTabSearchTextField, Qt::Key_Return);
            waitUntil([viewer] { return viewer->searchResultModel && viewer->searchResultModel->rowCount() > 0; }, 20000);
            // Hits keep coming while the search runs: look once they stop.
            for (int round = 0; round < 20 && viewer->searchResultModel; ++round) {
                // A row count unchanged over 700 ms counts as finished. With 40 rows, then 55,
                // then 55, the first round goes on and the second breaks. Twenty rounds cap this
                // at about 14 seconds for a search that keeps growing.
                const int rows = viewer->searchResultModel->rowCount();
                pause(700);
                if (viewer->searchResultModel && viewer->searchResultModel->rowCount() == rows)
                    break;
            }
            pause(500);
        }
        if (state == QLatin1String("epub-reading-settings"))
            pause(800);
        Expectations e;
        e.panels.append({state, p.panel});
        e.titled.append({state + QStringLiteral(" title bar"), p.title});
        // No hits becomes a note on the state rather than an end to the tour; the panel is still
        // visited as it stands.
        if (state == QLatin1String("epub-search") && (!viewer->searchResultModel || viewer->searchResultModel->rowCount() == 0))
            e.notes.append(QStringLiteral("the search for \"the\" showed no hits"));
        visit(state, e);
        // With a single row there is nothing to scroll to, so the second visit needs at least two.
        // It reuses the same expectations, because panel and title bar must hold after scrolling
        // as well.
        if (state == QLatin1String("epub-search") && viewer->searchResultModel
            && viewer->searchResultModel->rowCount() > 1) {
            // The rows further down the list, scrolled into view.
            viewer->searchTableView->scrollTo(
                viewer->searchResultModel->index(viewer->searchResultModel->rowCount() - 1, 0));
            pause(300);
            visit(QStringLiteral("epub-search-scrolled"), e);
        }
        viewer->closeSideViews();
        pause(200);
    }

    {
        // The contents of a long book: three- and four-digit page numbers,
        // more rows than the panel holds (a scroll bar beside the numbers).
        const QVariantList shown = viewer->m_arrTocDatas;
        // The real entries were copied into shown above, and the copy is unaffected by this clear.
        // They go back after the panel is closed, so the rest of the tour works with the book's
        // own contents.
        viewer->m_arrTocDatas.clear();
        // Page numbers climb by 41: i = 0 gives 99, i = 1 gives 140, i = 22 gives 1001 and i = 38
        // gives 1657, with the last row fixed at 1719. Rows 2, 5, 8 and so on get depth 1, which
        // mixes two levels in the list.
        for (int i = 0; i < 40; ++i)
            viewer->m_arrTocDatas.append(QVariantMap{{QStringLiteral("text"), QStringLiteral("제 %1 장 긴 책의 장").arg(i + 1)},
                                                     {QStringLiteral("page"), i < 39 ? 99 + i * 41 : 1719},
                                                     {QStringLiteral("depth"), i % 3 == 2 ? 1 : 0},
                                                     {QStringLiteral("href"), QStringLiteral("c.xhtml")}});
        // The list is filled before the panel opens, so that the panel is shown with the long
        // contents.
        viewer->onTocPress();
        pause(400);
        Expectations e;
        e.panels.append({QStringLiteral("epub-contents-long"), viewer->viewTocSet});
        visit(QStringLiteral("epub-contents-long"), e);
        viewer->closeSideViews();
        viewer->m_arrTocDatas = shown;
        pause(200);
    }

    // Drag-select a passage: the selection menu appears.
    // A reader's drag across the left page, given to the main window as the
    // window system gives it: the window routes it to the page under the
    // pointer (the web engine's render widget), which selects as it does
    // under a real pointer.
    QWindow *surface = viewer->uePubView->window()->windowHandle();
    QWidget *page = viewer->uePubView->m_uMainWebView;
    // Without a native window or a web view the drag is skipped. The wait for the popover then
    // times out and the state gets its note, so the tour still goes on.
    if (surface && page) {
        // The mouse events go to the QWindow, so the page's rectangle is first mapped into window
        // coordinates.
        const QRect area(page->mapTo(page->window(), QPoint(0, 0)), page->size());
        // Percentages of the page, multiplied before dividing to keep integer precision. For a
        // page at x = 100 and 500 wide, the drag runs from 100 + 60 = 160 to 100 + 200 = 300.
        const QPoint from(area.left() + area.width() * 12 / 100, area.top() + area.height() * 30 / 100);
        const QPoint to(area.left() + area.width() * 40 / 100, area.top() + area.height() * 45 / 100);
        QTest::mouseMove(surface, from);
        pause(50);
        QTest::mousePress(surface, Qt::LeftButton, {}, from);
        // Several small moves with pauses make the gesture a drag rather than a jump between press
        // and release. Step 4 is halfway, and step 8 lands exactly on the point where the button
        // is released.
        for (int step = 1; step <= 8; ++step) {
            QTest::mouseMove(surface, from + (to - from) * step / 8);
            pause(40);
        }
        QTest::mouseRelease(surface, Qt::LeftButton, {}, to);
    }
    // The engine's popover, found by its class.
    const auto shownPopover = [] () -> QWidget * {
        // The class is matched by its name through inherits(), which needs no declaration of it
        // here. Hidden popovers are passed over, since one may exist without being on screen.
        for (QWidget *w : QApplication::allWidgets())
            if (w->inherits("JOVePubPopover") && w->isVisible())
                return w;
        return nullptr;
    };
    const bool menu = waitUntil([&] { return shownPopover() != nullptr; }, 4000);
    {
        Expectations e;
        // The flag tells that a popover was seen during the wait; the widget itself is looked up
        // afresh, so no pointer is kept from the polling.
        if (menu)
            e.panels.append({QStringLiteral("selection menu"), shownPopover()});
        else
            e.notes.append(QStringLiteral("drag-selecting text showed no selection menu"));
        visit(QStringLiteral("epub-selection-menu"), e);
    }
    // Called whether or not a menu came up, so that the memo editor below is not visited with the
    // menu still open.
    viewer->uePubView->_closePopupMenu(true);
    pause(150);

    // The memo editor, where the engine would place it for a passage in the
    // middle of the left page.
    const QSize bounds = viewer->view()->size();
    // The passage is made up from the view's size: in a view of 1200 x 800 it spans (300, 480) to
    // (420, 500). The editor's place thus follows the window size and does not depend on the drag
    // above having selected text.
    const auto position = viewer->uePubView->_calPopupPosition(bounds.width() / 4, bounds.height() * 3 / 5,
                                                                bounds.width() / 4 + 120, bounds.height() * 3 / 5 + 20,
                                                                300, 300);
    viewer->showMemoPopup(position, QStringLiteral("April is the cruellest month"));
    pause(300);
    {
        Expectations e;
        e.panels.append({QStringLiteral("memo editor"), viewer->uMemoPopupBaseView});
        visit(QStringLiteral("epub-memo-editor"), e);
    }
    viewer->onMemoPopupCancel();
    pause(200);

    // The bookmarked page: the ribbon leaves the toolbar reachable.
    visit(QStringLiteral("epub-bookmarked"));
    // The second call of the slot that made the bookmark. It waits until here because the
    // annotation list and the bookmarked page both had to be visited with the bookmark in place.
    viewer->onBookmark();
    pause(300);

    // Full screen.
    viewer->onBtnFullScreen();
    // The window system changes to full screen in its own time, so the state is polled for up to 3
    // seconds and the layout gets a further pause before the visit.
    waitUntil([this] { return window()->isFullScreen(); }, 3000);
    pause(800);
    visit(QStringLiteral("epub-full-screen"));
    viewer->onBtnFullScreen();
    waitUntil([this] { return !window()->isFullScreen(); }, 3000);
    // sizeName has the form width x height: "1280x800" gives QSize(1280, 800). A missing part
    // would read as 0, since value() returns an empty string past the end. The window is placed
    // again because full screen has changed its geometry, and later states are to be seen at the
    // named size.
    const QStringList parts = sizeName.split(QLatin1Char('x'));
    placeWindow(QSize(parts.value(0).toInt(), parts.value(1).toInt()));
    closeViewer();
}

void ScreenTourTest::tourPdf()
{
    auto *viewer = dynamic_cast<PDFViewer *>(openViewer(QStringLiteral("ShowPDFViewer"), bookOfType(QStringLiteral("PDF"))));
    if (!viewer || !waitUntil([&] { return content().viewer() == viewer && viewer->isStarted() && viewer->pageCount() > 0; }, 30000)) {
        unreached(QStringLiteral("pdf-reading"), QStringLiteral("the PDF viewer did not show a page"));
        closeViewer();
        return;
    }
    pause(600);
    visit(QStringLiteral("pdf-reading"));

    viewer->showTOC();
    pause(400);
    {
        Expectations e;
        e.panels.append({QStringLiteral("outline"), viewer->tocViewController()});
        // The controller is null when the panel did not open. The panel entry is added even so,
        // but the title bar needs the controller dereferenced and is therefore guarded.
        if (viewer->tocViewController())
            e.titled.append({QStringLiteral("outline title bar"), viewer->tocViewController()->titleView});
        visit(QStringLiteral("pdf-outline"), e);
    }
    viewer->closeSideView(PDFViewer::AllSideViews);
    pause(200);

    viewer->showSearchStringViewController();
    pause(300);
    if (SearchViewController *search = viewer->searchTextViewController()) {
        if (search->searchTextInput) {
            search->searchTextInput->setText(QStringLiteral("alpha"));
            search->search();
        }
        // Rows may arrive after search() has returned. Unlike in the EPUB tour, a search without
        // hits adds no note: it uses up the 15 seconds and the panel is visited as it is.
        waitUntil([search] { return search->tableView && search->tableView->model()
                                    && search->tableView->model()->rowCount() > 0; }, 15000);
        pause(400);
        Expectations e;
        e.panels.append({QStringLiteral("search panel"), search});
        e.titled.append({QStringLiteral("search title bar"), search->titleView});
        visit(QStringLiteral("pdf-search"), e);
    } else {
        unreached(QStringLiteral("pdf-search"), QStringLiteral("the search panel did not open"));
    }
    viewer->closeSideView(PDFViewer::AllSideViews);
    pause(200);

    viewer->bookmark();
    pause(200);
    // The second bookmark is asked for after moving to page 3. Both calls come before the list is
    // opened, so that it has entries to show.
    viewer->pageMove(3);
    pause(300);
    viewer->bookmark();
    pause(300);
    visit(QStringLiteral("pdf-bookmarked"));
    // Toured here because the viewer now stands on a bookmarked page, which the settings panel is
    // to cover. The helper closes its side view itself, so the bookmark list opens without it.
    tourPdfSettings(viewer);
    viewer->showScrapListView();
    pause(600);
    {
        Expectations e;
        e.panels.append({QStringLiteral("bookmark list"), viewer->scrapListViewController()});
        if (viewer->scrapListViewController())
            e.titled.append({QStringLiteral("bookmark list title bar"), viewer->scrapListViewController()->titleView});
        visit(QStringLiteral("pdf-bookmark-list"), e);
    }
    viewer->closeSideView(PDFViewer::AllSideViews);
    pause(200);
    closeViewer();
}

void ScreenTourTest::tourComic()
{
    auto *viewer = dynamic_cast<ComicViewer *>(openViewer(QStringLiteral("ShowComicViewer"), bookOfType(QStringLiteral("COMIC"))));
    if (!viewer || !waitUntil([&] { return content().viewer() == viewer && viewer->isStarted() && viewer->pageCount() > 0; }, 30000)) {
        unreached(QStringLiteral("comic-single"), QStringLiteral("the comic viewer did not show a page"));
        closeViewer();
        return;
    }
    pause(500);
    // The mode is set rather than assumed, because closing a viewer saves its state and an earlier
    // run may have left two pages showing.
    viewer->changePageMode(1);
    pause(300);
    viewer->pageMove(3);
    pause(500);
    visit(QStringLiteral("comic-single"));
    viewer->changePageMode(2);
    pause(600);
    visit(QStringLiteral("comic-spread"));
    viewer->showThumbnailList();
    pause(1200);
    {
        Expectations e;
        if (ViewerThumbnailListViewController *list = viewer->thumbnailListViewController())
            e.panels.append({QStringLiteral("page list"), list->view()});
        else
            e.notes.append(QStringLiteral("the page list did not open"));
        visit(QStringLiteral("comic-page-list"), e);
    }
    // The controller is asked for again and may be null. The list has to be gone before the next
    // helper moves the page and opens it anew.
    if (ViewerThumbnailListViewController *list = viewer->thumbnailListViewController())
        list->dismiss();
    pause(200);
    tourComicPageListMarked(viewer);
    viewer->changePageMode(1);
    pause(500);
    visit(QStringLiteral("comic-single-after-spread"));
    closeViewer();
}

// The settings panel over a bookmarked page: opaque, titled, legible.
void ScreenTourTest::tourPdfSettings(PDFViewer *viewer)
{
    viewer->onClickSetting();
    pause(300);
    // Panel and title belong to the viewer's chrome. The same panel is entered twice, as a panel
    // and as an opaque surface, because the page behind it must not show through.
    QWidget *panel = viewer->chrome()->viewerSettingView;
    Expectations e;
    e.panels.append({QStringLiteral("viewer settings"), panel});
    e.titled.append({QStringLiteral("viewer settings title bar"), viewer->chrome()->viewerSettingTitleView});
    e.opaque.append({QStringLiteral("viewer settings"), panel});
    visit(QStringLiteral("pdf-viewer-settings"), e);
    viewer->closeSideView(PDFViewer::AllSideViews);
    pause(200);
}

// The page list opened on a later page, its row clicked once: the row is
// marked, and the viewer stays on its page until a double click.
void ScreenTourTest::tourComicPageListMarked(ComicViewer *viewer)
{
    viewer->pageMove(5);
    pause(300);
    viewer->showThumbnailList();
    pause(800);
    ViewerThumbnailListViewController *list = viewer->thumbnailListViewController();
    // Leaving here dismisses nothing and keeps the two-page mode; the caller goes on to one page
    // and closes the viewer.
    if (!list || !list->tableView) {
        unreached(QStringLiteral("comic-page-list-marked"), QStringLiteral("the page list did not open"));
        return;
    }
    // Rows count from 0 and pages from 1, so row 4 stands for page 5, the page moved to above.
    const QModelIndex row = list->tableView->model()->index(4, 0);
    list->tableView->scrollTo(row);
    pause(200);
    // visualRect() is in viewport coordinates, so the click goes to the viewport and not to the
    // table. The scroll before it matters: a row out of view has a rectangle outside the viewport,
    // and the click would miss it.
    QTest::mouseClick(list->tableView->viewport(), Qt::LeftButton, {}, list->tableView->visualRect(row).center());
    pause(400);
    Expectations e;
    e.panels.append({QStringLiteral("page list"), list->view()});
    if (!list->tableView->selectionModel()->isRowSelected(4, QModelIndex()))
        e.notes.append(QStringLiteral("a click on the row of page 5 did not mark it"));
    visit(QStringLiteral("comic-page-list-marked"), e);
    list->dismiss();
    pause(200);
}

} // namespace ScreenTour
