/*
 * Ties one volume's record to the view and cover that show it. The constructor makes the cover a
 * child of the view and the item the view's delegate, so a click runs from the view to the item
 * and on to the item's own delegate, which gets the item and can ask it for the record.
 */
#include "EbookPurchaseSetCollectionViewItem.h"

#include "CoreBookInfo.h"
#include "EbookPurchaseSetCollectionItemView.h"
#include "EbookPurchaseSetCollectionViewItemDelegate.h"
#include "URLImageView.h"

EbookPurchaseSetCollectionViewItem::EbookPurchaseSetCollectionViewItem(QObject *parent)
    : EbookPurchaseSetCollectionViewItem(new EbookPurchaseSetCollectionItemView, parent)
{
}

EbookPurchaseSetCollectionViewItem::EbookPurchaseSetCollectionViewItem(EbookPurchaseSetCollectionItemView *view,
                                                                       QObject *parent)
    : QObject(parent)
{
    view_ = view;
    view_->setObjectName(QStringLiteral("EbookPurchaseSetCollectionViewItem"));
    view_->setFixedSize(kWidth, kHeight);
    view_->setDelegate(this);
    bookCover_ = new URLImageView(view_);
    bookCover_->setObjectName(QStringLiteral("bookCover"));
    bookCover_->setGeometry(0, 0, kWidth, kHeight);
    // Clicks on the cover land on the item view.
    bookCover_->setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

EbookPurchaseSetCollectionViewItem::~EbookPurchaseSetCollectionViewItem()
{
    // The view may be gone already, deleted by its parent or by the strip. One that outlives the
    // item must not call it again, and one without a parent has no other owner to delete it.
    if (view_) {
        view_->setDelegate(nullptr);
        if (!view_->parent())
            delete view_;
    }
}

std::shared_ptr<CoreBookInfo> EbookPurchaseSetCollectionViewItem::bookInfo() const
{
    return std::dynamic_pointer_cast<CoreBookInfo>(representedObject_);
}

void EbookPurchaseSetCollectionViewItem::setBookInfo(const std::shared_ptr<CoreBookInfo> &info)
{
    representedObject_ = info;
}

void EbookPurchaseSetCollectionViewItem::adoptDelegateOf(const EbookPurchaseSetCollectionViewItem &prototype)
{
    // Copies a bare pointer, so the host has to outlive the items or be cleared from them.
    delegate_ = prototype.delegate_;
}

void EbookPurchaseSetCollectionViewItem::setImageURL(const QString &url)
{
    bookCover_->setImageURL(url);
}

void EbookPurchaseSetCollectionViewItem::setImagePath(const QString &path)
{
    bookCover_->setThumbnailPath(path);
}

void EbookPurchaseSetCollectionViewItem::EbookPurchaseSetCollectionItemViewOneClicked(EbookPurchaseSetCollectionItemView *)
{
    if (delegate_)
        delegate_->EbookPurchaseSetCollectionViewItemOneClick(this);
}
