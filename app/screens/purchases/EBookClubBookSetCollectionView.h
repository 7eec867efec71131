#pragma once

#include "EBookClubBookSetCollectionViewItem.h"
#include "EbookPurchaseSetCollectionView.h"

#include <memory>

// The strip of a book-club set's volumes: the purchase strip making items
// of the book-club kind, which tell the prototype's book-club delegate.
class EBookClubBookSetCollectionView : public EbookPurchaseSetCollectionView {
    Q_OBJECT
public:
    explicit EBookClubBookSetCollectionView(QWidget *parent = nullptr);

    EBookClubBookSetCollectionViewItem *itemPrototype() const;
    void setItemPrototype(std::unique_ptr<EBookClubBookSetCollectionViewItem> prototype);
    EBookClubBookSetCollectionViewItem *newItemForRepresentedObject(const std::shared_ptr<CorePurchaseInfo> &volume);
    QList<EBookClubBookSetCollectionViewItem *> items() const;

protected:
    EbookPurchaseSetCollectionViewItem *makeItem() override;
};
