#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTableView>

class QWidget;
class RowWidgetPoolDataSource;
class TarnoTableRowView;

// The widgets of a long one-column list: only the rows in the viewport have
// one. When a row scrolls into view the data source is asked for its cell
// (made through the reuse queue by identifier), the cell is put into a
// TarnoTableRowView and placed on the row with setIndexWidget; when the row
// leaves the viewport the cell goes back to the queue. A row without a
// widget answers no row view.
//
// The pool takes the cells out of their row views before the table would
// delete them (model reset, removed rows), so a cell lives as long as the
// pool unless it is dropped from the queue with the pool.
class RowWidgetPool : public QObject {
    Q_OBJECT
public:
    static inline const QString kRowViewIdentifier = QStringLiteral("TARNO_TABLE_ROW_VIEW");

    RowWidgetPool(QTableView *table, RowWidgetPoolDataSource *dataSource, QObject *parent = nullptr);
    ~RowWidgetPool() override;

    QTableView *tableView() const { return table_; }
    RowWidgetPoolDataSource *dataSource() const { return dataSource_; }
    void setDataSource(RowWidgetPoolDataSource *dataSource) { dataSource_ = dataSource; }

    // A cell from the reuse queue whose objectName is the identifier, or
    // null: the caller then makes one and gives it that objectName.
    QWidget *makeViewWithIdentifier(const QString &identifier);
    // How many cells wait in the queue (all identifiers).
    int reusableViewCount() const;

    // The row view and the cell of a row; null when the row has no widget.
    TarnoTableRowView *rowViewAtRow(int row) const;
    QWidget *viewAtRow(int row) const;
    // The rows that have a widget, ascending.
    QList<int> rowsWithWidgets() const;

    // Changes one row's height; the rows that come into view get widgets.
    void setRowHeight(int row, int height);
    // Scrolls just far enough that the row is whole in view; a row taller
    // than the view shows its top. A row opened to show its detail at the
    // bottom of the list would otherwise open out of sight.
    void revealRow(int row);
    // Makes widgets for the rows in view and takes back the others.
    void refresh();
    // Asks the data source again for the cells of the rows in view.
    void reloadVisibleRows();
    // Asks the data source again for one row's cell when the row has one.
    void reloadRow(int row);
    // Takes every cell back (before the table forgets its rows).
    void recycleAll();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Placed {
        QPointer<TarnoTableRowView> rowView;
        QPointer<QWidget> cell;
    };
    void place(int row);
    void recycleRow(int row);
    void takeBackCell(QWidget *cell, int row);
    void connectModel();
    void scheduleRefresh();

    QPointer<QTableView> table_;
    QPointer<QWidget> viewport_;
    RowWidgetPoolDataSource *dataSource_ = nullptr;
    QMap<int, Placed> placed_;
    QHash<QString, QList<QPointer<QWidget>>> queue_;
    // Holds the waiting cells, hidden, so that they outlive their row views.
    QWidget *holder_ = nullptr;
    bool refreshing_ = false;
    bool refreshQueued_ = false;
};
