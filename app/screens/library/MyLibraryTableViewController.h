#pragma once

#include "EbookPurchaseListTableView.h"
#include "MyLibraryListTableCellViewDelegate.h"
#include "MyLibraryTableViewControllerDelegate.h"
#include "RowWidgetPoolDataSource.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class CoreBookInfo;
class EbookPurchaseListTableView;
class MyLibraryListTableCellView;
class OrvelCollectionViewModel;
class QMimeData;
class RowWidgetPool;

// The library as a list: one row per book or set. A click opens the row in
// place into its detail (335 high instead of 80), a second click or a click
// on another row closes it; a double click opens the book or enters the set.
// In edit mode clicks mark rows, and the marked rows can be dragged onto a
// bookshelf. Only the rows in view have widgets (RowWidgetPool).
class MyLibraryTableViewController : public QObject,
                                     public RowWidgetPoolDataSource,
                                     public MyLibraryListTableCellViewDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 80;
    static constexpr int kOpenRowHeight = 335;
    static inline const QString kDragType = QStringLiteral("MyLibraryTableItem");

    explicit MyLibraryTableViewController(QWidget *parentWidget = nullptr);
    ~MyLibraryTableViewController() override;

    EbookPurchaseListTableView *tableView() const { return tableView_; }
    RowWidgetPool *rowPool() const { return pool_; }
    MyLibraryTableViewControllerDelegate *delegate() const { return delegate_; }
    void setDelegate(MyLibraryTableViewControllerDelegate *delegate) { delegate_ = delegate; }
    const QList<std::shared_ptr<CoreBookInfo>> &bookList() const { return bookList_; }
    void setBookList(const QList<std::shared_ptr<CoreBookInfo>> &list) { bookList_ = list; }
    bool isEditMode() const { return isEditMode_; }
    bool isAllSelected() const { return isAllSelected_; }
    bool isSelected() const { return isSelected_; }
    int m_PrevSelectedRow() const { return m_PrevSelectedRow_; }
    std::shared_ptr<MyLibrarySelection> selectedCellList() const { return selectedCellList_; }
    QStringList selectedCellIndexList() const { return selectedCellIndexList_; }
    std::shared_ptr<CoreBookInfo> deleteBookInfo() const { return deleteBookInfo_; }
    // Opening a book by its unique id (the library process by default).
    void setBookOpener(std::function<void(const QString &)> opener) { opener_ = std::move(opener); }

    // Driven by the library screen.
    void reloadData(const QList<std::shared_ptr<CoreBookInfo>> &list);
    void setListReloadData(const QList<std::shared_ptr<CoreBookInfo>> &volumes);
    void editeMode(bool on);
    void allSelecteMode(bool on);
    void disSelect();

    // Table.
    int numberOfRows() const { return int(bookList_.size()); }
    int heightOfRow(int row) const;
    void tableViewSelectedCell(int row);
    void doubleClick(int row);
    void showDetailView(int row);
    // The drag data of the marked rows, or null when no drag may start.
    QMimeData *tableViewWriteRowsToPasteboard();
    bool tableViewAcceptDrop(const QMimeData *data) const;
    // The row's cell when the row has a widget.
    MyLibraryListTableCellView *cellAtRow(int row) const;

    // MyLibraryListTableCellViewDelegate.
    void closeDetailView(int row) override;
    void deleteBook(const std::shared_ptr<CoreBookInfo> &book) override;
    void openBook(const std::shared_ptr<CoreBookInfo> &book) override;

    // RowWidgetPoolDataSource.
    QWidget *rowWidgetPoolViewForRow(RowWidgetPool *pool, int row) override;
    void rowWidgetPoolDidAddRowView(RowWidgetPool *pool, TarnoTableRowView *rowView, int row) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void initTableView();
    void resetList(const QList<std::shared_ptr<CoreBookInfo>> &list);
    void reportSelection();
    bool isMarked(int row) const;
    void startDrag();

    QPointer<EbookPurchaseListTableView> tableView_;
    // Held apart: the table may be half destroyed when its viewport reports.
    QPointer<QWidget> viewport_;
    OrvelCollectionViewModel *model_ = nullptr;
    RowWidgetPool *pool_ = nullptr;
    MyLibraryTableViewControllerDelegate *delegate_ = nullptr;
    QList<std::shared_ptr<CoreBookInfo>> bookList_;
    bool isEditMode_ = false;
    bool isAllSelected_ = false;
    bool isSelected_ = false;
    bool isDetail_ = false;
    int m_PrevSelectedRow_ = -1;
    std::shared_ptr<MyLibrarySelection> selectedCellList_ = std::make_shared<MyLibrarySelection>();
    QStringList selectedCellIndexList_;
    std::shared_ptr<CoreBookInfo> deleteBookInfo_;
    std::function<void(const QString &)> opener_;
    QPoint pressPoint_;
    bool pressed_ = false;
    bool swallowRelease_ = false;
};
