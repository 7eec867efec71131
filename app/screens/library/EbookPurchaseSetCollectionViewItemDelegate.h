#pragma once

class EbookPurchaseSetCollectionViewItem;

// The host of a volume strip (a set pane, a list row, a purchase row): told
// of every single click on a volume.
class EbookPurchaseSetCollectionViewItemDelegate {
public:
    virtual ~EbookPurchaseSetCollectionViewItemDelegate() = default;
    virtual void EbookPurchaseSetCollectionViewItemOneClick(EbookPurchaseSetCollectionViewItem *item) = 0;
};
