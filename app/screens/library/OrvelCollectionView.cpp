/*
 * Sets up the grid view and stands between it and its two helpers: questions go out to the data
 * source, and reports of hovering, selecting and clicking go out to notification listeners and the
 * delegate. Both helpers are optional plain pointers that the view does not own, so whoever sets
 * one must clear it before destroying it. Without a data source the questions get a not-found,
 * null or empty answer; without a delegate the notifications are still posted. Settings that
 * change the layout or the selection apply it at once.
 */
#include "OrvelCollectionView.h"

#include "OrvelCollectionViewDataSource.h"
#include "OrvelCollectionViewDelegate.h"
#include "OrvelCollectionViewItemDelegate.h"
#include "OrvelCollectionViewModel.h"
#include "OrvelCollectionViewPrivate.h"

#include "NotificationCenter.h"

#include <QGuiApplication>
#include <QPalette>
#include <QStyleHints>

using namespace OrvelCollectionViewParts;

namespace {

// Key under which the single-item notifications carry their index; reports about several items use
// other keys.
const QString kIndexKey = QStringLiteral("OrvelCollectionViewItemIndex");

} // namespace

OrvelCollectionView::OrvelCollectionView(QWidget *parent) : QAbstractItemView(parent)
{
    // The model is made and owned by the view, and setModel also gives the view the selection
    // model that holds the chosen items.
    model_ = new OrvelCollectionViewModel(this);
    setModel(model_);
    // setItemDelegate does not take ownership; the parent passed here is what frees the delegate.
    setItemDelegate(new OrvelCollectionViewItemDelegate(this));
    setSelectionMode(QAbstractItemView::MultiSelection);
    setMouseTracking(true);
    // Mouse events of a scroll area arrive at its viewport, and without tracking there, moves
    // would be reported only while a button is held, too late for hovering.
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Items can be dragged out of the grid, but nothing can be dropped on it.
    setDragDropMode(QAbstractItemView::DragOnly);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // This only records the colour; the viewport's palette stays as it is until setBackgroundColor
    // is called.
    backgroundColor_ = palette().color(QPalette::Button);
    // Starts with the platform's double-click time; setClickInterval can replace it.
    clickInterval_ = QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

OrvelCollectionView::~OrvelCollectionView() = default;

// ---- settings --------------------------------------------------------------

void OrvelCollectionView::setItemSize(const QSizeF &size)
{
    // An unchanged size costs no new layout. QSizeF compares with a tolerance, so tiny rounding
    // differences count as unchanged.
    if (size == itemSize_)
        return;
    itemSize_ = size;
    refreshCollectionViewAnimated(true, true);
}

void OrvelCollectionView::setBackgroundColor(const QColor &color)
{
    backgroundColor_ = color;
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Base, color);
    viewport()->setPalette(pal);
    // The grid fills its background itself, around the items it paints opaque.
    viewport()->setAutoFillBackground(color.alpha() < 255);
}

void OrvelCollectionView::setAllowsMultipleSelection(bool on)
{
    // Turning the setting off clears the whole selection, even when only one item is chosen;
    // turning it on leaves the selection alone.
    allowsMultipleSelection_ = on;
    if (!on && selectedCount() > 0)
        deselectAllItems();
}

// ---- data source -----------------------------------------------------------

quint64 OrvelCollectionView::collectionViewNumberOfItemsInSection(qint64 section)
{
    // The not-found value is cast to unsigned, so callers must compare with quint64(OCVNotFound)
    // before using the result as a count. It differs in meaning from zero, which a data source may
    // give for an empty section.
    return dataSource_ ? dataSource_->collectionViewNumberOfItemsInSection(this, section) : quint64(OCVNotFound);
}

quint64 OrvelCollectionView::collectionViewDetailHeightOfItemsInSection(qint64 section)
{
    return dataSource_ ? dataSource_->collectionViewDetailHeightOfItemsInSection(this, section)
                       : quint64(OCVNotFound);
}

std::shared_ptr<OrvelCollectionViewItemBase> OrvelCollectionView::collectionViewItemAtIndexInSection(qint64 index,
                                                                                                  qint64 section)
{
    // Null here means no data source, and the data source's own answer is passed on unchecked, so
    // callers should test the pointer.
    return dataSource_ ? dataSource_->collectionViewItemAtIndexInSection(this, index, section) : nullptr;
}

quint64 OrvelCollectionView::numberOfSectionsInCollectionView()
{
    // The section count is optional for a data source. It is asked only after
    // respondsToNumberOfSections agrees, and a source that declines is treated like none at all.
    return dataSource_ && dataSource_->respondsToNumberOfSections() ? dataSource_->numberOfSectionsInCollectionView(this)
                                                                    : quint64(OCVNotFound);
}

QString OrvelCollectionView::collectionViewTitleForHeaderInSection(qint64 section)
{
    // Also optional; an empty string stands for no title, whether the source is absent or
    // declines.
    return dataSource_ && dataSource_->respondsToTitleForHeader()
               ? dataSource_->collectionViewTitleForHeaderInSection(this, section)
               : QString();
}

QStringList OrvelCollectionView::sectionIndexTitlesForCollectionView()
{
    return dataSource_ && dataSource_->respondsToSectionIndexTitles()
               ? dataSource_->sectionIndexTitlesForCollectionView(this)
               : QStringList();
}

// ---- reports ---------------------------------------------------------------

void OrvelCollectionView::post(const QString &name, qint64 index)
{
    // The view is passed as sender, so listeners can tell several grids apart. The index travels
    // as an unsigned 64-bit number and must be read as such: -1 would arrive as
    // 18446744073709551615. The section is not included; only the delegate learns it.
    NotificationCenter::defaultCenter().postNotificationName(
        name, this, {{kIndexKey, QVariant::fromValue<qulonglong>(qulonglong(index))}});
}

void OrvelCollectionView::collectionViewWillHoverItemAtIndexInSection(qint64 index, qint64 section)
{
    post(QStringLiteral("OrvelCollectionViewWillHoverItem"), index);
    // The delegate is read after the post, so one that a listener sets or clears during the
    // notification already counts here.
    if (delegate_)
        delegate_->collectionViewWillHoverItemAtIndexInSection(this, index, section);
}

void OrvelCollectionView::collectionViewWillUnhoverItemAtIndexInSection(qint64 index, qint64 section)
{
    post(QStringLiteral("OrvelCollectionViewWillUnhoverItem"), index);
    if (delegate_)
        delegate_->collectionViewWillUnhoverItemAtIndexInSection(this, index, section);
}

void OrvelCollectionView::collectionViewWillSelectItemAtIndexInSection(qint64 index, qint64 section)
{
    post(QStringLiteral("OrvelCollectionViewWillSelectItem"), index);
    if (delegate_)
        delegate_->collectionViewWillSelectItemAtIndexInSection(this, index, section);
}

void OrvelCollectionView::collectionViewDidSelectItemAtIndexInSection(qint64 index, qint64 section)
{
    post(QStringLiteral("OrvelCollectionViewDidSelectItem"), index);
    if (delegate_)
        delegate_->collectionViewDidSelectItemAtIndexInSection(this, index, section);
}

void OrvelCollectionView::collectionViewWillSelectAllItems()
{
    // This name has no Will in it, unlike the method, and the notification carries no indexes;
    // listeners must match the exact string.
    NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("OrvelCollectionViewSelectAllItems"),
                                                             this);
    if (delegate_)
        delegate_->collectionViewWillSelectAllItems(this);
}

// Only the delegate hears of this, together with the indexes; no notification is posted.
void OrvelCollectionView::collectionViewDidSelectAllItems(const QList<qint64> &indexes)
{
    if (delegate_)
        delegate_->collectionViewDidSelectAllItems(this, indexes);
}

void OrvelCollectionView::collectionViewWillDeselectItemAtIndexInSection(qint64 index, qint64 section)
{
    post(QStringLiteral("OrvelCollectionViewWillDeselectItem"), index);
    if (delegate_)
        delegate_->collectionViewWillDeselectItemAtIndexInSection(this, index, section);
}

void OrvelCollectionView::collectionViewDidDeselectItemAtIndexInSection(qint64 index, qint64 section)
{
    post(QStringLiteral("OrvelCollectionViewDidDeselectItem"), index);
    if (delegate_)
        delegate_->collectionViewDidDeselectItemAtIndexInSection(this, index, section);
}

void OrvelCollectionView::collectionViewWillDeselectAllItems(const QList<qint64> &indexes)
{
    // The indexes are sent along as a variant list, since the Did report that follows this one
    // names no items.
    NotificationCenter::defaultCenter().postNotificationName(
        QStringLiteral("OrvelCollectionViewWillDeselectAllItems"), this,
        {{QStringLiteral("OrvelCollectionViewSelectedItems"), toVariantList(indexes)}});
    if (delegate_)
        delegate_->collectionViewWillDeselectAllItems(this, indexes);
}

void OrvelCollectionView::collectionViewDidDeselectAllItems()
{
    NotificationCenter::defaultCenter().postNotificationName(
        QStringLiteral("OrvelCollectionViewDidDeselectAllItems"), this);
    if (delegate_)
        delegate_->collectionViewDidDeselectAllItems(this);
}

void OrvelCollectionView::collectionViewDidClickItemAtIndexInSection(qint64 index, qint64 section)
{
    post(QStringLiteral("OrvelCollectionViewDidClickItem"), index);
    if (delegate_)
        delegate_->collectionViewDidClickItemAtIndexInSection(this, index, section);
}

void OrvelCollectionView::collectionViewDidDoubleClickItemAtIndexInSection(qint64 index, qint64 section)
{
    post(QStringLiteral("OrvelCollectionViewDidDoubleClickItem"), index);
    if (delegate_)
        delegate_->collectionViewDidDoubleClickItemAtIndexInSection(this, index, section);
}

void OrvelCollectionView::collectionViewDidActivateContextMenuWithIndexesInSection(const QList<qint64> &indexes,
                                                                                   qint64 section)
{
    // Neither the name nor the key follows the method's name, so both strings must be kept for
    // listeners. The notification carries all the indexes but not the section.
    NotificationCenter::defaultCenter().postNotificationName(
        QStringLiteral("OrvelCollectionViewRightMouseButtonClickedOnItem"), this,
        {{QStringLiteral("OrvelCollectionViewItemsIndexSetKey"), toVariantList(indexes)}});
    if (delegate_)
        delegate_->collectionViewDidActivateContextMenuWithIndexesInSection(this, indexes, section);
}
