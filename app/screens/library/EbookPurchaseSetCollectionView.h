#pragma once

#include "EbookPurchaseSetCollectionViewItem.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QScrollArea>

#include <memory>

class CoreBookInfo;
class CorePurchaseInfo;
class EbookPurchaseSetCollectionViewItem;

// The horizontal strip of a set's volumes. The host makes one item with
// itself as delegate and gives it as the prototype; the strip then makes an
// item per volume of its content, each with the prototype's delegate. The
// volumes may be library books, purchases or book-club titles: an item
// shows only their covers.
class EbookPurchaseSetCollectionView : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kSpacing = 10;

    explicit EbookPurchaseSetCollectionView(QWidget *parent = nullptr);
    ~EbookPurchaseSetCollectionView() override;

    EbookPurchaseSetCollectionViewItem *itemPrototype() const { return itemPrototype_.get(); }
    void setItemPrototype(std::unique_ptr<EbookPurchaseSetCollectionViewItem> prototype);
    QList<std::shared_ptr<CorePurchaseInfo>> content() const { return content_; }
    void setContent(const QList<std::shared_ptr<CorePurchaseInfo>> &volumes);
    void setContent(const QList<std::shared_ptr<CoreBookInfo>> &volumes);
    void setBackgroundColors(const QList<QColor> &colors);

    // A new item for the volume (the prototype itself is not copied).
    EbookPurchaseSetCollectionViewItem *newItemForRepresentedObject(const std::shared_ptr<CorePurchaseInfo> &volume);
    QList<EbookPurchaseSetCollectionViewItem *> items() const;

protected:
    // An empty item of the strip's kind.
    virtual EbookPurchaseSetCollectionViewItem *makeItem();

private:
    std::unique_ptr<EbookPurchaseSetCollectionViewItem> itemPrototype_;
    QList<std::shared_ptr<CorePurchaseInfo>> content_;
    QList<QPointer<EbookPurchaseSetCollectionViewItem>> items_;
    QWidget *container_ = nullptr;
};
