/*
 * Runs a cover grid whose rows part to make room for a detail pane. The reload methods replace
 * currentBookshelfBooks_, and the grid then pulls the item count, the gap height and the cells
 * through the data source calls. A click records the open entry, fills one of two panes and lets
 * placePane position it; scrolling and resizing come back to placePane as well. detailFrame_ is
 * kept in content coordinates and also serves as the open flag, empty meaning closed. In edit mode
 * clicks report the selection to the delegate instead, which also receives the requests to open
 * and delete.
 */
#include "MyLibraryKCollectionViewController.h"

#include "BookshelfKCollectionViewItem.h"
#include "ColorPalette.h"
#include "CoreBookInfo.h"
#include "CoreDataManager.h"
#include "MyLibraryCollectionListDetailView.h"
#include "MyLibraryCollectionListSetDetailView.h"
#include "MyLibraryKCollectionViewControllerDelegate.h"
#include "OrvelCollectionView.h"

#include <QEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// Used both to ask for a used cell and to label a new one; with two different strings no cell
// would be found again.
const QString kReuseIdentifier = QStringLiteral("OrvelCollectionViewItem");

std::shared_ptr<CoreBookInfo> asBook(const std::shared_ptr<CorePurchaseInfo> &info)
{
    return std::dynamic_pointer_cast<CoreBookInfo>(info);
}

// Decides how a cell is filled, what a double click does and how the reading state is worked out.
// The choice of pane in the click handler uses a different test, on productType and ebookId.
bool isSet(const CoreBookInfo &entry)
{
    return entry.isGroupRoot();
}

} // namespace

// The grid becomes a child of parentWidget, not of this controller, and is therefore held in a
// QPointer. Both panes are created once, hidden, and refilled for each entry that is opened.
MyLibraryKCollectionViewController::MyLibraryKCollectionViewController(QWidget *parentWidget)
    : QObject(parentWidget)
{
    auto *grid = new OrvelCollectionView(parentWidget);
    bookshelfCollectionView_ = grid;
    grid->setObjectName(QStringLiteral("bookshelfCollectionView"));
    grid->setBackgroundColor(colorWithHexValue(0x18222F, 1.0));
    // The width of 198 is repeated in the set pane, which computes its arrow position from it;
    // change both together.
    grid->setItemSize(QSizeF(198, 270));
    grid->setScrollElasticity(true);
    grid->setEdited(false);
    grid->setDataSource(this);
    grid->setDelegate(this);

    // The hover and selection layouts start as defaults and differ in background colour only.
    // Cells share these three objects, so a change to one shows in more than one cell.
    defaultLayout_ = OrvelCollectionViewItemLayout::defaultLayout();
    hoverLayout_ = OrvelCollectionViewItemLayout::defaultLayout();
    QColor grey(Qt::gray);
    grey.setAlphaF(0.42f);
    hoverLayout_->setBackgroundColor(grey);
    selectionLayout_ = OrvelCollectionViewItemLayout::defaultLayout();
    selectionLayout_->setBackgroundColor(QColor::fromRgbF(0.542f, 0.699f, 0.807f, 0.42f));

    // As children of the viewport the panes are clipped to it and use its coordinates, which is
    // why placePane subtracts the scroll offset.
    detailView_ = new MyLibraryCollectionListDetailView(grid->viewport());
    detailView_->setObjectName(QStringLiteral("detailView"));
    detailView_->setDelegate(this);
    detailView_->hide();
    setDetailView_ = new MyLibraryCollectionListSetDetailView(grid->viewport());
    setDetailView_->setObjectName(QStringLiteral("setDetailView"));
    setDetailView_->setSetDelegate(this);
    setDetailView_->hide();
    // The open pane moves with the grid's content, and follows its width.
    connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { placePane(); });
    // A change of width need not move the scroll bar, so resizes are caught separately.
    grid->viewport()->installEventFilter(this);

    // The default lookup; setAnnotationLookup can replace it. A null list counts as having no
    // annotations.
    hasAnnotations_ = [](const QString &ebookId) {
        const auto list = CoreDataManager::sharedInstance().LoadScrapList(ebookId);
        return list && !list->isEmpty();
    };
}

// The grid can outlive this controller and holds plain pointers to it, so they are taken back
// here. The QPointer is null if the grid went first.
MyLibraryKCollectionViewController::~MyLibraryKCollectionViewController()
{
    if (bookshelfCollectionView_) {
        bookshelfCollectionView_->setDataSource(nullptr);
        bookshelfCollectionView_->setDelegate(nullptr);
    }
}

// Starts from the entry's own state and lets the volumes of a set override it. A volume with 2
// ends the search at once, while a 0 is only remembered, because a later 2 still beats it. Volumes
// 1, 0, 1 give 0 and volumes 0, 2 give 2; a set without volumes keeps its own value.
int MyLibraryKCollectionViewController::displayFinishRead(const CoreBookInfo &entry)
{
    int state = entry.finishRead;
    if (!isSet(entry))
        return state;
    for (const auto &volume : entry.setEbookList) {
        auto book = asBook(volume);
        if (!book)
            continue;
        if (book->finishRead == 2)
            return 2;
        if (book->finishRead == 0)
            state = 0;
    }
    return state;
}

// Maps an entry to the mark on its cell: 1 when displayFinishRead gives 2, otherwise 0, and 2 in
// place of either when the book has annotations. The entry must not be null. A cached mark stays
// until the next reload, even if the book changes meanwhile.
int MyLibraryKCollectionViewController::statusFor(const std::shared_ptr<CoreBookInfo> &entry)
{
    auto cached = statusCache_.constFind(entry.get());
    if (cached != statusCache_.constEnd())
        return *cached;
    int status = displayFinishRead(*entry) == 2 ? 1 : 0;
    // An empty ebookId is not looked up, so such an entry can only get 0 or 1.
    if (hasAnnotations_ && !entry->ebookId.isEmpty() && hasAnnotations_(entry->ebookId))
        status = 2;
    statusCache_.insert(entry.get(), status);
    return status;
}

// ---- data source -----------------------------------------------------------

quint64 MyLibraryKCollectionViewController::collectionViewNumberOfItemsInSection(OrvelCollectionView *, qint64)
{
    return quint64(currentBookshelfBooks_.size());
}

quint64 MyLibraryKCollectionViewController::collectionViewDetailHeightOfItemsInSection(OrvelCollectionView *, qint64)
{
    // Has to match the pane placed in the gap: an item height of 270 with 10 above and 10 below
    // makes 290.
    return kDetailHeight;
}

// Hands the grid a filled cell, reusing an old one where possible. A reused cell still holds the
// values of its former entry, so new cell properties should be set in each branch. An index
// outside the list gives null.
std::shared_ptr<OrvelCollectionViewItemBase>
MyLibraryKCollectionViewController::collectionViewItemAtIndexInSection(OrvelCollectionView *view, qint64 index,
                                                                        qint64)
{
    if (index < 0 || index >= currentBookshelfBooks_.size())
        return nullptr;
    const auto entry = currentBookshelfBooks_.at(index);
    std::shared_ptr<BookshelfKCollectionViewItem> item =
        std::dynamic_pointer_cast<BookshelfKCollectionViewItem>(view->dequeueReusableItemWithIdentifier(kReuseIdentifier));
    // Reached when there was no cell to reuse, or when the one returned was of another type.
    if (!item)
        item = std::make_shared<BookshelfKCollectionViewItem>(defaultLayout_, kReuseIdentifier);
    item->setHoverLayout(hoverLayout_);
    item->setSelectionLayout(selectionLayout_);

    // An entry that is null or has no uniqueId still takes up a cell, emptied here so that nothing
    // of the former entry shows.
    if (!entry || entry->uniqueId.isEmpty()) {
        item->setImageUrl(QString());
        item->setImagePath(QString());
        item->setBookTitleString(QStringLiteral(""));
        item->setBookTitleCheck(false);
        item->setStatusInfo(0);
        item->setBookPackageNumber(0);
        item->setBookInfo(entry);
    } else {
        item->setBookTitleCheck(false);
        item->setBookTitleString(entry->title);
        item->setStatusInfo(statusFor(entry));
        qint64 volumes = 0;
        // A set lends its cell the covers of its first volumes, three at most. With two volumes
        // the first two pictures are set; with five, three are set and the number passed on below
        // is still 5.
        if (isSet(*entry)) {
            const auto &list = entry->setEbookList;
            volumes = list.size();
            if (volumes >= 1) {
                item->setImageUrl(list.at(0)->getThumbnailUrl());
                item->setImagePath(list.at(0)->thumbnailPath);
            }
            if (volumes >= 2) {
                item->setImageUrlTwo(list.at(1)->getThumbnailUrl());
                item->setImagePathTwo(list.at(1)->thumbnailPath);
            }
            if (volumes >= 3) {
                item->setImageUrlThree(list.at(2)->getThumbnailUrl());
                item->setImagePathThree(list.at(2)->thumbnailPath);
            }
        } else if (!entry->thumbnailPath.isEmpty()) {
            item->setImageUrl(entry->getThumbnailUrl());
            item->setImagePath(entry->thumbnailPath);
        } else {
            // The URL is emptied as well, so that a reused cell does not keep the one of its
            // former book.
            item->setImageUrl(QStringLiteral(""));
            item->setImagePath(QStringLiteral("no-image.png"));
        }
        item->setBookPackageNumber(volumes);
        item->setBookInfo(entry);
    }
    // Called for each cell handed out, since the request for the last visible one is the sign to
    // scroll.
    scrollBackToSetOnce(index);
    return item;
}

// After leaving a set the grid shows the set's cell once; later scrolling is
// the reader's own.
void MyLibraryKCollectionViewController::scrollBackToSetOnce(qint64 index)
{
    // The flag is raised by reloadData outside set mode and lowered by reloadSetListView, so this
    // does nothing while a set is open.
    if (!returnToSetPending_ || !delegate_ || delegate_->isSetMode() || !bookshelfCollectionView_)
        return;
    const QList<qint64> visible = bookshelfCollectionView_->visibleIndexes();
    // Cells are requested one at a time; the calls before the last visible index are passed over.
    if (visible.isEmpty() || index != visible.last())
        return;
    // Lowered before the search, so a set that is no longer on the shelf does not start it again
    // with each new cell.
    returnToSetPending_ = false;
    const auto set = delegate_->setBookInfo();
    if (!set)
        return;
    for (qint64 i = 0; i < currentBookshelfBooks_.size(); ++i) {
        if (currentBookshelfBooks_.at(i) && currentBookshelfBooks_.at(i)->uniqueId == set->uniqueId) {
            // Scrolled after the grid's current pass, which is still asking for items.
            QTimer::singleShot(0, this, [this, i] {
                // By the time this runs the grid may be gone or a reload may have shortened the
                // list.
                if (!bookshelfCollectionView_ || i >= currentBookshelfBooks_.size())
                    return;
                const QRectF rect = bookshelfCollectionView_->positionForItemAtIndex(i);
                const QRectF clip = bookshelfCollectionView_->clippedRect();
                // Scrolls down only, and just until the cell's bottom meets the view's bottom: a
                // cell ending at 1350 in a view 600 high gives the value 750.
                if (rect.bottom() > clip.bottom())
                    bookshelfCollectionView_->verticalScrollBar()->setValue(int(rect.bottom() - clip.height()));
            });
            return;
        }
    }
}

// ---- clicks ----------------------------------------------------------------

void MyLibraryKCollectionViewController::collectionViewDidClickItemAtIndexInSection(OrvelCollectionView *view,
                                                                                    qint64 index, qint64)
{
    // Comes first so that getDetailPosition below works on the layout that belongs to the new
    // selection.
    view->relayoutForDetail();
    if (isEditMode_) {
        reportSelection();
        return;
    }
    // Saved because closeDetailView resets the index to -1. With the pane open at item 7, a click
    // on 7 only closes it, while a click on 9 closes it and opens another.
    const qint64 previous = detailBookIndex_;
    closeDetailView();
    if (index == previous || !view->isIndexSelected(index))
        return;
    // Any entry can open its pane, also after the grid has scrolled far down.
    if (index < 0 || index >= currentBookshelfBooks_.size())
        return;
    const auto entry = currentBookshelfBooks_.at(index);
    detailBookInfo_ = entry;
    detailBookIndex_ = index;
    const qint64 columns = qint64(view->columnsInCollectionView());
    const QSizeF size = view->itemSize();
    // In content coordinates. Five columns of 198 give a pane 5 * 198 - 73 = 917 wide that starts
    // at 40, leaving 33 free on the right of the 990 wide row. placePane repeats this formula, so
    // the two have to stay alike.
    detailFrame_ = QRectF(40, view->getDetailPosition(index) + 10, double(columns) * size.width() - 73,
                          size.height());
    // Holds the column, not a pixel position; placePane compares it to tell whether the arrow must
    // move.
    detailArrowPlace_ = int(index % columns);
    // An entry of these types that has an ebookId of its own gets the single book pane.
    detailIsSetPane_ = entry && (entry->productType == 1 || entry->productType == 2) && entry->ebookId.isEmpty();
    showPane(entry, index % columns);
    revealPane();
}

// A pane opened under the last visible row would open out of sight, and the
// click would seem to do nothing: the grid scrolls just far enough to show
// it, never so far that the clicked item leaves the top.
void MyLibraryKCollectionViewController::revealPane()
{
    // Take an item at 270 whose pane ends at 820, or 830 with the lower margin. A view 600 high
    // scrolls to min(230, 270) = 230 and shows the whole pane; a view 400 high would need 430 but
    // stops at 270, with the item at the top edge. Rounding up keeps a fraction from cutting off
    // the last pixel row.
    OrvelCollectionView *grid = bookshelfCollectionView_;
    if (!grid || detailFrame_.isEmpty() || detailBookIndex_ < 0)
        return;
    const QRectF clip = grid->clippedRect();
    const double paneBottom = detailFrame_.bottom() + 10;
    if (paneBottom <= clip.bottom())
        return;
    const double itemTop = grid->rectForItemAtIndex(detailBookIndex_).top();
    grid->verticalScrollBar()->setValue(int(std::ceil(std::min(paneBottom - clip.height(), itemTop))));
}

// Relies on detailIsSetPane_ and detailFrame_, which the click handler sets beforehand. The pane
// is filled before placePane makes it visible, so the former entry does not flash up.
void MyLibraryKCollectionViewController::showPane(const std::shared_ptr<CoreBookInfo> &entry, qint64 column)
{
    if (!entry || !bookshelfCollectionView_)
        return;
    if (detailIsSetPane_) {
        detailView_->hide();
        setDetailView_->initWithBookInfo(entry, int(column));
    } else {
        setDetailView_->hide();
        detailView_->initWithBookInfo(entry, int(column), bookshelfCollectionView_->itemSize().width());
    }
    placePane();
}

// The one place where a pane is shown or, when detailFrame_ is empty, where both are hidden.
// Opening, closing, scrolling and resizing all end here, so it must give the same result when
// called repeatedly.
void MyLibraryKCollectionViewController::placePane()
{
    if (!bookshelfCollectionView_ || !detailView_ || !setDetailView_)
        return;
    if (detailFrame_.isEmpty()) {
        detailView_->hide();
        setDetailView_->hide();
        return;
    }
    // The gap follows the open item's current row, also after a resize.
    OrvelCollectionView *grid = bookshelfCollectionView_;
    MyLibraryCollectionListDetailView *pane = detailIsSetPane_ ? setDetailView_.data() : detailView_.data();
    if (detailBookIndex_ >= 0) {
        const qint64 columns = qint64(grid->columnsInCollectionView());
        const QSizeF size = grid->itemSize();
        detailFrame_ = QRectF(40, grid->getDetailPosition(detailBookIndex_) + 10,
                              double(columns) * size.width() - 73, size.height());
        const int column = int(detailBookIndex_ % columns);
        // Item 7 stands in column 2 of five; if the grid shrinks to four columns it moves to
        // column 3 and the arrow has to follow. While scrolling the column stays the same and this
        // is skipped.
        if (column != detailArrowPlace_) {
            detailArrowPlace_ = column;
            pane->placeArrowUnderColumn(column, size.width());
        }
    }
    // Turns content coordinates into viewport ones: a pane at 550 in a grid scrolled by 230 is
    // placed at 320.
    const int offset = bookshelfCollectionView_->verticalScrollBar()->value();
    pane->setGeometry(detailFrame_.translated(0, -offset).toRect());
    pane->show();
    pane->raise();
}

bool MyLibraryKCollectionViewController::eventFilter(QObject *watched, QEvent *event)
{
    // A new width may change the column count: the pane takes the width of
    // the rows and moves with its item.
    if (event->type() == QEvent::Resize && bookshelfCollectionView_ && watched == bookshelfCollectionView_->viewport())
        placePane();
    // The base returns false, so the event is only observed and the viewport still handles its own
    // resize.
    return QObject::eventFilter(watched, event);
}

// A set is handed to the delegate to be opened, while a single book goes through openBook, which
// first closes a pane the preceding click may have opened. In edit mode double clicks do nothing.
void MyLibraryKCollectionViewController::collectionViewDidDoubleClickItemAtIndexInSection(OrvelCollectionView *,
                                                                                          qint64 index, qint64)
{
    if (isEditMode_ || index < 0 || index >= currentBookshelfBooks_.size())
        return;
    const auto entry = currentBookshelfBooks_.at(index);
    if (!entry)
        return;
    if (isSet(*entry)) {
        if (delegate_) {
            // Recorded before its volumes are listed; scrollBackToSetOnce later asks the delegate
            // for this set to find its cell again.
            delegate_->setSetBookInfo(entry);
            delegate_->setBookList(entry);
        }
        return;
    }
    openBook(entry);
}

// Returning null refuses the drag, so items can be dragged in edit mode only. The data is a bare
// type marker with an empty payload; the dragged books are not in it.
QMimeData *MyLibraryKCollectionViewController::collectionViewPasteboardWriterForItemAtIndexInSection(
    OrvelCollectionView *view, qint64, qint64)
{
    if (view != bookshelfCollectionView_ || !isEditMode_)
        return nullptr;
    auto *data = new QMimeData;
    data->setData(kDragType, QByteArray());
    return data;
}

// An empty selection is reported too, so the delegate also learns when the last item was
// deselected. Indexes beyond the current list are dropped.
void MyLibraryKCollectionViewController::reportSelection()
{
    if (!delegate_ || !bookshelfCollectionView_)
        return;
    QList<std::shared_ptr<CoreBookInfo>> selected;
    for (qint64 index : bookshelfCollectionView_->selectedIndexesList())
        if (index < currentBookshelfBooks_.size())
            selected.append(currentBookshelfBooks_.at(index));
    delegate_->selectedCell(selected);
}

// ---- panes -----------------------------------------------------------------

void MyLibraryKCollectionViewController::closeDetailView()
{
    // Emptying the frame is what makes placePane hide both panes. The grid's selection and its row
    // gap are left alone; callers that want those reset do it themselves.
    detailBookInfo_.reset();
    detailBookIndex_ = -1;
    detailFrame_ = QRectF();
    placePane();
}

// Also used when a pane's close button is pressed. The items are deselected before the new layout,
// so that it is computed with nothing selected.
void MyLibraryKCollectionViewController::closeDetailViewFromList()
{
    closeDetailView();
    if (bookshelfCollectionView_) {
        bookshelfCollectionView_->deselectAllItems();
        bookshelfCollectionView_->relayoutForDetail();
    }
}

// The pane closes even when there is no book or no delegate. Only the uniqueId is passed on, so
// the delegate has to find the book itself.
void MyLibraryKCollectionViewController::openBook(const std::shared_ptr<CoreBookInfo> &book)
{
    closeDetailViewFromList();
    if (book && delegate_)
        delegate_->openBook(book->uniqueId);
}

// Unlike openBook this leaves the item selected, and it passes on the book itself together with
// this controller.
void MyLibraryKCollectionViewController::deleteBook(const std::shared_ptr<CoreBookInfo> &book)
{
    closeDetailView();
    if (delegate_)
        delegate_->deleteBookMyLibraryKCollectionViewController(book, this);
}

// ---- screen operations -----------------------------------------------------

void MyLibraryKCollectionViewController::editeMode(bool on)
{
    // Entering edit mode drops the single selection and its pane, so that collecting books starts
    // from nothing. Leaving it clears nothing here.
    isEditMode_ = on;
    if (on)
        disSelect();
    if (bookshelfCollectionView_) {
        bookshelfCollectionView_->setAllowsMultipleSelection(on);
        bookshelfCollectionView_->setEdited(on);
    }
}

void MyLibraryKCollectionViewController::allSelecteMode(bool on)
{
    if (!bookshelfCollectionView_)
        return;
    if (on)
        bookshelfCollectionView_->selectAllItems();
    else
        bookshelfCollectionView_->deselectAllItems();
    // Selecting from code does not pass through the click handler, so the delegate is told here.
    reportSelection();
}

// Does not report to the delegate, unlike allSelecteMode(false).
void MyLibraryKCollectionViewController::disSelect()
{
    if (!bookshelfCollectionView_)
        return;
    bookshelfCollectionView_->deselectAllItems();
    bookshelfCollectionView_->relayoutForDetail();
    closeDetailView();
}

// The new list and the emptied cache must be in place before the grid reloads, because the grid
// asks this object for its cells. The cache is keyed by address, and a new entry could otherwise
// inherit the mark of a freed one.
void MyLibraryKCollectionViewController::reloadData(const QList<std::shared_ptr<CoreBookInfo>> &books)
{
    currentBookshelfBooks_ = books;
    statusCache_.clear();
    closeDetailView();
    // Raised before the reload so that the cells it requests can already trigger the scroll back.
    returnToSetPending_ = delegate_ && !delegate_->isSetMode();
    if (bookshelfCollectionView_)
        bookshelfCollectionView_->reloadData();
    // The shelf's books have just replaced the volumes of the open set, so the delegate is asked
    // to list that set again.
    if (delegate_ && delegate_->isSetMode())
        delegate_->setBookList(delegate_->setBookInfo());
}

// Puts the volumes of a set in place of the shelf. The pane closes because its index refers to the
// old list, and a pending scroll back is dropped, since the set's own cell is not among its
// volumes.
void MyLibraryKCollectionViewController::reloadSetListView(const QList<std::shared_ptr<CoreBookInfo>> &volumes)
{
    currentBookshelfBooks_ = volumes;
    statusCache_.clear();
    closeDetailView();
    returnToSetPending_ = false;
    if (bookshelfCollectionView_)
        bookshelfCollectionView_->reloadData();
}
