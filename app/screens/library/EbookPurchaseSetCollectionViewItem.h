#pragma once

#include "EbookPurchaseSetCollectionItemView.h"
#include "EbookPurchaseSetCollectionItemViewDelegate.h"
#include "URLImageView.h"

#include <QObject>
#include <QPointer>

#include <memory>

class CoreBookInfo;
class CorePurchaseInfo;
class EbookPurchaseSetCollectionItemView;
class EbookPurchaseSetCollectionViewItemDelegate;
class URLImageView;

// One volume of a set's strip: its view holds the cover; a single click on
// the view is passed on to the item's delegate. The item reads only the
// volume's cover address and cover file, so it holds any kind of volume
// record: a library book, a purchase or a book-club title.
class EbookPurchaseSetCollectionViewItem : public QObject, public EbookPurchaseSetCollectionItemViewDelegate {
    Q_OBJECT
public:
    static constexpr int kWidth = 70;
    static constexpr int kHeight = 100;

    // initWithNibName:bundle: — the view is made at once, with the item as its delegate.
    explicit EbookPurchaseSetCollectionViewItem(QObject *parent = nullptr);
    ~EbookPurchaseSetCollectionViewItem() override;

    EbookPurchaseSetCollectionItemView *view() const { return view_; }
    URLImageView *bookCover() const { return bookCover_; }
    EbookPurchaseSetCollectionViewItemDelegate *delegate() const { return delegate_; }
    void setDelegate(EbookPurchaseSetCollectionViewItemDelegate *delegate) { delegate_ = delegate; }
    // The volume shown, whatever its record kind.
    std::shared_ptr<CorePurchaseInfo> representedObject() const { return representedObject_; }
    void setRepresentedObject(const std::shared_ptr<CorePurchaseInfo> &volume) { representedObject_ = volume; }
    // The volume as a library book; null when the strip shows another kind.
    std::shared_ptr<CoreBookInfo> bookInfo() const;
    void setBookInfo(const std::shared_ptr<CoreBookInfo> &info);
    // An item the strip makes takes its host from the prototype.
    virtual void adoptDelegateOf(const EbookPurchaseSetCollectionViewItem &prototype);

    void setImageURL(const QString &url);
    void setImagePath(const QString &path);

    void EbookPurchaseSetCollectionItemViewOneClicked(EbookPurchaseSetCollectionItemView *view) override;

protected:
    // For an item with its own kind of view; the item sets the view up and
    // becomes its delegate.
    EbookPurchaseSetCollectionViewItem(EbookPurchaseSetCollectionItemView *view, QObject *parent);

private:
    QPointer<EbookPurchaseSetCollectionItemView> view_;
    QPointer<URLImageView> bookCover_;
    EbookPurchaseSetCollectionViewItemDelegate *delegate_ = nullptr;
    std::shared_ptr<CorePurchaseInfo> representedObject_;
};
