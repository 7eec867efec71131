#include "DesktopNotifier.h"

#include "DBusDesktopNotifier.h"

#include <QCoreApplication>

DesktopNotifier &DesktopNotifier::real()
{
    // Owned by the application object, so that it leaves the bus before Qt does.
    static DBusDesktopNotifier *notifier =
        new DBusDesktopNotifier(QDBusConnection::sessionBus(), QCoreApplication::instance());
    return *notifier;
}
