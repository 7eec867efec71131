#pragma once

#include <QDateTime>
#include <QJsonArray>

#include <memory>

class EbookAppPopupMessage;

// Picks this application's entry ("AppName" "pc_mac") from the store's
// notice list and decides from its display rule and the two stored dates
// whether it is due: "N" never, "O" once per revision ("UpdateDate"), "D"
// once per revision and again after more than 24 hours. The stored dates
// change when the notice is judged due.
class EbookAppPopUpParser {
public:
    static inline const QString ServerUpdateDateKey = QStringLiteral("ebookAppPopupServerUpdateDate");
    static inline const QString AlertShownDateKey = QStringLiteral("ebookAppPopupAlertShownDate");

    // Never null; `now` is the current time (tests fix the clock).
    static std::shared_ptr<EbookAppPopupMessage> messageFromNotices(const QJsonArray &notices, const QDateTime &now);
};
