/*
 * Shows one book's details in a pane with an arrow on top, placed by the book's column.
 * initWithBookInfo stores the book, asks the store for its state and fills the cover, texts and
 * stars; after that the buttons work on the book that actedBook gives. A rating or the finished
 * state is stored through LibraryBookActions, while open, delete and close go to the delegate.
 * layoutChildren places the children by hand and has to run again when the size, the text top or
 * the author line changes.
 */
#include "MyLibraryCollectionListDetailView.h"

#include "BookInfoUtilities.h"
#include "ColorPalette.h"
#include "CoreBookInfo.h"
#include "LibraryBookActions.h"
#include "Localized.h"
#include "MyLibraryCollectionListDetailViewDelegate.h"
#include "OrvelButton.h"
#include "OrvelButtonCell.h"
#include "URLImageView.h"
#include "UpArrowView.h"

#include <QLabel>

namespace {

const QString kStarOff = QStringLiteral("contents_mylibrary_button_star_off");


QLabel *paneLabel(QWidget *parent, const char *name, int pixelSize, const QColor &color)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText); // store texts are never markup
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    return label;
}

// The stem names a set of four pictures, so a new stem changes the button's whole look in one
// call.
void setPictures(OrvelButton *button, const QString &stem)
{
    button->setNormalImageName(stem + QStringLiteral("_normal"));
    button->setPressedImageName(stem + QStringLiteral("_click"));
    button->setHoverImageName(stem + QStringLiteral("_rollover"));
    button->setFocusedImageName(stem + QStringLiteral("_focus"));
}

} // namespace

MyLibraryCollectionListDetailView::MyLibraryCollectionListDetailView(QWidget *parent) : QWidget(parent)
{
    // Placed in a list's or grid's viewport, which draws with the item
    // roles (Text on Base): this view and what it holds use the window roles
    // whose colours they set.
    setForegroundRole(QPalette::WindowText);
    setBackgroundRole(QPalette::Window);
    // Same colour as backgroundView below, so that arrow and pane look like one shape.
    arrowView = new UpArrowView(colorWithHexValue(0x596778, 1.0), this);
    arrowView->setObjectName(QStringLiteral("arrowView"));
    backgroundView = new QWidget(this);
    backgroundView->setObjectName(QStringLiteral("backgroundView"));
    backgroundView->setAutoFillBackground(true);
    QPalette pal = backgroundView->palette();
    pal.setColor(QPalette::Window, colorWithHexValue(0x596778, 1.0));
    backgroundView->setPalette(pal);

    bookCover = new URLImageView(backgroundView);
    bookCover->setObjectName(QStringLiteral("bookCover"));
    bookCover->setGeometry(30, 20, 120, 170);
    const QColor light = colorWithHexValue(0xFFFFFF, 1.0);
    // Light enough on the pane's fill for small text.
    const QColor dim = colorWithHexValue(0xEEF2F6, 1.0);
    bookTitle = paneLabel(backgroundView, "bookTitle", 18, light);
    authorNpublisher = paneLabel(backgroundView, "authorNpublisher", 13, dim);
    datePurchasedNdateDownload = paneLabel(backgroundView, "datePurchasedNdateDownload", 13, dim);
    sellerNfileSizeNviewer = paneLabel(backgroundView, "sellerNfileSizeNviewer", 13, dim);

    for (int i = 0; i < 5; ++i) {
        auto *star = new OrvelButton(backgroundView);
        star->setObjectName(QStringLiteral("favorButton%1").arg(i + 1));
        star->setTag(i + 1);
        star->setNormalImageName(kStarOff);
        star->setFixedSize(20, 20);
        // replace leaves a text without %1 as it is, where arg would log a warning.
        star->setToolTip(Localized::string(QStringLiteral("libraryToolTipStar")).replace(QStringLiteral("%1"),
                                                                                          QString::number(i + 1)));
        connect(star, &QAbstractButton::clicked, this, [this, i] { favorPress(i + 1); });
        favorButtons[size_t(i)] = star;
    }
    bookOpenButton = new OrvelButton(backgroundView);
    bookOpenButton->setObjectName(QStringLiteral("bookOpenButton"));
    bookDeleteButton = new OrvelButton(backgroundView);
    bookDeleteButton->setObjectName(QStringLiteral("bookDeleteButton"));
    bookReadAllButton = new OrvelButton(backgroundView);
    bookReadAllButton->setObjectName(QStringLiteral("bookReadAllButton"));
    closeButton = new OrvelButton(backgroundView);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    // The close button looks the same for any book, so its pictures are set once here; the other
    // three get theirs in initWithBookInfo and setPeriodUI.
    setPictures(closeButton, QStringLiteral("menu_thumbnail_button_close"));
    bookOpenButton->setToolTip(Localized::string(QStringLiteral("libraryToolTipOpenBook")));
    bookDeleteButton->setToolTip(Localized::string(QStringLiteral("libraryToolTipDeleteBook")));
    closeButton->setToolTip(Localized::string(QStringLiteral("libraryToolTipClose")));
    connect(bookOpenButton, &QAbstractButton::clicked, this, &MyLibraryCollectionListDetailView::bookOpen);
    connect(bookDeleteButton, &QAbstractButton::clicked, this, &MyLibraryCollectionListDetailView::bookDelete);
    connect(bookReadAllButton, &QAbstractButton::clicked, this, &MyLibraryCollectionListDetailView::bookReadAll);
    connect(closeButton, &QAbstractButton::clicked, this, &MyLibraryCollectionListDetailView::closeDetailView);
    // Comes last because layoutChildren uses the children made above without a check.
    layoutChildren();
}

MyLibraryCollectionListDetailView::~MyLibraryCollectionListDetailView() = default;

void MyLibraryCollectionListDetailView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

void MyLibraryCollectionListDetailView::layoutChildren()
{
    const int w = width();
    arrowView->setGeometry(arrowPlace_, 0, 20, kArrowHeight);
    backgroundView->setGeometry(0, kArrowHeight, w, std::max(0, height() - kArrowHeight));
    const int x = 180;
    // Leaves 60 on the right for the close button: in a pane 600 wide the texts run from 180 to
    // 540 and the button from 560 to 584.
    const int textWidth = std::max(0, w - x - 60);
    // y walks down the lines shown. With textTop_ at 20 the title is at 20, the author line at 52,
    // the date at 76, the seller at 100 and the stars at 130; without an author line the last
    // three move up by 24.
    int y = textTop_;
    bookTitle->setGeometry(x, y, textWidth, 26);
    y += 32;
    authorNpublisher->setGeometry(x, y, textWidth, 20);
    // isHidden tells whether the line itself was hidden; isVisible would also be false while the
    // pane is not on screen yet.
    if (!authorNpublisher->isHidden())
        y += 24;
    datePurchasedNdateDownload->setGeometry(x, y, textWidth, 20);
    sellerNfileSizeNviewer->setGeometry(x, y + 24, textWidth, 20);
    for (int i = 0; i < 5; ++i)
        favorButtons[size_t(i)]->move(x + i * 24, y + 54);
    // The buttons keep their row whatever lines are shown above them.
    const int buttonsY = textTop_ + 150;
    bookOpenButton->setGeometry(x, buttonsY, 80, 30);
    bookDeleteButton->setGeometry(x + 90, buttonsY, 80, 30);
    bookReadAllButton->setGeometry(x + 180, buttonsY, 90, 30);
    closeButton->setGeometry(w - 40, 12, 24, 24);
}

void MyLibraryCollectionListDetailView::setArrowPlace(int place)
{
    arrowPlace_ = place;
    arrowView->move(place, 0);
}

void MyLibraryCollectionListDetailView::placeArrowUnderColumn(int column, double itemWidth)
{
    // The middle of the column less 45, with the fraction dropped. Columns count from 0: column 2
    // at a width of 150 gives 300 + 75 - 45 = 330.
    setArrowPlace(int(double(column) * itemWidth + 0.5 * itemWidth - 45));
}

void MyLibraryCollectionListDetailView::setAuthorLine(const QString &text)
{
    authorNpublisher->setText(text);
    // Has to come before layoutChildren, which closes the gap of a hidden line.
    authorNpublisher->setHidden(text.isEmpty());
    layoutChildren();
}

void MyLibraryCollectionListDetailView::setTextTop(int top)
{
    textTop_ = top;
    layoutChildren();
}

void MyLibraryCollectionListDetailView::fillCover(const QString &url, const QString &path)
{
    // Cleared first, so that the cover of the book shown before does not stay when the new one has
    // none.
    bookCover->setImage(QPixmap());
    bookCover->setImageURL(url);
    bookCover->setThumbnailPath(path);
}

void MyLibraryCollectionListDetailView::initWithBookInfo(const std::shared_ptr<CoreBookInfo> &book, int column,
                                                         double itemWidth)
{
    // Stored before the null check: a null book replaces the old one, but the texts and pictures
    // stay as they were.
    bookInfo_ = book;
    if (!book)
        return;
    // The reply is saved by LibraryBookActions and does not redraw the pane, which is filled from
    // the record as it is now.
    LibraryBookActions::syncFromStore(book);
    bookTitle->show();
    fillCover(book->saleType == 4 ? QStringLiteral("") : book->getThumbnailUrl(), book->thumbnailPath);
    bookTitle->setText(book->title);
    setAuthorLine(LibraryBookActions::authorLine(*book));
    setPeriodUI();
    sellerNfileSizeNviewer->setText(LibraryBookActions::sellerLine(*book, book->storeId));
    placeArrowUnderColumn(column, itemWidth);
    setPictures(bookOpenButton, QStringLiteral("contents_mylibrary_button_bookopen"));
    setPictures(bookDeleteButton, QStringLiteral("contents_mylibrary_button_bookdelete"));
    setFavorButton(book->favor);
}

void MyLibraryCollectionListDetailView::initPeriodButtons()
{
    bookOpenButton->show();
    bookReadAllButton->cell()->resetHovering();
}

void MyLibraryCollectionListDetailView::setPeriodUI()
{
    // Called before the null check, so the open button comes back even without a book.
    initPeriodButtons();
    const auto book = actedBook();
    if (!book)
        return;
    const bool finished = book->finishRead == CoreBookInfo::ReadToEnd;
    // The pictures show what a press will do, not the state: a finished book offers to take the
    // mark back, any other to set it.
    setPictures(bookReadAllButton, finished ? QStringLiteral("contents_mylibrary_button_book_set_readingcancel")
                                            : QStringLiteral("contents_mylibrary_button_book_set_reading"));
    bookReadAllButton->setToolTip(Localized::string(finished ? QStringLiteral("libraryToolTipFinishReadCancel")
                                                             : QStringLiteral("libraryToolTipFinishRead")));
    datePurchasedNdateDownload->setText(BookInfoUtilities::getPossiblePeriodText(*book));
}

void MyLibraryCollectionListDetailView::setFavorButton(int favor)
{
    // The stars show a rating outside 1-5 as none lit, but the record gets the number as given.
    LibraryBookActions::showStars(favorButtons, favor);
    if (const auto book = actedBook())
        book->favor = favor;
}

int MyLibraryCollectionListDetailView::shownFavor() const
{
    return LibraryBookActions::litStars(favorButtons);
}

void MyLibraryCollectionListDetailView::favorPress(int star)
{
    const auto book = actedBook();
    if (!book || star < 1 || star > 5)
        return;
    // The current rating is the number of lit stars, not the record's: with one lit, pressing star
    // 1 gives 0. setFavorButton writes the new rating to the record, so it has to run before
    // storeFavor sends that record.
    setFavorButton(LibraryBookActions::favorForStar(star, shownFavor()));
    LibraryBookActions::storeFavor(book);
}

void MyLibraryCollectionListDetailView::bookReadAll()
{
    const auto book = actedBook();
    if (!book)
        return;
    LibraryBookActions::toggleFinishRead(book);
    // Drawn from the record, which holds the state also after a failed send.
    setPeriodUI();
}

void MyLibraryCollectionListDetailView::bookOpen()
{
    // The book goes on as actedBook gives it, with no null check on this side.
    notifyOpen(actedBook());
}

void MyLibraryCollectionListDetailView::bookDelete()
{
    notifyDelete(actedBook());
}

void MyLibraryCollectionListDetailView::closeDetailView()
{
    notifyClose();
}

void MyLibraryCollectionListDetailView::notifyOpen(const std::shared_ptr<CoreBookInfo> &book)
{
    // The delegate is optional: without one, open, delete and close do nothing.
    if (delegate_)
        delegate_->openBook(book);
}

void MyLibraryCollectionListDetailView::notifyDelete(const std::shared_ptr<CoreBookInfo> &book)
{
    if (delegate_)
        delegate_->deleteBook(book);
}

void MyLibraryCollectionListDetailView::notifyClose()
{
    if (delegate_)
        delegate_->closeDetailViewFromList();
}
