// The purchase list's rows: each row's cell, its height, and the row opened to its details.
#include "PurchaseListViewController.h"

#include "EbookPurchaseListTableCellView.h"
#include "EbookPurchaseListTableView.h"
#include "PurchaseRowModel.h"
#include "RowWidgetPool.h"

#include <QLabel>

// ---- Table

int PurchaseListViewController::heightOfRow(int row) const
{
    // Depends on m_PrevSelectedRow alone, so callers must update that before asking for a height.
    return row == m_PrevSelectedRow ? OpenRowHeight : RowHeight;
}

void PurchaseListViewController::reloadTable()
{
    // Cleared before the model resets, so cells built for the new contents come out closed.
    m_PrevSelectedRow = -1;
    isSelected = false;
    isDetail = false;
    m_model->reset();
    // The table keeps a row's height across a reset, and callers may have
    // let go of the open row already: any row still grown shrinks here.
    for (int row = 0; row < currentPurchaseList.size(); ++row) {
        if (tableView->rowHeight(row) != RowHeight)
            m_pool->setRowHeight(row, RowHeight);
    }
}

QWidget *PurchaseListViewController::viewForRow(int row)
{
    if (row < 0 || row >= currentPurchaseList.size())
        return nullptr;
    // Cells are reused. A new one is made only when the pool has none, and gets its event filter
    // just that once.
    auto *cell = static_cast<EbookPurchaseListTableCellView *>(
        m_pool->makeViewWithIdentifier(EbookPurchaseListTableCellView::Identifier));
    if (!cell) {
        cell = new EbookPurchaseListTableCellView;
        cell->installEventFilter(this);
    }
    const std::shared_ptr<CorePurchaseInfo> info = currentPurchaseList.at(row);
    // A reused cell may have served an open row before, so both branches set the detail panels and
    // the bottom line explicitly. Sets and single titles have separate panels, and only one of
    // them is shown.
    if (row == m_PrevSelectedRow) {
        isDetail = true;
        cell->initWithPurchaseInfo(info, true);
        cell->setDetailBackgroundView->setVisible(info->isGroupRoot());
        cell->detailBackgroundView->setVisible(!info->isGroupRoot());
        cell->arrow->show();
        cell->bottomLine->hide();
    } else {
        cell->initWithPurchaseInfo(info, false);
        cell->detailBackgroundView->hide();
        cell->setDetailBackgroundView->hide();
        cell->bottomLine->show();
    }
    cell->setDelegate(this);
    return cell;
}

EbookPurchaseListTableCellView *PurchaseListViewController::cellAtRow(int row) const
{
    return static_cast<EbookPurchaseListTableCellView *>(m_pool->viewAtRow(row));
}

int PurchaseListViewController::rowOfCell(QObject *cell) const
{
    // Compares against the cell the pool holds for each row; -1 means the cell belongs to no
    // current row.
    for (int row = 0; row < currentPurchaseList.size(); ++row) {
        if (m_pool->viewAtRow(row) == cell)
            return row;
    }
    return -1;
}

void PurchaseListViewController::tableViewClick(int row)
{
    if (row >= 0 && row < currentPurchaseList.size())
        showDetailView(row);
}

void PurchaseListViewController::doubleClick(int row)
{
    if (row < 0 || row >= currentPurchaseList.size())
        return;
    const std::shared_ptr<CorePurchaseInfo> info = currentPurchaseList.at(row);
    // Only an item with volumes reacts to a double click.
    if (!info->setEbookList.isEmpty())
        moveSetTable(info);
}

// At most one row is open. With row 3 open, a click on 3 just closes it, while a click on 5 closes
// 3 and then opens 5.
void PurchaseListViewController::showDetailView(int row)
{
    if (m_PrevSelectedRow != -1) {
        // Copied because closeDetailView resets m_PrevSelectedRow, and the comparison below still
        // needs the old row.
        const int open = m_PrevSelectedRow;
        closeDetailView(open);
        if (open == row)
            return;
    }
    isSelected = true;
    isDetail = true;
    m_PrevSelectedRow = row;
    const std::shared_ptr<CorePurchaseInfo> info = currentPurchaseList.value(row);
    // The row may have no cell at the moment; viewForRow then builds it open, as m_PrevSelectedRow
    // is already set.
    if (EbookPurchaseListTableCellView *cell = cellAtRow(row); cell && info) {
        cell->configureRow(info, true);
        cell->arrow->show();
        cell->bottomLine->hide();
    }
    m_pool->setRowHeight(row, heightOfRow(row));
    // Follows the height change, so the row is revealed at its open size.
    m_pool->revealRow(row);
}

// Passing -1 closes whichever row is open, and does nothing more than clear the flags if there is
// none.
void PurchaseListViewController::closeDetailView(int row)
{
    isSelected = false;
    isDetail = false;
    if (row == -1) {
        if (m_PrevSelectedRow == -1)
            return;
        row = m_PrevSelectedRow;
    }
    // Must precede heightOfRow at the end, which would otherwise still answer with the open
    // height.
    if (row == m_PrevSelectedRow)
        m_PrevSelectedRow = -1;
    if (EbookPurchaseListTableCellView *cell = cellAtRow(row)) {
        // Asks the cell for its own purchase, since that decides which of the two panels it is
        // showing.
        const std::shared_ptr<CorePurchaseInfo> info = cell->ebookPurchaseInfo();
        if (info && info->isGroupRoot())
            cell->setDetailBackgroundView->hide();
        else
            cell->detailBackgroundView->hide();
        cell->arrow->hide();
        cell->bottomLine->show();
    }
    m_pool->setRowHeight(row, heightOfRow(row));
}
