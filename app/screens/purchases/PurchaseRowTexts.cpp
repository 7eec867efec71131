#include "PurchaseRowTexts.h"

#include "CorePurchaseInfo.h"
#include "DateFormat.h"
#include "LibraryBookActions.h"
#include "RecordValues.h"
#include "StringFormat.h"
#include "Utilities.h"

#include <QLabel>

QString PurchaseRowTexts::authorAndPublisher(const CorePurchaseInfo &info)
{
    return LibraryBookActions::authorAndPublisher(info.authorName, info.publishingName);
}

QString PurchaseRowTexts::sizeText(double bytes)
{
    return StringFormat::format(QStringLiteral("%.2fMB"), bytes / 1048576.0);
}

QString PurchaseRowTexts::recordSizeText(const CorePurchaseInfo &info)
{
    return sizeText(info.dFileSize == 0.0 ? double(info.fileSize) : info.dFileSize);
}

// The store sends an empty text for a date it does not know; the records
// keep that as the distant past, which is no date to show.
QString PurchaseRowTexts::dayText(const QDateTime &date)
{
    if (RecordValues::isDistantPast(date))
        return QStringLiteral("");
    return Utilities::dateStringFromDate(date, QStringLiteral("yyyy-MM-dd"));
}

QString PurchaseRowTexts::minuteText(const QDateTime &date)
{
    return date.isValid() && !RecordValues::isDistantPast(date)
        ? DateFormat::format(date, QStringLiteral("yyyy-MM-dd HH:mm"))
        : QString("");
}

void PurchaseRowTexts::setPlainText(QLabel *label, const QString &text)
{
    if (!label)
        return;
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
}
