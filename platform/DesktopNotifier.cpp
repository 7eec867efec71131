#include "DesktopNotifier.h"

#include "DBusDesktopNotifier.h"
#include "InstalledService.h"

#include <QApplication>

DesktopNotifier &DesktopNotifier::shared()
{
    static DBusDesktopNotifier *real = new DBusDesktopNotifier(QDBusConnection::sessionBus(), qApp);
    return InstalledService<DesktopNotifier>::get(*real);
}

void DesktopNotifier::setShared(DesktopNotifier *notifier)
{
    InstalledService<DesktopNotifier>::set(notifier);
}
