#pragma once

#include "CoreBookClubBookInfo.h"
#include "CoreBookInfo.h"
#include "CorePurchaseInfo.h"

#include <QMap>
#include <QString>

// Book records for the database tests: every stored field set to a value of
// its own, and every stored field read out as text, so that a record can be
// compared with the one loaded back.
namespace BookRecordFields {

// Korean text with every character the database escapes.
extern const QString Tricky;

QDateTime localDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// A rental with every stored purchase field set; `n` varies the numbers.
std::shared_ptr<CorePurchaseInfo> purchase(const QString &uniqueId, int n = 0);
std::shared_ptr<CoreBookInfo> book(const QString &uniqueId);
std::shared_ptr<CoreBookClubBookInfo> clubTitle(const QString &uniqueId);

// Field name to value text; dates as "yyyy-MM-ddTHH:mm:ss" local time,
// "distantPast" or "absent"; an absent text as "(absent)".
QMap<QString, QString> purchaseFields(const CorePurchaseInfo &info);
QMap<QString, QString> bookFields(const CoreBookInfo &book);
QMap<QString, QString> clubFields(const CoreBookClubBookInfo &club);

} // namespace BookRecordFields
