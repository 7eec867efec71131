/*
 * Passes a volume view's single click on to its book-club delegate, and drops it when none is set.
 */
#include "EBookClubBookSetCollectionItemView.h"

#include "EBookClubBookSetCollectionItemViewDelegate.h"

EBookClubBookSetCollectionItemView::EBookClubBookSetCollectionItemView(QWidget *parent)
    : EbookPurchaseSetCollectionItemView(parent)
{
}

void EBookClubBookSetCollectionItemView::oneClicked()
{
    if (clubDelegate_)
        clubDelegate_->EBookClubBookSetCollectionItemViewOneClicked(this);
}
