// The library grid's layout: where each cell lies, which are in view, the items reused for them, the painting.
#include "OrvelCollectionView.h"

#include "OrvelCollectionViewModel.h"

#include "CoverImageLoader.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>


// ---- geometry --------------------------------------------------------------

qint64 OrvelCollectionView::numberOfItems() const
{
    return model_->count();
}

// The part of the content now in view, in content coordinates: y is the scroll offset, so
// subtracting it turns a content position into a viewport one.
QRectF OrvelCollectionView::clippedRect() const
{
    return QRectF(0, verticalOffset(), viewport()->width(), viewport()->height());
}

// Whole cells that fit side by side, and never less than 1, so callers can divide by the result
// without a check. A viewport 700 wide with cells 150 wide gives floor(4.67) = 4.
quint64 OrvelCollectionView::columnsInCollectionView() const
{
    if (itemSize_.width() <= 0)
        return 1;
    const float columns = std::floor(float(clippedRect().width()) / float(itemSize_.width()));
    return quint64(std::max(1.0f, columns));
}

// Rounds up so that a partly filled last row counts: 10 items in 4 columns give ceil(2.5) = 3.
quint64 OrvelCollectionView::allOverRowsInCollectionView() const
{
    const auto columns = columnsInCollectionView();
    return quint64(std::ceil(float(numberOfItems()) / float(columns)));
}

// Rows needed to cover the viewport's height, a cut one included: 500 / 180 gives 3.
// visibleItemRange() adds one more, since a scrolled view can cut a row at both ends.
quint64 OrvelCollectionView::visibleRowsInCollectionView() const
{
    if (itemSize_.height() <= 0)
        return 0;
    return quint64(std::ceil(float(clippedRect().height()) / float(itemSize_.height())));
}

// Rows that hold at least one open item, in ascending order. The set makes two open items in the
// same row count once, because they share one gap; paintEvent() relies on the order.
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

// Content y of a row's top edge, cut to a whole number. Only open rows strictly above add a gap,
// since a row's own gap lies below it. With height 180, detail 100 and rows 1 and 3 open, row 3
// starts at 540 + 100 = 640.
double OrvelCollectionView::rowOffset(qint64 row) const
{
    if (detailIndexes_.isEmpty()) // the common case: no gap to count
        return std::trunc(double(row) * itemSize_.height());
    // The detail height callback is not const, hence the cast in this const method.
    const double detail = detailIndexes_.isEmpty() ? 0.0 : double(const_cast<OrvelCollectionView *>(this)
                                                                    ->collectionViewDetailHeightOfItemsInSection(0));
    qint64 openAbove = 0;
    for (qint64 open : openRows())
        if (open < row)
            ++openAbove;
    return std::trunc(double(row) * itemSize_.height() + double(openAbove) * detail);
}

// The item's cell in content coordinates. The inset moves cells sideways only; the y position is
// entirely rowOffset()'s. The index is not checked against the item count.
QRectF OrvelCollectionView::rectForItemAtIndex(qint64 index) const
{
    const qint64 columns = qint64(columnsInCollectionView());
    const qint64 column = index % columns;
    const qint64 row = index / columns;
    return QRectF(itemSize_.width() * double(column) + contentInset_, rowOffset(row), itemSize_.width(),
                  itemSize_.height());
}

// Content y where the gap under the item's row begins, directly below its cells.
double OrvelCollectionView::getDetailPosition(qint64 index) const
{
    const qint64 columns = qint64(columnsInCollectionView());
    return rowOffset(index / columns) + itemSize_.height();
}

// Column and row both count from 1 here, unlike elsewhere in the grid: with 4 columns, index 6 is
// row 2, column 6 - 4 + 1 = 3.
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
    // When the last row is full this is one row too far: 8 items in 4 columns give 2, though the
    // rows are 0 and 1. Callers therefore still compare the item index with the count.
    const qint64 lastRow = numberOfItems() / columns;
    if (y < 0 || itemSize_.height() <= 0)
        return -1;
    // The last row whose offset is at or above y (offsets grow with the row).
    qint64 lo = 0, hi = lastRow;
    if (rowOffset(0) > y)
        return -1;
    while (lo < hi) {
        // Rounds up, because the branch below may set lo to mid: with lo 0 and hi 1, rounding down
        // would give mid 0 and the loop would not end.
        const qint64 mid = lo + (hi - lo + 1) / 2;
        if (rowOffset(mid) <= y)
            lo = mid;
        else
            hi = mid - 1;
    }
    // Both ends of a band count; the earlier row wins on a shared edge.
    if (lo > 0 && rowOffset(lo - 1) + itemSize_.height() >= y)
        return lo - 1;
    // Past the bottom of the row found, y lies in a detail gap or below the content, and no row
    // matches.
    return rowOffset(lo) + itemSize_.height() >= y ? lo : -1;
}

// Hit test for a point in viewport coordinates, giving OCVNotFound when no item lies there. It
// also records the column count in currentMaxColumn_, which is why it is not const.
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
    // A short last row leaves empty cells, which have a column and a row but no item.
    if (index > numberOfItems() - 1)
        return OCVNotFound;
    return index;
}

// First index and number of items to keep materialised, always whole rows except at the end of the
// list. It counts in plain item heights and leaves detail gaps out, so with open rows an item can
// be in view and yet outside this range; updateReuseableItems() tests the real rectangle for that
// reason.
std::pair<qint64, qint64> OrvelCollectionView::visibleItemRange() const
{
    const qint64 count = numberOfItems();
    const qint64 columns = qint64(columnsInCollectionView());
    const QRectF clip = clippedRect();
    qint64 first = 0;
    // Scrolled to 400 with height 180 and 4 columns: ceil(2.22) - 1 = 2, so the range starts at
    // index 8, whose row covers 360 to 540.
    if (clip.y() > itemSize_.height())
        first = (qint64(std::ceil(float(clip.y()) / float(itemSize_.height()))) - 1) * columns;
    // The scroll offset can still point past the end after the count has dropped; the range is
    // then empty instead of negative.
    first = std::min(first, count);
    qint64 length = std::min<qint64>(count, (qint64(visibleRowsInCollectionView()) + 1) * columns);
    // With 10 items and first at 8, the length is cut from 10 to 2.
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

// The indexes that have an item object now, in ascending order. Unlike visibleIndexes(), this
// depends on what has been materialised, not on geometry.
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
    // Never lower than the viewport, so a short list leaves the scroll bar with a range of 0.
    return std::max(needed, double(viewport()->height()));
}

// ---- reuse and layout pass -------------------------------------------------

std::shared_ptr<OrvelCollectionViewItemBase>
OrvelCollectionView::dequeueReusableItemWithIdentifier(const QString &identifier)
{
    // Gives back a spare item of this kind, or null if there is none and the caller has to create
    // one. The item leaves the pool here, so it cannot be handed out twice.
    auto it = reuseableItems_.find(identifier);
    if (it == reuseableItems_.end() || it->empty())
        return nullptr;
    auto item = it->back();
    it->pop_back();
    // Drops the object the item stood for at its former index.
    item->setRepresentedObject({});
    return item;
}

// Lookup only: gives null for an index without an item object and never asks the data source for
// one.
std::shared_ptr<OrvelCollectionViewItemBase> OrvelCollectionView::materialisedItemAtIndex(qint64 index) const
{
    auto it = keyedVisibleItems_.find(index);
    return it == keyedVisibleItems_.end() ? nullptr : it->second;
}

// The one place where an index gets its item: an existing one is returned as it is, otherwise the
// data source is asked and the result kept in keyedVisibleItems_. Gives null for an index out of
// range or when the source has no item; nothing is stored then, so the next call asks again.
std::shared_ptr<OrvelCollectionViewItemBase> OrvelCollectionView::itemForPainting(qint64 index)
{
    if (index < 0 || index >= numberOfItems())
        return nullptr;
    if (auto item = materialisedItemAtIndex(index))
        return item;
    auto item = collectionViewItemAtIndexInSection(index, 0);
    if (!item)
        return nullptr;
    // The item may come from the pool, so its index, edit state and selection are set from the
    // grid's own state before it is stored.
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

// Puts an item into the pool under its identifier, where dequeueReusableItemWithIdentifier() finds
// it. The caller must also erase it from keyedVisibleItems_, or one object could serve two
// indexes.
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
    // The iterator is advanced in the body, because erasing already yields the next entry.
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

// Called for its side effect: itemForPainting() creates and stores whichever items of the range
// are still absent.
void OrvelCollectionView::updateVisibleItems()
{
    const auto [first, length] = visibleItemRange();
    for (qint64 i = first; i < first + length; ++i)
        itemForPainting(i);
}

// Ends a layout pass, with either a fade-in or a plain repaint. Only the first pass after
// isInitialCall_ was set may fade; the flag is cleared here, so later passes, such as those from
// scrolling, just repaint.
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
    // Two running fades would both write itemOpacity_, so the earlier one is stopped first.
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
    // Set before the start so that no paint in between shows the items at full strength.
    itemOpacity_ = 0.0;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

// Runs the pass from the event loop, after the current handler has returned. With the view as
// context object, a pass still waiting is dropped if the view is destroyed. isInitialCall_ is read
// when the pass runs, not when it is queued.
void OrvelCollectionView::scheduleLayoutPass(bool animated)
{
    QTimer::singleShot(0, this, [this, animated] {
        // Computed again because the width may have changed since the pass was queued. Half of the
        // leftover width goes to the left: 700 wide with 4 columns of 150 gives 50.
        contentInset_ = useCenterAlignment_ ? std::floor(float(clippedRect().width() - itemSize_.width() *
                                                                double(columnsInCollectionView())) * 0.5f)
                                            : 0.0;
        updateReuseableItems();
        updateVisibleItems();
        arrangeCollectionViewItemsAnimated(animated);
    });
}

// Common end of reloads, insertions, removals and resizes. Inset and scroll range are brought up
// to date at once, the items in the queued pass. The inset has to come first, since
// contentHeight() reads it.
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

// The layout pass without the delay, used while scrolling. Recycling goes first, so that items
// leaving the view are in the pool when new ones are asked for.
void OrvelCollectionView::updateVisibleRect()
{
    updateReuseableItems();
    updateVisibleItems();
    arrangeCollectionViewItemsAnimated(false);
}

// Starts over from the data source. Items and pool are dropped, not recycled, so no object from
// before the reload is shown again. Resetting the model also empties the selection, and the open
// details are cleared to match.
void OrvelCollectionView::reloadDataAnimated(bool animated)
{
    const quint64 count = collectionViewNumberOfItemsInSection(0);
    keyedVisibleItems_.clear();
    reuseableItems_.clear();
    detailIndexes_.clear();
    // A reload may ask again for covers that could not be had before.
    CoverImageLoader::sharedLoader().forgetFailures();
    // A source that answers OCVNotFound is treated as empty.
    model_->resetCount(count == quint64(OCVNotFound) ? 0 : qint64(count));
    refreshCollectionViewAnimated(animated, true);
}

// Moves the item objects to new indexes after an insertion. newIndex must give a different target
// for each index, or one item would replace another.
void OrvelCollectionView::reindexMaterialised(const std::function<qint64(qint64)> &newIndex)
{
    // A second map is needed: shifting 4 to 5 in place would overwrite the item at 5 before it had
    // moved.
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
    // The pass already queued by insertItemsAtIndexes() has not run yet, so it finds the flag set
    // and may fade; the pass queued below then only repaints.
    isInitialCall_ = true;
    scheduleLayoutPass(animated);
}

// The indexes are positions in the finished list, which is why they are applied in ascending
// order. An index given twice inserts two items.
void OrvelCollectionView::insertItemsAtIndexes(const QList<qint64> &indexes, bool animated)
{
    if (indexes.isEmpty())
        return;
    QList<qint64> sorted = indexes;
    std::sort(sorted.begin(), sorted.end());
    // Each inserted index shifts the items at or after it one place.
    reindexMaterialised([&sorted](qint64 old) {
        // Inserting at 1 and 3 moves old index 2 to 4: 1 <= 2 makes the shift 1, then 3 <= 2 + 1
        // makes it 2.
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
    // Erased without recycling, so the next pass asks the data source for these items anew.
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
    // A repeated index would otherwise remove its neighbour as well.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    // Every item from the first removed index on is asked for again.
    for (auto it = keyedVisibleItems_.lower_bound(sorted.first()); it != keyedVisibleItems_.end();) {
        recycle(it->second);
        it = keyedVisibleItems_.erase(it);
    }
    // Goes from the highest index down, so the remaining ones stay valid. For 2 and 5, removing 2
    // first would leave the old item 5 at position 4.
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
    // From content to viewport coordinates, rounded outwards so that the whole cell is covered.
    return rectForItemAtIndex(index.row()).translated(-horizontalOffset(), -verticalOffset()).toAlignedRect();
}

void OrvelCollectionView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid())
        return;
    const QRectF rect = rectForItemAtIndex(index.row());
    const QRectF clip = clippedRect();
    // Starting from the present offset means that EnsureVisible does not move the view when the
    // item is fully visible. With a viewport 500 high at offset 0, an item from 360 to 540 gives
    // 540 - 500 = 40. The scroll bar itself keeps the value within its range.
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
    // The hit test is not const because it records the column count, hence the cast.
    const qint64 index = const_cast<OrvelCollectionView *>(this)->indexForItemAtLocation(point);
    return index == OCVNotFound ? QModelIndex() : model_->index(int(index));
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

// The bar counts in content pixels, so its value is the scroll offset itself. Content 1000 high in
// a viewport of 500 gives a range of 0 to 500.
void OrvelCollectionView::updateGeometries()
{
    const double height = contentHeight();
    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    bar->setSingleStep(std::max(1, int(itemSize_.height() / 4)));
    bar->setRange(0, std::max(0, int(std::ceil(height)) - viewport()->height()));
    QAbstractItemView::updateGeometries();
}

// Items can be painted together with their background only if that colour has no transparency, no
// fade is running and the viewport does not fill itself.
bool OrvelCollectionView::paintsOpaqueItems() const
{
    return backgroundColor_.alpha() == 255 && itemOpacity_ >= 1.0 && !viewport()->autoFillBackground();
}

// Paints the rows that meet the view, skipping cells outside the region to be updated. With opaque
// items each cell is taken out of the background region and only the remainder is filled at the
// end; otherwise the background is filled first and the items blend over it.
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
        // openRows() is ascending, so the last match is the open row closest above the top edge.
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
    // Fills gaps and margins in the opaque case; in the other case the region was emptied above
    // and nothing happens.
    fillBackground();
}

void OrvelCollectionView::resizeEvent(QResizeEvent *event)
{
    const int oldWidth = event->oldSize().width();
    QAbstractItemView::resizeEvent(event);
    // The number of columns depends on the width alone, so only a change of width rearranges the
    // cells and asks for the fade.
    refreshCollectionViewAnimated(oldWidth != event->size().width(), true);
}

// The scroll bar already has its new value here. The whole viewport is repainted instead of its
// pixels being shifted.
void OrvelCollectionView::scrollContentsBy(int, int)
{
    updateVisibleRect();
    viewport()->update();
}
