#pragma once

#include "EbookPurchaseSetCollectionItemView.h"

class EBookClubBookSetCollectionItemViewDelegate;

// The view of one volume in a book-club set strip: the purchase strip's
// view, telling a delegate of the book-club kind.
class EBookClubBookSetCollectionItemView : public EbookPurchaseSetCollectionItemView {
    Q_OBJECT
public:
    explicit EBookClubBookSetCollectionItemView(QWidget *parent = nullptr);

    EBookClubBookSetCollectionItemViewDelegate *delegate() const { return clubDelegate_; }
    void setDelegate(EBookClubBookSetCollectionItemViewDelegate *delegate) { clubDelegate_ = delegate; }

protected:
    void oneClicked() override;

private:
    EBookClubBookSetCollectionItemViewDelegate *clubDelegate_ = nullptr;
};
