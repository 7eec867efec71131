/*
 * Builds one library row and fills it from a book record, either collapsed or with a detail opened
 * beneath. initWithBookInfo is the entry: it keeps the record, then fills the collapsed part or
 * one of two detail areas, one for a single book and one for a set with its strip of volumes. The
 * flag isSetMode_ picks which area's controls and which record the stars and buttons work on, so
 * it has to be right before either is touched. Geometry is kept apart from content: it follows
 * from the row's width alone and is worked out again when that changes.
 */
#include "MyLibraryListTableCellView.h"

#include "BookInfoUtilities.h"
#include "ColorPalette.h"
#include "CoreBookInfo.h"
#include "EbookPurchaseSetCollectionView.h"
#include "EbookPurchaseSetCollectionViewItem.h"
#include "ElidingLabel.h"
#include "Images.h"
#include "LibraryBookActions.h"
#include "Localized.h"
#include "MyLibraryListTableCellViewDelegate.h"
#include "MyLibraryProcess.h"
#include "OrvelButton.h"
#include "OrvelButtonCell.h"
#include "URLImageView.h"
#include "UpArrowView.h"
#include "Utilities.h"

#include <QHelpEvent>
#include <QLabel>
#include <QResizeEvent>

namespace {

// The picture each star starts with, until showStars is first called for its detail.
const QString kStarOff = QStringLiteral("contents_mylibrary_button_star_off");

// Texts of the row: light enough on the list's ground, on a marked row's
// fill and on the detail's fill alike.
constexpr quint32 kTitleInk = 0xFFFFFF;
constexpr quint32 kRowInk = 0xE1E7EE;
constexpr quint32 kDetailInk = 0xEEF2F6;
constexpr quint32 kPeriodInk = 0xFFE4AD;
// Shared by both detail areas and the arrow, so that the arrow joins the area below it without a
// seam.
constexpr quint32 kDetailFill = 0x596778;


// Titles and names come in any length: what does not fit ends in "…".
QLabel *rowLabel(QWidget *parent, const char *name, int pixelSize, quint32 color)
{
    auto *label = new ElidingLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText); // store texts are never markup
    // The font and the palette are edited as copies and take effect once they are set back on the
    // label.
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colorWithHexValue(color, 1.0));
    label->setPalette(pal);
    return label;
}

// A plain child widget paints no background of its own, hence the auto-fill. It paints with the
// background role, which is Window here because children inherit the role the row sets in its
// constructor.
QWidget *filled(QWidget *parent, const char *name, quint32 color, double alpha)
{
    auto *view = new QWidget(parent);
    view->setObjectName(QLatin1String(name));
    view->setAutoFillBackground(true);
    QPalette pal = view->palette();
    pal.setColor(QPalette::Window, colorWithHexValue(color, alpha));
    view->setPalette(pal);
    return view;
}

// Derives the four state pictures from one stem: "menu_thumbnail_button_close" gives
// "menu_thumbnail_button_close_normal", "_click", "_rollover" and "_focus". A new stem therefore
// needs a picture for each of the four endings.
void setPictures(OrvelButton *button, const QString &stem)
{
    button->setNormalImageName(stem + QStringLiteral("_normal"));
    button->setPressedImageName(stem + QStringLiteral("_click"));
    button->setHoverImageName(stem + QStringLiteral("_rollover"));
    button->setFocusedImageName(stem + QStringLiteral("_focus"));
}

// Gives null when the entry is null or is not a CoreBookInfo; the caller has to test the result.
std::shared_ptr<CoreBookInfo> asBook(const std::shared_ptr<CorePurchaseInfo> &info)
{
    return std::dynamic_pointer_cast<CoreBookInfo>(info);
}

// Sets both values on each call, so that neither is left over from the book the view showed
// before.
void giveCover(URLImageView *view, const QString &url, const QString &path)
{
    view->setImageURL(url);
    view->setThumbnailPath(path);
}

} // namespace

MyLibraryListTableCellView::MyLibraryListTableCellView(QWidget *parent) : QWidget(parent)
{
    // Placed in a list's or grid's viewport, which draws with the item
    // roles (Text on Base): this view and what it holds use the window roles
    // whose colours they set.
    setForegroundRole(QPalette::WindowText);
    setBackgroundRole(QPalette::Window);
    setObjectName(kIdentifier);
    // The height of the collapsed part. An opened row adds the 255 of a detail area, which makes
    // 335.
    setMinimumHeight(80);
    tableBackgroundView = new QWidget(this);
    tableBackgroundView->setObjectName(QStringLiteral("tableBackgroundView"));
    // Covers and labels in this layer take no mouse events either, so a click on them lands on the
    // row as if they were not there.
    tableBackgroundView->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    // Later siblings are drawn on top, so the covers are created from back to front and bookCover
    // ends up in front.
    bookCoverThree = new URLImageView(tableBackgroundView);
    bookCoverTwo = new URLImageView(tableBackgroundView);
    bookCover = new URLImageView(tableBackgroundView);
    bookCover->setObjectName(QStringLiteral("bookCover"));
    bookTitle = rowLabel(tableBackgroundView, "bookTitle", 14, kTitleInk);
    author = rowLabel(tableBackgroundView, "author", 12, kRowInk);
    publisher = rowLabel(tableBackgroundView, "publisher", 12, kRowInk);
    contentTimeImage = new QLabel(tableBackgroundView);
    contentTimeImage->setObjectName(QStringLiteral("contentTimeImage"));
    contentTimeImage->setPixmap(Images::named(QStringLiteral("contents_icon_time"), QSize(15, 15)));
    contentTimeLabel = rowLabel(tableBackgroundView, "contentTimeLabel", 12, kPeriodInk);
    dateLastRead = rowLabel(tableBackgroundView, "dateLastRead", 12, kRowInk);
    dateDownload = rowLabel(tableBackgroundView, "dateDownload", 12, kRowInk);
    fileSize = rowLabel(tableBackgroundView, "fileSize", 12, kRowInk);
    readPercent = rowLabel(tableBackgroundView, "readPercent", 12, kRowInk);
    // A child of the row and created after the collapsed layer, so it is drawn over the covers it
    // overlaps.
    arrow = new UpArrowView(colorWithHexValue(kDetailFill, 1.0), this);
    arrow->setObjectName(QStringLiteral("arrow"));
    bottomLine = filled(this, "bottomLine", 0x2B394A, 1.0);

    detailBackgroundView = filled(this, "detailBackgroundView", kDetailFill, 1.0);
    buildDetail(detailBackgroundView, detail, 20);
    closeButton = new OrvelButton(detailBackgroundView);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    setPictures(closeButton, QStringLiteral("menu_thumbnail_button_close"));
    closeButton->setToolTip(Localized::string(QStringLiteral("libraryToolTipClose")));
    connect(closeButton, &QAbstractButton::clicked, this, &MyLibraryListTableCellView::closeDetailView);

    setDetailBackgroundView = filled(this, "setDetailBackgroundView", kDetailFill, 1.0);
    setDetailSetTitle = rowLabel(setDetailBackgroundView, "setDetailSetTitle", 15, kTitleInk);
    setDetailLineView = filled(setDetailBackgroundView, "setDetailLineView", 0x919FB5, 1.0);
    bookPurchaseSetCollectionView = new EbookPurchaseSetCollectionView(setDetailBackgroundView);
    // The top of 46 leaves room for the set's title and the line under it, which a single book's
    // detail does not have.
    buildDetail(setDetailBackgroundView, setDetail, 46);
    setCloseButton = new OrvelButton(setDetailBackgroundView);
    setCloseButton->setObjectName(QStringLiteral("setCloseButton"));
    setPictures(setCloseButton, QStringLiteral("menu_thumbnail_button_close"));
    setCloseButton->setToolTip(Localized::string(QStringLiteral("libraryToolTipClose")));
    connect(setCloseButton, &QAbstractButton::clicked, this, &MyLibraryListTableCellView::closeDetailView);

    detailBackgroundView->hide();
    setDetailBackgroundView->hide();
    arrow->hide();
    // The default opener; setBookOpener replaces it.
    opener_ = [](const QString &uniqueId) {
        MyLibraryProcess::sharedMyLibraryProcess().openBook(uniqueId, {});
    };
    // Gives the children their places before the first resize event arrives. It comes last because
    // it touches the controls of both details.
    layoutForWidth(std::max(width(), minimumRowWidth()));
}

// The child widgets belong to their Qt parents and are deleted with them.
MyLibraryListTableCellView::~MyLibraryListTableCellView() = default;

// Runs once for each detail area. The buttons of both areas are connected to the same methods,
// which find the right record through isSetMode_ rather than through the sender.
void MyLibraryListTableCellView::buildDetail(QWidget *area, DetailControls &controls, int top)
{
    controls.bookCover = new URLImageView(area);
    controls.bookTitle = rowLabel(area, "bookTitle", 18, kTitleInk);
    // Lies in the same rectangle as bookTitle, so one of the two has to be hidden whenever the
    // other is shown.
    controls.bookTitle2 = rowLabel(area, "bookTitle2", 18, kTitleInk);
    controls.bookTitle2->hide();
    controls.authorNpublisher = rowLabel(area, "authorNpublisher", 13, kDetailInk);
    controls.datePurchasedNdateDownload = rowLabel(area, "datePurchasedNdateDownload", 13, kDetailInk);
    controls.sellerNfileSizeNviewer = rowLabel(area, "sellerNfileSizeNviewer", 13, kDetailInk);
    const QString starTip = Localized::string(QStringLiteral("libraryToolTipStar"));
    for (int i = 0; i < 5; ++i) {
        auto *star = new OrvelButton(area);
        star->setObjectName(QStringLiteral("favorButton%1").arg(i + 1));
        star->setNormalImageName(kStarOff);
        // replace() changes the string it is called on, so each star works on a copy and the "%1"
        // in starTip survives for the next one.
        star->setToolTip(QString(starTip).replace(QStringLiteral("%1"), QString::number(i + 1)));
        // The index is captured by value. Stars count from 1, so the button at index 0 reports
        // star 1.
        connect(star, &QAbstractButton::clicked, this, [this, i] { favoritePress(i + 1); });
        controls.favorButtons[size_t(i)] = star;
    }
    controls.bookOpenButton = new OrvelButton(area);
    controls.bookOpenButton->setObjectName(QStringLiteral("bookOpenButton"));
    controls.bookOpenButton->setToolTip(Localized::string(QStringLiteral("libraryToolTipOpenBook")));
    controls.bookDeleteButton = new OrvelButton(area);
    controls.bookDeleteButton->setObjectName(QStringLiteral("bookDeleteButton"));
    controls.bookDeleteButton->setToolTip(Localized::string(QStringLiteral("libraryToolTipDeleteBook")));
    // Gets no tool tip here: its text and pictures depend on whether the book is finished, and
    // setDetailPeriodUI sets them.
    controls.bookReadAllButton = new OrvelButton(area);
    controls.bookReadAllButton->setObjectName(QStringLiteral("bookReadAllButton"));
    // A provisional width; layoutForWidth places the controls again at the end of the constructor.
    layoutDetail(controls, top, 1000);
    connect(controls.bookOpenButton, &QAbstractButton::clicked, this, &MyLibraryListTableCellView::bookOpen);
    connect(controls.bookDeleteButton, &QAbstractButton::clicked, this, &MyLibraryListTableCellView::bookDelete);
    connect(controls.bookReadAllButton, &QAbstractButton::clicked, this, &MyLibraryListTableCellView::bookReadAll);
}

std::array<MyLibraryListTableCellView::Column, MyLibraryListTableCellView::kColumnCount>
MyLibraryListTableCellView::columns(int rowWidth)
{
    // The dates, the size and the percent keep their width; the title,
    // author and publisher share what is left, the title half of it.
    static constexpr int fixedWidths[4] = {110, 110, 100, 80};
    static constexpr int kRightMargin = 10;
    const int fixed = fixedWidths[0] + fixedWidths[1] + fixedWidths[2] + fixedWidths[3] + kRightMargin;
    // For a row of 1000 the fixed part is 410 and the rest 590. Title, author and publisher get
    // 295, 147 and 148, and the fixed columns start at 590, 700, 810 and 910, ending at 990 before
    // the margin of 10.
    const int rest = std::max(rowWidth, minimumRowWidth()) - fixed;
    std::array<Column, kColumnCount> result;
    result[0] = {0, rest / 2};
    result[1] = {result[0].width, rest / 4};
    // Takes the remainder instead of another quarter, so that what integer division drops does not
    // open a gap before the dates.
    result[2] = {result[1].x + result[1].width, rest - result[0].width - result[1].width};
    int x = result[2].x + result[2].width;
    for (int i = 0; i < 4; ++i) {
        result[size_t(3 + i)] = {x, fixedWidths[i]};
        x += fixedWidths[i];
    }
    return result;
}

// At 760 the three shared columns split 350 into 175, 87 and 88. Both columns() and layoutForWidth
// raise smaller widths to this value, so the header and the rows stay aligned.
int MyLibraryListTableCellView::minimumRowWidth()
{
    return 760;
}

void MyLibraryListTableCellView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Positions and heights inside the row are fixed, so a change of height alone, as when a
    // detail opens, needs no new layout.
    if (event->size().width() != event->oldSize().width())
        layoutForWidth(event->size().width());
}

bool MyLibraryListTableCellView::event(QEvent *event)
{
    // The collapsed texts lie under a layer that lets the pointer through
    // to the row, so the row offers the whole text of a cut one.
    if (event->type() == QEvent::ToolTip && ElidingLabel::showCutTextTip(this, static_cast<QHelpEvent *>(event)))
        return true;
    return QWidget::event(event);
}

void MyLibraryListTableCellView::layoutForWidth(int width)
{
    width = std::max(width, minimumRowWidth());
    const auto cols = columns(width);
    tableBackgroundView->setGeometry(0, 0, width, 80);
    // Each cover behind is shifted 8 right and 4 up from the one before it, so its edge shows as a
    // stack.
    bookCoverThree->setGeometry(36, 4, 46, 64);
    bookCoverTwo->setGeometry(28, 8, 46, 64);
    bookCover->setGeometry(20, 12, 46, 64);
    constexpr int kTextX = 100; // right of the stacked covers
    // Leaves a gap of 10 before the author. At the minimum width the title still gets 175 - 110 =
    // 65.
    const int titleWidth = std::max(0, cols[0].width - kTextX - 10);
    bookTitle->setGeometry(kTextX, 18, titleWidth, 22);
    contentTimeImage->setGeometry(kTextX, 46, 15, 15);
    contentTimeLabel->setGeometry(kTextX + 20, 44, std::max(0, titleWidth - 20), 18);
    QLabel *const columnTexts[6] = {author, publisher, dateLastRead, dateDownload, fileSize, readPercent};
    for (int i = 0; i < 6; ++i) {
        // Column 0 is the title, placed above, so the six labels start at column 1. Each is inset
        // by 8 on both sides.
        const Column &c = cols[size_t(i + 1)];
        columnTexts[i]->setGeometry(c.x + 8, 30, std::max(0, c.width - 16), 20);
    }
    // Ends at 80, exactly where the detail areas begin.
    arrow->setGeometry(36, 70, 16, 10);
    bottomLine->setGeometry(0, 79, width, 1);

    // Both detail areas take the same place below the collapsed part; the set-up methods show at
    // most one of them.
    detailBackgroundView->setGeometry(0, 80, width, 255);
    layoutDetail(detail, 20, width);
    closeButton->setGeometry(width - 40, 10, 24, 24);

    setDetailBackgroundView->setGeometry(0, 80, width, 255);
    setDetailSetTitle->setGeometry(20, 8, std::max(0, width - 80), 22);
    setDetailLineView->setGeometry(20, 34, std::max(0, width - 60), 1);
    const int stripX = setStripX(width);
    bookPurchaseSetCollectionView->setGeometry(stripX, 46, std::max(0, width - stripX - 40),
                                               EbookPurchaseSetCollectionViewItem::kHeight + 20);
    // The texts of the chosen volume end before the strip, while a single book's may run to the
    // row's edge.
    layoutDetail(setDetail, 46, stripX);
    setCloseButton->setGeometry(width - 40, 8, 24, 24);
}

// The strip starts 480 from the right edge, but not left of 560, where it would cover the detail's
// buttons. A row of 1200 gives 720; below 1040 the limit holds, so a row of 760 gives 560 and a
// strip 160 wide.
int MyLibraryListTableCellView::setStripX(int width)
{
    return std::max(560, width - 480);
}

void MyLibraryListTableCellView::layoutDetail(DetailControls &controls, int top, int right)
{
    // `right` is where the room for the texts ends (the row's edge, or the
    // set's volume strip).
    controls.bookCover->setGeometry(20, top, 120, 170);
    constexpr int kX = 160;
    // Keeps 60 free on the right, where a single book's close button sits. With right at 1000 the
    // texts are 780 wide.
    const int textWidth = std::max(0, right - kX - 60);
    controls.bookTitle->setGeometry(kX, top, textWidth, 26);
    controls.bookTitle2->setGeometry(kX, top, textWidth, 26);
    controls.authorNpublisher->setGeometry(kX, top + 32, textWidth, 20);
    controls.datePurchasedNdateDownload->setGeometry(kX, top + 56, textWidth, 20);
    controls.sellerNfileSizeNviewer->setGeometry(kX, top + 80, textWidth, 20);
    for (int i = 0; i < 5; ++i)
        controls.favorButtons[size_t(i)]->setGeometry(kX + 24 * i, top + 108, 20, 20);
    // The buttons end at top + 170, level with the bottom of the cover.
    controls.bookOpenButton->setGeometry(kX, top + 140, 80, 30);
    controls.bookDeleteButton->setGeometry(kX + 90, top + 140, 80, 30);
    controls.bookReadAllButton->setGeometry(kX + 180, top + 140, 90, 30);
}

// ---- set-up ----------------------------------------------------------------

void MyLibraryListTableCellView::initWithBookInfo(const std::shared_ptr<CoreBookInfo> &record, bool isSelected)
{
    // A null record is stored too, but the row then keeps showing what it showed before.
    bookInfo_ = record;
    if (!record)
        return;
    // An opened row fills just its detail; the collapsed labels keep the texts of an earlier call
    // with isSelected false.
    if (isSelected) {
        if (record->isGroupRoot())
            setDetailViewUIForSetBook(true);
        else
            setDetailViewUI();
        arrow->show();
        bottomLine->hide();
        return;
    }
    bottomLine->show();
    setCellUI();
}

// Needs a record in bookInfo_; initWithBookInfo has checked for null by then.
void MyLibraryListTableCellView::setCellUI()
{
    setBookCoverUI();
    bookTitle->setText(bookInfo_->title);
    author->setText(bookInfo_->authorName);
    publisher->setText(bookInfo_->publishingName);
    dateDownload->setText(LibraryBookActions::listDate(bookInfo_->downloadDate));
    // A set has no dates, size or percent of its own to show. A set root without volumes is
    // treated like a single book here.
    if (bookInfo_->isGroupRoot() && !bookInfo_->setEbookList.isEmpty()) {
        for (QWidget *w : {static_cast<QWidget *>(dateLastRead), static_cast<QWidget *>(dateDownload),
                           static_cast<QWidget *>(contentTimeImage), static_cast<QWidget *>(contentTimeLabel),
                           static_cast<QWidget *>(fileSize), static_cast<QWidget *>(readPercent)})
            w->hide();
    } else {
        setBookCellInfo();
    }
    // The same row may have been open before, so the collapsed state hides both details and the
    // arrow.
    arrow->hide();
    detailBackgroundView->hide();
    setDetailBackgroundView->hide();
}

void MyLibraryListTableCellView::setBookCoverUI()
{
    // Hidden first, so that a single book, or a set of one or two volumes, does not keep covers
    // from an earlier record.
    bookCoverTwo->hide();
    bookCoverThree->hide();
    if (bookInfo_->isGroupRoot()) {
        URLImageView *views[3] = {bookCover, bookCoverTwo, bookCoverThree};
        const auto &volumes = bookInfo_->setEbookList;
        // The first volume goes to the front cover, the next two behind it; further volumes get no
        // cover in the row.
        for (int i = 0; i < 3 && i < volumes.size(); ++i) {
            giveCover(views[i], volumes.at(i)->getThumbnailUrl(), volumes.at(i)->thumbnailPath);
            views[i]->show();
        }
        return;
    }
    // The path decides: a record without one gets the placeholder picture, even if it has a
    // thumbnail URL.
    if (!bookInfo_->thumbnailPath.isEmpty())
        giveCover(bookCover, bookInfo_->getThumbnailUrl(), bookInfo_->thumbnailPath);
    else
        giveCover(bookCover, QStringLiteral(""), QStringLiteral("no-image.png"));
    bookCover->show();
}

void MyLibraryListTableCellView::setBookCellInfo()
{
    // Shown explicitly because setCellUI hides these labels when the row holds a set.
    dateLastRead->show();
    dateDownload->show();
    dateLastRead->setText(LibraryBookActions::listDate(bookInfo_->lastReadDate));
    setContentTimeUI();
    fileSize->show();
    readPercent->show();
    fileSize->setText(BookInfoUtilities::getBookFileSize(bookInfo_->fileSize));
    // Shown as 0%; the record keeps what it holds.
    readPercent->setText(LibraryBookActions::percentText(bookInfo_->lastReadPercent));
}

void MyLibraryListTableCellView::setContentTimeUI()
{
    // Hidden up front, so that each early return below leaves the rental mark off.
    contentTimeImage->hide();
    contentTimeLabel->hide();
    if (bookInfo_->saleType != 2 || bookInfo_->rentEndDateStr.isEmpty())
        return;
    // The check above looks at the stored text, this one at the formatted date, which may still
    // come out empty.
    const QString end = Utilities::getDefaultDateFormatString(bookInfo_->rentEndDate);
    if (end.isEmpty())
        return;
    contentTimeLabel->setText(Localized::string(QStringLiteral("myLibraryUsePeriodFormat2")).replace(QStringLiteral("%@"), end));
    contentTimeImage->show();
    contentTimeLabel->show();
}

// ---- details ---------------------------------------------------------------

void MyLibraryListTableCellView::setDetailViewUI()
{
    // Set before setFavorButton below, which would otherwise light the set's stars and write the
    // rating to the chosen volume.
    isSetMode_ = false;
    // Comes before the fields are read, so that the texts and stars show the record as it is after
    // the sync.
    LibraryBookActions::syncFromStore(bookInfo_);
    detail.bookTitle->show();
    detail.bookTitle2->hide();
    detail.bookTitle->setText(bookInfo_->title);
    detail.bookTitle2->setText(bookInfo_->title);
    detail.bookCover->setImage(QPixmap());
    QString url = bookInfo_->getThumbnailUrl();
    if (bookInfo_->isUser()) {
        url = QStringLiteral("");
        // A user's comic shows the second title label instead of the first; both hold the same
        // text.
        if (bookInfo_->isComic()) {
            detail.bookTitle->hide();
            detail.bookTitle2->show();
        }
    }
    giveCover(detail.bookCover, url, bookInfo_->thumbnailPath);
    detail.authorNpublisher->setText(LibraryBookActions::authorLine(*bookInfo_));
    setDetailPeriodUI(detail, bookInfo_);
    detail.sellerNfileSizeNviewer->setText(LibraryBookActions::sellerLine(*bookInfo_, bookInfo_->storeId));
    // Writes the rating back to the record it was read from, so the record does not change here.
    setFavorButton(bookInfo_->favor);
    setPictures(detail.bookOpenButton, QStringLiteral("contents_mylibrary_button_bookopen"));
    setPictures(detail.bookDeleteButton, QStringLiteral("contents_mylibrary_button_bookdelete"));
    setDetailBackgroundView->hide();
    detailBackgroundView->show();
}

void MyLibraryListTableCellView::setDetailPeriodUI(const DetailControls &controls,
                                                   const std::shared_ptr<CoreBookInfo> &book)
{
    controls.bookOpenButton->show();
    // Together with showing the open button this happens even without a book; the texts and
    // pictures need one.
    controls.bookReadAllButton->cell()->resetHovering();
    if (!book)
        return;
    // The button offers the opposite of the current state: a finished book gets the cancel picture
    // and tool tip.
    const bool finished = book->finishRead == CoreBookInfo::ReadToEnd;
    setPictures(controls.bookReadAllButton, finished
                                                ? QStringLiteral("contents_mylibrary_button_book_set_readingcancel")
                                                : QStringLiteral("contents_mylibrary_button_book_set_reading"));
    controls.bookReadAllButton->setToolTip(Localized::string(finished ? QStringLiteral("libraryToolTipFinishReadCancel")
                                                                      : QStringLiteral("libraryToolTipFinishRead")));
    controls.datePurchasedNdateDownload->setText(BookInfoUtilities::getPossiblePeriodText(*book));
}

void MyLibraryListTableCellView::setDetailViewUIForSetBook(bool opening)
{
    // True when the row opens, which builds the strip and picks a volume. False after a click in
    // the strip, when just the detail beside it is redrawn and setBookInfo_ must already hold the
    // new choice.
    if (opening) {
        isSetMode_ = true;
        setEbookList_.clear();
        for (const auto &volume : bookInfo_->setEbookList)
            if (auto book = asBook(volume))
                setEbookList_.append(book);
        // The first volume is chosen at opening. Without usable volumes the set's own record
        // stands in, so setBookInfo_ is not null below.
        setBookInfo_ = setEbookList_.isEmpty() ? bookInfo_ : setEbookList_.first();
        // Changes the shared record itself, so other holders of this volume see the status too.
        // Volumes clicked later do not get it here.
        setBookInfo_->statusCd = QStringLiteral("S");
        setDetailSetTitle->setText(bookInfo_->title);
        detailBackgroundView->hide();
        setDetailBackgroundView->show();
        // The prototype carries this row as its delegate, so that clicks on volumes come back to
        // EbookPurchaseSetCollectionViewItemOneClick. Ownership passes to the strip.
        auto prototype = std::make_unique<EbookPurchaseSetCollectionViewItem>();
        prototype->setDelegate(this);
        bookPurchaseSetCollectionView->setItemPrototype(std::move(prototype));
        bookPurchaseSetCollectionView->setContent(setEbookList_);
        // An alpha of 0 lets the fill of the detail area show through.
        bookPurchaseSetCollectionView->setBackgroundColors({colorWithHexValue(0x596778, 0.0)});
    }
    LibraryBookActions::syncFromStore(setBookInfo_, false);
    setDetail.bookTitle->show();
    setDetail.bookTitle2->hide();
    setDetail.bookTitle->setText(setBookInfo_->title);
    setDetail.bookTitle2->setText(setBookInfo_->title);
    giveCover(setDetail.bookCover, setBookInfo_->getThumbnailUrl(), setBookInfo_->thumbnailPath);
    setDetail.authorNpublisher->setText(LibraryBookActions::authorLine(*setBookInfo_));
    setDetailPeriodUI(setDetail, setBookInfo_);
    setDetail.sellerNfileSizeNviewer->setText(LibraryBookActions::sellerLine(*setBookInfo_, setBookInfo_->storeId));
    setFavorButton(setBookInfo_->favor);
    setPictures(setDetail.bookOpenButton, QStringLiteral("contents_mylibrary_button_bookopen"));
    setPictures(setDetail.bookDeleteButton, QStringLiteral("contents_mylibrary_button_bookdelete"));
}

void MyLibraryListTableCellView::EbookPurchaseSetCollectionViewItemOneClick(EbookPurchaseSetCollectionViewItem *item)
{
    // A click on an item without a book leaves the chosen volume and its detail as they are.
    if (!item || !item->bookInfo())
        return;
    setBookInfo_ = item->bookInfo();
    eBookPurchaseSetCollectionValue(setBookInfo_);
}

// The argument is not used: the detail is drawn from setBookInfo_, so the caller has to set that
// first.
void MyLibraryListTableCellView::eBookPurchaseSetCollectionValue(const std::shared_ptr<CoreBookInfo> &)
{
    setDetailViewUIForSetBook(false);
}

// ---- actions ---------------------------------------------------------------

void MyLibraryListTableCellView::setFavorButton(int favor)
{
    // Lights the stars of the shown detail and keeps the rating in the record in memory. Storing
    // it is left to favoritePress, so filling a detail does not trigger a save.
    LibraryBookActions::showStars(shownDetail().favorButtons, favor);
    if (const auto book = actedBook())
        book->favor = favor;
}

int MyLibraryListTableCellView::shownFavor() const
{
    // Read back from the star buttons, not from the record.
    return LibraryBookActions::litStars(shownDetail().favorButtons);
}

void MyLibraryListTableCellView::favoritePress(int star)
{
    const auto book = actedBook();
    if (!book || star < 1 || star > 5)
        return;
    // The new rating depends on the pressed star and on how many are lit now. It must reach the
    // record through setFavorButton before storeFavor is given that record.
    setFavorButton(LibraryBookActions::favorForStar(star, shownFavor()));
    LibraryBookActions::storeFavor(book);
}

void MyLibraryListTableCellView::bookReadAll()
{
    const auto book = actedBook();
    if (!book)
        return;
    LibraryBookActions::toggleFinishRead(book);
    // Drawn from the record, which holds the new state also after a failed send.
    setDetailPeriodUI(shownDetail(), book);
}

void MyLibraryListTableCellView::bookOpen()
{
    // Does nothing without a record or when the opener has been replaced by an empty function.
    if (const auto book = actedBook(); book && opener_)
        opener_(book->uniqueId);
}

void MyLibraryListTableCellView::bookDelete()
{
    // The row deletes nothing itself. In a set the chosen volume is passed on, not the whole set.
    if (delegate_)
        delegate_->deleteBook(isSetMode_ ? setBookInfo_ : bookInfo_);
}

void MyLibraryListTableCellView::closeDetailView()
{
    // Both close buttons lead here. The row does not hide its detail; that is left to the
    // delegate, and without one the click has no effect.
    if (delegate_)
        delegate_->closeDetailView(-1);
}
