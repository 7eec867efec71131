#pragma once

class EBookClubBookSetCollectionViewItem;

// The host of a book-club set strip (the book-club row): told of every
// single click on a volume.
class EBookClubBookSetCollectionViewItemDelegate {
public:
    virtual ~EBookClubBookSetCollectionViewItemDelegate() = default;
    virtual void EBookClubBookSetCollectionViewItemOneClick(EBookClubBookSetCollectionViewItem *item) = 0;
};
