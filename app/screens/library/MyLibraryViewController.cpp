#include "MyLibraryViewController.h"

#include "ColorPalette.h"
#include "CoreBookInfo.h"
#include "CoreBookShelfItem.h"
#include "CoreDataManager.h"
#include "CoreUserInfo.h"
#include "Dispatch.h"
#include "EbookPurchaseListTableView.h"
#include "KeyCodes.h"
#include "Localized.h"
#include "MyLibraryKCollectionViewController.h"
#include "MyLibraryProcess.h"
#include "MyLibraryProcessStep.h"
#include "MyLibraryTableViewController.h"
#include "OrvelButton.h"
#include "OrvelCollectionView.h"
#include "OrvelIndicatorView.h"
#include "Utilities.h"

#include <QKeyEvent>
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

// Text keys of the case-insensitive order: canonically equivalent texts equal.
QString textKey(const QString &text)
{
    return text.normalized(QString::NormalizationForm_C);
}

QString searchKey(const QString &text)
{
    return text.toLower().normalized(QString::NormalizationForm_C);
}

OrvelButton *headButton(QWidget *parent, const char *name, const QString &title = QString())
{
    auto *button = new OrvelButton(parent);
    button->setObjectName(QLatin1String(name));
    if (!title.isEmpty())
        button->setAttributedTitle(title, colorWithHexValue(0xCFD9E3, 1.0));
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
    auto *layout = new QVBoxLayout(view_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    headPannel = new QWidget(view_);
    headPannel->setObjectName(QStringLiteral("headPannel"));
    headPannel->setFixedHeight(50);
    headPannel->setAutoFillBackground(true);
    QPalette headPal = headPannel->palette();
    headPal.setColor(QPalette::Window, colorWithHexValue(0x233146, 1.0));
    headPannel->setPalette(headPal);
    auto *head = new QHBoxLayout(headPannel);
    head->setContentsMargins(10, 10, 10, 10);
    contentsTypeButton = headButton(headPannel, "contentsTypeButton");
    readingStatusButton = headButton(headPannel, "readingStatusButton");
    purchaseTypeButton = headButton(headPannel, "purchaseTypeButton");
    searchButton = headButton(headPannel, "searchButton");
    setPictures(searchButton, QStringLiteral("menu_backkground_search"));
    changeOrderButton = headButton(headPannel, "changeOrderButton");
    setPictures(changeOrderButton, QStringLiteral("menu_button_order"));
    toggleListButton = headButton(headPannel, "toggleListButton");
    editButton = headButton(headPannel, "editButton");
    setPictures(editButton, QStringLiteral("menu_button_edit"));
    for (OrvelButton *b : {contentsTypeButton, readingStatusButton, purchaseTypeButton})
        b->setFixedSize(110, 30);
    for (OrvelButton *b : {searchButton, changeOrderButton, toggleListButton, editButton})
        b->setFixedSize(30, 30);

    searchView = new QWidget(headPannel);
    searchView->setObjectName(QStringLiteral("searchView"));
    auto *searchLayout = new QHBoxLayout(searchView);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    searchTextField = new QLineEdit(searchView);
    searchTextField->setObjectName(QStringLiteral("searchTextField"));
    searchTextField->setPlaceholderText(QStringLiteral("도서/출판사/작가 검색"));
    searchTextField->setFrame(false);
    searchLayout->addWidget(searchTextField);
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
    detailTitleLabel = new QLabel(detailBookView);
    detailTitleLabel->setObjectName(QStringLiteral("detailTitleLabel"));
    detailTitleLabel->setTextFormat(Qt::PlainText); // a set's title comes from the store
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

    tableViewHeaderView = new QWidget(view_);
    tableViewHeaderView->setObjectName(QStringLiteral("tableViewHeaderView"));
    tableViewHeaderView->setFixedHeight(40);
    tableViewHeaderView->setAutoFillBackground(true);
    QPalette headerPal = tableViewHeaderView->palette();
    headerPal.setColor(QPalette::Window, colorWithHexValue(0x959FB5, 1.0));
    tableViewHeaderView->setPalette(headerPal);
    layout->addWidget(tableViewHeaderView);

    bookshelfBaseView = new QWidget(view_);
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
    deleteBookAlert->setAutoFillBackground(true);
    QPalette alertPal = deleteBookAlert->palette();
    alertPal.setColor(QPalette::Window, colorWithHexValue(0x0E131B, 1.0));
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

    connect(toggleListButton, &QAbstractButton::clicked, this, &MyLibraryViewController::toggleListType);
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
    setPictures(toggleListButton, listType_ == 0 ? QStringLiteral("menu_button_toggle_list")
                                                 : QStringLiteral("menu_button_toggle_grid"));
    setHeaderForListType();
    selectedCell(std::make_shared<MyLibrarySelection>());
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
    }
    reloadViewController();
}

void MyLibraryViewController::toggleListType()
{
    if (listType_ == 1) {
        listType_ = 0;
        setHeaderForListType();
        setPictures(toggleListButton, QStringLiteral("menu_button_toggle_list"));
        showCollectionView();
    } else if (listType_ == 0) {
        listType_ = 1;
        setHeaderForListType();
        setPictures(toggleListButton, QStringLiteral("menu_button_toggle_grid"));
        showTableView();
    }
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
    const QDateTime neverRead = Utilities::dateFromString(QStringLiteral("1000-07-28 16:04:57"));
    const auto dateOf = [&neverRead](const CoreBookInfo &book) {
        return book.lastReadDateStr.isEmpty() ? neverRead : Utilities::dateFromString(book.lastReadDateStr);
    };
    const Books volumes = volumesOf(item);
    if (volumes.isEmpty())
        return dateOf(item);
    QDateTime date = dateOf(*volumes.first());
    for (qsizetype i = 1; i < volumes.size(); ++i) {
        const CoreBookInfo &volume = *volumes.at(i);
        const QDateTime own = volume.lastReadDateStr.isEmpty() ? neverRead : volume.lastReadDate;
        if (date > own)
            date = own;
    }
    return date;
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

namespace {

// One entry of a sort pass with its key computed once.
struct SortItem {
    std::shared_ptr<CoreBookInfo> entry;
    QDateTime date;
    QString text;
};

} // namespace

void MyLibraryViewController::FilteringNSortingBooks()
{
    filterBooksArray_.clear();
    const Books copy = currentBooksArray_;
    Books passing;
    passing.reserve(copy.size());
    for (const auto &item : copy) {
        if (!item)
            continue;
        if (isSetBookMode_) {
            passing.append(item);
            continue;
        }
        const Books volumes = volumesOf(*item);
        if (volumes.isEmpty()) {
            const bool a = filterMenuSelected(0, contentsIndex, *item);
            const bool b = filterMenuSelected(1, readingIndex, *item);
            const bool c = filterMenuSelected(2, purchaseIndex, *item);
            if (a && b && c)
                passing.append(item);
            continue;
        }
        for (const auto &volume : volumes) {
            const bool a = filterMenuSelected(0, contentsIndex, *volume);
            const bool b = filterMenuSelected(1, readingIndex, *volume);
            const bool c = filterMenuSelected(2, purchaseIndex, *volume);
            if (a && b && c) {
                passing.append(item);
                break;
            }
        }
    }

    const int key = bookOrderIndex;
    const auto sortList = [this, key](Books &list, bool volumes) {
        if (key < 0 || key > 4 || (volumes && key == 4) || list.size() < 2)
            return;
        std::vector<SortItem> items;
        items.reserve(size_t(list.size()));
        for (const auto &entry : list) {
            SortItem item{entry, {}, {}};
            if (key == 0)
                item.date = entry->downloadDate;
            else if (key == 1)
                item.date = setBooklastReadDate(*entry);
            else if (key == 2)
                item.text = textKey(entry->title);
            else if (key == 3)
                item.text = textKey(entry->authorName);
            items.push_back(std::move(item));
        }
        const int direction = key == 0   ? _downloadOrderType
                              : key == 1 ? _latestReadOrdertType
                              : key == 2 ? _titleOrderType
                              : key == 3 ? _authorOrderType
                                         : _expiredDateOrderType;
        const auto compare = [key](const SortItem &a, const SortItem &b) -> int {
            if (key == 0 || key == 1)
                return a.date < b.date ? -1 : (b.date < a.date ? 1 : 0);
            if (key == 2 || key == 3)
                return QString::compare(a.text, b.text, Qt::CaseInsensitive);
            return int(compareRentEndDate(*a.entry, *b.entry));
        };
        std::stable_sort(items.begin(), items.end(), [&compare, direction](const SortItem &a, const SortItem &b) {
            return direction == 1 ? compare(b, a) < 0 : compare(a, b) < 0;
        });
        list.clear();
        for (const SortItem &item : items)
            list.append(item.entry);
    };
    sortList(passing, false);
    currentBooksArray_ = passing;
    filterBooksArray_.clear();
    for (const auto &entry : currentBooksArray_) {
        if (!entry->isGroupRoot() || entry->setEbookList.size() < 2)
            continue;
        Books volumes = volumesOf(*entry);
        sortList(volumes, true);
        if (key >= 0 && key <= 3) {
            entry->setEbookList.clear();
            for (const auto &volume : volumes)
                entry->setEbookList.append(volume);
        }
    }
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

void MyLibraryViewController::menuItemSelectedAtIndex(int menu, qint64 index)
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
    for (QWidget *w : {contentsTypeButton, readingStatusButton, purchaseTypeButton})
        w->hide();
    searchView->show();
    searchTextField->setFocus();
}

void MyLibraryViewController::searchViewClose()
{
    ++searchGeneration_; // a pass still running shows nothing
    isSearchMode_ = false;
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

    // The matching works on texts taken here; the worker sees no record.
    struct Entry {
        qsizetype index;
        QStringList texts;
    };
    auto snapshot = std::make_shared<std::vector<Entry>>();
    snapshot->reserve(size_t(currentBooksArray_.size()));
    for (qsizetype i = 0; i < currentBooksArray_.size(); ++i) {
        const auto &entry = currentBooksArray_.at(i);
        Entry e{i, {searchKey(entry->title), searchKey(entry->authorName), searchKey(entry->publishingName)}};
        if (entry->isGroupRoot())
            for (const auto &volume : volumesOf(*entry))
                e.texts << searchKey(volume->title) << searchKey(volume->authorName) << searchKey(volume->publishingName);
        snapshot->push_back(std::move(e));
    }
    const QString needle = keyword.normalized(QString::NormalizationForm_C);
    const Books shown = currentBooksArray_;
    const quint64 generation = ++searchGeneration_;
    QPointer<MyLibraryViewController> self(this);
    searchExecutor_([self, snapshot, needle, shown, generation, explicitSearch] {
        QList<qsizetype> hits;
        for (const Entry &e : *snapshot)
            for (const QString &text : e.texts)
                if (text.contains(needle)) {
                    hits.append(e.index);
                    break;
                }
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
                self->currentOpenAlert_ = 2;
        });
    });
}

void MyLibraryViewController::searchEmptyAlertClose()
{
    currentOpenAlert_ = 0;
    searchTextField->setFocus();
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
        return problem;
    auto shelf = std::make_shared<CoreBookShelfItem>(name, int(names.size()), 0);
    manager.AddBookShelf(shelf);
    return QString();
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

bool MyLibraryViewController::deleteBookShelf(const std::shared_ptr<CoreBookShelfItem> &shelf)
{
    auto &manager = CoreDataManager::sharedInstance();
    // Held here: the caller's pointer may be the list entry that the deletion removes.
    const std::shared_ptr<CoreBookShelfItem> keep = shelf;
    if (!keep || !manager.DeleteBookShelf(keep))
        return false;
    selectedUserBookShelfIndex_ = -1;
    manager.SetCurrentSelectedShelfIndex(-1);
    doStart();
    return true;
}

bool MyLibraryViewController::reorderBookShelf(qint64 fromRow, qint64 toRow)
{
    auto &manager = CoreDataManager::sharedInstance();
    const auto shelves = manager.GetUserBookShelfList();
    if (isSetBookMode_ || fromRow < 0 || fromRow >= shelves.size() || toRow < 0)
        return false;
    return manager.ChangeBookShelfSeq(shelves.at(fromRow), std::min<qint64>(toRow, shelves.size() - 1));
}

void MyLibraryViewController::moveSelection(const std::shared_ptr<CoreBookShelfItem> &from,
                                            const std::shared_ptr<CoreBookShelfItem> &to)
{
    if (!from || !to || from == to || !selectBooksArray_)
        return;
    const MyLibrarySelection chosen = *selectBooksArray_;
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
    moveSelection(shownShelf(), target);
    if (selectBooksArray_)
        selectBooksArray_->clear();
}

bool MyLibraryViewController::tableViewAcceptDrop(const QObject *source, bool userShelfTable, qint64 row)
{
    if (isSetBookMode_ || !source)
        return false;
    const bool fromGrid = collecionViewKController_ && source == collecionViewKController_->bookshelfCollectionView();
    const bool fromList = tableViewController_ && source == tableViewController_->tableView();
    if (!fromGrid && !fromList)
        return false; // nothing is read from a drag of anyone else
    auto &manager = CoreDataManager::sharedInstance();
    const auto &shelves = manager.GetUserBookShelfList();
    std::shared_ptr<CoreBookShelfItem> target;
    if (userShelfTable) {
        if (row < 0 || row >= shelves.size() || row == selectedUserBookShelfIndex_)
            return false;
        target = shelves.at(row);
    } else {
        if (selectedUserBookShelfIndex_ < 0)
            return false;
        target = manager.GetDefaultBookShlef();
    }
    moveSelection(shownShelf(), target);
    return true;
}
