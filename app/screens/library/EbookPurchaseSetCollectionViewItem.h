#pragma once

#include "EbookPurchaseSetCollectionItemView.h"
#include "EbookPurchaseSetCollectionItemViewDelegate.h"
#include "URLImageView.h"

#include <QObject>
#include <QPointer>

#include <memory>

class CoreBookInfo;
class EbookPurchaseSetCollectionItemView;
class EbookPurchaseSetCollectionViewItemDelegate;
class URLImageView;

// One volume of a set's strip: its view holds the cover; a single click on
// the view is passed on to the item's delegate.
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
    std::shared_ptr<CoreBookInfo> bookInfo() const { return bookInfo_; }
    void setBookInfo(const std::shared_ptr<CoreBookInfo> &info) { bookInfo_ = info; }

    void setImageURL(const QString &url);
    void setImagePath(const QString &path);

    void EbookPurchaseSetCollectionItemViewOneClicked(EbookPurchaseSetCollectionItemView *view) override;

private:
    QPointer<EbookPurchaseSetCollectionItemView> view_;
    QPointer<URLImageView> bookCover_;
    EbookPurchaseSetCollectionViewItemDelegate *delegate_ = nullptr;
    std::shared_ptr<CoreBookInfo> bookInfo_;
};
