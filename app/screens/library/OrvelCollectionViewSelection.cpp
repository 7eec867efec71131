// The library grid's selection: items chosen one by one or all at once, and the rubber band that chooses by dragging.
#include "OrvelCollectionView.h"

#include "OrvelCollectionViewModel.h"

#include "KeyCodes.h"
#include "NotificationCenter.h"

#include <algorithm>
#include <cmath>


// ---- QAbstractItemView -----------------------------------------------------

void OrvelCollectionView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    QItemSelection selection;
    const QRectF content = QRectF(rect).translated(horizontalOffset(), verticalOffset());
    // A rectangle that starts in a detail gap yields -1 and so begins at row 0. That only costs
    // time, since each cell is tested against the rectangle below.
    const qint64 firstRow = std::max<qint64>(0, rowAtContentY(std::max(0.0, content.top())));
    const qint64 columns = qint64(columnsInCollectionView());
    for (qint64 i = firstRow * columns; i < numberOfItems(); ++i) {
        const QRectF r = rectForItemAtIndex(i);
        // Row offsets grow with the index, so no later cell can meet the rectangle.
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

// ---- selection -------------------------------------------------------------

bool OrvelCollectionView::isIndexSelected(qint64 index) const
{
    // An index out of range counts as not selected, so callers need no check of their own.
    if (index < 0 || index >= numberOfItems())
        return false;
    return selectionModel()->isSelected(model_->index(int(index)));
}

// The selection model keeps ranges in no fixed order; the result is ascending and without
// duplicates.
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

// Gives -1 when nothing is selected. Reading the range ends avoids listing every index.
qint64 OrvelCollectionView::highestSelectedIndex() const
{
    qint64 highest = -1;
    for (const QItemSelectionRange &range : selectionModel()->selection())
        highest = std::max<qint64>(highest, range.bottom());
    return highest;
}

// Changes the item object only, not the selection model. An index without an item needs nothing
// here, because itemForPainting() sets the state when it creates one.
void OrvelCollectionView::setItemState(qint64 index, bool selected)
{
    if (auto item = materialisedItemAtIndex(index)) {
        item->setEdited(edited_);
        item->setSelected(selected);
    }
    viewport()->update();
}

// Works as a toggle: an item already selected is deselected. Callers that only want to add must
// test isIndexSelected() first. The data is changed between the "will" and "did" callbacks, so the
// second one sees the new selection.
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
    // In edit mode a selection opens no detail.
    if (!edited_)
        detailIndexes_.insert(index);
    collectionViewDidSelectItemAtIndexInSection(index, 0);
    mSelectedItemIndex_ = index;
}

// Does nothing, callbacks included, for an index that is not selected or is out of range, so an
// outdated index may be passed.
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

// Applies a click with its modifier keys. With single selection the previously clicked item is
// deselected first; with multiple selection no last index is kept, so clicks add up.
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
        // The range runs from the highest selected index to the clicked one, in either direction.
        // With 3 and 7 selected, a click on 5 selects 5 and 6 and leaves 3 alone. Selected items
        // are skipped because selectItem() would switch them off.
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

// Selects everything as a single range and calls the "all items" callbacks, not those for single
// items. The open details are closed.
void OrvelCollectionView::selectAllItems()
{
    const quint64 reported = collectionViewNumberOfItemsInSection(0);
    // The source's count may differ from the model's; the smaller one keeps the range valid for
    // both.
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
    // The callback and the notification come before the clearing, so their receivers can still
    // read the old selection.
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

// ---- rubber band -----------------------------------------------------------

OCVSelectionFrameView *OrvelCollectionView::selectionFrameView() const
{
    return selectionFrameView_;
}

// The first call of a drag only stores the anchor and creates an empty frame; later calls stretch
// it between anchor and pointer. Points are in content coordinates, the frame's geometry in
// viewport coordinates, so the scroll offset is taken off.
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
    // Keeps the frame one unit short of the columns' total width: with 4 columns of 150, x 100 and
    // width 550 the width becomes 600 - 100 - 1 = 499.
    if (x + width >= n * itemSize_.width())
        width = n * itemSize_.width() - x - 1;
    if (y + height > c.y() + c.height())
        height = c.y() + c.height() - y;
    selectionFrameView_->setGeometry(QRectF(x, y - c.y(), width, height).toRect());
}

// Pure arithmetic on the position, without a check against the item count: a point below the last
// row gives an index past the end, and the caller cuts the rows back.
qint64 OrvelCollectionView::boundIndexForItemAtLocation(const QPointF &p) const
{
    const double n = double(columnsInCollectionView());
    const qint64 column = qint64(std::floor(std::min(n * itemSize_.width(), p.x()) / itemSize_.width()));
    const qint64 row = qint64(std::floor(p.y() / itemSize_.height()));
    return column + row * qint64(n);
}

// Shows a preview during the drag: only item objects and selectedItemsBySelectionFrame_ change,
// and endSelectionFrame() carries the result into the selection.
void OrvelCollectionView::selectItemsCoveredBySelectionFrame(const QRectF &f, quint64 modifierFlags)
{
    const OCVItemPoint a = locationForItemAtIndex(boundIndexForItemAtLocation(f.topLeft()));
    const OCVItemPoint b = locationForItemAtIndex(boundIndexForItemAtLocation(f.bottomRight()));
    const qint64 n = qint64(columnsInCollectionView());
    auto inside = [&](qint64 index) {
        const OCVItemPoint p = locationForItemAtIndex(index);
        return p.column >= a.column && p.column <= b.column && p.row >= a.row && p.row <= b.row;
    };
    // Items the frame no longer covers go back to the state the selection model holds for them.
    // This runs before the test for an empty frame, so shrinking the frame to nothing also
    // restores them.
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
            // Rows and columns count from 1 here: row 2, column 3 of 4 columns is index 4 + 3 - 1
            // = 6. Places after the last item have no object and are skipped.
            const qint64 index = (row - 1) * n + column - 1;
            auto item = materialisedItemAtIndex(index);
            if (!item)
                continue;
            // With Command the frame inverts what was selected before the drag; without it,
            // covered items are shown as selected.
            const bool shows = command ? !isIndexSelected(index) : true;
            selectedItemsBySelectionFrame_[index] = shows;
            item->setEdited(edited_);
            item->setSelected(shows);
        }
    }
    viewport()->update();
}

// Ends the drag and makes the previewed states real through selectItem() and deSelectItem(), so
// the callbacks for single items run.
void OrvelCollectionView::endSelectionFrame()
{
    mouseHasDragged_ = false;
    if (selectionFrameView_) {
        selectionFrameView_->hide();
        selectionFrameView_->deleteLater();
        selectionFrameView_ = nullptr;
    }
    // Works on a copy with the member already emptied, so a callback that touches the member
    // cannot disturb the loop.
    const auto touched = selectedItemsBySelectionFrame_;
    selectedItemsBySelectionFrame_.clear();
    for (const auto &[index, shows] : touched) {
        // The test is needed because selectItem() would deselect an item that is already selected.
        if (shows && !isIndexSelected(index))
            selectItem(index);
        else if (!shows)
            deSelectItem(index);
    }
}
