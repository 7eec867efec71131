/*
 * Turns a storage failure of the library database into an alert and a log line. One function-local
 * state holds the conditions already told, the hold flag and the queued alerts; report() fills it
 * and release() empties the queue. report() takes the condition as given, so a caller with only a
 * SQLite code tests it with isStorageFailure() first.
 */
#include "OrvelDBAlert.h"

#include "Localized.h"
#include "StringFormat.h"

#include <QDebug>
#include <QDir>
#include <QList>
#include <QSet>

#include <sqlite3.h>

namespace {

struct AlertState {
    QSet<OrvelDBAlert::Condition> told;
    bool held = false;
    QList<AlertRequest> waiting;
};

AlertState &state()
{
    static AlertState alerts;
    return alerts;
}

void show(const AlertRequest &request)
{
    AlertService::shared().beginSheet(request, nullptr, nullptr);
}

} // namespace

bool OrvelDBAlert::isStorageFailure(int code)
{
    // An extended code carries its primary code in the low byte: SQLITE_IOERR_READ is 266, and 266
    // & 0xff gives 10, SQLITE_IOERR.
    switch (code & 0xff) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        return true;
    default:
        return false;
    }
}

AlertRequest OrvelDBAlert::alertFor(Condition condition, const QString &folder)
{
    const bool open = condition == Condition::CannotOpen;
    AlertRequest request;
    request.messageText = Localized::string(open ? QStringLiteral("LibraryCannotOpenTitle")
                                                 : QStringLiteral("LibraryCannotSaveTitle"));
    request.informativeText = StringFormat::format(
        Localized::string(open ? QStringLiteral("LibraryCannotOpenMsg") : QStringLiteral("LibraryCannotSaveMsg")),
        QDir::toNativeSeparators(folder));
    request.buttons = {Localized::string(QStringLiteral("ok"))};
    request.critical = true;
    return request;
}

void OrvelDBAlert::report(Condition condition, const QString &folder, const QString &sqliteMessage)
{
    AlertState &alerts = state();
    if (alerts.told.contains(condition))
        return;
    // Recorded before the alert is shown, so a repeat that arrives while it is up returns above.
    alerts.told.insert(condition);
    qWarning().noquote() << (condition == Condition::CannotOpen ? QStringLiteral("The library database cannot be opened")
                                                                : QStringLiteral("The library database cannot be saved"))
                         << QStringLiteral("in") << QDir::toNativeSeparators(folder) << QStringLiteral("-")
                         << sqliteMessage;
    const AlertRequest request = alertFor(condition, folder);
    if (alerts.held)
        alerts.waiting.append(request);
    else
        show(request);
}

void OrvelDBAlert::hold()
{
    state().held = true;
}

void OrvelDBAlert::release()
{
    AlertState &alerts = state();
    alerts.held = false;
    // The queue is emptied before anything is shown and held is already false, so a report
    // arriving during the loop shows its alert directly and leaves the list being walked alone.
    const QList<AlertRequest> waiting = std::exchange(alerts.waiting, {});
    for (const AlertRequest &request : waiting)
        show(request);
}

void OrvelDBAlert::resetForTests()
{
    state() = AlertState{};
}
