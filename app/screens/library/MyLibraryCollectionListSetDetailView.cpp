/*
 * Shows one volume of a set at a time under the set's title, beside a strip from which another
 * volume can be picked. Filling the pane collects the usable volumes in setList_, takes the first
 * and writes its details into the widgets inherited from the base pane; a click in the strip comes
 * back through the item delegate and refills the same widgets. setBookInfo_ is what actedBook()
 * hands to the base class, so it has to change before the date line or the stars are redrawn.
 * Open, delete and close leave through setDelegate_, not through the base pane's delegate.
 */
#include "MyLibraryCollectionListSetDetailView.h"

#include "ColorPalette.h"
#include "CoreBookInfo.h"
#include "CoreDataManager.h"
#include "EbookPurchaseSetCollectionView.h"
#include "EbookPurchaseSetCollectionViewItem.h"
#include "LibraryBookActions.h"
#include "MyLibraryCollectionListSetDetailViewDelegate.h"
#include "OrvelButton.h"
#include "URLImageView.h"

#include <QLabel>

namespace {

// One stem yields four picture names: "x" becomes "x_normal", "x_click", "x_rollover" and
// "x_focus", so a new stem needs a picture for each suffix.
void setPictures(OrvelButton *button, const QString &stem)
{
    button->setNormalImageName(stem + QStringLiteral("_normal"));
    button->setPressedImageName(stem + QStringLiteral("_click"));
    button->setHoverImageName(stem + QStringLiteral("_rollover"));
    button->setFocusedImageName(stem + QStringLiteral("_focus"));
}

// Gives null for an entry that is null or is no CoreBookInfo; the result shares ownership with the
// argument.
std::shared_ptr<CoreBookInfo> asBook(const std::shared_ptr<CorePurchaseInfo> &info)
{
    return std::dynamic_pointer_cast<CoreBookInfo>(info);
}

} // namespace

MyLibraryCollectionListSetDetailView::MyLibraryCollectionListSetDetailView(QWidget *parent)
    : MyLibraryCollectionListDetailView(parent)
{
    setBookTitle = new QLabel(backgroundView);
    setBookTitle->setObjectName(QStringLiteral("setBookTitle"));
    setBookTitle->setTextFormat(Qt::PlainText);
    QFont font = setBookTitle->font();
    font.setPixelSize(15);
    font.setBold(true);
    setBookTitle->setFont(font);
    QPalette pal = setBookTitle->palette();
    pal.setColor(QPalette::WindowText, colorWithHexValue(0xFFFFFF, 1.0));
    setBookTitle->setPalette(pal);
    lineView = new QWidget(backgroundView);
    lineView->setObjectName(QStringLiteral("lineView"));
    // A plain child widget does not paint its palette's Window colour by itself; without this the
    // line would not be seen.
    lineView->setAutoFillBackground(true);
    QPalette linePal = lineView->palette();
    linePal.setColor(QPalette::Window, colorWithHexValue(0x919FB5, 1.0));
    lineView->setPalette(linePal);
    bookPurchaseSetCollectionView = new EbookPurchaseSetCollectionView(backgroundView);
    bookPurchaseSetCollectionView->setBackgroundColors({colorWithHexValue(0x596778, 0.0)});
    // The volume's texts start below the set's title and its line.
    setTextTop(46);
    // Virtual calls made while the base is being constructed do not reach this class, so the set's
    // own widgets get their first places here.
    layoutSetChildren();
}

MyLibraryCollectionListSetDetailView::~MyLibraryCollectionListSetDetailView() = default;

void MyLibraryCollectionListSetDetailView::resizeEvent(QResizeEvent *event)
{
    // The base goes first because layoutSetChildren also places bookCover, a base widget, and its
    // position has to be the last one applied.
    MyLibraryCollectionListDetailView::resizeEvent(event);
    layoutSetChildren();
}

// The strip keeps to the right edge until the pane gets narrow, then stops at x = 480. A width of
// 917 gives stripX = 577 and a strip 320 wide; a width of 700 gives 480 and 200. The max(0, ...)
// terms keep a very narrow pane from producing negative widths.
void MyLibraryCollectionListSetDetailView::layoutSetChildren()
{
    const int w = width();
    setBookTitle->setGeometry(30, 8, std::max(0, w - 100), 22);
    lineView->setGeometry(30, 34, std::max(0, w - 60), 1);
    bookCover->setGeometry(30, 46, 120, 170);
    const int stripX = std::max(480, w - 340);
    bookPurchaseSetCollectionView->setGeometry(stripX, 46, std::max(0, w - stripX - 20),
                                               EbookPurchaseSetCollectionViewItem::kHeight + 20);
}

void MyLibraryCollectionListSetDetailView::initWithBookInfo(const std::shared_ptr<CoreBookInfo> &set, int column)
{
    bookInfo_ = set;
    if (!set)
        return;
    // Entries that are not books are left out, so an index into setList_ need not match the one in
    // setEbookList.
    setList_.clear();
    for (const auto &volume : set->setEbookList)
        if (auto book = asBook(volume))
            setList_.append(book);
    setListNum_ = 0;
    // A set without usable volumes stands in for its own first volume, which keeps `first`
    // non-null for everything below.
    setBookInfo_ = setList_.isEmpty() ? set : setList_.first();
    const auto first = setBookInfo_;
    LibraryBookActions::syncFromStore(first);
    // The pane is reused, and eBookPurchaseSetCollectionValue may have hidden the title for an
    // earlier volume.
    bookTitle->show();

    QString url = first->getThumbnailUrl();
    QString path = first->thumbnailPath;
    if (set->saleType == 4) {
        url = QStringLiteral("");
        // An imported PDF or comic set shows its own cover.
        if (set->isPDF() || set->isComic())
            path = set->thumbnailPath;
    }
    fillCover(url, path);
    bookTitle->setText(first->title);
    setBookTitle->setText(set->title);

    // The prototype carries this pane as its delegate, the route by which a click reaches
    // EbookPurchaseSetCollectionViewItemOneClick. It has to be set before the move, which leaves
    // the pointer empty.
    auto prototype = std::make_unique<EbookPurchaseSetCollectionViewItem>();
    prototype->setDelegate(this);
    bookPurchaseSetCollectionView->setItemPrototype(std::move(prototype));
    bookPurchaseSetCollectionView->setContent(setList_);

    setAuthorLine(LibraryBookActions::authorAndPublisher(first->authorName, first->publishingName));
    setPeriodUI();
    sellerNfileSizeNviewer->setText(LibraryBookActions::sellerLine(*first, set->storeId));
    placeArrowUnderColumn(column, 198);
    setPictures(bookOpenButton, QStringLiteral("contents_mylibrary_button_bookopen"));
    setPictures(bookDeleteButton, QStringLiteral("contents_mylibrary_button_bookdelete"));
    setFavorButton(first->favor);
}

// The item width is ignored: the step is fixed at 198, the width the grid controller gives its
// items. Column 2 puts the arrow at 2 * 198 + 54 = 450.
void MyLibraryCollectionListSetDetailView::placeArrowUnderColumn(int column, double)
{
    setArrowPlace(column * 198 + 54);
}

void MyLibraryCollectionListSetDetailView::EbookPurchaseSetCollectionViewItemOneClick(
    EbookPurchaseSetCollectionViewItem *item)
{
    if (!item || !item->bookInfo())
        return;
    // Set before the refill, which reads setBookInfo_ for the store and the stars and, through
    // actedBook(), for the state.
    setBookInfo_ = item->bookInfo();
    LibraryBookActions::syncFromStore(setBookInfo_, false);
    eBookPurchaseSetCollectionValue(setBookInfo_);
}

// Refills the pane for another volume of the same set without rebuilding the strip. setBookInfo_
// must already be set, as the click handler does, because it is dereferenced below.
void MyLibraryCollectionListSetDetailView::eBookPurchaseSetCollectionValue(const std::shared_ptr<CoreBookInfo> &volume)
{
    if (!volume)
        return;
    bookCover->setImage(QPixmap());
    // Searches from the end by uniqueId, so the last of several equal ids wins; without a match
    // setListNum_ keeps its value.
    for (qint64 i = setList_.size() - 1; i >= 0; --i) {
        if (setList_.at(i)->uniqueId == volume->uniqueId) {
            setListNum_ = i;
            break;
        }
    }
    bookTitle->show();
    // setListNum_ restarts at 0 with each filling, so it is a valid index whenever the list has
    // entries.
    const auto shown = setList_.isEmpty() ? volume : setList_.at(setListNum_);
    QString url = shown->getThumbnailUrl();
    QString path = shown->thumbnailPath;
    // For saleType 4 the cover comes from a path alone: a PDF takes the set's, a comic its own,
    // other volumes that of the first in the list. The first two also hide the title, which the
    // show() above brings back on the next choice.
    if (volume->saleType == 4) {
        url = QStringLiteral("");
        if (volume->isPDF() && bookInfo_) {
            path = bookInfo_->thumbnailPath;
            bookTitle->hide();
        } else if (volume->isComic()) {
            path = volume->thumbnailPath;
            bookTitle->hide();
        } else if (!setList_.isEmpty()) {
            path = setList_.first()->thumbnailPath;
        }
    }
    bookCover->setImageURL(url);
    bookCover->setThumbnailPath(path);
    bookTitle->setText(volume->title);
    if (bookInfo_)
        setBookTitle->setText(bookInfo_->title);
    setAuthorLine(LibraryBookActions::authorAndPublisher(volume->authorName, volume->publishingName));
    setPeriodUI();
    sellerNfileSizeNviewer->setText(LibraryBookActions::sellerLine(*volume, setBookInfo_->storeId));
    if (CoreDataManager::sharedInstance().m_BookList().contains(volume->uniqueId)) {
        setPictures(bookOpenButton, QStringLiteral("contents_buylist_button_bookdetail_open"));
        setPictures(bookDeleteButton, QStringLiteral("contents_mylibrary_button_bookdelete"));
        setFavorButton(setBookInfo_->favor);
    }
}

// Goes to the set pane's own delegate; without one the button does nothing.
void MyLibraryCollectionListSetDetailView::notifyOpen(const std::shared_ptr<CoreBookInfo> &book)
{
    if (setDelegate_)
        setDelegate_->openBook(book);
}

void MyLibraryCollectionListSetDetailView::notifyDelete(const std::shared_ptr<CoreBookInfo> &book)
{
    if (setDelegate_)
        setDelegate_->deleteBook(book);
}

// The grid controller answers by hiding the pane and deselecting its item, so the pane does not
// hide itself here.
void MyLibraryCollectionListSetDetailView::notifyClose()
{
    if (setDelegate_)
        setDelegate_->closeDetailViewFromList();
}
