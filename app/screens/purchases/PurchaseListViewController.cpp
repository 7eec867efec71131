#include "PurchaseListViewController.h"

#include "CoreDataManager.h"
#include "Dispatch.h"
#include "DownloadProcess.h"
#include "EbookPurchaseListTableCellView.h"
#include "EbookPurchaseListTableView.h"
#include "Images.h"
#include "KeyCodes.h"
#include "Localized.h"
#include "ModalService.h"
#include "OrvelButton.h"
#include "OrvelButtonCell.h"
#include "PurchaseLook.h"
#include "PurchaseRowTexts.h"
#include "PurchaseScreensIndicatorDelegate.h"
#include "PurchaseSortButton.h"
#include "SearchIconOverlay.h"
#include "PurchaseRowModel.h"
#include "RowWidgetPool.h"
#include "StringFormat.h"
#include "TarnoGhostButton.h"
#include "TarnoMenuItem.h"

#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>
#include <vector>

namespace {

CoreDataManager &dataManager()
{
    return CoreDataManager::sharedInstance();
}

DownloadProcess &queue()
{
    return DownloadProcess::sharedDownloadProcess();
}

// The lower-cased texts of one item a search pass looks at.
struct SearchEntry {
    std::array<QString, 3> texts;  // title, author, publisher
    bool group = false;
    std::vector<std::array<QString, 3>> volumes;
};

std::array<QString, 3> loweredTexts(const CorePurchaseInfo &info)
{
    return {info.title.toLower(), info.authorName.toLower(), info.publishingName.toLower()};
}

bool anyContains(const std::array<QString, 3> &texts, const QString &needle, int from = 0)
{
    for (int i = from; i < 3; ++i) {
        if (texts[i].contains(needle))
            return true;
    }
    return false;
}

bool matches(const SearchEntry &entry, const QString &needle, bool live)
{
    if (!live || !entry.group) {
        if (anyContains(entry.texts, needle))
            return true;
    } else if (anyContains(entry.texts, needle, 1)) {
        return true;
    }
    if (!entry.group)
        return false;
    for (const auto &volume : entry.volumes) {
        if (anyContains(volume, needle))
            return true;
    }
    return false;
}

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
    setFocusPolicy(Qt::StrongFocus);
    initUI();
    // What the interface file's loading did: the search bar and set header
    // hidden, the screen following the download queue.
    searchView->hide();
    hideDetailViewHeader();
    isDetail = false;
    currentAlert = 0;
    queue().setDelegate(this);
    setIsDownload(queue().isDownloading());
}

PurchaseListViewController::~PurchaseListViewController()
{
    if (queue().delegate() == this)
        queue().setDelegate(nullptr);
    if (m_menuController)
        m_menuController->deleteLater();
    ++(*m_latestSearch);
    // The table asks the model for its rows while it is destroyed; it goes
    // while this controller can still answer.
    delete tableView;
}

// ---- Look

void PurchaseListViewController::initUI()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildHeader();
    layout->addWidget(header);

    tableViewHeaderView = new QWidget(this);
    tableViewHeaderView->setFixedHeight(30);
    PurchaseLook::fill(tableViewHeaderView, 0x959FB5);
    const QStringList sortTitles{QStringLiteral("제목"), QStringLiteral("저자"), QStringLiteral("구매일"),
                                 QStringLiteral("이용 기간")};
    QList<OrvelButton *> arrows;
    for (int i = 0; i < 4; ++i) {
        auto *button = new PurchaseSortButton(tableViewHeaderView);
        button->setText(sortTitles.at(i));
        arrows.append(button);
    }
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
    m_model = new PurchaseRowModel([this] { return numberOfRows(); }, this);
    tableView->setModel(m_model);
    m_pool = new RowWidgetPool(tableView, this, this);
    layout->addWidget(tableView, 1);
    // The sort titles stand over the rows' columns, which follow the
    // width the rows get.
    m_tableViewport = tableView->viewport();
    m_tableViewport->installEventFilter(this);
    tableViewHeaderView->installEventFilter(this);

    buildHidePanel();
    buildSearchEmptyAlert();
}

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
    const QStringList hovers{QStringLiteral("menu_background_select_first"), QStringLiteral("menu_background_select_middle"),
                             QStringLiteral("menu_background_select_last"), QStringLiteral("menu_backkground_search")};
    const QList<TarnoGhostButton *> filterButtons{contentsTypeButton, downloadStatusButton, purchaseTypeButton,
                                                  searchButton};
    for (int i = 0; i < filterButtons.size(); ++i) {
        filterButtons.at(i)->setTarnoButtonType(5);
        filterButtons.at(i)->setHoverImageName(hovers.at(i));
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
    searchTextField->setStyleSheet(QStringLiteral("QLineEdit { border: none; } QLineEdit[text=\"\"] { color: #3C526B; }"));
    searchTextField->setFixedWidth(330);
    searchTextField->installEventFilter(this);
    connect(searchTextField, &QLineEdit::textEdited, this, [this] { controlTextDidChange(); });
    searchViewCloseButton = skinned(searchView, QStringLiteral("menu_button_cancel"));
    searchViewCloseButton->setFixedSize(24, 24);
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
    detailBackImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    detailTitleLabel = PurchaseLook::textLabel(detailBookView, 15, 0xFFFFFF);
    connect(detailBackButton, &QAbstractButton::clicked, this, [this] { goBackFromDetail(); });
    setHeader->addWidget(detailBackButton);
    setHeader->addWidget(detailTitleLabel);
    row->addWidget(detailBookView);
    row->addStretch(1);

    syncButton = skinned(header, QStringLiteral("menu_button_reset"));
    syncButton->setFixedSize(32, 32);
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

void PurchaseListViewController::buildHidePanel()
{
    backgroundButton = new QPushButton(this);
    backgroundButton->setFlat(true);
    backgroundButton->setFocusPolicy(Qt::NoFocus);
    backgroundButton->setStyleSheet(QStringLiteral("QPushButton { background-color: rgba(0, 0, 0, 90); border: none; }"));
    backgroundButton->hide();

    bookHideView = new QWidget(backgroundButton);
    PurchaseLook::fill(bookHideView, 0xFFFFFF);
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
    cancleButton->setGeometry(150, 160, 100, 34);
    confirmButton = new OrvelButton(bookHideView);
    confirmButton->cell()->setBordered(false);
    confirmButton->setGeometry(270, 160, 100, 34);
    connect(bookHideCheckButton, &QAbstractButton::clicked, this, [this] { onCheckButtonClick(); });
    connect(confirmButton, &QAbstractButton::clicked, this, [this] { onBtnHideBookConfirm(); });
    connect(cancleButton, &QAbstractButton::clicked, this, [this] { onBtnHideBookCancel(); });
    connect(closeButton, &QAbstractButton::clicked, this, [this] { onBtnHideBookCancel(); });
}

void PurchaseListViewController::buildSearchEmptyAlert()
{
    searchEmptyWindow = new QDialog(this, Qt::FramelessWindowHint | Qt::Dialog);
    searchEmptyWindow->setObjectName(QStringLiteral("searchEmptyWindow"));
    searchEmptyWindow->setFixedSize(390, 154);
    PurchaseLook::fill(searchEmptyWindow, 0x0E131B);
    searchEmptyWindow->installEventFilter(this);
    searchEmptyBookAlert = new QWidget(searchEmptyWindow);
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
    searchEmptyAlertConfirmButton->setGeometry(144, 72, 100, 34);
    connect(searchEmptyAlertCloseButton, &QAbstractButton::clicked, this, [this] { searchEmptyAlertClose(); });
    connect(searchEmptyAlertConfirmButton, &QAbstractButton::clicked, this, [this] { searchEmptyAlertClose(); });
}

void PurchaseListViewController::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    backgroundButton->setGeometry(rect());
}

// ---- Hosting

void PurchaseListViewController::setIndicatorDelegate(PurchaseScreensIndicatorDelegate *delegate)
{
    m_indicatorDelegate = delegate;
    m_indicatorObject = delegate ? delegate->indicatorObject() : nullptr;
}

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
    if (indicatorIsOn)
        return;
    indicatorIsOn = true;
    if (PurchaseScreensIndicatorDelegate *d = indicatorDelegate())
        announceIndicator(*d, true);
}

void PurchaseListViewController::closeLoadingIndicator()
{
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
    for (QAbstractButton *button : std::initializer_list<QAbstractButton *>{
             searchButton, downloadStatusButton, contentsTypeButton, purchaseTypeButton, syncButton, downloadAllButton})
        button->setEnabled(enabled);
}

void PurchaseListViewController::doStart()
{
    m_PrevSelectedRow = -1;
    isSelected = false;
    isDetail = false;
    isReload = true;
    didCancelSearch = false;
    showLoadingIndicator();
    dataManager().setViewType(viewType());
    initFilterData();
    if (!dataManager().getCurrentViewSetId(viewType()).isEmpty())
        detailBookView->show();
    setHeaderButtonsEnabled(false);
    if (queue().isDownloading()) {
        currentPurchaseViewAccountCount();
        return;
    }
    QPointer<PurchaseListViewController> self(this);
    dataManager().GetPurchaseListSyncToServer(
        [self] {
            if (self)
                self->currentPurchaseViewAccountCount();
        },
        [self](const CoreErrorList &) {
            Dispatch::main([self] {
                if (!self)
                    return;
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
    m_syncFailAlert->setFocus();
    tableView->setEnabled(true);
}

void PurchaseListViewController::alertButtonReturn(qint64 code)
{
    (void)code;
    if (m_syncFailAlert) {
        m_syncFailAlert->hide();
        m_syncFailAlert->deleteLater();
        m_syncFailAlert = nullptr;
    }
}

// ---- Rebuild

void PurchaseListViewController::currentPurchaseViewAccountCount()
{
    CorePurchaseInfoList list = dataManager().m_arrPurchaseList();
    for (const std::shared_ptr<CorePurchaseInfo> &record : list)
        PurchaseListOrder::resetStaleInstalledMarks(*record);
    PurchaseListOrder::sortByOrderDateNewestFirst(list);
    purchaseList = list;
    const CorePurchaseInfoList shown = filtered(purchaseList);
    if (shown.size() == purchaseList.size()) {
        isFilter = false;
    } else {
        isFilter = true;
        prevPurchaseList = shown;
    }
    currentPurchaseList = shown;
    sortCurrentBookList();
    if (isReload) {
        tableView->setEnabled(!indicatorIsOn);
        isReload = false;
    }
    reloadTable();
    setHeaderButtonsEnabled(true);
    const QString setId = dataManager().getCurrentViewSetId(viewType());
    if (!setId.isEmpty()) {
        for (const std::shared_ptr<CorePurchaseInfo> &item : currentPurchaseList) {
            if (item->uniqueId == setId) {
                moveSetTable(item);
                break;
            }
        }
    }
    closeLoadingIndicator();
}

void PurchaseListViewController::syncButtonAction()
{
    if (queue().isDownloading())
        return;
    closeDetailView(-1);
    isSetBookMode = false;
    searchTextField->clear();
    searchView->hide();
    isSearch = false;
    searchNFilterView->show();
    ++(*m_latestSearch);
    readyForFullSync();
    doStart();
}

void PurchaseListViewController::readyForFullSync()
{
    for (const std::shared_ptr<CoreUserInfo> &user : dataManager().m_UserList()) {
        if (user && user->isRegistered)
            user->PurchaseSyncDate = QStringLiteral("");
    }
}

// ---- Filters

void PurchaseListViewController::initFilterData()
{
    filterTextList = {QStringLiteral("전체"), QStringLiteral("EPUB"), QStringLiteral("PDF"), QStringLiteral("COMIC"),
                      QStringLiteral("전체"), QStringLiteral("다운로드"), QStringLiteral("미 다운로드"),
                      QStringLiteral("전체"), QStringLiteral("구매"), QStringLiteral("대여")};
    CoreMyPurchaseFilterData &data = dataManager().getMyPurchaseFilterData();
    setM_ContentsType(data.ContentType());
    setM_DownloadStatus(data.DownloadType());
    setM_PurchaseType(data.PurchaseType());
    setM_TitleOrderType(data.hasValue(QStringLiteral("TitleOrderType")) && data.TitleOrderType() == 1);
    setM_AuthorOrderType(data.hasValue(QStringLiteral("AuthorOrderType")) && data.AuthorOrderType() == 1);
    setM_PurchaseOrderType(data.hasValue(QStringLiteral("OrderDateOrderType")) && data.OrderDateOrderType() == 1);
    setM_ExpiredOrderType(data.hasValue(QStringLiteral("ExpiredDateOrderType")) && data.ExpiredDateOrderType() == 1);
}

void PurchaseListViewController::setM_ContentsType(int value)
{
    m_ContentsType = value;
    CoreMyPurchaseFilterData &data = dataManager().getMyPurchaseFilterData();
    data.setContentType(value);
    dataManager().saveMyPurchaseFilterData();
    contentsTypeButton->setText(value > 0 && value < 4 ? filterTextList.value(value)
                                                       : Localized::string(QStringLiteral("typecontent")));
}

void PurchaseListViewController::setM_DownloadStatus(int value)
{
    m_DownloadStatus = value;
    CoreMyPurchaseFilterData &data = dataManager().getMyPurchaseFilterData();
    data.setDownloadType(value);
    dataManager().saveMyPurchaseFilterData();
    downloadStatusButton->setText(value > 0 && value < 3 ? filterTextList.value(value + 4)
                                                         : Localized::string(QStringLiteral("typedownload")));
}

void PurchaseListViewController::setM_PurchaseType(int value)
{
    m_PurchaseType = value;
    CoreMyPurchaseFilterData &data = dataManager().getMyPurchaseFilterData();
    data.setPurchaseType(value);
    dataManager().saveMyPurchaseFilterData();
    purchaseTypeButton->setText(value > 0 && value < 3 ? filterTextList.value(value + 7)
                                                       : Localized::string(QStringLiteral("purchasetype")));
}

void PurchaseListViewController::setArrowImage(int index, bool inverse)
{
    OrvelButton *button = QList<OrvelButton *>{arrowButton1, arrowButton2, arrowButton3, arrowButton4}.value(index);
    if (!button)
        return;
    button->setNormalImageName(inverse ? QStringLiteral("contents_icon_menuarrow_inverse")
                                         : QStringLiteral("contents_icon_menuarrow"));
    button->setPressedImageName(inverse ? QStringLiteral("contents_icon_menuarrow_inverse_select")
                                          : QStringLiteral("contents_icon_menuarrow_select"));
    button->setFocus();
}

void PurchaseListViewController::setM_TitleOrderType(bool ascending)
{
    m_TitleOrderType = ascending;
    setArrowImage(0, ascending);
}

void PurchaseListViewController::setM_AuthorOrderType(bool ascending)
{
    m_AuthorOrderType = ascending;
    setArrowImage(1, ascending);
}

void PurchaseListViewController::setM_PurchaseOrderType(bool ascending)
{
    m_PurchaseOrderType = ascending;
    setArrowImage(2, ascending);
}

void PurchaseListViewController::setM_ExpiredOrderType(bool ascending)
{
    m_ExpiredOrderType = ascending;
    setArrowImage(3, ascending);
}

bool PurchaseListViewController::sortMenuSelected(int menu, int index, const CorePurchaseInfo &info) const
{
    const bool installed = PurchaseListOrder::isInstalled(info);
    switch (menu) {
    case 0: return PurchaseListOrder::passesPurchaseFilter(info, installed, index, 0, 0);
    case 1: return PurchaseListOrder::passesPurchaseFilter(info, installed, 0, index, 0);
    case 2: return PurchaseListOrder::passesPurchaseFilter(info, installed, 0, 0, index);
    default: return false;
    }
}

CorePurchaseInfoList PurchaseListViewController::filtered(const CorePurchaseInfoList &list) const
{
    auto passes = [this](const CorePurchaseInfo &info) {
        return PurchaseListOrder::passesPurchaseFilter(info, PurchaseListOrder::isInstalled(info), m_ContentsType,
                                                       m_DownloadStatus, m_PurchaseType);
    };
    return PurchaseListOrder::keepPassing(list, passes);
}

CorePurchaseInfoList PurchaseListViewController::getFilteringArray()
{
    const CorePurchaseInfoList result = filtered(purchaseList);
    if (result.size() == purchaseList.size()) {
        isFilter = false;
        prevPurchaseList.clear();
    } else {
        isFilter = true;
        prevPurchaseList = result;
    }
    return result;
}

void PurchaseListViewController::openMenu(TarnoGhostButton *owner, int first, int count, int current)
{
    if (m_menuController)
        m_menuController->deleteLater();
    m_menuController = TarnoMenuController::initWithNibName(QStringLiteral("TarnoMenuController"), this, owner, false);
    if (!m_menuController)
        return;
    m_menuController->setDelegate(this);
    for (int i = 0; i < count; ++i)
        m_menuController->addMenuItem(filterTextList.value(first + i));
    m_menuController->selectItemAtIndex(current);
}

void PurchaseListViewController::showContentsTypePopupMenu()
{
    openMenu(contentsTypeButton, 0, 4, m_ContentsType);
}

void PurchaseListViewController::showDownloadStatusPopupMenu()
{
    openMenu(downloadStatusButton, 4, 3, m_DownloadStatus);
}

void PurchaseListViewController::showPurchaseTypePopupMenu()
{
    openMenu(purchaseTypeButton, 7, 3, m_PurchaseType);
}

void PurchaseListViewController::menuItem(TarnoMenuItem *item, int index, TarnoMenuController *sender)
{
    QWidget *owner = sender ? sender->menuOwner() : nullptr;
    if (auto *button = qobject_cast<QAbstractButton *>(owner); button && item)
        button->setText(item->itemTitle());
    if (owner == contentsTypeButton)
        setM_ContentsType(index);
    else if (owner == downloadStatusButton)
        setM_DownloadStatus(index);
    else if (owner == purchaseTypeButton)
        setM_PurchaseType(index);
    dataManager().saveMyPurchaseFilterData();
    currentPurchaseList = getFilteringArray();
    sortCurrentBookList();
    if (m_menuController)
        m_menuController->deleteLater();
    m_menuController = nullptr;
    reloadTable();
    tableView->scrollToTop();
}

void PurchaseListViewController::tarnoMenuControllerShouldRemove(TarnoMenuController *sender)
{
    if (sender)
        sender->deleteLater();
    m_menuController = nullptr;
}

// ---- Sort

PurchaseListOrder::PurchaseDirections PurchaseListViewController::directions() const
{
    return {m_TitleOrderType, m_AuthorOrderType, m_PurchaseOrderType, m_ExpiredOrderType};
}

void PurchaseListViewController::PurchaseListSort(int key)
{
    PurchaseListOrder::sortPurchases(currentPurchaseList, key, directions());
    CoreMyPurchaseFilterData &data = dataManager().getMyPurchaseFilterData();
    data.setTitleOrderType(m_TitleOrderType ? 1 : 0);
    data.setAuthorOrderType(m_AuthorOrderType ? 1 : 0);
    data.setOrderDateOrderType(m_PurchaseOrderType ? 1 : 0);
    data.setExpiredDateOrderType(m_ExpiredOrderType ? 1 : 0);
    data.setLastOrderType(key);
    dataManager().saveMyPurchaseFilterData();
}

void PurchaseListViewController::sortCurrentBookList()
{
    CoreMyPurchaseFilterData &data = dataManager().getMyPurchaseFilterData();
    PurchaseListSort(data.hasValue(QStringLiteral("LastOrderType")) ? data.LastOrderType() : 0);
}

void PurchaseListViewController::titleSort()
{
    setM_TitleOrderType(!m_TitleOrderType);
    PurchaseListSort(0);
    reloadTable();
}

void PurchaseListViewController::authorNameSort()
{
    setM_AuthorOrderType(!m_AuthorOrderType);
    PurchaseListSort(1);
    reloadTable();
}

void PurchaseListViewController::datePurchasedSort()
{
    setM_PurchaseOrderType(!m_PurchaseOrderType);
    PurchaseListSort(2);
    reloadTable();
}

void PurchaseListViewController::expiredDateSort()
{
    setM_ExpiredOrderType(!m_ExpiredOrderType);
    PurchaseListSort(3);
    reloadTable();
}

// ---- Search

void PurchaseListViewController::setIsSearch(bool on)
{
    isSearch = on;
    if (on) {
        m_searchDepth = 0;
        searchNFilterView->hide();
        searchView->show();
        searchTextField->setFocus();
    } else {
        searchNFilterView->show();
        searchView->hide();
        searchTextField->clear();
    }
}

void PurchaseListViewController::searchViewCall()
{
    setIsSearch(true);
}

void PurchaseListViewController::searchViewClose()
{
    // A pass still running belongs to the closed bar: its result is dropped.
    ++(*m_latestSearch);
    setIsSearch(false);
    closeDetailView(-1);
    didCancelSearch = true;
    closeLoadingIndicator();
    showBasicBookList();
}

void PurchaseListViewController::showBasicBookList()
{
    currentPurchaseList = purchaseList;
    prevPurchaseList.clear();
    if (isFilter)
        currentPurchaseList = getFilteringArray();
    sortCurrentBookList();
    reloadTable();
}

QString PurchaseListViewController::searchText() const
{
    return searchTextField->text().trimmed().toLower();
}

void PurchaseListViewController::setSearchBase()
{
    if (!prevPurchaseList.isEmpty())
        currentPurchaseList = prevPurchaseList;
    else
        prevPurchaseList = currentPurchaseList;
}

void PurchaseListViewController::search()
{
    if (searchText().isEmpty())
        return;
    showLoadingIndicator();
    setSearchBase();
    startSearchPass(false);
}

void PurchaseListViewController::controlTextDidChange()
{
    ++m_searchDepth;
    if (searchText().isEmpty()) {
        ++(*m_latestSearch);
        closeLoadingIndicator();
        showBasicBookList();
        return;
    }
    didCancelSearch = false;
    showLoadingIndicator();
    setSearchBase();
    startSearchPass(true);
}

void PurchaseListViewController::startSearchPass(bool live)
{
    const int pass = ++(*m_latestSearch);
    m_searchBase = currentPurchaseList;
    std::vector<SearchEntry> entries;
    entries.reserve(size_t(m_searchBase.size()));
    for (const std::shared_ptr<CorePurchaseInfo> &item : m_searchBase) {
        SearchEntry entry;
        entry.texts = loweredTexts(*item);
        entry.group = item->isGroupRoot();
        if (entry.group) {
            for (const std::shared_ptr<CorePurchaseInfo> &volume : item->setEbookList)
                entry.volumes.push_back(loweredTexts(*volume));
        }
        entries.push_back(std::move(entry));
    }
    const QString needle = searchText();
    std::shared_ptr<std::atomic<int>> latest = m_latestSearch;
    QPointer<PurchaseListViewController> self(this);
    Dispatch::global([self, latest, pass, live, needle, entries = std::move(entries)] {
        QList<int> hits;
        for (size_t i = 0; i < entries.size(); ++i) {
            if (latest->load() != pass)
                return;
            if (matches(entries[i], needle, live))
                hits.append(int(i));
        }
        Dispatch::main([self, pass, live, hits] {
            if (!self)
                return;
            PurchaseListViewController &screen = *self;
            if (screen.m_latestSearch->load() != pass)
                return;
            if (live && screen.didCancelSearch) {
                screen.closeLoadingIndicator();
                return;
            }
            CorePurchaseInfoList result;
            for (int index : hits)
                result.append(screen.m_searchBase.value(index));
            screen.currentPurchaseList = result;
            screen.sortCurrentBookList();
            screen.reloadTable();
            screen.tableView->scrollToTop();
            screen.closeLoadingIndicator();
            if (!live && result.isEmpty() && screen.isSearch)
                screen.showSearchEmptyAlert();
        });
    });
}

void PurchaseListViewController::showSearchEmptyAlert()
{
    currentAlert = 2;
    blockBackground(true);
    ModalService::shared().runModal(*searchEmptyWindow);
    searchEmptyWindow->hide();
    currentAlert = 0;
    blockBackground(false);
}

void PurchaseListViewController::searchEmptyAlertClose()
{
    searchTextField->setFocus();
    searchEmptyWindow->done(QDialog::Accepted);
}

// ---- Sets

void PurchaseListViewController::moveSetTable(const std::shared_ptr<CorePurchaseInfo> &info)
{
    // A set without volumes would leave an empty list and no way back.
    if (!info || !info->isGroupRoot() || info->setEbookList.isEmpty())
        return;
    dataManager().setCurrentViewSetId(info->uniqueId, viewType());
    PurchaseListOrder::sortVolumesByTitle(info->setEbookList);
    m_PrevSelectedRow = -1;
    isSelected = isDetail = false;
    isSetBookMode = true;
    searchView->hide();
    searchNFilterView->hide();
    detailTitleLabel->setText(StringFormat::format(QStringLiteral("%@ "), info->title));
    showDetailViewHeader();
    prevPurchaseList = currentPurchaseList;
    currentPurchaseList = info->setEbookList;
    sortCurrentBookList();
    reloadTable();
    tableView->scrollToTop();
}

void PurchaseListViewController::goBackFromDetail()
{
    const QString setId = dataManager().getCurrentViewSetId(viewType());
    isSetBookMode = false;
    if (isSearch) {
        searchView->show();
        currentPurchaseList = prevPurchaseList;
    } else {
        searchNFilterView->show();
        currentPurchaseList = isFilter ? prevPurchaseList : purchaseList;
    }
    sortCurrentBookList();
    hideDetailViewHeader();
    reloadTable();
    for (int row = 0; row < currentPurchaseList.size(); ++row) {
        if (currentPurchaseList.at(row)->uniqueId == setId) {
            tableView->scrollTo(m_model->index(row, 0));
            break;
        }
    }
    dataManager().setCurrentViewSetId(QString(), viewType());
}

void PurchaseListViewController::showDetailViewHeader()
{
    detailBookView->show();
    detailBackImage->show();
    detailTitleLabel->show();
    detailBackButton->show();
}

void PurchaseListViewController::hideDetailViewHeader()
{
    detailBookView->hide();
}

// ---- Table

int PurchaseListViewController::heightOfRow(int row) const
{
    return row == m_PrevSelectedRow ? OpenRowHeight : RowHeight;
}

void PurchaseListViewController::reloadTable()
{
    m_PrevSelectedRow = -1;
    isSelected = false;
    isDetail = false;
    m_model->reset();
}

QWidget *PurchaseListViewController::viewForRow(int row)
{
    if (row < 0 || row >= currentPurchaseList.size())
        return nullptr;
    auto *cell = static_cast<EbookPurchaseListTableCellView *>(
        m_pool->makeViewWithIdentifier(EbookPurchaseListTableCellView::Identifier));
    if (!cell) {
        cell = new EbookPurchaseListTableCellView;
        cell->installEventFilter(this);
    }
    const std::shared_ptr<CorePurchaseInfo> info = currentPurchaseList.at(row);
    if (row == m_PrevSelectedRow) {
        isDetail = true;
        cell->initWithPurchaseInfo(info, true);
        cell->setDetailBackgroundView->setVisible(info->isGroupRoot());
        cell->detailBackgroundView->setVisible(!info->isGroupRoot());
        cell->arrow->show();
        cell->bottomLine->hide();
    } else {
        cell->initWithPurchaseInfo(info, false);
        cell->detailBackgroundView->hide();
        cell->setDetailBackgroundView->hide();
        cell->bottomLine->show();
    }
    cell->setDelegate(this);
    return cell;
}

EbookPurchaseListTableCellView *PurchaseListViewController::cellAtRow(int row) const
{
    return static_cast<EbookPurchaseListTableCellView *>(m_pool->viewAtRow(row));
}

int PurchaseListViewController::rowOfCell(QObject *cell) const
{
    for (int row = 0; row < currentPurchaseList.size(); ++row) {
        if (m_pool->viewAtRow(row) == cell)
            return row;
    }
    return -1;
}

void PurchaseListViewController::tableViewClick(int row)
{
    if (row >= 0 && row < currentPurchaseList.size())
        showDetailView(row);
}

void PurchaseListViewController::doubleClick(int row)
{
    if (row < 0 || row >= currentPurchaseList.size())
        return;
    const std::shared_ptr<CorePurchaseInfo> info = currentPurchaseList.at(row);
    if (!info->setEbookList.isEmpty())
        moveSetTable(info);
}

void PurchaseListViewController::showDetailView(int row)
{
    if (m_PrevSelectedRow != -1) {
        const int open = m_PrevSelectedRow;
        closeDetailView(open);
        if (open == row)
            return;
    }
    isSelected = true;
    isDetail = true;
    m_PrevSelectedRow = row;
    const std::shared_ptr<CorePurchaseInfo> info = currentPurchaseList.value(row);
    if (EbookPurchaseListTableCellView *cell = cellAtRow(row); cell && info) {
        cell->initWithPurchaseInfo(info, true);
        cell->arrow->show();
        cell->bottomLine->hide();
    }
    m_pool->setRowHeight(row, heightOfRow(row));
}

void PurchaseListViewController::closeDetailView(int row)
{
    isSelected = false;
    isDetail = false;
    if (row == -1) {
        if (m_PrevSelectedRow == -1)
            return;
        row = m_PrevSelectedRow;
    }
    if (row == m_PrevSelectedRow)
        m_PrevSelectedRow = -1;
    if (EbookPurchaseListTableCellView *cell = cellAtRow(row)) {
        const std::shared_ptr<CorePurchaseInfo> info = cell->ebookPurchaseInfo();
        if (info && info->isGroupRoot())
            cell->setDetailBackgroundView->hide();
        else
            cell->detailBackgroundView->hide();
        cell->arrow->hide();
        cell->bottomLine->show();
    }
    m_pool->setRowHeight(row, heightOfRow(row));
}

// ---- Downloads

void PurchaseListViewController::downloadAll()
{
    downLoadAllPurchaseBook();
}

void PurchaseListViewController::downLoadAllPurchaseBook()
{
    DownloadProcess &q = queue();
    q.setKindOfDownloadView(DownloadProcess::PurchaseListView);
    bool queued = false;
    auto consider = [&](const std::shared_ptr<CorePurchaseInfo> &record) {
        if (PurchaseListOrder::isInstalled(*record) || record->contentsType == QStringLiteral("PDF_EDU") ||
            q.isExist(record))
            return;
        record->cellType = CorePurchaseInfo::Waiting;
        q.addDownload(record);
        queued = true;
    };
    const CorePurchaseInfoList shown = currentPurchaseList;
    for (const std::shared_ptr<CorePurchaseInfo> &item : shown) {
        if (item->isGroupRoot()) {
            for (const std::shared_ptr<CorePurchaseInfo> &volume : item->setEbookList)
                consider(volume);
        } else {
            consider(item);
        }
    }
    if (queued)
        setIsDownload(true);
}

void PurchaseListViewController::setIsDownload(bool on)
{
    isDownload = on;
    downloadAllButton->setVisible(!on);
    downloadAllCancelButton->setVisible(on);
}

void PurchaseListViewController::cancelDownloadAll()
{
    setIsDownload(false);
    queue().removeAllDownload();
}

void PurchaseListViewController::downloadAllCancel()
{
    queue().removeAllDownload();
}

void PurchaseListViewController::downloadCancel(const std::shared_ptr<CorePurchaseInfo> &info)
{
    if (!info)
        return;
    // The download panel has already dropped its row: the book is
    // cancelled whether or not the list shows it.
    queue().cancelBook(info);
}

void PurchaseListViewController::downloadActionAllFinished()
{
    setIsDownload(false);
}

void PurchaseListViewController::downloadActionFinished(const std::shared_ptr<CorePurchaseInfo> &, int)
{
    if (queue().downloadingBookArray().isEmpty())
        setIsDownload(false);
}

void PurchaseListViewController::actionOpen(const std::shared_ptr<CorePurchaseInfo> &info)
{
    if (info)
        queue().openBook(info);
}

// ---- Hide

void PurchaseListViewController::hideBook(const std::shared_ptr<CorePurchaseInfo> &info,
                                          EbookPurchaseListTableCellView *)
{
    if (!info)
        return;
    m_hideBoxTicked = false;
    bookHideCheckButton->setNormalImageName(QStringLiteral("contents_button_confirmcheck_off"));
    confirmButton->setEnabled(false);
    for (auto set : {&OrvelButton::setNormalImageName, &OrvelButton::setPressedImageName,
                     &OrvelButton::setHoverImageName, &OrvelButton::setFocusedImageName})
        (confirmButton->*set)(QStringLiteral("contents_button_confirmoverlay_inactive"));
    purchaseInfo = info;
    backgroundButton->setGeometry(rect());
    bookHideView->setGeometry(backgroundButton->width() / 2 - 170, backgroundButton->height() / 2 - 105, 520, 208);
    currentAlert = 1;
    backgroundButton->show();
    backgroundButton->raise();
    bookHideView->show();
    blockBackground(true);
}

void PurchaseListViewController::onCheckButtonClick()
{
    m_hideBoxTicked = !m_hideBoxTicked;
    if (m_hideBoxTicked) {
        bookHideCheckButton->setNormalImageName(QStringLiteral("contents_button_confirmcheck_on"));
        confirmButton->setEnabled(true);
        PurchaseLook::setSkin(confirmButton, QStringLiteral("contents_button_confirmoverlay"));
    } else {
        bookHideCheckButton->setNormalImageName(QStringLiteral("contents_button_confirmcheck_off"));
        confirmButton->setEnabled(false);
        for (auto set : {&OrvelButton::setNormalImageName, &OrvelButton::setPressedImageName,
                         &OrvelButton::setHoverImageName, &OrvelButton::setFocusedImageName})
            (confirmButton->*set)(QStringLiteral("contents_button_confirmoverlay_inactive"));
    }
}

void PurchaseListViewController::onBtnHideBookCancel()
{
    backgroundButton->hide();
    closeHideBookView();
}

void PurchaseListViewController::closeHideBookView()
{
    bookHideView->hide();
    setFocus();
    currentAlert = 0;
    blockBackground(false);
}

void PurchaseListViewController::onBtnHideBookConfirm()
{
    if (!m_hideBoxTicked)
        return;
    onBtnHideBookCancel();
    const std::shared_ptr<CorePurchaseInfo> hidden = purchaseInfo;
    if (!hidden)
        return;
    QPointer<PurchaseListViewController> self(this);
    dataManager().HidePurchaseListSyncToServer(
        hidden,
        [self, hidden](const std::shared_ptr<CorePurchaseInfo> &) {
            if (!self)
                return;
            self->m_PrevSelectedRow = -1;
            self->tableView->scrollToTop();
            if (!self->isSetBookMode) {
                self->currentPurchaseViewAccountCount();
                return;
            }
            // Inside a set the hidden volume leaves the shown volumes.
            self->currentPurchaseList.removeIf(
                [&hidden](const std::shared_ptr<CorePurchaseInfo> &item) { return item->uniqueId == hidden->uniqueId; });
            self->reloadTable();
        },
        [](const std::shared_ptr<CoreError> &) {});
}

bool PurchaseListViewController::hideBookAlertKeyEvent(int keyCode)
{
    switch (keyCode) {
    case KeyCodes::Return:
    case KeyCodes::Space:
    case KeyCodes::Escape:
    case KeyCodes::KeypadEnter:
        onBtnHideBookCancel();
        return true;
    default:
        return false;
    }
}

// ---- Keys

bool PurchaseListViewController::keyDown(int keyCode)
{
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
    if (keyCode == KeyCodes::Escape && m_PrevSelectedRow != -1) {
        closeDetailView(-1);
        return true;
    }
    return false;
}

bool PurchaseListViewController::handleKey(QKeyEvent *event)
{
    return event && keyDown(KeyCodes::keyCode(event));
}

void PurchaseListViewController::keyDown(QKeyEvent *event)
{
    if (!event)
        return;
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
    const PurchaseLook::RowColumns c = sortHeaderColumns(tableView->viewport()->width());
    const int h = tableViewHeaderView->height();
    const int half = c.textWidth / 2;
    const QList<QRect> places{QRect(c.textX, 0, half - 10, h), QRect(c.textX + half, 0, c.textWidth - half, h),
                              QRect(c.firstDateX, 0, c.firstDateWidth, h), QRect(c.secondX, 0, c.secondWidth, h)};
    const QList<OrvelButton *> buttons{arrowButton1, arrowButton2, arrowButton3, arrowButton4};
    for (int i = 0; i < buttons.size(); ++i) {
        QRect place = places.at(i);
        if (const auto *sort = qobject_cast<PurchaseSortButton *>(buttons.at(i)))
            place.setWidth(std::min(place.width(), sort->contentWidth()));
        buttons.at(i)->setGeometry(place);
        if (i > 0 && i - 1 < tableViewHeaderSeparators.size())
            tableViewHeaderSeparators.at(i - 1)->setGeometry(places.at(i).x() - 8, 5, 1, h - 10);
    }
}

PurchaseLook::RowColumns PurchaseListViewController::sortHeaderColumns(int width) const
{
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
        if (handleKey(static_cast<QKeyEvent *>(event)))
            return true;
    }
    if (watched == searchTextField && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (currentAlert == 2)
                searchEmptyAlertClose();
            else
                search();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            searchViewClose();
            return true;
        }
    }
    if (auto *cell = dynamic_cast<EbookPurchaseListTableCellView *>(watched)) {
        if (event->type() == QEvent::MouseButtonPress) {
            tableViewClick(rowOfCell(cell));
            return true;
        }
        if (event->type() == QEvent::MouseButtonDblClick) {
            doubleClick(rowOfCell(cell));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
