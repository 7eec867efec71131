/*
 * Keeps widgets on just the visible rows of a table and moves their cells between the rows and a
 * reuse queue. Scrolling, viewport resizes, height changes and model signals lead to refresh,
 * which recycles rows that left the view and places those that entered it. The placed_ map records
 * what sits on each row, and queue_ holds waiting cells by objectName. Cells must be taken back
 * before the model changes its rows, because the row numbers in placed_ fit just the old order.
 */
#include "RowWidgetPool.h"

#include "RowWidgetPoolDataSource.h"
#include "TarnoTableRowView.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

RowWidgetPool::RowWidgetPool(QTableView *table, RowWidgetPoolDataSource *dataSource, QObject *parent)
    : QObject(parent ? parent : table), table_(table), dataSource_(dataSource)
{
    // Made before the null check, so holder_ exists even for a pool without a table. It has no
    // parent widget, which is why the destructor deletes it.
    holder_ = new QWidget;
    holder_->hide();
    if (!table)
        return;
    viewport_ = table->viewport();
    viewport_->installEventFilter(this);
    // A scroll places widgets at once, while height changes are gathered into one queued refresh,
    // since a resize of many rows sends one signal per row.
    connect(table->verticalScrollBar(), &QScrollBar::valueChanged, this, &RowWidgetPool::refresh);
    connect(table->verticalHeader(), &QHeaderView::sectionResized, this, &RowWidgetPool::scheduleRefresh);
    connectModel();
}

RowWidgetPool::~RowWidgetPool()
{
    // Cells still on rows go with their row views; the waiting ones with the holder.
    // The viewport is held apart: the pool may go while its table is being
    // destroyed, when the table's own functions may no longer be called.
    if (viewport_)
        viewport_->removeEventFilter(this);
    delete holder_;
}

// Runs from the constructor alone, so the table needs its model before the pool is made; with no
// model nothing is connected here.
void RowWidgetPool::connectModel()
{
    QAbstractItemModel *model = table_ ? table_->model() : nullptr;
    if (!model)
        return;
    // Every change of the rows takes the cells back first (the table would
    // delete the row views and what they hold) and places them anew after.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, &RowWidgetPool::recycleAll);
    connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, &RowWidgetPool::recycleAll);
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, &RowWidgetPool::recycleAll);
    connect(model, &QAbstractItemModel::rowsAboutToBeMoved, this, &RowWidgetPool::recycleAll);
    connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, &RowWidgetPool::recycleAll);
    connect(model, &QAbstractItemModel::modelReset, this, &RowWidgetPool::refresh);
    connect(model, &QAbstractItemModel::rowsInserted, this, &RowWidgetPool::refresh);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &RowWidgetPool::refresh);
    connect(model, &QAbstractItemModel::rowsMoved, this, &RowWidgetPool::refresh);
    connect(model, &QAbstractItemModel::layoutChanged, this, &RowWidgetPool::refresh);
}

QWidget *RowWidgetPool::makeViewWithIdentifier(const QString &identifier)
{
    auto it = queue_.find(identifier);
    // Cells deleted elsewhere leave null pointers in the list; they are dropped on the way to the
    // newest live cell. The cell returned has left the queue, so the caller must put it to use.
    while (it != queue_.end() && !it->isEmpty()) {
        QPointer<QWidget> cell = it->takeLast();
        if (cell)
            return cell;
    }
    return nullptr;
}

int RowWidgetPool::reusableViewCount() const
{
    int count = 0;
    for (const auto &list : queue_)
        for (const auto &cell : list)
            if (cell)
                ++count;
    return count;
}

TarnoTableRowView *RowWidgetPool::rowViewAtRow(int row) const
{
    auto it = placed_.constFind(row);
    return it == placed_.constEnd() ? nullptr : it->rowView.data();
}

QWidget *RowWidgetPool::viewAtRow(int row) const
{
    auto it = placed_.constFind(row);
    return it == placed_.constEnd() ? nullptr : it->cell.data();
}

QList<int> RowWidgetPool::rowsWithWidgets() const
{
    return placed_.keys();
}

void RowWidgetPool::setRowHeight(int row, int height)
{
    if (!table_ || row < 0 || !table_->model() || row >= table_->model()->rowCount())
        return;
    table_->setRowHeight(row, height);
    // The height change also queues a refresh through sectionResized; this direct one gives rows
    // that came into view their widgets before the call returns, unless a refresh is already
    // running.
    refresh();
}

void RowWidgetPool::revealRow(int row)
{
    if (!table_ || row < 0 || !table_->model() || row >= table_->model()->rowCount())
        return;
    const bool taller = table_->rowHeight(row) > table_->viewport()->height();
    // A scroll places the rows' widgets through the scroll bar's signal.
    table_->scrollTo(table_->model()->index(row, 0),
                     taller ? QAbstractItemView::PositionAtTop : QAbstractItemView::EnsureVisible);
}

void RowWidgetPool::scheduleRefresh()
{
    if (refreshQueued_)
        return;
    refreshQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before refresh runs, so that a request made during it can queue another round.
        refreshQueued_ = false;
        refresh();
    });
}

void RowWidgetPool::refresh()
{
    if (!table_ || !table_->model() || !dataSource_)
        return;
    if (refreshing_) {
        // A cell made for a row may scroll or resize the table; place again after.
        scheduleRefresh();
        return;
    }
    refreshing_ = true;
    const int count = table_->model()->rowCount();
    // Rows touching the viewport's top and bottom pixels bound the range. With 40 pixel rows in a
    // 100 pixel viewport scrolled to the top, rowAt(0) gives 0 and rowAt(99) gives 2, so rows 0 to
    // 2 get widgets. An empty model gives -1 for both ends, which recycles every placed row.
    int first = count > 0 ? table_->rowAt(0) : -1;
    int last = -1;
    if (first >= 0) {
        last = table_->rowAt(std::max(0, table_->viewport()->height() - 1));
        // No row lies at the bottom pixel when the list is shorter than the viewport, so the range
        // runs to the last row.
        if (last < 0)
            last = count - 1;
    }
    // keys() returns a copy, so recycleRow can take entries out of the map during the loop.
    // Recycling comes before placing so that the freed cells can serve the new rows.
    for (int row : placed_.keys())
        if (row < first || row > last || row >= count)
            recycleRow(row);
    for (int row = first; row >= 0 && row <= last; ++row)
        if (!placed_.contains(row))
            place(row);
    refreshing_ = false;
}

void RowWidgetPool::reloadVisibleRows()
{
    recycleAll();
    refresh();
}

void RowWidgetPool::reloadRow(int row)
{
    if (!placed_.contains(row))
        return;
    // The old cell enters the queue first, so the data source may get the same one back for this
    // row.
    recycleRow(row);
    place(row);
}

void RowWidgetPool::recycleAll()
{
    for (int row : placed_.keys())
        recycleRow(row);
}

void RowWidgetPool::place(int row)
{
    QWidget *cell = dataSource_->rowWidgetPoolViewForRow(this, row);
    // The data source runs outside code, so the table is checked again after the call. A null cell
    // leaves no entry in placed_, and the next refresh asks for the row again.
    if (!cell || !table_)
        return;
    auto *rowView = new TarnoTableRowView;
    rowView->setObjectName(kRowViewIdentifier);
    rowView->setAlternatingNo(row % 2);
    auto *layout = new QVBoxLayout(rowView);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(cell);
    cell->show();
    // Recorded before the data source is told, so rowViewAtRow and viewAtRow already answer for
    // this row inside its callback.
    placed_.insert(row, Placed{rowView, cell});
    table_->setIndexWidget(table_->model()->index(row, 0), rowView);
    dataSource_->rowWidgetPoolDidAddRowView(this, rowView, row);
}

void RowWidgetPool::recycleRow(int row)
{
    // Taking the entry out first makes a second call for the same row do nothing: take then
    // returns an empty Placed. The cell must leave the row view before that is released, or it
    // would be deleted as its child.
    const Placed entry = placed_.take(row);
    if (entry.cell)
        takeBackCell(entry.cell, row);
    if (!entry.rowView)
        return;
    // The table lets the row view go later, so that a row view whose own
    // button started this is not deleted under its feet.
    QAbstractItemModel *model = table_ ? table_->model() : nullptr;
    // The model's signals before a change arrive while the old rows still stand, so the stored row
    // number still leads to the right index.
    const QModelIndex index = model && row < model->rowCount() ? model->index(row, 0) : QModelIndex();
    if (index.isValid() && table_->indexWidget(index) == entry.rowView)
        table_->closePersistentEditor(index);
    else
        entry.rowView->deleteLater();
}

void RowWidgetPool::takeBackCell(QWidget *cell, int row)
{
    // The data source hears of it while the cell is still on its row, before it is hidden and
    // moved.
    if (dataSource_)
        dataSource_->rowWidgetPoolWillRecycleView(this, cell, row);
    cell->hide();
    cell->setParent(holder_);
    // The objectName is the queue's key; a cell named otherwise than its identifier would never be
    // found by makeViewWithIdentifier.
    queue_[cell->objectName()].append(cell);
}

bool RowWidgetPool::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == viewport_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        scheduleRefresh();
    return QObject::eventFilter(watched, event);
}
