/*
 * Builds the library screen and keeps what it shows in step with the chosen shelf, the view type
 * and the current mode. loadShelf copies the shelf's books into currentBooksArray_,
 * FilteringNSortingBooks follows, and reloadViewController hands that array to the grid or list
 * controller that exists. listType_ picks between the two, while the set, edit and search flags
 * decide which parts of the head panel are visible and how a reload behaves. doStart leaves those
 * modes before it loads; reloadStart keeps edit and search mode and tries to enter the open set
 * again. Resizes, alert keys and shelf table drags come in through eventFilter.
 */
#include "MyLibraryViewController.h"

#include "AlertPanelParts.h"
#include "ColorPalette.h"
#include "CoreBookInfo.h"
#include "CoreBookShelfItem.h"
#include "CoreDataManager.h"
#include "Dispatch.h"
#include "EbookPurchaseListTableView.h"
#include "KeyCodes.h"
#include "Localized.h"
#include "MyLibraryKCollectionViewController.h"
#include "MyLibraryListTableCellView.h"
#include "MyLibraryProcess.h"
#include "MyLibraryProcessStep.h"
#include "MyLibraryTableViewController.h"
#include "MyLibraryViewControllerPrivate.h"
#include "OrvelButton.h"
#include "OrvelCollectionView.h"
#include "OrvelIndicatorView.h"
#include "SearchIconOverlay.h"
#include "TarnoCounterButton.h"
#include "TarnoGhostButton.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

using namespace MyLibraryViewControllerParts;

namespace {

// A head button drawn with an outline, lit by a picture under the pointer.
OrvelButton *ghostButton(QWidget *parent, const char *name, const char *hoverImage)
{
    // The parent owns the button. Both names are read as Latin-1, so they have to stay plain
    // ASCII.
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
    // Three groups laid end to end, each beginning with its own "all" entry: 0 to 3 are the kinds
    // of content, 4 to 6 the reading states, 7 to 11 the ways a book was obtained. Adding an entry
    // to one group shifts the indexes of the groups after it.
    _filterTextList = {QStringLiteral("전체"), QStringLiteral("EPUB"), QStringLiteral("PDF"), QStringLiteral("COMIC"),
                       QStringLiteral("전체"), QStringLiteral("완독 도서"), QStringLiteral("미완독 도서"),
                       QStringLiteral("전체"), QStringLiteral("구매"), QStringLiteral("대여"),
                       QStringLiteral("오르벨클럽"), QStringLiteral("사용자 추가")};
    // Search work is passed to this function, which queues it through Dispatch::global by default,
    // so it need not have finished when the call returns.
    searchExecutor_ = [](std::function<void()> work) { Dispatch::global(std::move(work)); };
    buildView();
    readFilterData();
}

MyLibraryViewController::~MyLibraryViewController()
{
    // Moves the count on, so that a search started under the old number no longer matches it.
    ++searchGeneration_;
    tearingDown_ = true; // the view's children go one by one: no filtering meanwhile
    delete _menuController.data();
    // The content controllers go before view_, because the views they are tied to are children of
    // bookshelfBaseView and would be deleted along with it.
    dropGridController();
    dropListController();
    delete view_.data();
}

// A content controller goes together with its view.
void MyLibraryViewController::dropGridController()
{
    if (!collecionViewKController_)
        return;
    // The view goes first, while its controller still exists to receive anything the view reports
    // on its way down.
    delete collecionViewKController_->bookshelfCollectionView();
    collecionViewKController_.reset();
}

void MyLibraryViewController::dropListController()
{
    if (!tableViewController_)
        return;
    // Same order as for the grid. The controller's own destructor then finds its table pointer
    // empty and skips the filter removal.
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
    // Comes first, since the sidebar panel is the leftmost column and is added to the layout on
    // the next line.
    buildSidebar(view_);
    columns->addWidget(libraryEditPannel);
    auto *content = new QWidget(view_);
    content->setObjectName(QStringLiteral("contentView"));
    // The stretch of 1 gives the content the width that the sidebar leaves over.
    columns->addWidget(content, 1);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    headPannel = new QWidget(content);
    headPannel->setObjectName(QStringLiteral("headPannel"));
    headPannel->setFixedHeight(50);
    // A plain widget paints its palette's window colour only with this set; without it the colour
    // below would not show.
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
    // The filter buttons are 110 wide and the picture buttons 30, all 30 high, which fits the 50
    // high panel with its margins of 10.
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
    // Lets eventFilter see Escape in the field, which closes the search.
    searchTextField->installEventFilter(this);
    fieldLayout->addWidget(searchTextField);
    searchLayout->addWidget(searchFieldBack, 1);
    searchViewCloseButton = headButton(searchView, "searchViewCloseButton");
    setPictures(searchViewCloseButton, QStringLiteral("menu_button_cancel"));
    searchViewCloseButton->setFixedSize(24, 24);
    setTip(searchViewCloseButton, "libraryToolTipSearchClose");
    searchLayout->addWidget(searchViewCloseButton);
    // The search, edit and set parts all start hidden; a change of mode shows the one it needs.
    searchView->hide();

    editBackgroundView = new QWidget(headPannel);
    editBackgroundView->setObjectName(QStringLiteral("editBackgroundView"));
    auto *edit = new QHBoxLayout(editBackgroundView);
    edit->setContentsMargins(0, 0, 0, 0);
    allDeleteCheckButton = headButton(editBackgroundView, "allDeleteCheckButton");
    allDeleteCheckButton->setNormalImageName(kCheckAllOff);
    allDeleteCheckButton->setFixedSize(20, 20);
    // The check mark and this caption next to it act as one control: both are connected to
    // selectAll further down.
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

    // A hidden widget takes no room in a layout, so the set title, the filters, the search field
    // and the edit buttons share the left side of the panel and replace one another there.
    head->addWidget(detailBookView);
    // The casts give the braced list a single element type; searchView is a plain widget and the
    // buttons are not, so the type could not be deduced otherwise.
    for (QWidget *w : {static_cast<QWidget *>(contentsTypeButton), static_cast<QWidget *>(readingStatusButton),
                       static_cast<QWidget *>(purchaseTypeButton), searchView})
        head->addWidget(w);
    head->addWidget(editBackgroundView);
    // Takes up the spare width and so keeps the four tool buttons at the right edge.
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
    // Titles and separators are in no layout; layoutListHeader places them whenever the width
    // changes. Both lists grow in column order, which that method relies on.
    for (int i = 0; i < MyLibraryListTableCellView::kColumnCount; ++i) {
        auto *title = new QLabel(Localized::string(QLatin1String(headerKeys[i])), tableViewHeaderView);
        title->setObjectName(QLatin1String(headerKeys[i]));
        QPalette titlePal = title->palette();
        titlePal.setColor(QPalette::WindowText, colorWithHexValue(0x0A1420, 1.0));
        title->setPalette(titlePal);
        tableViewHeaderTitles_.append(title);
        // The first column has no separator on its left, so the separator of column i is stored at
        // i - 1. Names count from 2: the one for i = 1 is tableViewHeaderSeparator2.
        if (i == 0)
            continue;
        auto *separator = new QWidget(tableViewHeaderView);
        separator->setObjectName(QStringLiteral("tableViewHeaderSeparator%1").arg(i + 1));
        AlertPanelParts::setFill(separator, colorWithHexValue(0x2B394A, 1.0));
        tableViewHeaderSeparators_.append(separator);
    }
    // The filter turns the header's resize events into calls of layoutListHeader.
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
    // The header rows have fixed heights, so the books get all the remaining height.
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
    // It takes the keyboard while it is up (the event filter reads its keys).
    deleteBookAlert->setFocusPolicy(Qt::StrongFocus);
    deleteBookAlert->installEventFilter(this);
    QPalette alertPal = deleteBookAlert->palette();
    alertPal.setColor(QPalette::Window, colorWithHexValue(0x0E131B, 1.0));
    alertPal.setColor(QPalette::WindowText, colorWithHexValue(0xF5F5F5, 1.0));
    deleteBookAlert->setPalette(alertPal);
    // Everything in the alert sits at fixed coordinates, without a layout. The confirm button ends
    // at x = 184 and the cancel button starts at 200, so a wider picture or button needs the
    // others moved by hand.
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
    // The button is passed along to the menu call; the signal's own checked argument is dropped by
    // the lambda.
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
    // A lambda, because connecting selectAll directly would hand it the button's checked state
    // instead of true.
    connect(allDeleteCheckButton, &QAbstractButton::clicked, this, [this] { selectAll(true); });
    connect(allDeleteButton, &QAbstractButton::clicked, this, [this] { selectAll(true); });
    connect(alertConfirmButton, &QAbstractButton::clicked, this, &MyLibraryViewController::onBtnDeleteBookConfirm);
    connect(alertCancleButton, &QAbstractButton::clicked, this, &MyLibraryViewController::onBtnDeleteBookCancel);
    // The close button counts as a cancel, so leaving the alert that way deletes nothing.
    connect(alertCloseButton, &QAbstractButton::clicked, this, &MyLibraryViewController::onBtnDeleteBookCancel);
    connect(searchButton, &QAbstractButton::clicked, this, &MyLibraryViewController::searchViewCall);
    // textEdited is sent for the user's typing but not for changes made in code, so clearing the
    // field when search mode is left does not start a new search.
    connect(searchTextField, &QLineEdit::textEdited, this, &MyLibraryViewController::controlTextDidChange);
    connect(searchTextField, &QLineEdit::returnPressed, this, &MyLibraryViewController::search);

    // A stored 1 means the list; any other value, say 2, falls back to the grid, so listType_
    // starts as 0 or 1. It is set before the next two calls because both read it.
    listType_ = CoreDataManager::sharedInstance().getMyLibraryViewType() == 1 ? 1 : 0;
    showToggleListPictures();
    setHeaderForListType();
    // The screen starts with an empty selection of its own, before any content controller exists
    // to report one.
    selectedCell(std::make_shared<MyLibrarySelection>());
    updateBookShelfUI();
    // Installed last: the resize branch uses the alert, the search cover and the base view, which
    // all have to exist by then.
    view_->installEventFilter(this); // the sidebar follows the screen's height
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
    // With three user shelves, 0 to 2 pick one of them; -1 or 3 falls back to the default shelf
    // and is recorded as -1. Without a default shelf the list stays empty.
    if (index < 0 || index >= userShelves.size()) {
        selectedUserBookShelfIndex_ = -1;
        if (currentBookShelf_)
            entries = currentBookShelf_->bookList;
    } else {
        selectedUserBookShelfIndex_ = index;
        entries = userShelves.at(index)->books();
    }
    currentBooksArray_ = entries;
    // An existing node is emptied and filled again, so whoever holds it sees the new books; a new
    // one is made only when the process has none.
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
        // The process keeps its own copy of the set state, which the list controller reads in
        // reloadData. Left on, the next reload would ask for the old set again.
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
        // A new list is put in place instead of emptying the old one, so another holder of that
        // list does not lose its contents.
        selectBooksArray_ = std::make_shared<MyLibrarySelection>();
        if (collecionViewKController_)
            collecionViewKController_->editeMode(false);
        if (tableViewController_) {
            // Both flags have to go off: with select-all left on, the next time edit mode is
            // entered a reload would mark every book.
            tableViewController_->allSelecteMode(false);
            tableViewController_->editeMode(false);
        }
    }
    if (isSearchMode_) {
        isSearchMode_ = false;
        searchView->hide();
        // The text goes too, so that the next search starts with an empty field.
        searchTextField->clear();
        for (QWidget *w : {contentsTypeButton, readingStatusButton, purchaseTypeButton})
            w->show();
    }
}

// Shows a shelf from the start. The modes are left first because reloadViewController, reached
// through the show methods below, chooses between volumes and shelf by isSetBookMode_. The books
// are loaded before the show methods, which hand them straight to the controller they set up.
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

// Loads the same shelf again and keeps the user's place. Unlike doStart it does not leave edit or
// search mode, and it reuses the existing content controller.
void MyLibraryViewController::reloadStart()
{
    // The set and the mode are read before loadShelf, which starts the process over through
    // initMyLibraryView.
    const auto openSet = myLibraryProcess.setBookInfo();
    const bool wasInSet = isSetBookMode_;
    loadShelf();
    FilteringNSortingBooks();
    setHeaderForListType();
    if (wasInSet && openSet) {
        // Re-enter the set as the reload has it; a set that went away is left.
        std::shared_ptr<CoreBookInfo> reloaded;
        // Matched by id, because the loaded list may hold new objects for the same entries.
        for (const auto &entry : currentBooksArray_)
            if (entry && entry->uniqueId == openSet->uniqueId)
                reloaded = entry;
        if (reloaded) {
            // The process has to point to the reloaded record before setBookList shows its
            // volumes; otherwise it would keep the one from before the reload.
            myLibraryProcess.setSetBookInfo(reloaded);
            setBookList(reloaded);
            reloadShelfTables();
            reportSelectionAgain();
            return;
        }
        isSetBookMode_ = false;
        // Cleared before the reload below: the list controller's reloadData would otherwise see
        // set mode and hand the vanished set back to this screen.
        myLibraryProcess.setIsSetMode(false);
        myLibraryProcess.setSetBookInfo(nullptr);
        detailBookView->hide();
        // The filter buttons share their place with the edit and search parts, so they return only
        // when neither of those is in use.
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
    // The list controller may have refilled its marks, since select-all covers the new books too,
    // so its own list is passed on. The grid has nothing marked after a reload and is reported
    // with an empty list.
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
    // The choice is stored at once, so that buildView finds it the next time the screen is made.
    CoreDataManager::sharedInstance().saveMyLibraryViewType(0);
    dropListController();
    // The grid is built anew on each call, even when one is already there, in contrast to
    // showTableView.
    dropGridController();
    collecionViewKController_ = std::make_unique<MyLibraryKCollectionViewController>(bookshelfBaseView);
    collecionViewKController_->setParent(nullptr); // owned here, not by the view
    bookshelfBaseView->layout()->addWidget(collecionViewKController_->bookshelfCollectionView());
    // The delegate and edit mode are set before the first reload, so that what it reports arrives
    // here and its items are made for the right mode.
    collecionViewKController_->setDelegate(this);
    if (isEditMode_)
        collecionViewKController_->editeMode(true);
    reloadViewController();
}

void MyLibraryViewController::showTableView()
{
    CoreDataManager::sharedInstance().saveMyLibraryViewType(1);
    dropGridController();
    // A list that already exists keeps its table and settings and is only reloaded.
    if (!tableViewController_) {
        tableViewController_ = std::make_unique<MyLibraryTableViewController>(bookshelfBaseView);
        tableViewController_->setParent(nullptr); // owned here, not by the view
        bookshelfBaseView->layout()->addWidget(tableViewController_->tableView());
        tableViewController_->setDelegate(this);
        if (isEditMode_)
            tableViewController_->editeMode(true);
        // Qt runs the filter installed last first, so this screen sees the viewport's events
        // before the list controller does. It has to let mouse events through, or clicks would
        // never reach the rows.
        tableViewController_->tableView()->viewport()->installEventFilter(this);
        // The column titles followed the header's own width until now; from here on they follow
        // the list's viewport.
        layoutListHeader();
    }
    reloadViewController();
}

void MyLibraryViewController::toggleListType()
{
    if (listType_ == 1) {
        // Set before the calls below, since the header and the button's picture are both chosen
        // from it.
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

// Places titles and separators over the columns of the rows. With a header 900 wide and a scroll
// bar of 16, the columns are worked out for 884; without a list the header's full width is used.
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
        // A first column at 0 with a width of 300 gets its title at 100, 192 wide; a later one at
        // 300 with a width of 90 gets it at 308, 74 wide. In a very narrow window the difference
        // falls below zero and is held at 0.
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

// Hands the current books to the content controller in use; each show method drops the other kind.
// Volumes of a set go through a separate call, because the ordinary reload of the list looks for a
// set to enter or scroll to.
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

// ---- the loading indicator -------------------------------------------------

void MyLibraryViewController::setContentsLoadingUI(bool on)
{
    if (on) {
        // Turning it on again while it is up reuses the same indicator. Its centre is worked out
        // only when it is made, from the size the screen has then.
        if (!orvelIndicatorView_) {
            orvelIndicatorView_ = new OrvelIndicatorView(view_);
            orvelIndicatorView_->setCenterPostion(QPointF(view_->width() / 2.0, view_->height() / 2.0));
        }
        orvelIndicatorView_->startAnimation();
        return;
    }
    OrvelIndicatorView::discard(orvelIndicatorView_);
}

// ---- events ----------------------------------------------------------------

bool MyLibraryViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The tests further down call viewport() on both shelf tables, so nothing is handled until
    // both exist or once the teardown has begun.
    if (tearingDown_ || !userBookshelfTableView || !basicBookshelvesTableView)
        return false;
    // The header and the list's viewport can change width separately, for example when a scroll
    // bar appears, so either one lays out the titles again.
    if (event->type() == QEvent::Resize &&
        (watched == tableViewHeaderView ||
         (tableViewController_ && tableViewController_->tableView() &&
          watched == tableViewController_->tableView()->viewport()))) {
        layoutListHeader();
        // The event is only watched: returning false lets the widget, and the list controller's
        // own filter, handle it as well.
        return false;
    }
    if (watched == view_ && event->type() == QEvent::Resize) {
        updateBookShelfUI();
        searchBlockBtn->setGeometry(bookshelfBaseView->rect());
        // The alert and the move list are positioned by code and not by a layout, so they are
        // placed again while they are up.
        if (alertBlockBtn->isVisible())
            placeDeleteAlert();
        if (isBookShelfButtonClick_)
            placeMoveList();
        return false;
    }
    if (watched == deleteBookAlert && event->type() == QEvent::KeyPress && currentOpenAlert_ == 1) {
        // Return, Space and keypad Enter confirm, Escape cancels; Tab and
        // every other key stay with the question.
        checkAlertsKeyEvent(KeyCodes::keyCode(static_cast<QKeyEvent *>(event)));
        return true;
    }
    if (watched == searchEmptyBookAlert && event->type() == QEvent::KeyPress) {
        // While the panel is up every key goes to it.
        checkAlertsKeyEvent(KeyCodes::keyCode(static_cast<QKeyEvent *>(event)));
        return true;
    }
    // Escape is taken only from the two text fields; from any other watched widget it goes on to
    // the checks below.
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
    // Both shelf tables share one handler, whose result decides whether the event stops here. The
    // viewports are compared because drag and mouse events go to them, not to the table around
    // them.
    if (watched == userBookshelfTableView->viewport())
        return handleShelfTableDrag(userBookshelfTableView, event);
    if (watched == basicBookshelvesTableView->viewport())
        return handleShelfTableDrag(basicBookshelvesTableView, event);
    return QObject::eventFilter(watched, event);
}
