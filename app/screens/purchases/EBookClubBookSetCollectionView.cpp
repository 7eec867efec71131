/*
 * Narrows the purchase strip to items of the book-club kind. makeItem supplies such items, and the
 * other methods call the base class and cast what comes back, so callers need no casts of their
 * own.
 */
#include "EBookClubBookSetCollectionView.h"

EBookClubBookSetCollectionView::EBookClubBookSetCollectionView(QWidget *parent)
    : EbookPurchaseSetCollectionView(parent)
{
    setObjectName(QStringLiteral("bookClubSetCollectionView"));
}

// Null when the prototype held by the base is not of the book-club kind, as the cast is checked.
EBookClubBookSetCollectionViewItem *EBookClubBookSetCollectionView::itemPrototype() const
{
    return qobject_cast<EBookClubBookSetCollectionViewItem *>(EbookPurchaseSetCollectionView::itemPrototype());
}

void EBookClubBookSetCollectionView::setItemPrototype(std::unique_ptr<EBookClubBookSetCollectionViewItem> prototype)
{
    EbookPurchaseSetCollectionView::setItemPrototype(std::move(prototype));
}

EBookClubBookSetCollectionViewItem *
EBookClubBookSetCollectionView::newItemForRepresentedObject(const std::shared_ptr<CorePurchaseInfo> &volume)
{
    return static_cast<EBookClubBookSetCollectionViewItem *>(
        EbookPurchaseSetCollectionView::newItemForRepresentedObject(volume));
}

// The unchecked cast relies on makeItem creating the strip's items.
QList<EBookClubBookSetCollectionViewItem *> EBookClubBookSetCollectionView::items() const
{
    QList<EBookClubBookSetCollectionViewItem *> list;
    for (EbookPurchaseSetCollectionViewItem *item : EbookPurchaseSetCollectionView::items())
        list.append(static_cast<EBookClubBookSetCollectionViewItem *>(item));
    return list;
}

EbookPurchaseSetCollectionViewItem *EBookClubBookSetCollectionView::makeItem()
{
    return new EBookClubBookSetCollectionViewItem(this);
}
