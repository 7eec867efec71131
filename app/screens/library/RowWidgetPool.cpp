#include "RowWidgetPool.h"

#include "TarnoTableRowView.h"

#include <QAbstractTableModel>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Rows without data: the table only needs their number.
class RowCountModel : public QAbstractTableModel {
public:
    explicit RowCountModel(RowWidgetPool::RowCount count, QObject *parent)
        : QAbstractTableModel(parent), m_count(std::move(count))
    {
    }
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : 1; }
    QVariant data(const QModelIndex &, int) const override { return {}; }
    void refresh()
    {
        beginResetModel();
        m_rows = m_count ? std::max(0, m_count()) : 0;
        endResetModel();
    }

private:
    RowWidgetPool::RowCount m_count;
    int m_rows = 0;
};

} // namespace

RowWidgetPool::RowWidgetPool(QTableView *table, RowCount rowCount, RowHeight rowHeight, CellForRow cellForRow)
    : QObject(table), m_table(table), m_rowCount(std::move(rowCount)), m_rowHeight(std::move(rowHeight)),
      m_cellForRow(std::move(cellForRow))
{
    m_model = new RowCountModel(m_rowCount, this);
    m_holder = new QWidget;
    m_holder->hide();
    table->setModel(m_model);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setMinimumSectionSize(1);
    table->setShowGrid(false);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->viewport()->installEventFilter(this);
    connect(table->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { updateVisibleRows(); });
}

RowWidgetPool::~RowWidgetPool()
{
    delete m_holder;
}

QAbstractTableModel *RowWidgetPool::model() const
{
    return m_model;
}

QWidget *RowWidgetPool::makeViewWithIdentifier(const QString &identifier)
{
    QList<QPointer<QWidget>> &queued = m_queue[identifier];
    while (!queued.isEmpty()) {
        QPointer<QWidget> cell = queued.takeLast();
        if (cell)
            return cell;
    }
    return nullptr;
}

void RowWidgetPool::reloadData()
{
    if (!m_table)
        return;
    takeBackAll();
    static_cast<RowCountModel *>(m_model)->refresh();
    const int rows = m_model->rowCount();
    for (int row = 0; row < rows; ++row)
        m_table->setRowHeight(row, m_rowHeight ? m_rowHeight(row) : 80);
    updateVisibleRows();
}

void RowWidgetPool::noteHeightOfRowChanged(int row)
{
    if (!m_table || row < 0 || row >= m_model->rowCount())
        return;
    m_table->setRowHeight(row, m_rowHeight ? m_rowHeight(row) : 80);
    updateVisibleRows();
}

TarnoTableRowView *RowWidgetPool::rowViewAtRow(int row) const
{
    if (!m_table || row < 0 || row >= m_model->rowCount())
        return nullptr;
    return qobject_cast<TarnoTableRowView *>(m_table->indexWidget(m_model->index(row, 0)));
}

QWidget *RowWidgetPool::cellAtRow(int row) const
{
    return m_cells.value(row);
}

void RowWidgetPool::takeBack(int row)
{
    QPointer<QWidget> cell = m_cells.take(row);
    if (cell) {
        cell->hide();
        cell->setParent(m_holder);
        m_queue[cell->objectName()].append(cell);
    }
    if (m_table && row < m_model->rowCount())
        m_table->setIndexWidget(m_model->index(row, 0), nullptr);
}

void RowWidgetPool::takeBackAll()
{
    const QList<int> rows = m_cells.keys();
    for (int row : rows)
        takeBack(row);
}

void RowWidgetPool::updateVisibleRows()
{
    if (!m_table || m_updating)
        return;
    m_updating = true;
    const int rows = m_model->rowCount();
    // Before the table is laid out no row is in view; its first resize
    // fills the rows.
    if (m_table->viewport()->height() <= 0 || !m_table->isVisible()) {
        takeBackAll();
        m_updating = false;
        return;
    }
    int first = rows > 0 ? m_table->rowAt(0) : -1;
    int last = rows > 0 ? m_table->rowAt(m_table->viewport()->height() - 1) : -1;
    if (first < 0 && rows > 0)
        first = 0;
    if (last < 0)
        last = rows - 1;
    const QList<int> shown = m_cells.keys();
    for (int row : shown) {
        if (row < first || row > last || row >= rows)
            takeBack(row);
    }
    for (int row = first; row >= 0 && row <= last && row < rows; ++row) {
        if (m_cells.value(row))
            continue;
        QWidget *cell = m_cellForRow ? m_cellForRow(row) : nullptr;
        if (!cell)
            continue;
        auto *rowView = new TarnoTableRowView;
        auto *layout = new QVBoxLayout(rowView);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(cell);
        cell->show();
        m_cells.insert(row, cell);
        m_table->setIndexWidget(m_model->index(row, 0), rowView);
    }
    m_updating = false;
}

bool RowWidgetPool::eventFilter(QObject *watched, QEvent *event)
{
    if (m_table && watched == m_table->viewport() && event->type() == QEvent::Resize)
        updateVisibleRows();
    return QObject::eventFilter(watched, event);
}
