#pragma once

#include <memory>

class CorePurchaseInfo;
class EbookPurchaseListTableCellView;

// What a purchase row asks of its list screen. Every operation is optional;
// the default does nothing.
class EbookPurchaseListTableCellViewDelegate {
public:
    virtual ~EbookPurchaseListTableCellViewDelegate() = default;
    virtual void actionOpen(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo) { (void)purchaseInfo; }
    virtual void moveSetTable(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo) { (void)purchaseInfo; }
    virtual void hideBook(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo, EbookPurchaseListTableCellView *sender)
    {
        (void)purchaseInfo;
        (void)sender;
    }
    // -1 closes the open row.
    virtual void closeDetailView(int row) { (void)row; }
};
