#pragma once

#include "TabScreen.h"

#include "MyLibraryKCollectionViewControllerDelegate.h"
#include "MyLibraryTableViewControllerDelegate.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class CoreBookInfo;
class CoreBookShelfItem;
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
// set, as a cover grid or a list, with the filter, sort and search choices,
// edit mode and deletion. The shell creates it, starts it (doStart), feeds
// it keys and drops it.
class MyLibraryViewController : public QObject,
                                public TabScreen,
                                public MyLibraryKCollectionViewControllerDelegate,
                                public MyLibraryTableViewControllerDelegate {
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
    void menuItemSelectedAtIndex(int menu, qint64 index);
    bool isBookClubOffered() const;
    // The button title of a filter menu for its current choice.
    QString filterTitle(int menu) const;
    void searchViewCall();
    void searchViewClose();
    void search();
    void controlTextDidChange(const QString &text);
    void searchEmptyAlertClose();
    void setSearchExecutor(Executor executor) { searchExecutor_ = std::move(executor); }
    void setContentsLoadingUI(bool on);

    // ---- Shelves (the sidebar's operations; its tables are not built yet).
    // The message that refuses a new shelf name, or an empty text when the
    // name may be added (spaces only are accepted; the name is not trimmed).
    static QString bookshelfNameProblem(const QString &name, const QStringList &userShelfNames);
    // Adds a user shelf; answers the refusal message, empty when added.
    QString onBtnAddUserbookshelf(const QString &name);
    void onBtnSelectDefaultbookshelf();
    void selectUserBookShelf(qint64 row);
    bool deleteBookShelf(const std::shared_ptr<CoreBookShelfItem> &shelf);
    // Moves a user shelf to a position; past the last shelf it goes last.
    bool reorderBookShelf(qint64 fromRow, qint64 toRow);
    // The move list's choice, by shelf id ("" for the default shelf); a
    // shelf deleted meanwhile moves nothing.
    void moveSelectionToShelf(const QString &bookshelfId);
    // Whether a drop on a shelf table is taken: only from this screen's grid
    // or list, outside set mode, on a row of the table other than the shelf shown.
    bool tableViewAcceptDrop(const QObject *source, bool userShelfTable, qint64 row);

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

private:
    void buildView();
    void dropGridController();
    void dropListController();
    void loadShelf();
    void readFilterData();
    void saveFilterChoices();
    void updateFilterTitles();
    void showDeleteAlert(const QString &message);
    void closeDeleteAlert();
    void reportSelectionAgain();
    void leaveModesForNewShelf();
    void setHeaderForListType();
    void runSearch(const QString &keyword, bool explicitSearch);
    // The shown entries (the shelf's or the open set's) resolved by uniqueId.
    std::shared_ptr<CoreBookInfo> shownEntry(const QString &uniqueId) const;
    // The shelf shown (the default one or the chosen user shelf).
    std::shared_ptr<CoreBookShelfItem> shownShelf() const;
    void moveSelection(const std::shared_ptr<CoreBookShelfItem> &from, const std::shared_ptr<CoreBookShelfItem> &to);

    MyLibraryProcess &myLibraryProcess;
    QPointer<QWidget> view_;
    int listType_ = 0;
    Books currentBooksArray_;
    Books filterBooksArray_;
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
    Executor searchExecutor_;
    quint64 searchGeneration_ = 0;
};
