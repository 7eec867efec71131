#pragma once

class EBookClubBookSetCollectionItemView;

// Told of a single click on a volume's view in a book-club set strip.
class EBookClubBookSetCollectionItemViewDelegate {
public:
    virtual ~EBookClubBookSetCollectionItemViewDelegate() = default;
    virtual void EBookClubBookSetCollectionItemViewOneClicked(EBookClubBookSetCollectionItemView *view) = 0;
};
