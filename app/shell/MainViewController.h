#pragma once

#include "AccountManagementViewController.h"
#include "BaseKeyboardView.h"
#include "BaseViewer.h"
#include "BookClubViewControllerIndicatorDelegate.h"
#include "BookStoreListViewController.h"
#include "CoreDataManager.h"
#include "DownloadProcessDelegate.h"
#include "DownloadView.h"
#include "DownloadViewController.h"
#include "EbookAppPopUpViewController.h"
#include "OrvelAccountMagamentAlert.h"
#include "OrvelIndicatorView.h"
#include "OrvelPurchaseWarningAlert.h"
#include "PurchaseIndicatorDelegate.h"
#include "SettingsViewController.h"
#include "TabScreenHost.h"

#include <QMutex>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>

class CoreBookInfo;
class OrvelButton;
class QGridLayout;
class QKeyEvent;
class QProgressBar;
class QPushButton;
class QWidget;
class TabScreen;
class TarnoSegmentButton;
struct Notification;

// The content controller of the main window and the hub of the running
// application: it keeps at most one tab screen alive (library, purchase
// list, book club), decides with network, sign-in, book-club and download
// checks whether a tab may be entered, owns the one open viewer and routes
// the book-opening and closing notifications to it, runs the top bar and its
// panels, follows the download queue, and shows the in-window alerts of its
// decisions. It owns its root view (view()).
//
// The tab screens and the viewers come from factory slots that the
// application fills at start-up. A tab whose slot is empty still runs its
// checks, alerts, buttons and step; its content area stays empty. A viewer
// request whose slot is empty is refused with a logged warning.
class MainViewController : public QObject,
                           public BookStoreListViewControllerDelegate,
                           public AccountManagementViewControllerDelegate,
                           public SettingsViewControllerDelegate,
                           public DownloadViewControllerDelegate,
                           public OrvelPurchaseWarningAlertDelegate,
                           public OrvelAccountMagamentAlertDelegate,
                           public DownloadProcessDelegate,
                           public PurchaseIndicatorDelegate,
                           public BookClubViewControllerIndicatorDelegate,
                           public TabScreenHost {
    Q_OBJECT
public:
    using TabScreenFactory = std::function<TabScreen *(TabScreenHost *host)>;
    using ViewerFactory = std::function<BaseViewer *(const std::shared_ptr<CoreBookInfo> &book)>;
    enum class ViewerKind { EPUB, PDF, Comic };
    enum Step { LibraryStep = 0, PurchaseListStep = 1, BookClubStep = 2 };

    // ---- Factory slots (filled by the application at start-up)
    static void setMyLibraryViewControllerFactory(TabScreenFactory factory);
    static void setPurchaseListViewControllerFactory(TabScreenFactory factory);
    static void setBookClubListViewControllerFactory(TabScreenFactory factory);
    static void setViewerFactory(ViewerKind kind, ViewerFactory factory);
    // Empties every slot.
    static void resetFactoriesForTests();
    // The three progress counters of the download button go back to 0.
    static void resetProgressCountersForTests();

    explicit MainViewController(QObject *parent = nullptr);
    ~MainViewController() override;

    QWidget *view() const { return m_view; }

    // Requests the start-up notice, then runs the start-up check with the
    // start-up result (the account step's errors, empty when none).
    void doStart(const CoreErrorList &startResult);

    // ---- Notification handlers
    void showEPUBViewer(const Notification &notification);
    void showPDFViewer(const Notification &notification);
    void showComicViewer(const Notification &notification);
    void showMyLibrary(const Notification &notification);
    void showPurchaseList(const Notification &notification);
    void showBookClubList(const Notification &notification);
    void closeViewer(const Notification &notification);
    void refreshEndMyLibrary(const Notification &notification);

    // ---- Tabs
    void onMyBookshelfButton();
    void onPurchaseListButton();
    void onBookClubListButton();
    void showMyLibraryView();
    void showPurchaseListView();
    void showBookClubListView();
    // False (with the network alert shown) when the network is unreachable.
    bool purchaseAccountCheck();
    void currentPurchaseViewAccountCount();
    void checkBookClubAccount();
    void myLibraryAccountCheck(const CoreErrorList &startResult);

    // ---- Viewers
    void showEPUBViewerWithBookInfo(const std::shared_ptr<CoreBookInfo> &book);
    void showPDFViewerWithBookInfo(const std::shared_ptr<CoreBookInfo> &book);
    void showComicViewerWithBookInfo(const std::shared_ptr<CoreBookInfo> &book);
    void openPDFViewer(const Notification &notification);
    // The open viewer saves its state (the window is about to close).
    void notifyWindowWillCloseToViewer();
    // While shutting down, a viewer's close notification only releases the
    // viewer: no library screen is built while the database closes.
    void setShuttingDown(bool shuttingDown) { m_shuttingDown = shuttingDown; }

    // ---- Keys
    void keyDown(QKeyEvent *event);
    void keyEvent(const QString &keyName);
    bool isFullScreen() const;

    // ---- Library reloads
    void removeStoreBookReload();
    void reloadStoreBooks();

    bool getNetworkStatus() const;
    void setFirstDefaultResponder();

    // ---- Alerts
    void showDownloadingAlert();
    void alertButtonReturn(qint64 code) override;
    void alertOtherReturn() override;
    void alertConfirmReturn() override;

    // ---- Top bar
    void onClickGoToBookStore();
    void onAccountManagement();
    void onSettingsMenu(QWidget *sender);
    void onDownloadView(QWidget *sender);
    void blockActionButton();
    void closeSettingVC();
    void closeDownloadVC();
    void setAccountAdminButtonImage();

    // BookStoreListViewControllerDelegate
    void BookStoreListViewControllerShouldRemove(BookStoreListViewController *sender) override;
    // AccountManagementViewControllerDelegate
    void AccountManagementViewControllerShouldRemove(AccountManagementViewController *sender) override;
    void shoudReloadBookshelfFromAccountManagement(AccountManagementViewController *sender) override;
    void shoudPurchaseListMoveFromAccountManagement(AccountManagementViewController *sender) override;
    void shoudSetAccountAdminButtonImage(AccountManagementViewController *sender) override;
    // SettingsViewControllerDelegate
    void SettingsViewControllerShouldRemove(SettingsViewController *sender) override;
    void SettingsViewControllerShouldReloadBookshelf(SettingsViewController *sender) override;
    // DownloadViewControllerDelegate
    void DownloadViewControllerShouldRemove(DownloadViewController *sender) override;
    void DownloadAllRemoved(const QList<std::shared_ptr<CorePurchaseInfo>> &records) override;

    // DownloadProcessDelegate (the controller is the queue's action delegate)
    QObject *delegateObject() override { return this; }
    void downloadActionActionProgressed(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo,
                                        double progress) override;
    void downloadActionCanceled(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo) override;
    void downloadActionFinished(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo, int result) override;
    void downloadActionAllFinished() override;

    // ---- Loading overlay
    void showPurchaseVCIndicator() override { showIndicator(); }
    void removePurchaseVCIndicator() override { removeIndicator(); }
    void showBookClubVCIndicator() override { showIndicator(); }
    void removeBookClubVCIndicator() override { removeIndicator(); }
    void showIndicator();
    void removeIndicator();
    // The loading overlay from a book's opening click until its viewer is
    // in place (BookOpener's feedback).
    void showOpeningFeedback(bool opening);

    // TabScreenHost
    void blockBackground(bool block) override;

    // ---- Start-up notice
    void requestAppNotice();

    // ---- State
    int mCurrentStep = LibraryStep;
    bool isViewerShow = false;
    BaseViewer *viewer() const { return m_viewer; }
    TabScreen *myLibraryViewController() const { return m_myLibraryViewController; }
    TabScreen *purchaseListViewController() const { return m_purchaseListViewController; }
    TabScreen *bookClubListViewController() const { return m_bookClubListViewController; }
    AccountManagementViewController *accountManagementViewController() const { return m_accountManagementViewController; }
    SettingsViewController *settingsViewController() const { return m_settingsViewController; }
    DownloadViewController *downloadViewController() const { return m_downloadViewController; }
    BookStoreListViewController *bookStoreListViewController() const { return m_bookStoreListViewController; }
    OrvelPurchaseWarningAlert *purchaseWarningAlert() const { return m_purchaseWarningAlert; }
    OrvelPurchaseWarningAlert *bookClubWarningAlert() const { return m_bookClubWarningAlert; }
    OrvelAccountMagamentAlert *networkAlert() const { return m_networkAlert; }
    OrvelAccountMagamentAlert *downloadWarningAlert() const { return m_downloadWarningAlert; }
    OrvelIndicatorView *orvelIndicatorView() const { return m_orvelIndicatorView; }
    EbookAppPopUpViewController *appNoticePopup() const { return m_appNoticePopup; }
    // Whether the download button's progress bar is animating.
    bool isProgressAnimating() const { return m_progressAnimating; }

    // ---- Outlets
    QWidget *topBar = nullptr;
    QWidget *baseView = nullptr;
    TarnoSegmentButton *myBookshelfFrontButton = nullptr;
    TarnoSegmentButton *myBookshelfBackButton = nullptr;
    TarnoSegmentButton *purchaseListButton = nullptr;
    TarnoSegmentButton *bookClubListButton = nullptr;
    OrvelButton *goBookStoreButton = nullptr;
    OrvelButton *accountAdminButton = nullptr;
    OrvelButton *setupButton = nullptr;
    OrvelButton *downloadButton = nullptr;
    QProgressBar *downloadButtonProgressBar = nullptr;
    QPushButton *blockActionBackView = nullptr;
    QPushButton *blockActionHeaderView = nullptr;

    // The information key of the store's front page.
    static inline const QString StoreFrontPageKey = QStringLiteral("Orvel Store Front Page");

signals:
    // A viewer was opened (true) or released (false).
    void viewerShownChanged(bool shown);

private:
    void awakeFromNib();
    void buildTopBar();
    void configureTabButton(TarnoSegmentButton *button, const QString &selected, const QString &unselected,
                            const QString &pressed, const QString &hover, const QString &focused, int segment);

    // Viewers
    void openViewer(ViewerKind kind, const Notification &notification);
    void createViewer(ViewerKind kind, const std::shared_ptr<CoreBookInfo> &book);
    // A viewer that posted its own close notification has run its closing
    // contract; any other is first closed quietly (its state saved).
    void releaseViewer(bool closedItself = false);
    void resetWindowTitle();

    // Tab screens
    TabScreen *placeTabScreen(const TabScreenFactory &factory);
    void releaseTabScreen(TabScreen *&screen);
    void releaseMyLibrary() { releaseTabScreen(m_myLibraryViewController); }
    void releasePurchaseList() { releaseTabScreen(m_purchaseListViewController); }
    void releaseBookClubList() { releaseTabScreen(m_bookClubListViewController); }
    void showLibraryFrontButton();
    void showLibraryBackButton();
    void focusScreen(TabScreen *screen);

    // Alerts
    void showNetworkAlert();
    void showPurchaseWarningAlert();
    void showBookClubWarningAlert();
    template <class Alert>
    void removeAlert(QPointer<Alert> &alert);

    // Panels
    void showBackdrop();
    void hideBackdrop();
    void releaseAccountPanel();
    void releaseStoreListPanel();

    // Download progress
    void showProgress(int &counter);
    void stopProgress();
    void reloadDownloadPanelLater();
    void pendingRefreshMyLibrary();
    void scheduleLibraryRefresh();

    QWidget *m_view = nullptr;
    QGridLayout *m_rootLayout = nullptr;
    QGridLayout *m_baseLayout = nullptr;

    QPointer<BaseViewer> m_viewer;
    TabScreen *m_myLibraryViewController = nullptr;
    TabScreen *m_purchaseListViewController = nullptr;
    TabScreen *m_bookClubListViewController = nullptr;

    QPointer<AccountManagementViewController> m_accountManagementViewController;
    QPointer<SettingsViewController> m_settingsViewController;
    QPointer<DownloadViewController> m_downloadViewController;
    QPointer<BookStoreListViewController> m_bookStoreListViewController;

    void closeBookClubWarning();
    // Shows a purchase-style warning in `alert`'s place, replacing the one shown there.
    void showWarningAlert(QPointer<OrvelPurchaseWarningAlert> &alert, const QString &title, const QString &message);
    QPointer<OrvelPurchaseWarningAlert> m_purchaseWarningAlert;
    QPointer<OrvelPurchaseWarningAlert> m_bookClubWarningAlert;
    QPointer<OrvelAccountMagamentAlert> m_networkAlert;
    QPointer<OrvelAccountMagamentAlert> m_downloadWarningAlert;

    QPointer<OrvelIndicatorView> m_orvelIndicatorView;
    QPointer<EbookAppPopUpViewController> m_appNoticePopup;

    bool m_progressAnimating = false;
    bool m_shuttingDown = false;

    // Pending library refreshes: the number of markers (no component removes
    // one) under the lock, and whether a refresh is running.
    QMutex _refreshLock;
    int _arrRefresh = 0;
    std::atomic<bool> _isRefreshMyLibrary{false};
};
