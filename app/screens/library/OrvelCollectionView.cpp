#include "OrvelCollectionView.h"

#include "OCVSelectionFrameView.h"
#include "OrvelCollectionViewDataSource.h"
#include "OrvelCollectionViewDelegate.h"
#include "OrvelCollectionViewItemDelegate.h"
#include "OrvelCollectionViewModel.h"

#include "CoverImageLoader.h"
#include "KeyCodes.h"
#include "NotificationCenter.h"

#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const QString kIndexKey = QStringLiteral("OrvelCollectionViewItemIndex");

QVariantList toVariantList(const QList<qint64> &indexes)
{
    QVariantList list;
    list.reserve(indexes.size());
    for (qint64 i : indexes)
        list.append(QVariant::fromValue<qulonglong>(qulonglong(i)));
    return list;
}

} // namespace

OrvelCollectionView::OrvelCollectionView(QWidget *parent) : QAbstractItemView(parent)
{
    model_ = new OrvelCollectionViewModel(this);
    setModel(model_);
    setItemDelegate(new OrvelCollectionViewItemDelegate(this));
    setSelectionMode(QAbstractItemView::MultiSelection);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setDragDropMode(QAbstractItemView::DragOnly);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    backgroundColor_ = palette().color(QPalette::Button);
    clickInterval_ = QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

OrvelCollectionView::~OrvelCollectionView() = default;

// ---- settings --------------------------------------------------------------

void OrvelCollectionView::setItemSize(const QSizeF &size)
{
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
    allowsMultipleSelection_ = on;
    if (!on && selectedCount() > 0)
        deselectAllItems();
}

// ---- data source -----------------------------------------------------------

quint64 OrvelCollectionView::collectionViewNumberOfItemsInSection(qint64 section)
{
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
    return dataSource_ ? dataSource_->collectionViewItemAtIndexInSection(this, index, section) : nullptr;
}

quint64 OrvelCollectionView::numberOfSectionsInCollectionView()
{
    return dataSource_ && dataSource_->respondsToNumberOfSections() ? dataSource_->numberOfSectionsInCollectionView(this)
                                                                    : quint64(OCVNotFound);
}

QString OrvelCollectionView::collectionViewTitleForHeaderInSection(qint64 section)
{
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

// ---- geometry --------------------------------------------------------------

qint64 OrvelCollectionView::numberOfItems() const
{
    return model_->count();
}

QRectF OrvelCollectionView::clippedRect() const
{
    return QRectF(0, verticalOffset(), viewport()->width(), viewport()->height());
}

quint64 OrvelCollectionView::columnsInCollectionView() const
{
    if (itemSize_.width() <= 0)
        return 1;
    const float columns = std::floor(float(clippedRect().width()) / float(itemSize_.width()));
    return quint64(std::max(1.0f, columns));
}

quint64 OrvelCollectionView::allOverRowsInCollectionView() const
{
    const auto columns = columnsInCollectionView();
    return quint64(std::ceil(float(numberOfItems()) / float(columns)));
}

quint64 OrvelCollectionView::visibleRowsInCollectionView() const
{
    if (itemSize_.height() <= 0)
        return 0;
    return quint64(std::ceil(float(clippedRect().height()) / float(itemSize_.height())));
}

QList<qint64> OrvelCollectionView::openRows() const
{
    const qint64 columns = qint64(columnsInCollectionView());
    QSet<qint64> rows;
    for (qint64 index : detailIndexes_)
        rows.insert(index / columns);
    QList<qint64> sorted(rows.begin(), rows.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

double OrvelCollectionView::rowOffset(qint64 row) const
{
    if (detailIndexes_.isEmpty()) // the common case: no gap to count
        return std::trunc(double(row) * itemSize_.height());
    const double detail = detailIndexes_.isEmpty() ? 0.0 : double(const_cast<OrvelCollectionView *>(this)
                                                                    ->collectionViewDetailHeightOfItemsInSection(0));
    qint64 openAbove = 0;
    for (qint64 open : openRows())
        if (open < row)
            ++openAbove;
    return std::trunc(double(row) * itemSize_.height() + double(openAbove) * detail);
}

QRectF OrvelCollectionView::rectForItemAtIndex(qint64 index) const
{
    const qint64 columns = qint64(columnsInCollectionView());
    const qint64 column = index % columns;
    const qint64 row = index / columns;
    return QRectF(itemSize_.width() * double(column) + contentInset_, rowOffset(row), itemSize_.width(),
                  itemSize_.height());
}

double OrvelCollectionView::getDetailPosition(qint64 index) const
{
    const qint64 columns = qint64(columnsInCollectionView());
    return rowOffset(index / columns) + itemSize_.height();
}

OCVItemPoint OrvelCollectionView::locationForItemAtIndex(qint64 index) const
{
    const qint64 columns = qint64(columnsInCollectionView());
    const qint64 row = index / columns + 1;
    return OCVItemPoint{quint64(index - columns * (row - 1) + 1), quint64(row)};
}

// The row whose band [offset, offset + item height] holds y, or -1.
qint64 OrvelCollectionView::rowAtContentY(double y) const
{
    const qint64 columns = qint64(columnsInCollectionView());
    const qint64 lastRow = numberOfItems() / columns;
    if (y < 0 || itemSize_.height() <= 0)
        return -1;
    // The last row whose offset is at or above y (offsets grow with the row).
    qint64 lo = 0, hi = lastRow;
    if (rowOffset(0) > y)
        return -1;
    while (lo < hi) {
        const qint64 mid = lo + (hi - lo + 1) / 2;
        if (rowOffset(mid) <= y)
            lo = mid;
        else
            hi = mid - 1;
    }
    // Both ends of a band count; the earlier row wins on a shared edge.
    if (lo > 0 && rowOffset(lo - 1) + itemSize_.height() >= y)
        return lo - 1;
    return rowOffset(lo) + itemSize_.height() >= y ? lo : -1;
}

qint64 OrvelCollectionView::indexForItemAtLocation(const QPointF &viewportPoint)
{
    const double x = viewportPoint.x() + horizontalOffset();
    const double y = viewportPoint.y() + verticalOffset();
    const qint64 columns = qint64(columnsInCollectionView());
    currentMaxColumn_ = columns;
    // The right edge of the last column belongs to no item.
    if (x >= double(columns) * itemSize_.width() + contentInset_ || x < contentInset_)
        return OCVNotFound;
    const qint64 column = qint64(std::floor((x - contentInset_) / itemSize_.width()));
    const qint64 row = rowAtContentY(y - contentInset_);
    if (row < 0)
        return OCVNotFound;
    const qint64 index = column + columns * row;
    if (index > numberOfItems() - 1)
        return OCVNotFound;
    return index;
}

std::pair<qint64, qint64> OrvelCollectionView::visibleItemRange() const
{
    const qint64 count = numberOfItems();
    const qint64 columns = qint64(columnsInCollectionView());
    const QRectF clip = clippedRect();
    qint64 first = 0;
    if (clip.y() > itemSize_.height())
        first = (qint64(std::ceil(float(clip.y()) / float(itemSize_.height()))) - 1) * columns;
    first = std::min(first, count);
    qint64 length = std::min<qint64>(count, (qint64(visibleRowsInCollectionView()) + 1) * columns);
    if (first + length > count)
        length = count - first;
    return {first, length};
}

QList<qint64> OrvelCollectionView::visibleIndexes() const
{
    QList<qint64> list;
    const auto [first, length] = visibleItemRange();
    for (qint64 i = first; i < first + length; ++i)
        list.append(i);
    return list;
}

QList<qint64> OrvelCollectionView::indexesForVisibleItems() const
{
    QList<qint64> list;
    for (const auto &entry : keyedVisibleItems_)
        list.append(entry.first);
    return list;
}

double OrvelCollectionView::contentHeight() const
{
    double detail = 0;
    if (!detailIndexes_.isEmpty())
        detail = double(const_cast<OrvelCollectionView *>(this)->collectionViewDetailHeightOfItemsInSection(0));
    const double needed = double(allOverRowsInCollectionView()) * itemSize_.height() + 2 * contentInset_ + detail;
    return std::max(needed, double(viewport()->height()));
}

// ---- reuse and layout pass -------------------------------------------------

std::shared_ptr<OrvelCollectionViewItemBase>
OrvelCollectionView::dequeueReusableItemWithIdentifier(const QString &identifier)
{
    auto it = reuseableItems_.find(identifier);
    if (it == reuseableItems_.end() || it->empty())
        return nullptr;
    auto item = it->back();
    it->pop_back();
    item->setRepresentedObject({});
    return item;
}

std::shared_ptr<OrvelCollectionViewItemBase> OrvelCollectionView::materialisedItemAtIndex(qint64 index) const
{
    auto it = keyedVisibleItems_.find(index);
    return it == keyedVisibleItems_.end() ? nullptr : it->second;
}

std::shared_ptr<OrvelCollectionViewItemBase> OrvelCollectionView::itemForPainting(qint64 index)
{
    if (index < 0 || index >= numberOfItems())
        return nullptr;
    if (auto item = materialisedItemAtIndex(index))
        return item;
    auto item = collectionViewItemAtIndexInSection(index, 0);
    if (!item)
        return nullptr;
    item->setIndex(index);
    item->setCollectionView(this);
    item->setEdited(edited_);
    item->setSelected(isIndexSelected(index));
    if (index == lastHoveredIndex_)
        item->setHovered(true);
    keyedVisibleItems_[index] = item;
    return item;
}

bool OrvelCollectionView::showsCoverPath(const QString &path) const
{
    for (const auto &entry : keyedVisibleItems_)
        if (entry.second->showsCoverPath(path))
            return true;
    return false;
}

void OrvelCollectionView::recycle(const std::shared_ptr<OrvelCollectionViewItemBase> &item)
{
    item->prepareForReuse();
    reuseableItems_[item->reuseIdentifier()].push_back(item);
}

void OrvelCollectionView::updateReuseableItems()
{
    // Items hold no selection of their own (the selection model does), so
    // items that leave the view are recycled even while a selection exists.
    const auto [first, length] = visibleItemRange();
    const QRectF clip = clippedRect();
    for (auto it = keyedVisibleItems_.begin(); it != keyedVisibleItems_.end();) {
        const qint64 index = it->first;
        const bool inRange = index >= first && index < first + length;
        if (inRange || rectForItemAtIndex(index).intersects(clip)) {
            ++it;
            continue;
        }
        recycle(it->second);
        it = keyedVisibleItems_.erase(it);
    }
}

void OrvelCollectionView::updateVisibleItems()
{
    const auto [first, length] = visibleItemRange();
    for (qint64 i = first; i < first + length; ++i)
        itemForPainting(i);
}

void OrvelCollectionView::arrangeCollectionViewItemsAnimated(bool animated)
{
    if (!isInitialCall_) {
        viewport()->update();
        return;
    }
    isInitialCall_ = false;
    if (!animated || keyedVisibleItems_.empty()) {
        itemOpacity_ = 1.0;
        viewport()->update();
        return;
    }
    if (fade_)
        fade_->stop();
    auto *fade = new QVariantAnimation(this);
    fade_ = fade;
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setDuration(350);
    connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        itemOpacity_ = value.toDouble();
        viewport()->update();
    });
    itemOpacity_ = 0.0;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void OrvelCollectionView::scheduleLayoutPass(bool animated)
{
    QTimer::singleShot(0, this, [this, animated] {
        contentInset_ = useCenterAlignment_ ? std::floor(float(clippedRect().width() - itemSize_.width() *
                                                                double(columnsInCollectionView())) * 0.5f)
                                            : 0.0;
        updateReuseableItems();
        updateVisibleItems();
        arrangeCollectionViewItemsAnimated(animated);
    });
}

void OrvelCollectionView::refreshCollectionViewAnimated(bool animated, bool initialCall)
{
    isInitialCall_ = initialCall;
    contentInset_ = useCenterAlignment_
                        ? std::floor(float(clippedRect().width() - itemSize_.width() * double(columnsInCollectionView())) *
                                     0.5f)
                        : 0.0;
    updateGeometries();
    scheduleLayoutPass(animated);
}

void OrvelCollectionView::updateVisibleRect()
{
    updateReuseableItems();
    updateVisibleItems();
    arrangeCollectionViewItemsAnimated(false);
}

void OrvelCollectionView::reloadDataAnimated(bool animated)
{
    const quint64 count = collectionViewNumberOfItemsInSection(0);
    keyedVisibleItems_.clear();
    reuseableItems_.clear();
    detailIndexes_.clear();
    // A reload may ask again for covers that could not be had before.
    CoverImageLoader::sharedLoader().forgetFailures();
    model_->resetCount(count == quint64(OCVNotFound) ? 0 : qint64(count));
    refreshCollectionViewAnimated(animated, true);
}

void OrvelCollectionView::reindexMaterialised(const std::function<qint64(qint64)> &newIndex)
{
    std::map<qint64, std::shared_ptr<OrvelCollectionViewItemBase>> moved;
    for (auto &[index, item] : keyedVisibleItems_) {
        const qint64 target = newIndex(index);
        item->setIndex(target);
        moved[target] = item;
    }
    keyedVisibleItems_.swap(moved);
}

void OrvelCollectionView::insertItemAtIndex(qint64 index, bool animated)
{
    insertItemsAtIndexes({index}, animated);
    isInitialCall_ = true;
    scheduleLayoutPass(animated);
}

void OrvelCollectionView::insertItemsAtIndexes(const QList<qint64> &indexes, bool animated)
{
    if (indexes.isEmpty())
        return;
    QList<qint64> sorted = indexes;
    std::sort(sorted.begin(), sorted.end());
    // Each inserted index shifts the items at or after it one place.
    reindexMaterialised([&sorted](qint64 old) {
        qint64 shift = 0;
        for (qint64 i : sorted)
            if (i <= old + shift)
                ++shift;
        return old + shift;
    });
    for (qint64 i : sorted)
        model_->insertItems(i, 1);
    refreshCollectionViewAnimated(animated, false);
}

void OrvelCollectionView::reloadItemsAtIndexes(const QList<qint64> &indexes, bool animated)
{
    if (indexes.isEmpty())
        return;
    for (qint64 i : indexes)
        keyedVisibleItems_.erase(i);
    refreshCollectionViewAnimated(animated, false);
}

void OrvelCollectionView::removeItemsAtIndexes(const QList<qint64> &indexes, bool animated)
{
    if (indexes.isEmpty())
        return;
    QList<qint64> sorted = indexes;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    // Every item from the first removed index on is asked for again.
    for (auto it = keyedVisibleItems_.lower_bound(sorted.first()); it != keyedVisibleItems_.end();) {
        recycle(it->second);
        it = keyedVisibleItems_.erase(it);
    }
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
        detailIndexes_.remove(*it);
        model_->removeItems(*it, 1);
    }
    refreshCollectionViewAnimated(animated, false);
}

// ---- QAbstractItemView -----------------------------------------------------

QRect OrvelCollectionView::visualRect(const QModelIndex &index) const
{
    if (!index.isValid())
        return {};
    return rectForItemAtIndex(index.row()).translated(-horizontalOffset(), -verticalOffset()).toAlignedRect();
}

void OrvelCollectionView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid())
        return;
    const QRectF rect = rectForItemAtIndex(index.row());
    const QRectF clip = clippedRect();
    int target = verticalScrollBar()->value();
    if (hint == PositionAtTop || (hint == EnsureVisible && rect.top() < clip.top()))
        target = int(rect.top());
    else if (hint == PositionAtBottom || (hint == EnsureVisible && rect.bottom() > clip.bottom()))
        target = int(rect.bottom() - clip.height());
    else if (hint == PositionAtCenter)
        target = int(rect.center().y() - clip.height() / 2);
    verticalScrollBar()->setValue(target);
}

QModelIndex OrvelCollectionView::indexAt(const QPoint &point) const
{
    const qint64 index = const_cast<OrvelCollectionView *>(this)->indexForItemAtLocation(point);
    return index == OCVNotFound ? QModelIndex() : model_->index(int(index));
}

QModelIndex OrvelCollectionView::moveCursor(CursorAction, Qt::KeyboardModifiers)
{
    // The grid takes no keys; they go on to the screen.
    return {};
}

int OrvelCollectionView::horizontalOffset() const
{
    return 0;
}

int OrvelCollectionView::verticalOffset() const
{
    return verticalScrollBar()->value();
}

bool OrvelCollectionView::isIndexHidden(const QModelIndex &) const
{
    return false;
}

void OrvelCollectionView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    QItemSelection selection;
    const QRectF content = QRectF(rect).translated(horizontalOffset(), verticalOffset());
    const qint64 firstRow = std::max<qint64>(0, rowAtContentY(std::max(0.0, content.top())));
    const qint64 columns = qint64(columnsInCollectionView());
    for (qint64 i = firstRow * columns; i < numberOfItems(); ++i) {
        const QRectF r = rectForItemAtIndex(i);
        if (r.top() > content.bottom())
            break;
        if (r.intersects(content))
            selection.select(model_->index(int(i)), model_->index(int(i)));
    }
    selectionModel()->select(selection, command);
}

QRegion OrvelCollectionView::visualRegionForSelection(const QItemSelection &) const
{
    // A selection can span the whole shelf; repainting the viewport is cheaper
    // than building a region of every selected cell.
    return QRegion(viewport()->rect());
}

void OrvelCollectionView::updateGeometries()
{
    const double height = contentHeight();
    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    bar->setSingleStep(std::max(1, int(itemSize_.height() / 4)));
    bar->setRange(0, std::max(0, int(std::ceil(height)) - viewport()->height()));
    QAbstractItemView::updateGeometries();
}

bool OrvelCollectionView::paintsOpaqueItems() const
{
    return backgroundColor_.alpha() == 255 && itemOpacity_ >= 1.0 && !viewport()->autoFillBackground();
}

void OrvelCollectionView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const QRectF clip = clippedRect();
    const qint64 count = numberOfItems();
    const bool opaqueItems = paintsOpaqueItems();
    // Where no opaque item lies, the background is filled here.
    QRegion background = event->region();
    const auto fillBackground = [&] {
        if (!viewport()->autoFillBackground())
            for (const QRect &rect : background)
                painter.fillRect(rect, backgroundColor_);
    };
    if (count == 0) {
        fillBackground();
        return;
    }
    const qint64 columns = qint64(columnsInCollectionView());
    qint64 row = rowAtContentY(std::max(0.0, clip.top() - contentInset_));
    if (row < 0) {
        // The top edge lies in a detail gap: start with the row above it.
        row = 0;
        for (qint64 r : openRows())
            if (rowOffset(r) <= clip.top())
                row = r;
    }
    if (!opaqueItems) {
        // Fading items show the background through them: it goes first, whole.
        fillBackground();
        background = QRegion();
    }
    painter.setOpacity(itemOpacity_);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    for (; row * columns < count; ++row) {
        const double top = rowOffset(row);
        if (top > clip.bottom())
            break;
        for (qint64 column = 0; column < columns; ++column) {
            const qint64 index = row * columns + column;
            if (index >= count)
                break;
            option.rect = rectForItemAtIndex(index).translated(0, -clip.top()).toAlignedRect();
            if (!event->region().intersects(option.rect))
                continue;
            if (opaqueItems)
                background -= option.rect;
            itemDelegate()->paint(&painter, option, model_->index(int(index)));
        }
    }
    fillBackground();
}

void OrvelCollectionView::resizeEvent(QResizeEvent *event)
{
    const int oldWidth = event->oldSize().width();
    QAbstractItemView::resizeEvent(event);
    refreshCollectionViewAnimated(oldWidth != event->size().width(), true);
}

void OrvelCollectionView::scrollContentsBy(int, int)
{
    updateVisibleRect();
    viewport()->update();
}

// ---- reports ---------------------------------------------------------------

void OrvelCollectionView::post(const QString &name, qint64 index)
{
    NotificationCenter::defaultCenter().postNotificationName(
        name, this, {{kIndexKey, QVariant::fromValue<qulonglong>(qulonglong(index))}});
}

void OrvelCollectionView::collectionViewWillHoverItemAtIndexInSection(qint64 index, qint64 section)
{
    post(QStringLiteral("OrvelCollectionViewWillHoverItem"), index);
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
    NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("OrvelCollectionViewSelectAllItems"),
                                                             this);
    if (delegate_)
        delegate_->collectionViewWillSelectAllItems(this);
}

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
    NotificationCenter::defaultCenter().postNotificationName(
        QStringLiteral("OrvelCollectionViewRightMouseButtonClickedOnItem"), this,
        {{QStringLiteral("OrvelCollectionViewItemsIndexSetKey"), toVariantList(indexes)}});
    if (delegate_)
        delegate_->collectionViewDidActivateContextMenuWithIndexesInSection(this, indexes, section);
}

// ---- selection -------------------------------------------------------------

bool OrvelCollectionView::isIndexSelected(qint64 index) const
{
    if (index < 0 || index >= numberOfItems())
        return false;
    return selectionModel()->isSelected(model_->index(int(index)));
}

QList<qint64> OrvelCollectionView::selectedIndexesList() const
{
    QList<qint64> list;
    for (const QItemSelectionRange &range : selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            list.append(row);
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    return list;
}

qint64 OrvelCollectionView::selectedCount() const
{
    return selectedIndexesList().size();
}

qint64 OrvelCollectionView::highestSelectedIndex() const
{
    qint64 highest = -1;
    for (const QItemSelectionRange &range : selectionModel()->selection())
        highest = std::max<qint64>(highest, range.bottom());
    return highest;
}

void OrvelCollectionView::setItemState(qint64 index, bool selected)
{
    if (auto item = materialisedItemAtIndex(index)) {
        item->setEdited(edited_);
        item->setSelected(selected);
    }
    viewport()->update();
}

void OrvelCollectionView::selectItem(qint64 index)
{
    if (index < 0 || index >= numberOfItems())
        return;
    if (isIndexSelected(index)) {
        deSelectItem(index);
        return;
    }
    collectionViewWillSelectItemAtIndexInSection(index, 0);
    selectionModel()->select(model_->index(int(index)), QItemSelectionModel::Select);
    setItemState(index, true);
    if (!edited_)
        detailIndexes_.insert(index);
    collectionViewDidSelectItemAtIndexInSection(index, 0);
    mSelectedItemIndex_ = index;
}

void OrvelCollectionView::deSelectItem(qint64 index)
{
    if (!isIndexSelected(index))
        return;
    collectionViewWillDeselectItemAtIndexInSection(index, 0);
    selectionModel()->select(model_->index(int(index)), QItemSelectionModel::Deselect);
    setItemState(index, false);
    detailIndexes_.remove(index);
    collectionViewDidDeselectItemAtIndexInSection(index, 0);
    mSelectedItemIndex_ = OCVNotFound;
}

void OrvelCollectionView::selectItemAtIndex(qint64 index, quint64 modifierFlags)
{
    if (index == OCVNotFound)
        return;
    if (lastSelectedItemIndex_ != OCVNotFound && lastSelectedItemIndex_ != index)
        deSelectItem(lastSelectedItemIndex_);
    if (index < 0 || index >= numberOfItems())
        return;
    const bool command = modifierFlags & KeyCodes::Command;
    const bool shift = modifierFlags & KeyCodes::Shift;
    if (command) {
        if (isIndexSelected(index))
            deSelectItem(index);
        else
            selectItem(index);
    } else if (allowsMultipleSelection_ && shift) {
        const qint64 anchor = highestSelectedIndex();
        if (anchor >= 0) {
            for (qint64 i = std::min(anchor, index); i <= std::max(anchor, index); ++i)
                if (!isIndexSelected(i))
                    selectItem(i);
        } else {
            selectItem(index);
        }
    } else {
        selectItem(index);
    }
    lastSelectedItemIndex_ = allowsMultipleSelection_ ? OCVNotFound : index;
}

void OrvelCollectionView::selectAllItems()
{
    const quint64 reported = collectionViewNumberOfItemsInSection(0);
    const qint64 count = std::min<qint64>(numberOfItems(), reported == quint64(OCVNotFound) ? 0 : qint64(reported));
    collectionViewWillSelectAllItems();
    if (count > 0) {
        selectionModel()->select(QItemSelection(model_->index(0), model_->index(int(count - 1))),
                                 QItemSelectionModel::Select);
    }
    for (auto &[index, item] : keyedVisibleItems_) {
        item->setEdited(edited_);
        item->setSelected(index < count);
    }
    collectionViewDidSelectAllItems(selectedIndexesList());
    detailIndexes_.clear();
    viewport()->update();
}

void OrvelCollectionView::deselectAllItems()
{
    if (!selectionModel()->hasSelection())
        return;
    collectionViewWillDeselectAllItems(selectedIndexesList());
    NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("OrvelCollectionViewDeSelectAllItems"),
                                                             this);
    selectionModel()->clearSelection();
    for (auto &entry : keyedVisibleItems_)
        entry.second->setSelected(false);
    detailIndexes_.clear();
    mSelectedItemIndex_ = OCVNotFound;
    collectionViewDidDeselectAllItems();
    viewport()->update();
}

// ---- hover and clicks ------------------------------------------------------

void OrvelCollectionView::hoverItemAtIndex(qint64 index)
{
    collectionViewWillHoverItemAtIndexInSection(index, 0);
    lastHoveredIndex_ = index;
    if (auto item = materialisedItemAtIndex(index))
        item->setHovered(true);
    viewport()->update();
}

void OrvelCollectionView::unHoverItemAtIndex(qint64 index)
{
    collectionViewWillUnhoverItemAtIndexInSection(index, 0);
    if (auto item = materialisedItemAtIndex(index))
        item->setHovered(false);
    viewport()->update();
}

void OrvelCollectionView::handleSingleClickForItemAtIndex(qint64 index)
{
    if (index != OCVNotFound && !edited_)
        collectionViewDidClickItemAtIndexInSection(index, 0);
}

void OrvelCollectionView::handleDoubleClickForItemAtIndex(qint64 index)
{
    if (index != OCVNotFound)
        collectionViewDidDoubleClickItemAtIndexInSection(index, 0);
}

void OrvelCollectionView::handleClicks()
{
    const QList<QPointF> events = clickEvents_;
    clickEvents_.clear();
    switch (events.size()) {
    case 1: {
        const qint64 index = mouseDownIdx_ >= 0 ? mouseDownIdx_ : indexForItemAtLocation(events[0]);
        mouseDownIdx_ = -1;
        handleSingleClickForItemAtIndex(index);
        break;
    }
    case 2: {
        const qint64 i0 = indexForItemAtLocation(events[0]);
        const qint64 i1 = indexForItemAtLocation(events[1]);
        if (i0 == i1) {
            handleDoubleClickForItemAtIndex(i0);
        } else {
            handleSingleClickForItemAtIndex(i0);
            handleSingleClickForItemAtIndex(i1);
        }
        break;
    }
    case 3: {
        const qint64 i0 = indexForItemAtLocation(events[0]);
        const qint64 i1 = indexForItemAtLocation(events[1]);
        const qint64 i2 = indexForItemAtLocation(events[2]);
        if (i0 == i1 && i1 == i2) {
            handleDoubleClickForItemAtIndex(i0);
        } else if (i0 == i1) {
            handleDoubleClickForItemAtIndex(i0);
            handleSingleClickForItemAtIndex(i2);
        } else if (i1 == i2) {
            handleSingleClickForItemAtIndex(i0);
            handleDoubleClickForItemAtIndex(i1);
        } else {
            handleSingleClickForItemAtIndex(i0);
            handleSingleClickForItemAtIndex(i1);
            handleSingleClickForItemAtIndex(i2);
        }
        break;
    }
    default:
        break;
    }
}

// ---- rubber band -----------------------------------------------------------

OCVSelectionFrameView *OrvelCollectionView::selectionFrameView() const
{
    return selectionFrameView_;
}

void OrvelCollectionView::drawSelectionFrameForMousePointerAtLocation(const QPointF &p)
{
    if (!selectionFrameView_) {
        selectionFrameInitialPoint_ = p;
        selectionFrameView_ = new OCVSelectionFrameView(viewport());
        selectionFrameView_->setGeometry(QRect(p.toPoint() - QPoint(0, verticalOffset()), QSize(0, 0)));
        selectionFrameView_->show();
        return;
    }
    const QPointF s = selectionFrameInitialPoint_;
    const QRectF c = clippedRect();
    const double n = double(columnsInCollectionView());
    const double x = std::max(c.x(), std::ceil(std::min(s.x(), p.x())));
    const double y = std::max(c.y(), std::ceil(std::min(s.y(), p.y())));
    double width = s.x() < p.x() ? p.x() - s.x() : s.x() - x;
    double height = s.y() < p.y() ? p.y() - s.y() : s.y() - y;
    if (x + width >= n * itemSize_.width())
        width = n * itemSize_.width() - x - 1;
    if (y + height > c.y() + c.height())
        height = c.y() + c.height() - y;
    selectionFrameView_->setGeometry(QRectF(x, y - c.y(), width, height).toRect());
}

qint64 OrvelCollectionView::boundIndexForItemAtLocation(const QPointF &p) const
{
    const double n = double(columnsInCollectionView());
    const qint64 column = qint64(std::floor(std::min(n * itemSize_.width(), p.x()) / itemSize_.width()));
    const qint64 row = qint64(std::floor(p.y() / itemSize_.height()));
    return column + row * qint64(n);
}

void OrvelCollectionView::selectItemsCoveredBySelectionFrame(const QRectF &f, quint64 modifierFlags)
{
    const OCVItemPoint a = locationForItemAtIndex(boundIndexForItemAtLocation(f.topLeft()));
    const OCVItemPoint b = locationForItemAtIndex(boundIndexForItemAtLocation(f.bottomRight()));
    const qint64 n = qint64(columnsInCollectionView());
    auto inside = [&](qint64 index) {
        const OCVItemPoint p = locationForItemAtIndex(index);
        return p.column >= a.column && p.column <= b.column && p.row >= a.row && p.row <= b.row;
    };
    for (auto it = selectedItemsBySelectionFrame_.begin(); it != selectedItemsBySelectionFrame_.end();) {
        if (inside(it->first)) {
            ++it;
            continue;
        }
        if (auto item = materialisedItemAtIndex(it->first))
            item->setSelected(isIndexSelected(it->first));
        it = selectedItemsBySelectionFrame_.erase(it);
    }
    const qint64 rows = qint64(allOverRowsInCollectionView());
    const qint64 r1 = std::min<qint64>(qint64(a.row), rows), r2 = std::min<qint64>(qint64(b.row), rows);
    const qint64 c1 = std::min<qint64>(qint64(a.column), n), c2 = std::min<qint64>(qint64(b.column), n);
    if (f.width() <= 0 || f.height() <= 0)
        return;
    const bool command = modifierFlags & KeyCodes::Command;
    for (qint64 row = r1; row <= r2; ++row) {
        for (qint64 column = c1; column <= c2; ++column) {
            const qint64 index = (row - 1) * n + column - 1;
            auto item = materialisedItemAtIndex(index);
            if (!item)
                continue;
            const bool shows = command ? !isIndexSelected(index) : true;
            selectedItemsBySelectionFrame_[index] = shows;
            item->setEdited(edited_);
            item->setSelected(shows);
        }
    }
    viewport()->update();
}

void OrvelCollectionView::endSelectionFrame()
{
    mouseHasDragged_ = false;
    if (selectionFrameView_) {
        selectionFrameView_->hide();
        selectionFrameView_->deleteLater();
        selectionFrameView_ = nullptr;
    }
    const auto touched = selectedItemsBySelectionFrame_;
    selectedItemsBySelectionFrame_.clear();
    for (const auto &[index, shows] : touched) {
        if (shows && !isIndexSelected(index))
            selectItem(index);
        else if (!shows)
            deSelectItem(index);
    }
}

// ---- events ----------------------------------------------------------------

void OrvelCollectionView::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::RightButton) {
        rightMouseDown(event);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    pressPoint_ = event->position();
    mouseHasDragged_ = false;
    dragStarted_ = false;
    pendingDeselectIndex_ = OCVNotFound;
    if (!allowsSelection_)
        return;
    qint64 index = indexForItemAtLocation(event->position());
    if (index == OCVNotFound)
        index = mSelectedItemIndex_;
    if (index == OCVNotFound)
        return;
    mouseDownIdx_ = index;
    const quint64 flags = KeyCodes::modifierFlags(event->modifiers());
    if (edited_ && allowsMultipleSelection_ && !allowsMultipleSelectionWithDrag_ && isIndexSelected(index) &&
        !(flags & (KeyCodes::Command | KeyCodes::Shift))) {
        // A press on a chosen book may start dragging the choice to a
        // shelf: it is let go only when the button comes up without a drag.
        pendingDeselectIndex_ = index;
        return;
    }
    selectItemAtIndex(index, flags);
    if (edited_)
        collectionViewDidClickItemAtIndexInSection(index, 0);
}

void OrvelCollectionView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt turns the second press of a burst into a double-click event; the
    // grid gathers clicks itself, so it is an ordinary press here.
    mousePressEvent(event);
}

void OrvelCollectionView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    abortSelection_ = false;
    if (const qint64 pending = std::exchange(pendingDeselectIndex_, OCVNotFound); pending != OCVNotFound) {
        if (!dragStarted_) {
            selectItemAtIndex(pending, 0);
            collectionViewDidClickItemAtIndexInSection(pending, 0);
        }
        mouseDownIdx_ = -1;
        return;
    }
    if (allowsMultipleSelectionWithDrag_ && mouseHasDragged_) {
        endSelectionFrame();
        return;
    }
    clickEvents_.append(event->position());
    QTimer::singleShot(clickInterval_, this, [this] { handleClicks(); });
}

void OrvelCollectionView::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        if (!useHover_)
            return;
        const qint64 index = indexForItemAtLocation(event->position());
        if (index == OCVNotFound && lastHoveredIndex_ == OCVNotFound)
            return;
        if (lastHoveredIndex_ != OCVNotFound && lastHoveredIndex_ != index)
            unHoverItemAtIndex(lastHoveredIndex_);
        if (index != lastHoveredIndex_)
            hoverItemAtIndex(index);
        return;
    }
    if ((event->position() - pressPoint_).manhattanLength() < QApplication::startDragDistance() &&
        !mouseHasDragged_)
        return;
    mouseHasDragged_ = true;
    if (abortSelection_)
        return;
    if (allowsMultipleSelectionWithDrag_) {
        const QPointF p = event->position() + QPointF(0, verticalOffset());
        drawSelectionFrameForMousePointerAtLocation(p);
        if (selectionFrameView_) {
            const QRectF frame = QRectF(selectionFrameView_->geometry()).translated(0, verticalOffset());
            selectItemsCoveredBySelectionFrame(frame, KeyCodes::modifierFlags(event->modifiers()));
        }
        return;
    }
    if (edited_ && !dragStarted_ && selectionModel()->hasSelection()) {
        dragStarted_ = true;
        pendingDeselectIndex_ = OCVNotFound;
        startDrag(Qt::CopyAction | Qt::MoveAction);
    }
}

void OrvelCollectionView::leaveEvent(QEvent *event)
{
    lastHoveredIndex_ = OCVNotFound;
    QAbstractItemView::leaveEvent(event);
}

void OrvelCollectionView::keyPressEvent(QKeyEvent *event)
{
    if (KeyCodes::keyCode(event) == KeyCodes::Escape)
        abortSelection_ = true;
    event->ignore();
}

void OrvelCollectionView::rightMouseDown(QMouseEvent *event)
{
    const qint64 index = indexForItemAtLocation(event->position());
    if (index == OCVNotFound) {
        deselectAllItems();
        return;
    }
    QList<qint64> indexes;
    if (!isIndexSelected(index)) {
        deselectAllItems();
        selectItem(index);
        indexes = {index};
    } else {
        indexes = selectedIndexesList();
    }
    if (!itemContextMenu_)
        return;
    const QVariant data = toVariantList(indexes);
    for (QAction *action : itemContextMenu_->actions())
        action->setData(data);
    QPointer<OrvelCollectionView> self(this);
    connect(
        itemContextMenu_, &QMenu::aboutToHide, this,
        [self, indexes] {
            if (self)
                self->collectionViewDidActivateContextMenuWithIndexesInSection(indexes, 0);
        },
        Qt::SingleShotConnection);
    itemContextMenu_->popup(event->globalPosition().toPoint());
}

QMimeData *OrvelCollectionView::mimeDataForDrag()
{
    if (!edited_ || allowsMultipleSelectionWithDrag_ || !selectionModel()->hasSelection() || !delegate_)
        return nullptr;
    QMimeData *merged = nullptr;
    for (qint64 index : selectedIndexesList()) {
        std::unique_ptr<QMimeData> writer(
            delegate_->collectionViewPasteboardWriterForItemAtIndexInSection(this, index, 0));
        if (!writer)
            continue;
        if (!merged)
            merged = new QMimeData;
        for (const QString &format : writer->formats())
            merged->setData(format, writer->data(format));
    }
    return merged;
}

void OrvelCollectionView::startDrag(Qt::DropActions supportedActions)
{
    QMimeData *data = mimeDataForDrag();
    if (!data)
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    const QPixmap image = dragImage();
    if (!image.isNull()) {
        drag->setPixmap(image);
        // The hot spot lies outside the picture: the pointer's tip stays clear of it.
        drag->setHotSpot(-kDragImageOffset);
    }
    drag->exec(supportedActions, Qt::CopyAction);
}

QPixmap OrvelCollectionView::dragImage() const
{
    const QList<qint64> selected = selectedIndexesList();
    if (selected.isEmpty())
        return QPixmap();
    auto item = const_cast<OrvelCollectionView *>(this)->itemForPainting(selected.first());
    if (!item)
        return QPixmap();
    const QPixmap card = item->draggingImageRepresentation(itemSize_);
    return card.scaled(kDragImageSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
