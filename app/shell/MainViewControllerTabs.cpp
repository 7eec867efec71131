// The main window's tabs and top bar: tab buttons and their checks, the tab screens' places, the top bar's buttons.
#include "MainViewController.h"
#include "MainViewControllerPrivate.h"

#include "Bundle.h"
#include "ColorPalette.h"
#include "Dispatch.h"
#include "DownloadProcess.h"
#include "Localized.h"
#include "OrvelButton.h"
#include "OrvelButtonCell.h"
#include "TabScreen.h"
#include "TarnoSegmentButton.h"
#include "UrlOpener.h"
#include "Utilities.h"

#include <QDateTime>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QUrl>
#include <QWidget>

namespace {

// Builds the top bar and moves the window between the library, purchase list and book club
// screens. The library opens without conditions, while the two store tabs first check running
// downloads, the network and the account, and end in an alert if one fails. A store screen that
// does not exist yet is built only after the device check with the server has called back; an
// existing one is restarted. On the way the other tabs' screens and an open viewer are released.
// The store tabs change mCurrentStep and the selected button after their checks, so a refused
// change leaves both describing the old tab.
constexpr int kTopBarHeight = 62;
// One stem names four pictures: gnb_button_setup leads to gnb_button_setup_normal, _click,
// _rollover and _focus. A new button needs all four under these endings.
OrvelButton *topBarButton(QWidget *parent, const QString &stem, const QSize &size)
{
    auto *button = new OrvelButton(parent);
    button->setFixedSize(size);
    button->cell()->setBordered(false);
    // Reached with Tab and pressed with Space like the tabs beside them; a
    // click leaves the keyboard where it was.
    button->setFocusPolicy(Qt::TabFocus);
    button->setNormalImageName(stem + QStringLiteral("_normal"));
    button->setPressedImageName(stem + QStringLiteral("_click"));
    button->setHoverImageName(stem + QStringLiteral("_rollover"));
    button->setFocusedImageName(stem + QStringLiteral("_focus"));
    return button;
}

// Uses the same four endings as topBarButton, and the two must stay in step. The button may
// already be on screen, so update() asks for a repaint with the new pictures.
void setButtonStem(OrvelButton *button, const QString &stem)
{
    button->setNormalImageName(stem + QStringLiteral("_normal"));
    button->setPressedImageName(stem + QStringLiteral("_click"));
    button->setHoverImageName(stem + QStringLiteral("_rollover"));
    button->setFocusedImageName(stem + QStringLiteral("_focus"));
    button->update();
}

// Runs the work from the main queue once the widget has been painted.
void afterFirstPaint(QWidget *widget, std::function<void()> work)
{
    class PaintWatch : public QObject {
    public:
        // The watched widget is the parent, so the watch dies with it. If the widget is destroyed
        // before it is painted, the work does not run.
        PaintWatch(QWidget *watched, std::function<void()> work)
            : QObject(watched)
            , m_work(std::move(work))
        {
            watched->installEventFilter(this);
        }
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && m_work) {
                // An event filter sees the paint event before the widget handles it, so the work
                // is posted, not run here: called directly, it would come before the painting it
                // waits for.
                Dispatch::main(std::move(m_work));
                // A moved-from std::function has no specified content, so it is emptied by hand. A
                // second paint can arrive before deleteLater takes effect, and must not post the
                // work again.
                m_work = nullptr;
                deleteLater();
            }
            // The event is passed on; returning true would keep the widget from painting.
            return false;
        }

    private:
        std::function<void()> m_work;
    };
    new PaintWatch(widget, std::move(work));
}

} // namespace

using namespace MainViewControllerPrivate;

void MainViewController::buildTopBar()
{
    topBar = new QWidget(m_view);
    topBar->setObjectName(QStringLiteral("topBar"));
    topBar->setFixedHeight(kTopBarHeight);
    auto *bar = new QHBoxLayout(topBar);
    // The 14 above and the tabs' height of 48 add up to kTopBarHeight, 62, so the tabs stand on
    // the bar's lower edge.
    bar->setContentsMargins(16, 14, 16, 0);
    bar->setSpacing(0);

    // The two library tabs share one place: the front one is shown while the
    // library is the current tab, the back one otherwise.
    auto *libraryHolder = new QWidget(topBar);
    // The holder has the size of one tab and no layout, so both library buttons stay at its top
    // left corner, one over the other.
    libraryHolder->setFixedSize(150, 48);
    myBookshelfFrontButton = new TarnoSegmentButton(libraryHolder);
    myBookshelfBackButton = new TarnoSegmentButton(libraryHolder);
    purchaseListButton = new TarnoSegmentButton(topBar);
    bookClubListButton = new TarnoSegmentButton(topBar);
    myBookshelfFrontButton->setObjectName(QStringLiteral("myBookshelfFrontButton"));
    myBookshelfBackButton->setObjectName(QStringLiteral("myBookshelfBackButton"));
    purchaseListButton->setObjectName(QStringLiteral("purchaseListButton"));
    bookClubListButton->setObjectName(QStringLiteral("bookClubListButton"));
    for (TarnoSegmentButton *button : {myBookshelfFrontButton, myBookshelfBackButton, purchaseListButton, bookClubListButton}) {
        button->setFixedSize(150, 48);
        // A reader without a mouse changes tabs too: Tab reaches the shown
        // tabs and Space chooses one.
        button->setFocusPolicy(Qt::TabFocus);
    }
    // The tabs' names are drawn in their pictures; the pointer also names them.
    myBookshelfFrontButton->setToolTip(Localized::string(QStringLiteral("TabTipMyLibrary")));
    myBookshelfBackButton->setToolTip(Localized::string(QStringLiteral("TabTipMyLibrary")));
    purchaseListButton->setToolTip(Localized::string(QStringLiteral("TabTipPurchaseList")));
    bookClubListButton->setToolTip(Localized::string(QStringLiteral("TabTipBookClub")));
    // Both library buttons get the same pictures and segment 0, so the reader sees one tab
    // whichever of them is shown.
    configureTabButton(myBookshelfFrontButton, QStringLiteral("mylib_front"), QStringLiteral("mylib_back_normal"),
                       QStringLiteral("mylib_back_click"), QStringLiteral("mylib_back_over"),
                       QStringLiteral("gnb_tab_mylibrary_back_focus"), 0);
    configureTabButton(myBookshelfBackButton, QStringLiteral("mylib_front"), QStringLiteral("mylib_back_normal"),
                       QStringLiteral("mylib_back_click"), QStringLiteral("mylib_back_over"),
                       QStringLiteral("gnb_tab_mylibrary_back_focus"), 0);
    configureTabButton(purchaseListButton, QStringLiteral("gnb_tab_allist_front"),
                       QStringLiteral("gnb_tab_allist_back_normal"), QStringLiteral("gnb_tab_allist_back_click"),
                       QStringLiteral("gnb_tab_allist_back_rollover"), QStringLiteral("gnb_tab_allist_back_rollover"), 1);
    configureTabButton(bookClubListButton, QStringLiteral("bookclub_front"), QStringLiteral("bookclub_back_normal"),
                       QStringLiteral("bookclub_back_click"), QStringLiteral("bookclub_back_over"),
                       QStringLiteral("gnb_tab_bookclub_focus"), 2);
    // Each tab is given the buttons of the other segments as members. The two library buttons are
    // left out of each other's lists: they stand for the same tab, and both are set selected
    // below.
    myBookshelfFrontButton->addMember(purchaseListButton);
    myBookshelfFrontButton->addMember(bookClubListButton);
    myBookshelfBackButton->addMember(purchaseListButton);
    myBookshelfBackButton->addMember(bookClubListButton);
    purchaseListButton->addMember(myBookshelfBackButton);
    purchaseListButton->addMember(myBookshelfFrontButton);
    purchaseListButton->addMember(bookClubListButton);
    bookClubListButton->addMember(myBookshelfBackButton);
    bookClubListButton->addMember(myBookshelfFrontButton);
    bookClubListButton->addMember(purchaseListButton);
    myBookshelfFrontButton->setSelected(true);
    myBookshelfBackButton->setSelected(true);
    myBookshelfBackButton->hide();
    // The front button lies over the back one: shown again with the library,
    // it covers the back one whether or not that is still shown.
    myBookshelfFrontButton->raise();

    connect(myBookshelfFrontButton, &QAbstractButton::clicked, this, [this] { onMyBookshelfButton(); });
    connect(myBookshelfBackButton, &QAbstractButton::clicked, this, [this] { onMyBookshelfButton(); });
    connect(purchaseListButton, &QAbstractButton::clicked, this, [this] { onPurchaseListButton(); });
    connect(bookClubListButton, &QAbstractButton::clicked, this, [this] { onBookClubListButton(); });

    goBookStoreButton = topBarButton(topBar, QStringLiteral("gnb_button_gobookstore"), QSize(120, 36));
    accountAdminButton = topBarButton(topBar, QStringLiteral("gnb_button_login"), QSize(36, 36));
    setupButton = topBarButton(topBar, QStringLiteral("gnb_button_setup"), QSize(36, 36));
    auto *downloadHolder = new QWidget(topBar);
    // Placed by hand without a layout: the button takes the upper 36 of 44, and the progress bar,
    // 4 high at 39, leaves a gap of 3 below it and ends at 43. Its width of 32 from 2 leaves 2
    // free on either side.
    downloadHolder->setFixedSize(36, 44);
    downloadButton = topBarButton(downloadHolder, QStringLiteral("gnb_button_download"), QSize(36, 36));
    downloadButtonProgressBar = new QProgressBar(downloadHolder);
    downloadButtonProgressBar->setRange(0, 100);
    downloadButtonProgressBar->setValue(0);
    downloadButtonProgressBar->setTextVisible(false);
    downloadButtonProgressBar->setGeometry(2, 39, 32, 4);
    // At rest the bar is empty: its track keeps to the bar's dark ground, so
    // that it does not read as a mark under the button; the filled part is
    // the interface's blue.
    QPalette barColours = downloadButtonProgressBar->palette();
    barColours.setColor(QPalette::Base, colorWithHexValue(0x2E4158, 1.0));
    barColours.setColor(QPalette::Window, colorWithHexValue(0x2E4158, 1.0));
    barColours.setColor(QPalette::Highlight, colorWithHexValue(0x1091F4, 1.0));
    downloadButtonProgressBar->setPalette(barColours);
    goBookStoreButton->setObjectName(QStringLiteral("goBookStoreButton"));
    accountAdminButton->setObjectName(QStringLiteral("accountAdminButton"));
    setupButton->setObjectName(QStringLiteral("setupButton"));
    downloadButton->setObjectName(QStringLiteral("downloadButton"));

    // The buttons show pictures only: their tooltips name what they do.
    goBookStoreButton->setToolTip(Localized::string(QStringLiteral("GoBookStoreTip")));
    setupButton->setToolTip(Localized::string(QStringLiteral("SettingsMenuTip")));
    downloadButton->setToolTip(Localized::string(QStringLiteral("DownloadListTip")));

    connect(goBookStoreButton, &QAbstractButton::clicked, this, [this] { onClickGoToBookStore(); });
    connect(accountAdminButton, &QAbstractButton::clicked, this, [this] { onAccountManagement(); });
    connect(setupButton, &QAbstractButton::clicked, this, [this] { onSettingsMenu(setupButton); });
    connect(downloadButton, &QAbstractButton::clicked, this, [this] { onDownloadView(downloadButton); });

    bar->addWidget(libraryHolder, 0, Qt::AlignBottom);
    bar->addWidget(purchaseListButton, 0, Qt::AlignBottom);
    bar->addWidget(bookClubListButton, 0, Qt::AlignBottom);
    // The stretch takes the spare width, which keeps the tabs at the left and the buttons at the
    // right when the window is resized.
    bar->addStretch(1);
    bar->addWidget(goBookStoreButton, 0, Qt::AlignTop);
    bar->addSpacing(12);
    bar->addWidget(accountAdminButton, 0, Qt::AlignTop);
    bar->addSpacing(8);
    bar->addWidget(setupButton, 0, Qt::AlignTop);
    bar->addSpacing(8);
    bar->addWidget(downloadHolder, 0, Qt::AlignTop);
}

void MainViewController::configureTabButton(TarnoSegmentButton *button, const QString &selected,
                                            const QString &unselected, const QString &pressed, const QString &hover,
                                            const QString &focused, int segment)
{
    button->setSelectedImageName(selected);
    button->setUnselectedImageName(unselected);
    button->setPressedImageName(pressed);
    button->setHoverImageName(hover);
    button->setFocusedImageName(focused);
    button->setSegment(segment);
}

// The errors passed in are not looked at: the library is shown whatever they say.
void MainViewController::myLibraryAccountCheck(const CoreErrorList &)
{
    bookClubListButton->show();
    QPointer<MainViewController> self(this);
    Dispatch::main([self] {
        if (!self)
            return;
        self->showMyLibraryView();
        // The network test waits for the library's first paint: the
        // reachability backend loads on its first question, and the alert
        // comes over the library either way.
        const auto networkTest = [self] {
            // The guard is tested again, because this may run from the main queue well after the
            // surrounding call has ended.
            if (self && !self->getNetworkStatus())
                self->showNetworkAlert();
        };
        // Without a view there is no paint to wait for, so the test runs at once instead of being
        // lost.
        TabScreen *library = self->m_myLibraryViewController;
        if (library && library->view())
            afterFirstPaint(library->view(), networkTest);
        else
            networkTest();
    });
}

void MainViewController::showLibraryFrontButton()
{
    myBookshelfFrontButton->show();
    myBookshelfFrontButton->setSelected(true);
    myBookshelfBackButton->hide();
}

// Only the visible button changes. The selection is left to the store tab that calls this.
void MainViewController::showLibraryBackButton()
{
    myBookshelfFrontButton->hide();
    myBookshelfBackButton->show();
}

void MainViewController::onMyBookshelfButton()
{
    // The back button need not be hidden here, since the front one was raised over it in
    // buildTopBar.
    myBookshelfFrontButton->show();
    myBookshelfFrontButton->setSelected(true);
    showMyLibraryView();
}

// Goes to the library without any check, which is why the step can be set first. A library that
// exists is kept and only reloads its data; otherwise one is placed and started.
void MainViewController::showMyLibraryView()
{
    mCurrentStep = LibraryStep;
    releasePurchaseList();
    releaseBookClubList();
    if (m_viewer)
        releaseViewer();
    if (m_myLibraryViewController) {
        m_myLibraryViewController->reloadData();
        return;
    }
    // The result may be null if no factory is set or it builds nothing. The member then stays
    // null, and the next call tries again.
    m_myLibraryViewController = placeTabScreen(factories().myLibrary);
    if (m_myLibraryViewController) {
        focusScreen(m_myLibraryViewController);
        m_myLibraryViewController->doStart();
    }
}

void MainViewController::onPurchaseListButton()
{
    purchaseListButton->show();
    showPurchaseListView();
}

void MainViewController::showPurchaseListView()
{
    DownloadProcess &queue = DownloadProcess::sharedDownloadProcess();
    // Only downloads belonging to the book club hold the reader back; those started from the
    // purchase list itself do not. showBookClubListView applies the same rule the other way round.
    if (queue.isDownloading() && queue.getKindOfDownloadView() == DownloadProcess::BookClubView) {
        showDownloadingAlert();
        return;
    }
    // The network comes before the sign-in, so a reader who is offline and signed out sees the
    // network alert alone. purchaseAccountCheck shows it by itself.
    if (!purchaseAccountCheck())
        return;
    if (!CoreDataManager::sharedInstance().isLogin()) {
        showPurchaseWarningAlert();
        return;
    }
    if (!m_purchaseListViewController) {
        // No list exists yet, so the change of tab continues in currentPurchaseViewAccountCount
        // once the device check calls back. Until then the current screen stays, and it also stays
        // if the error callback comes instead.
        QPointer<MainViewController> self(this);
        CoreDataManager::sharedInstance().IsRegisterUserDeviceCheckSyncToServer(
            [self] {
                if (self)
                    self->currentPurchaseViewAccountCount();
            },
            [](const CoreErrorList &) {});
        return;
    }
    if (m_viewer)
        releaseViewer();
    releaseMyLibrary();
    releaseBookClubList();
    mCurrentStep = PurchaseListStep;
    // This class has two indicator interfaces; the cast names the one for purchases, and the book
    // club path passes the other.
    m_purchaseListViewController->setIndicatorDelegate(static_cast<PurchaseIndicatorDelegate *>(this));
    m_purchaseListViewController->doStart();
    purchaseListButton->setSelected(true);
    showLibraryBackButton();
}

// Answers for the network alone, whatever its name suggests: the sign-in is tested by the caller.
// False means that the alert is already on screen.
bool MainViewController::purchaseAccountCheck()
{
    if (getNetworkStatus())
        return true;
    showNetworkAlert();
    return false;
}

void MainViewController::currentPurchaseViewAccountCount()
{
    if (m_viewer)
        releaseViewer();
    releaseMyLibrary();
    releaseBookClubList();
    // Two quick clicks can each send a device check. The second reply then finds the list in place
    // and does not build another over it.
    if (!m_purchaseListViewController) {
        m_purchaseListViewController = placeTabScreen(factories().purchaseList);
        if (m_purchaseListViewController) {
            m_purchaseListViewController->setIndicatorDelegate(static_cast<PurchaseIndicatorDelegate *>(this));
            m_purchaseListViewController->doStart();
        }
        showLibraryBackButton();
        purchaseListButton->setSelected(true);
        mCurrentStep = PurchaseListStep;
    }
}

void MainViewController::onBookClubListButton()
{
    bookClubListButton->show();
    showBookClubListView();
}

// The checks run in order: downloads, network, registered users, membership. The first that fails
// shows its alert and returns before any screen is released, so the reader stays on the current
// tab.
void MainViewController::showBookClubListView()
{
    DownloadProcess &queue = DownloadProcess::sharedDownloadProcess();
    if (queue.isDownloading() && queue.getKindOfDownloadView() == DownloadProcess::PurchaseListView) {
        showDownloadingAlert();
        return;
    }
    if (!getNetworkStatus()) {
        showNetworkAlert();
        // The pointer is tested because showNetworkAlert can end without an alert.
        if (m_networkAlert)
            m_networkAlert->setFocus();
        return;
    }
    CoreDataManager &manager = CoreDataManager::sharedInstance();
    if (manager.GetRegisteredUsers() < 1) {
        showBookClubWarningAlert();
        return;
    }
    if (const std::shared_ptr<CoreUserInfo> account = manager.m_UserList().value(CoreDataManager::StoreAccountId)) {
        // An account without a user id, or not marked as using the book club, is turned away
        // before its end date is looked at.
        if (account->userId.isEmpty() || !account->isBookClubUsed) {
            showBookClubWarningAlert();
            return;
        }
        // An end date that is missing or unreadable counts as past, so that
        // the membership is asked again rather than trusted.
        const QDateTime end = account->BookClubEndDate.isEmpty() ? QDateTime()
                                                                 : Utilities::dateFromString(account->BookClubEndDate);
        // With an end date of tomorrow the membership stands and nothing is asked; with
        // yesterday's it is asked again, and the reader goes on only if the flag is still set
        // afterwards.
        if (!end.isValid() || end < QDateTime::currentDateTime()) {
            // The answer is read from account->isBookClubUsed right after the call, not from the
            // callbacks, which are empty. This relies on the call having updated this same object
            // by the time it returns; an answer that came later would go unseen here.
            manager.CheckBookClubUse(account, [](const std::shared_ptr<CoreUserInfo> &) {},
                                     [](const std::shared_ptr<CoreError> &) {});
            if (!account->isBookClubUsed) {
                showBookClubWarningAlert();
                return;
            }
        }
    }
    // An existing list skips the device check: the other screens go, and the list is started again
    // in place.
    if (m_bookClubListViewController) {
        if (m_viewer)
            releaseViewer();
        releaseMyLibrary();
        releasePurchaseList();
        m_bookClubListViewController->setIndicatorDelegate(static_cast<BookClubViewControllerIndicatorDelegate *>(this));
        m_bookClubListViewController->doStart();
        mCurrentStep = BookClubStep;
        bookClubListButton->setSelected(true);
        showLibraryBackButton();
        focusScreen(m_bookClubListViewController);
        return;
    }
    // Otherwise checkBookClubAccount finishes the change after the device check. The guarded
    // pointer covers a window closed while the server is being asked.
    QPointer<MainViewController> self(this);
    manager.IsRegisterUserDeviceCheckSyncToServer(
        [self] {
            if (self)
                self->checkBookClubAccount();
        },
        [](const CoreErrorList &) {});
}

void MainViewController::checkBookClubAccount()
{
    if (m_viewer)
        releaseViewer();
    releaseMyLibrary();
    releasePurchaseList();
    // A second reply finds the list already placed and only starts it again, so no duplicate is
    // built.
    if (!m_bookClubListViewController)
        m_bookClubListViewController = placeTabScreen(factories().bookClubList);
    if (m_bookClubListViewController) {
        m_bookClubListViewController->setIndicatorDelegate(static_cast<BookClubViewControllerIndicatorDelegate *>(this));
        m_bookClubListViewController->doStart();
        focusScreen(m_bookClubListViewController);
    }
    bookClubListButton->setSelected(true);
    mCurrentStep = BookClubStep;
    showLibraryBackButton();
}

// Builds a screen and puts its view into the content area. Null comes back when the factory is not
// set or returns nothing, so callers test the result before they start the screen.
TabScreen *MainViewController::placeTabScreen(const TabScreenFactory &factory)
{
    if (!factory)
        return nullptr;
    TabScreen *screen = factory(this);
    if (!screen)
        return nullptr;
    if (QWidget *screenView = screen->view()) {
        // Every screen goes into the same grid cell, so two left in place would lie over each
        // other. This is why callers release the other tabs' screens first.
        m_baseLayout->addWidget(screenView, 0, 0);
        screenView->show();
        // The queue is pointed at the new view, because the view it was given before may go away
        // with its screen.
        DownloadProcess::sharedDownloadProcess().setToastView(screenView);
    }
    return screen;
}

void MainViewController::releaseTabScreen(TabScreen *&screen)
{
    if (!screen)
        return;
    TabScreen *going = screen;
    // The reference is the caller's member. It is cleared before anything is torn down, so that
    // code run on the way finds no half-released screen.
    screen = nullptr;
    if (QWidget *screenView = going->view()) {
        // Hidden before it loses its parent, since a widget without one counts as a window of its
        // own.
        screenView->hide();
        m_baseLayout->removeWidget(screenView);
        // The screen owns its view; it no longer belongs to the content area.
        screenView->setParent(nullptr);
    }
    // The grid controller's observations go with it (the notification centre
    // drops a destroyed object's observations). A screen may be inside one of
    // its own handlers, so a QObject screen goes later.
    if (auto *object = dynamic_cast<QObject *>(going))
        object->deleteLater();
    else
        delete going;
}

void MainViewController::focusScreen(TabScreen *screen)
{
    if (screen && screen->view())
        screen->view()->setFocus();
}

// Gives the focus to the first screen that exists, in the order library, purchase list, book club.
// With none it does nothing. The alert and account panel handlers call it after closing what held
// the focus.
void MainViewController::setFirstDefaultResponder()
{
    for (TabScreen *screen : {m_myLibraryViewController, m_purchaseListViewController, m_bookClubListViewController}) {
        if (screen) {
            focusScreen(screen);
            return;
        }
    }
}

void MainViewController::onClickGoToBookStore()
{
    UrlOpener::open(QUrl(Bundle::infoValue(StoreFrontPageKey)));
    // The browser may come up before the pointer leaves the button, so the exit is reported by
    // hand and the rollover picture does not stay.
    goBookStoreButton->mouseExited();
}

// Reads the sign-in state afresh on every call, so it can be repeated after any account change.
// Picture and tooltip are set from the same reading and cannot disagree.
void MainViewController::setAccountAdminButtonImage()
{
    const bool signedIn = CoreDataManager::sharedInstance().isLogin();
    setButtonStem(accountAdminButton, signedIn ? QStringLiteral("gnb_button_myaccount")
                                               : QStringLiteral("gnb_button_login"));
    accountAdminButton->setToolTip(
        Localized::string(signedIn ? QStringLiteral("AccountMyAccountTip") : QStringLiteral("AccountLoginTip")));
}
