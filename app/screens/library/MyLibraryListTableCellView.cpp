#include "MyLibraryListTableCellView.h"

#include "BookInfoUtilities.h"
#include "ColorPalette.h"
#include "CoreBookInfo.h"
#include "EbookPurchaseSetCollectionView.h"
#include "EbookPurchaseSetCollectionViewItem.h"
#include "Images.h"
#include "LibraryBookActions.h"
#include "Localized.h"
#include "MyLibraryListTableCellViewDelegate.h"
#include "MyLibraryProcess.h"
#include "OrvelButton.h"
#include "OrvelButtonCell.h"
#include "URLImageView.h"
#include "Utilities.h"

#include <QLabel>

namespace {

const QString kStarOff = QStringLiteral("contents_mylibrary_button_star_off");

QLabel *rowLabel(QWidget *parent, const char *name, int pixelSize, quint32 color)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText); // store texts are never markup
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colorWithHexValue(color, 1.0));
    label->setPalette(pal);
    return label;
}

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

void setPictures(OrvelButton *button, const QString &stem)
{
    button->setNormalImageName(stem + QStringLiteral("_normal"));
    button->setPressedImageName(stem + QStringLiteral("_click"));
    button->setHoverImageName(stem + QStringLiteral("_rollover"));
    button->setFocusedImageName(stem + QStringLiteral("_focus"));
}

std::shared_ptr<CoreBookInfo> asBook(const std::shared_ptr<CorePurchaseInfo> &info)
{
    return std::dynamic_pointer_cast<CoreBookInfo>(info);
}

void giveCover(URLImageView *view, const QString &url, const QString &path)
{
    view->setImageURL(url);
    view->setThumbnailPath(path);
}

} // namespace

MyLibraryListTableCellView::MyLibraryListTableCellView(QWidget *parent) : QWidget(parent)
{
    setObjectName(kIdentifier);
    setMinimumHeight(80);
    tableBackgroundView = new QWidget(this);
    tableBackgroundView->setObjectName(QStringLiteral("tableBackgroundView"));
    tableBackgroundView->setGeometry(0, 0, 1000, 80);
    tableBackgroundView->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    bookCoverThree = new URLImageView(tableBackgroundView);
    bookCoverThree->setGeometry(36, 4, 46, 64);
    bookCoverTwo = new URLImageView(tableBackgroundView);
    bookCoverTwo->setGeometry(28, 8, 46, 64);
    bookCover = new URLImageView(tableBackgroundView);
    bookCover->setGeometry(20, 12, 46, 64);
    bookCover->setObjectName(QStringLiteral("bookCover"));
    bookTitle = rowLabel(tableBackgroundView, "bookTitle", 14, 0xFFFFFF);
    bookTitle->setGeometry(100, 12, 400, 20);
    author = rowLabel(tableBackgroundView, "author", 12, 0xCFD9E3);
    author->setGeometry(100, 36, 200, 18);
    publisher = rowLabel(tableBackgroundView, "publisher", 12, 0xCFD9E3);
    publisher->setGeometry(310, 36, 190, 18);
    contentTimeImage = new QLabel(tableBackgroundView);
    contentTimeImage->setObjectName(QStringLiteral("contentTimeImage"));
    contentTimeImage->setGeometry(100, 58, 15, 15);
    contentTimeImage->setPixmap(Images::named(QStringLiteral("contents_icon_time"), QSize(15, 15)));
    contentTimeLabel = rowLabel(tableBackgroundView, "contentTimeLabel", 12, 0xF5A623);
    contentTimeLabel->setGeometry(120, 56, 300, 18);
    dateLastRead = rowLabel(tableBackgroundView, "dateLastRead", 12, 0xCFD9E3);
    dateLastRead->setGeometry(520, 30, 90, 18);
    dateDownload = rowLabel(tableBackgroundView, "dateDownload", 12, 0xCFD9E3);
    dateDownload->setGeometry(620, 30, 90, 18);
    fileSize = rowLabel(tableBackgroundView, "fileSize", 12, 0xCFD9E3);
    fileSize->setGeometry(720, 30, 80, 18);
    readPercent = rowLabel(tableBackgroundView, "readPercent", 12, 0xCFD9E3);
    readPercent->setGeometry(810, 30, 60, 18);
    arrow = new QLabel(QStringLiteral("▲"), this);
    arrow->setObjectName(QStringLiteral("arrow"));
    arrow->setGeometry(36, 68, 14, 12);
    bottomLine = filled(this, "bottomLine", 0x2B394A, 1.0);
    bottomLine->setGeometry(0, 79, 1000, 1);

    detailBackgroundView = filled(this, "detailBackgroundView", 0x596778, 1.0);
    detailBackgroundView->setGeometry(0, 80, 1000, 255);
    buildDetail(detailBackgroundView, detail, 20);
    closeButton = new OrvelButton(detailBackgroundView);
    setPictures(closeButton, QStringLiteral("menu_thumbnail_button_close"));
    closeButton->setGeometry(960, 10, 24, 24);
    connect(closeButton, &QAbstractButton::clicked, this, &MyLibraryListTableCellView::closeDetailView);

    setDetailBackgroundView = filled(this, "setDetailBackgroundView", 0x596778, 1.0);
    setDetailBackgroundView->setGeometry(0, 80, 1000, 255);
    setDetailSetTitle = rowLabel(setDetailBackgroundView, "setDetailSetTitle", 15, 0xFFFFFF);
    setDetailSetTitle->setGeometry(20, 8, 600, 22);
    setDetailLineView = filled(setDetailBackgroundView, "setDetailLineView", 0x919FB5, 1.0);
    setDetailLineView->setGeometry(20, 34, 940, 1);
    bookPurchaseSetCollectionView = new EbookPurchaseSetCollectionView(setDetailBackgroundView);
    bookPurchaseSetCollectionView->setGeometry(560, 46, 400, EbookPurchaseSetCollectionViewItem::kHeight + 20);
    buildDetail(setDetailBackgroundView, setDetail, 46);
    setCloseButton = new OrvelButton(setDetailBackgroundView);
    setPictures(setCloseButton, QStringLiteral("menu_thumbnail_button_close"));
    setCloseButton->setGeometry(960, 8, 24, 24);
    connect(setCloseButton, &QAbstractButton::clicked, this, &MyLibraryListTableCellView::closeDetailView);

    detailBackgroundView->hide();
    setDetailBackgroundView->hide();
    arrow->hide();
    opener_ = [](const QString &uniqueId) {
        MyLibraryProcess::sharedMyLibraryProcess().openBook(uniqueId, {});
    };
}

MyLibraryListTableCellView::~MyLibraryListTableCellView() = default;

void MyLibraryListTableCellView::buildDetail(QWidget *area, DetailControls &controls, int top)
{
    controls.bookCover = new URLImageView(area);
    controls.bookCover->setGeometry(20, top, 120, 170);
    controls.bookTitle = rowLabel(area, "bookTitle", 18, 0xFFFFFF);
    controls.bookTitle->setGeometry(160, top, 380, 26);
    controls.bookTitle2 = rowLabel(area, "bookTitle2", 18, 0xFFFFFF);
    controls.bookTitle2->setGeometry(160, top, 380, 26);
    controls.bookTitle2->hide();
    controls.authorNpublisher = rowLabel(area, "authorNpublisher", 13, 0xCFD9E3);
    controls.authorNpublisher->setGeometry(160, top + 32, 380, 20);
    controls.datePurchasedNdateDownload = rowLabel(area, "datePurchasedNdateDownload", 13, 0xCFD9E3);
    controls.datePurchasedNdateDownload->setGeometry(160, top + 56, 380, 20);
    controls.sellerNfileSizeNviewer = rowLabel(area, "sellerNfileSizeNviewer", 13, 0xCFD9E3);
    controls.sellerNfileSizeNviewer->setGeometry(160, top + 80, 380, 20);
    for (int i = 0; i < 5; ++i) {
        auto *star = new OrvelButton(area);
        star->setObjectName(QStringLiteral("favorButton%1").arg(i + 1));
        star->setNormalImageName(kStarOff);
        star->setGeometry(160 + 24 * i, top + 108, 20, 20);
        connect(star, &QAbstractButton::clicked, this, [this, i] { favoritePress(i + 1); });
        controls.favorButtons[size_t(i)] = star;
    }
    controls.bookOpenButton = new OrvelButton(area);
    controls.bookOpenButton->setGeometry(160, top + 140, 80, 30);
    controls.bookDeleteButton = new OrvelButton(area);
    controls.bookDeleteButton->setGeometry(250, top + 140, 80, 30);
    controls.bookReadAllButton = new OrvelButton(area);
    controls.bookReadAllButton->setGeometry(340, top + 140, 90, 30);
    connect(controls.bookOpenButton, &QAbstractButton::clicked, this, &MyLibraryListTableCellView::bookOpen);
    connect(controls.bookDeleteButton, &QAbstractButton::clicked, this, &MyLibraryListTableCellView::bookDelete);
    connect(controls.bookReadAllButton, &QAbstractButton::clicked, this, &MyLibraryListTableCellView::bookReadAll);
}

// ---- set-up ----------------------------------------------------------------

void MyLibraryListTableCellView::initWithBookInfo(const std::shared_ptr<CoreBookInfo> &record, bool isSelected)
{
    bookInfo_ = record;
    if (!record)
        return;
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

void MyLibraryListTableCellView::setCellUI()
{
    setBookCoverUI();
    bookTitle->setText(bookInfo_->title);
    author->setText(bookInfo_->authorName);
    publisher->setText(bookInfo_->publishingName);
    dateDownload->setText(LibraryBookActions::listDate(bookInfo_->downloadDate));
    if (bookInfo_->isGroupRoot() && !bookInfo_->setEbookList.isEmpty()) {
        for (QWidget *w : {static_cast<QWidget *>(dateLastRead), static_cast<QWidget *>(dateDownload),
                           static_cast<QWidget *>(contentTimeImage), static_cast<QWidget *>(contentTimeLabel),
                           static_cast<QWidget *>(fileSize), static_cast<QWidget *>(readPercent)})
            w->hide();
    } else {
        setBookCellInfo();
    }
    arrow->hide();
    detailBackgroundView->hide();
    setDetailBackgroundView->hide();
}

void MyLibraryListTableCellView::setBookCoverUI()
{
    bookCoverTwo->hide();
    bookCoverThree->hide();
    if (bookInfo_->isGroupRoot()) {
        URLImageView *views[3] = {bookCover, bookCoverTwo, bookCoverThree};
        const auto &volumes = bookInfo_->setEbookList;
        for (int i = 0; i < 3 && i < volumes.size(); ++i) {
            giveCover(views[i], volumes.at(i)->getThumbnailUrl(), volumes.at(i)->thumbnailPath);
            views[i]->show();
        }
        return;
    }
    if (!bookInfo_->thumbnailPath.isEmpty())
        giveCover(bookCover, bookInfo_->getThumbnailUrl(), bookInfo_->thumbnailPath);
    else
        giveCover(bookCover, QStringLiteral(""), QStringLiteral("no-image.png"));
    bookCover->show();
}

void MyLibraryListTableCellView::setBookCellInfo()
{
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
    contentTimeImage->hide();
    contentTimeLabel->hide();
    if (bookInfo_->saleType != 2 || bookInfo_->rentEndDateStr.isEmpty())
        return;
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
    isSetMode_ = false;
    LibraryBookActions::syncFromStore(bookInfo_);
    detail.bookTitle->show();
    detail.bookTitle2->hide();
    detail.bookTitle->setText(bookInfo_->title);
    detail.bookTitle2->setText(bookInfo_->title);
    detail.bookCover->setImage(QPixmap());
    QString url = bookInfo_->getThumbnailUrl();
    if (bookInfo_->isUser()) {
        url = QStringLiteral("");
        if (bookInfo_->isComic()) {
            detail.bookTitle->hide();
            detail.bookTitle2->show();
        }
    }
    giveCover(detail.bookCover, url, bookInfo_->thumbnailPath);
    detail.authorNpublisher->setText(LibraryBookActions::authorLine(*bookInfo_));
    setDetailPeriodUI(detail, bookInfo_);
    detail.sellerNfileSizeNviewer->setText(LibraryBookActions::sellerLine(*bookInfo_, bookInfo_->storeId));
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
    controls.bookReadAllButton->cell()->resetHovering();
    if (!book)
        return;
    setPictures(controls.bookReadAllButton, book->finishRead == CoreBookInfo::ReadToEnd
                                                ? QStringLiteral("contents_mylibrary_button_book_set_readingcancel")
                                                : QStringLiteral("contents_mylibrary_button_book_set_reading"));
    controls.datePurchasedNdateDownload->setText(BookInfoUtilities::getPossiblePeriodText(*book));
}

void MyLibraryListTableCellView::setDetailViewUIForSetBook(bool opening)
{
    if (opening) {
        isSetMode_ = true;
        setEbookList_.clear();
        for (const auto &volume : bookInfo_->setEbookList)
            if (auto book = asBook(volume))
                setEbookList_.append(book);
        setBookInfo_ = setEbookList_.isEmpty() ? bookInfo_ : setEbookList_.first();
        setBookInfo_->statusCd = QStringLiteral("S");
        setDetailSetTitle->setText(bookInfo_->title);
        detailBackgroundView->hide();
        setDetailBackgroundView->show();
        auto prototype = std::make_unique<EbookPurchaseSetCollectionViewItem>();
        prototype->setDelegate(this);
        bookPurchaseSetCollectionView->setItemPrototype(std::move(prototype));
        bookPurchaseSetCollectionView->setContent(setEbookList_);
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
    if (!item || !item->bookInfo())
        return;
    setBookInfo_ = item->bookInfo();
    eBookPurchaseSetCollectionValue(setBookInfo_);
}

void MyLibraryListTableCellView::eBookPurchaseSetCollectionValue(const std::shared_ptr<CoreBookInfo> &)
{
    setDetailViewUIForSetBook(false);
}

// ---- actions ---------------------------------------------------------------

void MyLibraryListTableCellView::setFavorButton(int favor)
{
    LibraryBookActions::showStars(shownDetail().favorButtons, favor);
    if (const auto book = actedBook())
        book->favor = favor;
}

int MyLibraryListTableCellView::shownFavor() const
{
    return LibraryBookActions::litStars(shownDetail().favorButtons);
}

void MyLibraryListTableCellView::favoritePress(int star)
{
    const auto book = actedBook();
    if (!book || star < 1 || star > 5)
        return;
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
    if (const auto book = actedBook(); book && opener_)
        opener_(book->uniqueId);
}

void MyLibraryListTableCellView::bookDelete()
{
    if (delegate_)
        delegate_->deleteBook(isSetMode_ ? setBookInfo_ : bookInfo_);
}

void MyLibraryListTableCellView::closeDetailView()
{
    if (delegate_)
        delegate_->closeDetailView(-1);
}
