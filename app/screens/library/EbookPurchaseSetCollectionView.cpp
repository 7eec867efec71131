/*
 * Builds a row of item views inside a scroll area, one for each volume it is given. setContent
 * clears the old row, then newItemForRepresentedObject makes an item through makeItem, fills it
 * with the volume's cover data and hands it the prototype's delegate. The prototype therefore has
 * to be set before the content: items made earlier keep the delegate they got. The container owns
 * the views, while the strip is the parent of the items.
 */
#include "EbookPurchaseSetCollectionView.h"

#include "CoreBookInfo.h"
#include "EbookPurchaseSetCollectionItemView.h"
#include "EbookPurchaseSetCollectionViewItem.h"

#include <QHBoxLayout>

EbookPurchaseSetCollectionView::EbookPurchaseSetCollectionView(QWidget *parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("bookPurchaseSetCollectionView"));
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(false);
    container_ = new QWidget;
    auto *layout = new QHBoxLayout(container_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kSpacing);
    // The container takes the size its items need, and the strip scrolls when it is narrower:
    // three items of 70 with gaps of 10 make 3 * 70 + 2 * 10 = 230.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setWidget(container_);
}

EbookPurchaseSetCollectionView::~EbookPurchaseSetCollectionView() = default;

void EbookPurchaseSetCollectionView::setItemPrototype(std::unique_ptr<EbookPurchaseSetCollectionViewItem> prototype)
{
    itemPrototype_ = std::move(prototype);
}

void EbookPurchaseSetCollectionView::setBackgroundColors(const QList<QColor> &colors)
{
    // Just the first colour counts; with an empty list, or with alpha 0, the fill is switched off.
    const QColor color = colors.isEmpty() ? QColor(Qt::transparent) : colors.first();
    QPalette pal = palette();
    pal.setColor(QPalette::Window, color);
    setPalette(pal);
    viewport()->setAutoFillBackground(color.alpha() > 0);
    container_->setAutoFillBackground(color.alpha() > 0);
    viewport()->setPalette(pal);
    container_->setPalette(pal);
}

EbookPurchaseSetCollectionViewItem *EbookPurchaseSetCollectionView::makeItem()
{
    return new EbookPurchaseSetCollectionViewItem(this);
}

EbookPurchaseSetCollectionViewItem *
EbookPurchaseSetCollectionView::newItemForRepresentedObject(const std::shared_ptr<CorePurchaseInfo> &volume)
{
    EbookPurchaseSetCollectionViewItem *item = makeItem();
    // A null volume still gets an item, with no cover set, so the row keeps one item per entry.
    if (volume) {
        item->setImageURL(volume->getThumbnailUrl());
        item->setImagePath(volume->thumbnailPath);
    }
    item->setRepresentedObject(volume);
    if (itemPrototype_)
        item->adoptDelegateOf(*itemPrototype_);
    return item;
}

void EbookPurchaseSetCollectionView::setContent(const QList<std::shared_ptr<CoreBookInfo>> &volumes)
{
    setContent(QList<std::shared_ptr<CorePurchaseInfo>>(volumes.cbegin(), volumes.cend()));
}

void EbookPurchaseSetCollectionView::setContent(const QList<std::shared_ptr<CorePurchaseInfo>> &volumes)
{
    for (const auto &item : std::as_const(items_)) {
        if (!item)
            continue;
        // The view goes first: it has a parent by now, so the item's destructor would leave it
        // standing in the row.
        if (item->view())
            delete item->view();
        delete item.data();
    }
    items_.clear();
    content_ = volumes;
    auto *layout = static_cast<QHBoxLayout *>(container_->layout());
    for (const auto &volume : volumes) {
        EbookPurchaseSetCollectionViewItem *item = newItemForRepresentedObject(volume);
        layout->addWidget(item->view());
        items_.append(item);
    }
    container_->adjustSize();
}

QList<EbookPurchaseSetCollectionViewItem *> EbookPurchaseSetCollectionView::items() const
{
    QList<EbookPurchaseSetCollectionViewItem *> list;
    for (const auto &item : items_)
        if (item)
            list.append(item.data());
    return list;
}
