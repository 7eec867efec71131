/*
 * Checks how the main view controller switches between library, purchase list and book club, opens
 * and drops viewers and panels, and passes on keys and download progress. Most tests install
 * factories whose screens and viewers write lines such as "viewer:save:A" to a shared log; the log
 * is emptied after start-up, one action is taken, and the new lines show what ran and in which
 * order. Store replies, network state and sign-in are faked, and what start-up depends on is set
 * before startWindow(). Checks on released objects follow flushDeletes(), because those go by
 * deferred deletion.
 */
#include "MainWindowTestSupport.h"

#include <QApplication>
#include <QLineEdit>

#include "Bundle.h"
#include "CoreBookInfo.h"
#include "CorePurchaseInfo.h"
#include "DownloadProcess.h"
#include "Images.h"
#include "Localized.h"
#include "MyLibraryProcess.h"
#include "NetworkReachability.h"
#include "NotificationCenter.h"
#include "OrvelButton.h"
#include "OrvelDB.h"
#include "OrvelIndicatorView.h"
#include "ProgressBarAnimation.h"
#include "TarnoSegmentButton.h"
#include "UrlOpener.h"

#include <QKeyEvent>
#include <QAction>
#include <QCursor>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace {

// The store request that gives a book's download address. queueBooks() lets it hang, so that no
// queued download gets any further.
const QString DownloadUrlPath = QStringLiteral("/Service/License/LicenseService/GetDownloadUrl");

// Three states of the signed-in account. Expired differs from NotMember in that the account still
// carries the book-club flag and only its end date has passed.
enum class Membership { NotMember, InUse, Expired };

class MainViewControllerTest : public MainWindowTest {
protected:
    // Books whose address requests never answer stay in the queue.
    QList<std::shared_ptr<CorePurchaseInfo>> queueBooks(int count, int kind)
    {
        // Set before the first book is added, as a download may ask for its address as soon as it
        // is queued.
        FakeStore::Reply hang;
        hang.hang = true;
        store.setReply(DownloadUrlPath, hang);
        QList<std::shared_ptr<CorePurchaseInfo>> records;
        for (int i = 0; i < count; ++i) {
            // Ids run q0, q1 and so on from zero in each call, so a second call replaces the
            // earlier records of the same id in the purchase list.
            auto record = purchase(QStringLiteral("q%1").arg(i));
            record->ebookId = record->uniqueId;
            manager().m_PurchaseList().insert(record->uniqueId, record);
            DownloadProcess::sharedDownloadProcess().addDownload(record);
            records.append(record);
        }
        // Tells which list the queue belongs to: 0 for the purchase list, 1 for the book club. The
        // tab checks compare it with the tab that is pressed.
        DownloadProcess::sharedDownloadProcess().setKindOfDownloadView(kind);
        return records;
    }

    void signInStoreAccount(Membership membership)
    {
        // Tests that count on the membership reply need this member number, U-77, which is also
        // the memNo in the canned replies.
        auto user = signIn(CoreDataManager::StoreAccountId, QStringLiteral("reader01"), QStringLiteral("U-77"));
        // Expired gives a set flag with an end date in 2020, InUse a set flag with one in 2099.
        // NotMember also gets the 2099 date, but with the flag unset.
        user->isBookClubUsed = membership != Membership::NotMember;
        user->BookClubEndDate = membership == Membership::Expired ? QStringLiteral("2020-01-01 00:00:00")
                                                                  : QStringLiteral("2099-12-31 00:00:00");
    }

    // Delivers the press straight to the window and returns when it has been handled, so the log
    // can be read at once. No focused child sees it first, which leaves the window's own routing
    // as the thing under test.
    void sendKey(int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(mainWindow.get(), &press);
    }
};

// One row: the state before the press, the tab pressed, and what must be true afterwards.
struct TabCase {
    const char *name;
    bool reachable;
    bool signedIn;
    int downloadKind;  // -1: nothing downloading
    Membership membership;
    int tab;  // 1 purchase list, 2 book club
    // Names the one alert expected; the other three must then be absent, and an empty string means
    // none at all.
    const char *alert;  // "", "network", "purchaseWarning", "bookClubWarning", "downloading"
    // Key of the alert's first line, compared only when the downloading alert is up.
    const char *downloadingFirstKey;
    // Expected mCurrentStep: 0 library, 1 purchase list, 2 book club. A refused press leaves it at
    // 0.
    int step;
    const char *slot;  // the factory slot that ran, "" none
    // Membership requests caused by the press alone, since those of start-up are cleared before
    // it.
    int membershipRequests;  // -1: not counted
    const char *membershipReply;
};

const char *const InUseReply =
    R"({"success":true,"memNo":"U-77","useYn":"Y","ordStrDts":"2024-01-01","ordEndDts":"2099-12-31","goodsNm":"무제한"})";
// The store's word against the account's own flag: the row that uses it is sent back with the
// book-club warning after one request.
const char *const EndedReply = R"({"success":true,"memNo":"U-77","useYn":"N"})";

TEST_F(MainViewControllerTest, TabSwitchingChecks)
{
    // The rows fix when the store is asked about membership. Offline, signed out, without the flag
    // or with purchase downloads running, the book-club tab is refused with 0 requests; with the
    // flag set there is exactly 1, and its answer decides between entering and the warning.
    // Downloads block only the other list's tab: purchase downloads leave the purchase tab open.
    const TabCase cases[] = {
        {"purchase offline", false, true, -1, Membership::InUse, 1, "network", "", 0, "", -1, InUseReply},
        {"purchase signed out", true, false, -1, Membership::NotMember, 1, "purchaseWarning", "", 0, "", 0, InUseReply},
        {"purchase signed in", true, true, -1, Membership::NotMember, 1, "", "", 1, "purchase", -1, InUseReply},
        {"purchase while book-club downloads", true, true, 1, Membership::InUse, 1, "downloading",
         "BookClubListBookDownloadingMsg", 0, "", -1, InUseReply},
        {"purchase while purchase downloads", true, true, 0, Membership::InUse, 1, "", "", 1, "purchase", -1, InUseReply},
        {"book club while purchase downloads", true, true, 0, Membership::InUse, 2, "downloading",
         "PurchaseListBookDownloadingMsg", 0, "", 0, InUseReply},
        {"book club offline", false, true, -1, Membership::InUse, 2, "network", "", 0, "", 0, InUseReply},
        {"book club signed out", true, false, -1, Membership::NotMember, 2, "bookClubWarning", "", 0, "", 0, InUseReply},
        {"book club without membership", true, true, -1, Membership::NotMember, 2, "bookClubWarning", "", 0, "", 0,
         InUseReply},
        {"book club member", true, true, -1, Membership::InUse, 2, "", "", 2, "bookClub", 1, InUseReply},
        {"book club membership ended", true, true, -1, Membership::Expired, 2, "bookClubWarning", "", 0, "", 1,
         EndedReply},
    };
    for (const TabCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Every row gets a fresh fixture. The first pass tears down what the framework had set up,
        // and the framework's own TearDown takes care of the last row.
        TearDown();
        SetUp();
        // Has to come before startWindow(), which already makes the library screen through its
        // factory.
        installFactories();
        store.setReply(MembershipPath, FakeStore::Reply::json(c.membershipReply));
        if (c.signedIn)
            signInStoreAccount(c.membership);
        NetworkReachability::setOverride(c.reachable);
        if (c.downloadKind >= 0)
            queueBooks(1, c.downloadKind);
        startWindow();
        // Start-up makes requests and log lines of its own; dropped here, so that the counts below
        // belong to the tab press.
        store.clearRequests();
        log.calls.clear();

        if (c.tab == 1)
            main().onPurchaseListButton();
        else
            main().onBookClubListButton();
        settle();
        flushDeletes();

        const QString alert = QString::fromLatin1(c.alert);
        // All four alerts are compared in every row, so a wrong alert fails as surely as a missing
        // one.
        EXPECT_EQ(bool(main().networkAlert()), alert == QLatin1String("network"));
        EXPECT_EQ(bool(main().purchaseWarningAlert()), alert == QLatin1String("purchaseWarning"));
        EXPECT_EQ(bool(main().bookClubWarningAlert()), alert == QLatin1String("bookClubWarning"));
        EXPECT_EQ(bool(main().downloadWarningAlert()), alert == QLatin1String("downloading"));
        if (main().downloadWarningAlert()) {
            EXPECT_EQ(main().downloadWarningAlert()->messageLabel1->text(),
                      Localized::string(QString::fromLatin1(c.downloadingFirstKey)));
            EXPECT_EQ(main().downloadWarningAlert()->messageLabel2->text(),
                      Localized::string(QStringLiteral("DownloadingMsg")));
        }
        EXPECT_EQ(main().mCurrentStep, c.step);

        const QString slot = QString::fromLatin1(c.slot);
        EXPECT_EQ(log.count(QStringLiteral("purchase:created")), slot == QLatin1String("purchase") ? 1 : 0);
        EXPECT_EQ(log.count(QStringLiteral("bookClub:created")), slot == QLatin1String("bookClub") ? 1 : 0);
        // Entering a tab makes its screen and releases the library's; a refused press does neither
        // and the library stays in place.
        const bool entered = !slot.isEmpty();
        EXPECT_EQ(log.count(QStringLiteral("library:released")), entered ? 1 : 0);
        EXPECT_EQ(bool(main().myLibraryViewController()), !entered);
        if (entered) {
            // The new screen is asked for its loading indicator once.
            EXPECT_EQ(log.count(slot + QStringLiteral(":indicator")), 1);
        }

        // The library tab is two buttons: the front one is shown while the library is current, the
        // back one while another tab is.
        EXPECT_EQ(main().myBookshelfFrontButton->isVisibleTo(mainWindow.get()), !entered);
        EXPECT_EQ(main().myBookshelfBackButton->isVisibleTo(mainWindow.get()), entered);
        EXPECT_EQ(main().myBookshelfFrontButton->isSelected(), !entered);
        // The pressed tab looks selected only if it was entered; after a refusal the library keeps
        // the selection.
        EXPECT_EQ(main().purchaseListButton->isSelected(), entered && c.tab == 1);
        EXPECT_EQ(main().bookClubListButton->isSelected(), entered && c.tab == 2);
        if (c.membershipRequests >= 0) {
            EXPECT_EQ(requestsTo(MembershipPath).size(), c.membershipRequests);
        }
    }
}

TEST_F(MainViewControllerTest, EmptyScreenSlotsStillRunTheTabLogic)
{
    signInStoreAccount(Membership::InUse);
    // No factories are installed here, so the slots stay empty, as the next check confirms.
    startWindow();
    EXPECT_FALSE(main().myLibraryViewController());
    main().onPurchaseListButton();
    settle();
    EXPECT_EQ(main().mCurrentStep, 1);
    EXPECT_TRUE(main().purchaseListButton->isSelected());
    EXPECT_FALSE(main().myBookshelfFrontButton->isVisibleTo(mainWindow.get()));
    // The library tab a reader sees is the one that says whether it is current.
    QWidget *libraryTab = main().myBookshelfFrontButton->parentWidget();
    const QPoint middle = libraryTab->rect().center();
    // childAt() returns the topmost visible child at that point, so this checks which button the
    // reader sees and would click, not merely that one is shown.
    EXPECT_EQ(libraryTab->childAt(middle), main().myBookshelfBackButton);
    main().onMyBookshelfButton();
    settle();
    EXPECT_EQ(main().mCurrentStep, 0);
    EXPECT_TRUE(main().myBookshelfFrontButton->isSelected());
    EXPECT_EQ(libraryTab->childAt(middle), main().myBookshelfFrontButton) << "the selected tab lies on top";
}

TEST_F(MainViewControllerTest, StartingOfflineShowsTheLibraryThenTheNetworkAlertOverIt)
{
    // Once with a library screen and once with its slot empty: the alert must not depend on there
    // being a screen.
    for (const bool screens : {true, false}) {
        SCOPED_TRACE(screens ? "library screen" : "empty library slot");
        TearDown();
        SetUp();
        installFactories(screens);
        // Set before the window starts, because the alert under test is raised by the start
        // itself.
        NetworkReachability::setOverride(false);
        startWindow();
        EXPECT_EQ(bool(main().myLibraryViewController()), screens);
        ASSERT_TRUE(main().networkAlert());
        EXPECT_TRUE(main().networkAlert()->isVisible());
    }
}

TEST_F(MainViewControllerTest, PurchaseWarningConfirmOpensTheAccountPanelWithTheLibrarySelected)
{
    installFactories();
    startWindow();
    main().onPurchaseListButton();
    // Nobody is signed in, so the press ends in this warning, and it is there without waiting for
    // the event loop.
    ASSERT_TRUE(main().purchaseWarningAlert());
    main().alertConfirmReturn();
    settle();
    EXPECT_FALSE(main().purchaseWarningAlert());
    EXPECT_TRUE(main().accountManagementViewController());
    // The purchase tab was never entered, so opening the account panel must leave the library as
    // the selected tab, with its front button showing.
    EXPECT_TRUE(main().myBookshelfFrontButton->isSelected());
    EXPECT_TRUE(main().myBookshelfFrontButton->isVisibleTo(mainWindow.get()));
    EXPECT_FALSE(main().myBookshelfBackButton->isVisibleTo(mainWindow.get()));
    EXPECT_FALSE(main().purchaseListButton->isSelected());
    EXPECT_TRUE(main().blockActionBackView->isVisibleTo(mainWindow.get()));
}

TEST_F(MainViewControllerTest, ViewerRouting)
{
    // One window goes through all the steps below, and each step starts from the state the one
    // before it left.
    installFactories();
    startWindow();
    log.calls.clear();

    postViewerRequest(QStringLiteral("ShowEPUBViewer"), epubBook(QStringLiteral("A")));
    postViewerRequest(QStringLiteral("ShowEPUBViewer"), epubBook(QStringLiteral("A")));
    // The second request for the book that is already open is ignored: one viewer made, one ready
    // call.
    EXPECT_EQ(log.count(QStringLiteral("viewer:created:A")), 1);
    EXPECT_EQ(log.count(QStringLiteral("viewer:ready:A")), 1);
    ASSERT_TRUE(main().viewer());
    EXPECT_TRUE(main().isViewerShow);
    EXPECT_EQ(main().viewer()->uniqueId, QStringLiteral("A"));
    // The viewer covers the whole main view, tabs included, so download toasts are moved onto it
    // as well; otherwise they would lie hidden beneath.
    EXPECT_EQ(main().viewer()->view()->geometry(), main().view()->rect());
    EXPECT_EQ(DownloadProcess::sharedDownloadProcess().toastView(), main().viewer()->view());
    // The cache cannot be deleted from the menu while a book is open; the command returns once the
    // viewer has gone.
    EXPECT_FALSE(mainWindow->deleteCacheMenu->isEnabled());

    // Another book: the first viewer saves and closes quietly, then goes.
    postViewerRequest(QStringLiteral("ShowEPUBViewer"), epubBook(QStringLiteral("B")));
    flushDeletes();
    const qsizetype saved = log.calls.indexOf(QStringLiteral("viewer:save:A"));
    // indexOf() gives -1 for a missing line, which would pass the "earlier than" check below, so
    // the save is first proved to be there.
    ASSERT_GE(saved, 0);
    EXPECT_LT(saved, log.calls.indexOf(QStringLiteral("viewer:created:B")));
    EXPECT_EQ(log.count(QStringLiteral("viewer:released:A")), 1);
    EXPECT_EQ(main().viewer()->uniqueId, QStringLiteral("B"));

    // The viewer's own close to the library: released without saving again,
    // and the library reloaded.
    log.calls.clear();
    // Any title other than the application's, so that the reset can be seen.
    mainWindow->setWindowTitle(QStringLiteral("book B"));
    NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("ShowMyLibrary"));
    settle();
    flushDeletes();
    EXPECT_FALSE(main().viewer());
    EXPECT_FALSE(main().isViewerShow);
    // The whole log is compared: it proves that no save line was written and that the library
    // reloads before the old viewer is finally released.
    EXPECT_EQ(log.calls, (QStringList{QStringLiteral("library:reloadData"), QStringLiteral("viewer:released:B")}));
    EXPECT_EQ(mainWindow->windowTitle(), QStringLiteral("PAXEL eBook"));
    EXPECT_TRUE(mainWindow->deleteCacheMenu->isEnabled());

    // No viewer: "CloseViewer" only resets the title.
    log.calls.clear();
    mainWindow->setWindowTitle(QStringLiteral("other"));
    NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("CloseViewer"));
    settle();
    EXPECT_EQ(mainWindow->windowTitle(), QStringLiteral("PAXEL eBook"));
    // With no viewer open, neither the library nor anything else that logs may be touched.
    EXPECT_TRUE(log.calls.isEmpty()) << log.calls.join(u',').toStdString();

    // A kind without a viewer is refused.
    auto pdf = epubBook(QStringLiteral("P"));
    // An ordinary record with just its kind changed, so a refusal can only be due to the kind.
    pdf->contentsType = QStringLiteral("PDF");
    postViewerRequest(QStringLiteral("ShowPDFViewer"), pdf);
    EXPECT_FALSE(main().viewer());
    EXPECT_FALSE(main().isViewerShow);
}

// Counts the paints of loading overlays.
class OverlayPaints : public QObject {
public:
    // A filter on the application sees the events of all widgets, so overlays made later are
    // counted without being known here.
    OverlayPaints() { qApp->installEventFilter(this); }
    ~OverlayPaints() override { qApp->removeEventFilter(this); }
    // Watches and never takes an event: returning false lets each one go on to its target.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<OrvelIndicatorView *>(watched))
            ++count;
        return false;
    }
    int count = 0;
};

TEST_F(MainViewControllerTest, OpeningABookFromTheLibraryAnswersBeforeTheViewerIsMade)
{
    installFactories();
    startWindow();
    auto book = epubBook(QStringLiteral("A"));
    book->saleType = 4;
    // openBook() is given just an id, so the record has to be in the book list to be found.
    manager().m_BookList().insert(book->uniqueId, book);
    OverlayPaints paints;
    bool overlayShown = false;
    int paintedBefore = 0;
    bool busyBefore = false;
    // Replaces the EPUB factory that installFactories() set. It runs inside openBook() and takes
    // note of the screen at the very moment the viewer is asked for, which cannot be seen from
    // outside once the call has returned.
    MainViewController::setViewerFactory(MainViewController::ViewerKind::EPUB,
                                          [&](const std::shared_ptr<CoreBookInfo> &record) {
                                              const OrvelIndicatorView *overlay = main().orvelIndicatorView();
                                              overlayShown = overlay && overlay->isVisible();
                                              paintedBefore = paints.count;
                                              // overrideCursor() is null when no override is set,
                                              // hence the test before its shape is read.
                                              busyBefore = QGuiApplication::overrideCursor()
                                                  && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
                                              return new RecordingViewer(record->uniqueId, log);
                                          });

    // No settle() follows: the overlay, its painting and the new viewer all have to happen within
    // this call.
    MyLibraryProcess::sharedMyLibraryProcess().openBook(book->uniqueId, {});
    EXPECT_TRUE(overlayShown);
    // Visible is not enough, since a widget can be shown and still wait for its first paint. The
    // reader must really have seen the overlay before the viewer's making holds up the window.
    EXPECT_GT(paintedBefore, 0);
    EXPECT_TRUE(busyBefore);
    // The viewer is in place with its own loading display: the answer goes.
    ASSERT_TRUE(main().viewer());
    EXPECT_EQ(main().viewer()->uniqueId, QStringLiteral("A"));
    EXPECT_FALSE(main().orvelIndicatorView());
    // The wait cursor has to be taken back too; an override left behind would stay over the whole
    // application.
    EXPECT_FALSE(QGuiApplication::overrideCursor());
}

TEST_F(MainViewControllerTest, ATabSwitchSavesTheOpenViewerBeforeDroppingIt)
{
    installFactories();
    signInStoreAccount(Membership::InUse);
    startWindow();
    postViewerRequest(QStringLiteral("ShowEPUBViewer"), epubBook(QStringLiteral("A")));
    log.calls.clear();
    main().onPurchaseListButton();
    settle();
    flushDeletes();
    EXPECT_FALSE(main().viewer());
    // Here the viewer does not close by itself, so the controller has to save it, close its
    // surface and release it, each once. Compare the return by "ShowMyLibrary", where no save is
    // made.
    EXPECT_EQ(log.count(QStringLiteral("viewer:save:A")), 1);
    EXPECT_EQ(log.count(QStringLiteral("viewer:closeSurface:A")), 1);
    EXPECT_EQ(log.count(QStringLiteral("viewer:released:A")), 1);
}

TEST_F(MainViewControllerTest, NamedKeysReachPanelsScreensThenTheViewer)
{
    installFactories();
    startWindow();
    postViewerRequest(QStringLiteral("ShowEPUBViewer"), epubBook(QStringLiteral("A")));
    // Both panels are opened over the viewer, so a key has three kinds of receiver.
    main().onSettingsMenu(main().setupButton);
    main().onDownloadView(main().downloadButton);
    ASSERT_TRUE(main().settingsViewController());
    ASSERT_TRUE(main().downloadViewController());
    log.calls.clear();

    main().keyEvent(QStringLiteral("DELETE"));
    // Comparing the whole list fixes the order: the screen first, then the viewer. A key that the
    // panels have no use for leaves them open.
    EXPECT_EQ(log.calls, (QStringList{QStringLiteral("library:key:DELETE"), QStringLiteral("viewer:key:DELETE")}));
    EXPECT_TRUE(main().settingsViewController());

    log.calls.clear();
    main().keyEvent(QStringLiteral("ESC"));
    // Escape closes both panels in one press and is still passed on to the screen and the viewer.
    EXPECT_FALSE(main().settingsViewController());
    EXPECT_FALSE(main().downloadViewController());
    EXPECT_EQ(log.calls, (QStringList{QStringLiteral("library:key:ESC"), QStringLiteral("viewer:key:ESC")}));
}

TEST_F(MainViewControllerTest, TheWindowRoutesEscapeByNameAndOtherKeysToKeyDown)
{
    installFactories();
    startWindow();
    log.calls.clear();
    // A plain key arrives as a number, 65 for A, in "library:keyDown:65", while Escape arrives by
    // its name.
    sendKey(Qt::Key_A);
    sendKey(Qt::Key_Escape);
    EXPECT_EQ(log.calls, (QStringList{QStringLiteral("library:keyDown:%1").arg(int(Qt::Key_A)),
                                      QStringLiteral("library:key:ESC")}));
    postViewerRequest(QStringLiteral("ShowEPUBViewer"), epubBook(QStringLiteral("A")));
    log.calls.clear();
    sendKey(Qt::Key_Right);
    // With a viewer open, the library gets no keyDown at all. This differs from named keys, which
    // reach both.
    EXPECT_EQ(log.calls, QStringList{QStringLiteral("viewer:keyDown:%1").arg(int(Qt::Key_Right))});
}

TEST_F(MainViewControllerTest, SelectAllWithoutATextFieldGoesTheKeyPathAsCommandA)
{
    installFactories();
    startWindow();
    log.calls.clear();
    // No text field has the focus, so the command is turned into a press of A and takes the same
    // path as a key from the keyboard.
    mainWindow->selectAllAction->trigger();
    EXPECT_EQ(log.calls, QStringList{QStringLiteral("library:keyDown:%1").arg(int(Qt::Key_A))});

    // A text field with the focus takes it as its own: every character chosen.
    auto *field = new QLineEdit(QStringLiteral("shelf"), main().view());
    field->show();
    field->setFocus();
    QCoreApplication::processEvents();
    // Some platforms give no focus to a window that is not active, and without it the rest of this
    // test would prove nothing.
    if (QApplication::focusWidget() != field)
        GTEST_SKIP() << "the field could not take the focus on this platform";
    log.calls.clear();
    mainWindow->selectAllAction->trigger();
    EXPECT_TRUE(log.calls.isEmpty());
    EXPECT_EQ(field->selectedText(), QStringLiteral("shelf"));
    // Removed so that the focused field does not take the next command in place of the viewer.
    delete field;

    // An open viewer takes it, as it takes every key.
    postViewerRequest(QStringLiteral("ShowEPUBViewer"), epubBook(QStringLiteral("A")));
    log.calls.clear();
    mainWindow->selectAllAction->trigger();
    EXPECT_EQ(log.calls, QStringList{QStringLiteral("viewer:keyDown:%1").arg(int(Qt::Key_A))});
}

TEST_F(MainViewControllerTest, ClosingTheWindowSavesTheViewerClosesTheDatabaseAndQuitsWithZero)
{
    installFactories();
    startWindow();
    postViewerRequest(QStringLiteral("ShowEPUBViewer"), epubBook(QStringLiteral("A")));
    log.calls.clear();
    // Closing has to save and release the viewer and close the database before the quit.
    mainWindow->close();
    settle();
    flushDeletes();
    EXPECT_EQ(quitStatus, 0);
    EXPECT_EQ(log.count(QStringLiteral("viewer:save:A")), 1);
    EXPECT_EQ(log.count(QStringLiteral("viewer:released:A")), 1);
    // No library screen is touched while the database closes.
    EXPECT_EQ(log.count(QStringLiteral("library:reloadData")), 0);
    // The library must not be rebuilt either, as a new screen would want to read from the
    // database.
    EXPECT_EQ(log.count(QStringLiteral("library:created")), 0);
    EXPECT_FALSE(OrvelDB::sharedInstance().m_bOpen());
}

TEST_F(MainViewControllerTest, DownloadButtonProgress)
{
    startWindow();
    QProgressBar *bar = main().downloadButtonProgressBar;

    // With a single book in the queue the bar shows that book's own share: 0.37 becomes 37.
    auto one = queueBooks(1, 0);
    one.first()->progress = 0.37;
    main().downloadActionActionProgressed(one.first(), 0.37);
    settle();
    EXPECT_EQ(bar->value(), 37);
    EXPECT_TRUE(main().isProgressAnimating());
    EXPECT_TRUE(ProgressBarAnimation::isRunning(bar)) << "the bar shows its busy animation";

    // Starts the second half with an empty queue. The new shared object knows no delegate, so the
    // controller has to be set on it again.
    DownloadProcess::resetSharedDownloadProcessForTests();
    DownloadProcess::sharedDownloadProcess().setActionDelegate(&main());
    auto three = queueBooks(3, 0);
    QList<int> shown;
    for (int i = 0; i < 12; ++i) {
        // With several books the passed 0.5 is not shown. The bar moves on by 10 with each call
        // instead: the first gives 0, the eleventh 100, and the twelfth starts again at 0.
        main().downloadActionActionProgressed(three.first(), 0.5);
        settle();
        shown.append(bar->value());
    }
    EXPECT_EQ(shown, (QList<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 0}));
    // The cancel and finish callbacks count on their own.
    main().downloadActionCanceled(three.first());
    settle();
    // Had these callbacks shared the progress counter, which has just wrapped to 0, the bar would
    // now stand at 10.
    EXPECT_EQ(bar->value(), 0);
    main().downloadActionFinished(three.first(), 1);
    settle();
    EXPECT_EQ(bar->value(), 0);
    main().downloadActionFinished(three.first(), 1);
    settle();
    // The second finish call is the first to move the bar: 0, then 10, with the cancel before them
    // not counted.
    EXPECT_EQ(bar->value(), 10);

    // Once the queue is empty, the next progress call puts the bar back to 0 and stops both the
    // controller's animation and the bar's own.
    DownloadProcess::sharedDownloadProcess().removeAllDownload();
    main().downloadActionActionProgressed(three.first(), 0);
    settle();
    EXPECT_EQ(bar->value(), 0);
    EXPECT_FALSE(main().isProgressAnimating());
    EXPECT_FALSE(ProgressBarAnimation::isRunning(bar));
}

TEST_F(MainViewControllerTest, FinishedDownloadsRefreshTheLibrary)
{
    installFactories();
    startWindow();
    log.calls.clear();
    // A finish call with 1 as its second argument leaves the library alone, and one with 0 starts
    // the reload, so a batch does not reload the library book by book.
    main().downloadActionFinished(purchase(QStringLiteral("x")), 1);
    settle();
    EXPECT_EQ(log.count(QStringLiteral("library:reloadStart")), 0);
    main().downloadActionFinished(purchase(QStringLiteral("x")), 0);
    settle();
    EXPECT_EQ(log.count(QStringLiteral("library:reloadStart")), 1);
    // This callback starts a reload of its own, which brings the count to 2.
    main().downloadActionAllFinished();
    settle();
    EXPECT_EQ(log.count(QStringLiteral("library:reloadStart")), 2);
}

TEST_F(MainViewControllerTest, RemovingAllDownloadsInThePanelCancelsTheQueueWhicheverListIsShown)
{
    installFactories();
    // A member's account and a store reply that agrees are both needed to get into the book-club
    // tab.
    signInStoreAccount(Membership::InUse);
    store.setReply(MembershipPath, FakeStore::Reply::json(InUseReply));
    startWindow();
    main().onBookClubListButton();
    settle();
    ASSERT_TRUE(main().bookClubListViewController());
    // Queued as book-club downloads, which match the list that is shown.
    queueBooks(2, 1);
    log.calls.clear();
    // The argument is empty, yet the whole queue must go, and the list on show must be told once
    // so that it can update its rows.
    main().DownloadAllRemoved({});
    EXPECT_FALSE(DownloadProcess::sharedDownloadProcess().isDownloading());
    EXPECT_EQ(log.count(QStringLiteral("bookClub:downloadAllCancel")), 1);
}

TEST_F(MainViewControllerTest, TheAccountWindowRebuildsTheLibrary)
{
    installFactories();
    signInStoreAccount(Membership::InUse);
    startWindow();
    // Builds up all that the reload has to undo: another tab, an open viewer and the account panel
    // with its backdrop.
    main().onPurchaseListButton();
    settle();
    postViewerRequest(QStringLiteral("ShowEPUBViewer"), epubBook(QStringLiteral("A")));
    main().onAccountManagement();
    log.calls.clear();

    // The call the account window makes on its delegate; the controller needs no sender for it.
    main().shoudReloadBookshelfFromAccountManagement(nullptr);
    settle();
    flushDeletes();
    EXPECT_FALSE(main().blockActionBackView->isVisibleTo(mainWindow.get()));
    EXPECT_EQ(main().mCurrentStep, 0);
    EXPECT_FALSE(main().purchaseListViewController());
    EXPECT_FALSE(main().viewer());
    // The viewer is saved before it is dropped, as on a tab switch.
    EXPECT_EQ(log.count(QStringLiteral("viewer:save:A")), 1);
    // The purchase tab had released the library, so a new screen is made and started, once and not
    // twice.
    EXPECT_EQ(log.count(QStringLiteral("library:created")), 1);
    EXPECT_EQ(log.count(QStringLiteral("library:doStart")), 1);
    EXPECT_TRUE(main().myBookshelfFrontButton->isSelected());
    EXPECT_TRUE(main().myBookshelfFrontButton->isVisibleTo(mainWindow.get()));
    EXPECT_FALSE(main().myBookshelfBackButton->isVisibleTo(mainWindow.get()));
}

TEST_F(MainViewControllerTest, PanelsOpenCloseAndTheBackdrop)
{
    startWindow();
    main().onSettingsMenu(main().setupButton);
    EXPECT_TRUE(main().settingsViewController());
    EXPECT_TRUE(main().blockActionBackView->isVisibleTo(mainWindow.get()));
    // The same button closes its panel again. The backdrop stays up after that; in this test it
    // goes when it is clicked.
    main().onSettingsMenu(main().setupButton);
    EXPECT_FALSE(main().settingsViewController());
    EXPECT_TRUE(main().blockActionBackView->isVisibleTo(mainWindow.get()));

    main().onSettingsMenu(main().setupButton);
    main().onDownloadView(main().downloadButton);
    main().onAccountManagement();
    ASSERT_TRUE(main().settingsViewController());
    ASSERT_TRUE(main().downloadViewController());
    ASSERT_TRUE(main().accountManagementViewController());
    // One click closes all three panels together with the backdrop.
    main().blockActionBackView->click();
    EXPECT_FALSE(main().settingsViewController());
    EXPECT_FALSE(main().downloadViewController());
    EXPECT_FALSE(main().accountManagementViewController());
    EXPECT_FALSE(main().blockActionBackView->isVisibleTo(mainWindow.get()));

    // This switches the cover over the header, which is a separate view from the panels' backdrop.
    main().blockBackground(true);
    EXPECT_TRUE(main().blockActionHeaderView->isVisibleTo(mainWindow.get()));
    main().blockBackground(false);
    EXPECT_FALSE(main().blockActionHeaderView->isVisibleTo(mainWindow.get()));
}

TEST_F(MainViewControllerTest, OneLoadingOverlayForBothListsAndOneRemovalEndsIt)
{
    startWindow();
    main().showPurchaseVCIndicator();
    main().showBookClubVCIndicator();
    // The second request finds the overlay of the first and adds no other.
    EXPECT_EQ(main().view()->findChildren<OrvelIndicatorView *>().size(), 1);
    EXPECT_TRUE(main().orvelIndicatorView()->isAnimating());
    // Requests are not counted: two were made, and one removal ends the overlay for both lists.
    main().removePurchaseVCIndicator();
    // The overlay goes by deferred deletion, so it could still be found among the children before
    // this.
    flushDeletes();
    EXPECT_FALSE(main().orvelIndicatorView());
    EXPECT_TRUE(main().view()->findChildren<OrvelIndicatorView *>().isEmpty());
}

TEST_F(MainViewControllerTest, AccountButtonFollowsTheSignIn)
{
    startWindow();
    // Signed out, the button wears the login images.
    EXPECT_EQ(main().accountAdminButton->normalImageName(), QStringLiteral("gnb_button_login_normal"));
    EXPECT_EQ(main().accountAdminButton->hoverImageName(), QStringLiteral("gnb_button_login_rollover"));
    signInStoreAccount(Membership::NotMember);
    // Called by the account side when the sign-in changes; it makes the button choose its whole
    // set of images anew, pressed and focused states included.
    main().shoudSetAccountAdminButtonImage(nullptr);
    EXPECT_EQ(main().accountAdminButton->normalImageName(), QStringLiteral("gnb_button_myaccount_normal"));
    EXPECT_EQ(main().accountAdminButton->pressedImageName(), QStringLiteral("gnb_button_myaccount_click"));
    EXPECT_EQ(main().accountAdminButton->focusedImageName(), QStringLiteral("gnb_button_myaccount_focus"));
}

TEST_F(MainViewControllerTest, GoToStoreOpensTheFrontPage)
{
    RecordingUrlOpener opener;
    UrlOpener::setShared(&opener);
    startWindow();
    main().goBookStoreButton->click();
    // The opener lives on this test's stack, so the shared pointer is cleared before the ASSERT
    // below, which may return early.
    UrlOpener::setShared(nullptr);
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.first(), QUrl(Bundle::infoValue(MainViewController::StoreFrontPageKey)));
}

TEST_F(MainViewControllerTest, TabButtonGroups)
{
    startWindow();
    MainViewController &m = main();
    // Selects three tabs one after another. The last one wins, and all the others have to be
    // cleared by the buttons themselves.
    m.myBookshelfBackButton->setSelected(true);
    m.bookClubListButton->setSelected(true);
    m.purchaseListButton->setSelected(true);
    EXPECT_FALSE(m.myBookshelfFrontButton->isSelected());
    EXPECT_FALSE(m.myBookshelfBackButton->isSelected());
    EXPECT_FALSE(m.bookClubListButton->isSelected());

    // Front and back are two faces of the same tab, so selecting one clears the other tabs but not
    // its twin.
    m.myBookshelfBackButton->setSelected(true);
    m.myBookshelfFrontButton->setSelected(true);
    EXPECT_FALSE(m.purchaseListButton->isSelected());
    EXPECT_TRUE(m.myBookshelfBackButton->isSelected()) << "a library tab leaves the other library tab alone";
}

// A reader without a mouse: Tab from the library reaches every shown tab and
// top-bar button and nothing that cannot show it has the keyboard, Space on a
// tab chooses it, and a click takes no focus.
TEST_F(MainViewControllerTest, TabReachesTheTabsAndTopBarAndSpaceChoosesATab)
{
    installFactories();
    startWindow();
    // Keyboard focus moves only within an active window, and a test window does not become active
    // by itself.
    QApplication::setActiveWindow(mainWindow.get());
    MainViewController &m = main();
    ASSERT_TRUE(m.myLibraryViewController());
    m.myLibraryViewController()->view()->setFocus();
    QList<QWidget *> visited;
    // Sixteen steps for seven expected controls, which leaves room for other stops on the way
    // round.
    for (int step = 0; step < 16; ++step) {
        // Sent to whichever widget holds the focus now, as a real key would be.
        QTest::keyClick(mainWindow->focusWidget(), Qt::Key_Tab);
        visited.append(mainWindow->focusWidget());
    }
    const QList<QWidget *> expected = {m.myBookshelfFrontButton, m.purchaseListButton, m.bookClubListButton,
                                       m.goBookStoreButton,      m.accountAdminButton, m.setupButton,
                                       m.downloadButton};
    for (QWidget *control : expected)
        EXPECT_TRUE(visited.contains(control)) << control->objectName().toStdString() << " is never reached";
    EXPECT_FALSE(visited.contains(m.myBookshelfBackButton)) << "the hidden library tab is passed over";
    EXPECT_FALSE(visited.contains(m.view())) << "the bare main view shows no focus and is no Tab stop";

    m.purchaseListButton->setFocus(Qt::TabFocusReason);
    QTest::keyClick(m.purchaseListButton, Qt::Key_Space);
    // Nobody is signed in, so choosing this tab shows up as the purchase warning.
    EXPECT_TRUE(m.purchaseWarningAlert()) << "Space chooses the tab, which asks for an account";

    for (QWidget *control : expected)
        EXPECT_FALSE(control->focusPolicy() & Qt::ClickFocus) << control->objectName().toStdString();
}

// Full screen shows the page alone: the menu bar goes and comes back with
// the window, and its commands keep their shortcuts meanwhile.
TEST_F(MainViewControllerTest, TheMenuBarHidesInFullScreen)
{
    startWindow();
    mainWindow->show();
    // isHidden() tells whether the bar itself was hidden, whatever the state of the window around
    // it.
    ASSERT_FALSE(mainWindow->menuBar()->isHidden());
    mainWindow->toggleFullScreen();
    ASSERT_TRUE(mainWindow->isFullScreen());
    EXPECT_TRUE(mainWindow->menuBar()->isHidden());
    // Shortcuts of actions that live only in a hidden menu bar stop working, so these have to
    // belong to the window as well.
    for (QAction *action : {mainWindow->fullScreenAction, mainWindow->quitAction, mainWindow->copyAction})
        EXPECT_TRUE(mainWindow->actions().contains(action)) << action->text().toStdString();
    // In full screen Escape is the way back, and the menu bar has to return with it.
    sendKey(Qt::Key_Escape);
    EXPECT_FALSE(mainWindow->isFullScreen()) << "Escape leaves full screen";
    EXPECT_FALSE(mainWindow->menuBar()->isHidden());
}

// Needs no window and so no fixture: it looks up names that would otherwise show a blank button or
// a missing text only at run time.
TEST(MainWindowResources, EveryImageAndTextResolves)
{
    QStringList images;
    // Five buttons with four states each give 20 names on one pattern.
    for (const char *stem : {"gnb_button_gobookstore", "gnb_button_setup", "gnb_button_download", "gnb_button_myaccount",
                             "gnb_button_login"}) {
        for (const char *state : {"normal", "click", "rollover", "focus"})
            images << QStringLiteral("%1_%2").arg(QLatin1String(stem), QLatin1String(state));
    }
    // These do not follow that pattern, for instance "over" beside "rollover", so they are written
    // out in full.
    images << QStringLiteral("mylib_front") << QStringLiteral("mylib_back_normal") << QStringLiteral("mylib_back_click")
           << QStringLiteral("mylib_back_over") << QStringLiteral("gnb_tab_mylibrary_back_focus")
           << QStringLiteral("gnb_tab_allist_front") << QStringLiteral("gnb_tab_allist_back_normal")
           << QStringLiteral("gnb_tab_allist_back_click") << QStringLiteral("gnb_tab_allist_back_rollover")
           << QStringLiteral("bookclub_front") << QStringLiteral("bookclub_back_normal")
           << QStringLiteral("bookclub_back_click") << QStringLiteral("bookclub_back_over")
           << QStringLiteral("gnb_tab_bookclub_focus") << QStringLiteral("popup_icon_caution")
           << QStringLiteral("contents_button_closeoverlay_normal")
           << QStringLiteral("contents_button_closeoverlay_rollover")
           << QStringLiteral("contents_button_closeoverlay_click") << QStringLiteral("com.orvel.paxel.ebook");
    for (const QString &name : images)
        EXPECT_FALSE(Images::path(name).isEmpty()) << name.toStdString();
    for (const char *key : {"appTitle", "BookClubListBookDownloadingMsg", "PurchaseListBookDownloadingMsg",
                            "DownloadingMsg", "MenuFile", "MenuDownloadAlarm", "MenuDeleteCache", "MenuQuit",
                            "MenuEdit", "MenuUndo", "MenuCut", "MenuCopy", "MenuPaste", "MenuSelectAll", "MenuView",
                            "MenuFullScreen", "AppNoticeCloseButton"})
        EXPECT_TRUE(Localized::contains(QLatin1String(key))) << key;
    // The store button opens this address, so an empty value would leave it with nowhere to go.
    EXPECT_FALSE(Bundle::infoValue(MainViewController::StoreFrontPageKey).isEmpty());
}

} // namespace
