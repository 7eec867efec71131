#pragma once

#include "TabScreen.h"

#include "MyLibraryKCollectionViewControllerDelegate.h"
#include "MyLibraryTableViewControllerDelegate.h"
#include "TarnoMenuController.h"
#include "UserBookshelfCellDelegate.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class AuthorPublishingTableRowView;
class BasicBookshelfTableCellView;
class CoreBookInfo;
class CoreBookShelfItem;
class MoveBookshelfTableCellView;
class QDialog;
class QMimeData;
class QTableView;
class TarnoCounterButton;
class UserBookshelfTableViewCell;
class MyLibraryKCollectionViewController;
class MyLibraryProcess;
class MyLibraryTableViewController;
class OrvelButton;
class OrvelIndicatorView;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The library tab: the books of the current shelf, or the volumes of one
// set, as a cover grid or a list, with the bookshelf sidebar, the filter,
// sort and search choices, edit mode and deletion. The shell creates it,
// starts it (doStart), feeds it keys and drops it.
class MyLibraryViewController : public QObject,
                                public TabScreen,
                                public MyLibraryKCollectionViewControllerDelegate,
                                public MyLibraryTableViewControllerDelegate,
                                public TarnoMenuControllerDelegate,
                                public UserBookshelfCellDelegate {
    Q_OBJECT
public:
    using Books = QList<std::shared_ptr<CoreBookInfo>>;
    // Runs the matching step of a search (a worker thread by default).
    using Executor = std::function<void(std::function<void()>)>;

    // initWithNibName:bundle:
    explicit MyLibraryViewController(QWidget *parent = nullptr);
    ~MyLibraryViewController() override;

    // ---- What the shell calls.
    QWidget *view() const override { return view_; }
    void doStart() override;
    void reloadStart() override;
    void reloadData() override;
    void keyDown(QKeyEvent *event) override;
    // "ESC", "DELETE" and "ALLSELECT" act as Escape, Delete and Command+A.
    void keyEvent(const QString &key) override;
    void downloadAllCancel() override {}
    MyLibraryKCollectionViewController *collecionViewKController() const { return collecionViewKController_.get(); }
    MyLibraryTableViewController *tableViewController() const { return tableViewController_.get(); }

    // ---- Grid or list.
    void showCollectionView();
    void showTableView();
    void toggleListType();
    void reloadViewController();

    // ---- Sets.
    void setBookList(const std::shared_ptr<CoreBookInfo> &set) override;
    void detailBack();

    // ---- Keys.
    bool checkAlertsKeyEvent(int keyCode);
    void searchEmptyAlertKeyEvent(int keyCode);
    void handleKey(int keyCode, bool commandA);

    // ---- Edit mode and deletion.
    void bookShelfEdit();
    void bookShelfComplete();
    void bookshelfEditButtonToggle(bool on);
    void selectedCell(const QList<std::shared_ptr<CoreBookInfo>> &entries) override;
    void selectedCell(const std::shared_ptr<MyLibrarySelection> &entries) override;
    void toggleAllCheckButton(bool forceOff);
    void selectAll(bool fromControl);
    bool isAllChecked() const { return allChecked_; }
    void bookShelfDelete();
    void deleteBookMyLibraryKCollectionViewController(const std::shared_ptr<CoreBookInfo> &book,
                                                      MyLibraryKCollectionViewController *) override;
    void deleteBookMyLibraryTableViewController(const std::shared_ptr<CoreBookInfo> &book,
                                                MyLibraryTableViewController *) override;
    // Opens or closes the move-to-shelf list under the move button.
    void bookShelfMoveMenu(QWidget *sender);
    void onBtnDeleteBookConfirm();
    void onBtnDeleteBookCancel();
    void deleteBookAlertKeyEvent(int keyCode);
    // The number of volumes a deletion of the selection removes.
    static qint64 deletionCount(const MyLibrarySelection &selection);
    static QString deletionMessage(qint64 count);

    // ---- Filtering, sorting and search.
    void FilteringNSortingBooks();
    bool filterMenuSelected(qint64 menu, qint64 index, const CoreBookInfo &book);
    QDateTime setBooklastReadDate(const CoreBookInfo &item) const;
    static qint64 compareRentEndDate(const CoreBookInfo &a, const CoreBookInfo &b);
    void sortMenuSelected(qint64 index);
    // A choice in one of the filter menus (0 content, 1 reading, 2 purchase,
    // 3 the order menu), as menuItem:selectedAtIndex:sender: does it.
    // `itemTitle` is the chosen item's title, shown on a filter button.
    void menuItemSelectedAtIndex(int menu, qint64 index, const QString &itemTitle = QString());
    void showContentsTypePopupMenu(QWidget *sender);
    void showReadingStatusPopupMenu(QWidget *sender);
    void showPurchaseTypePopupMenu(QWidget *sender);
    void showChangeOrderPopupMenu(QWidget *sender);
    void menuItem(TarnoMenuItem *item, int index, TarnoMenuController *sender) override;
    void tarnoMenuControllerShouldRemove(TarnoMenuController *sender) override;
    TarnoMenuController *menuController() const { return _menuController; }
    bool isBookClubOffered() const;
    // The button title of a filter menu for its current choice.
    QString filterTitle(int menu) const;
    void searchViewCall();
    void searchViewClose();
    void search();
    void controlTextDidChange(const QString &text);
    void searchEmptyAlertClose();
    void searchBlockHidden();
    void setSearchExecutor(Executor executor) { searchExecutor_ = std::move(executor); }
    void setContentsLoadingUI(bool on);

    // ---- Shelves: the sidebar and the move-to-shelf list.
    // The message that refuses a new shelf name, or an empty text when the
    // name may be added (spaces only are accepted; the name is not trimmed).
    static QString bookshelfNameProblem(const QString &name, const QStringList &userShelfNames);
    // Adds a user shelf by the name given; answers the refusal message
    // (the name entry stays open), empty when the name was taken.
    QString onBtnAddUserbookshelf(const QString &name);
    // The add button: the name in the field, a refusal in the one-line panel.
    void onBtnAddUserbookshelf();
    void onBtnAddUserbookshelfMode();
    // Escape in the name field: the entry closes.
    void cancelAddUserbookshelf();
    void addUserBookShelfEmptyAlertClose();
    void onBtnSelectDefaultbookshelf();
    void selectUserBookShelf(qint64 row);
    void openMyBookshelves();
    void onBtnEditUserbookshelf() { editUserBookShelf(); }
    void deleteBookShelf(const std::shared_ptr<CoreBookShelfItem> &shelf) override;
    void editedTitleBookShelf(const std::shared_ptr<CoreBookShelfItem> &shelf) override;
    void editUserBookShelf() override;
    // Moves a user shelf to a position; past the last shelf it goes last.
    bool reorderBookShelf(qint64 fromRow, qint64 toRow);
    // The move list's choice, by shelf id ("" for the default shelf); a
    // shelf deleted meanwhile moves nothing, the shelf shown does nothing.
    void moveSelectionToShelf(const QString &bookshelfId);
    // A row button of the move list.
    void moveMenuClick(QWidget *button);
    void updateBookShelfUI();
    // The move list under the button that opened it, cut to the screen.
    void placeMoveList();
    // Reloads the default-shelf and user-shelf tables and the move list.
    void reloadShelfTables();

    // The shelf tables' data source and delegate.
    int numberOfRowsInTableView(const QTableView *table) const;
    QWidget *tableViewViewForTableColumnRow(QTableView *table, int row);
    QWidget *tableViewRowViewForRow(QTableView *table, int row);
    void tableViewSelectionDidChange(QTableView *table);
    // The drag data of a user shelf: its row, for this screen's own table only.
    QMimeData *tableViewWriteRowsWithIndexes(QTableView *table, const QList<int> &rows);
    bool tableViewValidateDrop(QTableView *table) const;
    // Whether a drop on a shelf table is taken. Only this process's own
    // widgets are heard: the grid or the list move the screen's selection,
    // the user-shelf table reorders; anything else is ignored unread.
    bool tableViewAcceptDrop(QTableView *table, const QObject *source, const QMimeData *data, qint64 row);
    // While books are dragged over a shelf table: the row a drop at `point`
    // would move them to, or -1 where a drop is refused.
    int bookDropRow(QTableView *table, const QObject *source, const QPoint &point) const;
    // The frame that marks the shelf under a dragged book (hidden when none).
    QWidget *dropShelfMarker() const { return dropShelfMarker_; }
    void markDropShelf(QTableView *table, int row);
    // The cells shown now, for the tests.
    UserBookshelfTableViewCell *userBookshelfCell(int row) const;
    BasicBookshelfTableCellView *basicBookshelfCell() const;
    MoveBookshelfTableCellView *moveBookshelfCell(int row) const;

    // ---- State.
    int listType() const { return listType_; }
    Books &currentBooksArray() { return currentBooksArray_; }
    std::shared_ptr<MyLibrarySelection> selectBooksArray() const { return selectBooksArray_; }
    bool isEditMode() const { return isEditMode_; }
    bool isSetBookMode() const { return isSetBookMode_; }
    bool isSearchMode() const { return isSearchMode_; }
    bool isDeleteMode() const { return isDeleteMode_; }
    int currentOpenAlert() const { return currentOpenAlert_; }
    qint64 selectedUserBookShelfIndex() const { return selectedUserBookShelfIndex_; }
    const QList<std::shared_ptr<CoreBookShelfItem>> &userBookShelfList() const { return userBookShelfList_; }
    bool isUserTableViewEditMode() const { return isUserTableViewEditMode_; }
    bool isUserBookTableViewScroll() const { return isUserBookTableViewScroll_; }
    bool isMyBook() const { return isMyBook_; }
    bool isBookShelfButtonClick() const { return isBookShelfButtonClick_; }
    const QStringList &filterTextList() const { return _filterTextList; }

    int contentsIndex = 0;
    int readingIndex = 0;
    int purchaseIndex = 0;
    int bookOrderIndex = 0;
    int _downloadOrderType = 1;
    int _latestReadOrdertType = 1;
    int _titleOrderType = 0;
    int _authorOrderType = 0;
    int _expiredDateOrderType = 0;

    // Outlets.
    QWidget *headPannel = nullptr;
    OrvelButton *contentsTypeButton = nullptr;
    OrvelButton *readingStatusButton = nullptr;
    OrvelButton *purchaseTypeButton = nullptr;
    OrvelButton *searchButton = nullptr;
    OrvelButton *changeOrderButton = nullptr;
    OrvelButton *toggleListButton = nullptr;
    OrvelButton *editButton = nullptr;
    QWidget *editBackgroundView = nullptr;
    OrvelButton *allDeleteCheckButton = nullptr;
    OrvelButton *allDeleteButton = nullptr;
    OrvelButton *selecteDeleteButton = nullptr;
    OrvelButton *moveBookButton = nullptr;
    OrvelButton *completeButton = nullptr;
    QWidget *searchView = nullptr;
    QLineEdit *searchTextField = nullptr;
    QWidget *tableViewHeaderView = nullptr;
    QWidget *bookshelfBaseView = nullptr;
    QWidget *detailBookView = nullptr;
    QLabel *detailTitleLabel = nullptr;
    OrvelButton *detailBackButton = nullptr;
    QPushButton *alertBlockBtn = nullptr;
    QWidget *deleteBookAlert = nullptr;
    QLabel *alertTitleLabel = nullptr;
    QLabel *alertMessageLabel = nullptr;
    OrvelButton *alertConfirmButton = nullptr;
    OrvelButton *alertCancleButton = nullptr;
    OrvelButton *alertCloseButton = nullptr;
    QPushButton *searchBlockBtn = nullptr;
    OrvelButton *searchViewCloseButton = nullptr;
    // The one-line panel: a frameless window run modally.
    QDialog *searchEmptyBookAlert = nullptr;
    QWidget *searchEmptyAlertTitleView = nullptr;
    QWidget *searchEmptyAlertBackGroundView = nullptr;
    QWidget *searchEmptyAlertSeperatorView = nullptr;
    QLabel *searchEmptyBookAlertTextFld = nullptr;
    OrvelButton *searchEmptyAlertCloseButton = nullptr;
    OrvelButton *searchEmptyAlertConfirmButton = nullptr;
    // The sidebar.
    QWidget *libraryEditPannel = nullptr;
    QWidget *libraryEditHeader = nullptr;
    QWidget *libraryEditSeparator1 = nullptr;
    QWidget *libraryEditSeparator2 = nullptr;
    QTableView *basicBookshelvesTableView = nullptr;
    TarnoCounterButton *myBookshelvesButton = nullptr;
    OrvelButton *bookshelfEditButton = nullptr;
    QTableView *userBookshelfTableView = nullptr;
    QWidget *addBookshelfView = nullptr;
    OrvelButton *addBookshelfModeButton = nullptr;
    OrvelButton *addBookshelfButton = nullptr;
    QWidget *userBookshelfAddViewBase = nullptr;
    QWidget *bookshelfAddTitleView = nullptr;
    QLineEdit *bookshelfAddTitleTextField = nullptr;
    QWidget *moveBookshelfViewBase = nullptr;
    QWidget *moveBookshelfScrollView = nullptr;
    QTableView *moveBookshelfTableView = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildView();
    void buildSidebar(QWidget *parent);
    void buildMoveList();
    void buildSearchEmptyBookAlert();
    // Shows the one-line panel with a message until one of its close paths.
    void showOneLinePanel(const QString &message);
    void openMenu(TarnoMenuController *menu, QWidget *sender);
    // Opens a filter menu with the given entries of `_filterTextList`; the
    // button shows its placeholder while its filter is "all" (index 0).
    TarnoMenuController *openFilterMenu(QWidget *sender, const QList<int> &items, int index, OrvelButton *button,
                                        const QString &placeholderKey);
    void closeAddUserbookshelfEntry();
    bool handleShelfTableDrag(QTableView *table, QEvent *event);
    void reloadUserShelfTable();
    void reloadMoveTable();
    void setTableRowCount(QTableView *table, int rows);
    void dropGridController();
    void dropListController();
    void loadShelf();
    void readFilterData();
    void saveFilterChoices();
    void updateFilterTitles();
    void showDeleteAlert(const QString &message);
    // The delete question in the middle of the covering button, which covers the screen.
    void placeDeleteAlert();
    void closeDeleteAlert();
    void reportSelectionAgain();
    void leaveModesForNewShelf();
    void setHeaderForListType();
    void showToggleListPictures();
    void layoutListHeader();
    void runSearch(const QString &keyword, bool explicitSearch);
    void showListBeforeSearch();
    // The shown entries (the shelf's or the open set's) resolved by uniqueId.
    std::shared_ptr<CoreBookInfo> shownEntry(const QString &uniqueId) const;
    std::shared_ptr<CoreBookInfo> shownEntryOrVolume(const QString &uniqueId) const;
    // The shelf shown (the default one or the chosen user shelf).
    std::shared_ptr<CoreBookShelfItem> shownShelf() const;
    void moveSelection(const std::shared_ptr<CoreBookShelfItem> &from, const std::shared_ptr<CoreBookShelfItem> &to);

    MyLibraryProcess &myLibraryProcess;
    QPointer<QWidget> view_;
    int listType_ = 0;
    Books currentBooksArray_;
    Books filterBooksArray_;
    // For each item the last filtering and sorting pass put on screen, its
    // place among the items that passed the filters, before sorting.
    std::vector<int> lastPassOrder_;
    std::shared_ptr<MyLibrarySelection> selectBooksArray_;
    std::shared_ptr<CoreBookShelfItem> currentBookShelf_;
    qint64 selectedUserBookShelfIndex_ = -1;
    bool isEditMode_ = false;
    bool isSetBookMode_ = false;
    bool isSearchMode_ = false;
    bool isDeleteMode_ = false;
    int currentOpenAlert_ = 0;
    bool allChecked_ = false;
    QStringList _filterTextList;
    std::unique_ptr<MyLibraryKCollectionViewController> collecionViewKController_;
    std::unique_ptr<MyLibraryTableViewController> tableViewController_;
    QPointer<OrvelIndicatorView> orvelIndicatorView_;
    QList<std::shared_ptr<CoreBookShelfItem>> userBookShelfList_;
    bool isUserTableViewEditMode_ = false;
    bool isUserBookTableViewScroll_ = false;
    bool isMyBook_ = false;
    bool isAddUserBookShelf_ = false;
    bool isBookShelfButtonClick_ = false;
    QPointer<TarnoMenuController> _menuController;
    QPoint shelfDragStart_;
    int shelfDragRow_ = -1;
    QPointer<QWidget> dropShelfMarker_;
    QPointer<QWidget> moveListSender_;
    // Where the keyboard was when the delete question took it.
    QPointer<QWidget> alertFocusBefore_;
    bool tearingDown_ = false;
    QList<QLabel *> tableViewHeaderTitles_;
    QList<QWidget *> tableViewHeaderSeparators_;
    Executor searchExecutor_;
    quint64 searchGeneration_ = 0;
};
