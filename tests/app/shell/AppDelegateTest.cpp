/*
 * Runs the application delegate from launch to the main window and then checks its notices, its
 * alarm setting and the deletion of cached files. Recording objects take the place of the shared
 * notifier, link opener and alert service, so the tests read what would have reached the desktop
 * and answer for the user. Start-up shows a splash first, and the main window appears once the
 * account step reports its end, with or without errors. The shared objects are installed before
 * the delegate is created and cleared after it is gone.
 */
#include "MainWindowTestSupport.h"

#include "AlertService.h"
#include "AppDelegate.h"
#include "Bundle.h"
#include "CoreBookConfig.h"
#include "DesktopNotifier.h"
#include "JOVUtil.h"
#include "NotificationCenter.h"
#include "OrvelDB.h"
#include "OrvelServerConnection.h"
#include "OrvelSplashWindow.h"
#include "PaintCounter.h"
#include "UrlOpener.h"
#include "UserDefaults.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QStandardPaths>
#include <QTest>
#include <QUrlQuery>

namespace {

class AppDelegateTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        DesktopNotifier::setShared(&notifier);
        UrlOpener::setShared(&opener);
        // Sends the update check to a path on the fake store, where updateRequests() can find it.
        store.overrideInfoKey(OrvelServerConnection::UpdateServerKey, QStringLiteral("/update.xml"));
    }
    void TearDown() override
    {
        // The delegate and its deferred deletions go first, while the notifier and opener are
        // still installed. The shared pointers are cleared next, before those members are
        // destroyed. The alert service is cleared too, for the tests that install their own.
        delegate.reset();
        flushDeletes();
        DesktopNotifier::setShared(nullptr);
        UrlOpener::setShared(nullptr);
        AlertService::setShared(nullptr);
        MainWindowTest::TearDown();
    }
    // Launches as main() does and waits for the main window.
    void launch()
    {
        delegate = std::make_unique<AppDelegate>();
        // Replaces the quit action with one that does nothing, so that a request to quit cannot
        // end the test run.
        delegate->window()->setQuitHandler([](int) {});
        delegate->applicationDidFinishLaunching();
        // Right after the call only the splash may be visible. The main window comes later, from
        // the event loop.
        EXPECT_TRUE(delegate->orvelSplashWindowController()->isVisible());
        EXPECT_FALSE(delegate->window()->isVisible());
        EXPECT_TRUE(QTest::qWaitFor([this] { return delegate->window()->isVisible(); }, 10000));
        settle();
    }
    QList<FakeStore::Request> updateRequests() { return requestsTo(QStringLiteral("/update.xml")); }

    RecordingDesktopNotifier notifier;
    RecordingUrlOpener opener;
    std::unique_ptr<AppDelegate> delegate;
};

// Follows a whole normal start and then the update check, with a user id made of characters that
// have a meaning in a query.
TEST_F(AppDelegateTest, StartUpShowsTheMainWindowAfterTheAccountStep)
{
    auto user = signIn(CoreDataManager::StoreAccountId, QStringLiteral("a&b=c#d"), QStringLiteral("U-77"));
    launch();
    EXPECT_FALSE(delegate->orvelSplashWindowController()->isVisible());
    ASSERT_TRUE(delegate->window()->mainViewController());
    EXPECT_EQ(delegate->window()->windowTitle(), QStringLiteral("PAXEL eBook"));
    EXPECT_EQ(AlertService::defaultWindow(), delegate->window());
    // Nothing stored: the alarm reads as on.
    EXPECT_TRUE(delegate->downloadAlarmMenu()->isChecked());

    // The update check may come after the main window is up, so the test waits for the request
    // itself.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !updateRequests().isEmpty(); }, 10000));
    // The recorded target is a path with a query. The part after "?" is put behind a dummy address
    // so that it can be parsed.
    const QUrlQuery query(QUrl::fromEncoded("http://x/?" + updateRequests().first().target.split('?').value(1)));
    // Decoded, the value is the store id, a colon, the user id and a semicolon. Left unescaped,
    // "&" would have ended the value at "mivo_paxel:a" and "#" would have cut off the rest of the
    // query.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("usrid"), QUrl::FullyDecoded),
              QStringLiteral("mivo_paxel:a&b=c#d;"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("old"), QUrl::FullyDecoded), Bundle::versionText());
    // The raw text is checked as well, to show that "&", "=" and "#" were sent as %26, %3D and
    // %23.
    EXPECT_TRUE(updateRequests().first().target.contains("a%26b%3Dc%23d"));
    (void)user;
}

TEST_F(AppDelegateTest, TheSplashEndsAlsoWhenTheAccountStepReportsErrors)
{
    // launch() is not used, because it waits for the main window and the notification below has to
    // be posted before the queued start-up runs.
    delegate = std::make_unique<AppDelegate>();
    delegate->window()->setQuitHandler([](int) {});
    delegate->applicationDidFinishLaunching();
    // The start-up sequence is queued; its end comes from the posting here.
    CoreErrorList errors{std::make_shared<CoreError>(QStringLiteral("mivo_paxel"), nullptr)};
    NotificationCenter::defaultCenter().postNotification(
        Notification{QStringLiteral("OrvelSplashEnd"), nullptr, errors, {}});
    // The errors must not hold the program on the splash: the main window still appears, with its
    // view controller built.
    ASSERT_TRUE(QTest::qWaitFor([this] { return delegate->window()->isVisible(); }, 10000));
    EXPECT_FALSE(delegate->orvelSplashWindowController()->isVisible());
    EXPECT_TRUE(delegate->window()->mainViewController());
}

TEST_F(AppDelegateTest, ALibraryThatCannotBeOpenedIsToldOnceTheMainWindowShows)
{
    // The database folder's path holds a plain file: nothing can be created
    // in it, whoever runs the program.
    restart();
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString folder = appData + QStringLiteral("/databases");
    // The folder has to be gone before a plain file can take its name.
    QDir(folder).removeRecursively();
    ASSERT_TRUE(TestEnvironment::writeFile(folder, "not a folder"));

    // Whether the main window was up when each alert came.
    struct WindowAlerts : ScriptedAlertService {
        // Notes the main window's state at the moment the alert arrives, since by the end of the
        // test the window is visible in any case. The scripted service then records and answers
        // the alert as usual.
        void beginSheet(const AlertRequest &request, QWidget *window, std::function<void(int)> completion) override
        {
            windowShown.append(mainWindow && mainWindow->isVisible());
            ScriptedAlertService::beginSheet(request, window, std::move(completion));
        }
        // Reads as null once the window is destroyed, so a late alert records false and touches no
        // deleted object.
        QPointer<QWidget> mainWindow;
        QList<bool> windowShown;
    } alerts;
    // Installed before the delegate exists, so an alert raised during its construction would be
    // counted as well. It would be recorded as false, because the window is set only afterwards.
    AlertService::setShared(&alerts);
    delegate = std::make_unique<AppDelegate>();
    alerts.mainWindow = delegate->window();
    delegate->window()->setQuitHandler([](int) {});
    delegate->applicationDidFinishLaunching();
    ASSERT_TRUE(QTest::qWaitFor([this] { return delegate->window()->isVisible(); }, 10000));
    settle();

    EXPECT_FALSE(OrvelDB::sharedInstance().m_bOpen());
    // Asserted, because first() below needs an entry.
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alerts.windowShown, QList<bool>{true}) << "told over the main window, not the splash";
    EXPECT_TRUE(alerts.shown.first().informativeText.contains(QDir::toNativeSeparators(folder)));

    // Opened again in the same run, the library fails the same way and is
    // not told again.
    {
        // A second object on the same blocked folder shows that the alert is limited per run and
        // not per object.
        OrvelDB again;
        EXPECT_FALSE(again.m_bOpen());
    }
    settle();
    EXPECT_EQ(alerts.shown.size(), 1) << "told once a run";
}

TEST_F(AppDelegateTest, ProgressTextsShowAtOnce)
{
    OrvelSplashWindow splash;
    EXPECT_NEAR(splash.windowOpacity(), 0.9, 0.01) << "a tenth translucent";
    splash.show();
    // A window that is not exposed gets no paint events, and the counts below would stay at zero.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&splash));
    settle();
    PaintCounter counter;
    // Installed after the splash has settled, so its first paintings are not counted.
    splash.currentMsg->installEventFilter(&counter);
    const auto paints = [&] { return counter.paints.value(splash.currentMsg); };
    splash.showMessage(QStringLiteral("LoadBookInfoMsg"));
    EXPECT_EQ(splash.currentMsg->text(), QStringLiteral("LoadBookInfoMsg"));
    // No event loop runs between showMessage() and this check, so the one painting must have
    // happened inside the call.
    EXPECT_EQ(paints(), 1) << "painted before the load goes on";

    // The load says something after every row; the label is painted once
    // a frame, not once a row, and holds the last text.
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 3000; ++i)
        splash.showMessage(i % 3 == 0 ? QStringLiteral("row.") : QStringLiteral("row.."));
    // The number of whole frames the loop took. If a frame were 16 ms and the loop took 80 ms,
    // that makes 5, and the check allows 7 paintings: one was counted before the timer started,
    // and one more may fall in a frame just begun.
    const qint64 frames = timer.elapsed() / OrvelSplashWindow::FrameMs;
    EXPECT_EQ(splash.currentMsg->text(), QStringLiteral("row.."));
    EXPECT_LE(paints(), frames + 2) << "in " << timer.elapsed() << " ms";

    // A text a frame after the last painting is painted at once.
    QTest::qWait(OrvelSplashWindow::FrameMs + 4);
    // The counter keeps adding up, so the last step is measured from here.
    const int before = paints();
    splash.showMessage(QStringLiteral("PrepareBookShelfMsg"));
    EXPECT_EQ(paints(), before + 1);
}

// Checks how the answers to the two kinds of notice are handled. An update notice may open an
// address and leaves the alarm alone, while a download notice can turn the alarm off.
TEST_F(AppDelegateTest, NoticeAnswers)
{
    delegate = std::make_unique<AppDelegate>();
    delegate->applicationDidFinishLaunching();
    // Switched on first, so that the download notices are posted and a change by an update notice
    // would show.
    delegate->downloadAlarmMenu()->setChecked(true);
    struct Case {
        const char *name;
        const char *url;
        const char *action;
        bool opens;
    };
    // An address opens only if it is https and the download action was chosen. The last case has
    // the good address but a plain click, and opens nothing.
    const Case cases[] = {
        {"https address", "https://update.orvel.example/PAXEL.dmg", "DOWNLOADDMG", true},
        {"plain http address", "http://update.orvel.example/PAXEL.dmg", "DOWNLOADDMG", false},
        {"file address", "file:///etc/passwd", "DOWNLOADDMG", false},
        {"script address", "javascript:alert(1)", "DOWNLOADDMG", false},
        {"clicking the notice", "https://update.orvel.example/PAXEL.dmg", "default", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that index 0 is the notice just posted.
        notifier.posted.clear();
        opener.opened.clear();
        delegate->addNeedUpdateNotification(QStringLiteral("1.0.10"), QString::fromLatin1(c.url));
        ASSERT_EQ(notifier.posted.size(), 1);
        // A reference into the notifier's list, valid only as long as nothing is added or removed,
        // so it is not used after the answer.
        const DesktopNotification &notice = notifier.posted.first();
        EXPECT_EQ(notice.identifier, QStringLiteral("NEWUPDATELOCALNOTI"));
        EXPECT_EQ(notice.categoryIdentifier, QStringLiteral("NEWUPDATELOCALNOTICATEGORY"));
        EXPECT_EQ(notice.body, QStringLiteral("최신 업데이트가 있습니다.버전[1.0.10]"));
        EXPECT_EQ(notice.delaySeconds, 1.0);
        ASSERT_EQ(notice.actions.size(), 1);
        EXPECT_EQ(notice.actions.first().title, QStringLiteral("다운로드"));
        notifier.answer(0, QString::fromLatin1(c.action));
        EXPECT_EQ(opener.opened.size(), c.opens ? 1 : 0);
        EXPECT_TRUE(delegate->downloadAlarmMenu()->isChecked());
    }

    // A download notice: a missing cover posts without image; "STOPALARM"
    // turns the alarm off; then nothing more is posted.
    notifier.posted.clear();
    delegate->addUserNotification(QStringLiteral("도서 다운로드 완료"), QStringLiteral("책"),
                                  TestEnvironment::homePath() + QStringLiteral("/missing.jpg"));
    ASSERT_EQ(notifier.posted.size(), 1);
    // The notice is still posted when the cover file does not exist; only the picture is left out.
    EXPECT_TRUE(notifier.posted.first().imagePath.isEmpty());
    EXPECT_EQ(notifier.posted.first().userInfo.value(QStringLiteral("ORVEL_NOTI_INFO")), QStringLiteral("downloadbook"));
    const QString cover = TestEnvironment::freshFolder(QStringLiteral("cover")) + QStringLiteral("/cover.jpg");
    ASSERT_TRUE(TestEnvironment::writeFile(cover, "jpeg"));
    // Goes through the shared interface this time. That the notice lands in the same notifier
    // shows that the interface leads to this delegate.
    AppDelegateInterface::sharedInstance()->addUserNotification(QStringLiteral("도서 다운로드 완료"), QStringLiteral("책"), cover);
    ASSERT_EQ(notifier.posted.size(), 2);
    EXPECT_EQ(notifier.posted.at(1).imagePath, cover);
    // A plain click on a download notice changes nothing; only STOPALARM switches the alarm off,
    // in the stored setting and in the menu item.
    notifier.answer(1, DesktopNotifier::DefaultActionIdentifier);
    EXPECT_TRUE(manager().getDownloadAlarmData());
    notifier.answer(1, QStringLiteral("STOPALARM"));
    EXPECT_FALSE(manager().getDownloadAlarmData());
    EXPECT_FALSE(delegate->downloadAlarmMenu()->isChecked());
    delegate->addUserNotification(QStringLiteral("도서 다운로드 완료"), QStringLiteral("책"), cover);
    // The count stays at 2: with the alarm off, the request posts nothing.
    EXPECT_EQ(notifier.posted.size(), 2);

    // The menu item flips it back.
    delegate->downloadAlarmMenu()->trigger();
    EXPECT_TRUE(manager().getDownloadAlarmData());
    EXPECT_TRUE(delegate->downloadAlarmMenu()->isChecked());
}

TEST_F(AppDelegateTest, DeletingCachedFilesAsksFirst)
{
    delegate = std::make_unique<AppDelegate>();
    ScriptedAlertService alerts;
    AlertService::setShared(&alerts);
    const QString content = JOVUtil::contentDirectory();
    ASSERT_FALSE(content.isEmpty());
    ASSERT_TRUE(TestEnvironment::writeFile(content + QStringLiteral("/book.cache"), "pages"));
    // Loading and then saving a configuration puts a row for each key in the table, so there is
    // something to delete.
    for (const char *key : {"EPUB", "book-1"}) {
        auto config = manager().LoadBookConfig(QLatin1String(key));
        ASSERT_TRUE(manager().SaveBookConfig(*config));
    }
    // Other rows may already be there, so the count is remembered and only a minimum of two is
    // required.
    const int rows = countOf(QStringLiteral("BookConfig"));
    ASSERT_GE(rows, 2);

    // The second button refuses. The rows and the cached file must both be untouched.
    alerts.answers = {AlertService::FirstButtonReturn + 1};
    delegate->window()->deleteCacheMenu->trigger();
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alerts.shown.first().messageText, QStringLiteral("임시 파일 삭제"));
    EXPECT_EQ(countOf(QStringLiteral("BookConfig")), rows);
    EXPECT_TRUE(QFile::exists(content + QStringLiteral("/book.cache")));

    // The first button agrees. One answer then clears both places, the table and the content
    // folder.
    alerts.answers = {AlertService::FirstButtonReturn};
    delegate->window()->deleteCacheMenu->trigger();
    EXPECT_EQ(countOf(QStringLiteral("BookConfig")), 0);
    EXPECT_TRUE(QDir(content).isEmpty());
}

TEST_F(AppDelegateTest, DeletingCachedFilesIsOffWhileAViewerIsOpen)
{
    installFactories();
    delegate = std::make_unique<AppDelegate>();
    // Builds the main view directly, without the splash and the start-up sequence.
    delegate->window()->doStart({});
    settle();
    EXPECT_TRUE(delegate->window()->deleteCacheMenu->isEnabled());
    // The menu item is off as soon as the viewer request has been posted, with no settling in
    // between. After the close notification the test settles before it looks again.
    postViewerRequest(QStringLiteral("ShowEPUBViewer"), epubBook(QStringLiteral("A")));
    EXPECT_FALSE(delegate->window()->deleteCacheMenu->isEnabled());
    NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("CloseViewer"));
    settle();
    EXPECT_TRUE(delegate->window()->deleteCacheMenu->isEnabled());
}

} // namespace
