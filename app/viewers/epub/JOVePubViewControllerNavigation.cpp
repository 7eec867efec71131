// The EPUB viewer's navigation: the contents panel, the moves, the page
// history, the keys, the search panel and the page slider.

#include "JOVePubViewController.h"

#include "EpubViewerPageIndicator.h"
#include "FieldReturn.h"
#include "JOVPageSlider.h"
#include "JOVePubAnnotation.h"
#include "JOVePubBookContentsTableCell.h"
#include "JOVePubMacView.h"
#include "JOVePubSearchResultDelegate.h"
#include "JOVePubSearchResultModel.h"
#include "JOVePubSearchTabTableCell.h"
#include "KeyCodes.h"
#include "Localized.h"
#include "NotificationCenter.h"
#include "OrvelButton.h"
#include "StringFormat.h"
#include "ViewerAlert.h"
#include "ViewerAnchorAlert.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>

namespace {

// Row heights that tableViewHeightOfRow hands out per table. TocRowHeight also sizes a new
// contents cell and SearchRowHeight also goes to the search delegate, so a row and the cell drawn
// in it stay the same height when a value changes here.
constexpr int TocRowHeight = 40;
constexpr int SearchRowHeight = 50;
constexpr int AnnotationRowHeight = 150;
constexpr int FontRowHeight = 30;
constexpr int OtherRowHeight = 49;

// makeTocTableViewCell reuses a row's widget only when it carries this identifier; otherwise it
// puts a new cell in its place.
const QString TocCellIdentifier = QStringLiteral("JOVePubBookContentsTableCell");
const QString SearchCellIdentifier = QStringLiteral("SearchTabTableCell");

// An entry without a "page" value counts as page 0, because an invalid QVariant converts to 0.
int entryPage(const QVariant &entry)
{
    return entry.toMap().value(QStringLiteral("page")).toInt();
}

// Hides the blocking layer and takes an alert off the viewer.
template <class Alert>
void dropAlert(QPointer<Alert> &alert, QWidget *blockingLayer)
{
    // With no alert to drop, the blocking layer must stay as it is: it may be serving another
    // alert or an open side panel.
    if (!alert)
        return;
    blockingLayer->hide();
    // The delegate goes first, so that nothing the alert does while it is being taken down is
    // reported back to the controller.
    alert->setDelegate(nullptr);
    alert->hide();
    alert->setParent(nullptr);
    // Deletion waits for the event loop, so an alert that is dropped from within one of its own
    // handlers is not destroyed under the running code.
    alert->deleteLater();
    // The QPointer would turn null by itself only at the real deletion. Cleared now, the checks in
    // anyViewerAlertShown and passTheKeyEventToAlert see the alert as gone at once.
    alert = nullptr;
}

} // namespace

// ---------------------------------------------------------------- set-up

void JOVePubViewController::connectNavigationAndLayout()
{
    QObject::connect(uTocButton, &OrvelButton::clicked, this, &JOVePubViewController::onTocPress);
    QObject::connect(uSearchButton, &OrvelButton::clicked, this, &JOVePubViewController::onSearchPress);
    QObject::connect(uSearchTabSearchCancelBtn, &OrvelButton::clicked, this,
                     &JOVePubViewController::onSearchTabSearchCancel);
    // Return in the search field is passed on under the one selector name that doCommandBySelector
    // accepts for this field.
    FieldReturn::keep(uSearchTabSearchTextField, [this] {
        doCommandBySelector(uSearchTabSearchTextField, QStringLiteral("insertNewline:"));
    });
    QObject::connect(leftArrowButton, &OrvelButton::clicked, this, &JOVePubViewController::onPrevPage);
    QObject::connect(rightArrowButton, &OrvelButton::clicked, this, &JOVePubViewController::onNextPage);
    QObject::connect(uPageUndoBtn, &OrvelButton::clicked, this, &JOVePubViewController::onPageUndo);
    QObject::connect(uPageRedoBtn, &OrvelButton::clicked, this, &JOVePubViewController::onPageRedo);
    QObject::connect(uOnePageViewButton, &OrvelButton::clicked, this,
                     [this] { onPageModePress(uOnePageViewButton); });
    QObject::connect(uTwoPageViewButton, &OrvelButton::clicked, this,
                     [this] { onPageModePress(uTwoPageViewButton); });
    QObject::connect(uScreenButton, &OrvelButton::clicked, this, &JOVePubViewController::onBtnFullScreen);
    QObject::connect(uShowToolbarBtn, &OrvelButton::clicked, this, &JOVePubViewController::onBtnShowToolbar);

    // The contents table: one 40-point row view per entry, chosen by a click.
    tocTableView->setColumnCount(1);
    tocTableView->horizontalHeader()->setStretchLastSection(true);
    tocTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    tocTableView->setSelectionMode(QAbstractItemView::SingleSelection);
    tocTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tocTableView->setShowGrid(false);
    tocTableView->setFrameShape(QFrame::NoFrame);
    // The clicked index is not handed on: onClickTableViewItem reads the row from the table's
    // selection, which the click has already set.
    QObject::connect(tocTableView, &QAbstractItemView::clicked, this,
                     [this] { onClickTableViewItem(tocTableView); });

    // The search results: a list over the hits, painted row by row.
    searchResultModel = new JOVePubSearchResultModel(&m_arrSearchDatas, searchTableView);
    // The model was given the address of m_arrSearchDatas and no copy of it, so a change to that
    // list has to be followed by reload() or appended(), or the view and the list disagree.
    searchTableView->setModel(searchResultModel);
    // The delegate asks for a filled cell row by row. makeSearchTableViewcell answers with one
    // shared widget, so the list holds no widget per hit, however many there are.
    searchTableView->setItemDelegate(new JOVePubSearchResultDelegate(
        [this](int row) { return makeSearchTableViewcell(row); }, SearchRowHeight, searchTableView));
    // Uniform sizes spare the list from measuring each row. This holds because the delegate is
    // given the single SearchRowHeight.
    searchTableView->setUniformItemSizes(true);
    searchTableView->setSelectionMode(QAbstractItemView::SingleSelection);
    searchTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    searchTableView->setFrameShape(QFrame::NoFrame);
    searchTableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette listPalette = searchTableView->palette();
    listPalette.setColor(QPalette::Base, Qt::transparent);
    searchTableView->setPalette(listPalette);
    QObject::connect(searchTableView, &QAbstractItemView::clicked, this,
                     [this] { onClickTableViewItem(searchTableView); });
    searchResultScrollView->hide();
    uSearchStateLb->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette statePalette = uSearchStateLb->palette();
    statePalette.setColor(QPalette::WindowText, Qt::white);
    uSearchStateLb->setPalette(statePalette);
    uSearchStateLb->hide();
    // This field only forms the background of the real search field that lies over it. Read-only
    // and without focus, it can't take the typing or a Tab stop.
    uSearchBackGroundTextField->setReadOnly(true);
    uSearchBackGroundTextField->setFocusPolicy(Qt::NoFocus);
    uSearchTabSearchTextField->setFrame(false);
    QPalette fieldPalette = uSearchTabSearchTextField->palette();
    fieldPalette.setColor(QPalette::Base, Qt::white);
    fieldPalette.setColor(QPalette::Text, Qt::black);
    uSearchTabSearchTextField->setPalette(fieldPalette);

    uPositionSlider->setDelegate(static_cast<JOVPageSliderDelegate *>(this));
    QObject::connect(uPositionSlider, &JOVPageSlider::readerChangedValue, this,
                     [this] { valueChanged(uPositionSlider); });
}

// Registered at creation, in this order: resize, full screen, wheel, keys.
void JOVePubViewController::addAllNotification()
{
    // The view's own resizes stand for the window's: the view fills it. A
    // burst of them (a window dragged larger) settles before the engine
    // lays its pages out again.
    rootView->installEventFilter(this);
    m_resizeTimer = new QTimer(this);
    m_resizeTimer->setSingleShot(true);
    m_resizeTimer->setInterval(150);
    QObject::connect(m_resizeTimer, &QTimer::timeout, this, &JOVePubViewController::windowResized);
    observeWindow();
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(this, QStringLiteral("mouseScrollWheel"), rootView,
                       [this](const Notification &n) { mouseScrollWheel(n); });
    center.addObserver(this, QStringLiteral("viewerKeyboard"), rootView,
                       [this](const Notification &n) { viewerKeyboard(n); });
}

// Places the children of both panels by hand from the panels' current sizes, so it has to run
// again whenever those sizes change. The std::max calls keep a very small panel from producing
// negative widths or heights.
void JOVePubViewController::layoutSidePanels()
{
    const int panelHeight = viewTocSet->height();
    uviewTocTitleView->setGeometry(0, 0, viewTocSet->width(), 40);
    tocTableView->setGeometry(0, 40, viewTocSet->width(), std::max(0, panelHeight - 40));
    // The one column stretches over the list's width less its scroll bar,
    // so that the rows' page numbers stay clear of it.

    const int w = viewSearchSet->width();
    const int h = viewSearchSet->height();
    uviewSearchTitleView->setGeometry(0, 0, w, 40);
    // For a panel 320 wide the field's background is 300 wide. The text field then runs from 6 to
    // 266 and the cancel button from 272 to 296, so typed text never runs under the button.
    uSearchFieldBGView->setGeometry(10, 50, std::max(0, w - 20), 30);
    uSearchBackGroundTextField->setGeometry(0, 0, uSearchFieldBGView->width(), 30);
    uSearchTabSearchTextField->setGeometry(6, 2, std::max(0, uSearchFieldBGView->width() - 40), 26);
    uSearchTabSearchCancelBtn->setGeometry(uSearchFieldBGView->width() - 28, 3, 24, 24);
    uSearchStateLb->setGeometry(12, 84, std::max(0, w - 24), 20);
    // The list starts at 108, below the title (0 to 40), the field (50 to 80) and the state line
    // (84 to 104). The scroll view and the table take the same rectangle.
    searchResultScrollView->setGeometry(0, 108, w, std::max(0, h - 108));
    searchTableView->setGeometry(0, 108, w, std::max(0, h - 108));
}

// ---------------------------------------------------------------- contents panel

void JOVePubViewController::onTocPress()
{
    closeOtherViews(1);
    // The button is a toggle: pressed while the panel is open, it closes the panel and returns
    // before anything is rebuilt.
    if (!viewTocSet->isHidden()) {
        closeTocView();
        return;
    }
    showSidePanel(viewTocSet);
    // The rows are refilled at each opening because the mark on the current entry depends on the
    // page reached since the panel was last shown.
    reloadTocTable();
    // The range check leaves the list where it is when no entry is current or when the table has
    // fewer rows than the stored one needs.
    if (currentTocRow >= 0 && currentTocRow < tocTableView->rowCount())
        tocTableView->scrollTo(tocTableView->model()->index(currentTocRow, 0));
    viewTocSet->setFocus();
    // Keeps the pages from reacting while the panel is open. closeTocView lifts this again, so the
    // two calls have to stay paired.
    if (uePubView)
        uePubView->setPreventInteraction(true);
}

void JOVePubViewController::closeTocView()
{
    hideSidePanel(viewTocSet);
    if (uePubView)
        uePubView->setPreventInteraction(false);
}

// Refreshes the table in place: the row count is adjusted, then each row goes through
// tableViewViewForRow, which reuses the cell already there. Only rows beyond the old count need
// new widgets.
void JOVePubViewController::reloadTocTable()
{
    const int rows = numberOfRowsInTableView(tocTableView);
    // Read before the row count changes, since removing rows can take the selection with them.
    const int selected = selectedRow(tocTableView);
    tocTableView->setRowCount(rows);
    for (int row = 0; row < rows; ++row) {
        tocTableView->setRowHeight(row, tableViewHeightOfRow(tocTableView, row));
        tableViewViewForRow(tocTableView, row);
    }
    // Selecting from code does not emit clicked, so putting the selection back does not start
    // another move to that entry.
    if (selected >= 0 && selected < rows)
        tocTableView->selectRow(selected);
}

JOVePubBookContentsTableCell *JOVePubViewController::makeTocTableViewCell(int row)
{
    // The row must lie within m_arrTocDatas, as at(row) is used below without a check;
    // tableViewViewForRow makes that check before it calls here.
    auto *cell = qobject_cast<JOVePubBookContentsTableCell *>(tocTableView->cellWidget(row, 0));
    if (!cell || cell->identifier() != TocCellIdentifier) {
        cell = new JOVePubBookContentsTableCell(QRect(0, 0, tocTableView->width(), TocRowHeight));
        cell->setIdentifier(TocCellIdentifier);
        // Clicks go to the table, which selects the row.
        cell->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The table owns the cell from here on and deletes it when the row goes or another widget
        // takes its place.
        tocTableView->setCellWidget(row, 0, cell);
    }
    // A reused cell still has the look of its former entry, so it is reset before the first and
    // last marks are set. A list with a single entry gets both marks.
    cell->initStatus();
    const int last = int(m_arrTocDatas.size()) - 1;
    if (row == 0)
        cell->thisIsFirstItem();
    if (row == last)
        cell->thisIsLastItem();
    // An entry is current from its own page up to the page before the next entry's. With entries
    // on pages 1, 5, 5 and 9 and page 6 shown, row 1 fails because 6 is not below 5, and row 2
    // passes because 6 is below 9. Of several entries on one page only the last can be marked,
    // which is also the row tocRowForPage picks.
    const int page = entryPage(m_arrTocDatas.at(row));
    const bool hasNext = row < last;
    // A depth of -1 tells the cell that no entry follows; a following entry without a "depth"
    // value reads as 0.
    const int nextDepth = hasNext ? m_arrTocDatas.at(row + 1).toMap().value(QStringLiteral("depth")).toInt() : -1;
    // While the pages are counted the shown page is a share of the book:
    // no entry is marked until the counted page is reported.
    const bool current = !m_pageIsShare && page <= currentPageNo
                         && (!hasNext || currentPageNo < entryPage(m_arrTocDatas.at(row + 1)));
    cell->setBookContentsTableItem(m_arrTocDatas.at(row).toMap(), current, nextDepth);
    return cell;
}

// ---------------------------------------------------------------- contents list

void JOVePubViewController::getTocDataFromEngine()
{
    // reloadTOC only appends, because it calls itself for nested entries, so the old list has to
    // be emptied here and not there.
    m_arrTocDatas.clear();
    reloadTOC(uePubView ? uePubView->getToc() : QVariantList());
    // Sorting comes last, once the tree is flat. tocRowForPage and the current mark in
    // makeTocTableViewCell both rely on rising page numbers.
    sortTOC();
}

// Flattens the tree depth first: an entry is added before its "navPoint" children, which gives the
// order in which a reader meets them. An entry without such a list ends the recursion.
void JOVePubViewController::reloadTOC(const QVariantList &entries)
{
    for (const QVariant &entry : entries) {
        m_arrTocDatas.append(entry);
        const QVariant children = entry.toMap().value(QStringLiteral("navPoint"));
        if (children.canConvert<QVariantList>())
            reloadTOC(children.toList());
    }
}

// The sort must be stable: entries on the same page keep their flattened order, so a chapter stays
// above a first section that begins on the chapter's page.
void JOVePubViewController::sortTOC()
{
    std::stable_sort(m_arrTocDatas.begin(), m_arrTocDatas.end(), [](const QVariant &a, const QVariant &b) {
        return a.toMap().value(QStringLiteral("page")).toInt() < b.toMap().value(QStringLiteral("page")).toInt();
    });
}

int JOVePubViewController::tocRowForPage(int page, QString *title) const
{
    // Finds the last entry that starts on or before the page. With entries on pages 1, 5, 5 and 9,
    // page 7 gives row 2 and page 0 gives -1. Stopping at the first later page is right only
    // because the list is sorted.
    int row = -1;
    for (int i = 0; i < m_arrTocDatas.size(); ++i) {
        if (m_arrTocDatas.at(i).toMap().value(QStringLiteral("page")).toInt() > page)
            break;
        row = i;
    }
    // With no entry at or before the page the title is set to a null string, so a caller's old
    // text does not survive.
    if (title)
        *title = row >= 0 ? m_arrTocDatas.at(row).toMap().value(QStringLiteral("text")).toString() : QString();
    return row;
}

// ---------------------------------------------------------------- tables

int JOVePubViewController::selectedRow(const QAbstractItemView *table)
{
    // Returns -1 for a null table, a view without a selection model and an empty selection alike,
    // so callers need only test for a negative row.
    if (!table || !table->selectionModel())
        return -1;
    const QModelIndexList rows = table->selectionModel()->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.first().row();
}

int JOVePubViewController::numberOfRowsInTableView(const QAbstractItemView *table) const
{
    if (table == tocTableView)
        return int(m_arrTocDatas.size());
    if (table == searchTableView)
        return int(m_arrSearchDatas.size());
    // Without annotations the list counts as empty, whatever selectScrapListArray still holds.
    if (table == annoTableView)
        return m_arrAnnotation.isEmpty() ? 0 : int(selectScrapListArray.size());
    if (table == uFontListTableView)
        return int(fontArray.size());
    // An unknown table has no rows, which also makes tableViewViewForRow turn down any row of it.
    return 0;
}

int JOVePubViewController::tableViewHeightOfRow(const QAbstractItemView *table, int) const
{
    if (table == tocTableView)
        return TocRowHeight;
    if (table == searchTableView)
        return SearchRowHeight;
    if (table == annoTableView)
        return AnnotationRowHeight;
    if (table == uFontListTableView)
        return FontRowHeight;
    return OtherRowHeight;
}

QWidget *JOVePubViewController::tableViewViewForRow(QAbstractItemView *table, int row)
{
    // This check protects the unchecked at(row) in makeTocTableViewCell. For the search table the
    // returned widget is the shared cell, whose content lasts only until the next row is asked
    // for.
    if (row < 0 || row >= numberOfRowsInTableView(table))
        return nullptr;
    if (table == tocTableView)
        return makeTocTableViewCell(row);
    if (table == searchTableView)
        return makeSearchTableViewcell(row);
    // The annotation and font rows are made by their own panels.
    return nullptr;
}

bool JOVePubViewController::tableViewShouldSelectRow(QAbstractItemView *table, int row)
{
    if (table == searchTableView) {
        // The list paints the selected row as selected; the previously
        // selected one goes back to its plain look.
        if (JOVePubSearchTabTableCell *cell = makeSearchTableViewcell(row))
            cell->setSelected(true);
    }
    return true;
}

void JOVePubViewController::onClickTableViewItem(QAbstractItemView *table)
{
    // Works from the selection, so a click that leaves nothing selected does nothing. The engine
    // pointer is tested here once for all branches; the annotation branch uses it directly.
    const int row = selectedRow(table);
    if (row < 0 || !uePubView)
        return;
    if (table == tocTableView) {
        if (row >= m_arrTocDatas.size())
            return;
        const QVariantMap entry = m_arrTocDatas.at(row).toMap();
        // Noted before the move is requested, so the value is already in place if the engine
        // answers at once.
        clickedTocPageNo = entry.value(QStringLiteral("page")).toInt();
        requestMoveToAnchor(entry.value(QStringLiteral("href")).toString());
    } else if (table == searchTableView) {
        // Both the row and the hit are checked: the list can be refilled by a running search, and
        // a null entry has no position to go to.
        if (row >= m_arrSearchDatas.size() || !m_arrSearchDatas.at(row))
            return;
        const auto &hit = m_arrSearchDatas.at(row);
        requestMarkSearchResult(hit->SpineID().toInt(), hit->StartNo(), hit->EndNo());
        searchMarkShown = true;
        // Set before the move, because searchAfterPageChange reads it when the page changes.
        // Negative means that no hit was chosen, so a page number below zero is raised to 0 to
        // keep the two apart.
        chosenHitPage = std::max(0, hit->PageNo().toInt());
        requestMoveToCfi(hit->SpineID().toInt(), hit->StartNo());
    } else if (table == annoTableView) {
        if (row >= selectScrapListArray.size() || !selectScrapListArray.at(row))
            return;
        // The list row supplies only the id; the position comes from the entry of m_arrAnnotation
        // with the same id. If none matches, the click moves nowhere.
        const QString id = selectScrapListArray.at(row)->annotationId;
        for (const auto &annotation : m_arrAnnotation) {
            if (!annotation || annotation->AnnotationId() != id)
                continue;
            // The version decides how the position is stored: version 0 is reached by XPath and
            // offset, any other by CFI.
            if (annotation->Version() != 0)
                requestMoveToCfi(annotation->SpineID().toInt(), annotation->StartPos());
            else
                uePubView->MoveToXPath(annotation->SpineID().toInt(), annotation->StartXPath(),
                                       annotation->startXPathOffset());
            return;
        }
    }
}

// ---------------------------------------------------------------- moves and page history

void JOVePubViewController::onNextPage()
{
    // Page turns are dropped, not queued, while the content is being prepared.
    if (m_bPrepareContent || !uePubView)
        return;
    requestNextPage();
}

void JOVePubViewController::onPrevPage()
{
    if (m_bPrepareContent || !uePubView)
        return;
    requestPrevPage();
}

void JOVePubViewController::onPageUndo()
{
    // The page to come back to has to be saved before the move, which will change leftPageNo. If a
    // slide went from page 12 to 40, undoPage is 12: undo stores 40 in redoPage and goes to 12,
    // and redo goes to 40 again.
    redoPage = leftPageNo;
    // Undo leaves 1 here, while redo and the end of a slide leave 0, so the value tells in which
    // direction the last such move went.
    bottomViewPage = 1;
    requestMoveToPage(undoPage);
}

void JOVePubViewController::onPageRedo()
{
    bottomViewPage = 0;
    requestMoveToPage(redoPage);
}

// Like the other request methods, this only passes the wish to the engine and does nothing without
// one. The page members are not touched here, so callers must not expect them to hold the new page
// on return.
void JOVePubViewController::requestMoveToPage(int page)
{
    if (uePubView)
        uePubView->MoveToPage(page);
}

void JOVePubViewController::requestNextPage()
{
    if (uePubView)
        uePubView->MoveToNextPage();
}

void JOVePubViewController::requestPrevPage()
{
    if (uePubView)
        uePubView->MoveToPrevPage();
}

void JOVePubViewController::requestMoveToAnchor(const QString &href)
{
    if (uePubView)
        uePubView->MoveToAnchor(href);
}

void JOVePubViewController::requestMoveToCfi(int spine, const QString &cfi)
{
    if (uePubView)
        uePubView->MoveToCfi(spine, cfi);
}

void JOVePubViewController::requestSearch(const QString &text)
{
    if (uePubView)
        uePubView->Search(text);
}

void JOVePubViewController::requestStopSearch()
{
    if (uePubView)
        uePubView->StopSearch(true);
}

void JOVePubViewController::requestMarkSearchResult(int spine, const QString &start, const QString &end)
{
    if (uePubView)
        uePubView->MarkSearchResult(spine, start, end);
}

void JOVePubViewController::requestUnmarkSearchResult()
{
    if (uePubView)
        uePubView->UnmarkSearchResult();
}

void JOVePubViewController::sidePanelsAfterPageChange()
{
    // Brings the blocking layer and the engine's input block back into line with the panels that
    // are open after a page change. The search panel is kept apart from the others only for
    // reading; either kind is enough to keep both blocks.
    const bool otherPanel = !viewTocSet->isHidden() || !viewAnnoSet->isHidden() || !configMenuView->isHidden();
    const bool searchShown = !viewSearchSet->isHidden();
    if (otherPanel || searchShown)
        restoreSidePanelLayer();
    else
        uBlockActionBaseAlertView->hide();
    // Sent with true or false each time, since a page change may have altered the engine's block:
    // an open panel needs it back and a closed one must not leave it behind.
    if (uePubView)
        uePubView->setPreventInteraction(otherPanel || searchShown);
    if (!viewTocSet->isHidden()) {
        // The page change may have moved the current mark to another entry, so the rows are
        // refilled before the list scrolls to it.
        reloadTocTable();
        if (currentTocRow >= 0 && currentTocRow < tocTableView->rowCount())
            tocTableView->scrollTo(tocTableView->model()->index(currentTocRow, 0));
    }
    searchAfterPageChange();
}

void JOVePubViewController::searchAfterPageChange()
{
    if (chosenHitPage >= 0) {
        // The move to the chosen hit. The panel covers the left of the
        // spread: when the hit is on the left page the panel moves to the
        // right edge, over the other page, and back when it is not.
        const bool hitOnLeft = m_TwoPage && chosenHitPage > 0 && chosenHitPage == leftPageNo && rightPageNo > 0;
        // Used up by this one page change, so the next is taken for the reader's own turn. With
        // pages 10 and 11 shown, a hit on 10 puts the panel on the right and a hit on 11 puts it
        // on the left. Without a right page there is nothing to move over, so the panel goes left.
        chosenHitPage = -1;
        if (hitOnLeft != searchPanelOnRight) {
            searchPanelOnRight = hitOnLeft;
            placeSearchPanel();
        }
        return;
    }
    // The reader closed the panel to read at the hit; turning on leaves it.
    if (searchMarkShown && viewSearchSet->isHidden()) {
        // Cleared together with the unmark request, so that later page turns don't send it again.
        searchMarkShown = false;
        requestUnmarkSearchResult();
    }
}

void JOVePubViewController::setUndoPageUI(int page)
{
    // In two pages the first spread has 0 on its left and page 1 on its right, so a stored page 0
    // is shown to the reader as page 1.
    uPageUndoBtn->setAttributedTitle(
        StringFormat::format(Localized::string(QStringLiteral("ReturnToPage")), page == 0 ? 1 : page), Qt::white);
    // An empty title is what hides a button in layoutHistoryButtons, so setting one title and
    // emptying the other leaves just one of them visible. The layout therefore has to run after
    // both titles are set.
    uPageRedoBtn->setAttributedTitle(QStringLiteral(""), Qt::white);
    layoutHistoryButtons();
}

void JOVePubViewController::setRedoPageUI(int page)
{
    // The counterpart of setUndoPageUI: the redo button gets the title and the undo button loses
    // its own.
    uPageRedoBtn->setAttributedTitle(
        StringFormat::format(Localized::string(QStringLiteral("ReturnToPage")), page == 0 ? 1 : page), Qt::white);
    uPageUndoBtn->setAttributedTitle(QStringLiteral(""), Qt::white);
    layoutHistoryButtons();
}

void JOVePubViewController::layoutHistoryButtons()
{
    // Both buttons are as wide as the longest title the book can give them
    // (its last page), so that no title is cut and the slider between them
    // keeps its place while the reader moves through the book.
    const QFontMetrics metrics(uPageUndoBtn->font());
    // totalPageNo may still be 0 before the pages are known, so the sample title uses at least
    // page 1.
    const QString longest =
        StringFormat::format(Localized::string(QStringLiteral("ReturnToPage")), std::max(totalPageNo, 1));
    int textWidth = metrics.horizontalAdvance(longest);
    // The real titles are measured as well, because digits can differ in width and a lower page
    // number may come out wider than the last one.
    for (const OrvelButton *button : {uPageUndoBtn, uPageRedoBtn})
        textWidth = std::max(textWidth, metrics.horizontalAdvance(button->text()));
    const int w = uBottomView->width();
    // At least 110 wide, and at most a third of the bar unless that is less than 110. A text of
    // 130 in a bar of 600 gives 142, below the cap of 200; a bar of 300 gives 110 whatever the
    // text.
    const int buttonWidth = std::min(std::max(110, textWidth + 12), std::max(110, w / 3));
    uPageUndoBtn->setGeometry(10, 5, buttonWidth, 20);
    uPageRedoBtn->setGeometry(w - 10 - buttonWidth, 5, buttonWidth, 20);
    // A button without a title shows nothing and offers nothing to click.
    for (OrvelButton *button : {uPageUndoBtn, uPageRedoBtn})
        button->setVisible(!button->text().isEmpty());
    // Leaves a gap of 10 beside each button. With a bar of 600 and buttons of 142, the slider runs
    // from 162 to 438, between a left button that ends at 152 and a right one that starts at 448.
    const int sliderX = 20 + buttonWidth;
    uPositionSlider->setGeometry(sliderX, 5, std::max(0, w - 2 * sliderX), 20);
}

// ---------------------------------------------------------------- keys and wheel

void JOVePubViewController::keyDown(QKeyEvent *event)
{
    if (event)
        keyDown(ViewerEvent::fromKeyEvent(event));
}

void JOVePubViewController::keyDown(const ViewerEvent &event)
{
    // An open alert comes before the viewer, so a key meant to answer it does not also turn a
    // page.
    if (passTheKeyEventToAlert(event))
        return;
    switch (event.keyCode) {
    case KeyCodes::Space:
        onNextPage();
        break;
    case KeyCodes::Escape:
        // Escape undoes one layer per press: first an alert, then full screen, then the side
        // panels. The other alerts have taken the key in passTheKeyEventToAlert already, so the
        // one that can still be open here is anchorAlert.
        if (_closeAllAlert() == 0) {
            if (isFullScreen())
                onBtnFullScreen();
            else
                closeSideViews();
        }
        break;
    case KeyCodes::LeftArrow:
    case KeyCodes::RightArrow:
    case KeyCodes::UpArrow:
    case KeyCodes::DownArrow:
    case KeyCodes::PageUp:
    case KeyCodes::PageDown:
        // The viewer's own view has the focus from the start and takes these
        // keys; the engine only watches its pages. Handed on, they turn
        // pages before the reader ever clicks into a page.
        requestPageKey(event.keyCode);
        break;
    default:
        break;
    }
}

void JOVePubViewController::requestPageKey(int keyCode)
{
    if (!uePubView)
        return;
    // The event lives on the stack and is valid only during the call below. It carries no
    // modifiers, so a page key acts the same whatever else was held down.
    QKeyEvent press(QEvent::KeyPress, KeyCodes::qtKey(keyCode), Qt::NoModifier);
    uePubView->performKeyEquivalent(&press);
}

void JOVePubViewController::viewerKeyboard(const Notification &notification)
{
    // A notification without "evt" yields a default-constructed ViewerEvent.
    keyDown(notification.userInfo.value(QStringLiteral("evt")).value<ViewerEvent>());
}

void JOVePubViewController::keyEvent(const QString &keyName)
{
    // Takes key names in place of codes. Unlike in keyDown, ESC goes straight from the alerts to
    // the side panels and leaves full screen alone.
    if (keyName == QLatin1String("ESC")) {
        if (_closeAllAlert() == 0)
            closeSideViews();
    } else if (keyName == QLatin1String("SPACE") || keyName == QLatin1String("RIGHTARROW")) {
        onNextPage();
    } else if (keyName == QLatin1String("LEFTARROW")) {
        onPrevPage();
    }
}

bool JOVePubViewController::passTheKeyEventToAlert(const ViewerEvent &event)
{
    // This alert is of another class than the ones below and takes a Qt key event. sendEvent
    // delivers it before returning, so an event on the stack is enough. The key counts as used
    // whatever the alert makes of it.
    if (searchResultAlert) {
        const Qt::Key key = KeyCodes::qtKey(event.keyCode);
        QKeyEvent press(QEvent::KeyPress, key, KeyCodes::qtModifiers(event.modifierFlags), event.characters);
        QApplication::sendEvent(searchResultAlert.data(), &press);
        return true;
    }
    // The first open alert in this order takes the key and the rest do not see it.
    for (ViewerAlert *alert : {allReadAlert.data(), firstPageAlert.data(), lastPageNextBookAlert.data(),
                               loadAlert.data(), deleteBookmarkAlert.data(), selectionDeleteAlert.data(),
                               deleteAllAlert.data()}) {
        if (alert) {
            // The answer may close the alert, so the raw pointer is not used after this call;
            // restoreLayerAfterAnswer looks at the members instead.
            alert->keyDown(event);
            restoreLayerAfterAnswer();
            return true;
        }
    }
    return false;
}

bool JOVePubViewController::anyViewerAlertShown() const
{
    // searchResultAlert is not part of this test; alertButtonReturn checks that one itself before
    // it restores the layer.
    return allReadAlert || firstPageAlert || lastPageNextBookAlert || loadAlert || deleteBookmarkAlert ||
           selectionDeleteAlert || deleteAllAlert || anchorAlert;
}

void JOVePubViewController::restoreLayerAfterAnswer()
{
    // Closing an alert hides the blocking layer; an open side panel needs it
    // back, by key or by mouse alike.
    if (!anyViewerAlertShown())
        restoreSidePanelLayer();
}

int JOVePubViewController::_closeAllAlert()
{
    // The count tells Escape whether it has done its work: only at 0 do keyDown and keyEvent go on
    // to full screen or the side panels.
    int closed = 0;
    for (QPointer<ViewerAlert> *alert : {&allReadAlert, &lastPageNextBookAlert, &firstPageAlert}) {
        if (*alert) {
            dropAlert(*alert, uBlockActionBaseAlertView);
            ++closed;
        }
    }
    if (searchResultAlert) {
        // doCommandBySelector disabled the field when it raised this alert. Dropped without an
        // answer, the alert reports nothing back, so the field is enabled here.
        uSearchTabSearchTextField->setEnabled(true);
        dropAlert(searchResultAlert, uBlockActionBaseAlertView);
        ++closed;
    }
    if (anchorAlert) {
        // The anchor belongs to the question the alert asked and is forgotten with it.
        selectedAnchor = nullptr;
        dropAlert(anchorAlert, uBlockActionBaseAlertView);
        ++closed;
    }
    for (QPointer<ViewerAlert> *alert : {&loadAlert, &deleteBookmarkAlert, &selectionDeleteAlert, &deleteAllAlert}) {
        if (*alert) {
            dropAlert(*alert, uBlockActionBaseAlertView);
            ++closed;
        }
    }
    // A side panel that is still open keeps its blocking layer.
    restoreSidePanelLayer();
    return closed;
}

void JOVePubViewController::mouseScrollWheel(const Notification &)
{
    // The engine view turns pages with the wheel itself.
}

// ---------------------------------------------------------------- search panel

void JOVePubViewController::onSearchPress()
{
    // Takes away the message left by the previous search before the panel is either opened or
    // closed.
    uSearchStateLb->hide();
    closeOtherViews(3);
    if (!viewSearchSet->isHidden()) {
        closeSearchView();
        return;
    }
    // A fresh panel (its results went when it closed) opens at the left.
    if (searchPanelOnRight) {
        // Put back at the left before it is shown, so the panel does not appear on the right first
        // and then jump.
        searchPanelOnRight = false;
        placeSearchPanel();
    }
    showSidePanel(viewSearchSet);
    uSearchTabSearchTextField->setFocus();
    if (uePubView)
        uePubView->setPreventInteraction(true);
}

void JOVePubViewController::closeSearchView()
{
    hideSidePanel(viewSearchSet);
    if (uePubView)
        uePubView->setPreventInteraction(false);
    // The search is stopped before the list is emptied, as a running one would go on adding hits
    // through OnSearchStatus.
    requestStopSearch();
    // The chosen hit stays marked for the reader to read at; the next page
    // turn takes the mark away.
    m_arrSearchDatas.clear();
    searchResultModel->reload();
}

void JOVePubViewController::onSearchTabSearchCancel()
{
    // Goes further than closing the panel: the mark in the page is removed at once and the typed
    // text is emptied, while the panel stays open for another word.
    requestStopSearch();
    requestUnmarkSearchResult();
    // The mark is already gone, so searchAfterPageChange must not ask for its removal a second
    // time.
    searchMarkShown = false;
    m_arrSearchDatas.clear();
    uSearchTabSearchTextField->setText(QStringLiteral(""));
    searchResultModel->reload();
}

bool JOVePubViewController::doCommandBySelector(QWidget *control, const QString &selector)
{
    // Returns false on every path, so the result does not tell a caller whether a search was
    // started.
    if (control != uSearchTabSearchTextField)
        return false;
    if (selector != QLatin1String("insertNewline:"))
        return false;
    const QString text = uSearchTabSearchTextField->text();
    uSearchStateLb->show();
    // A search needs at least two UTF-16 units: "a" raises the alert below, "ab" goes to the
    // engine.
    if (text.size() > 1) {
        uSearchStateLb->setText(Localized::string(QStringLiteral("SearchingText")));
        // Kept apart from the field, because the rows are painted with this word while the reader
        // may already be typing another.
        m_searchedKeyword = text;
        requestSearch(text);
        return false;
    }
    // With the field disabled, another Return can't raise a second alert over the first.
    uSearchTabSearchTextField->setEnabled(false);
    uBlockActionBaseAlertView->show();
    uBlockActionBaseAlertView->raise();
    if (searchResultAlert)
        dropAlert(searchResultAlert, uBlockActionBaseAlertView);
    // dropAlert hides the layer that both alerts share, so it is shown again before the new alert
    // is placed on it.
    uBlockActionBaseAlertView->show();
    searchResultAlert = OrvelAccountMagamentAlert::initWithNibName(
        QStringLiteral("OrvelAccountMagamentAlert"), uBlockActionBaseAlertView, false, false, true, QString(),
        Localized::string(QStringLiteral("appTitle")), Localized::string(QStringLiteral("Input2CharText")), QString(),
        QStringLiteral("popup_icon_question"));
    if (searchResultAlert)
        searchResultAlert->setDelegate(static_cast<OrvelAccountMagamentAlertDelegate *>(this));
    return false;
}

void JOVePubViewController::alertButtonReturn(qint64 code)
{
    // The handlers run before the layer is looked at below, so that check sees whether the search
    // alert is gone. An unknown code leads to that check alone.
    switch (code) {
    case OrvelAccountMagamentAlert::Yes:
        alertYesButtonReturn();
        break;
    case OrvelAccountMagamentAlert::No:
        alertOtherReturn();
        break;
    case OrvelAccountMagamentAlert::Confirm:
        alertConfirmReturn();
        break;
    default:
        break;
    }
    // The search panel stays open under the answered alert.
    if (!searchResultAlert)
        restoreSidePanelLayer();
}

void JOVePubViewController::OnSearchStart()
{
    // Hits of the previous search go before the first batch of the new one comes in.
    m_arrSearchDatas.clear();
    searchResultModel->reload();
}

void JOVePubViewController::OnSearchStatus(int, int, const QList<std::shared_ptr<JOVePubSearchItem>> &result)
{
    // Hits arrive in batches and the model is told the index of the first new row. With 30 hits
    // held and 12 more arriving, appended(30) announces rows 30 to 41, and the rows already listed
    // need no reload.
    const int before = int(m_arrSearchDatas.size());
    m_arrSearchDatas.append(result);
    searchResultModel->appended(before);
    uSearchStateLb->show();
    uSearchStateLb->setText(Localized::string(QStringLiteral("SearchingText")));
}

void JOVePubViewController::OnSearchEnd()
{
    uSearchStateLb->show();
    // The hits speak for themselves, so the label stays only to say that nothing was found.
    if (!m_arrSearchDatas.isEmpty())
        uSearchStateLb->hide();
    else
        uSearchStateLb->setText(Localized::string(QStringLiteral("SearchNotResultText")));
    searchResultModel->reload();
}

void JOVePubViewController::OnSearchMenuSelected(const QString &text)
{
    // An open panel stays open and searches the newly selected text.
    if (viewSearchSet->isHidden())
        onSearchPress();
    // The selected text goes to the engine directly, past the length test that a typed word has to
    // pass. The keyword is stored here too, as the rows are painted with it.
    uSearchTabSearchTextField->setText(text);
    m_searchedKeyword = text;
    requestSearch(text);
}

JOVePubSearchTabTableCell *JOVePubViewController::makeSearchTableViewcell(int row)
{
    if (row < 0 || row >= m_arrSearchDatas.size())
        return nullptr;
    // Made at the first need and kept for all rows. It stays hidden because it serves only as a
    // template for painting, and searchTableView, its parent, deletes it.
    if (!m_searchCell) {
        m_searchCell = new JOVePubSearchTabTableCell(QRect(0, 0, 320, 40), searchTableView);
        m_searchCell->setIdentifier(SearchCellIdentifier);
        m_searchCell->hide();
    }
    // A null hit still gets a row, with empty text and page 0, so row numbers keep matching the
    // list.
    const auto &hit = m_arrSearchDatas.at(row);
    // The list paints its rows again whenever it likes: each row keeps the
    // word its search was started with, whatever the field holds now.
    m_searchCell->setSearchResultText(hit ? hit->Text() : QString(), hit ? hit->PageNo().toInt() : 0,
                                      m_searchedKeyword);
    return m_searchCell;
}

// ---------------------------------------------------------------- page slider

void JOVePubViewController::pageSlidingDidStart(JOVPageSlider *slider)
{
    if (m_bPrepareContent)
        return;
    // An indicator left from a slide that did not end properly is removed first, so there is never
    // more than one.
    if (pageIndicator) {
        pageIndicator->hide();
        pageIndicator->deleteLater();
        pageIndicator = nullptr;
    }
    pageIndicator = EpubViewerPageIndicator::initWithNibName(QStringLiteral("EpubViewerPageIndicator"), rootView);
    if (pageIndicator && slider) {
        // The indicator is a child of rootView while the slider sits inside the bar, so the
        // positions are converted to rootView's coordinates before it is centred over the slider.
        const QRect c(slider->mapTo(rootView, QPoint(0, 0)), slider->size());
        const QWidget *bar = slider->parentWidget();
        const int barTop = bar ? bar->mapTo(rootView, QPoint(0, 0)).y() : c.y();
        // Its bottom edge lies 6 points inside the top of the bar.
        pageIndicator->setGeometry(int(c.x() + (c.width() - EpubViewerPageIndicator::kStartWidth) * 0.5),
                                   barTop + 6 - pageIndicator->height(), EpubViewerPageIndicator::kStartWidth,
                                   pageIndicator->height());
        pageIndicator->show();
        pageIndicator->raise();
    }
    // The page the slide starts from becomes the target of the undo button.
    undoPage = leftPageNo;
    // valueChanged overwrites currentPageNo at every step, so the true page is kept for endSlide
    // to restore when no move follows.
    m_currentPageBeforeSlide = currentPageNo;
}

void JOVePubViewController::valueChanged(JOVPageSlider *slider)
{
    if (m_bPrepareContent || !slider)
        return;
    const int v = slider->value();
    // In two pages the release lands on the spread that holds v, whose left
    // page is even: the preview names that spread and its chapter.
    const int left = m_TwoPage ? v - v % 2 : v;
    // Two-page examples: v = 7 gives left 6 and right 7, v = 8 gives 8 and 9, and v = 1 gives 0
    // and 1.
    const int right = left + 1;
    // Stays null while the pages are being counted or when the page lies before the first entry;
    // the indicator then gets an empty title.
    QString title;
    // While the pages are counted the slider runs over shares of the book,
    // which no contents entry's page stands for.
    if (!m_countingPages)
        tocRowForPage(m_TwoPage && left < 1 ? right : left, &title);
    if (pageIndicator) {
        pageIndicator->setPageTitleString(title.isNull() ? QStringLiteral("") : title);
        // Only pages that exist are named. In a book of 8 pages, v = 7 shows "6-7", v = 1 shows
        // "1" because there is no page 0, and v = 8 shows "8" because 9 is past the end.
        QString info;
        if (!m_TwoPage)
            info = StringFormat::format(QStringLiteral("%d"), v);
        else if (left < 1)
            info = StringFormat::format(QStringLiteral("%d"), right);
        else if (right > totalPageNo)
            info = StringFormat::format(QStringLiteral("%d"), left);
        else
            info = StringFormat::format(QStringLiteral("%d-%d"), left, right);
        pageIndicator->setPageInfoString(info);
        pageIndicator->setPageWholeString(StringFormat::format(QStringLiteral("/ %d"), totalPageNo));
        const double x = EpubViewerPageIndicator::xForValue(v, totalPageNo, slider->width(), slider->x());
        const QWidget *bar = slider->parentWidget();
        const int barTop = bar ? bar->mapTo(rootView, QPoint(0, 0)).y() : slider->y();
        pageIndicator->setGeometry(int(x), barTop + 6 - EpubViewerPageIndicator::kHeight,
                                   EpubViewerPageIndicator::kWidth, EpubViewerPageIndicator::kHeight);
    }
    // From here on currentPageNo follows the knob and not the page on screen, until a page report
    // or endSlide sets it right.
    currentPageNo = v;
    // When the release itself changes the value, the slide ends here. endSlide clears
    // pageIndicator, so a pageSlidingDidFinish that follows returns at its check and the move is
    // not requested twice.
    if (slider->isReleasing())
        endSlide(slider);
}

void JOVePubViewController::pageSlidingDidFinish(JOVPageSlider *slider)
{
    // Covers a release that brought no last value change. A missing indicator means that the slide
    // has already ended or never began.
    if (m_bPrepareContent || !pageIndicator)
        return;
    endSlide(slider);
}

// Nothing to do here: the preview follows the knob through valueChanged, which is connected to
// readerChangedValue.
void JOVePubViewController::pageSliding(JOVPageSlider *) {}

void JOVePubViewController::endSlide(JOVPageSlider *slider)
{
    const int page = slider->value();
    if (isPageShown(page)) {
        // Let go on the page already shown: there is nothing to move to. The
        // engine blocks the pages' own input at every move and only a page
        // report lifts the block, which a move to the shown page never
        // sends: the wheel and the page's keys and selection would stay
        // dead. The knob and the contents mark return to the shown page,
        // as the report would have put them.
        const QSignalBlocker quiet(slider);
        // The slider's signals are blocked until the end of this branch, so setting the value
        // can't lead back into valueChanged. With pages 10 and 11 shown and the knob let go on 11,
        // it returns to 10 and no move is requested.
        slider->setValue(leftPageNo);
        slider->update();
        currentPageNo = m_currentPageBeforeSlide;
    } else {
        requestMoveToPage(page);
    }
    // The same value that redo leaves, since a slide too is a move that undo can take back to
    // undoPage.
    bottomViewPage = 0;
    if (pageIndicator) {
        pageIndicator->hide();
        pageIndicator->deleteLater();
        pageIndicator = nullptr;
    }
}

// A negative leftPageNo means that no page is shown yet, so nothing matches and a move is
// requested. In two pages either side counts: with 0 and 1 shown, page 1 matches as the right
// page. A right page of 0 or less stands for none.
bool JOVePubViewController::isPageShown(int page) const
{
    if (leftPageNo < 0)
        return false;
    return page == leftPageNo || (m_TwoPage && rightPageNo > 0 && page == rightPageNo);
}
