#pragma once

#include "AppDelegateInterface.h"
#include "CoreDataManager.h"

#include <QObject>
#include <QPointer>

struct DesktopNotification;
class MainWindow;
class OrvelSplashWindow;
class QAction;
struct Notification;

// The application's delegate, made by main(): it shows the splash while the
// start-up sequence loads the data, then hands over to the main window; it
// posts the application's two desktop notices (a book was downloaded, an
// update exists) and answers their actions; it carries the menu's
// download-alarm switch and the deletion of cached reading settings.
class AppDelegate : public QObject, public AppDelegateInterface {
    Q_OBJECT
public:
    static inline const QString DownloadNoticeId = QStringLiteral("DOWNBOOKLOCALNOTI");
    static inline const QString DownloadNoticeCategory = QStringLiteral("DOWNBOOKLOCALNOTICATEGORY");
    static inline const QString StopAlarmAction = QStringLiteral("STOPALARM");
    static inline const QString UpdateNoticeId = QStringLiteral("NEWUPDATELOCALNOTI");
    static inline const QString UpdateNoticeCategory = QStringLiteral("NEWUPDATELOCALNOTICATEGORY");
    static inline const QString DownloadUpdateAction = QStringLiteral("DOWNLOADDMG");
    static inline const QString NoticeInfoKey = QStringLiteral("ORVEL_NOTI_INFO");
    static inline const QString UpdateUrlKey = QStringLiteral("ORVEL_UPDATE_URL");

    explicit AppDelegate(QObject *parent = nullptr);
    ~AppDelegate() override;

    // The main window (the transport's error sheets and the alerts go on it).
    MainWindow *window() const { return m_window; }
    OrvelSplashWindow *orvelSplashWindowController() const { return m_splash; }
    QAction *downloadAlarmMenu() const;

    // The launch steps: observers, notice answers, the main window hidden,
    // the splash shown and the start-up sequence started.
    void applicationDidFinishLaunching();
    // Closes the application database.
    void applicationWillTerminate();

    void FromSplashUpdateCheck(const Notification &notification);
    void closeSplash(const Notification &notification);

    // Flips the download alarm (the menu item has already toggled its check
    // mark; its new state is stored).
    void saveDownloadAlarm(QAction *sender);
    // Asks on the main window, then deletes the stored reading settings and
    // the engine's per-book settings and caches (answer 1000 only).
    void deleteCacheFiles();

    void addNeedUpdateNotification(const QString &version, const QString &downloadUrl);
    // AppDelegateInterface: posted only while the download alarm is on.
    void addUserNotification(const QString &title, const QString &description,
                             const QString &thumbnailPath) override;
    // The answer to a notice: the update address opens (http, https and
    // mailto only); "STOPALARM" turns the alarm off; anything else nothing.
    void userNotificationCenterDidReceiveNotificationResponse(const QString &actionIdentifier,
                                                              const DesktopNotification &notification);

private:
    MainWindow *m_window = nullptr;
    OrvelSplashWindow *m_splash = nullptr;
    // The splash ends once per launch.
    bool m_splashClosed = false;
};
