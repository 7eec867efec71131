#pragma once

#include <QString>

class QWidget;
class RowWidgetPool;
class TarnoTableRowView;

// What a row widget pool asks of its list. The cell of a row is made through
// the pool's reuse queue (RowWidgetPool::makeViewWithIdentifier) and filled
// for the row; the pool puts it into a row view of its own.
class RowWidgetPoolDataSource {
public:
    virtual ~RowWidgetPoolDataSource() = default;

    // The filled cell of the row; null leaves the row without a widget.
    virtual QWidget *rowWidgetPoolViewForRow(RowWidgetPool *pool, int row) = 0;
    // A row view has been made for the row and holds its cell.
    virtual void rowWidgetPoolDidAddRowView(RowWidgetPool *, TarnoTableRowView *, int) {}
    // The cell leaves its row and waits in the reuse queue.
    virtual void rowWidgetPoolWillRecycleView(RowWidgetPool *, QWidget *, int) {}
};
