/*
 * Delivers notifications over D-Bus without blocking and turns the server's signals into
 * responses. post() waits out the delay, send() first learns whether the server reads markup, and
 * notify() makes the call. The reply brings the server's id, under which the notification is kept
 * until it is closed. Both signal handlers start from that id, so signals about other programs'
 * notifications are ignored.
 */
#include "DBusDesktopNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>
#include <QUrl>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

QStringList actionList(const DesktopNotification &notification)
{
    // The protocol wants a flat list of key and title pairs, the default action first; one extra
    // action therefore makes four strings.
    QStringList actions{DesktopNotifier::DefaultActionIdentifier, QString()};
    for (const DesktopNotificationAction &action : notification.actions)
        actions << action.identifier << action.title;
    return actions;
}

QVariantMap hintsOf(const DesktopNotification &notification)
{
    QVariantMap hints;
    if (!notification.imagePath.isEmpty() && QFileInfo(notification.imagePath).isFile())
        hints.insert(QStringLiteral("image-path"), QUrl::fromLocalFile(notification.imagePath).toString());
    if (!notification.sound)
        hints.insert(QStringLiteral("suppress-sound"), true);
    return hints;
}

} // namespace

DBusDesktopNotifier::DBusDesktopNotifier(const QDBusConnection &connection, QObject *parent)
    : QObject(parent), m_connection(connection)
{
    // These connections are made by name, so the signatures must match the slots in the header; a
    // mismatch shows only at run time.
    m_connection.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                         SLOT(onActionInvoked(uint, QString)));
    m_connection.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                         SLOT(onNotificationClosed(uint, uint)));
}

void DBusDesktopNotifier::post(const DesktopNotification &notification)
{
    // Rounds to the nearest millisecond: 1.2346 s gives 1235. Without a delay the timer still
    // fires from the event loop, never inside post().
    const int ms = notification.delaySeconds > 0 ? int(notification.delaySeconds * 1000.0 + 0.5) : 0;
    QTimer::singleShot(ms, this, [this, notification] { send(notification); });
}

void DBusDesktopNotifier::send(const DesktopNotification &notification)
{
    if (!m_connection.isConnected())
        return;
    // The server's answer is kept for later notifications. A failed query leaves it unset, so the
    // next notification asks again.
    if (m_bodyMarkup) {
        notify(notification);
        return;
    }
    // Bodies are plain text; a server that reads markup gets them escaped.
    const QDBusMessage ask = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                            QStringLiteral("GetCapabilities"));
    auto *watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(ask), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, notification](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusPendingReply<QStringList> reply = *w;
        if (reply.isError())
            return; // no notification server
        m_bodyMarkup = reply.value().contains(QStringLiteral("body-markup"));
        notify(notification);
    });
}

void DBusDesktopNotifier::notify(const DesktopNotification &notification)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // Needs m_bodyMarkup to be set, which send() ensures before calling.
    const QString body = *m_bodyMarkup ? notification.body.toHtmlEscaped() : notification.body;
    // Id 0 asks for a new notification; a known id replaces the one on screen. The final -1 leaves
    // the expiry time to the server.
    call << QGuiApplication::applicationDisplayName() << m_serverIds.value(notification.identifier, 0u)
         << QString() << notification.title << body << actionList(notification) << hintsOf(notification)
         << int(-1);
    auto *watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, notification](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusPendingReply<uint> reply = *w;
        if (reply.isError())
            return;
        m_shown.insert(reply.value(), notification);
        if (!notification.identifier.isEmpty())
            m_serverIds.insert(notification.identifier, reply.value());
    });
}

void DBusDesktopNotifier::onActionInvoked(uint id, const QString &actionKey)
{
    const auto it = m_shown.constFind(id);
    if (it != m_shown.constEnd())
        respond(actionKey, *it);
}

void DBusDesktopNotifier::onNotificationClosed(uint id, uint)
{
    const auto it = m_shown.constFind(id);
    if (it == m_shown.constEnd())
        return;
    // The identifier may already belong to a newer notification, whose entry must stay.
    if (m_serverIds.value(it->identifier) == id)
        m_serverIds.remove(it->identifier);
    m_shown.erase(it);
}
