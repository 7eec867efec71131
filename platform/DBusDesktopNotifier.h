#pragma once

#include "DesktopNotifier.h"

#include <QDBusConnection>
#include <QMap>
#include <QObject>

#include <optional>

// Desktop notifications over the freedesktop notification protocol
// ("org.freedesktop.Notifications"). Calls are asynchronous; when the bus or
// the server is missing the notice is dropped without a word.
class DBusDesktopNotifier : public QObject, public DesktopNotifier {
    Q_OBJECT
public:
    explicit DBusDesktopNotifier(const QDBusConnection &connection, QObject *parent = nullptr);

    void post(const DesktopNotification &notification) override;

private slots:
    void onActionInvoked(uint id, const QString &actionKey);
    void onNotificationClosed(uint id, uint reason);

private:
    void send(const DesktopNotification &notification);
    void notify(const DesktopNotification &notification);

    QDBusConnection m_connection;
    std::optional<bool> m_bodyMarkup; // whether the server reads the body as markup
    QMap<uint, DesktopNotification> m_shown;
    QMap<QString, uint> m_serverIds;  // our identifier → the server's id
};
