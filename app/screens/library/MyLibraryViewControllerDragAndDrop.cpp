// The library's drag and drop: user shelves reordered, and books dropped on a shelf to move there.
#include "MyLibraryViewController.h"

#include "ColorPalette.h"
#include "CoreBookShelfItem.h"
#include "CoreDataManager.h"
#include "EbookPurchaseListTableView.h"
#include "MyLibraryKCollectionViewController.h"
#include "MyLibraryTableViewController.h"
#include "OrvelCollectionView.h"

#include <QApplication>
#include <QDrag>
#include <QFrame>
#include <QMimeData>
#include <QMouseEvent>
#include <QTableView>

// ---- dragging shelves and dropping books ----------------------------------

namespace {

// The same name is used to write a shelf drag and to recognise it at the drop.
const QString kBookshelfItemType = QStringLiteral("BookshelfItem");

} // namespace

// Shelves can be dragged only in edit mode and outside a set. A null result tells
// handleShelfTableDrag to start no drag.
QMimeData *MyLibraryViewController::tableViewWriteRowsWithIndexes(QTableView *table, const QList<int> &rows)
{
    if (table != userBookshelfTableView || !isUserTableViewEditMode_ || isSetBookMode_ || rows.isEmpty())
        return nullptr;
    // A plain row number; the drop checks it against the shelves it finds then.
    auto *data = new QMimeData;
    // Only the first row is carried, as decimal text: row 2 travels as "2".
    data->setData(kBookshelfItemType, QByteArray::number(rows.first()));
    return data;
}

bool MyLibraryViewController::tableViewValidateDrop(QTableView *) const
{
    // The answer is the same for every table. Which row may take what is settled at the drop.
    return !isSetBookMode_;
}

bool MyLibraryViewController::tableViewAcceptDrop(QTableView *table, const QObject *source, const QMimeData *data,
                                                  qint64 row)
{
    // The source is null when a drag comes from another application, so such a drag ends here.
    if (isSetBookMode_ || !source || !table)
        return false;
    const bool userShelfTable = table == userBookshelfTableView;
    if (!userShelfTable && table != basicBookshelvesTableView)
        return false;
    auto &manager = CoreDataManager::sharedInstance();
    const auto &shelves = manager.GetUserBookShelfList();
    // The source decides what is being dragged: this table means a shelf, the two book views below
    // mean books.
    if (source == userBookshelfTableView) {
        // A shelf dragged within its own table.
        if (!userShelfTable || !data || !data->hasFormat(kBookshelfItemType))
            return false;
        bool ok = false;
        // The text may not be a number, and the row may be gone by now, so both are checked before
        // it is used. The target row has no upper check, because reorderBookShelf cuts it to the
        // last place.
        const qint64 from = data->data(kBookshelfItemType).toLongLong(&ok);
        if (!ok || from < 0 || from >= shelves.size() || row < 0)
            return false;
        return reorderBookShelf(from, row);
    }
    const bool fromGrid = collecionViewKController_ && source == collecionViewKController_->bookshelfCollectionView();
    const bool fromList = tableViewController_ && source == tableViewController_->tableView();
    if (!fromGrid && !fromList)
        return false; // nothing is read from a drag of anyone else
    std::shared_ptr<CoreBookShelfItem> target;
    if (userShelfTable) {
        // Books need a real shelf under them. The row below the last one, which is fine for a
        // shelf, is refused here, and so is the shelf they already stand on.
        if (row < 0 || row >= shelves.size() || row == selectedUserBookShelfIndex_)
            return false;
        target = shelves.at(row);
    } else {
        // The default shelf takes books only while a user shelf is shown. At -1 it is the shelf
        // shown itself.
        if (row < 0 || selectedUserBookShelfIndex_ < 0)
            return false;
        target = manager.GetDefaultBookShlef();
    }
    // What moves is the current selection, and the drag's data is not read. True therefore means
    // the drop was taken, not that each book has moved.
    moveSelection(shownShelf(), target);
    return true;
}

// Finds the row to mark while books hover, without changing anything. -1 means no mark, and this
// is also the answer for a dragged shelf, whose source is neither book view.
int MyLibraryViewController::bookDropRow(QTableView *table, const QObject *source, const QPoint &point) const
{
    const bool fromGrid = collecionViewKController_ && source == collecionViewKController_->bookshelfCollectionView();
    const bool fromList = tableViewController_ && source == tableViewController_->tableView();
    if (isSetBookMode_ || !table || (!fromGrid && !fromList))
        return -1;
    const int row = table->rowAt(point.y());
    if (row < 0)
        return -1;
    // The shelf shown takes no drop (as tableViewAcceptDrop refuses it).
    if (table == userBookshelfTableView)
        return row == selectedUserBookShelfIndex_ ? -1 : row;
    return table == basicBookshelvesTableView && selectedUserBookShelfIndex_ >= 0 ? row : -1;
}

// One frame serves both tables and is made at its first use. A null table or a negative row hides
// it.
void MyLibraryViewController::markDropShelf(QTableView *table, int row)
{
    if (!table || row < 0) {
        if (dropShelfMarker_)
            dropShelfMarker_->hide();
        return;
    }
    if (!dropShelfMarker_) {
        // A frame only, over the row: the shelf's name and count stay readable
        // under it, and the pointer passes through to the table.
        auto *frame = new QFrame(table->viewport());
        frame->setObjectName(QStringLiteral("dropShelfMarker"));
        frame->setFrameShape(QFrame::Box);
        frame->setFrameShadow(QFrame::Plain);
        frame->setLineWidth(2);
        QPalette palette = frame->palette();
        palette.setColor(QPalette::WindowText, colorWithHexValue(0x4FB3FF, 1.0));
        frame->setPalette(palette);
        frame->setAttribute(Qt::WA_TransparentForMouseEvents);
        dropShelfMarker_ = frame;
    }
    // The row's position is counted within the viewport, so the frame has to be a child of the
    // right one. A new parent hides a widget, which is why show() follows even for a frame already
    // in use.
    if (dropShelfMarker_->parentWidget() != table->viewport())
        dropShelfMarker_->setParent(table->viewport());
    dropShelfMarker_->setGeometry(0, table->rowViewportPosition(row), table->viewport()->width(), table->rowHeight(row));
    dropShelfMarker_->raise();
    dropShelfMarker_->show();
}

// True means the event is dealt with and the table should not see it. A press is only noted and
// passed on, so choosing a row works as usual.
bool MyLibraryViewController::handleShelfTableDrag(QTableView *table, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *press = static_cast<QMouseEvent *>(event);
        shelfDragStart_ = press->position().toPoint();
        // Only the user shelves can be dragged. For the other table, or a press below the rows, -1
        // keeps the moves that follow from starting a drag.
        shelfDragRow_ = table == userBookshelfTableView ? table->rowAt(shelfDragStart_.y()) : -1;
        return false;
    }
    case QEvent::MouseMove: {
        auto *move = static_cast<QMouseEvent *>(event);
        // Small movements still count as a click. With a start distance of 10, going 4 across and
        // 3 down makes 7 and starts nothing.
        if (shelfDragRow_ < 0 || !(move->buttons() & Qt::LeftButton) ||
            (move->position().toPoint() - shelfDragStart_).manhattanLength() < QApplication::startDragDistance())
            return false;
        const int row = shelfDragRow_;
        // Cleared before the drag starts, so one press starts at most one drag, even if no data
        // comes back.
        shelfDragRow_ = -1;
        QMimeData *data = tableViewWriteRowsWithIndexes(table, {row});
        if (!data)
            return false;
        // The table is the drag's source, which is what tableViewAcceptDrop compares with. The
        // drag takes over the data, and exec returns only once the drag has ended.
        auto *drag = new QDrag(table);
        drag->setMimeData(data);
        drag->exec(Qt::MoveAction, Qt::MoveAction);
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // An enter event is a kind of move event, so one cast serves both.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        const QObject *source = drag->source();
        const bool ours = source && (source == userBookshelfTableView ||
                                     (collecionViewKController_ && source == collecionViewKController_->bookshelfCollectionView()) ||
                                     (tableViewController_ && source == tableViewController_->tableView()));
        if (ours && tableViewValidateDrop(table))
            drag->acceptProposedAction();
        else
            drag->ignore();
        markDropShelf(table, ours ? bookDropRow(table, source, drag->position().toPoint()) : -1);
        return true;
    }
    case QEvent::DragLeave:
        markDropShelf(table, -1);
        return false;
    case QEvent::Drop: {
        markDropShelf(table, -1);
        auto *drop = static_cast<QDropEvent *>(event);
        const int y = drop->position().toPoint().y();
        int row = table->rowAt(y);
        // Below the rows, the row count itself stands for the end: with 3 shelves it is row 3,
        // which reorderBookShelf turns into the last place, 2.
        if (row < 0 && table->model()->rowCount() > 0 && y >= 0)
            row = table->model()->rowCount(); // below the last row
        if (tableViewAcceptDrop(table, drop->source(), drop->mimeData(), row))
            drop->acceptProposedAction();
        else
            drop->ignore();
        return true;
    }
    default:
        return false;
    }
}
