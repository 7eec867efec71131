/*
 * Turns the store's notice list into one message and decides whether to show it now. The first
 * matching entry supplies the texts; its display rule is then weighed against the revision and the
 * time kept in the user defaults. A notice judged due is recorded at once, before anything is on
 * screen, so a second call with the same list and time does not report it again.
 */
#include "EbookAppPopUpParser.h"

#include "EbookAppPopupMessage.h"
#include "UserDefaults.h"

#include <QJsonObject>
#include <QJsonValue>

namespace {

// A field that is missing or not a string reads as empty text.
QString textOf(const QJsonObject &entry, const char *key)
{
    const QJsonValue value = entry.value(QLatin1String(key));
    return value.isString() ? value.toString() : QStringLiteral("");
}

// Records the showing. A null updateDate leaves the stored revision alone, for the daily repeat
// where it already matches.
void markShown(const QDateTime &now, const QString *updateDate)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setObject(now, EbookAppPopUpParser::AlertShownDateKey);
    if (updateDate)
        defaults.setObject(*updateDate, EbookAppPopUpParser::ServerUpdateDateKey);
}

} // namespace

std::shared_ptr<EbookAppPopupMessage> EbookAppPopUpParser::messageFromNotices(const QJsonArray &notices,
                                                                             const QDateTime &now)
{
    auto message = std::make_shared<EbookAppPopupMessage>();
    QJsonObject entry;
    bool found = false;
    for (const QJsonValue &value : notices) {
        const QJsonObject object = value.toObject();
        if (value.isObject() && object.value(QLatin1String("AppName")) == QJsonValue(QStringLiteral("pc_mac"))) {
            entry = object;
            found = true;
            break;
        }
    }
    // The message returned here still has its default show = false, so the caller needs no null
    // check.
    if (!found)
        return message;

    message->title = textOf(entry, "Title");
    message->message = textOf(entry, "Body");
    message->linkUrl = textOf(entry, "ButtonLink");
    message->buttonName = textOf(entry, "ButtonName");
    const QString display = textOf(entry, "Display");
    const QString updateDate = textOf(entry, "UpdateDate");

    if (display == QLatin1String("N")) {
        message->show = false;
        return message;
    }
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    QString stored = defaults.stringForKey(ServerUpdateDateKey);
    if (stored.isNull())
        stored = QStringLiteral("");

    if (display == QLatin1String("O")) {
        if (stored == updateDate)
            return message;
        message->show = true;
        markShown(now, &updateDate);
        return message;
    }
    if (display == QLatin1String("D")) {
        // A new revision is due at once, however recently the previous one was shown.
        if (stored != updateDate) {
            message->show = true;
            markShown(now, &updateDate);
            return message;
        }
        const QVariant shownValue = defaults.objectForKey(AlertShownDateKey);
        const QDateTime shown = shownValue.toDateTime();
        // Without a readable time there is nothing to measure from: the notice stays hidden until
        // its revision changes.
        if (!shownValue.isValid() || !shown.isValid())
            return message;
        // Exactly 86400 seconds give 24.0 and are not yet enough; 86401 are. A clock set back
        // gives a negative span, which is not due either.
        if (double(shown.secsTo(now)) / 3600.0 > 24.0) {
            message->show = true;
            markShown(now, nullptr);
        }
        return message;
    }
    // An unknown display rule ends here with show still false.
    return message;
}
