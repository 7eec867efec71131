/*
 * Builds the purchase list screen, sends its input to the actions behind it and starts the
 * synchronisation with the store. The constructor creates the whole widget tree once; after that,
 * states are mostly changed by showing, hiding or enabling parts of it. Button clicks go straight
 * to their action methods, while keys and row clicks pass through keyDown() and eventFilter(),
 * where currentAlert decides which open panel gets a key first. doStart() resets the screen,
 * raises the loading indicator and asks the data manager to synchronise; success and failure both
 * end in currentPurchaseViewAccountCount(). Answers can arrive after the screen is gone, so the
 * callbacks hold a QPointer to it and test it before use.
 */
#include "PurchaseListViewController.h"

#include "ColorPalette.h"
#include "Dispatch.h"
#include "EbookPurchaseListTableCellView.h"
#include "EbookPurchaseListTableView.h"
#include "Images.h"
#include "KeyCodes.h"
#include "Localized.h"
#include "OrvelButton.h"
#include "OrvelButtonCell.h"
#include "PurchaseListViewControllerPrivate.h"
#include "PurchaseLook.h"
#include "PurchaseRowModel.h"
#include "PurchaseScreensIndicatorDelegate.h"
#include "PurchaseSortButton.h"
#include "RowWidgetPool.h"
#include "SearchIconOverlay.h"
#include "TarnoGhostButton.h"

#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace PurchaseListViewControllerParts;

namespace {

// Gives a button without a border whose look comes from the pictures named by the stem. The parent
// owns it, so callers keep plain pointers and do not delete it.
OrvelButton *skinned(QWidget *parent, const QString &stem)
{
    auto *button = new OrvelButton(parent);
    button->cell()->setBordered(false);
    PurchaseLook::setSkin(button, stem);
    return button;
}

} // namespace

PurchaseListViewController::PurchaseListViewController(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PurchaseListViewController"));
    // Lets the screen take the keyboard focus by click or Tab; without a focus policy
    // keyPressEvent() would get no keys after a click on it.
    setFocusPolicy(Qt::StrongFocus);
    // Must come first: the lines below already use the widgets it creates.
    initUI();
    // What the interface file's loading did: the search bar and set header
    // hidden, the screen following the download queue.
    searchView->hide();
    hideDetailViewHeader();
    isDetail = false;
    currentAlert = 0;
    queue().setDelegate(this);
    // A download may already be running when the screen is built, so the flag is read from the
    // queue and not assumed to be off.
    setIsDownload(queue().isDownloading());
}

// Cuts the ties that could call back into a half-destroyed screen: the queue's delegate, the menu,
// the running search and the table, in that order.
PurchaseListViewController::~PurchaseListViewController()
{
    // Another object may have become the queue's delegate since the constructor ran; that one must
    // stay registered.
    if (queue().delegate() == this)
        queue().setDelegate(nullptr);
    if (m_menuController)
        m_menuController->deleteLater();
    // A higher number makes a running search pass outdated, so its worker stops. The counter lives
    // in a shared_ptr and not in the controller itself, so a worker with its own copy of the
    // pointer can still read it afterwards.
    ++(*m_latestSearch);
    // The table asks the model for its rows while it is destroyed; it goes
    // while this controller can still answer.
    delete tableView;
}

// ---- Look

void PurchaseListViewController::initUI()
{
    // Header, sort titles and table are stacked from top to bottom, and the table takes all spare
    // height through its stretch of 1. The hide panel and the empty-search alert stay out of this
    // layout because they lie over the screen.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Creates `header`, so it has to run before the next line hands that widget to the layout.
    buildHeader();
    layout->addWidget(header);

    // Has no layout of its own: layoutSortHeader() places the titles and separators by hand, so
    // that they follow the row columns.
    tableViewHeaderView = new QWidget(this);
    tableViewHeaderView->setFixedHeight(30);
    PurchaseLook::fill(tableViewHeaderView, 0x959FB5);
    const QStringList sortTitles{QStringLiteral("제목"), QStringLiteral("저자"), QStringLiteral("구매일"),
                                 QStringLiteral("이용 기간")};
    // The order of creation is the meaning: index 0 is title, 1 author, 2 purchase date and 3
    // period of use. The arrowButton members below, their sort actions and the places in
    // layoutSortHeader() rely on the same order.
    QList<OrvelButton *> arrows;
    for (int i = 0; i < 4; ++i) {
        auto *button = new PurchaseSortButton(tableViewHeaderView);
        button->setText(sortTitles.at(i));
        arrows.append(button);
    }
    // Four titles have three gaps, so the first three separators are visible and the other four
    // are created hidden. layoutSortHeader() gives a position to the first three.
    for (int i = 0; i < 7; ++i) {
        auto *separator = new QWidget(tableViewHeaderView);
        PurchaseLook::fill(separator, 0x2B394A);
        separator->setVisible(i < 3);
        tableViewHeaderSeparators.append(separator);
    }
    arrowButton1 = arrows.at(0);
    arrowButton2 = arrows.at(1);
    arrowButton3 = arrows.at(2);
    arrowButton4 = arrows.at(3);
    connect(arrowButton1, &QAbstractButton::clicked, this, [this] { titleSort(); });
    connect(arrowButton2, &QAbstractButton::clicked, this, [this] { authorNameSort(); });
    connect(arrowButton3, &QAbstractButton::clicked, this, [this] { datePurchasedSort(); });
    connect(arrowButton4, &QAbstractButton::clicked, this, [this] { expiredDateSort(); });
    layout->addWidget(tableViewHeaderView);

    tableView = new EbookPurchaseListTableView(this);
    // Colours through the palette: a style sheet on the table would
    // restyle every row widget inside it and drop the rows' own text colours.
    tableView->setFrameShape(QFrame::NoFrame);
    PurchaseLook::fill(tableView->viewport(), 0x0A1420);
    tableView->viewport()->setBackgroundRole(QPalette::Window);
    PurchaseLook::configureRowTable(tableView, RowHeight);
    // The model holds no rows. It asks through this function, so its row count is the current size
    // of currentPurchaseList; whoever changes that list has to let the table know.
    m_model = new PurchaseRowModel([this] { return numberOfRows(); }, this);
    tableView->setModel(m_model);
    // The controller is also the pool's data source: a request for a row's widget comes back
    // through rowWidgetPoolViewForRow() to viewForRow().
    m_pool = new RowWidgetPool(tableView, this, this);
    layout->addWidget(tableView, 1);
    // The sort titles stand over the rows' columns, which follow the
    // width the rows get.
    m_tableViewport = tableView->viewport();
    // Two filters feed layoutSortHeader(): the viewport reports width changes, the title bar
    // reports being shown and font changes.
    m_tableViewport->installEventFilter(this);
    tableViewHeaderView->installEventFilter(this);

    // Built after the table on purpose: Qt stacks a new child above its older siblings, so the
    // veil covers the list when shown.
    buildHidePanel();
    buildSearchEmptyAlert();
}

// Lays three groups side by side at the left: the filters, the search bar and the set header. A
// hidden widget takes no room in a box layout, so switching between them is a matter of show() and
// hide(). The stretch after them pushes the sync and download buttons to the right edge.
void PurchaseListViewController::buildHeader()
{
    header = new QWidget(this);
    header->setFixedHeight(50);
    PurchaseLook::fill(header, 0x233146);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(20, 8, 20, 8);

    searchNFilterView = new QWidget(header);
    auto *filters = new QHBoxLayout(searchNFilterView);
    filters->setContentsMargins(0, 0, 0, 0);
    // Apart, as the library's filter buttons stand: each outline reads as a button of its own.
    filters->setSpacing(6);
    contentsTypeButton = new TarnoGhostButton(searchNFilterView);
    downloadStatusButton = new TarnoGhostButton(searchNFilterView);
    purchaseTypeButton = new TarnoGhostButton(searchNFilterView);
    searchButton = new TarnoGhostButton(searchNFilterView);
    // Paired by index with filterButtons below; a button added to one list needs its entry in the
    // other.
    const QStringList hovers{QStringLiteral("menu_background_select_first"), QStringLiteral("menu_background_select_middle"),
                             QStringLiteral("menu_background_select_last"), QStringLiteral("menu_backkground_search")};
    const QList<TarnoGhostButton *> filterButtons{contentsTypeButton, downloadStatusButton, purchaseTypeButton,
                                                  searchButton};
    for (int i = 0; i < filterButtons.size(); ++i) {
        filterButtons.at(i)->setTarnoButtonType(5);
        filterButtons.at(i)->setHoverImageName(hovers.at(i));
        // Index 3 is the search button, which carries an icon and no text and so is nearly square.
        // The group is 3 * 110 + 34 + 3 * 6 = 382 pixels wide.
        filterButtons.at(i)->setFixedSize(i == 3 ? 34 : 110, 32);
        filters->addWidget(filterButtons.at(i));
    }
    new SearchIconOverlay(searchButton);
    searchButton->setToolTip(Localized::string(QStringLiteral("libraryToolTipSearch")));
    connect(contentsTypeButton, &QAbstractButton::clicked, this, [this] { showContentsTypePopupMenu(); });
    connect(downloadStatusButton, &QAbstractButton::clicked, this, [this] { showDownloadStatusPopupMenu(); });
    connect(purchaseTypeButton, &QAbstractButton::clicked, this, [this] { showPurchaseTypePopupMenu(); });
    connect(searchButton, &QAbstractButton::clicked, this, [this] { searchViewCall(); });
    row->addWidget(searchNFilterView);

    searchView = new QWidget(header);
    auto *bar = new QHBoxLayout(searchView);
    bar->setContentsMargins(0, 0, 0, 0);
    searchTextField = new QLineEdit(searchView);
    searchTextField->setPlaceholderText(Localized::string(QStringLiteral("SearchAltMessage")));
    searchTextField->setStyleSheet(QStringLiteral("QLineEdit { border: none; }"));
    // The hint in its own colour through the palette: the platform's
    // half-faded text colour reads at under 2:1 on the white field.
    QPalette fieldPalette = searchTextField->palette();
    fieldPalette.setColor(QPalette::PlaceholderText, colorWithHexValue(0x3C526B, 1.0));
    fieldPalette.setColor(QPalette::Text, colorWithHexValue(0x0A1420, 1.0));
    searchTextField->setPalette(fieldPalette);
    searchTextField->setFixedWidth(330);
    // Lets eventFilter() take Return and Escape before the line edit handles them.
    searchTextField->installEventFilter(this);
    // textEdited is sent for the reader's typing but not for setText(), so filling or clearing the
    // field from code does not set off a live search.
    connect(searchTextField, &QLineEdit::textEdited, this, [this] { controlTextDidChange(); });
    searchViewCloseButton = skinned(searchView, QStringLiteral("menu_button_cancel"));
    searchViewCloseButton->setFixedSize(24, 24);
    searchViewCloseButton->setToolTip(Localized::string(QStringLiteral("libraryToolTipSearchClose")));
    connect(searchViewCloseButton, &QAbstractButton::clicked, this, [this] { searchViewClose(); });
    bar->addWidget(searchTextField);
    bar->addWidget(searchViewCloseButton);
    row->addWidget(searchView);

    detailBookView = new QWidget(header);
    auto *setHeader = new QHBoxLayout(detailBookView);
    setHeader->setContentsMargins(0, 0, 0, 0);
    detailBackButton = new OrvelButton(detailBookView);
    detailBackButton->cell()->setBordered(false);
    detailBackButton->setFixedSize(30, 30);
    detailBackButton->setToolTip(Localized::string(QStringLiteral("libraryToolTipSetBack")));
    detailBackImage = new QLabel(detailBackButton);
    detailBackImage->setPixmap(Images::named(QStringLiteral("menu_button_detailbookshelf_title"), QSize(30, 30)));
    // The label covers the whole button. With this attribute mouse events pass through it to the
    // button beneath.
    detailBackImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    detailTitleLabel = PurchaseLook::textLabel(detailBookView, 15, 0xFFFFFF);
    connect(detailBackButton, &QAbstractButton::clicked, this, [this] { goBackFromDetail(); });
    setHeader->addWidget(detailBackButton);
    setHeader->addWidget(detailTitleLabel);
    row->addWidget(detailBookView);
    row->addStretch(1);

    syncButton = skinned(header, QStringLiteral("menu_button_reset"));
    syncButton->setFixedSize(32, 32);
    // The picture's own name would call it a filter reset; it fetches the list again.
    syncButton->setToolTip(Localized::string(QStringLiteral("PurchaseTipSync")));
    connect(syncButton, &QAbstractButton::clicked, this, [this] { syncButtonAction(); });
    downloadAllButton = new TarnoGhostButton(header);
    downloadAllButton->setTarnoButtonType(2);
    downloadAllButton->setText(QStringLiteral("전체 다운로드"));
    downloadAllButton->setFixedSize(110, 32);
    connect(downloadAllButton, &QAbstractButton::clicked, this, [this] { downloadAll(); });
    downloadAllCancelButton = new TarnoGhostButton(header);
    downloadAllCancelButton->setTarnoButtonType(1);
    downloadAllCancelButton->setText(QStringLiteral("전체 취소"));
    downloadAllCancelButton->setFixedSize(110, 32);
    connect(downloadAllCancelButton, &QAbstractButton::clicked, this, [this] { cancelDownloadAll(); });
    row->addWidget(syncButton);
    row->addWidget(downloadAllButton);
    row->addWidget(downloadAllCancelButton);
}

// The panel sits on a full-size button that serves as a veil: a click beside the panel ends there
// and does not reach the table. Showing or hiding backgroundButton does the same to the panel,
// since the panel is its child.
void PurchaseListViewController::buildHidePanel()
{
    backgroundButton = new QPushButton(this);
    backgroundButton->setFlat(true);
    // A click on the veil must not pull the keyboard focus away from where the panel's keys are
    // handled.
    backgroundButton->setFocusPolicy(Qt::NoFocus);
    backgroundButton->setStyleSheet(QStringLiteral("QPushButton { background-color: rgba(0, 0, 0, 90); border: none; }"));
    backgroundButton->hide();

    bookHideView = new QWidget(backgroundButton);
    PurchaseLook::fill(bookHideView, 0xFFFFFF);
    // Only the size is set here, because the position depends on the size of the screen. The
    // children use fixed coordinates within these 520 by 208 pixels, so a new size means going
    // through them all.
    bookHideView->resize(520, 208);
    bookHideTitleView = new QWidget(bookHideView);
    bookHideTitleView->setGeometry(0, 0, 520, 40);
    PurchaseLook::fill(bookHideTitleView, 0x282E38);
    bookHideTitleLabel = PurchaseLook::label(bookHideTitleView, 14, 0xFFFFFF);
    bookHideTitleLabel->setGeometry(16, 0, 400, 40);
    bookHideTitleLabel->setText(QStringLiteral("책 숨김"));
    closeButton = skinned(bookHideTitleView, QStringLiteral("contents_button_closeoverlay"));
    closeButton->setGeometry(486, 8, 24, 24);
    bookHideMessageLabel = PurchaseLook::label(bookHideView, 13, 0x282E38);
    bookHideMessageLabel->setGeometry(20, 52, 480, 50);
    bookHideMessageLabel->setWordWrap(true);
    bookHideMessageLabel->setText(Localized::string(QStringLiteral("HideBookWarningMsg")));
    bookHideCheckButton = new OrvelButton(bookHideView);
    bookHideCheckButton->cell()->setBordered(false);
    bookHideCheckButton->setGeometry(20, 110, 20, 20);
    bookHideNoticeLabel = PurchaseLook::label(bookHideView, 13, 0x282E38);
    bookHideNoticeLabel->setGeometry(48, 110, 440, 20);
    bookHideNoticeLabel->setText(Localized::string(QStringLiteral("ConfrimHideBookMsg")));
    bookHideSeparator = new QWidget(bookHideView);
    bookHideSeparator->setGeometry(0, 146, 520, 1);
    PurchaseLook::fill(bookHideSeparator, 0x9DAEBF);
    cancleButton = skinned(bookHideView, QStringLiteral("contents_button_canceloverlay"));
    // Two buttons of 100 pixels with 20 between them: 150 to 250 and 270 to 370, which leaves 150
    // on both sides of the 520 wide panel.
    cancleButton->setGeometry(150, 160, 100, 34);
    confirmButton = new OrvelButton(bookHideView);
    confirmButton->cell()->setBordered(false);
    confirmButton->setGeometry(270, 160, 100, 34);
    connect(bookHideCheckButton, &QAbstractButton::clicked, this, [this] { onCheckButtonClick(); });
    connect(confirmButton, &QAbstractButton::clicked, this, [this] { onBtnHideBookConfirm(); });
    connect(cancleButton, &QAbstractButton::clicked, this, [this] { onBtnHideBookCancel(); });
    // The cross in the title bar means the same as cancelling.
    connect(closeButton, &QAbstractButton::clicked, this, [this] { onBtnHideBookCancel(); });
}

void PurchaseListViewController::buildSearchEmptyAlert()
{
    // A window of its own, unlike the hide panel, which is a child inside the screen. Its key
    // presses therefore do not arrive at the screen by themselves; the event filter installed
    // below brings them to handleKey().
    searchEmptyWindow = new QDialog(this, Qt::FramelessWindowHint | Qt::Dialog);
    searchEmptyWindow->setObjectName(QStringLiteral("searchEmptyWindow"));
    searchEmptyWindow->setFixedSize(390, 154);
    PurchaseLook::fill(searchEmptyWindow, 0x0E131B);
    searchEmptyWindow->installEventFilter(this);
    searchEmptyBookAlert = new QWidget(searchEmptyWindow);
    // Inset by one pixel on all sides (390 by 154 becomes 388 by 152), so the dialog's own colour
    // shows as a thin frame. The title's 36 and the body's 116 pixels fill the 152.
    searchEmptyBookAlert->setGeometry(1, 1, 388, 152);
    PurchaseLook::fill(searchEmptyBookAlert, 0x000000);
    searchEmptyAlertTitleView = new QWidget(searchEmptyBookAlert);
    searchEmptyAlertTitleView->setGeometry(0, 0, 388, 36);
    PurchaseLook::fill(searchEmptyAlertTitleView, 0x282E38);
    QLabel *title = PurchaseLook::label(searchEmptyAlertTitleView, 13, 0xFFFFFF);
    title->setGeometry(14, 0, 300, 36);
    title->setText(Localized::string(QStringLiteral("appTitle")));
    searchEmptyAlertCloseButton = skinned(searchEmptyAlertTitleView, QStringLiteral("gnb_button_closeoverlay"));
    searchEmptyAlertCloseButton->setGeometry(356, 6, 24, 24);
    searchEmptyAlertBackGroundView = new QWidget(searchEmptyBookAlert);
    searchEmptyAlertBackGroundView->setGeometry(0, 36, 388, 116);
    PurchaseLook::fill(searchEmptyAlertBackGroundView, 0xFFFFFF);
    QLabel *message = PurchaseLook::label(searchEmptyAlertBackGroundView, 13, 0x282E38);
    message->setGeometry(0, 12, 388, 40);
    message->setAlignment(Qt::AlignCenter);
    message->setText(QStringLiteral("검색 결과가 없습니다."));
    searchEmptyAlertSeperatorView = new QWidget(searchEmptyAlertBackGroundView);
    searchEmptyAlertSeperatorView->setGeometry(0, 62, 388, 1);
    PurchaseLook::fill(searchEmptyAlertSeperatorView, 0x9DAEBF);
    searchEmptyAlertConfirmButton = skinned(searchEmptyAlertBackGroundView, QStringLiteral("gnb_button_confirmoverlay"));
    // At its picture's own size: the word on it is part of the picture.
    searchEmptyAlertConfirmButton->setGeometry(34, 70, 320, 40);
    connect(searchEmptyAlertCloseButton, &QAbstractButton::clicked, this, [this] { searchEmptyAlertClose(); });
    connect(searchEmptyAlertConfirmButton, &QAbstractButton::clicked, this, [this] { searchEmptyAlertClose(); });
}

void PurchaseListViewController::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The veil is in no layout, so it has to be stretched over the screen by hand at every resize.
    backgroundButton->setGeometry(rect());
}

// ---- Hosting

void PurchaseListViewController::setIndicatorDelegate(PurchaseScreensIndicatorDelegate *delegate)
{
    m_indicatorDelegate = delegate;
    // The delegate is a plain interface pointer that cannot tell when its object dies. The
    // QPointer to the object behind it can, and indicatorDelegate() relies on that.
    m_indicatorObject = delegate ? delegate->indicatorObject() : nullptr;
}

// The window's receivers are not used directly: this setter and the next two put theirs into the
// one m_hostIndicator and install that as the delegate, replacing one set earlier. The cast picks
// the overload that stores it.
void PurchaseListViewController::setIndicatorDelegate(PurchaseIndicatorDelegate *delegate)
{
    m_hostIndicator.setPurchaseDelegate(delegate);
    setIndicatorDelegate(static_cast<PurchaseScreensIndicatorDelegate *>(&m_hostIndicator));
}

void PurchaseListViewController::setIndicatorDelegate(BookClubViewControllerIndicatorDelegate *delegate)
{
    m_hostIndicator.setBookClubDelegate(delegate);
    setIndicatorDelegate(static_cast<PurchaseScreensIndicatorDelegate *>(&m_hostIndicator));
}

void PurchaseListViewController::setTabScreenHost(TabScreenHost *host)
{
    m_hostIndicator.setHost(host);
    setIndicatorDelegate(static_cast<PurchaseScreensIndicatorDelegate *>(&m_hostIndicator));
}

// Null when no delegate was set or its object has been destroyed, so callers test the result
// before use.
PurchaseScreensIndicatorDelegate *PurchaseListViewController::indicatorDelegate() const
{
    return m_indicatorObject ? m_indicatorDelegate : nullptr;
}

void PurchaseListViewController::blockBackground(bool block)
{
    if (PurchaseScreensIndicatorDelegate *d = indicatorDelegate())
        d->blockBackground(block);
}

void PurchaseListViewController::showLoadingIndicator()
{
    // The flag makes calls safe to repeat, but they do not nest: two shows followed by one close
    // announce one start and one end.
    if (indicatorIsOn)
        return;
    indicatorIsOn = true;
    if (PurchaseScreensIndicatorDelegate *d = indicatorDelegate())
        announceIndicator(*d, true);
}

void PurchaseListViewController::closeLoadingIndicator()
{
    // Without an indicator on, nothing below happens, which includes enabling the table again.
    if (!indicatorIsOn)
        return;
    indicatorIsOn = false;
    tableView->show();
    tableView->setEnabled(true);
    if (PurchaseScreensIndicatorDelegate *d = indicatorDelegate())
        announceIndicator(*d, false);
}

void PurchaseListViewController::announceIndicator(PurchaseScreensIndicatorDelegate &delegate, bool on)
{
    if (on)
        delegate.showPurchaseVCIndicator();
    else
        delegate.removePurchaseVCIndicator();
}

void PurchaseListViewController::setHeaderButtonsEnabled(bool enabled)
{
    // downloadAllCancelButton is left out, so locking the header does not take away the way to
    // stop a running download.
    for (QAbstractButton *button : std::initializer_list<QAbstractButton *>{
             searchButton, downloadStatusButton, contentsTypeButton, purchaseTypeButton, syncButton, downloadAllButton})
        button->setEnabled(enabled);
}

void PurchaseListViewController::doStart()
{
    // -1 stands for no open row; keyDown() tests the same value before it lets Escape close one.
    m_PrevSelectedRow = -1;
    isSelected = false;
    isDetail = false;
    isReload = true;
    didCancelSearch = false;
    showLoadingIndicator();
    // Tells the data manager which screen is in front before filters and lists are asked for.
    // viewType() is virtual, so a derived screen goes through the same start with its own type.
    dataManager().setViewType(viewType());
    initFilterData();
    // A set id left in the data manager means the reader was inside a set, so the header with the
    // way back is shown.
    if (!dataManager().getCurrentViewSetId(viewType()).isEmpty())
        detailBookView->show();
    setHeaderButtonsEnabled(false);
    // While downloads run the server is not asked; the list is built from the records already
    // held.
    if (queue().isDownloading()) {
        currentPurchaseViewAccountCount();
        return;
    }
    // The answer may come after the screen was closed. Capturing the QPointer and not `this` turns
    // such a late answer into a no-op.
    QPointer<PurchaseListViewController> self(this);
    dataManager().GetPurchaseListSyncToServer(
        [self] {
            if (self)
                self->currentPurchaseViewAccountCount();
        },
        [self](const CoreErrorList &) {
            // The failure is handled on the main thread because it touches widgets. The pointer is
            // tested inside the dispatched block, since the screen can go away while the block
            // waits its turn.
            Dispatch::main([self] {
                if (!self)
                    return;
                // The indicator goes before the alert comes up, so the loading overlay does not
                // stay over the message.
                self->closeLoadingIndicator();
                self->showSyncFailAlert();
                // The accounts that did synchronise are shown and the
                // header works again, so the reader can retry.
                self->currentPurchaseViewAccountCount();
            });
        });
}

void PurchaseListViewController::showSyncFailAlert()
{
    // A second failure replaces the alert of the first, so no more than one is up. Deleting the
    // object also clears the QPointer.
    if (m_syncFailAlert)
        delete m_syncFailAlert.data();
    m_syncFailAlert = OrvelAccountMagamentAlert::initWithNibName(
        QStringLiteral("OrvelAccountMagamentAlert"), this, false, false, true, QString(),
        Localized::string(QStringLiteral("appTitle")), Localized::string(QStringLiteral("SyncFailMsg")), QString(),
        QStringLiteral("popup_icon_question"));
    if (!m_syncFailAlert)
        return;
    m_syncFailAlert->setDelegate(this);
    m_syncFailAlert->show(this, QString(), nullptr);
    m_syncFailAlert->raise();
    // The alert has to hold the focus to be answered from the keyboard.
    m_syncFailAlert->setFocus();
    // Repeated here because closeLoadingIndicator() returns early, with the table untouched, when
    // no indicator was on.
    tableView->setEnabled(true);
}

void PurchaseListViewController::alertButtonReturn(qint64 code)
{
    (void)code;
    // The alert calls this as its delegate, so its own code may still be running: it is hidden at
    // once but deleted later from the event loop. The pointer is cleared right away so that
    // nothing uses the alert in between.
    if (m_syncFailAlert) {
        m_syncFailAlert->hide();
        m_syncFailAlert->deleteLater();
        m_syncFailAlert = nullptr;
    }
}

// ---- Keys

bool PurchaseListViewController::keyDown(int keyCode)
{
    // currentAlert is 0 for none, 1 for the hide panel and 2 for the empty-search alert. The open
    // panel is offered the key first; a key it does not take falls through to the checks below.
    if (currentAlert == 1 && hideBookAlertKeyEvent(keyCode))
        return true;
    if (currentAlert == 2) {
        switch (keyCode) {
        case KeyCodes::Return:
        case KeyCodes::Space:
        case KeyCodes::Escape:
        case KeyCodes::KeypadEnter:
            searchEmptyAlertClose();
            return true;
        default:
            break;
        }
    }
    // Reached by Escape when no alert took it: the first press closes an alert, the next one the
    // open row. With no row open the key counts as not handled and the caller can pass it on.
    if (keyCode == KeyCodes::Escape && m_PrevSelectedRow != -1) {
        closeDetailView(-1);
        return true;
    }
    return false;
}

bool PurchaseListViewController::handleKey(QKeyEvent *event)
{
    // The one place where a Qt key event becomes a key code. A null event counts as not handled.
    return event && keyDown(KeyCodes::keyCode(event));
}

void PurchaseListViewController::keyDown(QKeyEvent *event)
{
    if (!event)
        return;
    // An ignored event travels on to the parent widget, so keys this screen has no use for still
    // reach the window.
    if (handleKey(event))
        event->accept();
    else
        event->ignore();
}

void PurchaseListViewController::keyEvent(const QString &keyName)
{
    if (keyName == QStringLiteral("ESC"))
        keyDown(KeyCodes::Escape);
}

void PurchaseListViewController::keyPressEvent(QKeyEvent *event)
{
    if (!handleKey(event))
        QWidget::keyPressEvent(event);
}

void PurchaseListViewController::layoutSortHeader()
{
    // Title and author share the text column: the title gets the left half less 10 pixels, the
    // author the rest. With textX 100 and textWidth 300, half is 150, so the title runs from 100
    // to 240 and the author from 250 to 400. Taking textWidth - half for the author also keeps the
    // odd pixel when the width is odd.
    const PurchaseLook::RowColumns c = sortHeaderColumns(tableView->viewport()->width());
    const int h = tableViewHeaderView->height();
    const int half = c.textWidth / 2;
    const QList<QRect> places{QRect(c.textX, 0, half - 10, h), QRect(c.textX + half, 0, c.textWidth - half, h),
                              QRect(c.firstDateX, 0, c.firstDateWidth, h), QRect(c.secondX, 0, c.secondWidth, h)};
    const QList<OrvelButton *> buttons{arrowButton1, arrowButton2, arrowButton3, arrowButton4};
    for (int i = 0; i < buttons.size(); ++i) {
        QRect place = places.at(i);
        // Shrinks a title to its own text, so the empty part of its column does not react to
        // clicks; a long text is still held to the column's width.
        if (const auto *sort = qobject_cast<PurchaseSortButton *>(buttons.at(i)))
            place.setWidth(std::min(place.width(), sort->contentWidth()));
        buttons.at(i)->setGeometry(place);
        // The first title has no separator, so title i uses separator i - 1. It stands 8 pixels
        // left of the full column, not of the shrunk button: an author column at 250 puts it at
        // 242, inside the 10 pixel gap. In the 30 pixel header it is 20 high.
        if (i > 0 && i - 1 < tableViewHeaderSeparators.size())
            tableViewHeaderSeparators.at(i - 1)->setGeometry(places.at(i).x() - 8, 5, 1, h - 10);
    }
}

PurchaseLook::RowColumns PurchaseListViewController::sortHeaderColumns(int width) const
{
    // Derived screens with other columns override this, and the sort titles follow.
    return PurchaseLook::purchaseColumns(width);
}

bool PurchaseListViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The viewport is remembered: while the table is being destroyed its
    // events still come here, and the table can no longer be asked.
    if (event->type() == QEvent::Resize && watched == m_tableViewport && tableView)
        layoutSortHeader();
    // The titles are fitted to their text: measured again once the header
    // has its final font (when shown, or when the font changes).
    if (watched == tableViewHeaderView && tableView
        && (event->type() == QEvent::Show || event->type() == QEvent::FontChange))
        layoutSortHeader();
    if (watched == searchEmptyWindow && event->type() == QEvent::KeyPress) {
        // Returning true keeps the key from QDialog, whose own Escape handling would close the
        // window without going through searchEmptyAlertClose().
        if (handleKey(static_cast<QKeyEvent *>(event)))
            return true;
    }
    if (watched == searchTextField && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Both Enter keys act alike. With the alert already up they dismiss it, so a second press
        // does not run the same search again.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (currentAlert == 2)
                searchEmptyAlertClose();
            else
                search();
            return true;
        }
        // In the field Escape closes the search bar. The event ends here and does not go on to
        // keyDown(), where it would close an open row.
        if (key->key() == Qt::Key_Escape) {
            searchViewClose();
            return true;
        }
    }
    // Tells row widgets from the other watched objects by type. The row is looked up at the moment
    // of the event, because a row widget keeps no fixed place in the list.
    if (auto *cell = dynamic_cast<EbookPurchaseListTableCellView *>(watched)) {
        if (event->type() == QEvent::MouseButtonPress) {
            tableViewClick(rowOfCell(cell));
            return true;
        }
        // Qt sends a normal press before the double-click event, so a double click runs
        // tableViewClick() first and then doubleClick(). Both must work in that order on the same
        // row.
        if (event->type() == QEvent::MouseButtonDblClick) {
            doubleClick(rowOfCell(cell));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
