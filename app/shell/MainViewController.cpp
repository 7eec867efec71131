/*
 * Builds the main window's content and joins its parts: factory slots for screens and viewers, the
 * root layout, notification handlers, the download queue and the feedback for opening books.
 * awakeFromNib registers the controller with these shared services, and the destructor unregisters
 * it from the notification centre and the queue before it deletes what the handlers use. Key input
 * is passed on to whichever viewer, panel or screen is present. The slots and counters are static
 * and so outlive a single controller.
 */
#include "MainViewController.h"
#include "MainViewControllerPrivate.h"

#include "BookOpener.h"
#include "ColorPalette.h"
#include "Dispatch.h"
#include "DownloadProcess.h"
#include "MyLibraryProcess.h"
#include "NetworkReachability.h"
#include "NotificationCenter.h"
#include "TabScreen.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

namespace MainViewControllerPrivate {

// One table for the whole process, made on first use, so slots can be filled before a controller
// exists.
Factories &factories()
{
    static Factories table;
    return table;
}

// Returns a reference, so the same lookup serves for filling a slot and for reading it. EPUB
// leaves the switch and takes the final return, which gives the function a result on every path.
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

// The three counters are returned by reference, so callers can raise or reset them in place;
// resetProgressCountersForTests sets them back because they survive the controller.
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

// Deletion waits for the event loop, so an object can be released from inside a callback that it
// is itself still running. Null is accepted.
void releaseLater(QObject *object)
{
    if (object)
        object->deleteLater();
}

} // namespace MainViewControllerPrivate

namespace {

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
    // The layer must not take the keyboard from the panel or screen in use when it is clicked.
    button->setFocusPolicy(Qt::NoFocus);
    // A layer over whole cells of the layout: with a push button's own size
    // policy the layout would make it a strip of its text's height across
    // the middle, and a click elsewhere would miss it.
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; }"));
    // Hidden from the start: a visible layer would catch the clicks meant for the widgets under
    // it.
    button->hide();
    return button;
}

} // namespace

using namespace MainViewControllerPrivate;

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
    // Assigning a fresh table empties every slot at once, including slots added to the table
    // later.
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
    // The handlers hold a plain pointer to this controller, so they have to go before anything
    // they use is deleted.
    NotificationCenter::defaultCenter().removeObserver(static_cast<const void *>(this));
    DownloadProcess &queue = DownloadProcess::sharedDownloadProcess();
    // Another controller may have become the queue's delegate since; its registration is left
    // alone.
    if (queue.actionDelegate() == this)
        queue.setActionDelegate(nullptr);
    // Screens and viewer go before the view that holds theirs.
    for (TabScreen **screen : {&m_myLibraryViewController, &m_purchaseListViewController, &m_bookClubListViewController}) {
        // The screens are plain pointers, unlike the QPointers below, and are therefore cleared by
        // hand after the delete.
        delete *screen;
        *screen = nullptr;
    }
    delete m_viewer.data();
    delete m_accountManagementViewController.data();
    delete m_settingsViewController.data();
    delete m_downloadViewController.data();
    delete m_bookStoreListViewController.data();
    delete m_appNoticePopup.data();
    // Also a plain pointer: a parent widget that destroyed the view first would leave it dangling,
    // so the controller has to be deleted before such a parent.
    delete m_view;
}

void MainViewController::awakeFromNib()
{
    m_view = new QWidget;
    m_view->setObjectName(QStringLiteral("MainViewController"));
    // It takes the keys when nothing else has them (a panel just closed, a
    // click on the background) but is no stop of its own for Tab, where it
    // would hold the keyboard with nothing on screen showing it.
    m_view->setFocusPolicy(Qt::ClickFocus);
    m_view->setMinimumSize(1024, 640);
    setBackground(m_view, 0x0A1018);

    m_rootLayout = new QGridLayout(m_view);
    m_rootLayout->setContentsMargins(0, 0, 0, 0);
    m_rootLayout->setSpacing(0);

    // topBar is null until the bar is built, so this comes before the bar is added to the layout.
    buildTopBar();

    baseView = new QWidget(m_view);
    baseView->setObjectName(QStringLiteral("baseView"));
    m_baseLayout = new QGridLayout(baseView);
    m_baseLayout->setContentsMargins(0, 0, 0, 0);
    m_baseLayout->setSpacing(0);
    m_rootLayout->addWidget(topBar, 0, 0);
    m_rootLayout->addWidget(baseView, 1, 0);
    // Extra height goes to the content row; the top bar keeps its own.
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
    // Wraps a member function as an observer. The inner callback captures this unguarded and
    // relies on the removal in the destructor.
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
    // The destructor does not take this callback back, so it can outlive the controller; the
    // guarded pointer then makes it do nothing.
    QPointer<MainViewController> self(this);
    BookOpener::setFeedback([self](bool opening) {
        if (self)
            self->showOpeningFeedback(opening);
    });
}

void MainViewController::doStart(const CoreErrorList &startResult)
{
    requestAppNotice();
    myLibraryAccountCheck(startResult);
}

// ---- Keys

void MainViewController::keyDown(QKeyEvent *event)
{
    // An open viewer takes the key alone. Without one it goes to the library screen; the purchase
    // list and the book club get no raw key events.
    if (m_viewer)
        m_viewer->keyDown(event);
    else if (m_myLibraryViewController)
        m_myLibraryViewController->keyDown(event);
}

bool MainViewController::isFullScreen() const
{
    // For a view that has not been placed in a window, window() returns the view itself.
    const QWidget *window = m_view->window();
    return window && window->isFullScreen();
}

void MainViewController::keyEvent(const QString &keyName)
{
    // Escape is not used up by the first taker: it leaves full screen and also reaches every panel
    // and tab screen present. With the download panel and a viewer both open, the panel closes and
    // the viewer still gets the key below.
    if (keyName == QLatin1String("ESC")) {
        if (isFullScreen())
            m_view->window()->showNormal();
        // Each pointer is tested right before its own use, since an earlier receiver may have led
        // to the release of a later one.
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
    // Reached for every key name, Escape included, after the others have had it.
    if (m_viewer)
        m_viewer->keyEvent(keyName);
}

// ---- Library reloads

void MainViewController::removeStoreBookReload()
{
    // One of the other tabs is showing, so the top bar has to switch to its library state as well.
    if (m_purchaseListViewController || m_bookClubListViewController)
        showLibraryFrontButton();
    MyLibraryProcess::sharedMyLibraryProcess().setIsSetMode(false);
    // The old screen goes first, so that the library is shown anew instead of being reloaded in
    // place as reloadStoreBooks does.
    releaseMyLibrary();
    // On the main thread the view is shown directly; a call from another thread hands this step
    // over, because widgets may be created only on the main thread.
    if (Dispatch::isMainThread()) {
        showMyLibraryView();
        return;
    }
    QPointer<MainViewController> self(this);
    Dispatch::mainSync([self] {
        // Checked when the block runs, as the controller may have been destroyed in the meantime.
        if (self)
            self->showMyLibraryView();
    });
}

void MainViewController::reloadStoreBooks()
{
    // Without a library screen there is nothing to refresh, and the call does nothing.
    if (m_myLibraryViewController)
        m_myLibraryViewController->reloadStart();
}

bool MainViewController::getNetworkStatus() const
{
    return NetworkReachability::isReachable();
}
