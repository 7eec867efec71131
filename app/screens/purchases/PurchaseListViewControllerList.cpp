// The purchase list's building and order: the accounts' purchases, the sort keys, a set's volumes.
#include "PurchaseListViewController.h"

#include "EbookPurchaseListTableView.h"
#include "OrvelButton.h"
#include "PurchaseListViewControllerPrivate.h"
#include "PurchaseRowModel.h"
#include "StringFormat.h"

#include <QLabel>
#include <QLineEdit>

using namespace PurchaseListViewControllerParts;

// ---- Rebuild

void PurchaseListViewController::currentPurchaseViewAccountCount()
{
    // The list is a copy, so sorting it leaves the manager's order alone. The records are shared
    // pointers, though, so resetting their marks changes the manager's records too.
    CorePurchaseInfoList list = dataManager().m_arrPurchaseList();
    for (const std::shared_ptr<CorePurchaseInfo> &record : list)
        PurchaseListOrder::resetStaleInstalledMarks(*record);
    PurchaseListOrder::sortByOrderDateNewestFirst(list);
    purchaseList = list;
    const CorePurchaseInfoList shown = filtered(purchaseList);
    if (shown.size() == purchaseList.size()) {
        isFilter = false;
    } else {
        isFilter = true;
        // Kept so that searching and leaving a set can return to the filtered list.
        prevPurchaseList = shown;
    }
    currentPurchaseList = shown;
    sortCurrentBookList();
    if (isReload) {
        tableView->setEnabled(!indicatorIsOn);
        isReload = false;
    }
    reloadTable();
    setHeaderButtonsEnabled(true);
    // A rebuild puts the top-level list back, so a set that was open is opened again by its
    // remembered id.
    const QString setId = dataManager().getCurrentViewSetId(viewType());
    if (!setId.isEmpty()) {
        for (const std::shared_ptr<CorePurchaseInfo> &item : currentPurchaseList) {
            if (item->uniqueId == setId) {
                moveSetTable(item);
                // The loop must end here: moveSetTable has just replaced the list it walks.
                break;
            }
        }
    }
    closeLoadingIndicator();
}

void PurchaseListViewController::syncButtonAction()
{
    // A full sync is refused while books are downloading; nothing on the screen is changed then.
    if (queue().isDownloading())
        return;
    closeDetailView(-1);
    isSetBookMode = false;
    searchTextField->clear();
    searchView->hide();
    isSearch = false;
    searchNFilterView->show();
    // Drops the result of any search still running, which would otherwise replace the newly synced
    // list.
    ++(*m_latestSearch);
    readyForFullSync();
    doStart();
}

void PurchaseListViewController::readyForFullSync()
{
    for (const std::shared_ptr<CoreUserInfo> &user : dataManager().m_UserList()) {
        if (user && user->isRegistered)
            user->PurchaseSyncDate = QStringLiteral("");
    }
}

// ---- Sort

PurchaseListOrder::PurchaseDirections PurchaseListViewController::directions() const
{
    return {m_TitleOrderType, m_AuthorOrderType, m_PurchaseOrderType, m_ExpiredOrderType};
}

// Sorts the shown list and saves the key with all four directions, so sortCurrentBookList can
// repeat the same order after a rebuild. Keys are 0 title, 1 author, 2 purchase date and 3 expiry
// date.
void PurchaseListViewController::PurchaseListSort(int key)
{
    PurchaseListOrder::sortPurchases(currentPurchaseList, key, directions());
    CoreMyPurchaseFilterData &data = dataManager().getMyPurchaseFilterData();
    data.setTitleOrderType(m_TitleOrderType ? 1 : 0);
    data.setAuthorOrderType(m_AuthorOrderType ? 1 : 0);
    data.setOrderDateOrderType(m_PurchaseOrderType ? 1 : 0);
    data.setExpiredDateOrderType(m_ExpiredOrderType ? 1 : 0);
    data.setLastOrderType(key);
    dataManager().saveMyPurchaseFilterData();
}

void PurchaseListViewController::sortCurrentBookList()
{
    CoreMyPurchaseFilterData &data = dataManager().getMyPurchaseFilterData();
    // With no saved key the list is ordered by title.
    PurchaseListSort(data.hasValue(QStringLiteral("LastOrderType")) ? data.LastOrderType() : 0);
}

void PurchaseListViewController::titleSort()
{
    // The direction is flipped before sorting because PurchaseListSort reads it through
    // directions(). Two clicks on the same header thus bring back the first order.
    setM_TitleOrderType(!m_TitleOrderType);
    PurchaseListSort(0);
    reloadTable();
}

void PurchaseListViewController::authorNameSort()
{
    setM_AuthorOrderType(!m_AuthorOrderType);
    PurchaseListSort(1);
    reloadTable();
}

void PurchaseListViewController::datePurchasedSort()
{
    setM_PurchaseOrderType(!m_PurchaseOrderType);
    PurchaseListSort(2);
    reloadTable();
}

void PurchaseListViewController::expiredDateSort()
{
    setM_ExpiredOrderType(!m_ExpiredOrderType);
    PurchaseListSort(3);
    reloadTable();
}

// ---- Sets

void PurchaseListViewController::moveSetTable(const std::shared_ptr<CorePurchaseInfo> &info)
{
    // A set without volumes would leave an empty list and no way back.
    if (!info || !info->isGroupRoot() || info->setEbookList.isEmpty())
        return;
    // Remembered so that a rebuild can reopen this set, and so that goBackFromDetail can find its
    // row.
    dataManager().setCurrentViewSetId(info->uniqueId, viewType());
    // Sorts the record's own volumes in place; the user's saved order is applied further down to
    // the copy being shown.
    PurchaseListOrder::sortVolumesByTitle(info->setEbookList);
    m_PrevSelectedRow = -1;
    isSelected = isDetail = false;
    isSetBookMode = true;
    searchView->hide();
    searchNFilterView->hide();
    detailTitleLabel->setText(StringFormat::format(QStringLiteral("%@ "), info->title));
    showDetailViewHeader();
    // Must come before the next line, which overwrites the list that goBackFromDetail returns to
    // during a search or under a filter.
    prevPurchaseList = currentPurchaseList;
    currentPurchaseList = info->setEbookList;
    sortCurrentBookList();
    reloadTable();
    tableView->scrollToTop();
}

void PurchaseListViewController::goBackFromDetail()
{
    // Read first, since the id is cleared at the end but still needed to find the row.
    const QString setId = dataManager().getCurrentViewSetId(viewType());
    isSetBookMode = false;
    if (isSearch) {
        searchView->show();
        currentPurchaseList = prevPurchaseList;
    } else {
        searchNFilterView->show();
        // Without a search or filter the whole list is the way back, so prevPurchaseList is not
        // needed.
        currentPurchaseList = isFilter ? prevPurchaseList : purchaseList;
    }
    sortCurrentBookList();
    hideDetailViewHeader();
    reloadTable();
    // Looked up only after sorting and reloading, because the set's row depends on the final
    // order. If the set is no longer listed, the table is not scrolled.
    for (int row = 0; row < currentPurchaseList.size(); ++row) {
        if (currentPurchaseList.at(row)->uniqueId == setId) {
            tableView->scrollTo(m_model->index(row, 0));
            break;
        }
    }
    // From here on a rebuild stays on the top-level list.
    dataManager().setCurrentViewSetId(QString(), viewType());
}

void PurchaseListViewController::showDetailViewHeader()
{
    detailBookView->show();
    detailBackImage->show();
    detailTitleLabel->show();
    detailBackButton->show();
}

void PurchaseListViewController::hideDetailViewHeader()
{
    detailBookView->hide();
}
