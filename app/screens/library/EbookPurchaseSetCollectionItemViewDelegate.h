#pragma once

class EbookPurchaseSetCollectionItemView;

// Told of a single click on a volume's view.
class EbookPurchaseSetCollectionItemViewDelegate {
public:
    virtual ~EbookPurchaseSetCollectionItemViewDelegate() = default;
    virtual void EbookPurchaseSetCollectionItemViewOneClicked(EbookPurchaseSetCollectionItemView *view) = 0;
};
