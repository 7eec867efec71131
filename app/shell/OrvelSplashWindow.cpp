#include "OrvelSplashWindow.h"

#include "ColorPalette.h"
#include "CoreDataManager.h"
#include "Dispatch.h"
#include "Images.h"
#include "Localized.h"
#include "NotificationCenter.h"
#include "VersionChecker.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

OrvelSplashWindow::OrvelSplashWindow(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("OrvelSplashWindow"));
    setFixedSize(480, 300);
    // A tenth of the desktop shows through where a compositor blends
    // windows; without one the window is opaque. The text stays legible.
    setWindowOpacity(0.9);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colorWithHexValue(0x333333, 1.0));
    palette.setColor(QPalette::WindowText, colorWithHexValue(0xFAFAFA, 1.0));
    setPalette(palette);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 40, 24, 24);
    auto *icon = new QLabel(this);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(Images::named(QStringLiteral("com.orvel.paxel.ebook"), QSize(96, 96)));
    auto *title = new QLabel(Localized::string(QStringLiteral("appTitle")), this);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold;"));
    currentMsg = new QLabel(this);
    currentMsg->setObjectName(QStringLiteral("currentMsg"));
    currentMsg->setTextFormat(Qt::PlainText);
    currentMsg->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);
    layout->addWidget(title);
    layout->addStretch(1);
    layout->addWidget(currentMsg);
}

OrvelSplashWindow::~OrvelSplashWindow() = default;

void OrvelSplashWindow::centerWindow(QWidget *window)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const QSize size = window->frameGeometry().size().isValid() ? window->frameGeometry().size() : window->size();
    window->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

void OrvelSplashWindow::centerWindow()
{
    centerWindow(this);
}

void OrvelSplashWindow::doStart()
{
    centerWindow();
    show();
    QPointer<OrvelSplashWindow> self(this);
    Dispatch::main([self] {
        if (self)
            self->startUpSequence();
    });
}

void OrvelSplashWindow::showMessage(const QString &text)
{
    if (!currentMsg)
        return;
    // Set at once and painted now: the load runs on this thread, so a queued
    // text would only show after it. The load says something after every
    // row; a screen shows one text a frame, so within a frame of the last
    // painting the text is only set, and the next text after it paints.
    currentMsg->setText(text);
    if (m_lastPaint.isValid() && m_lastPaint.elapsed() < FrameMs)
        return;
    currentMsg->repaint();
    m_lastPaint.start();
}

void OrvelSplashWindow::startUpSequence()
{
    CoreDataManager &manager = CoreDataManager::sharedInstance();
    manager.LoadUserList();
    NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("OrvelSplashUpdateCheck"));
    QPointer<OrvelSplashWindow> self(this);
    manager.LoadDataAsync([self](const QString &text) {
        if (self)
            self->showMessage(text);
    });
    VersionChecker checker;
    checker.setUpdateNoticeHandler(m_updateNotice);
    checker.checkVersion();
    manager.IsRegisterUserDeviceCheckSyncToServer(
        [] { NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("OrvelSplashEnd")); },
        [](const CoreErrorList &errors) {
            NotificationCenter::defaultCenter().postNotification(
                Notification{QStringLiteral("OrvelSplashEnd"), nullptr, errors, {}});
        });
}
