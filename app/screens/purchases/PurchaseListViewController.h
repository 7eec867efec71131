#pragma once

#include "CorePurchaseInfo.h"
#include "DownloadProcessDelegate.h"
#include "EbookPurchaseListTableCellViewDelegate.h"
#include "OrvelAccountMagamentAlert.h"
#include "PurchaseListOrder.h"
#include "PurchaseLook.h"
#include "RowWidgetPoolDataSource.h"
#include "TabHostIndicator.h"
#include "TabScreen.h"
#include "TarnoMenuController.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <atomic>
#include <memory>

class EbookPurchaseListTableCellView;
class EbookPurchaseListTableView;
class OrvelButton;
class PurchaseScreensIndicatorDelegate;
class QDialog;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class PurchaseRowModel;
class RowWidgetPool;
class TarnoGhostButton;

// The purchase-list tab: every signed-in account's purchases (titles and
// sets) in one table, synchronised with the store at each start, filtered,
// sorted and searched, with sets shown as their volumes, downloads of one
// title or all, and the hiding of a purchase.
//
// Everything runs on the GUI thread; only the search's matching runs on a
// worker, over texts copied before it starts.
class PurchaseListViewController : public QWidget,
                                   public TabScreen,
                                   public TarnoMenuControllerDelegate,
                                   public EbookPurchaseListTableCellViewDelegate,
                                   public DownloadProcessDelegate,
                                   public OrvelAccountMagamentAlertDelegate,
                                   public RowWidgetPoolDataSource {
public:
    static constexpr int RowHeight = 80;
    static constexpr int OpenRowHeight = 310;

    explicit PurchaseListViewController(QWidget *parent = nullptr);
    ~PurchaseListViewController() override;

    // ---- What the main window calls
    void setIndicatorDelegate(PurchaseScreensIndicatorDelegate *delegate);
    PurchaseScreensIndicatorDelegate *indicatorDelegate() const;
    // The main window's receivers: its overlay for either list and its
    // blocking of the top bar.
    void setIndicatorDelegate(PurchaseIndicatorDelegate *delegate) override;
    void setIndicatorDelegate(BookClubViewControllerIndicatorDelegate *delegate) override;
    void setTabScreenHost(TabScreenHost *host);
    QWidget *view() const override { return const_cast<PurchaseListViewController *>(this); }
    void doStart() override;
    // True when the key was handled.
    bool handleKey(QKeyEvent *event);
    virtual bool keyDown(int keyCode);
    // A key the window passes on; one the screen does not take is ignored.
    void keyDown(QKeyEvent *event) override;
    // "ESC" acts as the Escape key.
    void keyEvent(const QString &keyName) override;
    void downloadCancel(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo);
    void downloadAllCancel() override;

    // ---- Header actions
    virtual void syncButtonAction();
    virtual void goBackFromDetail();
    virtual void titleSort();
    virtual void authorNameSort();
    virtual void datePurchasedSort();
    virtual void expiredDateSort();
    virtual void showContentsTypePopupMenu();
    virtual void showDownloadStatusPopupMenu();
    virtual void showPurchaseTypePopupMenu();
    void searchViewCall();
    void searchViewClose();
    void search();
    void searchEmptyAlertClose();
    void controlTextDidChange();
    void downloadAll();
    virtual void downLoadAllPurchaseBook();
    virtual void cancelDownloadAll();

    // ---- Lists and state
    virtual void currentPurchaseViewAccountCount();
    void readyForFullSync();
    CorePurchaseInfoList getFilteringArray();
    virtual CorePurchaseInfoList filtered(const CorePurchaseInfoList &list) const;
    bool sortMenuSelected(int menu, int index, const CorePurchaseInfo &info) const;
    void PurchaseListSort(int key);
    virtual void sortCurrentBookList();
    void showBasicBookList();
    void setIsSearch(bool on);
    void setIsDownload(bool on);
    void setM_ContentsType(int value);
    void setM_DownloadStatus(int value);
    void setM_PurchaseType(int value);
    void setM_TitleOrderType(bool ascending);
    void setM_AuthorOrderType(bool ascending);
    void setM_PurchaseOrderType(bool ascending);
    void setM_ExpiredOrderType(bool ascending);

    // ---- Table
    int numberOfRows() const { return int(currentPurchaseList.size()); }
    int heightOfRow(int row) const;
    void tableViewClick(int row);
    void doubleClick(int row);
    void showDetailView(int row);
    EbookPurchaseListTableCellView *cellAtRow(int row) const;

    // ---- Hide panel
    void onCheckButtonClick();
    void onBtnHideBookConfirm();
    void onBtnHideBookCancel();
    void closeHideBookView();
    bool hideBookAlertKeyEvent(int keyCode);
    bool isHideBoxTicked() const { return m_hideBoxTicked; }

    // EbookPurchaseListTableCellViewDelegate
    void actionOpen(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo) override;
    void moveSetTable(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo) override;
    void hideBook(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo, EbookPurchaseListTableCellView *sender) override;
    void closeDetailView(int row) override;
    // TarnoMenuControllerDelegate
    void menuItem(TarnoMenuItem *item, int index, TarnoMenuController *sender) override;
    void tarnoMenuControllerShouldRemove(TarnoMenuController *sender) override;
    // DownloadProcessDelegate
    QObject *delegateObject() override { return this; }
    void downloadActionFinished(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo, int result) override;
    void downloadActionAllFinished() override;
    // OrvelAccountMagamentAlertDelegate
    void alertButtonReturn(qint64 code) override;

    // Lists (the data manager owns the records).
    CorePurchaseInfoList purchaseList;
    CorePurchaseInfoList currentPurchaseList;
    CorePurchaseInfoList prevPurchaseList;

    int m_ContentsType = 0;
    int m_DownloadStatus = 0;
    int m_PurchaseType = 0;
    bool m_TitleOrderType = false;
    bool m_AuthorOrderType = false;
    bool m_PurchaseOrderType = true;
    bool m_ExpiredOrderType = false;
    bool isSearch = false;
    bool isDownload = false;
    bool isFilter = false;
    bool isSetBookMode = false;
    int m_PrevSelectedRow = -1;
    bool isSelected = false;
    bool isDetail = false;
    bool isReload = false;
    bool didCancelSearch = false;
    int m_searchDepth = 0;
    bool indicatorIsOn = false;
    int currentAlert = 0;
    QStringList filterTextList;
    std::shared_ptr<CorePurchaseInfo> purchaseInfo;

    // Outlets.
    QWidget *header = nullptr;
    QWidget *searchNFilterView = nullptr;
    QWidget *searchView = nullptr;
    TarnoGhostButton *searchButton = nullptr;
    QLineEdit *searchTextField = nullptr;
    OrvelButton *searchViewCloseButton = nullptr;
    QWidget *detailBookView = nullptr;
    QLabel *detailBackImage = nullptr;
    QLabel *detailTitleLabel = nullptr;
    OrvelButton *detailBackButton = nullptr;
    QWidget *tableViewHeaderView = nullptr;
    QList<QWidget *> tableViewHeaderSeparators;
    OrvelButton *arrowButton1 = nullptr;
    OrvelButton *arrowButton2 = nullptr;
    OrvelButton *arrowButton3 = nullptr;
    OrvelButton *arrowButton4 = nullptr;
    TarnoGhostButton *contentsTypeButton = nullptr;
    TarnoGhostButton *downloadStatusButton = nullptr;
    TarnoGhostButton *purchaseTypeButton = nullptr;
    TarnoGhostButton *downloadAllButton = nullptr;
    TarnoGhostButton *downloadAllCancelButton = nullptr;
    OrvelButton *syncButton = nullptr;
    EbookPurchaseListTableView *tableView = nullptr;
    QDialog *searchEmptyWindow = nullptr;
    QWidget *searchEmptyBookAlert = nullptr;
    QWidget *searchEmptyAlertTitleView = nullptr;
    QWidget *searchEmptyAlertBackGroundView = nullptr;
    QWidget *searchEmptyAlertSeperatorView = nullptr;
    OrvelButton *searchEmptyAlertCloseButton = nullptr;
    OrvelButton *searchEmptyAlertConfirmButton = nullptr;
    QPushButton *backgroundButton = nullptr;
    QWidget *bookHideView = nullptr;
    QWidget *bookHideTitleView = nullptr;
    QLabel *bookHideTitleLabel = nullptr;
    QLabel *bookHideMessageLabel = nullptr;
    QLabel *bookHideNoticeLabel = nullptr;
    QWidget *bookHideSeparator = nullptr;
    OrvelButton *closeButton = nullptr;
    OrvelButton *confirmButton = nullptr;
    OrvelButton *cancleButton = nullptr;
    OrvelButton *bookHideCheckButton = nullptr;

    TarnoMenuController *menuController() const { return m_menuController; }
    OrvelAccountMagamentAlert *syncFailAlert() const { return m_syncFailAlert; }
    RowWidgetPool *rowPool() const { return m_pool; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    // The alert panel laid over the screen that takes the keys, if one is up.
    virtual QWidget *keyPanel() const;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The data manager's view type of the screen: 1 purchase list.
    virtual int viewType() const { return 1; }
    virtual void initFilterData();
    void showLoadingIndicator();
    void closeLoadingIndicator();
    // Tells the window's overlay that this screen's loading starts or ends.
    virtual void announceIndicator(PurchaseScreensIndicatorDelegate &delegate, bool on);
    virtual void showSyncFailAlert();
    virtual QWidget *viewForRow(int row);
    // The columns the sort titles stand over, at the rows' width.
    virtual PurchaseLook::RowColumns sortHeaderColumns(int width) const;
    void layoutSortHeader();
    QWidget *rowWidgetPoolViewForRow(RowWidgetPool *, int row) override { return viewForRow(row); }
    void reloadTable();
    void setArrowImage(int index, bool inverse);
    void setHeaderButtonsEnabled(bool enabled);
    void showDetailViewHeader();
    void hideDetailViewHeader();
    void blockBackground(bool block);
    QPointer<TarnoMenuController> m_menuController;
    QPointer<OrvelAccountMagamentAlert> m_syncFailAlert;
    std::shared_ptr<std::atomic<int>> m_latestSearch = std::make_shared<std::atomic<int>>(0);
    RowWidgetPool *m_pool = nullptr;
    PurchaseRowModel *m_model = nullptr;
    void openMenu(TarnoGhostButton *owner, int first, int count, int current);

private:
    void initUI();
    void buildHeader();
    void buildHidePanel();
    void buildSearchEmptyAlert();
    void setSearchBase();
    void showSearchEmptyAlert();
    int rowOfCell(QObject *cell) const;
    PurchaseListOrder::PurchaseDirections directions() const;
    QString searchText() const;
    // Starts a search pass over currentPurchaseList; `live` passes test a
    // set's volumes, author and publisher but not its own title.
    void startSearchPass(bool live);

    QPointer<QObject> m_indicatorObject;
    // The table's viewport, whose resizes lay out the sort header.
    QPointer<QWidget> m_tableViewport;
    TabHostIndicator m_hostIndicator;
    PurchaseScreensIndicatorDelegate *m_indicatorDelegate = nullptr;
    bool m_hideBoxTicked = false;
    // The newest search pass; a worker stops once a newer one exists.
    CorePurchaseInfoList m_searchBase;
};
