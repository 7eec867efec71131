/*
 * Carries the application from launch to exit and answers its desktop notices. Launching registers
 * the observers, the notice handler and the default windows, then starts the splash; the splash's
 * end notification leads to closeSplash, which starts and shows the main window. The
 * download-alarm setting lives in CoreDataManager, and the menu's check mark mirrors it: the
 * splash's update check loads it, the menu item stores it, and a notice's stop action changes
 * both. A notice carries its own tag and data, so its answer can be handled without any state kept
 * here.
 */
#include "AppDelegate.h"

#include "AlertService.h"
#include "CoreDataManager.h"
#include "DesktopNotifier.h"
#include "Dispatch.h"
#include "JOVePubParser.h"
#include "MainWindow.h"
#include "NotificationCenter.h"
#include "OpenPanelService.h"
#include "OrvelDB.h"
#include "OrvelDBAlert.h"
#include "OrvelSplashWindow.h"
#include "UrlOpener.h"
#include "UserBookInstallManager.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QUrl>

AppDelegate::AppDelegate(QObject *parent)
    : QObject(parent)
    , m_window(new MainWindow)
    , m_splash(new OrvelSplashWindow)
{
    connect(m_window->downloadAlarmMenu, &QAction::triggered, this,
            [this] { saveDownloadAlarm(m_window->downloadAlarmMenu); });
    connect(m_window->deleteCacheMenu, &QAction::triggered, this, [this] { deleteCacheFiles(); });
    m_splash->setUpdateNoticeHandler(
        [this](const QString &version, const QString &url) { addNeedUpdateNotification(version, url); });
}

AppDelegate::~AppDelegate()
{
    // The observers and the response handler capture this object as a raw pointer, so they are
    // withdrawn before anything is deleted.
    NotificationCenter::defaultCenter().removeObserver(static_cast<const void *>(this));
    DesktopNotifier::shared().setResponseHandler(nullptr);
    // Each shared slot is cleared only if it still holds this object or its window; a value that
    // someone else has set since then stays in place.
    if (AppDelegateInterface::sharedInstance() == this)
        AppDelegateInterface::setShared(nullptr);
    if (AlertService::defaultWindow() == m_window)
        AlertService::setDefaultWindow(nullptr);
    if (OpenPanelService::defaultWindow() == m_window)
        OpenPanelService::setDefaultWindow(nullptr);
    delete m_splash;
    delete m_window;
}

QAction *AppDelegate::downloadAlarmMenu() const
{
    return m_window->downloadAlarmMenu;
}

void AppDelegate::applicationDidFinishLaunching()
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    // Observers and handlers go in before the splash starts, so a notification posted during
    // doStart already finds them.
    center.addObserver(this, QStringLiteral("OrvelSplashEnd"), nullptr,
                       [this](const Notification &n) { closeSplash(n); });
    center.addObserver(this, QStringLiteral("OrvelSplashUpdateCheck"), nullptr,
                       [this](const Notification &n) { FromSplashUpdateCheck(n); });

    DesktopNotifier::shared().setResponseHandler(
        [this](const QString &action, const DesktopNotification &notification) {
            userNotificationCenterDidReceiveNotificationResponse(action, notification);
        });
    AppDelegateInterface::setShared(this);
    AlertService::setDefaultWindow(m_window);
    OpenPanelService::setDefaultWindow(m_window);

    m_window->hide();
    // A library that cannot be opened is found while the splash is up; the
    // reader is told once the main window is there to carry the alert.
    OrvelDBAlert::hold();
    m_splash->doStart();
}

void AppDelegate::applicationWillTerminate()
{
    // Cover helpers and imports under way end now, not at their limits.
    UserBookInstallManager::stopBackgroundWork();
    // The database closes only after the background work has been told to stop.
    OrvelDB::sharedInstance().CloseDB();
}

void AppDelegate::FromSplashUpdateCheck(const Notification &)
{
    QPointer<AppDelegate> self(this);
    // The block does nothing if the delegate has been destroyed by the time it runs. Setting the
    // check mark from code emits toggled but not triggered, so the loaded value is not written
    // back through saveDownloadAlarm.
    Dispatch::main([self] {
        if (self)
            self->downloadAlarmMenu()->setChecked(CoreDataManager::sharedInstance().getDownloadAlarmData());
    });
}

void AppDelegate::closeSplash(const Notification &notification)
{
    if (m_splashClosed)
        return;
    // Set here and not inside the dispatched block, so that a second end notification arriving
    // before the block runs is dropped too. Otherwise the main window would be started twice.
    m_splashClosed = true;
    // The list is taken out and captured by value because the block may run after the notification
    // reference has ended.
    const CoreErrorList errors = notification.objectAs<CoreErrorList>();
    QPointer<AppDelegate> self(this);
    Dispatch::main([self, errors] {
        if (!self)
            return;
        self->m_splash->hide();
        // The window receives the start-up errors and prepares itself while still hidden, and is
        // shown only afterwards.
        self->m_window->doStart(errors);
        self->m_window->show();
        self->m_window->raise();
        self->m_window->activateWindow();
        // Ends the hold taken just before the splash started, now that the window alerts go to by
        // default is visible.
        OrvelDBAlert::release();
    });
}

void AppDelegate::saveDownloadAlarm(QAction *sender)
{
    if (!sender)
        return;
    const bool on = sender->isChecked();
    CoreDataManager::sharedInstance().saveDownloadAlarmData(on);
    sender->setChecked(on);
}

void AppDelegate::deleteCacheFiles()
{
    AlertRequest request;
    request.messageText = QStringLiteral("임시 파일 삭제");
    request.informativeText = QStringLiteral("임시 파일을 삭제 하시면, 도서 설정 데이터도 삭제 됩니다.삭제 하시겠습니까?");
    request.buttons = {QStringLiteral("확인"), QStringLiteral("취소")};
    // Only the first button, 확인, reaches the deletion; any other answer leaves the data as it is.
    // The callback captures nothing, so it does not depend on this delegate still existing when
    // the answer comes.
    AlertService::shared().beginSheet(request, m_window, [](int answer) {
        if (answer != AlertService::FirstButtonReturn)
            return;
        OrvelDB::sharedInstance().DeleteTempData();
        JOVePubParser::DeleteConfigCaches();
    });
}

void AppDelegate::addNeedUpdateNotification(const QString &version, const QString &downloadUrl)
{
    DesktopNotification notice;
    notice.identifier = UpdateNoticeId;
    notice.categoryIdentifier = UpdateNoticeCategory;
    notice.title = QStringLiteral("오르벨 팍셀 eBook 최신 업데이트 정보");
    notice.body = QStringLiteral("최신 업데이트가 있습니다.버전[%1]").arg(version);
    // The tag tells the response handler which kind of notice was answered, and the address
    // travels along with it, so the delegate need not remember which version it announced.
    notice.userInfo = {{NoticeInfoKey, QStringLiteral("update")}, {UpdateUrlKey, downloadUrl}};
    notice.delaySeconds = 1.0;
    notice.actions = {{DownloadUpdateAction, QStringLiteral("다운로드")}};
    DesktopNotifier::shared().post(notice);
}

void AppDelegate::addUserNotification(const QString &title, const QString &description, const QString &thumbnailPath)
{
    // The stored setting decides here, not the menu's check mark, which only mirrors it.
    if (!CoreDataManager::sharedInstance().getDownloadAlarmData())
        return;
    DesktopNotification notice;
    notice.identifier = DownloadNoticeId;
    notice.categoryIdentifier = DownloadNoticeCategory;
    notice.title = title;
    notice.body = description;
    notice.userInfo = {{NoticeInfoKey, QStringLiteral("downloadbook")}};
    // A cover that cannot be attached is dropped; the notice goes without.
    if (!thumbnailPath.isEmpty() && QFileInfo(thumbnailPath).isFile())
        notice.imagePath = thumbnailPath;
    notice.delaySeconds = 1.0;
    notice.actions = {{StopAlarmAction, QStringLiteral("알림 중지")}};
    DesktopNotifier::shared().post(notice);
}

void AppDelegate::userNotificationCenterDidReceiveNotificationResponse(const QString &actionIdentifier,
                                                                       const DesktopNotification &notification)
{
    // A missing tag reads as an empty string and matches neither branch. Action and tag must
    // agree: STOPALARM on a notice tagged "update", for example, changes nothing.
    const QString info = notification.userInfo.value(NoticeInfoKey).toString();
    if (actionIdentifier == DownloadUpdateAction && info == QLatin1String("update")) {
        // An update is only fetched over https.
        UrlOpener::openSecure(QUrl(notification.userInfo.value(UpdateUrlKey).toString()));
    } else if (actionIdentifier == StopAlarmAction && info == QLatin1String("downloadbook")) {
        // Unchecking the menu item from code does not emit triggered, so its save handler will not
        // run; the setting has to be stored here as well.
        CoreDataManager::sharedInstance().saveDownloadAlarmData(false);
        downloadAlarmMenu()->setChecked(false);
    }
}
