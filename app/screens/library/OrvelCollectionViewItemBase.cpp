/*
 * Keeps an item's visual state by pointing currentLayout_ at one of its default, hover or
 * selection layouts, which the item delegate reads when painting. The setters only change fields,
 * so the grid must repaint afterwards. prepareForReuse returns an item to its neutral state before
 * it serves another index.
 */
#include "OrvelCollectionViewItemBase.h"

#include "OrvelCollectionView.h"
#include "OrvelCollectionViewItemDelegate.h"

#include <QPainter>

OrvelCollectionViewItemBase::OrvelCollectionViewItemBase()
{
    auto layout = OrvelCollectionViewItemLayout::defaultLayout();
    defaultLayout_ = hoverLayout_ = selectionLayout_ = currentLayout_ = layout;
    initProperties();
}

OrvelCollectionViewItemBase::OrvelCollectionViewItemBase(
    const std::shared_ptr<OrvelCollectionViewItemLayout> &layout, const QString &reuseIdentifier)
{
    // Items are made for every cell of a reload: no layout is made only to be replaced.
    defaultLayout_ = hoverLayout_ = selectionLayout_ = currentLayout_ = layout;
    initProperties();
    // Must follow initProperties, which would overwrite it with the general identifier.
    reuseIdentifier_ = reuseIdentifier;
}

void OrvelCollectionViewItemBase::initProperties()
{
    reuseIdentifier_ = QStringLiteral("OrvelCollectionViewItem");
    index_ = OCVNotFound;
    edited_ = false;
}

void OrvelCollectionViewItemBase::setSelected(bool selected)
{
    selected_ = selected;
    currentLayout_ = selected ? selectionLayout_ : defaultLayout_;
}

// Hover outranks selection: a selected item shows hoverLayout_ while hovered and gets
// selectionLayout_ back afterwards.
void OrvelCollectionViewItemBase::setHovered(bool hovered)
{
    hovered_ = hovered;
    currentLayout_ = hovered ? hoverLayout_ : (selected_ ? selectionLayout_ : defaultLayout_);
}

void OrvelCollectionViewItemBase::setEdited(bool edited)
{
    edited_ = edited;
}

// Takes effect at once, even on a selected or hovered item, until the next state change picks a
// layout again.
void OrvelCollectionViewItemBase::setDefaultLayout(const std::shared_ptr<OrvelCollectionViewItemLayout> &layout)
{
    defaultLayout_ = layout;
    currentLayout_ = layout;
}

// The represented object, edit flag and layouts survive, so whoever reuses the item must set those
// that differ.
void OrvelCollectionViewItemBase::prepareForReuse()
{
    index_ = OCVNotFound;
    setSelected(false);
    selectable_ = true;
    setHovered(false);
}

void OrvelCollectionViewItemBase::drawContent(QPainter *, const QRectF &) const {}

QPixmap OrvelCollectionViewItemBase::draggingImageRepresentation(const QSizeF &size) const
{
    QPixmap pixmap(size.toSize());
    // A new pixmap's contents are undefined until filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    OrvelCollectionViewItemDelegate::paintItem(&painter, *this, QRectF(QPointF(0, 0), size));
    return pixmap;
}

OrvelCollectionView *OrvelCollectionViewItemBase::collectionView() const
{
    // The cast holds because setCollectionView stores nothing but grids; the QPointer gives null
    // once the grid is destroyed.
    return static_cast<OrvelCollectionView *>(collectionView_.data());
}

void OrvelCollectionViewItemBase::setCollectionView(OrvelCollectionView *view)
{
    collectionView_ = view;
}
