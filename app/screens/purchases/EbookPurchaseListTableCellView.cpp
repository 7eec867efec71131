/*
 * Builds and drives one row of the purchase list: a collapsed line and, below it, a pane for a
 * single title or for a set with its strip of volumes. initWithPurchaseInfo stores the record,
 * fills the line and opens the fitting pane when the row is selected. A click on an open button
 * goes through target() to the shared download queue, while hiding, closing and moving to a set
 * are asked of the delegate. The queue's news arrives in waiting, progressed, finished and
 * canceled, which repaint the buttons if showsRecord accepts the record. Virtual hooks let a
 * subclass change columns, readiness check and strip items.
 */
#include "EbookPurchaseListTableCellView.h"

#include "ColorPalette.h"
#include "CoreDataManager.h"
#include "DownloadButtonLook.h"
#include "DownloadProcess.h"
#include "EbookPurchaseSetCollectionView.h"
#include "EbookPurchaseSetCollectionViewItem.h"
#include "Localized.h"
#include "OrvelButton.h"
#include "OrvelButtonCell.h"
#include "PurchaseListOrder.h"
#include "PurchaseLook.h"
#include "PurchaseRowTexts.h"
#include "StringFormat.h"
#include "TarnoGhostButton.h"
#include "TarnoGhostButtonCell.h"
#include "URLImageView.h"

#include <QLabel>

#include <algorithm>

namespace {

// Both panes start at this y and are 230 high, so a row needs 310 pixels to show one in full.
constexpr int CollapsedHeight = 80;

// The open pictures carry no text: the tooltip names the action.
void setOpenImages(TarnoGhostButton *button)
{
    PurchaseLook::setSkin(button, QStringLiteral("contents_buylist_button_bookdetail_open"));
    button->setToolTip(Localized::string(QStringLiteral("libraryToolTipOpenBook")));
}

// The cover is shown again explicitly because clearCover may have hidden it for an earlier record.
void setCover(URLImageView *cover, const CorePurchaseInfo &info)
{
    cover->setCover(info.getThumbnailUrl(), info.thumbnailPath);
    cover->show();
}

// A place with no cover to show holds no picture and is hidden.
void clearCover(URLImageView *cover)
{
    cover->setImage(QPixmap());
    cover->hide();
}

// An empty file type falls back to the contents type: with size "3 MB", no file type and contents
// type "PDF_EDU" the line ends in "3 MB | PDF_EDU", after the store's name.
QString sellerSizeViewer(const CorePurchaseInfo &info, const QString &size)
{
    const QString type = info.fileType().isEmpty() ? info.contentsType : info.fileType();
    return StringFormat::format(QStringLiteral("%@ | %@ | %@"), Localized::string(QStringLiteral("paxelStoreName")),
                                size, type);
}

} // namespace

EbookPurchaseListTableCellView::EbookPurchaseListTableCellView(QWidget *parent) : QWidget(parent)
{
    setObjectName(Identifier);
    buildUI();
}

// alertButtonReturn leaves the alert without a parent, so no parent would delete it and the row
// does so here. Deleting null is harmless when no alert was ever made.
EbookPurchaseListTableCellView::~EbookPurchaseListTableCellView()
{
    delete m_alert.data();
}

// Creates the views once; their texts and pictures come later from the fill methods. The column
// positions given here are starting values that resizeEvent replaces.
void EbookPurchaseListTableCellView::buildUI()
{
    const quint32 white = 0xFFFFFF;
    const quint32 grey = 0x9DAEBF;
    // The row is opaque in the list's colour: the row view it sits in
    // paints nothing of its own.
    PurchaseLook::fill(this, 0x0A1420);
    tableBackgroundView = new QWidget(this);
    // Siblings made later are painted over earlier ones, so the rearmost cover is made first and
    // the front one last. Their right edges lie at 78, 70 and 65, which leaves a strip of each
    // rear cover visible.
    bookCoverThree = new URLImageView(tableBackgroundView);
    bookCoverThree->setGeometry(36, 12, 42, 56);
    bookCoverTwo = new URLImageView(tableBackgroundView);
    bookCoverTwo->setGeometry(28, 10, 42, 58);
    bookCover = new URLImageView(tableBackgroundView);
    bookCover->setGeometry(20, 8, 45, 62);
    bookTitle = PurchaseLook::textLabel(tableBackgroundView, 14, white);
    bookTitle->setGeometry(92, 10, 300, 20);
    author = PurchaseLook::textLabel(tableBackgroundView, 12, grey);
    author->setGeometry(92, 34, 300, 16);
    publisher = PurchaseLook::textLabel(tableBackgroundView, 12, grey);
    publisher->setGeometry(92, 52, 300, 16);
    datePurchased = PurchaseLook::label(tableBackgroundView, 12, grey);
    datePurchased->setGeometry(410, 30, 90, 18);
    period = PurchaseLook::label(tableBackgroundView, 12, grey);
    period->setGeometry(510, 30, 150, 18);
    periodEndDate = PurchaseLook::label(tableBackgroundView, 12, grey);
    periodEndDate->setGeometry(510, 22, 150, 18);
    rentPeriodImage = new QLabel(tableBackgroundView);
    rentPeriodImage->setGeometry(510, 42, 14, 14);
    rentPeriod = PurchaseLook::label(tableBackgroundView, 12, grey);
    rentPeriod->setGeometry(528, 40, 130, 18);
    fileSize = PurchaseLook::label(tableBackgroundView, 12, grey);
    fileSize->setGeometry(670, 30, 80, 18);
    downloadButton = new TarnoGhostButton(tableBackgroundView);
    listBooktotalButton = new TarnoGhostButton(tableBackgroundView);
    listBooktotalButton->setHoverImageName(QStringLiteral("contents_buylist_button_list_booktotal_rollover"));
    listBooktotalButton->setNormalImageName(QStringLiteral("contents_buylist_button_list_booktotal_normal"));
    listBooktotalButton->cell()->setBordered(false);
    listBooktotalLabel = PurchaseLook::label(listBooktotalButton, 12, white);
    listBooktotalLabel->setAlignment(Qt::AlignCenter);
    // The label covers the whole button, so the mouse is left to the button beneath it.
    listBooktotalLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    totalButton = new OrvelButton(tableBackgroundView);
    totalButton->cell()->setBordered(false);
    totalButton->setToolTip(Localized::string(QStringLiteral("PurchaseTipOpenSet")));
    // A child of the row itself, made after tableBackgroundView and so painted over it. It runs
    // from y 66 to 80 and its foot touches the top of the pane.
    arrow = new QLabel(this);
    arrow->setText(QStringLiteral("▲"));
    arrow->setStyleSheet(QStringLiteral("color: #596778;"));
    arrow->setGeometry(36, CollapsedHeight - 14, 14, 14);
    bottomLine = new QWidget(this);
    PurchaseLook::fill(bottomLine, 0x2B394A);

    detailBackgroundView = new QWidget(this);
    PurchaseLook::fill(detailBackgroundView, 0x596778);
    detailBookCover = new URLImageView(detailBackgroundView);
    detailBookCover->setGeometry(30, 20, 130, 180);
    detailBookTitle = PurchaseLook::textLabel(detailBackgroundView, 16, white);
    detailBookTitle->setGeometry(190, 22, 600, 24);
    detailAuthorNpublisher = PurchaseLook::textLabel(detailBackgroundView, 13, white);
    detailAuthorNpublisher->setGeometry(190, 56, 600, 18);
    detailDatePurchasedNdateDownload = PurchaseLook::label(detailBackgroundView, 13, white);
    detailDatePurchasedNdateDownload->setGeometry(190, 80, 600, 18);
    detailSellerNfileSizeNviewer = PurchaseLook::label(detailBackgroundView, 13, white);
    detailSellerNfileSizeNviewer->setGeometry(190, 104, 600, 18);
    detailBookOpenButton = new TarnoGhostButton(detailBackgroundView);
    detailBookOpenButton->setGeometry(190, 160, 120, 34);
    detailBookHideButton = new OrvelButton(detailBackgroundView);
    detailBookHideButton->cell()->setBordered(false);
    detailBookHideButton->setGeometry(320, 160, 100, 34);
    PurchaseLook::setSkin(detailBookHideButton, QStringLiteral("contents_buylist_button_bookhide"));
    detailCloseButton = new OrvelButton(detailBackgroundView);
    detailCloseButton->cell()->setBordered(false);
    PurchaseLook::setSkin(detailCloseButton, QStringLiteral("contents_button_closeoverlay"));

    setDetailBackgroundView = new QWidget(this);
    PurchaseLook::fill(setDetailBackgroundView, 0x596778);
    setDetailSetTitle = PurchaseLook::textLabel(setDetailBackgroundView, 15, white);
    setDetailSetTitle->setGeometry(30, 10, 600, 22);
    setDetailLineView = new QWidget(setDetailBackgroundView);
    PurchaseLook::fill(setDetailLineView, 0x919FB5);
    bookPurchaseSetCollectionView = new EbookPurchaseSetCollectionView(setDetailBackgroundView);
    setDetailbookCover = new URLImageView(setDetailBackgroundView);
    setDetailbookCover->setGeometry(30, 158, 48, 66);
    setDetailBookTitle = PurchaseLook::textLabel(setDetailBackgroundView, 15, white);
    setDetailBookTitle->setGeometry(92, 156, 600, 20);
    setDetailAuthorNpublisher = PurchaseLook::textLabel(setDetailBackgroundView, 12, white);
    setDetailAuthorNpublisher->setGeometry(92, 176, 600, 16);
    setDetailDatePurchasedNdateDownload = PurchaseLook::label(setDetailBackgroundView, 12, white);
    setDetailDatePurchasedNdateDownload->setGeometry(92, 192, 600, 16);
    setDetailSellerNfileSizeNviewer = PurchaseLook::label(setDetailBackgroundView, 12, white);
    setDetailSellerNfileSizeNviewer->setGeometry(92, 208, 600, 16);
    setDetailBookOpenButton = new TarnoGhostButton(setDetailBackgroundView);
    setDetailBookHideButton = new OrvelButton(setDetailBackgroundView);
    setDetailBookHideButton->cell()->setBordered(false);
    PurchaseLook::setSkin(setDetailBookHideButton, QStringLiteral("contents_buylist_button_bookhide"));
    setDetailCloseButton = new OrvelButton(setDetailBackgroundView);
    setDetailCloseButton->cell()->setBordered(false);
    PurchaseLook::setSkin(setDetailCloseButton, QStringLiteral("contents_button_closeoverlay"));

    // The collapsed line and both panes share one download(); target() works out which record is
    // meant. The lambda calls a virtual method, so a subclass that overrides it answers these
    // clicks too.
    for (TarnoGhostButton *button : {downloadButton, detailBookOpenButton, setDetailBookOpenButton})
        connect(button, &QAbstractButton::clicked, this, [this] { download(); });
    // The panes are lighter than the list: there the outline buttons' titles
    // are white, as the type's pale grey would read at under 4:1.
    for (TarnoGhostButton *button : {detailBookOpenButton, setDetailBookOpenButton})
        button->ghostCell()->setTitleColorOverride(QColor(Qt::white));
    for (OrvelButton *button : {detailBookHideButton, setDetailBookHideButton})
        connect(button, &QAbstractButton::clicked, this, [this] { bookHide(); });
    // The cast gives both entries of the braced list the same pointer type, without which the loop
    // would not compile.
    for (OrvelButton *button : {static_cast<OrvelButton *>(listBooktotalButton), totalButton})
        connect(button, &QAbstractButton::clicked, this, [this] { moveSetTableView(); });
    for (OrvelButton *button : {detailCloseButton, setDetailCloseButton})
        connect(button, &QAbstractButton::clicked, this, [this] { closeDetailView(); });

    arrow->hide();
    detailBackgroundView->hide();
    setDetailBackgroundView->hide();
    // The row is not visible yet, so Qt holds the resize event back until just before the first
    // show. By then construction is over, and rowColumns reaches a subclass's override.
    resize(900, CollapsedHeight);
}

// Lays out the row for its present width. Horizontal places in the collapsed line come from
// rowColumns, which a subclass may replace; the heights and the insides of the panes are fixed
// here.
void EbookPurchaseListTableCellView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    tableBackgroundView->setGeometry(0, 0, w, CollapsedHeight);
    bottomLine->setGeometry(0, height() - 1, w, 1);
    const PurchaseLook::RowColumns c = rowColumns(w);
    // In the stacked layout the title stands at y 10 with author and publisher beneath it at 34
    // and 52. Otherwise the title is near the middle of the 80 pixels and the other two form a
    // column of their own.
    bookTitle->setGeometry(c.textX, c.stacked ? 10 : 29, c.titleWidth, 20);
    author->setGeometry(c.authorX, c.stacked ? 34 : 22, c.authorWidth, 18);
    publisher->setGeometry(c.authorX, c.stacked ? 52 : 42, c.authorWidth, 16);
    datePurchased->setGeometry(c.firstDateX, 30, c.firstDateWidth, 18);
    // The plain period and the end date with its rent line share one column, because setCellViewUI
    // shows one or the other. The rent text starts 18 pixels in, past the 14-pixel icon and a gap
    // of 4.
    period->setGeometry(c.secondX, 30, c.secondWidth, 18);
    periodEndDate->setGeometry(c.secondX, 22, c.secondWidth, 18);
    rentPeriodImage->setGeometry(c.secondX, 42, 14, 14);
    rentPeriod->setGeometry(c.secondX + 18, 40, c.secondWidth - 18, 18);
    fileSize->setGeometry(c.sizeX, 30, 80, 18);
    // Both buttons take the same rectangle: setCellViewUI shows the total button for a set and the
    // download button otherwise.
    downloadButton->setGeometry(c.buttonX, 24, 100, 32);
    listBooktotalButton->setGeometry(c.buttonX, 24, 100, 32);
    listBooktotalLabel->setGeometry(0, 0, 100, 32);
    totalButton->setGeometry(20, 8, 60, 62);
    detailBackgroundView->setGeometry(0, CollapsedHeight, w, 230);
    setDetailBackgroundView->setGeometry(0, CollapsedHeight, w, 230);
    // The texts stop 60 pixels short of the right edge, clear of the close button at w - 40. At
    // width 900 a label at x 190 gets 650 pixels; a narrow row still leaves it 120.
    for (QLabel *label : {detailBookTitle, detailAuthorNpublisher, detailDatePurchasedNdateDownload,
                          detailSellerNfileSizeNviewer})
        label->resize(std::max(120, w - label->x() - 60), label->height());
    // The larger margin keeps the texts off the two buttons at the right. At width 900 a label at
    // x 92 gets 518 pixels and ends at 610, while the open button begins at 630.
    for (QLabel *label : {setDetailSetTitle, setDetailBookTitle, setDetailAuthorNpublisher,
                          setDetailDatePurchasedNdateDownload, setDetailSellerNfileSizeNviewer})
        label->resize(std::max(120, w - label->x() - 290), label->height());
    detailCloseButton->setGeometry(w - 40, 10, 24, 24);
    setDetailCloseButton->setGeometry(w - 40, 10, 24, 24);
    setDetailLineView->setGeometry(30, 38, w - 60, 1);
    bookPurchaseSetCollectionView->setGeometry(30, 42, w - 60, 112);
    setDetailBookOpenButton->setGeometry(w - 270, 186, 120, 34);
    setDetailBookHideButton->setGeometry(w - 140, 186, 100, 34);
}

// Attaches a record to the row and fills it. The record is stored first because the fill methods
// fetch it through ebookPurchaseInfo(). setCellViewUI must run before a pane is opened, as it
// hides both panes. A null record is stored, but the views keep what they showed.
void EbookPurchaseListTableCellView::initWithPurchaseInfo(const std::shared_ptr<CorePurchaseInfo> &info,
                                                          bool isSelected)
{
    m_info = info;
    if (!info)
        return;
    info->setCell(this);
    setCellViewUI();
    if (isSelected) {
        if (info->isGroupRoot())
            setSetDetailViewUI(true);
        else
            setDetailViewUI();
    }
}

// Whether the book is installed is asked of PurchaseListOrder and not read from the record's
// cellType, since that mark can outlast the book itself.
void EbookPurchaseListTableCellView::applyLook(TarnoGhostButton *button, const CorePurchaseInfo &info,
                                               bool checkReady)
{
    DownloadButtonLook::forRecord(info, PurchaseListOrder::isInstalled(info), checkReady).applyTo(button);
}

// Carries over title, type and progress. Tooltip, border and enabled state remain the target
// button's own.
void EbookPurchaseListTableCellView::copyLook(TarnoGhostButton *from, TarnoGhostButton *to)
{
    to->setText(from->text());
    to->setTarnoButtonType(from->tarnoButtonType());
    to->setProgress(from->progress());
}

// Fills the collapsed line and leaves the row closed. Optional views are explicitly shown or
// hidden on each pass, so nothing of a previously shown record remains.
void EbookPurchaseListTableCellView::setCellViewUI()
{
    const std::shared_ptr<CorePurchaseInfo> info = ebookPurchaseInfo();
    if (!info)
        return;
    setCover(bookCover, *info);
    // Both rear places are emptied first, and then as many are filled as there are volumes. A set
    // of five shows its own cover in front with volumes 0 and 1 behind it; a title without volumes
    // shows the front cover alone.
    clearCover(bookCoverTwo);
    clearCover(bookCoverThree);
    if (info->setEbookList.size() >= 2) {
        setCover(bookCoverTwo, *info->setEbookList.at(0));
        setCover(bookCoverThree, *info->setEbookList.at(1));
    } else if (info->setEbookList.size() == 1) {
        setCover(bookCoverTwo, *info->setEbookList.at(0));
    }
    PurchaseRowTexts::setPlainText(bookTitle, info->title);
    PurchaseRowTexts::setPlainText(author, info->authorName);
    PurchaseRowTexts::setPlainText(publisher, info->publishingName);
    datePurchased->setText(PurchaseRowTexts::dayText(info->orderDate));

    // The starting state is a visible but empty period. A record that is neither a rental nor of
    // sale type 1 matches no case below and keeps the column blank.
    period->show();
    periodEndDate->hide();
    rentPeriodImage->hide();
    rentPeriod->hide();
    period->setText(QString());
    // Either sign is enough. A record with sale type 1 and an end date text counts as a rental, so
    // it never reaches the "buyedBook" case.
    const bool rental = info->saleType == 2 || !info->rentEndDateStr.isEmpty();
    // With this download value the line gives the length of the rental and the "afterDownload"
    // text in place of an end date. The other rentals show "~" and the date, without icon or
    // length.
    if (rental && info->download == 2) {
        periodEndDate->setText(Localized::string(QStringLiteral("afterDownload")));
        rentPeriod->setText(
            StringFormat::format(Localized::string(QStringLiteral("rentPeriodFormat")), info->rentPeriod));
        period->hide();
        periodEndDate->show();
        rentPeriodImage->show();
        rentPeriod->show();
    } else if (rental) {
        period->hide();
        periodEndDate->show();
        periodEndDate->setText(StringFormat::format(QStringLiteral("~%@"), PurchaseRowTexts::minuteText(info->rentEndDate)));
    } else if (info->saleType == 1) {
        period->setText(Localized::string(QStringLiteral("buyedBook")));
    }

    fileSize->setText(PurchaseRowTexts::recordSizeText(*info));
    applyLook(downloadButton, *info, checksReadiness());

    // A set's root is not downloaded from the collapsed line: its buttons lead to the set's
    // volumes, and the look just applied to the download button stays out of sight.
    if (info->isGroupRoot()) {
        listBooktotalLabel->setText(StringFormat::format(Localized::string(QStringLiteral("totalbookcount")),
                                                         quint64(info->setEbookList.size())));
        downloadButton->hide();
        listBooktotalButton->show();
        listBooktotalLabel->show();
        totalButton->show();
    } else {
        downloadButton->show();
        listBooktotalButton->hide();
        listBooktotalLabel->hide();
        totalButton->hide();
    }
    // Refilling closes the row. For a selected row initWithPurchaseInfo opens the pane again
    // afterwards.
    arrow->hide();
    detailBackgroundView->hide();
    setDetailBackgroundView->hide();
}

// Fills and shows the pane of a single title. Clearing m_isSetMode directs downloadBook,
// showsRecord and the queue's callbacks to this title's buttons and not to those of the set pane.
void EbookPurchaseListTableCellView::setDetailViewUI()
{
    const std::shared_ptr<CorePurchaseInfo> info = ebookPurchaseInfo();
    if (!info)
        return;
    m_isSetMode = false;
    detailBookHideButton->mouseExited();
    detailBackgroundView->show();
    setCover(detailBookCover, *info);
    PurchaseRowTexts::setPlainText(detailBookTitle, info->title);
    PurchaseRowTexts::setPlainText(detailAuthorNpublisher, PurchaseRowTexts::authorAndPublisher(*info));
    // The same size as the collapsed row: an unknown real size falls back
    // to the integer one.
    const QString size = PurchaseRowTexts::recordSizeText(*info);
    fileSize->setText(size);
    PurchaseRowTexts::setPlainText(detailSellerNfileSizeNviewer, sellerSizeViewer(*info, size));
    detailDatePurchasedNdateDownload->setText(StringFormat::format(
        Localized::string(QStringLiteral("DefaultBuyDateTextFormat")), PurchaseRowTexts::minuteText(info->orderDate)));

    // The order matters: this call empties the title, so applyLook has to come later to write the
    // new one. An installed book gets the open picture and stays without a border.
    showNormalStateOfBookOpenBtn();
    detailBookOpenButton->setEnabled(true);
    if (PurchaseListOrder::isInstalled(*info)) {
        setBookOpenBtnIMG();
    } else {
        showDrawingModeOfBookOpenBtn();
        applyLook(detailBookOpenButton, *info, true);
    }
    // Runs after the purchase date has been written because it replaces that line. The end date
    // text alone decides: without one the purchase date stays, whatever the sale type.
    if (!info->rentEndDateStr.isEmpty()) {
        if (info->download == 2) {
            // Three formats are nested here: the innermost writes the rental length, the middle
            // one puts the "afterDownload" text before it, and the last wraps both in the
            // use-period sentence.
            const QString after = StringFormat::format(
                QStringLiteral("%@ %@"), Localized::string(QStringLiteral("afterDownload")),
                StringFormat::format(Localized::string(QStringLiteral("rentPeriodFormat")), info->rentPeriod));
            detailDatePurchasedNdateDownload->setText(
                StringFormat::format(Localized::string(QStringLiteral("myLibraryUsePeriodFormat")), after));
        } else {
            detailDatePurchasedNdateDownload->setText(StringFormat::format(
                Localized::string(QStringLiteral("useperiodformat")), PurchaseRowTexts::minuteText(info->rentEndDate)));
        }
    }
    detailBookOpenButton->setFocus();
}

// With build the set pane is opened afresh: volumes sorted, the first one chosen, the strip
// filled. Without it only the details under the strip are repainted for the volume already in
// m_setEbookPurchaseInfo, which is what a click in the strip needs.
void EbookPurchaseListTableCellView::setSetDetailViewUI(bool build)
{
    const std::shared_ptr<CorePurchaseInfo> info = ebookPurchaseInfo();
    if (!info)
        return;
    if (build) {
        m_isSetMode = true;
        setDetailBookHideButton->mouseExited();
        // Sorting comes before the first volume is taken and before fillSetStrip reads the list,
        // so the details shown at first belong to the volume that leads the strip.
        PurchaseListOrder::sortVolumesByTitle(info->setEbookList);
        m_setEbookPurchaseInfo = info->setEbookList.isEmpty() ? nullptr : info->setEbookList.first();
        if (m_setEbookPurchaseInfo)
            m_setEbookPurchaseInfo->setCell(this);
        PurchaseRowTexts::setPlainText(setDetailSetTitle, info->title);
        setDetailBackgroundView->show();
        fillSetStrip();
    }
    // An empty set stops here: its pane is open with the set's title and an empty strip, but the
    // details are not refilled.
    const std::shared_ptr<CorePurchaseInfo> volume = m_setEbookPurchaseInfo;
    if (!volume)
        return;
    setCover(setDetailbookCover, *volume);
    PurchaseRowTexts::setPlainText(setDetailBookTitle, volume->title);
    PurchaseRowTexts::setPlainText(setDetailAuthorNpublisher, PurchaseRowTexts::authorAndPublisher(*volume));
    setDetailDatePurchasedNdateDownload->setText(StringFormat::format(
        Localized::string(QStringLiteral("DefaultBuyDateTextFormat")), PurchaseRowTexts::minuteText(volume->orderDate)));
    PurchaseRowTexts::setPlainText(setDetailSellerNfileSizeNviewer,
                                   sellerSizeViewer(*volume, PurchaseRowTexts::sizeText(volume->fileSize)));

    // As in the single pane, the title is cleared first and then replaced by either the open
    // picture or the outlined look.
    showNormalStateOfSetBookOpenBtn();
    if (PurchaseListOrder::isInstalled(*volume)) {
        setSetBookOpenBtnIMG();
    } else {
        showDrawingModeOfSetBookOpenBtn();
        applyLook(setDetailBookOpenButton, *volume, false);
    }
    setDetailBookOpenButton->setEnabled(true);
    setDetailBookOpenButton->setFocus();
    setDetailBookOpenButton->show();
    // The end of a rental takes the place of the purchase date written above, so this has to stay
    // after it.
    if (!volume->rentEndDateStr.isEmpty()) {
        setDetailDatePurchasedNdateDownload->setText(StringFormat::format(
            Localized::string(QStringLiteral("useperiodformat")), PurchaseRowTexts::minuteText(volume->rentEndDate)));
    }
}

// A subclass overrides this to give the strip items of its own kind. The row names itself as
// delegate, which brings a click on a volume back to EbookPurchaseSetCollectionViewItemOneClick.
// Ownership passes to the caller.
std::unique_ptr<EbookPurchaseSetCollectionViewItem> EbookPurchaseListTableCellView::makeSetStripPrototype()
{
    auto prototype = std::make_unique<EbookPurchaseSetCollectionViewItem>();
    prototype->setDelegate(this);
    return prototype;
}

// The prototype goes in before the content, so the items made for the volumes can take their
// delegate from it. A row without a record gets an empty strip.
void EbookPurchaseListTableCellView::fillSetStrip()
{
    const std::shared_ptr<CorePurchaseInfo> info = ebookPurchaseInfo();
    bookPurchaseSetCollectionView->setItemPrototype(makeSetStripPrototype());
    bookPurchaseSetCollectionView->setContent(info ? info->setEbookList : CorePurchaseInfoList());
    // The same colour as the pane behind it, so the strip shows no edge.
    bookPurchaseSetCollectionView->setBackgroundColors({colorWithHexValue(0x596778, 1.0)});
}

// Continues in a virtual method, so a subclass can change what choosing a volume does; an item
// without a record is ignored there.
void EbookPurchaseListTableCellView::EbookPurchaseSetCollectionViewItemOneClick(EbookPurchaseSetCollectionViewItem *item)
{
    if (item)
        eBookPurchaseSetCollectionValue(item->representedObject());
}

// Makes the volume the one that target() returns for a set, so later open, download and hide
// clicks apply to it. The repaint passes false, because true would go back to the first volume and
// fill the strip again.
void EbookPurchaseListTableCellView::eBookPurchaseSetCollectionValue(const std::shared_ptr<CorePurchaseInfo> &volume)
{
    if (!volume)
        return;
    m_setEbookPurchaseInfo = volume;
    volume->setCell(this);
    setSetDetailViewUI(false);
}

// The record that a click acts on: the chosen volume for a set's root, otherwise the row's own
// record. It can be null, as for a set without volumes, so callers check it.
std::shared_ptr<CorePurchaseInfo> EbookPurchaseListTableCellView::target() const
{
    const std::shared_ptr<CorePurchaseInfo> info = ebookPurchaseInfo();
    if (info && info->isGroupRoot())
        return m_setEbookPurchaseInfo;
    return info;
}

// One button serves three actions. An idle record is opened if installed and downloaded if not;
// one marked Downloading or Waiting is cancelled, provided the queue holds it. A busy mark without
// an entry in the queue makes the click do nothing.
void EbookPurchaseListTableCellView::download()
{
    const std::shared_ptr<CorePurchaseInfo> record = target();
    if (!record)
        return;
    DownloadProcess &queue = DownloadProcess::sharedDownloadProcess();
    if (record->cellType != CorePurchaseInfo::Downloading && record->cellType != CorePurchaseInfo::Waiting) {
        if (PurchaseListOrder::isInstalled(*record))
            queue.openBook(record);
        else
            downloadBook(queue, record);
    } else if (queue.isExist(record)) {
        queue.cancelBook(record);
    }
}

// Brings back the outline of the open pane's button, then starts the download. "PDF_EDU" contents
// never reach the queue: the reader gets an alert and the record's state stays as it was.
void EbookPurchaseListTableCellView::downloadBook(DownloadProcess &queue, const std::shared_ptr<CorePurchaseInfo> &info)
{
    if (m_isSetMode)
        showDrawingModeOfSetBookOpenBtn();
    else
        showDrawingModeOfBookOpenBtn();
    if (info->contentsType == QStringLiteral("PDF_EDU")) {
        // Creates the alert on first use. Later clicks show the same one again, since answering it
        // hides it without destroying it.
        setAlertViews();
        m_alert->show(window(), QString(), nullptr);
        m_alert->raise();
        m_alert->setFocus();
        return;
    }
    downloadWithUIHandling(queue, info);
}

// Queues a record and shows it as waiting at once, before the queue reports anything. Nothing is
// queued unless the record is NotDownloaded and absent from the queue.
void EbookPurchaseListTableCellView::downloadWithUIHandling(DownloadProcess &queue,
                                                            const std::shared_ptr<CorePurchaseInfo> &info)
{
    // A mark of "installed" whose book left the library reads as not
    // downloaded; a record the queue holds is not queued again.
    if (info->cellType == CorePurchaseInfo::Installed && !PurchaseListOrder::isInstalled(*info))
        info->cellType = CorePurchaseInfo::NotDownloaded;
    if (info->cellType != CorePurchaseInfo::NotDownloaded || queue.isExist(info))
        return;
    queue.setKindOfDownloadView(DownloadProcess::PurchaseListView);
    const std::shared_ptr<CorePurchaseInfo> record = ebookPurchaseInfo();
    // Records are matched by uniqueId, not by pointer. A chosen volume changes the set pane's
    // button; the row's own record changes the collapsed button and the single pane's button
    // together, so they agree whether or not the pane is open.
    if (m_isSetMode && m_setEbookPurchaseInfo && m_setEbookPurchaseInfo->uniqueId == info->uniqueId) {
        setDetailBookOpenButton->setTarnoButtonType(2);
        setDetailBookOpenButton->setText(Localized::string(QStringLiteral("waiting")));
    } else if (record && record->uniqueId == info->uniqueId) {
        for (TarnoGhostButton *button : {downloadButton, detailBookOpenButton}) {
            button->setTarnoButtonType(2);
            button->setText(Localized::string(QStringLiteral("waiting")));
        }
    }
    // Marked before it is queued, so whatever addDownload sets off finds the new state. The mark
    // also sends the next click on the button to the cancelling branch of download().
    info->cellType = CorePurchaseInfo::Waiting;
    queue.addDownload(info);
}

// The filter for the queue's callbacks, without which another book's progress would be painted on
// this row. For an open set both ids must match: with root S and chosen volume V2, news of V3 is
// refused, and so is a V2 whose parentCode is not S. Otherwise the record's own id decides.
bool EbookPurchaseListTableCellView::showsRecord(const CorePurchaseInfo &info) const
{
    const std::shared_ptr<CorePurchaseInfo> record = ebookPurchaseInfo();
    if (!record)
        return false;
    if (m_isSetMode && record->isGroupRoot())
        return m_setEbookPurchaseInfo && info.parentCode == record->uniqueId &&
               info.uniqueId == m_setEbookPurchaseInfo->uniqueId;
    return info.uniqueId == record->uniqueId;
}

// Changes titles only. For an open set the collapsed download button is hidden, so the pane's
// button is the one that needs the text.
void EbookPurchaseListTableCellView::waiting(const std::shared_ptr<CorePurchaseInfo> &info)
{
    if (!info || !showsRecord(*info))
        return;
    const QString title = Localized::string(QStringLiteral("waiting"));
    if (m_isSetMode && ebookPurchaseInfo()->isGroupRoot()) {
        setDetailBookOpenButton->setText(title);
        return;
    }
    downloadButton->setText(title);
    detailBookOpenButton->setText(title);
}

// The title is chosen from the progress value, and the button shows both. A single title's
// collapsed button is painted first and then copied, so its pane shows the same state when opened.
void EbookPurchaseListTableCellView::progressed(const std::shared_ptr<CorePurchaseInfo> &info, double progress)
{
    if (!info || !showsRecord(*info))
        return;
    const QString title = Localized::string(DownloadButtonLook::titleKeyForProgress(progress));
    TarnoGhostButton *button =
        m_isSetMode && ebookPurchaseInfo()->isGroupRoot() ? setDetailBookOpenButton : downloadButton;
    button->setTarnoButtonType(2);
    button->setProgress(progress);
    button->setText(title);
    if (button == downloadButton)
        copyLook(downloadButton, detailBookOpenButton);
}

// Turns a finished download into an open action. The pane's button loses its border and title and
// gets the open picture, while the collapsed button keeps a written title and changes to type 1.
void EbookPurchaseListTableCellView::finished(const std::shared_ptr<CorePurchaseInfo> &info)
{
    if (!info || !showsRecord(*info))
        return;
    if (m_isSetMode && ebookPurchaseInfo()->isGroupRoot()) {
        showNormalStateOfSetBookOpenBtn();
        setSetBookOpenBtnIMG();
        return;
    }
    downloadButton->setText(Localized::string(QStringLiteral("open")));
    downloadButton->setTarnoButtonType(1);
    showNormalStateOfBookOpenBtn();
    setBookOpenBtnIMG();
}

// Puts the button back to offering a download. Progress returns to zero so that the part already
// loaded is no longer drawn.
void EbookPurchaseListTableCellView::canceled(const std::shared_ptr<CorePurchaseInfo> &info)
{
    if (!info || !showsRecord(*info))
        return;
    const QString title = Localized::string(QStringLiteral("download"));
    TarnoGhostButton *button =
        m_isSetMode && ebookPurchaseInfo()->isGroupRoot() ? setDetailBookOpenButton : downloadButton;
    button->setText(title);
    button->setTarnoButtonType(2);
    button->setProgress(0.0);
    if (button == downloadButton) {
        copyLook(downloadButton, detailBookOpenButton);
        detailBookOpenButton->setProgress(0.0);
    }
}

// Refuses while the record is in the queue. For a set it is the chosen volume that would be
// hidden, so that volume's place in the queue is checked as well. The hiding itself is left to the
// delegate.
void EbookPurchaseListTableCellView::bookHide()
{
    const std::shared_ptr<CorePurchaseInfo> record = ebookPurchaseInfo();
    if (!record)
        return;
    DownloadProcess &queue = DownloadProcess::sharedDownloadProcess();
    if (queue.isExist(record) || (m_setEbookPurchaseInfo && record->isGroupRoot() && queue.isExist(m_setEbookPurchaseInfo)))
        return;
    const std::shared_ptr<CorePurchaseInfo> hidden = target();
    if (!hidden)
        return;
    if (EbookPurchaseListTableCellViewDelegate *d = delegate())
        d->hideBook(hidden, this);
}

// Passes on the row's own record, which for a set is the root and not the chosen volume. Without a
// delegate or a record nothing happens.
void EbookPurchaseListTableCellView::moveSetTableView()
{
    if (EbookPurchaseListTableCellViewDelegate *d = delegate())
        if (const std::shared_ptr<CorePurchaseInfo> record = ebookPurchaseInfo())
            d->moveSetTable(record);
}

// The row hides nothing itself: it asks the delegate, and the panes disappear the next time
// setCellViewUI fills the row.
void EbookPurchaseListTableCellView::closeDetailView()
{
    if (EbookPurchaseListTableCellViewDelegate *d = delegate())
        d->closeDetailView(-1);
}

// Prepares the button for the open picture by removing outline and title. A caller that wants a
// written button must go on to the drawing mode and set a title afterwards.
void EbookPurchaseListTableCellView::showNormalStateOfBookOpenBtn()
{
    detailBookOpenButton->cell()->setBordered(false);
    detailBookOpenButton->setText(QString());
    detailBookOpenButton->update();
}

// Restores the outline but writes no title, so the caller has to supply one.
void EbookPurchaseListTableCellView::showDrawingModeOfBookOpenBtn()
{
    detailBookOpenButton->cell()->setBordered(true);
    // Its title says what it does now.
    detailBookOpenButton->setToolTip(QString());
    detailBookOpenButton->update();
}

// The title is emptied because the picture stands in its place; setOpenImages supplies the
// tooltip.
void EbookPurchaseListTableCellView::setBookOpenBtnIMG()
{
    setOpenImages(detailBookOpenButton);
    detailBookOpenButton->setText(QString());
}

// The set pane's counterpart of showNormalStateOfBookOpenBtn, kept apart because the two panes
// have separate buttons.
void EbookPurchaseListTableCellView::showNormalStateOfSetBookOpenBtn()
{
    setDetailBookOpenButton->cell()->setBordered(false);
    setDetailBookOpenButton->setText(QString());
    setDetailBookOpenButton->update();
}

void EbookPurchaseListTableCellView::showDrawingModeOfSetBookOpenBtn()
{
    setDetailBookOpenButton->cell()->setBordered(true);
    // Its title says what it does now.
    setDetailBookOpenButton->setToolTip(QString());
    setDetailBookOpenButton->update();
}

void EbookPurchaseListTableCellView::setSetBookOpenBtnIMG()
{
    setOpenImages(setDetailBookOpenButton);
    setDetailBookOpenButton->setText(QString());
}

// Makes the alert once and keeps it for the life of the row. With the row as its delegate, the
// reader's answer arrives in alertButtonReturn.
void EbookPurchaseListTableCellView::setAlertViews()
{
    if (m_alert)
        return;
    m_alert = OrvelAccountMagamentAlert::initWithNibName(
        QStringLiteral("OrvelAccountMagamentAlert"), nullptr, false, false, true, QString(),
        Localized::string(QStringLiteral("appTitle")), NotOnThisPlatformMessage, QString(""),
        QStringLiteral("popup_icon_question"));
    if (m_alert)
        m_alert->setDelegate(this);
}

// The answer's code makes no difference. The alert is hidden and detached, not deleted, so the
// next click can show it again and it does not go down with a former parent; the row's destructor
// disposes of it.
void EbookPurchaseListTableCellView::alertButtonReturn(qint64 code)
{
    (void)code;
    if (m_alert) {
        m_alert->hide();
        m_alert->setParent(nullptr);
    }
}
