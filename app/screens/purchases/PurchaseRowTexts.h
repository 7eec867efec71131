#pragma once

#include <QDateTime>
#include <QString>

class CorePurchaseInfo;
class QLabel;

// Texts the purchase and book-club rows share.
class PurchaseRowTexts {
public:
    // "%.2fMB" of the byte count over 2^20.
    static QString sizeText(double bytes);
    // The collapsed row's size: `dFileSize`, or the integer `fileSize` when
    // `dFileSize` is exactly 0.
    static QString recordSizeText(const CorePurchaseInfo &info);
    // "yyyy-MM-dd"; empty for an absent date and for the distant past (a
    // date the store left empty).
    static QString dayText(const QDateTime &date);
    // "yyyy-MM-dd HH:mm"; empty as for dayText().
    static QString minuteText(const QDateTime &date);
    // "author 저 | publisher" of a title, leaving out what the store sent empty.
    static QString authorAndPublisher(const CorePurchaseInfo &info);
    // Sets a store text (title, author…) as plain text.
    static void setPlainText(QLabel *label, const QString &text);
};
