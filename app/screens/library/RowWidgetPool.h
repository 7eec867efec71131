#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAbstractTableModel;
class QTableView;
class QWidget;
class TarnoTableRowView;

// Row widgets for a one-column list table whose rows are real widgets (the
// open row carries buttons and a strip), made only for the rows in view.
//
// The data source answers the row count, each row's height and the cell
// widget of a row; it takes cells from the reuse queue with
// makeViewWithIdentifier() (a cell's identifier is its object name) and
// makes a new one only when the queue has none. Each cell sits in a
// TarnoTableRowView placed with setIndexWidget; a row that leaves the
// viewport gives its cell back to the queue.
class RowWidgetPool : public QObject {
public:
    using RowCount = std::function<int()>;
    using RowHeight = std::function<int(int row)>;
    using CellForRow = std::function<QWidget *(int row)>;

    RowWidgetPool(QTableView *table, RowCount rowCount, RowHeight rowHeight, CellForRow cellForRow);
    ~RowWidgetPool() override;

    // A queued cell of that identifier, or null: the caller makes one.
    QWidget *makeViewWithIdentifier(const QString &identifier);

    // Takes the row count and heights again and refills the rows in view.
    void reloadData();
    // Gives a row its height from the data source again.
    void noteHeightOfRowChanged(int row);
    // The row view of a row in view; null for a row without a widget (not
    // made here).
    TarnoTableRowView *rowViewAtRow(int row) const;
    // The cell widget of a row in view, null when it has none.
    QWidget *cellAtRow(int row) const;
    // Makes and removes row widgets so that exactly the rows in view have one.
    void updateVisibleRows();

    QTableView *table() const { return m_table; }
    QAbstractTableModel *model() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void takeBack(int row);
    void takeBackAll();

    QPointer<QTableView> m_table;
    RowCount m_rowCount;
    RowHeight m_rowHeight;
    CellForRow m_cellForRow;
    QAbstractTableModel *m_model = nullptr;
    // Parent of queued cells, never shown.
    QWidget *m_holder = nullptr;
    QHash<QString, QList<QPointer<QWidget>>> m_queue;
    QHash<int, QPointer<QWidget>> m_cells;
    bool m_updating = false;
};
