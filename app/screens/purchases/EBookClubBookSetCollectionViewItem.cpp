/*
 * Carries a click from a volume's view to the host of the strip. The item makes itself the
 * delegate of its view, and passes the click on with itself as the argument, so the host can read
 * the volume from it.
 */
#include "EBookClubBookSetCollectionViewItem.h"

#include "CoreBookClubBookInfo.h"
#include "EBookClubBookSetCollectionItemView.h"
#include "EBookClubBookSetCollectionViewItemDelegate.h"

EBookClubBookSetCollectionViewItem::EBookClubBookSetCollectionViewItem(QObject *parent)
    : EbookPurchaseSetCollectionViewItem(new EBookClubBookSetCollectionItemView, parent)
{
    view()->setDelegate(static_cast<EBookClubBookSetCollectionItemViewDelegate *>(this));
}

EBookClubBookSetCollectionViewItem::~EBookClubBookSetCollectionViewItem()
{
    // A view that outlives its item tells nobody.
    if (EBookClubBookSetCollectionItemView *shown = view())
        shown->setDelegate(nullptr);
}

// The constructor gives the base a view of this kind, which is what the unchecked cast relies on.
EBookClubBookSetCollectionItemView *EBookClubBookSetCollectionViewItem::view() const
{
    return static_cast<EBookClubBookSetCollectionItemView *>(EbookPurchaseSetCollectionViewItem::view());
}

std::shared_ptr<CoreBookClubBookInfo> EBookClubBookSetCollectionViewItem::bookInfo() const
{
    return std::dynamic_pointer_cast<CoreBookClubBookInfo>(representedObject());
}

void EBookClubBookSetCollectionViewItem::setBookInfo(const std::shared_ptr<CoreBookClubBookInfo> &info)
{
    setRepresentedObject(info);
}

// Takes over the prototype's book-club delegate; a prototype of another kind leaves the present
// one in place.
void EBookClubBookSetCollectionViewItem::adoptDelegateOf(const EbookPurchaseSetCollectionViewItem &prototype)
{
    if (const auto *club = qobject_cast<const EBookClubBookSetCollectionViewItem *>(&prototype))
        clubDelegate_ = club->clubDelegate_;
}

void EBookClubBookSetCollectionViewItem::EBookClubBookSetCollectionItemViewOneClicked(EBookClubBookSetCollectionItemView *)
{
    if (clubDelegate_)
        clubDelegate_->EBookClubBookSetCollectionViewItemOneClick(this);
}
