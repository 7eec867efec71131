#include "MainViewController.h"

#include "BaseKeyboardView.h"
#include "BaseViewer.h"
#include "BookOpener.h"
#include "Bundle.h"
#include "ColorPalette.h"
#include "CoreBookInfo.h"
#include "Dispatch.h"
#include "DownloadProcess.h"
#include "EbookAppPopUpViewController.h"
#include "AppPopUp.h"
#include "EbookAppPopupMessage.h"
#include "Localized.h"
#include "MyLibraryProcess.h"
#include "NetworkReachability.h"
#include "NotificationCenter.h"
#include "OrvelButton.h"
#include "OrvelButtonCell.h"
#include "OrvelIndicatorView.h"
#include "ProgressBarAnimation.h"
#include "TabScreen.h"
#include "TarnoSegmentButton.h"
#include "UrlOpener.h"
#include "Utilities.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QWidget>

namespace {

Q_LOGGING_CATEGORY(lcMain, "orvel.shell.main")

constexpr int kTopBarHeight = 62;
const QString kAlertNib = QStringLiteral("OrvelAccountMagamentAlert");
const QString kWarningNib = QStringLiteral("OrvelPurchaseWarningAlert");
const QString kCautionImage = QStringLiteral("popup_icon_caution");

struct Factories {
    MainViewController::TabScreenFactory myLibrary;
    MainViewController::TabScreenFactory purchaseList;
    MainViewController::TabScreenFactory bookClubList;
    MainViewController::ViewerFactory epub;
    MainViewController::ViewerFactory pdf;
    MainViewController::ViewerFactory comic;
};

Factories &factories()
{
    static Factories table;
    return table;
}

MainViewController::ViewerFactory &viewerSlot(MainViewController::ViewerKind kind)
{
    switch (kind) {
    case MainViewController::ViewerKind::PDF:
        return factories().pdf;
    case MainViewController::ViewerKind::Comic:
        return factories().comic;
    case MainViewController::ViewerKind::EPUB:
        break;
    }
    return factories().epub;
}

// The three run-long counters of the download button's progress (progress,
// cancel and finish callbacks), shared by every controller.
int &progressCounter()
{
    static int counter = 0;
    return counter;
}

int &cancelCounter()
{
    static int counter = 0;
    return counter;
}

int &finishCounter()
{
    static int counter = 0;
    return counter;
}

void setBackground(QWidget *widget, quint32 rgb)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colorWithHexValue(rgb, 1.0));
    widget->setPalette(palette);
}

QPushButton *transparentButton(QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setFlat(true);
    button->setFocusPolicy(Qt::NoFocus);
    // A layer over whole cells of the layout: with a push button's own size
    // policy the layout would make it a strip of its text's height across
    // the middle, and a click elsewhere would miss it.
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; }"));
    button->hide();
    return button;
}

OrvelButton *topBarButton(QWidget *parent, const QString &stem, const QSize &size)
{
    auto *button = new OrvelButton(parent);
    button->setFixedSize(size);
    button->cell()->setBordered(false);
    button->setFocusPolicy(Qt::NoFocus);
    button->setNormalImageName(stem + QStringLiteral("_normal"));
    button->setPressedImageName(stem + QStringLiteral("_click"));
    button->setHoverImageName(stem + QStringLiteral("_rollover"));
    button->setFocusedImageName(stem + QStringLiteral("_focus"));
    return button;
}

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
        PaintWatch(QWidget *watched, std::function<void()> work)
            : QObject(watched)
            , m_work(std::move(work))
        {
            watched->installEventFilter(this);
        }
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && m_work) {
                Dispatch::main(std::move(m_work));
                m_work = nullptr;
                deleteLater();
            }
            return false;
        }

    private:
        std::function<void()> m_work;
    };
    new PaintWatch(widget, std::move(work));
}

// Releases an object that may be inside one of its own handlers.
void releaseLater(QObject *object)
{
    if (object)
        object->deleteLater();
}

} // namespace

// ---- Factory slots

void MainViewController::setMyLibraryViewControllerFactory(TabScreenFactory factory)
{
    factories().myLibrary = std::move(factory);
}

void MainViewController::setPurchaseListViewControllerFactory(TabScreenFactory factory)
{
    factories().purchaseList = std::move(factory);
}

void MainViewController::setBookClubListViewControllerFactory(TabScreenFactory factory)
{
    factories().bookClubList = std::move(factory);
}

void MainViewController::setViewerFactory(ViewerKind kind, ViewerFactory factory)
{
    viewerSlot(kind) = std::move(factory);
}

void MainViewController::resetFactoriesForTests()
{
    factories() = Factories();
}

void MainViewController::resetProgressCountersForTests()
{
    progressCounter() = 0;
    cancelCounter() = 0;
    finishCounter() = 0;
}

// ---- Life

MainViewController::MainViewController(QObject *parent)
    : QObject(parent)
{
    awakeFromNib();
}

MainViewController::~MainViewController()
{
    NotificationCenter::defaultCenter().removeObserver(static_cast<const void *>(this));
    DownloadProcess &queue = DownloadProcess::sharedDownloadProcess();
    if (queue.actionDelegate() == this)
        queue.setActionDelegate(nullptr);
    // Screens and viewer go before the view that holds theirs.
    for (TabScreen **screen : {&m_myLibraryViewController, &m_purchaseListViewController, &m_bookClubListViewController}) {
        delete *screen;
        *screen = nullptr;
    }
    delete m_viewer.data();
    delete m_accountManagementViewController.data();
    delete m_settingsViewController.data();
    delete m_downloadViewController.data();
    delete m_bookStoreListViewController.data();
    delete m_appNoticePopup.data();
    delete m_view;
}

void MainViewController::awakeFromNib()
{
    m_view = new QWidget;
    m_view->setObjectName(QStringLiteral("MainViewController"));
    m_view->setFocusPolicy(Qt::StrongFocus);
    m_view->setMinimumSize(1024, 640);
    setBackground(m_view, 0x0A1018);

    m_rootLayout = new QGridLayout(m_view);
    m_rootLayout->setContentsMargins(0, 0, 0, 0);
    m_rootLayout->setSpacing(0);

    buildTopBar();

    baseView = new QWidget(m_view);
    baseView->setObjectName(QStringLiteral("baseView"));
    m_baseLayout = new QGridLayout(baseView);
    m_baseLayout->setContentsMargins(0, 0, 0, 0);
    m_baseLayout->setSpacing(0);
    m_rootLayout->addWidget(topBar, 0, 0);
    m_rootLayout->addWidget(baseView, 1, 0);
    m_rootLayout->setRowStretch(1, 1);

    // The backdrop behind an open panel covers the whole view; the header
    // block covers the top bar only.
    blockActionBackView = transparentButton(m_view);
    blockActionBackView->setObjectName(QStringLiteral("blockActionBackView"));
    m_rootLayout->addWidget(blockActionBackView, 0, 0, 2, 1);
    connect(blockActionBackView, &QPushButton::clicked, this, [this] { blockActionButton(); });
    blockActionHeaderView = transparentButton(m_view);
    blockActionHeaderView->setObjectName(QStringLiteral("blockActionHeaderView"));
    m_rootLayout->addWidget(blockActionHeaderView, 0, 0);

    NotificationCenter &center = NotificationCenter::defaultCenter();
    const auto observe = [this, &center](const QString &name, void (MainViewController::*handler)(const Notification &)) {
        center.addObserver(this, name, nullptr, [this, handler](const Notification &n) { (this->*handler)(n); });
    };
    observe(QStringLiteral("ShowEPUBViewer"), &MainViewController::showEPUBViewer);
    observe(QStringLiteral("ShowPDFViewer"), &MainViewController::showPDFViewer);
    observe(QStringLiteral("ShowComicViewer"), &MainViewController::showComicViewer);
    observe(QStringLiteral("ShowMyLibrary"), &MainViewController::showMyLibrary);
    observe(QStringLiteral("ShowPurchaseList"), &MainViewController::showPurchaseList);
    observe(QStringLiteral("ShowBookClubList"), &MainViewController::showBookClubList);
    observe(QStringLiteral("CloseViewer"), &MainViewController::closeViewer);
    observe(QStringLiteral("OrvelRefreshMyLibraryEnd"), &MainViewController::refreshEndMyLibrary);

    m_view->setFocus();
    setAccountAdminButtonImage();
    DownloadProcess::sharedDownloadProcess().setActionDelegate(this);
    QPointer<MainViewController> self(this);
    BookOpener::setFeedback([self](bool opening) {
        if (self)
            self->showOpeningFeedback(opening);
    });
}

void MainViewController::buildTopBar()
{
    topBar = new QWidget(m_view);
    topBar->setObjectName(QStringLiteral("topBar"));
    topBar->setFixedHeight(kTopBarHeight);
    auto *bar = new QHBoxLayout(topBar);
    bar->setContentsMargins(16, 14, 16, 0);
    bar->setSpacing(0);

    // The two library tabs share one place: the front one is shown while the
    // library is the current tab, the back one otherwise.
    auto *libraryHolder = new QWidget(topBar);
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
        button->setFocusPolicy(Qt::NoFocus);
    }
    // The tabs' names are drawn in their pictures; the pointer also names them.
    myBookshelfFrontButton->setToolTip(Localized::string(QStringLiteral("TabTipMyLibrary")));
    myBookshelfBackButton->setToolTip(Localized::string(QStringLiteral("TabTipMyLibrary")));
    purchaseListButton->setToolTip(Localized::string(QStringLiteral("TabTipPurchaseList")));
    bookClubListButton->setToolTip(Localized::string(QStringLiteral("TabTipBookClub")));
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

    connect(myBookshelfFrontButton, &QAbstractButton::clicked, this, [this] { onMyBookshelfButton(); });
    connect(myBookshelfBackButton, &QAbstractButton::clicked, this, [this] { onMyBookshelfButton(); });
    connect(purchaseListButton, &QAbstractButton::clicked, this, [this] { onPurchaseListButton(); });
    connect(bookClubListButton, &QAbstractButton::clicked, this, [this] { onBookClubListButton(); });

    goBookStoreButton = topBarButton(topBar, QStringLiteral("gnb_button_gobookstore"), QSize(120, 36));
    accountAdminButton = topBarButton(topBar, QStringLiteral("gnb_button_login"), QSize(36, 36));
    setupButton = topBarButton(topBar, QStringLiteral("gnb_button_setup"), QSize(36, 36));
    auto *downloadHolder = new QWidget(topBar);
    downloadHolder->setFixedSize(36, 44);
    downloadButton = topBarButton(downloadHolder, QStringLiteral("gnb_button_download"), QSize(36, 36));
    downloadButtonProgressBar = new QProgressBar(downloadHolder);
    downloadButtonProgressBar->setRange(0, 100);
    downloadButtonProgressBar->setValue(0);
    downloadButtonProgressBar->setTextVisible(false);
    downloadButtonProgressBar->setGeometry(2, 39, 32, 4);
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

void MainViewController::doStart(const CoreErrorList &startResult)
{
    requestAppNotice();
    myLibraryAccountCheck(startResult);
}

// ---- Tabs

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
            if (self && !self->getNetworkStatus())
                self->showNetworkAlert();
        };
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

void MainViewController::showLibraryBackButton()
{
    myBookshelfFrontButton->hide();
    myBookshelfBackButton->show();
}

void MainViewController::onMyBookshelfButton()
{
    myBookshelfFrontButton->show();
    myBookshelfFrontButton->setSelected(true);
    showMyLibraryView();
}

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
    if (queue.isDownloading() && queue.getKindOfDownloadView() == DownloadProcess::BookClubView) {
        showDownloadingAlert();
        return;
    }
    if (!purchaseAccountCheck())
        return;
    if (!CoreDataManager::sharedInstance().isLogin()) {
        showPurchaseWarningAlert();
        return;
    }
    if (!m_purchaseListViewController) {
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
    m_purchaseListViewController->setIndicatorDelegate(static_cast<PurchaseIndicatorDelegate *>(this));
    m_purchaseListViewController->doStart();
    purchaseListButton->setSelected(true);
    showLibraryBackButton();
}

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

void MainViewController::showBookClubListView()
{
    DownloadProcess &queue = DownloadProcess::sharedDownloadProcess();
    if (queue.isDownloading() && queue.getKindOfDownloadView() == DownloadProcess::PurchaseListView) {
        showDownloadingAlert();
        return;
    }
    if (!getNetworkStatus()) {
        showNetworkAlert();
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
        if (account->userId.isEmpty() || !account->isBookClubUsed) {
            showBookClubWarningAlert();
            return;
        }
        // An end date that is missing or unreadable counts as past, so that
        // the membership is asked again rather than trusted.
        const QDateTime end = account->BookClubEndDate.isEmpty() ? QDateTime()
                                                                 : Utilities::dateFromString(account->BookClubEndDate);
        if (!end.isValid() || end < QDateTime::currentDateTime()) {
            manager.CheckBookClubUse(account, [](const std::shared_ptr<CoreUserInfo> &) {},
                                     [](const std::shared_ptr<CoreError> &) {});
            if (!account->isBookClubUsed) {
                showBookClubWarningAlert();
                return;
            }
        }
    }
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

TabScreen *MainViewController::placeTabScreen(const TabScreenFactory &factory)
{
    if (!factory)
        return nullptr;
    TabScreen *screen = factory(this);
    if (!screen)
        return nullptr;
    if (QWidget *screenView = screen->view()) {
        m_baseLayout->addWidget(screenView, 0, 0);
        screenView->show();
        DownloadProcess::sharedDownloadProcess().setToastView(screenView);
    }
    return screen;
}

void MainViewController::releaseTabScreen(TabScreen *&screen)
{
    if (!screen)
        return;
    TabScreen *going = screen;
    screen = nullptr;
    if (QWidget *screenView = going->view()) {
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

void MainViewController::setFirstDefaultResponder()
{
    for (TabScreen *screen : {m_myLibraryViewController, m_purchaseListViewController, m_bookClubListViewController}) {
        if (screen) {
            focusScreen(screen);
            return;
        }
    }
}

// ---- Viewers

void MainViewController::showEPUBViewer(const Notification &notification)
{
    openViewer(ViewerKind::EPUB, notification);
}

void MainViewController::showComicViewer(const Notification &notification)
{
    openViewer(ViewerKind::Comic, notification);
}

void MainViewController::showPDFViewer(const Notification &notification)
{
    if (Dispatch::isMainThread()) {
        openPDFViewer(notification);
        return;
    }
    QPointer<MainViewController> self(this);
    Dispatch::mainSync([self, &notification] {
        if (self)
            self->openPDFViewer(notification);
    });
}

void MainViewController::openPDFViewer(const Notification &notification)
{
    openViewer(ViewerKind::PDF, notification);
}

void MainViewController::openViewer(ViewerKind kind, const Notification &notification)
{
    const auto book = notification.objectAs<std::shared_ptr<CoreBookInfo>>();
    if (!book)
        return;
    if (m_viewer && m_viewer->uniqueId == book->uniqueId)
        return;
    if (m_viewer)
        releaseViewer();
    createViewer(kind, book);
}

void MainViewController::showEPUBViewerWithBookInfo(const std::shared_ptr<CoreBookInfo> &book)
{
    createViewer(ViewerKind::EPUB, book);
}

void MainViewController::showPDFViewerWithBookInfo(const std::shared_ptr<CoreBookInfo> &book)
{
    createViewer(ViewerKind::PDF, book);
}

void MainViewController::showComicViewerWithBookInfo(const std::shared_ptr<CoreBookInfo> &book)
{
    createViewer(ViewerKind::Comic, book);
}

void MainViewController::createViewer(ViewerKind kind, const std::shared_ptr<CoreBookInfo> &book)
{
    if (isViewerShow || !book)
        return;
    const ViewerFactory &factory = viewerSlot(kind);
    if (!factory) {
        qCWarning(lcMain) << "No viewer is available for this kind of book; not opening" << book->uniqueId;
        return;
    }
    isViewerShow = true;
    BaseViewer *created = factory(book);
    if (!created) {
        isViewerShow = false;
        return;
    }
    created->setParent(this);
    m_viewer = created;
    created->uniqueId = book->uniqueId;
    if (QWidget *viewerView = created->view()) {
        // Over the top bar and the tab area; the tab screen stays alive
        // underneath.
        m_rootLayout->addWidget(viewerView, 0, 0, 2, 1);
        viewerView->show();
        viewerView->raise();
        DownloadProcess::sharedDownloadProcess().setToastView(viewerView);
        viewerView->setFocus();
    }
    emit viewerShownChanged(true);
    created->readyToStart();
}

void MainViewController::releaseViewer(bool closedItself)
{
    BaseViewer *going = m_viewer;
    m_viewer = nullptr;
    const bool wasShown = isViewerShow;
    isViewerShow = false;
    if (going) {
        if (!closedItself)
            going->closeQuietly();
        if (QWidget *viewerView = going->view()) {
            viewerView->hide();
            m_rootLayout->removeWidget(viewerView);
            viewerView->setParent(nullptr);
        }
        // The viewer posts its closing notification from its own handler.
        releaseLater(going);
    }
    if (going || wasShown)
        emit viewerShownChanged(false);
}

void MainViewController::resetWindowTitle()
{
    if (QWidget *window = m_view->window())
        window->setWindowTitle(Localized::string(QStringLiteral("appTitle")));
}

void MainViewController::showMyLibrary(const Notification &)
{
    if (m_viewer)
        releaseViewer(true);
    if (m_shuttingDown)
        return;
    resetWindowTitle();
    showMyLibraryView();
}

void MainViewController::closeViewer(const Notification &)
{
    if (m_viewer)
        releaseViewer(true);
    if (m_shuttingDown)
        return;
    resetWindowTitle();
    setFirstDefaultResponder();
}

void MainViewController::showPurchaseList(const Notification &)
{
    resetWindowTitle();
    showPurchaseListView();
}

void MainViewController::showBookClubList(const Notification &)
{
    resetWindowTitle();
    showBookClubListView();
}

void MainViewController::notifyWindowWillCloseToViewer()
{
    if (m_viewer)
        m_viewer->readyToCloseViewer();
}

// ---- Keys

void MainViewController::keyDown(QKeyEvent *event)
{
    if (m_viewer)
        m_viewer->keyDown(event);
    else if (m_myLibraryViewController)
        m_myLibraryViewController->keyDown(event);
}

bool MainViewController::isFullScreen() const
{
    const QWidget *window = m_view->window();
    return window && window->isFullScreen();
}

void MainViewController::keyEvent(const QString &keyName)
{
    if (keyName == QLatin1String("ESC")) {
        if (isFullScreen())
            m_view->window()->showNormal();
        if (m_bookStoreListViewController)
            m_bookStoreListViewController->keyEvent(keyName);
        if (m_accountManagementViewController)
            m_accountManagementViewController->keyEvent(keyName);
        if (m_settingsViewController)
            m_settingsViewController->keyEvent(keyName);
        if (m_downloadViewController)
            m_downloadViewController->keyEvent(keyName);
        if (m_myLibraryViewController)
            m_myLibraryViewController->keyEvent(keyName);
        if (m_purchaseListViewController)
            m_purchaseListViewController->keyEvent(keyName);
        if (m_bookClubListViewController)
            m_bookClubListViewController->keyEvent(keyName);
    } else if (m_myLibraryViewController) {
        m_myLibraryViewController->keyEvent(keyName);
    }
    if (m_viewer)
        m_viewer->keyEvent(keyName);
}

// ---- Library reloads

void MainViewController::removeStoreBookReload()
{
    if (m_purchaseListViewController || m_bookClubListViewController)
        showLibraryFrontButton();
    MyLibraryProcess::sharedMyLibraryProcess().setIsSetMode(false);
    releaseMyLibrary();
    if (Dispatch::isMainThread()) {
        showMyLibraryView();
        return;
    }
    QPointer<MainViewController> self(this);
    Dispatch::mainSync([self] {
        if (self)
            self->showMyLibraryView();
    });
}

void MainViewController::reloadStoreBooks()
{
    if (m_myLibraryViewController)
        m_myLibraryViewController->reloadStart();
}

bool MainViewController::getNetworkStatus() const
{
    return NetworkReachability::isReachable();
}

// ---- Alerts

template <class Alert>
void MainViewController::removeAlert(QPointer<Alert> &alert)
{
    if (!alert)
        return;
    Alert *going = alert;
    alert = nullptr;
    going->hide();
    going->deleteLater();
}

void MainViewController::showNetworkAlert()
{
    removeAlert(m_networkAlert);
    m_networkAlert = OrvelAccountMagamentAlert::initWithNibName(
        kAlertNib, m_view, false, false, true, QString(), Localized::string(QStringLiteral("appTitle")),
        QStringLiteral("네트워크 연결상태를 확인 해 주시기 바랍니다."), QString(), kCautionImage);
    if (m_networkAlert) {
        m_networkAlert->setDelegate(this);
        m_networkAlert->raise();
    }
}

void MainViewController::showPurchaseWarningAlert()
{
    removeAlert(m_purchaseWarningAlert);
    m_purchaseWarningAlert = OrvelPurchaseWarningAlert::initWithNibName(
        kWarningNib, m_view, true, QStringLiteral("계정인증 또는 단말기 등록이 안되어 있습니다."),
        QStringLiteral("계정관리에서 계정등록 후 진행해 주시기 바랍니다."));
    if (m_purchaseWarningAlert) {
        m_purchaseWarningAlert->setDelegate(this);
        m_purchaseWarningAlert->raise();
        m_purchaseWarningAlert->setFocus();
    }
}

void MainViewController::showBookClubWarningAlert()
{
    removeAlert(m_bookClubWarningAlert);
    m_bookClubWarningAlert = OrvelPurchaseWarningAlert::initWithNibName(
        kWarningNib, m_view, true, QStringLiteral("오르벨클럽 가입 후 이용 가능한 메뉴입니다."),
        QStringLiteral("오르벨클럽 가입 여부를 확인해주세요."));
    if (m_bookClubWarningAlert) {
        m_bookClubWarningAlert->setDelegate(this);
        m_bookClubWarningAlert->raise();
        m_bookClubWarningAlert->setFocus();
    }
}

void MainViewController::showDownloadingAlert()
{
    const int kind = DownloadProcess::sharedDownloadProcess().getKindOfDownloadView();
    QString message1;
    QString message2;
    if (kind == DownloadProcess::BookClubView) {
        message1 = Localized::string(QStringLiteral("BookClubListBookDownloadingMsg"));
        message2 = Localized::string(QStringLiteral("DownloadingMsg"));
    } else if (kind == DownloadProcess::PurchaseListView) {
        message1 = Localized::string(QStringLiteral("PurchaseListBookDownloadingMsg"));
        message2 = Localized::string(QStringLiteral("DownloadingMsg"));
    } else {
        message1 = Localized::string(QStringLiteral("DownloadingMsg"));
    }
    removeAlert(m_downloadWarningAlert);
    m_downloadWarningAlert = OrvelAccountMagamentAlert::initWithNibName(
        kAlertNib, m_view, false, false, true, QString(), Localized::string(QStringLiteral("appTitle")), message1,
        message2, kCautionImage);
    if (m_downloadWarningAlert) {
        m_downloadWarningAlert->setDelegate(this);
        m_downloadWarningAlert->raise();
        m_downloadWarningAlert->setFocus();
    }
}

void MainViewController::alertButtonReturn(qint64 code)
{
    if (code == OrvelAccountMagamentAlert::No)
        alertOtherReturn();
    else if (code == OrvelAccountMagamentAlert::Confirm)
        alertConfirmReturn();
}

void MainViewController::alertOtherReturn()
{
    if (m_purchaseWarningAlert) {
        removeAlert(m_purchaseWarningAlert);
        showLibraryFrontButton();
    } else if (m_bookClubWarningAlert) {
        removeAlert(m_bookClubWarningAlert);
        if (mCurrentStep == PurchaseListStep)
            purchaseListButton->setSelected(true);
        else if (mCurrentStep == LibraryStep)
            showLibraryFrontButton();
    } else if (m_networkAlert) {
        removeAlert(m_networkAlert);
    }
    setFirstDefaultResponder();
}

void MainViewController::alertConfirmReturn()
{
    if (m_purchaseWarningAlert) {
        removeAlert(m_purchaseWarningAlert);
        showLibraryFrontButton();
        onAccountManagement();
    } else if (m_bookClubWarningAlert) {
        removeAlert(m_bookClubWarningAlert);
        if (mCurrentStep == PurchaseListStep)
            purchaseListButton->setSelected(true);
        else if (mCurrentStep == LibraryStep)
            showLibraryFrontButton();
    } else if (m_networkAlert) {
        removeAlert(m_networkAlert);
    } else if (m_downloadWarningAlert) {
        m_downloadWarningAlert->setDelegate(nullptr);
        removeAlert(m_downloadWarningAlert);
    }
    setFirstDefaultResponder();
}

// ---- Top bar

void MainViewController::onClickGoToBookStore()
{
    UrlOpener::open(QUrl(Bundle::infoValue(StoreFrontPageKey)));
    goBookStoreButton->mouseExited();
}

void MainViewController::setAccountAdminButtonImage()
{
    const bool signedIn = CoreDataManager::sharedInstance().isLogin();
    setButtonStem(accountAdminButton, signedIn ? QStringLiteral("gnb_button_myaccount")
                                               : QStringLiteral("gnb_button_login"));
    accountAdminButton->setToolTip(
        Localized::string(signedIn ? QStringLiteral("AccountMyAccountTip") : QStringLiteral("AccountLoginTip")));
}

void MainViewController::showBackdrop()
{
    blockActionBackView->show();
    blockActionBackView->raise();
}

void MainViewController::hideBackdrop()
{
    blockActionBackView->hide();
}

void MainViewController::releaseAccountPanel()
{
    if (!m_accountManagementViewController)
        return;
    AccountManagementViewController *going = m_accountManagementViewController;
    m_accountManagementViewController = nullptr;
    if (QWidget *panel = going->selfView())
        panel->hide();
    releaseLater(going);
}

void MainViewController::releaseStoreListPanel()
{
    if (!m_bookStoreListViewController)
        return;
    BookStoreListViewController *going = m_bookStoreListViewController;
    m_bookStoreListViewController = nullptr;
    if (QWidget *panel = going->view())
        panel->hide();
    releaseLater(going);
}

void MainViewController::onAccountManagement()
{
    showBackdrop();
    if (m_accountManagementViewController) {
        releaseAccountPanel();
        setFirstDefaultResponder();
        return;
    }
    m_accountManagementViewController = AccountManagementViewController::initWithNibName(
        QStringLiteral("AccountManagementViewController"), m_view, accountAdminButton);
    if (m_accountManagementViewController) {
        m_accountManagementViewController->setParent(this);
        m_accountManagementViewController->setDelegate(this);
        if (QWidget *panel = m_accountManagementViewController->selfView())
            panel->raise();
    }
}

void MainViewController::onSettingsMenu(QWidget *sender)
{
    showBackdrop();
    if (m_settingsViewController) {
        closeSettingVC();
        return;
    }
    m_settingsViewController =
        SettingsViewController::initWithNibName(QStringLiteral("SettingsViewController"), m_view, sender);
    if (m_settingsViewController) {
        m_settingsViewController->setParent(this);
        m_settingsViewController->setDelegate(this);
        if (QWidget *panel = m_settingsViewController->view()) {
            panel->raise();
            panel->setFocus();
        }
    }
}

void MainViewController::onDownloadView(QWidget *sender)
{
    showBackdrop();
    if (m_downloadViewController) {
        closeDownloadVC();
        return;
    }
    m_downloadViewController =
        DownloadViewController::initWithNibName(QStringLiteral("DownloadViewController"), m_view, sender);
    if (m_downloadViewController) {
        m_downloadViewController->setParent(this);
        m_downloadViewController->setDelegate(this);
        if (QWidget *panel = m_downloadViewController->selfView()) {
            panel->raise();
            panel->setFocus();
        }
    }
}

void MainViewController::closeSettingVC()
{
    if (SettingsViewController *going = m_settingsViewController) {
        m_settingsViewController = nullptr;
        if (QWidget *panel = going->view())
            panel->hide();
        releaseLater(going);
    }
    m_view->setFocus();
}

void MainViewController::closeDownloadVC()
{
    if (DownloadViewController *going = m_downloadViewController) {
        m_downloadViewController = nullptr;
        if (QWidget *panel = going->selfView())
            panel->hide();
        releaseLater(going);
    }
    m_view->setFocus();
}

void MainViewController::blockActionButton()
{
    hideBackdrop();
    if (m_downloadViewController)
        closeDownloadVC();
    if (m_settingsViewController)
        closeSettingVC();
    releaseAccountPanel();
}

void MainViewController::BookStoreListViewControllerShouldRemove(BookStoreListViewController *)
{
    hideBackdrop();
    releaseStoreListPanel();
}

void MainViewController::AccountManagementViewControllerShouldRemove(AccountManagementViewController *)
{
    hideBackdrop();
    releaseAccountPanel();
    setFirstDefaultResponder();
}

void MainViewController::shoudReloadBookshelfFromAccountManagement(AccountManagementViewController *)
{
    hideBackdrop();
    removeStoreBookReload();
}

void MainViewController::shoudPurchaseListMoveFromAccountManagement(AccountManagementViewController *)
{
    releaseMyLibrary();
    releasePurchaseList();
    showPurchaseListView();
}

void MainViewController::shoudSetAccountAdminButtonImage(AccountManagementViewController *)
{
    setAccountAdminButtonImage();
}

void MainViewController::SettingsViewControllerShouldRemove(SettingsViewController *)
{
    hideBackdrop();
    closeSettingVC();
}

void MainViewController::SettingsViewControllerShouldReloadBookshelf(SettingsViewController *)
{
    if (m_myLibraryViewController)
        m_myLibraryViewController->doStart();
}

void MainViewController::DownloadViewControllerShouldRemove(DownloadViewController *)
{
    hideBackdrop();
    closeDownloadVC();
}

void MainViewController::DownloadAllRemoved(const QList<std::shared_ptr<CorePurchaseInfo>> &)
{
    stopProgress();
    // The queue is cancelled here, whichever list is shown, so that no book
    // goes on downloading after its row left the panel; the list screen that
    // exists then refreshes its rows.
    DownloadProcess &queue = DownloadProcess::sharedDownloadProcess();
    if (queue.isDownloading())
        queue.removeAllDownload();
    if (m_purchaseListViewController)
        m_purchaseListViewController->downloadAllCancel();
    if (m_bookClubListViewController)
        m_bookClubListViewController->downloadAllCancel();
}

// ---- Download progress

void MainViewController::stopProgress()
{
    m_progressAnimating = false;
    ProgressBarAnimation::stop(downloadButtonProgressBar);
    downloadButtonProgressBar->setValue(0);
}

void MainViewController::showProgress(int &counter)
{
    const QList<std::shared_ptr<CorePurchaseInfo>> &books = DownloadProcess::sharedDownloadProcess().downloadingBookArray();
    QPointer<MainViewController> self(this);
    if (books.isEmpty()) {
        Dispatch::main([self] {
            if (self)
                self->stopProgress();
        });
        return;
    }
    int value = 0;
    if (books.size() == 1) {
        value = int(books.first()->progress * 100.0);
    } else if (counter != 100) {
        value = counter;
        counter += 10;
    } else {
        value = 100;
        counter = 0;
    }
    Dispatch::main([self, value] {
        if (!self)
            return;
        self->m_progressAnimating = true;
        ProgressBarAnimation::start(self->downloadButtonProgressBar);
        self->downloadButtonProgressBar->setValue(value);
    });
}

void MainViewController::reloadDownloadPanelLater()
{
    if (!m_downloadViewController)
        return;
    QPointer<DownloadViewController> panel = m_downloadViewController;
    Dispatch::main([panel] {
        if (panel)
            panel->downloadDataList();
    });
}

void MainViewController::downloadActionActionProgressed(const std::shared_ptr<CorePurchaseInfo> &, double)
{
    showProgress(progressCounter());
}

void MainViewController::downloadActionCanceled(const std::shared_ptr<CorePurchaseInfo> &)
{
    reloadDownloadPanelLater();
    showProgress(cancelCounter());
}

void MainViewController::downloadActionFinished(const std::shared_ptr<CorePurchaseInfo> &, int result)
{
    reloadDownloadPanelLater();
    showProgress(finishCounter());
    if (result == 0)
        pendingRefreshMyLibrary();
}

void MainViewController::downloadActionAllFinished()
{
    reloadDownloadPanelLater();
    if (!DownloadProcess::sharedDownloadProcess().isDownloading()) {
        QPointer<MainViewController> self(this);
        Dispatch::main([self] {
            if (self)
                self->stopProgress();
        });
    }
    pendingRefreshMyLibrary();
}

void MainViewController::pendingRefreshMyLibrary()
{
    int count = 0;
    {
        QMutexLocker locker(&_refreshLock);
        count = ++_arrRefresh;
    }
    if (count <= 0 || _isRefreshMyLibrary) {
        _isRefreshMyLibrary = false;
        return;
    }
    scheduleLibraryRefresh();
}

void MainViewController::refreshEndMyLibrary(const Notification &)
{
    int count = 0;
    {
        QMutexLocker locker(&_refreshLock);
        if (_arrRefresh > 0)
            --_arrRefresh;
        count = _arrRefresh;
    }
    if (count <= 0) {
        _isRefreshMyLibrary = false;
        return;
    }
    scheduleLibraryRefresh();
}

void MainViewController::scheduleLibraryRefresh()
{
    QPointer<MainViewController> self(this);
    Dispatch::main([self] {
        if (!self || !self->m_myLibraryViewController)
            return;
        self->_isRefreshMyLibrary = true;
        self->reloadStoreBooks();
        self->_isRefreshMyLibrary = false;
    });
}

// ---- Loading overlay

void MainViewController::showIndicator()
{
    if (!m_orvelIndicatorView) {
        m_orvelIndicatorView = new OrvelIndicatorView(m_view);
        m_orvelIndicatorView->setCenterPostion(QPointF(m_view->width() / 2.0, m_view->height() / 2.0));
    }
    m_orvelIndicatorView->raise();
    m_orvelIndicatorView->startAnimation();
}

void MainViewController::showOpeningFeedback(bool opening)
{
    if (!opening) {
        removeIndicator();
        return;
    }
    showIndicator();
    // Painted now: the opening goes on on this thread until the viewer is
    // in place.
    if (m_orvelIndicatorView)
        m_orvelIndicatorView->repaint();
}

void MainViewController::removeIndicator()
{
    if (!m_orvelIndicatorView)
        return;
    OrvelIndicatorView *going = m_orvelIndicatorView;
    m_orvelIndicatorView = nullptr;
    going->removeOrvelIndicatorView();
    going->deleteLater();
}

void MainViewController::blockBackground(bool block)
{
    blockActionHeaderView->setVisible(block);
    if (block)
        blockActionHeaderView->raise();
}

// ---- Start-up notice

void MainViewController::requestAppNotice()
{
    QPointer<MainViewController> self(this);
    AppPopUp().requestAppPopUp([self](const std::shared_ptr<EbookAppPopupMessage> &message,
                                      const std::shared_ptr<PlatformError> &error) {
        if (!self || error || !message || !message->show)
            return;
        delete self->m_appNoticePopup.data();
        self->m_appNoticePopup = EbookAppPopUpViewController::initWithNibName(
            QStringLiteral("EbookAppPopUpViewController"), self->m_view, message, [self] {
                if (!self || !self->m_appNoticePopup)
                    return;
                EbookAppPopUpViewController *going = self->m_appNoticePopup;
                self->m_appNoticePopup = nullptr;
                if (QWidget *popup = going->view())
                    popup->hide();
                going->deleteLater();
            });
        if (self->m_appNoticePopup)
            self->m_appNoticePopup->setParent(self);
    });
}
