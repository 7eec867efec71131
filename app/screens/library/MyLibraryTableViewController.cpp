/*
 * Runs the library's list: it fills a table with one row per book, turns raw mouse events on the
 * table's viewport into clicks, double clicks and drags, and reports the marked books to its
 * delegate. A reload goes through resetList, which drops the open row and the marks, and then
 * initTableView, which rebuilds the rows; the pool calls back for each cell and its decoration.
 * The open row is known from isSelected_, isDetail_ and m_PrevSelectedRow_ together, the marks
 * from two parallel lists. Row widgets come and go with scrolling, so that state lives here and is
 * painted onto a row when it is made.
 */
#include "MyLibraryTableViewController.h"

#include "ColorPalette.h"
#include "CoreBookInfo.h"
#include "EbookPurchaseListTableView.h"
#include "MyLibraryListTableCellView.h"
#include "MyLibraryProcess.h"
#include "OrvelCollectionViewModel.h"
#include "RowWidgetPool.h"
#include "TarnoTableRowView.h"

#include <QApplication>
#include <QDrag>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>

MyLibraryTableViewController::MyLibraryTableViewController(QWidget *parentWidget) : QObject(parentWidget)
{
    tableView_ = new EbookPurchaseListTableView(parentWidget);
    tableView_->setObjectName(QStringLiteral("tableView"));
    model_ = new OrvelCollectionViewModel(this);
    tableView_->setModel(model_);
    tableView_->horizontalHeader()->hide();
    tableView_->verticalHeader()->hide();
    tableView_->horizontalHeader()->setStretchLastSection(true);
    tableView_->verticalHeader()->setDefaultSectionSize(kRowHeight);
    tableView_->verticalHeader()->setMinimumSectionSize(1);
    tableView_->setShowGrid(false);
    // Marks are kept in selectedCellList_, not in Qt's selection model, so Qt must not draw a
    // selection of its own.
    tableView_->setSelectionMode(QAbstractItemView::NoSelection);
    tableView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableView_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    tableView_->setFocusPolicy(Qt::NoFocus); // the screen takes the keys
    tableView_->setDragEnabled(false);       // drags start here, in edit mode only
    tableView_->setAcceptDrops(true);
    tableView_->setFrameShape(QFrame::NoFrame);
    QPalette pal = tableView_->palette();
    pal.setColor(QPalette::Base, colorWithHexValue(0x0A1420, 1.0));
    tableView_->setPalette(pal);
    viewport_ = tableView_->viewport();
    viewport_->installEventFilter(this);
    pool_ = new RowWidgetPool(tableView_, this, this);
    // The default opener; setBookOpener replaces it, and cells made later are given whatever
    // opener is set at that time.
    opener_ = [](const QString &uniqueId) { MyLibraryProcess::sharedMyLibraryProcess().openBook(uniqueId, {}); };
}

MyLibraryTableViewController::~MyLibraryTableViewController()
{
    // The table may already be gone, since its owner can delete it before this controller; the
    // guarded pointer is null then.
    if (tableView_)
        tableView_->viewport()->removeEventFilter(this);
    // The pool is still alive here and would otherwise keep calling a data source that is being
    // destroyed.
    if (pool_)
        pool_->setDataSource(nullptr);
}

// ---- reloads ---------------------------------------------------------------

void MyLibraryTableViewController::initTableView()
{
    // Through an empty table, so that every row starts at its collapsed height.
    model_->resetCount(0);
    model_->resetCount(bookList_.size());
    tableView_->doItemsLayout(); // scroll range and row positions now, not at the next paint
    tableView_->verticalScrollBar()->setValue(0);
    pool_->refresh();
}

// Common part of both reloads. Row numbers mean nothing in a new list, so the open row, the marks
// and the remembered row all go before the new rows are made.
void MyLibraryTableViewController::resetList(const QList<std::shared_ptr<CoreBookInfo>> &list)
{
    isSelected_ = false;
    isDetail_ = false;
    // Emptied in place, not replaced: the delegate was handed this same list and has to see it
    // change.
    selectedCellList_->clear();
    selectedCellIndexList_.clear();
    bookList_ = list;
    m_PrevSelectedRow_ = -1;
    // Select-all covers every entry exactly once, whichever rows get made.
    if (isEditMode_ && isAllSelected_) {
        for (int row = 0; row < bookList_.size(); ++row) {
            selectedCellList_->append(bookList_.at(row));
            selectedCellIndexList_.append(QString::number(row));
        }
    }
    // Comes after the selection is complete, because making the rows asks isMarked and heightOfRow
    // for their state.
    initTableView();
    if (isEditMode_)
        reportSelection();
}

// Shows a shelf's top level. While the process is in set mode the set is handed to the delegate
// instead, which can show its volumes through setListReloadData, where this check is not made.
void MyLibraryTableViewController::reloadData(const QList<std::shared_ptr<CoreBookInfo>> &list)
{
    resetList(list);
    auto &process = MyLibraryProcess::sharedMyLibraryProcess();
    if (process.isSetMode()) {
        if (delegate_)
            delegate_->setBookList(process.setBookInfo());
        return;
    }
    const auto set = process.setBookInfo();
    if (!set)
        return;
    for (int row = 0; row < bookList_.size(); ++row) {
        // A set that was just left is found by its id and scrolled into view, then forgotten so
        // that the next reload does not scroll again. Without a match it stays stored for a later
        // reload.
        if (bookList_.at(row) && bookList_.at(row)->uniqueId == set->uniqueId) {
            process.setSetBookInfo(nullptr);
            tableView_->scrollTo(model_->index(row, 0), QAbstractItemView::EnsureVisible);
            // The scroll has changed which rows are in view, and those need widgets.
            pool_->refresh();
            return;
        }
    }
}

void MyLibraryTableViewController::setListReloadData(const QList<std::shared_ptr<CoreBookInfo>> &volumes)
{
    resetList(volumes);
}

// ---- modes -----------------------------------------------------------------

void MyLibraryTableViewController::editeMode(bool on)
{
    // Clicks in edit mode mark rows and never open them, so a detail left open could not be closed
    // by a click.
    if (on && !isEditMode_)
        closeDetailView(m_PrevSelectedRow_);
    isEditMode_ = on;
}

void MyLibraryTableViewController::allSelecteMode(bool on)
{
    // Takes effect at the next resetList, which fills the marks when edit mode is on too; the
    // marks present now stay as they are.
    isAllSelected_ = on;
}

void MyLibraryTableViewController::disSelect()
{
    closeDetailView(m_PrevSelectedRow_);
    // closeDetailView keeps the remembered row when it is given a row number, so it is cleared
    // here.
    m_PrevSelectedRow_ = -1;
}

// ---- rows ------------------------------------------------------------------

int MyLibraryTableViewController::heightOfRow(int row) const
{
    // With row 2 open, rows 0 and 1 take 80 each and row 2 takes 335, so row 3 starts at 495.
    return isSelected_ && isDetail_ && row == m_PrevSelectedRow_ ? kOpenRowHeight : kRowHeight;
}

bool MyLibraryTableViewController::isMarked(int row) const
{
    // Compares the shared pointers, not the ids: another record object with the same uniqueId does
    // not count as marked.
    return row >= 0 && row < bookList_.size() && selectedCellList_->contains(bookList_.at(row));
}

MyLibraryListTableCellView *MyLibraryTableViewController::cellAtRow(int row) const
{
    return qobject_cast<MyLibraryListTableCellView *>(pool_->viewAtRow(row));
}

QWidget *MyLibraryTableViewController::rowWidgetPoolViewForRow(RowWidgetPool *pool, int row)
{
    if (row < 0 || row >= bookList_.size() || !bookList_.at(row))
        return nullptr;
    // The pool may hand back a cell that showed another book, so the delegate, opener and book are
    // set again below for reused and new cells alike.
    auto *cell = qobject_cast<MyLibraryListTableCellView *>(
        pool->makeViewWithIdentifier(MyLibraryListTableCellView::kIdentifier));
    if (!cell) {
        cell = new MyLibraryListTableCellView;
        cell->setObjectName(MyLibraryListTableCellView::kIdentifier);
    }
    cell->setDelegate(this);
    cell->setBookOpener(opener_);
    cell->initWithBookInfo(bookList_.at(row), false);
    // The open row keeps its detail when it scrolls back into view.
    if (isSelected_ && isDetail_ && row == m_PrevSelectedRow_)
        cell->initWithBookInfo(bookList_.at(row), true);
    return cell;
}

void MyLibraryTableViewController::rowWidgetPoolDidAddRowView(RowWidgetPool *, TarnoTableRowView *rowView, int row)
{
    rowView->setAlternatingNo(row % 2);
    rowView->setSelected(false);
    // Marks are drawn from the selection; making a row never changes it.
    rowView->setEditeModeCell(isEditMode_);
    rowView->setSelectedCell(isEditMode_ && isMarked(row));
}

// ---- clicks ----------------------------------------------------------------

void MyLibraryTableViewController::tableViewSelectedCell(int row)
{
    if (row < 0 || row >= bookList_.size())
        return;
    if (!isEditMode_) {
        showDetailView(row);
        return;
    }
    const auto record = bookList_.at(row);
    const QString indexText = QString::number(row);
    const bool wasMarked = isMarked(row);
    if (wasMarked) {
        // Both lists change together, since the drag data is written from the row numbers and the
        // report from the books.
        selectedCellList_->removeAll(record);
        selectedCellIndexList_.removeAll(indexText);
    } else {
        selectedCellList_->append(record);
        selectedCellIndexList_.append(indexText);
    }
    // A row out of view has no widget; it gets its mark from isMarked when it is made.
    if (TarnoTableRowView *rowView = pool_->rowViewAtRow(row)) {
        rowView->setEditeModeCell(true);
        rowView->setSelectedCell(!wasMarked);
    }
    reportSelection();
}

// Opens a row, or closes it when it is the remembered one. With row 3 open, a click on 3 closes it
// and leaves nothing remembered; a click on 5 closes 3 and then opens 5.
void MyLibraryTableViewController::showDetailView(int row)
{
    if (row < 0 || row >= bookList_.size())
        return;
    // Runs once after a delete request. If neither the book nor the set it belongs to is in the
    // list any more, the remembered row is dropped, so that no unrelated row is closed in its
    // place.
    if (deleteBookInfo_) {
        bool found = false;
        for (const auto &entry : bookList_)
            if (entry && (entry->uniqueId == deleteBookInfo_->parentCode || entry->uniqueId == deleteBookInfo_->uniqueId))
                found = true;
        if (!found)
            m_PrevSelectedRow_ = -1; // the row it named belonged to a list that has changed
        deleteBookInfo_.reset();
    }
    if (m_PrevSelectedRow_ != -1) {
        const int previous = m_PrevSelectedRow_;
        closeDetailView(previous);
        if (previous == row) {
            m_PrevSelectedRow_ = -1;
            return;
        }
    }
    isSelected_ = true;
    isDetail_ = true;
    const auto record = bookList_.at(row);
    if (TarnoTableRowView *rowView = pool_->rowViewAtRow(row))
        rowView->setSelected(false);
    // The cell asks the store for the book's reading state as it builds the detail.
    m_PrevSelectedRow_ = row;
    if (MyLibraryListTableCellView *cell = cellAtRow(row)) {
        cell->initWithBookInfo(record, true);
        cell->arrow->show();
        cell->bottomLine->hide();
    }
    // The row grows first, so that revealRow works with the open height.
    pool_->setRowHeight(row, kOpenRowHeight);
    pool_->revealRow(row);
}

void MyLibraryTableViewController::closeDetailView(int row)
{
    isSelected_ = false;
    isDetail_ = false;
    // -1 stands for the remembered row and also forgets it. A real row number leaves
    // m_PrevSelectedRow_ alone, which lets showDetailView compare it with the clicked row
    // afterwards.
    const int target = row == -1 ? m_PrevSelectedRow_ : row;
    if (target < 0 || target >= bookList_.size())
        return;
    if (TarnoTableRowView *rowView = pool_->rowViewAtRow(target))
        rowView->setSelected(false);
    if (MyLibraryListTableCellView *cell = cellAtRow(target)) {
        cell->setDetailBackgroundView->hide();
        cell->detailBackgroundView->hide();
        cell->arrow->hide();
        cell->bottomLine->show();
    }
    pool_->setRowHeight(target, kRowHeight);
    if (row == -1)
        m_PrevSelectedRow_ = -1;
}

void MyLibraryTableViewController::doubleClick(int row)
{
    // The first click of the pair may have opened the detail, so it is closed again. Below the
    // last row the number is -1, which closes whatever row is remembered.
    closeDetailView(row);
    if (row < 0 || row >= bookList_.size() || isEditMode_)
        return;
    const auto record = bookList_.at(row);
    if (!record)
        return;
    if (record->isGroupRoot()) {
        MyLibraryProcess::sharedMyLibraryProcess().setSetBookInfo(record);
        // The delegate is about to show another list, in which this row number would name a
        // different entry.
        m_PrevSelectedRow_ = -1;
        if (delegate_)
            delegate_->setBookList(record);
        return;
    }
    openBook(record);
}

void MyLibraryTableViewController::openBook(const std::shared_ptr<CoreBookInfo> &book)
{
    if (isEditMode_ || !book)
        return;
    if (opener_)
        opener_(book->uniqueId);
}

void MyLibraryTableViewController::deleteBook(const std::shared_ptr<CoreBookInfo> &book)
{
    // Kept before the delegate is told, for the check in showDetailView after the list has
    // changed.
    deleteBookInfo_ = book;
    if (delegate_)
        delegate_->deleteBookMyLibraryTableViewController(book, this);
}

void MyLibraryTableViewController::reportSelection()
{
    if (delegate_)
        delegate_->selectedCell(selectedCellList_);
}

// ---- drag and drop ---------------------------------------------------------

QMimeData *MyLibraryTableViewController::tableViewWriteRowsToPasteboard()
{
    if (!isEditMode_ || selectedCellList_->isEmpty())
        return nullptr;
    // The rows of the marked books; the sidebar moves the screen's selection
    // and reads nothing from here.
    auto *data = new QMimeData;
    // Row numbers in the order they were marked: row 4 and then row 0 gives "4,0".
    data->setData(kDragType, selectedCellIndexList_.join(QLatin1Char(',')).toUtf8());
    reportSelection();
    return data;
}

bool MyLibraryTableViewController::tableViewAcceptDrop(const QMimeData *data) const
{
    // Marked rows dropped back on the list stay where they are.
    return data && (data->hasFormat(kDragType) || data->hasFormat(QStringLiteral("BookInfo")));
}

void MyLibraryTableViewController::startDrag()
{
    QMimeData *data = tableViewWriteRowsToPasteboard();
    if (!data)
        return;
    // Qt takes over the drag object and its data once the drag has been started.
    auto *drag = new QDrag(tableView_);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
}

bool MyLibraryTableViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (!tableView_ || !viewport_ || watched != viewport_)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            pressed_ = true;
            pressPoint_ = mouse->position().toPoint();
        }
        return true;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The distance is the sum of both directions: with a start distance of 10, a move of 6
        // across and 4 down begins a drag, one of 5 and 4 does not.
        if (pressed_ && isEditMode_ && (mouse->buttons() & Qt::LeftButton) &&
            (mouse->position().toPoint() - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
            // Cleared before the drag, which runs its own event loop until the drop; a release
            // arriving later must not count as a click.
            pressed_ = false;
            startDrag();
        }
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const bool wasPressed = pressed_;
        pressed_ = false;
        if (mouse->button() != Qt::LeftButton)
            return true;
        if (swallowRelease_) {
            swallowRelease_ = false;
            return true;
        }
        // The click takes effect on release, so that a press can still become a drag. Below the
        // last row rowAt gives -1, which tableViewSelectedCell ignores.
        if (wasPressed)
            tableViewSelectedCell(tableView_->rowAt(mouse->position().toPoint().y()));
        return true;
    }
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            // Qt sends press, release, double click, release. The first release has already acted
            // as a click; this flag marks the last one as part of the double click.
            swallowRelease_ = true;
            doubleClick(tableView_->rowAt(mouse->position().toPoint().y()));
        }
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // A drag enter event derives from the drag move event, so one cast serves both.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (tableViewAcceptDrop(drag->mimeData()))
            drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (tableViewAcceptDrop(drop->mimeData()))
            drop->acceptProposedAction();
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
