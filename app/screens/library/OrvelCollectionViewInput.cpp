// The library grid's input: hover, clicks read as double clicks, keys, the context menu, dragging the chosen books out.
#include "OrvelCollectionView.h"

#include "OrvelCollectionViewDelegate.h"
#include "OrvelCollectionViewPrivate.h"

#include "KeyCodes.h"

#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>

#include <memory>
#include <utility>

using namespace OrvelCollectionViewParts;


// ---- QAbstractItemView -----------------------------------------------------

QModelIndex OrvelCollectionView::moveCursor(CursorAction, Qt::KeyboardModifiers)
{
    // The grid takes no keys; they go on to the screen.
    return {};
}

// ---- hover and clicks ------------------------------------------------------

void OrvelCollectionView::hoverItemAtIndex(qint64 index)
{
    // The report goes out before anything changes. When no item is materialised at the index, only
    // lastHoveredIndex_ records the hover, and mouseMoveEvent compares against that.
    collectionViewWillHoverItemAtIndexInSection(index, 0);
    lastHoveredIndex_ = index;
    if (auto item = materialisedItemAtIndex(index))
        item->setHovered(true);
    // setHovered only swaps the item's layout, and an item is no widget that could repaint itself,
    // so the viewport has to be redrawn.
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
    // In edit mode the press and release handlers report the click themselves; reporting it here
    // as well would count it twice.
    if (index != OCVNotFound && !edited_)
        collectionViewDidClickItemAtIndexInSection(index, 0);
}

void OrvelCollectionView::handleDoubleClickForItemAtIndex(qint64 index)
{
    if (index != OCVNotFound)
        collectionViewDidDoubleClickItemAtIndexInSection(index, 0);
}

// Each gathered release starts its own timer, and the first to fire takes the whole burst, so
// clickInterval_ counts from the first release. Later timers take only what has come in since; an
// empty list, like a burst of four or more, falls to the default case and does nothing.
void OrvelCollectionView::handleClicks()
{
    const QList<QPointF> events = clickEvents_;
    // Emptied before the handlers run, so that a click arriving while they work begins a new
    // burst.
    clickEvents_.clear();
    switch (events.size()) {
    case 1: {
        // A lone click belongs to the item that was pressed: pressed on 3 and released over 4, it
        // counts for 3. Longer bursts go by their release positions, because mouseDownIdx_
        // remembers a single press.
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
        // Neighbouring clicks on one item pair up, the earlier pair first. Releases on 4, 4, 7
        // give a double click on 4 and a click on 7; 4, 7, 7 give a click on 4 and a double click
        // on 7; 4, 7, 4 give three clicks. Three on the same item make one double click. Two
        // misses also compare equal, but the handlers drop OCVNotFound.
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

// ---- events ----------------------------------------------------------------

void OrvelCollectionView::mousePressEvent(QMouseEvent *event)
{
    // Without the focus, Escape would not reach keyPressEvent during a drag.
    setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::RightButton) {
        rightMouseDown(event);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // Each left press starts afresh, including the second press of a double click, which is passed
    // on to this method.
    pressPoint_ = event->position();
    mouseHasDragged_ = false;
    dragStarted_ = false;
    pendingDeselectIndex_ = OCVNotFound;
    if (!allowsSelection_)
        return;
    // A press beside the items stands for mSelectedItemIndex_; only when that is OCVNotFound too
    // does the press end here.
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
    // Edit mode reports the click at once; otherwise it waits for handleClicks, which must first
    // tell single clicks from double ones.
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
    // Escape's stop lasts until the left button comes up, so the next drag can select again.
    abortSelection_ = false;
    // The exchange clears the pending index before the calls below can run other code. This path
    // returns without gathering the click, which it has already reported.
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
    // With the left button up, moving from item 3 to 5 unhovers 3 and then hovers 5, while moving
    // within 5 does nothing. Moving off the items also passes through hoverItemAtIndex, which sets
    // lastHoveredIndex_ back to OCVNotFound.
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
    // Small movements remain a click. With a drag distance of 10, 6 across and 3 down is too
    // short, 6 and 4 is enough. Once passed, the threshold no longer applies, even if the pointer
    // returns to the press point.
    if ((event->position() - pressPoint_).manhattanLength() < QApplication::startDragDistance() &&
        !mouseHasDragged_)
        return;
    mouseHasDragged_ = true;
    if (abortSelection_)
        return;
    if (allowsMultipleSelectionWithDrag_) {
        // The event is in viewport coordinates, the selection in content coordinates: scrolled
        // down by 500, a pointer at y 40 means 540. The frame view's geometry is shifted the same
        // way below before items are matched against it.
        const QPointF p = event->position() + QPointF(0, verticalOffset());
        drawSelectionFrameForMousePointerAtLocation(p);
        if (selectionFrameView_) {
            const QRectF frame = QRectF(selectionFrameView_->geometry()).translated(0, verticalOffset());
            selectItemsCoveredBySelectionFrame(frame, KeyCodes::modifierFlags(event->modifiers()));
        }
        return;
    }
    if (edited_ && !dragStarted_ && selectionModel()->hasSelection()) {
        // Both fields are set before startDrag, which does not return until the drag is over; a
        // move or release handled meanwhile must not start a second drag or let go of the pressed
        // book.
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

// A right click on a chosen item keeps the whole choice, on another item it replaces the choice
// with that one, and beside the items it clears the choice and opens no menu. The choice changes
// even when no menu is set.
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
    // Each top-level action carries the indexes, so its handler can read them from the action's
    // data.
    const QVariant data = toVariantList(indexes);
    for (QAction *action : itemContextMenu_->actions())
        action->setData(data);
    QPointer<OrvelCollectionView> self(this);
    // popup returns at once, so the report hangs on the menu's closing, whether or not an action
    // was picked. The menu is reused; without the single-shot connection, every earlier opening
    // would report again.
    connect(
        itemContextMenu_, &QMenu::aboutToHide, this,
        [self, indexes] {
            if (self)
                self->collectionViewDidActivateContextMenuWithIndexesInSection(indexes, 0);
        },
        Qt::SingleShotConnection);
    itemContextMenu_->popup(event->globalPosition().toPoint());
}

// Null when dragging out is not possible or no chosen item offers data. Otherwise the caller owns
// the result; each item's own data is copied into it and then freed.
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
    // The drag takes ownership of the data.
    drag->setMimeData(data);
    const QPixmap image = dragImage();
    if (!image.isNull()) {
        drag->setPixmap(image);
        // The hot spot lies outside the picture: the pointer's tip stays clear of it.
        drag->setHotSpot(-kDragImageOffset);
    }
    // The resulting action is not looked at, so a move removes nothing from the grid here.
    drag->exec(supportedActions, Qt::CopyAction);
}

// Shows only the first chosen item, however many are dragged. It is painted at full grid size and
// then scaled, so its proportions stay those of the card. A null pixmap makes startDrag go without
// a picture.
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
