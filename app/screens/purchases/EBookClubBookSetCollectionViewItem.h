#pragma once

#include "EBookClubBookSetCollectionItemViewDelegate.h"
#include "EbookPurchaseSetCollectionViewItem.h"

#include <memory>

class CoreBookClubBookInfo;
class EBookClubBookSetCollectionItemView;
class EBookClubBookSetCollectionViewItemDelegate;

// One volume of a book-club set strip: the purchase strip's item with a
// book-club title as its record and a delegate of the book-club kind.
class EBookClubBookSetCollectionViewItem : public EbookPurchaseSetCollectionViewItem,
                                           public EBookClubBookSetCollectionItemViewDelegate {
    Q_OBJECT
public:
    explicit EBookClubBookSetCollectionViewItem(QObject *parent = nullptr);
    ~EBookClubBookSetCollectionViewItem() override;

    EBookClubBookSetCollectionItemView *view() const;
    EBookClubBookSetCollectionViewItemDelegate *delegate() const { return clubDelegate_; }
    void setDelegate(EBookClubBookSetCollectionViewItemDelegate *delegate) { clubDelegate_ = delegate; }
    // The volume as a book-club title; null for another kind of record.
    std::shared_ptr<CoreBookClubBookInfo> bookInfo() const;
    void setBookInfo(const std::shared_ptr<CoreBookClubBookInfo> &info);

    void adoptDelegateOf(const EbookPurchaseSetCollectionViewItem &prototype) override;
    void EBookClubBookSetCollectionItemViewOneClicked(EBookClubBookSetCollectionItemView *view) override;

private:
    EBookClubBookSetCollectionViewItemDelegate *clubDelegate_ = nullptr;
};
