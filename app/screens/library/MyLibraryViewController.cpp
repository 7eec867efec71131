#include "MyLibraryViewController.h"

#include "AlertPanelParts.h"
#include "AuthorPublishingTableRowView.h"
#include "BasicBookshelfTableCellView.h"
#include "CaseInsensitiveKeys.h"
#include "ColorPalette.h"
#include "CoreBookInfo.h"
#include "CoreBookShelfItem.h"
#include "CoreDataManager.h"
#include "CoreUserInfo.h"
#include "DarkTarnoMenuController.h"
#include "Dispatch.h"
#include "EbookPurchaseListTableView.h"
#include "FrameGeometry.h"
#include "Images.h"
#include "KeyCodes.h"
#include "Localized.h"
#include "ModalService.h"
#include "MoveBookshelfTableCellView.h"
#include "MyLibraryKCollectionViewController.h"
#include "MyLibraryListTableCellView.h"
#include "MyLibraryProcess.h"
#include "MyLibraryProcessStep.h"
#include "MyLibraryTableViewController.h"
#include "OrvelButton.h"
#include "OrvelCollectionView.h"
#include "OrvelIndicatorView.h"
#include "SearchIconOverlay.h"
#include "TarnoCounterButton.h"
#include "TarnoGhostButton.h"
#include "TarnoMenuItem.h"
#include "UserBookshelfTableViewCell.h"
#include "Utilities.h"

#include <QApplication>
#include <QDialog>
#include <QDrag>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QTableView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kCheckAllOn = QStringLiteral("menu_button_detailbookshelf_checkbox_checkall_on");
const QString kCheckAllOff = QStringLiteral("menu_button_detailbookshelf_checkbox_checkall_off");

void setPictures(OrvelButton *button, const QString &stem)
{
    button->setNormalImageName(stem + QStringLiteral("_normal"));
    button->setPressedImageName(stem + QStringLiteral("_click"));
    button->setHoverImageName(stem + QStringLiteral("_rollover"));
    button->setFocusedImageName(stem + QStringLiteral("_focus"));
}

void setAllPictures(OrvelButton *button, const QString &name)
{
    button->setNormalImageName(name);
    button->setPressedImageName(name);
    button->setHoverImageName(name);
    button->setFocusedImageName(name);
}

std::shared_ptr<CoreBookInfo> asBook(const std::shared_ptr<CorePurchaseInfo> &info)
{
    return std::dynamic_pointer_cast<CoreBookInfo>(info);
}

QList<std::shared_ptr<CoreBookInfo>> volumesOf(const CoreBookInfo &set)
{
    QList<std::shared_ptr<CoreBookInfo>> list;
    for (const auto &volume : set.setEbookList)
        if (auto book = asBook(volume))
            list.append(book);
    return list;
}

OrvelButton *headButton(QWidget *parent, const char *name, const QString &title = QString())
{
    auto *button = new OrvelButton(parent);
    button->setObjectName(QLatin1String(name));
    if (!title.isEmpty())
        button->setAttributedTitle(title, colorWithHexValue(0xCFD9E3, 1.0));
    return button;
}

// An icon-only button says what it does when the pointer rests on it.
void setTip(QWidget *button, const char *key)
{
    button->setToolTip(Localized::string(QLatin1String(key)));
}

// A head button drawn with an outline, lit by a picture under the pointer.
OrvelButton *ghostButton(QWidget *parent, const char *name, const char *hoverImage)
{
    auto *button = new TarnoGhostButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setTarnoButtonType(5);
    button->setHoverImageName(QLatin1String(hoverImage));
    return button;
}

} // namespace

MyLibraryViewController::MyLibraryViewController(QWidget *parent)
    : QObject(parent), myLibraryProcess(MyLibraryProcess::sharedMyLibraryProcess())
{
    _filterTextList = {QStringLiteral("전체"), QStringLiteral("EPUB"), QStringLiteral("PDF"), QStringLiteral("COMIC"),
                       QStringLiteral("전체"), QStringLiteral("완독 도서"), QStringLiteral("미완독 도서"),
                       QStringLiteral("전체"), QStringLiteral("구매"), QStringLiteral("대여"),
                       QStringLiteral("오르벨클럽"), QStringLiteral("사용자 추가")};
    searchExecutor_ = [](std::function<void()> work) { Dispatch::global(std::move(work)); };
    buildView();
    readFilterData();
}

MyLibraryViewController::~MyLibraryViewController()
{
    ++searchGeneration_;
    tearingDown_ = true; // the view's children go one by one: no filtering meanwhile
    delete _menuController.data();
    dropGridController();
    dropListController();
    delete view_.data();
}

// A content controller goes together with its view.
void MyLibraryViewController::dropGridController()
{
    if (!collecionViewKController_)
        return;
    delete collecionViewKController_->bookshelfCollectionView();
    collecionViewKController_.reset();
}

void MyLibraryViewController::dropListController()
{
    if (!tableViewController_)
        return;
    delete tableViewController_->tableView();
    tableViewController_.reset();
}

// ---- set-up ----------------------------------------------------------------

void MyLibraryViewController::buildView()
{
    view_ = new QWidget;
    view_->setObjectName(QStringLiteral("MyLibraryViewController"));
    auto *columns = new QHBoxLayout(view_);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    buildSidebar(view_);
    columns->addWidget(libraryEditPannel);
    auto *content = new QWidget(view_);
    content->setObjectName(QStringLiteral("contentView"));
    columns->addWidget(content, 1);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    headPannel = new QWidget(content);
    headPannel->setObjectName(QStringLiteral("headPannel"));
    headPannel->setFixedHeight(50);
    headPannel->setAutoFillBackground(true);
    QPalette headPal = headPannel->palette();
    headPal.setColor(QPalette::Window, colorWithHexValue(0x233146, 1.0));
    headPannel->setPalette(headPal);
    auto *head = new QHBoxLayout(headPannel);
    head->setContentsMargins(10, 10, 10, 10);
    contentsTypeButton = ghostButton(headPannel, "contentsTypeButton", "menu_background_select_first");
    readingStatusButton = ghostButton(headPannel, "readingStatusButton", "menu_background_select_middle");
    purchaseTypeButton = ghostButton(headPannel, "purchaseTypeButton", "menu_background_select_last");
    searchButton = ghostButton(headPannel, "searchButton", "menu_backkground_search");
    // The outline draws no picture: the magnifier sits on it, dark while the
    // pointer lights the button.
    new SearchIconOverlay(searchButton);
    changeOrderButton = headButton(headPannel, "changeOrderButton");
    setPictures(changeOrderButton, QStringLiteral("menu_button_order"));
    toggleListButton = headButton(headPannel, "toggleListButton");
    editButton = headButton(headPannel, "editButton");
    setPictures(editButton, QStringLiteral("menu_button_edit"));
    for (OrvelButton *b : {contentsTypeButton, readingStatusButton, purchaseTypeButton})
        b->setFixedSize(110, 30);
    for (OrvelButton *b : {searchButton, changeOrderButton, toggleListButton, editButton})
        b->setFixedSize(30, 30);
    setTip(searchButton, "libraryToolTipSearch");
    setTip(changeOrderButton, "libraryToolTipOrder");
    setTip(editButton, "libraryToolTipEdit");

    searchView = new QWidget(headPannel);
    searchView->setObjectName(QStringLiteral("searchView"));
    auto *searchLayout = new QHBoxLayout(searchView);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    // The field draws no background of its own: it sits on a light strip,
    // on which its placeholder and the typed text read well.
    auto *searchFieldBack = new QWidget(searchView);
    searchFieldBack->setObjectName(QStringLiteral("searchFieldBack"));
    AlertPanelParts::setFill(searchFieldBack, colorWithHexValue(0xCCDAE7, 1.0));
    searchFieldBack->setFixedHeight(30);
    searchFieldBack->setMinimumWidth(310);
    auto *fieldLayout = new QHBoxLayout(searchFieldBack);
    fieldLayout->setContentsMargins(8, 0, 8, 0);
    searchTextField = new QLineEdit(searchFieldBack);
    searchTextField->setObjectName(QStringLiteral("searchTextField"));
    searchTextField->setPlaceholderText(QStringLiteral("도서/출판사/작가 검색"));
    searchTextField->setFrame(false);
    QPalette searchPal = searchTextField->palette();
    searchPal.setColor(QPalette::PlaceholderText, colorWithHexValue(0x3C526B, 1.0));
    searchPal.setColor(QPalette::Base, Qt::transparent);
    searchPal.setColor(QPalette::Text, colorWithHexValue(0x0A1420, 1.0));
    searchPal.setColor(QPalette::Highlight, colorWithHexValue(0x1091F4, 1.0));
    searchPal.setColor(QPalette::HighlightedText, colorWithHexValue(0xFFFFFF, 1.0));
    searchTextField->setPalette(searchPal);
    searchTextField->installEventFilter(this);
    fieldLayout->addWidget(searchTextField);
    searchLayout->addWidget(searchFieldBack, 1);
    searchViewCloseButton = headButton(searchView, "searchViewCloseButton");
    setPictures(searchViewCloseButton, QStringLiteral("menu_button_cancel"));
    searchViewCloseButton->setFixedSize(24, 24);
    setTip(searchViewCloseButton, "libraryToolTipSearchClose");
    searchLayout->addWidget(searchViewCloseButton);
    searchView->hide();

    editBackgroundView = new QWidget(headPannel);
    editBackgroundView->setObjectName(QStringLiteral("editBackgroundView"));
    auto *edit = new QHBoxLayout(editBackgroundView);
    edit->setContentsMargins(0, 0, 0, 0);
    allDeleteCheckButton = headButton(editBackgroundView, "allDeleteCheckButton");
    allDeleteCheckButton->setNormalImageName(kCheckAllOff);
    allDeleteCheckButton->setFixedSize(20, 20);
    allDeleteButton = headButton(editBackgroundView, "allDeleteButton");
    setPictures(allDeleteButton, QStringLiteral("menu_button_detailbookshelf_checkall"));
    selecteDeleteButton = headButton(editBackgroundView, "selecteDeleteButton");
    moveBookButton = headButton(editBackgroundView, "moveBookButton");
    completeButton = headButton(editBackgroundView, "completeButton");
    setPictures(completeButton, QStringLiteral("menu_button_detailbookshelf_completeedit"));
    // Picture buttons have no size of their own: each takes its picture's.
    allDeleteButton->setFixedSize(70, 30);
    selecteDeleteButton->setFixedSize(60, 30);
    moveBookButton->setFixedSize(80, 30);
    completeButton->setFixedSize(60, 30);
    setTip(allDeleteCheckButton, "libraryToolTipSelectAll");
    setTip(allDeleteButton, "libraryToolTipSelectAll");
    setTip(selecteDeleteButton, "libraryToolTipDeleteBooks");
    setTip(moveBookButton, "libraryToolTipMoveBooks");
    setTip(completeButton, "libraryToolTipCompleteEdit");
    for (QWidget *w : {static_cast<QWidget *>(allDeleteCheckButton), static_cast<QWidget *>(allDeleteButton),
                       static_cast<QWidget *>(selecteDeleteButton), static_cast<QWidget *>(moveBookButton),
                       static_cast<QWidget *>(completeButton)})
        edit->addWidget(w);
    editBackgroundView->hide();

    detailBookView = new QWidget(headPannel);
    detailBookView->setObjectName(QStringLiteral("detailBookView"));
    auto *detail = new QHBoxLayout(detailBookView);
    detail->setContentsMargins(0, 0, 0, 0);
    detailBackButton = headButton(detailBookView, "detailBackButton");
    detailBackButton->setNormalImageName(QStringLiteral("menu_button_detailbookshelf_title"));
    detailBackButton->setFixedSize(30, 30);
    setTip(detailBackButton, "libraryToolTipSetBack");
    detailTitleLabel = new QLabel(detailBookView);
    detailTitleLabel->setObjectName(QStringLiteral("detailTitleLabel"));
    detailTitleLabel->setTextFormat(Qt::PlainText); // a set's title comes from the store
    {
        // Light on the dark head panel.
        QPalette palette = detailTitleLabel->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        palette.setColor(QPalette::Text, Qt::white);
        detailTitleLabel->setPalette(palette);
    }
    detail->addWidget(detailBackButton);
    detail->addWidget(detailTitleLabel);
    detailBookView->hide();

    head->addWidget(detailBookView);
    for (QWidget *w : {static_cast<QWidget *>(contentsTypeButton), static_cast<QWidget *>(readingStatusButton),
                       static_cast<QWidget *>(purchaseTypeButton), searchView})
        head->addWidget(w);
    head->addWidget(editBackgroundView);
    head->addStretch(1);
    for (QWidget *w : {static_cast<QWidget *>(searchButton), static_cast<QWidget *>(changeOrderButton),
                       static_cast<QWidget *>(toggleListButton), static_cast<QWidget *>(editButton)})
        head->addWidget(w);
    layout->addWidget(headPannel);

    tableViewHeaderView = new QWidget(content);
    tableViewHeaderView->setObjectName(QStringLiteral("tableViewHeaderView"));
    tableViewHeaderView->setFixedHeight(40);
    tableViewHeaderView->setAutoFillBackground(true);
    QPalette headerPal = tableViewHeaderView->palette();
    headerPal.setColor(QPalette::Window, colorWithHexValue(0x959FB5, 1.0));
    tableViewHeaderView->setPalette(headerPal);
    // The list's column titles, over the columns of its rows.
    static const char *const headerKeys[MyLibraryListTableCellView::kColumnCount] = {
        "libraryListHeaderTitle", "libraryListHeaderAuthor", "libraryListHeaderPublisher", "libraryListHeaderLastRead",
        "libraryListHeaderDownload", "libraryListHeaderSize", "libraryListHeaderPercent"};
    for (int i = 0; i < MyLibraryListTableCellView::kColumnCount; ++i) {
        auto *title = new QLabel(Localized::string(QLatin1String(headerKeys[i])), tableViewHeaderView);
        title->setObjectName(QLatin1String(headerKeys[i]));
        QPalette titlePal = title->palette();
        titlePal.setColor(QPalette::WindowText, colorWithHexValue(0x0A1420, 1.0));
        title->setPalette(titlePal);
        tableViewHeaderTitles_.append(title);
        if (i == 0)
            continue;
        auto *separator = new QWidget(tableViewHeaderView);
        separator->setObjectName(QStringLiteral("tableViewHeaderSeparator%1").arg(i + 1));
        AlertPanelParts::setFill(separator, colorWithHexValue(0x2B394A, 1.0));
        tableViewHeaderSeparators_.append(separator);
    }
    tableViewHeaderView->installEventFilter(this);
    layout->addWidget(tableViewHeaderView);

    bookshelfBaseView = new QWidget(content);
    bookshelfBaseView->setObjectName(QStringLiteral("bookshelfBaseView"));
    bookshelfBaseView->setAutoFillBackground(true);
    QPalette basePal = bookshelfBaseView->palette();
    basePal.setColor(QPalette::Window, colorWithHexValue(0x18222F, 1.0));
    bookshelfBaseView->setPalette(basePal);
    auto *baseLayout = new QVBoxLayout(bookshelfBaseView);
    baseLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bookshelfBaseView, 1);

    // The delete alert sits in a button that covers the screen and takes every click.
    alertBlockBtn = new QPushButton(view_);
    alertBlockBtn->setObjectName(QStringLiteral("alertBlockBtn"));
    alertBlockBtn->setFlat(true);
    alertBlockBtn->hide();
    deleteBookAlert = new QWidget(alertBlockBtn);
    deleteBookAlert->setObjectName(QStringLiteral("deleteBookAlert"));
    // Inside a button the panel would take the button's roles; it draws with
    // its own window colours, light texts on its dark fill.
    deleteBookAlert->setForegroundRole(QPalette::WindowText);
    deleteBookAlert->setBackgroundRole(QPalette::Window);
    deleteBookAlert->setAutoFillBackground(true);
    QPalette alertPal = deleteBookAlert->palette();
    alertPal.setColor(QPalette::Window, colorWithHexValue(0x0E131B, 1.0));
    alertPal.setColor(QPalette::WindowText, colorWithHexValue(0xF5F5F5, 1.0));
    deleteBookAlert->setPalette(alertPal);
    alertTitleLabel = new QLabel(Localized::string(QStringLiteral("appTitle")), deleteBookAlert);
    alertTitleLabel->setGeometry(16, 8, 300, 20);
    alertMessageLabel = new QLabel(QStringLiteral("선택한 책을 삭제하시겠습니까?"), deleteBookAlert);
    alertMessageLabel->setTextFormat(Qt::PlainText);
    alertMessageLabel->setGeometry(16, 50, 358, 40);
    alertConfirmButton = headButton(deleteBookAlert, "alertConfirmButton");
    setPictures(alertConfirmButton, QStringLiteral("gnb_button_deleteoverlay"));
    alertConfirmButton->setGeometry(110, 108, 74, 28);
    alertCancleButton = headButton(deleteBookAlert, "alertCancleButton");
    setPictures(alertCancleButton, QStringLiteral("gnb_button_canceloverlay"));
    alertCancleButton->setFocusedImageName(QStringLiteral("gnb_button_deleteoverlay_focus"));
    alertCancleButton->setGeometry(200, 108, 74, 28);
    alertCloseButton = headButton(deleteBookAlert, "alertCloseButton");
    setPictures(alertCloseButton, QStringLiteral("gnb_button_closeoverlay"));
    alertCloseButton->setGeometry(358, 6, 24, 24);
    setTip(alertConfirmButton, "libraryToolTipDeleteConfirm");
    setTip(alertCancleButton, "libraryToolTipCancel");
    setTip(alertCloseButton, "libraryToolTipClose");

    // Laid over the content while the search field is being edited.
    searchBlockBtn = new QPushButton(bookshelfBaseView);
    searchBlockBtn->setObjectName(QStringLiteral("searchBlockBtn"));
    searchBlockBtn->setFlat(true);
    searchBlockBtn->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    searchBlockBtn->hide();

    buildMoveList();
    buildSearchEmptyBookAlert();

    connect(toggleListButton, &QAbstractButton::clicked, this, &MyLibraryViewController::toggleListType);
    connect(contentsTypeButton, &QAbstractButton::clicked, this, [this] { showContentsTypePopupMenu(contentsTypeButton); });
    connect(readingStatusButton, &QAbstractButton::clicked, this, [this] { showReadingStatusPopupMenu(readingStatusButton); });
    connect(purchaseTypeButton, &QAbstractButton::clicked, this, [this] { showPurchaseTypePopupMenu(purchaseTypeButton); });
    connect(changeOrderButton, &QAbstractButton::clicked, this, [this] { showChangeOrderPopupMenu(changeOrderButton); });
    connect(moveBookButton, &QAbstractButton::clicked, this, [this] { bookShelfMoveMenu(moveBookButton); });
    connect(searchViewCloseButton, &QAbstractButton::clicked, this, &MyLibraryViewController::searchViewClose);
    connect(searchBlockBtn, &QAbstractButton::clicked, this, &MyLibraryViewController::searchBlockHidden);
    connect(detailBackButton, &QAbstractButton::clicked, this, &MyLibraryViewController::detailBack);
    connect(editButton, &QAbstractButton::clicked, this, &MyLibraryViewController::bookShelfEdit);
    connect(completeButton, &QAbstractButton::clicked, this, &MyLibraryViewController::bookShelfComplete);
    connect(selecteDeleteButton, &QAbstractButton::clicked, this, &MyLibraryViewController::bookShelfDelete);
    connect(allDeleteCheckButton, &QAbstractButton::clicked, this, [this] { selectAll(true); });
    connect(allDeleteButton, &QAbstractButton::clicked, this, [this] { selectAll(true); });
    connect(alertConfirmButton, &QAbstractButton::clicked, this, &MyLibraryViewController::onBtnDeleteBookConfirm);
    connect(alertCancleButton, &QAbstractButton::clicked, this, &MyLibraryViewController::onBtnDeleteBookCancel);
    connect(alertCloseButton, &QAbstractButton::clicked, this, &MyLibraryViewController::onBtnDeleteBookCancel);
    connect(searchButton, &QAbstractButton::clicked, this, &MyLibraryViewController::searchViewCall);
    connect(searchTextField, &QLineEdit::textEdited, this, &MyLibraryViewController::controlTextDidChange);
    connect(searchTextField, &QLineEdit::returnPressed, this, &MyLibraryViewController::search);

    listType_ = CoreDataManager::sharedInstance().getMyLibraryViewType() == 1 ? 1 : 0;
    showToggleListPictures();
    setHeaderForListType();
    selectedCell(std::make_shared<MyLibrarySelection>());
    updateBookShelfUI();
    view_->installEventFilter(this); // the sidebar follows the screen's height
}

void MyLibraryViewController::readFilterData()
{
    CoreMyLibraryFilterData &data = CoreDataManager::sharedInstance().getMyLibraryFilterData();
    contentsIndex = data.ContentType();
    readingIndex = data.ReadingType();
    purchaseIndex = data.PurchaseType();
    bookOrderIndex = data.OrderType();
    _downloadOrderType = data.DownloadOrderType();
    _latestReadOrdertType = data.LastestReadOrderType();
    _titleOrderType = data.TitleOrderType();
    _authorOrderType = data.AuthorOrderType();
    _expiredDateOrderType = data.ExpiredDateOrderType();
    if (purchaseIndex == 3 && !isBookClubOffered())
        purchaseIndex = 4;
    updateFilterTitles();
}

void MyLibraryViewController::saveFilterChoices()
{
    auto &manager = CoreDataManager::sharedInstance();
    CoreMyLibraryFilterData &data = manager.getMyLibraryFilterData();
    data.setContentType(contentsIndex);
    data.setReadingType(readingIndex);
    data.setPurchaseType(purchaseIndex);
    data.setOrderType(bookOrderIndex);
    data.setDownloadOrderType(_downloadOrderType);
    data.setLastestReadOrderType(_latestReadOrdertType);
    data.setTitleOrderType(_titleOrderType);
    data.setAuthorOrderType(_authorOrderType);
    data.setExpiredDateOrderType(_expiredDateOrderType);
    manager.saveMyLibraryFilterData();
}

QString MyLibraryViewController::filterTitle(int menu) const
{
    static const char *placeholders[] = {"typecontent", "typeread", "purchasetype"};
    const int value = menu == 0 ? contentsIndex : menu == 1 ? readingIndex : purchaseIndex;
    const int offset = menu == 0 ? 0 : menu == 1 ? 4 : 7;
    if (value == 0)
        return Localized::string(QLatin1String(placeholders[menu]));
    return value + offset < _filterTextList.size() ? _filterTextList.at(value + offset) : QString();
}

void MyLibraryViewController::updateFilterTitles()
{
    contentsTypeButton->setAttributedTitle(filterTitle(0), colorWithHexValue(0xCFD9E3, 1.0));
    readingStatusButton->setAttributedTitle(filterTitle(1), colorWithHexValue(0xCFD9E3, 1.0));
    purchaseTypeButton->setAttributedTitle(filterTitle(2), colorWithHexValue(0xCFD9E3, 1.0));
}

bool MyLibraryViewController::isBookClubOffered() const
{
    auto &manager = CoreDataManager::sharedInstance();
    if (manager.GetRegisteredUsers() <= 0)
        return false;
    const auto user = manager.m_UserList().value(CoreDataManager::StoreAccountId);
    return user && user->isRegistered && user->isBookClubUsed;
}

// ---- loading ---------------------------------------------------------------

void MyLibraryViewController::loadShelf()
{
    // In-memory list work on records the GUI thread owns: it runs here, so
    // nothing else can read the lists while they change.
    myLibraryProcess.initMyLibraryView();
    auto &manager = CoreDataManager::sharedInstance();
    currentBookShelf_ = manager.GetDefaultBookShlef();
    const qint64 index = manager.GetCurrentSelectedShelfIndex();
    Books entries;
    const auto &userShelves = manager.GetUserBookShelfList();
    if (index < 0 || index >= userShelves.size()) {
        selectedUserBookShelfIndex_ = -1;
        if (currentBookShelf_)
            entries = currentBookShelf_->bookList;
    } else {
        selectedUserBookShelfIndex_ = index;
        entries = userShelves.at(index)->books();
    }
    currentBooksArray_ = entries;
    auto node = myLibraryProcess.myLibraryData();
    if (node) {
        node->reset();
    } else {
        node = std::make_shared<MyLibraryProcessStep>();
        myLibraryProcess.setMyLibraryData(node);
    }
    node->add(currentBooksArray_, 0);
}

void MyLibraryViewController::setHeaderForListType()
{
    tableViewHeaderView->setVisible(listType_ != 0);
}

void MyLibraryViewController::leaveModesForNewShelf()
{
    // A new shelf level: the set, the edit panel and the search bar would
    // otherwise act on a chain and a selection that no longer exist.
    if (isSetBookMode_) {
        isSetBookMode_ = false;
        myLibraryProcess.setIsSetMode(false);
        myLibraryProcess.setSetBookInfo(nullptr);
        CoreDataManager::sharedInstance().setCurrentViewSetId(QString(), 0);
        detailBookView->hide();
    }
    if (isEditMode_) {
        allChecked_ = false;
        allDeleteCheckButton->setNormalImageName(kCheckAllOff);
        isEditMode_ = false;
        bookshelfEditButtonToggle(false);
        selectBooksArray_ = std::make_shared<MyLibrarySelection>();
        if (collecionViewKController_)
            collecionViewKController_->editeMode(false);
        if (tableViewController_) {
            tableViewController_->allSelecteMode(false);
            tableViewController_->editeMode(false);
        }
    }
    if (isSearchMode_) {
        isSearchMode_ = false;
        searchView->hide();
        searchTextField->clear();
        for (QWidget *w : {contentsTypeButton, readingStatusButton, purchaseTypeButton})
            w->show();
    }
}

void MyLibraryViewController::doStart()
{
    leaveModesForNewShelf();
    loadShelf();
    FilteringNSortingBooks();
    setHeaderForListType();
    if (listType_ == 0)
        showCollectionView();
    else
        showTableView();
    if (!myBookshelvesButton->isHovering())
        myBookshelvesButton->setPressedImageName(QString());
    reloadShelfTables();
}

void MyLibraryViewController::reloadStart()
{
    const auto openSet = myLibraryProcess.setBookInfo();
    const bool wasInSet = isSetBookMode_;
    loadShelf();
    FilteringNSortingBooks();
    setHeaderForListType();
    if (wasInSet && openSet) {
        // Re-enter the set as the reload has it; a set that went away is left.
        std::shared_ptr<CoreBookInfo> reloaded;
        for (const auto &entry : currentBooksArray_)
            if (entry && entry->uniqueId == openSet->uniqueId)
                reloaded = entry;
        if (reloaded) {
            myLibraryProcess.setSetBookInfo(reloaded);
            setBookList(reloaded);
            reloadShelfTables();
            reportSelectionAgain();
            return;
        }
        isSetBookMode_ = false;
        myLibraryProcess.setIsSetMode(false);
        myLibraryProcess.setSetBookInfo(nullptr);
        detailBookView->hide();
        if (!isEditMode_ && !isSearchMode_)
            for (QWidget *w : {contentsTypeButton, readingStatusButton, purchaseTypeButton})
                w->show();
    }
    if (listType_ != 0 && tableViewController_)
        tableViewController_->reloadData(currentBooksArray_);
    else if (collecionViewKController_)
        collecionViewKController_->reloadData(currentBooksArray_);
    if (!myBookshelvesButton->isHovering())
        myBookshelvesButton->setPressedImageName(QString());
    reloadShelfTables();
    reportSelectionAgain();
}

void MyLibraryViewController::reportSelectionAgain()
{
    // A reload in edit mode empties the grid's selection: the screen's
    // selection and the edit buttons follow it.
    if (!isEditMode_)
        return;
    if (listType_ != 0 && tableViewController_)
        selectedCell(tableViewController_->selectedCellList());
    else
        selectedCell(MyLibrarySelection());
}

void MyLibraryViewController::reloadData()
{
    reloadViewController();
}

// ---- grid or list ----------------------------------------------------------

void MyLibraryViewController::showCollectionView()
{
    CoreDataManager::sharedInstance().saveMyLibraryViewType(0);
    dropListController();
    dropGridController();
    collecionViewKController_ = std::make_unique<MyLibraryKCollectionViewController>(bookshelfBaseView);
    collecionViewKController_->setParent(nullptr); // owned here, not by the view
    bookshelfBaseView->layout()->addWidget(collecionViewKController_->bookshelfCollectionView());
    collecionViewKController_->setDelegate(this);
    if (isEditMode_)
        collecionViewKController_->editeMode(true);
    reloadViewController();
}

void MyLibraryViewController::showTableView()
{
    CoreDataManager::sharedInstance().saveMyLibraryViewType(1);
    dropGridController();
    if (!tableViewController_) {
        tableViewController_ = std::make_unique<MyLibraryTableViewController>(bookshelfBaseView);
        tableViewController_->setParent(nullptr); // owned here, not by the view
        bookshelfBaseView->layout()->addWidget(tableViewController_->tableView());
        tableViewController_->setDelegate(this);
        if (isEditMode_)
            tableViewController_->editeMode(true);
        tableViewController_->tableView()->viewport()->installEventFilter(this);
        layoutListHeader();
    }
    reloadViewController();
}

void MyLibraryViewController::toggleListType()
{
    if (listType_ == 1) {
        listType_ = 0;
        setHeaderForListType();
        showToggleListPictures();
        showCollectionView();
    } else if (listType_ == 0) {
        listType_ = 1;
        setHeaderForListType();
        showToggleListPictures();
        showTableView();
    }
}

void MyLibraryViewController::layoutListHeader()
{
    // The rows are as wide as the list's viewport, which a scroll bar narrows.
    int width = tableViewHeaderView->width();
    if (tableViewController_ && tableViewController_->tableView())
        width = tableViewController_->tableView()->viewport()->width();
    const auto columns = MyLibraryListTableCellView::columns(width);
    const int height = tableViewHeaderView->height();
    for (int i = 0; i < tableViewHeaderTitles_.size(); ++i) {
        const auto &c = columns[size_t(i)];
        // The first column's title stands over the titles, right of the covers.
        const int inset = i == 0 ? 100 : 8;
        tableViewHeaderTitles_[i]->setGeometry(c.x + inset, 0, std::max(0, c.width - inset - 8), height);
        if (i > 0)
            tableViewHeaderSeparators_[i - 1]->setGeometry(c.x, 10, 1, std::max(0, height - 20));
    }
}

void MyLibraryViewController::showToggleListPictures()
{
    // The grid shows the way to the list, the list the way to the grid.
    setPictures(toggleListButton, listType_ == 0 ? QStringLiteral("menu_button_toggle_list")
                                                 : QStringLiteral("menu_button_toggle_grid"));
    setTip(toggleListButton, listType_ == 0 ? "libraryToolTipShowList" : "libraryToolTipShowGrid");
}

void MyLibraryViewController::reloadViewController()
{
    if (collecionViewKController_) {
        if (isSetBookMode_)
            collecionViewKController_->reloadSetListView(currentBooksArray_);
        else
            collecionViewKController_->reloadData(currentBooksArray_);
    }
    if (tableViewController_) {
        if (isSetBookMode_)
            tableViewController_->setListReloadData(currentBooksArray_);
        else
            tableViewController_->reloadData(currentBooksArray_);
    }
}

// ---- sets ------------------------------------------------------------------

void MyLibraryViewController::setBookList(const std::shared_ptr<CoreBookInfo> &set)
{
    if (!set)
        return;
    const Books volumes = volumesOf(*set);
    if (const auto node = myLibraryProcess.myLibraryData()) {
        node->addNext(volumes, 3);
        if (node->next())
            myLibraryProcess.setMyLibraryData(node->next());
    }
    currentBooksArray_ = volumes;
    isSetBookMode_ = true;
    myLibraryProcess.setIsSetMode(true);
    if (isSearchMode_)
        searchView->hide();
    for (QWidget *w : {searchButton, contentsTypeButton, readingStatusButton, purchaseTypeButton})
        w->hide();
    detailBookView->show();
    detailTitleLabel->setText(set->title);
    // No filter inside a set; the volumes follow the current order.
    FilteringNSortingBooks();
    if (listType_ == 1 && tableViewController_)
        tableViewController_->setListReloadData(currentBooksArray_);
    else if (collecionViewKController_)
        collecionViewKController_->reloadSetListView(currentBooksArray_);
}

void MyLibraryViewController::detailBack()
{
    CoreDataManager::sharedInstance().setCurrentViewSetId(QString(), 0);
    currentBooksArray_.clear();
    isSetBookMode_ = false;
    myLibraryProcess.setIsSetMode(false);
    auto node = myLibraryProcess.myLibraryData();
    if (node && node->prev()) {
        node = node->prev();
        myLibraryProcess.setMyLibraryData(node);
        node->clearNext();
        if (node->data())
            currentBooksArray_ = *node->data();
        FilteringNSortingBooks();
    } else {
        // Nothing to step back to: show the shelf again.
        loadShelf();
        FilteringNSortingBooks();
    }
    if (isSearchMode_)
        searchView->show();
    else if (!isEditMode_)
        for (QWidget *w : {contentsTypeButton, readingStatusButton, purchaseTypeButton})
            w->show();
    searchButton->setVisible(!isEditMode_);
    detailBookView->hide();
    reloadViewController();
}

// ---- keys ------------------------------------------------------------------

void MyLibraryViewController::keyDown(QKeyEvent *event)
{
    if (!event)
        return;
    const bool commandA = event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_A;
    handleKey(KeyCodes::keyCode(event), commandA);
}

void MyLibraryViewController::keyEvent(const QString &key)
{
    if (key == QLatin1String("ESC"))
        handleKey(KeyCodes::Escape, false);
    else if (key == QLatin1String("DELETE"))
        handleKey(KeyCodes::Delete, false);
    else if (key == QLatin1String("ALLSELECT"))
        handleKey(KeyCodes::Unknown, true);
}

void MyLibraryViewController::handleKey(int keyCode, bool commandA)
{
    if (checkAlertsKeyEvent(keyCode))
        return;
    if (isEditMode_) {
        if (commandA)
            toggleAllCheckButton(false);
        else if (keyCode == KeyCodes::Escape)
            bookShelfComplete();
        else if (keyCode == KeyCodes::Delete)
            bookShelfDelete();
        return;
    }
    if (keyCode == KeyCodes::Escape) {
        if (collecionViewKController_)
            collecionViewKController_->disSelect();
        if (tableViewController_)
            tableViewController_->disSelect();
    }
}

bool MyLibraryViewController::checkAlertsKeyEvent(int keyCode)
{
    if (currentOpenAlert_ == 1) {
        deleteBookAlertKeyEvent(keyCode);
        return true;
    }
    if (currentOpenAlert_ == 2) {
        searchEmptyAlertKeyEvent(keyCode);
        return true;
    }
    return false;
}

void MyLibraryViewController::searchEmptyAlertKeyEvent(int keyCode)
{
    if (keyCode == KeyCodes::Return || keyCode == KeyCodes::Space || keyCode == KeyCodes::Escape ||
        keyCode == KeyCodes::KeypadEnter)
        searchEmptyAlertClose();
}

// ---- edit mode -------------------------------------------------------------

void MyLibraryViewController::bookShelfEdit()
{
    isEditMode_ = true;
    bookshelfEditButtonToggle(true);
    selectedCell(std::make_shared<MyLibrarySelection>());
    if (collecionViewKController_)
        collecionViewKController_->editeMode(true);
    if (tableViewController_)
        tableViewController_->editeMode(true);
}

void MyLibraryViewController::bookShelfComplete()
{
    selectAll(false);
    isEditMode_ = false;
    bookshelfEditButtonToggle(false);
    if (selectBooksArray_)
        selectBooksArray_->clear();
    if (collecionViewKController_)
        collecionViewKController_->editeMode(false);
    if (tableViewController_)
        tableViewController_->editeMode(false);
    reloadViewController();
}

void MyLibraryViewController::bookshelfEditButtonToggle(bool on)
{
    if (on) {
        for (QWidget *w : {contentsTypeButton, readingStatusButton, purchaseTypeButton, toggleListButton,
                           changeOrderButton, searchButton, editButton})
            w->hide();
        searchTextField->clear();
        searchView->hide();
        for (QWidget *w : {editBackgroundView, static_cast<QWidget *>(allDeleteCheckButton),
                           static_cast<QWidget *>(allDeleteButton), static_cast<QWidget *>(selecteDeleteButton),
                           static_cast<QWidget *>(completeButton)})
            w->show();
        detailBookView->hide();
    } else {
        for (QWidget *w : {editButton, toggleListButton, changeOrderButton})
            w->show();
        editBackgroundView->hide();
        if (isSetBookMode_) {
            detailBookView->show();
        } else {
            for (QWidget *w : {contentsTypeButton, readingStatusButton, purchaseTypeButton, searchButton})
                w->show();
            searchTextField->clear();
            searchView->hide();
        }
    }
    isEditMode_ = on;
}

void MyLibraryViewController::selectedCell(const QList<std::shared_ptr<CoreBookInfo>> &entries)
{
    selectedCell(std::make_shared<MyLibrarySelection>(entries));
}

void MyLibraryViewController::selectedCell(const std::shared_ptr<MyLibrarySelection> &entries)
{
    selectBooksArray_ = entries ? entries : std::make_shared<MyLibrarySelection>();
    moveBookButton->hide();
    const bool any = !selectBooksArray_->isEmpty();
    if (!isSetBookMode_) {
        moveBookButton->setVisible(isEditMode_);
        moveBookButton->setEnabled(any);
        if (any)
            setPictures(moveBookButton, QStringLiteral("mybookshelf_button_movebooks"));
        else
            setAllPictures(moveBookButton, QStringLiteral("mybookshelf_button_movebooks_off"));
    }
    if (!any) {
        isBookShelfButtonClick_ = false;
        moveBookshelfViewBase->hide();
    }
    selecteDeleteButton->setEnabled(any);
    if (any)
        setPictures(selecteDeleteButton, QStringLiteral("menu_button_detailbookshelf_deletebooks"));
    else
        setAllPictures(selecteDeleteButton, QStringLiteral("menu_button_detailbookshelf_deletebooks_off"));
}

void MyLibraryViewController::toggleAllCheckButton(bool forceOff)
{
    allChecked_ = !allChecked_ && !forceOff;
    allDeleteCheckButton->setNormalImageName(allChecked_ ? kCheckAllOn : kCheckAllOff);
    if (collecionViewKController_)
        collecionViewKController_->allSelecteMode(allChecked_);
    if (tableViewController_) {
        tableViewController_->allSelecteMode(allChecked_);
        if (isSetBookMode_)
            tableViewController_->setListReloadData(currentBooksArray_);
        else
            tableViewController_->reloadData(currentBooksArray_);
    }
}

void MyLibraryViewController::selectAll(bool fromControl)
{
    toggleAllCheckButton(!fromControl);
}

// ---- deletion --------------------------------------------------------------

qint64 MyLibraryViewController::deletionCount(const MyLibrarySelection &selection)
{
    qint64 count = 0;
    for (const auto &entry : selection) {
        if (!entry)
            continue;
        // A set whose volume list is empty still stands for one entry.
        count += entry->isGroupRoot() ? std::max<qint64>(1, entry->setEbookList.size()) : 1;
    }
    return count;
}

QString MyLibraryViewController::deletionMessage(qint64 count)
{
    return count <= 1 ? QStringLiteral("선택한 책을 삭제하시겠습니까?")
                      : QStringLiteral("선택한 %1권을 삭제하시겠습니까?").arg(count);
}

void MyLibraryViewController::bookShelfDelete()
{
    if (!selectBooksArray_ || selectBooksArray_->isEmpty())
        return;
    alertTitleLabel->setText(Localized::string(QStringLiteral("appTitle")));
    showDeleteAlert(deletionMessage(deletionCount(*selectBooksArray_)));
}

void MyLibraryViewController::deleteBookMyLibraryKCollectionViewController(const std::shared_ptr<CoreBookInfo> &book,
                                                                           MyLibraryKCollectionViewController *)
{
    selectBooksArray_ = std::make_shared<MyLibrarySelection>(MyLibrarySelection{book});
    isDeleteMode_ = true;
    showDeleteAlert(QStringLiteral("선택한 책을 삭제하시겠습니까?"));
}

void MyLibraryViewController::deleteBookMyLibraryTableViewController(const std::shared_ptr<CoreBookInfo> &book,
                                                                     MyLibraryTableViewController *)
{
    selectBooksArray_ = std::make_shared<MyLibrarySelection>(MyLibrarySelection{book});
    isDeleteMode_ = true;
    showDeleteAlert(QStringLiteral("선택한 책을 삭제하시겠습니까?"));
}

void MyLibraryViewController::showDeleteAlert(const QString &message)
{
    alertMessageLabel->setText(message);
    alertBlockBtn->setGeometry(view_->rect());
    alertBlockBtn->show();
    alertBlockBtn->raise();
    deleteBookAlert->setGeometry(alertBlockBtn->width() / 2 - 190, alertBlockBtn->height() / 2 - 75, 390, 154);
    deleteBookAlert->show();
    currentOpenAlert_ = 1;
}

void MyLibraryViewController::closeDeleteAlert()
{
    alertBlockBtn->hide();
    setContentsLoadingUI(false);
    currentOpenAlert_ = 0;
}

void MyLibraryViewController::onBtnDeleteBookCancel()
{
    closeDeleteAlert();
    if (!isEditMode_) {
        isDeleteMode_ = false;
        selectBooksArray_ = std::make_shared<MyLibrarySelection>();
    }
}

std::shared_ptr<CoreBookInfo> MyLibraryViewController::shownEntry(const QString &uniqueId) const
{
    for (const auto &entry : currentBooksArray_)
        if (entry && entry->uniqueId == uniqueId)
            return entry;
    return nullptr;
}

void MyLibraryViewController::onBtnDeleteBookConfirm()
{
    setContentsLoadingUI(true);
    if ((isEditMode_ || isDeleteMode_) && selectBooksArray_) {
        auto &manager = CoreDataManager::sharedInstance();
        const MyLibrarySelection chosen = *selectBooksArray_; // the controllers' list may change meanwhile
        for (const auto &picked : chosen) {
            if (!picked)
                continue;
            // Only what the reader still sees is deleted.
            const auto entry = shownEntry(picked->uniqueId);
            if (!entry)
                continue;
            const auto node = myLibraryProcess.myLibraryData();
            if (!entry->parentCode.isEmpty()) {
                const auto set = manager.m_BookList().value(entry->parentCode);
                if (set && set->setEbookList.size() == 1) {
                    if (node)
                        node->removeItem(set);
                    currentBooksArray_.removeAll(set);
                }
            }
            manager.DeleteBookData(entry);
            currentBooksArray_.removeAll(entry);
            if (node)
                node->removeItem(entry);
        }
    }
    const bool wasEditing = isEditMode_;
    if (!currentBooksArray_.isEmpty()) {
        if (wasEditing)
            bookShelfEdit();
        reloadViewController();
    } else {
        if (isSetBookMode_) {
            isSetBookMode_ = false;
            myLibraryProcess.setIsSetMode(false);
            detailBack();
        }
        bookShelfComplete();
    }
    isDeleteMode_ = false;
    reloadShelfTables();
    closeDeleteAlert();
}

void MyLibraryViewController::deleteBookAlertKeyEvent(int keyCode)
{
    if (keyCode == KeyCodes::Return || keyCode == KeyCodes::Space || keyCode == KeyCodes::KeypadEnter)
        onBtnDeleteBookConfirm();
    else if (keyCode == KeyCodes::Escape)
        onBtnDeleteBookCancel();
}

void MyLibraryViewController::setContentsLoadingUI(bool on)
{
    if (on) {
        if (!orvelIndicatorView_) {
            orvelIndicatorView_ = new OrvelIndicatorView(view_);
            orvelIndicatorView_->setCenterPostion(QPointF(view_->width() / 2.0, view_->height() / 2.0));
        }
        orvelIndicatorView_->startAnimation();
        return;
    }
    if (orvelIndicatorView_) {
        orvelIndicatorView_->removeOrvelIndicatorView();
        orvelIndicatorView_ = nullptr;
    }
}

// ---- filtering and sorting -------------------------------------------------

bool MyLibraryViewController::filterMenuSelected(qint64 menu, qint64 index, const CoreBookInfo &book)
{
    if (index == 0 && menu >= 0 && menu <= 2) {
        // The placeholder title stands for "all".
        static const char *placeholders[] = {"typecontent", "typeread", "purchasetype"};
        OrvelButton *button = menu == 0 ? contentsTypeButton : menu == 1 ? readingStatusButton : purchaseTypeButton;
        const QString title = menu == 1 ? QStringLiteral("독서 형태") : Localized::string(QLatin1String(placeholders[menu]));
        if (button)
            button->setAttributedTitle(title, colorWithHexValue(0xCFD9E3, 1.0));
        return true;
    }
    switch (menu) {
    case 0:
        return (index == 1 && book.isEpub()) || (index == 2 && book.isPDF()) || (index == 3 && book.isComic());
    case 1:
        return (index == 1 && book.finishRead == 1) || (index == 2 && book.finishRead != 1);
    case 2:
        return index >= 1 && index <= 4 && book.saleType == index;
    default:
        return false;
    }
}

QDateTime MyLibraryViewController::setBooklastReadDate(const CoreBookInfo &item) const
{
    // Parsed once: this runs for every entry of every sort pass.
    static const QDateTime neverRead = Utilities::dateFromString(QStringLiteral("1000-07-28 16:04:57"));
    const auto dateOf = [](const CoreBookInfo &book) {
        return book.lastReadDateStr.isEmpty() ? neverRead : Utilities::dateFromString(book.lastReadDateStr);
    };
    // The first volume's date is read from its text, the others' as held.
    QDateTime date;
    bool first = true;
    for (const auto &entry : item.setEbookList) {
        const auto volume = asBook(entry);
        if (!volume)
            continue;
        if (first) {
            date = dateOf(*volume);
            first = false;
            continue;
        }
        const QDateTime own = volume->lastReadDateStr.isEmpty() ? neverRead : volume->lastReadDate;
        if (date > own)
            date = own;
    }
    return first ? dateOf(item) : date;
}

qint64 MyLibraryViewController::compareRentEndDate(const CoreBookInfo &a, const CoreBookInfo &b)
{
    const bool hasA = !a.rentEndDateStr.isEmpty();
    const bool hasB = !b.rentEndDateStr.isEmpty();
    if (hasA && hasB)
        return a.rentEndDate < b.rentEndDate ? -1 : (b.rentEndDate < a.rentEndDate ? 1 : 0);
    if (hasA)
        return -1;
    if (hasB)
        return 1;
    return 0;
}

void MyLibraryViewController::FilteringNSortingBooks()
{
    filterBooksArray_.clear();
    const Books copy = currentBooksArray_;
    Books passing;
    passing.reserve(copy.size());
    // A menu left at "all" passes every book and puts its placeholder title
    // on its button; the title is the same for every book, so it is put once.
    bool placeholdersShown = false;
    const auto passes = [&](const CoreBookInfo &book) {
        const auto selected = [&](qint64 menu, qint64 index) {
            return (index == 0 && placeholdersShown) || filterMenuSelected(menu, index, book);
        };
        const bool a = selected(0, contentsIndex);
        const bool b = selected(1, readingIndex);
        const bool c = selected(2, purchaseIndex);
        placeholdersShown = true;
        return a && b && c;
    };
    for (const auto &item : copy) {
        if (!item)
            continue;
        if (isSetBookMode_) {
            passing.append(item);
            continue;
        }
        bool hasVolumes = false;
        bool anyPasses = false;
        for (const auto &entry : item->setEbookList) {
            const auto *volume = dynamic_cast<const CoreBookInfo *>(entry.get());
            if (!volume)
                continue;
            hasVolumes = true;
            if (passes(*volume)) {
                anyPasses = true;
                break;
            }
        }
        if (hasVolumes ? anyPasses : passes(*item))
            passing.append(item);
    }

    const int key = bookOrderIndex;
    // The sorted order of the list as places in it; empty when the key
    // leaves the list as it is.
    const auto sortedOrder = [this, key](const Books &list, bool volumes) {
        std::vector<int> order;
        if (key < 0 || key > 4 || (volumes && key == 4) || list.size() < 2)
            return order;
        // Each entry's key is computed once; the sort moves small indexes,
        // not the entries and their keys.
        const qsizetype count = list.size();
        std::vector<QDateTime> dates;
        CaseInsensitiveKeys texts;
        if (key == 0 || key == 1)
            dates.reserve(size_t(count));
        else if (key == 2 || key == 3)
            texts.reserve(count, count * 12);
        for (const auto &entry : list) {
            if (key == 0)
                dates.push_back(entry->downloadDate);
            else if (key == 1)
                dates.push_back(setBooklastReadDate(*entry));
            else if (key == 2)
                texts.append(entry->title);
            else if (key == 3)
                texts.append(entry->authorName);
        }
        const int direction = key == 0   ? _downloadOrderType
                              : key == 1 ? _latestReadOrdertType
                              : key == 2 ? _titleOrderType
                              : key == 3 ? _authorOrderType
                                         : _expiredDateOrderType;
        const auto compare = [&](int a, int b) -> int {
            if (key == 0 || key == 1) {
                const QDateTime &x = dates[size_t(a)];
                const QDateTime &y = dates[size_t(b)];
                return x < y ? -1 : (y < x ? 1 : 0);
            }
            if (key == 2 || key == 3)
                return texts.compare(a, b);
            return int(compareRentEndDate(*list.at(a), *list.at(b)));
        };
        order.resize(size_t(count));
        for (int i = 0; i < int(count); ++i)
            order[size_t(i)] = i;
        std::stable_sort(order.begin(), order.end(), [&compare, direction](int a, int b) {
            return direction == 1 ? compare(b, a) < 0 : compare(a, b) < 0;
        });
        return order;
    };
    std::vector<int> order = sortedOrder(passing, false);

    // The volumes of each set, sorted in the record's own list. The sets are
    // taken in the order they came (the nearest to how they lie in memory);
    // each set's volumes are sorted on their own, so the order of the sets
    // does not matter.
    for (const auto &entry : std::as_const(passing)) {
        if (!entry->isGroupRoot() || entry->setEbookList.size() < 2)
            continue;
        const Books volumes = volumesOf(*entry);
        const std::vector<int> volumeOrder = sortedOrder(volumes, true);
        const bool reordered = !std::is_sorted(volumeOrder.begin(), volumeOrder.end());
        // Keys 0 to 3 write the volumes back (entries that are not books
        // left out); the list is written only when that changes it, so an
        // order already sorted (every pass after the first) stays untouched.
        if (key < 0 || key > 3 || (!reordered && volumes.size() == entry->setEbookList.size()))
            continue;
        entry->setEbookList.clear();
        for (qsizetype i = 0; i < volumes.size(); ++i)
            entry->setEbookList.append(volumes.at(volumeOrder.empty() ? i : volumeOrder[size_t(i)]));
    }

    if (order.empty()) {
        order.resize(size_t(passing.size()));
        for (int i = 0; i < int(passing.size()); ++i)
            order[size_t(i)] = i;
    }
    Books sorted;
    sorted.reserve(passing.size());
    // Moved, not copied: the entries' counts stay untouched.
    for (const int i : order)
        sorted.append(std::move(passing[i]));
    currentBooksArray_ = std::move(sorted);
    filterBooksArray_.clear();
    lastPassOrder_ = std::move(order);
}

void MyLibraryViewController::sortMenuSelected(qint64 index)
{
    if (index == 6 || index == 7) {
        const bool first = index == 6;
        switch (bookOrderIndex) {
        case 0: _downloadOrderType = first ? 1 : 0; break;
        case 1: _latestReadOrdertType = first ? 1 : 0; break;
        case 2: _titleOrderType = first ? 0 : 1; break;
        case 3: _authorOrderType = first ? 0 : 1; break;
        case 4: _expiredDateOrderType = first ? 0 : 1; break;
        default: break;
        }
    } else if (index != 5) {
        // Item 5 is the separator: it chooses nothing.
        bookOrderIndex = int(index);
    }
    saveFilterChoices();
}

void MyLibraryViewController::menuItemSelectedAtIndex(int menu, qint64 index, const QString &itemTitle)
{
    switch (menu) {
    case 0:
        contentsIndex = int(index);
        break;
    case 1:
        readingIndex = int(index);
        break;
    case 2:
        purchaseIndex = int(!isBookClubOffered() && index == 3 ? 4 : index);
        break;
    case 3:
        sortMenuSelected(index);
        break;
    default:
        break;
    }
    if (menu >= 0 && menu <= 2) {
        saveFilterChoices();
        updateFilterTitles();
        // The chosen item's own title; the pass below puts the placeholder
        // back on a button whose filter is "all".
        OrvelButton *owner = menu == 0 ? contentsTypeButton : menu == 1 ? readingStatusButton : purchaseTypeButton;
        if (!itemTitle.isNull())
            owner->setAttributedTitle(itemTitle, colorWithHexValue(0xCFD9E3, 1.0));
    }
    if (const auto node = myLibraryProcess.myLibraryData(); node && node->data())
        currentBooksArray_ = *node->data();
    FilteringNSortingBooks();
    reloadViewController();
}

// ---- search ----------------------------------------------------------------

void MyLibraryViewController::searchViewCall()
{
    isSearchMode_ = true;
    searchBlockBtn->setGeometry(bookshelfBaseView->rect());
    searchBlockBtn->show();
    searchBlockBtn->raise();
    for (QWidget *w : {contentsTypeButton, readingStatusButton, purchaseTypeButton})
        w->hide();
    searchView->show();
    searchTextField->setFocus();
}

void MyLibraryViewController::searchViewClose()
{
    ++searchGeneration_; // a pass still running shows nothing
    isSearchMode_ = false;
    searchBlockBtn->hide();
    for (QWidget *w : {contentsTypeButton, readingStatusButton, purchaseTypeButton})
        w->show();
    searchView->hide();
    searchTextField->clear();
    auto node = myLibraryProcess.myLibraryData();
    if (node && node->step() == 2 && node->prev()) {
        node = node->prev();
        myLibraryProcess.setMyLibraryData(node);
        node->clearNext();
    }
    currentBooksArray_.clear();
    if (node && node->data())
        currentBooksArray_ = *node->data();
    FilteringNSortingBooks();
    setHeaderForListType();
    if (listType_ == 0 && collecionViewKController_)
        collecionViewKController_->reloadData(currentBooksArray_);
    else if (tableViewController_)
        tableViewController_->reloadData(currentBooksArray_);
}

void MyLibraryViewController::controlTextDidChange(const QString &text)
{
    const QString keyword = text.trimmed().toLower();
    if (keyword.isEmpty())
        return;
    runSearch(keyword, false);
}

void MyLibraryViewController::search()
{
    searchBlockBtn->setGeometry(bookshelfBaseView->rect());
    searchBlockBtn->show();
    searchBlockBtn->raise();
    const QString keyword = searchTextField->text().trimmed().toLower();
    if (keyword.isEmpty())
        return;
    setContentsLoadingUI(true);
    runSearch(keyword, true);
}

void MyLibraryViewController::runSearch(const QString &keyword, bool explicitSearch)
{
    auto node = myLibraryProcess.myLibraryData();
    if (node && node->step() == 2 && node->prev()) {
        node = node->prev();
        myLibraryProcess.setMyLibraryData(node);
        node->clearNext();
    }
    currentBooksArray_.clear();
    if (node && node->data())
        currentBooksArray_ = *node->data();
    FilteringNSortingBooks();

    // The matching works on texts taken here; the worker sees no record. The
    // texts of all entries lie in one list, each entry's after the previous
    // entry's: its own title, author and publisher, then its volumes'. The
    // entries are taken in the order they had before the pass sorted them,
    // which is nearer to how they lie in memory than the sorted order; the
    // matches are collected in the order on screen all the same. The texts
    // are brought to composed form by the worker, just before they are
    // searched.
    struct Snapshot {
        QList<QString> texts;
        std::vector<qsizetype> ends; // one past each entry's last text
        std::vector<int> shownFrom;  // for each item on screen, its entry
    };
    auto snapshot = std::make_shared<Snapshot>();
    const qsizetype count = currentBooksArray_.size();
    snapshot->texts.reserve(count * 3);
    snapshot->ends.reserve(size_t(count));
    snapshot->shownFrom = lastPassOrder_;
    std::vector<const CoreBookInfo *> unsorted(static_cast<size_t>(count));
    for (qsizetype i = 0; i < count; ++i)
        unsorted[size_t(snapshot->shownFrom[size_t(i)])] = currentBooksArray_.at(i).get();
    const auto take = [&texts = snapshot->texts](const CoreBookInfo &book) {
        texts.append(book.title);
        texts.append(book.authorName);
        texts.append(book.publishingName);
    };
    for (const CoreBookInfo *entry : unsorted) {
        take(*entry);
        if (entry->isGroupRoot())
            for (const auto &volume : entry->setEbookList)
                if (const auto *book = dynamic_cast<const CoreBookInfo *>(volume.get()))
                    take(*book);
        snapshot->ends.push_back(snapshot->texts.size());
    }
    const QString needle = keyword.normalized(QString::NormalizationForm_C);
    const Books shown = currentBooksArray_;
    const quint64 generation = ++searchGeneration_;
    QPointer<MyLibraryViewController> self(this);
    searchExecutor_([self, snapshot, needle, shown, generation, explicitSearch] {
        std::vector<char> matched(snapshot->ends.size(), 0);
        qsizetype text = 0;
        for (size_t i = 0; i < snapshot->ends.size(); ++i) {
            const qsizetype end = snapshot->ends[i];
            for (; text < end; ++text) {
                const QString &own = snapshot->texts.at(text);
                const bool hit = CaseInsensitiveKeys::plainlyComposed(own)
                                     ? own.contains(needle, Qt::CaseInsensitive)
                                     : CaseInsensitiveKeys::composed(own).contains(needle, Qt::CaseInsensitive);
                if (hit) {
                    matched[i] = 1;
                    break;
                }
            }
            text = end;
        }
        QList<qsizetype> hits;
        for (size_t i = 0; i < snapshot->shownFrom.size(); ++i)
            if (matched[size_t(snapshot->shownFrom[i])])
                hits.append(qsizetype(i));
        Dispatch::main([self, hits, shown, generation, explicitSearch] {
            // Only the last pass started shows its result.
            if (!self || generation != self->searchGeneration_)
                return;
            Books matches;
            for (qsizetype i : hits)
                matches.append(shown.at(i));
            if (const auto node = self->myLibraryProcess.myLibraryData()) {
                node->addNext(matches, 2);
                if (node->next())
                    self->myLibraryProcess.setMyLibraryData(node->next());
            }
            self->currentBooksArray_ = matches;
            self->reloadViewController();
            self->setContentsLoadingUI(false);
            if (explicitSearch && matches.isEmpty() && self->isSearchMode_)
                self->showOneLinePanel(QStringLiteral("검색 결과가 없습니다."));
        });
    });
}


void MyLibraryViewController::searchBlockHidden()
{
    if (QWidget *focused = QApplication::focusWidget(); focused && view_ && view_->isAncestorOf(focused))
        focused->clearFocus();
    searchBlockBtn->hide();
}

// ---- the one-line panel ----------------------------------------------------

void MyLibraryViewController::buildSearchEmptyBookAlert()
{
    searchEmptyBookAlert = new QDialog(view_, Qt::FramelessWindowHint | Qt::Dialog);
    searchEmptyBookAlert->setObjectName(QStringLiteral("searchEmptyBookAlert"));
    searchEmptyBookAlert->setFixedSize(390, 154);
    AlertPanelParts::setFill(searchEmptyBookAlert, colorWithHexValue(0x0E131B, 1.0));
    searchEmptyBookAlert->installEventFilter(this);
    auto *panel = new QWidget(searchEmptyBookAlert);
    panel->setGeometry(1, 1, 388, 152);
    AlertPanelParts::setFill(panel, colorWithHexValue(0x000000, 1.0));
    searchEmptyAlertTitleView = new QWidget(panel);
    searchEmptyAlertTitleView->setGeometry(0, 0, 388, 36);
    AlertPanelParts::setFill(searchEmptyAlertTitleView, colorWithHexValue(0x282E38, 1.0));
    QLabel *title = AlertPanelParts::plainLabel(searchEmptyAlertTitleView, 13, QColor(Qt::white));
    title->setGeometry(14, 0, 300, 36);
    title->setText(Localized::string(QStringLiteral("appTitle")));
    searchEmptyAlertCloseButton = headButton(searchEmptyAlertTitleView, "searchEmptyAlertCloseButton");
    setPictures(searchEmptyAlertCloseButton, QStringLiteral("gnb_button_closeoverlay"));
    searchEmptyAlertCloseButton->setGeometry(356, 6, 24, 24);
    searchEmptyAlertBackGroundView = new QWidget(panel);
    searchEmptyAlertBackGroundView->setGeometry(0, 36, 388, 116);
    AlertPanelParts::setFill(searchEmptyAlertBackGroundView, QColor(Qt::white));
    searchEmptyBookAlertTextFld = AlertPanelParts::plainLabel(searchEmptyAlertBackGroundView, 13,
                                                              colorWithHexValue(0x282E38, 1.0));
    searchEmptyBookAlertTextFld->setObjectName(QStringLiteral("searchEmptyBookAlertTextFld"));
    searchEmptyBookAlertTextFld->setGeometry(0, 12, 388, 40);
    searchEmptyBookAlertTextFld->setAlignment(Qt::AlignCenter);
    searchEmptyAlertSeperatorView = new QWidget(searchEmptyAlertBackGroundView);
    searchEmptyAlertSeperatorView->setGeometry(0, 62, 388, 1);
    AlertPanelParts::setFill(searchEmptyAlertSeperatorView, colorWithHexValue(0x9DAEBF, 1.0));
    searchEmptyAlertConfirmButton = headButton(searchEmptyAlertBackGroundView, "searchEmptyAlertConfirmButton");
    setPictures(searchEmptyAlertConfirmButton, QStringLiteral("gnb_button_confirmoverlay"));
    searchEmptyAlertConfirmButton->setGeometry(144, 72, 100, 34);
    connect(searchEmptyAlertCloseButton, &QAbstractButton::clicked, this, &MyLibraryViewController::searchEmptyAlertClose);
    connect(searchEmptyAlertConfirmButton, &QAbstractButton::clicked, this,
            &MyLibraryViewController::searchEmptyAlertClose);
}

void MyLibraryViewController::showOneLinePanel(const QString &message)
{
    searchEmptyBookAlertTextFld->setText(message);
    currentOpenAlert_ = 2;
    QPointer<MyLibraryViewController> self(this);
    ModalService::shared().runModal(*searchEmptyBookAlert);
    if (!self)
        return;
    searchEmptyBookAlert->hide();
    currentOpenAlert_ = 0; // also when the window was closed some other way
}

void MyLibraryViewController::searchEmptyAlertClose()
{
    currentOpenAlert_ = 0;
    searchTextField->setFocus();
    searchEmptyBookAlert->done(QDialog::Accepted);
}

void MyLibraryViewController::addUserBookShelfEmptyAlertClose()
{
    bookshelfAddTitleTextField->setFocus();
    searchEmptyBookAlert->done(QDialog::Accepted);
    currentOpenAlert_ = 0;
}

// ---- filter and order menus ------------------------------------------------

void MyLibraryViewController::openMenu(TarnoMenuController *menu, QWidget *sender)
{
    (void)sender;
    if (_menuController)
        _menuController->deleteLater();
    _menuController = menu;
    if (menu)
        menu->setDelegate(this);
}

TarnoMenuController *MyLibraryViewController::openFilterMenu(QWidget *sender, const QList<int> &items, int index,
                                                             OrvelButton *button, const QString &placeholderKey)
{
    auto *menu = TarnoMenuController::initWithNibName(QStringLiteral("TarnoMenuController"), view_, sender, false);
    openMenu(menu, sender);
    if (!menu)
        return nullptr;
    for (int i : items)
        menu->addMenuItem(_filterTextList.at(i));
    if (index == 0)
        button->setAttributedTitle(Localized::string(placeholderKey), colorWithHexValue(0xCFD9E3, 1.0));
    return menu;
}

void MyLibraryViewController::showContentsTypePopupMenu(QWidget *sender)
{
    if (auto *menu = openFilterMenu(sender, {0, 1, 2, 3}, contentsIndex, contentsTypeButton, QStringLiteral("typecontent")))
        menu->selectItemAtIndex(contentsIndex);
}

void MyLibraryViewController::showReadingStatusPopupMenu(QWidget *sender)
{
    if (auto *menu = openFilterMenu(sender, {4, 5, 6}, readingIndex, readingStatusButton, QStringLiteral("typeread")))
        menu->selectItemAtIndex(readingIndex);
}

void MyLibraryViewController::showPurchaseTypePopupMenu(QWidget *sender)
{
    const bool bookClub = isBookClubOffered();
    QList<int> items{7, 8, 9};
    if (bookClub)
        items.append(10);
    items.append(11);
    auto *menu = openFilterMenu(sender, items, purchaseIndex, purchaseTypeButton, QStringLiteral("purchasetype"));
    if (!menu)
        return;
    // Without the book-club item "added by the reader" is the fourth item.
    menu->selectItemAtIndex(!bookClub && purchaseIndex == 4 ? 3 : purchaseIndex);
}

void MyLibraryViewController::showChangeOrderPopupMenu(QWidget *sender)
{
    auto *menu = DarkTarnoMenuController::initWithNibName(QStringLiteral("DarkTarnoMenuController"), view_, sender,
                                                          false);
    openMenu(menu, sender);
    if (!menu)
        return;
    for (const char *title : {"다운로드 순", "최근 읽기 순", "제목 순", "작가 순", "대여 기간 남은 순"})
        menu->addMenuItem(QString::fromUtf8(title));
    menu->selectItemAtIndex(bookOrderIndex);
    menu->addMenuItem(QString()); // the separator
    static const char *directions[5][2] = {{"최근 다운로드 위로", "최근 다운로드 아래로"},
                                           {"최근 읽은 도서 위로", "최근 읽은 도서 아래로"},
                                           {"가나다 순", "가나다 역순"},
                                           {"가나다 순", "가나다 역순"},
                                           {"남은 기간 적은 순", "남은 기간 많은 순"}};
    if (bookOrderIndex < 0 || bookOrderIndex > 4)
        return;
    menu->addMenuItem(QString::fromUtf8(directions[bookOrderIndex][0]));
    menu->addMenuItem(QString::fromUtf8(directions[bookOrderIndex][1]));
    const int direction = bookOrderIndex == 0   ? _downloadOrderType
                          : bookOrderIndex == 1 ? _latestReadOrdertType
                          : bookOrderIndex == 2 ? _titleOrderType
                          : bookOrderIndex == 3 ? _authorOrderType
                                                : _expiredDateOrderType;
    const bool firstMarked = bookOrderIndex <= 1 ? direction == 1 : direction == 0;
    menu->selectItemAtIndex(firstMarked ? 6 : 7);
}

void MyLibraryViewController::menuItem(TarnoMenuItem *item, int index, TarnoMenuController *sender)
{
    QWidget *owner = sender ? sender->menuOwner() : nullptr;
    const int menu = owner == contentsTypeButton      ? 0
                     : owner == readingStatusButton   ? 1
                     : owner == purchaseTypeButton    ? 2
                     : owner == changeOrderButton     ? 3
                                                      : -1;
    menuItemSelectedAtIndex(menu, index, item ? item->itemTitle() : QString());
    if (_menuController)
        _menuController->deleteLater();
    _menuController = nullptr;
}

void MyLibraryViewController::tarnoMenuControllerShouldRemove(TarnoMenuController *)
{
    if (_menuController)
        _menuController->deleteLater();
    _menuController = nullptr;
}

// ---- shelves ---------------------------------------------------------------

QString MyLibraryViewController::bookshelfNameProblem(const QString &name, const QStringList &userShelfNames)
{
    if (name.isEmpty())
        return QStringLiteral("책장명은 한글자 이상 입력하셔야 합니다.");
    // \s takes every Unicode white space, as the platform's expressions do.
    static const QRegularExpression special(QStringLiteral(".*[^A-Za-z\\x{3131}-\\x{D7A3}0-9\\-\\s].*"),
                                            QRegularExpression::UseUnicodePropertiesOption |
                                                QRegularExpression::DotMatchesEverythingOption);
    if (special.match(name).hasMatch())
        return QStringLiteral("책장명은 특수문자를 사용하실 수 없습니다.");
    if (userShelfNames.contains(name))
        return QStringLiteral("동일한 책장명은 추가 하실 수 없습니다.");
    return QString();
}

QString MyLibraryViewController::onBtnAddUserbookshelf(const QString &name)
{
    auto &manager = CoreDataManager::sharedInstance();
    QStringList names;
    for (const auto &shelf : manager.GetUserBookShelfList())
        names << shelf->name;
    const QString problem = bookshelfNameProblem(name, names);
    if (!problem.isEmpty())
        return problem; // the entry stays open with the text
    if (isAddUserBookShelf_)
        return QString();
    isAddUserBookShelf_ = true;
    auto shelf = std::make_shared<CoreBookShelfItem>(name, int(names.size()), 0);
    if (manager.AddBookShelf(shelf)) {
        userBookShelfList_ = manager.GetUserBookShelfList();
        reloadShelfTables();
        updateBookShelfUI();
    }
    closeAddUserbookshelfEntry();
    return QString();
}

void MyLibraryViewController::onBtnAddUserbookshelf()
{
    const QString problem = onBtnAddUserbookshelf(bookshelfAddTitleTextField->text());
    if (!problem.isEmpty())
        showOneLinePanel(problem);
}

void MyLibraryViewController::onBtnAddUserbookshelfMode()
{
    addBookshelfView->hide();
    userBookshelfAddViewBase->show();
    bookshelfAddTitleTextField->setEnabled(true);
    bookshelfAddTitleTextField->setFocus();
}

void MyLibraryViewController::closeAddUserbookshelfEntry()
{
    userBookshelfAddViewBase->hide();
    bookshelfAddTitleTextField->clear();
    bookshelfAddTitleTextField->setEnabled(false);
    addBookshelfView->setVisible(!isMyBook_);
    isAddUserBookShelf_ = false;
}

void MyLibraryViewController::cancelAddUserbookshelf()
{
    closeAddUserbookshelfEntry();
}

std::shared_ptr<CoreBookShelfItem> MyLibraryViewController::shownShelf() const
{
    auto &manager = CoreDataManager::sharedInstance();
    const auto &shelves = manager.GetUserBookShelfList();
    if (selectedUserBookShelfIndex_ >= 0 && selectedUserBookShelfIndex_ < shelves.size())
        return shelves.at(selectedUserBookShelfIndex_);
    return manager.GetDefaultBookShlef();
}

void MyLibraryViewController::onBtnSelectDefaultbookshelf()
{
    selectedUserBookShelfIndex_ = -1;
    CoreDataManager::sharedInstance().SetCurrentSelectedShelfIndex(-1);
    CoreDataManager::sharedInstance().setCurrentViewSetId(QString(), 0);
    doStart(); // leaves set, edit and search mode first
}

void MyLibraryViewController::selectUserBookShelf(qint64 row)
{
    const auto &shelves = CoreDataManager::sharedInstance().GetUserBookShelfList();
    if (row >= shelves.size())
        return;
    CoreDataManager::sharedInstance().SetCurrentSelectedShelfIndex(row < 0 ? -1 : row);
    doStart();
}

void MyLibraryViewController::openMyBookshelves()
{
    isMyBook_ = !isMyBook_;
    myBookshelvesButton->setPressedImageName(QString());
    updateBookShelfUI();
}

void MyLibraryViewController::deleteBookShelf(const std::shared_ptr<CoreBookShelfItem> &shelf)
{
    auto &manager = CoreDataManager::sharedInstance();
    // Held here: the caller's pointer may be the list entry that the deletion removes.
    const std::shared_ptr<CoreBookShelfItem> keep = shelf;
    if (!keep || !manager.DeleteBookShelf(keep))
        return;
    userBookShelfList_ = manager.GetUserBookShelfList();
    currentBookShelf_ = manager.GetDefaultBookShlef();
    selectedUserBookShelfIndex_ = -1;
    manager.SetCurrentSelectedShelfIndex(-1);
    reloadShelfTables();
    updateBookShelfUI();
    doStart();
}

void MyLibraryViewController::editedTitleBookShelf(const std::shared_ptr<CoreBookShelfItem> &shelf)
{
    if (!shelf)
        return;
    // Renaming takes any name, as the reader types it.
    if (shelf->name != shelf->editedTitle)
        shelf->ChangeTitle(shelf->editedTitle);
    userBookShelfList_ = CoreDataManager::sharedInstance().GetUserBookShelfList();
    reloadMoveTable();
}

void MyLibraryViewController::editUserBookShelf()
{
    isUserTableViewEditMode_ = !isUserTableViewEditMode_;
    if (isUserTableViewEditMode_) {
        bookshelfEditButton->setNormalImageName(QStringLiteral("lnb_button_edit_normal"));
        bookshelfEditButton->setHoverImageName(QStringLiteral("lnb_button_edit_rollover"));
        bookshelfEditButton->setFocusedImageName(QStringLiteral("lnb_button_edit_focus"));
        bookshelfEditButton->setPressedImageName(QStringLiteral("lnb_button_edit_click"));
        setTip(bookshelfEditButton, "libraryToolTipShelfEditDone");
    } else {
        setPictures(bookshelfEditButton, QStringLiteral("lnb_button_finishediting"));
        setTip(bookshelfEditButton, "libraryToolTipShelfEdit");
    }
    bookshelfEditButton->mouseExited();
    bookshelfEditButton->update();
    updateBookShelfUI();
    userBookShelfList_ = CoreDataManager::sharedInstance().GetUserBookShelfList();
    reloadUserShelfTable();
}

bool MyLibraryViewController::reorderBookShelf(qint64 fromRow, qint64 toRow)
{
    auto &manager = CoreDataManager::sharedInstance();
    const auto shelves = manager.GetUserBookShelfList();
    if (isSetBookMode_ || fromRow < 0 || fromRow >= shelves.size() || toRow < 0)
        return false;
    const bool moved = manager.ChangeBookShelfSeq(shelves.at(fromRow), std::min<qint64>(toRow, shelves.size() - 1));
    userBookShelfList_ = manager.GetUserBookShelfList();
    reloadShelfTables();
    return moved;
}

void MyLibraryViewController::moveSelection(const std::shared_ptr<CoreBookShelfItem> &from,
                                            const std::shared_ptr<CoreBookShelfItem> &to)
{
    if (!from || !to || from == to)
        return;
    const MyLibrarySelection chosen = selectBooksArray_ ? *selectBooksArray_ : MyLibrarySelection();
    const auto node = myLibraryProcess.myLibraryData();
    for (const auto &picked : chosen) {
        const auto entry = picked ? shownEntry(picked->uniqueId) : nullptr;
        // A book that did not move stays in view.
        if (!entry || !from->MoveBook(*to, entry))
            continue;
        if (node)
            node->removeItem(entry);
        currentBooksArray_.removeAll(entry);
    }
    if (currentBooksArray_.isEmpty())
        bookShelfComplete();
    if (listType_ == 0 && collecionViewKController_)
        collecionViewKController_->reloadData(currentBooksArray_);
    else if (tableViewController_)
        tableViewController_->reloadData(currentBooksArray_);
    reloadShelfTables();
    reportSelectionAgain();
}

void MyLibraryViewController::moveSelectionToShelf(const QString &bookshelfId)
{
    auto &manager = CoreDataManager::sharedInstance();
    std::shared_ptr<CoreBookShelfItem> target;
    if (bookshelfId.isEmpty() || (manager.GetDefaultBookShlef() && manager.GetDefaultBookShlef()->bookshelfId == bookshelfId))
        target = manager.GetDefaultBookShlef();
    for (const auto &shelf : manager.GetUserBookShelfList())
        if (!bookshelfId.isEmpty() && shelf->bookshelfId == bookshelfId)
            target = shelf;
    if (!target)
        return; // deleted meanwhile
    const auto shown = shownShelf();
    if (target == shown)
        return; // the shelf shown: nothing moves and the list stays open
    moveSelection(shown, target);
    isBookShelfButtonClick_ = false;
    moveBookshelfViewBase->hide();
    if (selectBooksArray_)
        selectBooksArray_->clear();
    reportSelectionAgain();
}

void MyLibraryViewController::moveMenuClick(QWidget *button)
{
    auto *cell = button ? qobject_cast<MoveBookshelfTableCellView *>(button->parentWidget()) : nullptr;
    if (!cell)
        return;
    moveSelectionToShelf(cell->bookshelfId());
}

void MyLibraryViewController::bookShelfMoveMenu(QWidget *sender)
{
    isBookShelfButtonClick_ = !isBookShelfButtonClick_;
    if (!isBookShelfButtonClick_) {
        moveBookshelfViewBase->hide();
        return;
    }
    reloadMoveTable();
    const int n = int(CoreDataManager::sharedInstance().GetUserBookShelfList().size());
    const qreal height = view_->height();
    const qreal senderX = sender ? sender->mapTo(headPannel, QPoint(0, 0)).x() : 0;
    const QRectF frame(senderX + 205, height - 42 - 50 - n * 30 - 5, 130, n * 30 + 47);
    // A list taller than the screen is cut to it and scrolls.
    const QRect rect = FrameGeometry::fromBottomLeft(frame, height).intersected(view_->rect());
    moveBookshelfViewBase->setGeometry(rect);
    moveBookshelfViewBase->show();
    moveBookshelfViewBase->raise();
}

// ---- the sidebar -----------------------------------------------------------

namespace {

QWidget *filled(QWidget *parent, const char *name, unsigned rgb, qreal alpha = 1.0)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QLatin1String(name));
    AlertPanelParts::setFill(w, colorWithHexValue(rgb, alpha));
    return w;
}

QTableView *shelfTable(QWidget *parent, const char *name, int rowHeight)
{
    auto *table = new QTableView(parent);
    table->setObjectName(QLatin1String(name));
    table->setModel(new QStandardItemModel(0, 1, table));
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(rowHeight);
    table->setShowGrid(false);
    table->setFrameShape(QFrame::NoFrame);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Drags are ours (the screen's event filter). The mode goes first: it
    // turns the table's drop acceptance off, which would leave the shelves
    // deaf to books dragged onto them.
    table->setDragDropMode(QAbstractItemView::NoDragDrop);
    table->setAcceptDrops(true);
    table->viewport()->setAcceptDrops(true);
    // The sidebar's colour shows through. A palette, not a style sheet: a
    // style sheet would restyle the cells' own fields as well.
    QPalette pal = table->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    table->setPalette(pal);
    table->viewport()->setAutoFillBackground(false);
    return table;
}

} // namespace

void MyLibraryViewController::buildSidebar(QWidget *parent)
{
    libraryEditPannel = filled(parent, "libraryEditPannel", 0x2E4158);
    libraryEditPannel->setFixedWidth(180);
    auto *column = new QVBoxLayout(libraryEditPannel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    libraryEditHeader = filled(libraryEditPannel, "libraryEditHeader", 0x233146);
    libraryEditHeader->setFixedHeight(50);
    column->addWidget(libraryEditHeader);

    basicBookshelvesTableView = shelfTable(libraryEditPannel, "basicBookshelvesTableView", 40);
    basicBookshelvesTableView->setFixedHeight(40);
    basicBookshelvesTableView->setSelectionMode(QAbstractItemView::NoSelection);
    basicBookshelvesTableView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(basicBookshelvesTableView);
    libraryEditSeparator1 = filled(libraryEditPannel, "libraryEditSeparator1", 0x596C84);
    libraryEditSeparator1->setFixedHeight(1);
    column->addWidget(libraryEditSeparator1);

    auto *heading = new QWidget(libraryEditPannel);
    heading->setFixedHeight(40);
    myBookshelvesButton = new TarnoCounterButton(heading);
    myBookshelvesButton->setObjectName(QStringLiteral("myBookshelvesButton"));
    myBookshelvesButton->setText(QStringLiteral("내 책장"));
    myBookshelvesButton->setBackgroundColor(colorWithHexValue(0x324056, 1.0));
    myBookshelvesButton->setGeometry(0, 0, 150, 40);
    bookshelfEditButton = headButton(heading, "bookshelfEditButton");
    setPictures(bookshelfEditButton, QStringLiteral("lnb_button_finishediting"));
    bookshelfEditButton->setGeometry(150, 5, 30, 30);
    setTip(bookshelfEditButton, "libraryToolTipShelfEdit");
    column->addWidget(heading);

    userBookshelfTableView = shelfTable(libraryEditPannel, "userBookshelfTableView", 31);
    userBookshelfTableView->viewport()->installEventFilter(this);
    column->addWidget(userBookshelfTableView);
    basicBookshelvesTableView->viewport()->installEventFilter(this);

    addBookshelfView = filled(libraryEditPannel, "addBookshelfView", 0x324056);
    addBookshelfView->setFixedHeight(30);
    addBookshelfModeButton = headButton(addBookshelfView, "addBookshelfModeButton", QStringLiteral("책장 추가"));
    setPictures(addBookshelfModeButton, QStringLiteral("lnb_button_addbookshelf"));
    addBookshelfModeButton->setBackgroundColor(colorWithHexValue(0x324056, 1.0));
    addBookshelfModeButton->setGeometry(0, 0, 150, 30);
    addBookshelfButton = headButton(addBookshelfView, "addBookshelfButton");
    setPictures(addBookshelfButton, QStringLiteral("lnb_button_add"));
    addBookshelfButton->setGeometry(150, 3, 24, 24);
    setTip(addBookshelfButton, "libraryToolTipAddShelf");
    column->addWidget(addBookshelfView);

    userBookshelfAddViewBase = new QWidget(libraryEditPannel);
    userBookshelfAddViewBase->setObjectName(QStringLiteral("userBookshelfAddViewBase"));
    userBookshelfAddViewBase->setFixedHeight(30);
    bookshelfAddTitleView = filled(userBookshelfAddViewBase, "bookshelfAddTitleView", 0xCCDAE7);
    bookshelfAddTitleView->setGeometry(5, 3, 170, 24);
    bookshelfAddTitleTextField = new QLineEdit(bookshelfAddTitleView);
    bookshelfAddTitleTextField->setObjectName(QStringLiteral("bookshelfAddTitleTextField"));
    bookshelfAddTitleTextField->setFrame(false);
    bookshelfAddTitleTextField->setGeometry(4, 2, 162, 20);
    QPalette namePal = bookshelfAddTitleTextField->palette();
    namePal.setColor(QPalette::Base, colorWithHexValue(0xCCDAE7, 1.0));
    namePal.setColor(QPalette::Text, QColor(Qt::black));
    bookshelfAddTitleTextField->setPalette(namePal);
    bookshelfAddTitleTextField->installEventFilter(this);
    bookshelfAddTitleTextField->setEnabled(false);
    userBookshelfAddViewBase->hide();
    column->addWidget(userBookshelfAddViewBase);

    libraryEditSeparator2 = filled(libraryEditPannel, "libraryEditSeparator2", 0x596C84);
    libraryEditSeparator2->setFixedHeight(1);
    column->addWidget(libraryEditSeparator2);
    column->addStretch(1);

    connect(myBookshelvesButton, &QAbstractButton::clicked, this, &MyLibraryViewController::openMyBookshelves);
    connect(bookshelfEditButton, &QAbstractButton::clicked, this, &MyLibraryViewController::onBtnEditUserbookshelf);
    connect(addBookshelfModeButton, &QAbstractButton::clicked, this,
            &MyLibraryViewController::onBtnAddUserbookshelfMode);
    connect(addBookshelfButton, &QAbstractButton::clicked, this, &MyLibraryViewController::onBtnAddUserbookshelfMode);
    connect(bookshelfAddTitleTextField, &QLineEdit::returnPressed, this, [this] {
        if (searchEmptyBookAlert->isVisible())
            addUserBookShelfEmptyAlertClose();
        else
            onBtnAddUserbookshelf();
    });
    connect(userBookshelfTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { tableViewSelectionDidChange(userBookshelfTableView); });
}

void MyLibraryViewController::buildMoveList()
{
    moveBookshelfViewBase = filled(view_, "moveBookshelfViewBase", 0xFFFFFF);
    auto *layout = new QVBoxLayout(moveBookshelfViewBase);
    layout->setContentsMargins(10, 8, 10, 9);
    moveBookshelfScrollView = filled(moveBookshelfViewBase, "moveBookshelfScrollView", 0xFFFFFF);
    auto *inner = new QVBoxLayout(moveBookshelfScrollView);
    inner->setContentsMargins(0, 0, 0, 0);
    moveBookshelfTableView = shelfTable(moveBookshelfScrollView, "moveBookshelfTableView", 30);
    moveBookshelfTableView->setSelectionMode(QAbstractItemView::NoSelection);
    moveBookshelfTableView->setAcceptDrops(false);
    moveBookshelfTableView->viewport()->setAcceptDrops(false);
    inner->addWidget(moveBookshelfTableView);
    layout->addWidget(moveBookshelfScrollView);
    moveBookshelfViewBase->hide();
}

void MyLibraryViewController::updateBookShelfUI()
{
    myBookshelvesButton->setButtonType(3);
    myBookshelvesButton->setStatus(1);
    myBookshelvesButton->setCounter(0);
    addBookshelfView->setVisible(!userBookshelfAddViewBase->isVisible());
    const auto &shelves = CoreDataManager::sharedInstance().GetUserBookShelfList();
    const int room = libraryEditPannel->height() - 50 - 200;
    const int rows = int(shelves.size()) * 31;
    if (rows >= room) {
        userBookshelfTableView->setFixedHeight(std::max(0, room));
        isUserBookTableViewScroll_ = true;
    } else {
        userBookshelfTableView->setFixedHeight(rows);
        isUserBookTableViewScroll_ = false;
    }
    reloadUserShelfTable();
    if (isMyBook_) {
        myBookshelvesButton->setStatus(0);
        addBookshelfView->hide();
        userBookshelfAddViewBase->hide();
        userBookshelfTableView->setFixedHeight(0);
    }
    userBookshelfTableView->setVisible(!isMyBook_);
}

void MyLibraryViewController::setTableRowCount(QTableView *table, int rows)
{
    // Rows are added and removed, never reset, so the cells of the rows
    // that stay are reused for whatever shelf their row shows now.
    static_cast<QStandardItemModel *>(table->model())->setRowCount(rows);
}

int MyLibraryViewController::numberOfRowsInTableView(const QTableView *table) const
{
    const auto &shelves = CoreDataManager::sharedInstance().GetUserBookShelfList();
    if (table == userBookshelfTableView)
        return int(shelves.size());
    if (table == moveBookshelfTableView)
        return int(shelves.size()) + 1;
    if (table == basicBookshelvesTableView)
        return 1;
    return 0;
}

QWidget *MyLibraryViewController::tableViewRowViewForRow(QTableView *table, int row)
{
    if (table != userBookshelfTableView)
        return nullptr;
    const QModelIndex index = table->model()->index(row, 0);
    if (auto *reused = qobject_cast<AuthorPublishingTableRowView *>(table->indexWidget(index)))
        return reused;
    auto *rowView = new AuthorPublishingTableRowView;
    rowView->setObjectName(QStringLiteral("UTHORPUBLISHING_TABLE_ROW_VIEW"));
    table->setIndexWidget(index, rowView);
    return rowView;
}

QWidget *MyLibraryViewController::tableViewViewForTableColumnRow(QTableView *table, int row)
{
    auto &manager = CoreDataManager::sharedInstance();
    const auto &shelves = manager.GetUserBookShelfList();
    const QModelIndex index = table->model()->index(row, 0);
    if (table == userBookshelfTableView) {
        if (row < 0 || row >= shelves.size())
            return nullptr;
        auto *rowView = tableViewRowViewForRow(table, row);
        auto *cell = rowView->findChild<UserBookshelfTableViewCell *>();
        if (!cell) {
            cell = new UserBookshelfTableViewCell(QRect(0, 0, 180, 30), rowView);
            // The row view is on screen already: a child made now stays
            // hidden unless it is shown itself.
            cell->show();
        }
        const auto &shelf = shelves.at(row);
        cell->setScroll(isUserBookTableViewScroll_);
        cell->setDelegate(this);
        cell->setBookshelfItemBookCount(shelf, shelf->bookCount);
        cell->setIsEditing(isUserTableViewEditMode_);
        if (row == selectedUserBookShelfIndex_)
            cell->selectCellColor();
        else
            cell->deselectCellColor();
        cell->setInsertPointDefaultColor();
        return cell;
    }
    if (table == moveBookshelfTableView) {
        if (row < 0 || row > shelves.size())
            return nullptr;
        auto *cell = qobject_cast<MoveBookshelfTableCellView *>(table->indexWidget(index));
        if (!cell) {
            cell = new MoveBookshelfTableCellView(QRect(0, 0, 110, 30));
            connect(cell->cellClickButton, &QAbstractButton::clicked, this,
                    [this, button = QPointer<QWidget>(cell->cellClickButton)] { moveMenuClick(button); });
            table->setIndexWidget(index, cell);
        }
        if (row == 0) {
            cell->setButtonTitle(QStringLiteral("기본 책장"));
            cell->setBookshelfId(QString());
        } else {
            cell->setButtonTitle(shelves.at(row - 1)->name);
            cell->setBookshelfId(shelves.at(row - 1)->bookshelfId);
        }
        return cell;
    }
    if (table == basicBookshelvesTableView) {
        if (row != 0)
            return nullptr;
        auto *cell = qobject_cast<BasicBookshelfTableCellView *>(table->indexWidget(index));
        if (!cell) {
            cell = new BasicBookshelfTableCellView(QRect(0, 0, 150, 40));
            connect(cell->basicBookshelvesButton, &QAbstractButton::clicked, this,
                    &MyLibraryViewController::onBtnSelectDefaultbookshelf);
            table->setIndexWidget(index, cell);
        }
        if (selectedUserBookShelfIndex_ < 0)
            cell->selectCellColor();
        else
            cell->deselectCellColor();
        const auto shelf = manager.GetDefaultBookShlef();
        cell->setButtonCount(shelf ? quint64(std::max<qint64>(0, shelf->bookCount)) : 0);
        return cell;
    }
    return nullptr;
}

void MyLibraryViewController::reloadUserShelfTable()
{
    // Rows going away change the table's selection: that is no reader's choice.
    const QSignalBlocker blocker(userBookshelfTableView->selectionModel());
    const int rows = numberOfRowsInTableView(userBookshelfTableView);
    setTableRowCount(userBookshelfTableView, rows);
    for (int row = 0; row < rows; ++row)
        tableViewViewForTableColumnRow(userBookshelfTableView, row);
    userBookshelfTableView->clearSelection();
    if (selectedUserBookShelfIndex_ >= 0 && selectedUserBookShelfIndex_ < rows)
        userBookshelfTableView->selectRow(int(selectedUserBookShelfIndex_));
}

void MyLibraryViewController::reloadMoveTable()
{
    const int rows = numberOfRowsInTableView(moveBookshelfTableView);
    setTableRowCount(moveBookshelfTableView, rows);
    for (int row = 0; row < rows; ++row)
        tableViewViewForTableColumnRow(moveBookshelfTableView, row);
}

void MyLibraryViewController::reloadShelfTables()
{
    userBookShelfList_ = CoreDataManager::sharedInstance().GetUserBookShelfList();
    setTableRowCount(basicBookshelvesTableView, 1);
    tableViewViewForTableColumnRow(basicBookshelvesTableView, 0);
    reloadUserShelfTable();
    // The move list follows the shelves, so a row never stands for another shelf.
    reloadMoveTable();
}

UserBookshelfTableViewCell *MyLibraryViewController::userBookshelfCell(int row) const
{
    QWidget *rowView = userBookshelfTableView->indexWidget(userBookshelfTableView->model()->index(row, 0));
    return rowView ? rowView->findChild<UserBookshelfTableViewCell *>() : nullptr;
}

BasicBookshelfTableCellView *MyLibraryViewController::basicBookshelfCell() const
{
    return qobject_cast<BasicBookshelfTableCellView *>(
        basicBookshelvesTableView->indexWidget(basicBookshelvesTableView->model()->index(0, 0)));
}

MoveBookshelfTableCellView *MyLibraryViewController::moveBookshelfCell(int row) const
{
    return qobject_cast<MoveBookshelfTableCellView *>(
        moveBookshelfTableView->indexWidget(moveBookshelfTableView->model()->index(row, 0)));
}

void MyLibraryViewController::tableViewSelectionDidChange(QTableView *table)
{
    if (table != userBookshelfTableView)
        return;
    const QModelIndexList rows = table->selectionModel()->selectedRows();
    const int row = rows.isEmpty() ? -1 : rows.first().row();
    if (isUserTableViewEditMode_) {
        // In the section's edit mode a chosen row is renamed instead.
        if (auto *cell = userBookshelfCell(row))
            cell->readyToEditTextField();
        return;
    }
    if (isSetBookMode_)
        detailBack();
    selectUserBookShelf(row);
}

// ---- dragging shelves and dropping books ----------------------------------

namespace {

const QString kBookshelfItemType = QStringLiteral("BookshelfItem");

} // namespace

QMimeData *MyLibraryViewController::tableViewWriteRowsWithIndexes(QTableView *table, const QList<int> &rows)
{
    if (table != userBookshelfTableView || !isUserTableViewEditMode_ || isSetBookMode_ || rows.isEmpty())
        return nullptr;
    // A plain row number; the drop checks it against the shelves it finds then.
    auto *data = new QMimeData;
    data->setData(kBookshelfItemType, QByteArray::number(rows.first()));
    return data;
}

bool MyLibraryViewController::tableViewValidateDrop(QTableView *) const
{
    return !isSetBookMode_;
}

bool MyLibraryViewController::tableViewAcceptDrop(QTableView *table, const QObject *source, const QMimeData *data,
                                                  qint64 row)
{
    if (isSetBookMode_ || !source || !table)
        return false;
    const bool userShelfTable = table == userBookshelfTableView;
    if (!userShelfTable && table != basicBookshelvesTableView)
        return false;
    auto &manager = CoreDataManager::sharedInstance();
    const auto &shelves = manager.GetUserBookShelfList();
    if (source == userBookshelfTableView) {
        // A shelf dragged within its own table.
        if (!userShelfTable || !data || !data->hasFormat(kBookshelfItemType))
            return false;
        bool ok = false;
        const qint64 from = data->data(kBookshelfItemType).toLongLong(&ok);
        if (!ok || from < 0 || from >= shelves.size() || row < 0)
            return false;
        return reorderBookShelf(from, row);
    }
    const bool fromGrid = collecionViewKController_ && source == collecionViewKController_->bookshelfCollectionView();
    const bool fromList = tableViewController_ && source == tableViewController_->tableView();
    if (!fromGrid && !fromList)
        return false; // nothing is read from a drag of anyone else
    std::shared_ptr<CoreBookShelfItem> target;
    if (userShelfTable) {
        if (row < 0 || row >= shelves.size() || row == selectedUserBookShelfIndex_)
            return false;
        target = shelves.at(row);
    } else {
        if (row < 0 || selectedUserBookShelfIndex_ < 0)
            return false;
        target = manager.GetDefaultBookShlef();
    }
    moveSelection(shownShelf(), target);
    return true;
}

int MyLibraryViewController::bookDropRow(QTableView *table, const QObject *source, const QPoint &point) const
{
    const bool fromGrid = collecionViewKController_ && source == collecionViewKController_->bookshelfCollectionView();
    const bool fromList = tableViewController_ && source == tableViewController_->tableView();
    if (isSetBookMode_ || !table || (!fromGrid && !fromList))
        return -1;
    const int row = table->rowAt(point.y());
    if (row < 0)
        return -1;
    // The shelf shown takes no drop (as tableViewAcceptDrop refuses it).
    if (table == userBookshelfTableView)
        return row == selectedUserBookShelfIndex_ ? -1 : row;
    return table == basicBookshelvesTableView && selectedUserBookShelfIndex_ >= 0 ? row : -1;
}

void MyLibraryViewController::markDropShelf(QTableView *table, int row)
{
    if (!table || row < 0) {
        if (dropShelfMarker_)
            dropShelfMarker_->hide();
        return;
    }
    if (!dropShelfMarker_) {
        // A frame only, over the row: the shelf's name and count stay readable
        // under it, and the pointer passes through to the table.
        auto *frame = new QFrame(table->viewport());
        frame->setObjectName(QStringLiteral("dropShelfMarker"));
        frame->setFrameShape(QFrame::Box);
        frame->setFrameShadow(QFrame::Plain);
        frame->setLineWidth(2);
        QPalette palette = frame->palette();
        palette.setColor(QPalette::WindowText, colorWithHexValue(0x4FB3FF, 1.0));
        frame->setPalette(palette);
        frame->setAttribute(Qt::WA_TransparentForMouseEvents);
        dropShelfMarker_ = frame;
    }
    if (dropShelfMarker_->parentWidget() != table->viewport())
        dropShelfMarker_->setParent(table->viewport());
    dropShelfMarker_->setGeometry(0, table->rowViewportPosition(row), table->viewport()->width(), table->rowHeight(row));
    dropShelfMarker_->raise();
    dropShelfMarker_->show();
}

bool MyLibraryViewController::handleShelfTableDrag(QTableView *table, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *press = static_cast<QMouseEvent *>(event);
        shelfDragStart_ = press->position().toPoint();
        shelfDragRow_ = table == userBookshelfTableView ? table->rowAt(shelfDragStart_.y()) : -1;
        return false;
    }
    case QEvent::MouseMove: {
        auto *move = static_cast<QMouseEvent *>(event);
        if (shelfDragRow_ < 0 || !(move->buttons() & Qt::LeftButton) ||
            (move->position().toPoint() - shelfDragStart_).manhattanLength() < QApplication::startDragDistance())
            return false;
        const int row = shelfDragRow_;
        shelfDragRow_ = -1;
        QMimeData *data = tableViewWriteRowsWithIndexes(table, {row});
        if (!data)
            return false;
        auto *drag = new QDrag(table);
        drag->setMimeData(data);
        drag->exec(Qt::MoveAction, Qt::MoveAction);
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        const QObject *source = drag->source();
        const bool ours = source && (source == userBookshelfTableView ||
                                     (collecionViewKController_ && source == collecionViewKController_->bookshelfCollectionView()) ||
                                     (tableViewController_ && source == tableViewController_->tableView()));
        if (ours && tableViewValidateDrop(table))
            drag->acceptProposedAction();
        else
            drag->ignore();
        markDropShelf(table, ours ? bookDropRow(table, source, drag->position().toPoint()) : -1);
        return true;
    }
    case QEvent::DragLeave:
        markDropShelf(table, -1);
        return false;
    case QEvent::Drop: {
        markDropShelf(table, -1);
        auto *drop = static_cast<QDropEvent *>(event);
        const int y = drop->position().toPoint().y();
        int row = table->rowAt(y);
        if (row < 0 && table->model()->rowCount() > 0 && y >= 0)
            row = table->model()->rowCount(); // below the last row
        if (tableViewAcceptDrop(table, drop->source(), drop->mimeData(), row))
            drop->acceptProposedAction();
        else
            drop->ignore();
        return true;
    }
    default:
        return false;
    }
}

bool MyLibraryViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (tearingDown_ || !userBookshelfTableView || !basicBookshelvesTableView)
        return false;
    if (event->type() == QEvent::Resize &&
        (watched == tableViewHeaderView ||
         (tableViewController_ && tableViewController_->tableView() &&
          watched == tableViewController_->tableView()->viewport()))) {
        layoutListHeader();
        return false;
    }
    if (watched == view_ && event->type() == QEvent::Resize) {
        updateBookShelfUI();
        searchBlockBtn->setGeometry(bookshelfBaseView->rect());
        return false;
    }
    if (watched == searchEmptyBookAlert && event->type() == QEvent::KeyPress) {
        // While the panel is up every key goes to it.
        checkAlertsKeyEvent(KeyCodes::keyCode(static_cast<QKeyEvent *>(event)));
        return true;
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        if (watched == bookshelfAddTitleTextField) {
            cancelAddUserbookshelf();
            return true;
        }
        if (watched == searchTextField) {
            searchViewClose();
            return true;
        }
    }
    if (watched == userBookshelfTableView->viewport())
        return handleShelfTableDrag(userBookshelfTableView, event);
    if (watched == basicBookshelvesTableView->viewport())
        return handleShelfTableDrag(basicBookshelvesTableView, event);
    return QObject::eventFilter(watched, event);
}
