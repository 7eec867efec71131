/*
 * Applies the date rules of the purchase, book and club records, with one group of functions to
 * run before writing and one after loading. Some of them also set saleType, because a rent end
 * date can mark a rental: a 1 may become 2 in either direction. An empty text stands for no date;
 * depending on the field, loading turns it into the distant past or an invalid date, or leaves the
 * date as it was. Records are changed in place and nothing is kept between calls.
 */
#include "OrvelDBBookDates.h"

#include "CoreBookClubBookInfo.h"
#include "CoreBookInfo.h"
#include "RecordValues.h"

using RecordValues::dateOrDistantPast;
using RecordValues::dateTimeText;

namespace {

const int RentalSale = 2;

// Rewrites a text from its date, unless the text is empty.
void refreshIfPresent(QString &text, const QDateTime &date)
{
    // Loading gives some absent dates the distant past as a placeholder; without this test that
    // placeholder would be written out as if it were a real date.
    if (!text.isEmpty())
        text = dateTimeText(date);
}

// A date rebuilt from a non-empty text; an empty one leaves the date alone.
void rebuildIfPresent(RecordDate &date, const QString &text)
{
    if (!text.isEmpty())
        date = RecordDate::fromStoredText(text);
}

// An installed book's rent text that is empty or "null" means no date.
void rebuildRentDate(RecordDate &date, QString &text)
{
    if (text.isEmpty() || text == QLatin1String("null")) {
        text = QStringLiteral("");
        date = QDateTime();
    } else {
        date = RecordDate::fromStoredText(text);
    }
}

} // namespace

void OrvelDBBookDates::refreshPurchase(CorePurchaseInfo &info)
{
    // The rent texts of other sale types stay unchanged in the record; the PurchaseInfo columns
    // write them as empty.
    if (info.saleType != RentalSale)
        return;
    refreshIfPresent(info.rentEndDateStr, info.rentEndDate);
    refreshIfPresent(info.rentStartDateStr, info.rentStartDate);
}

void OrvelDBBookDates::refreshPurchaseForBatch(CorePurchaseInfo &info)
{
    info.orderDateStr = dateTimeText(info.orderDate);
    refreshPurchase(info);
}

void OrvelDBBookDates::refreshBook(CoreBookInfo &book)
{
    book.orderDateStr = dateTimeText(book.orderDate);
    book.downloadDateStr = dateTimeText(book.downloadDate);
    book.lastReadDateStr = dateTimeText(book.lastReadDate);
    book.lastReadUpdateDateStr = dateTimeText(book.lastReadUpdateDate);
    book.lastUpdateDateStr = dateTimeText(book.lastUpdateDate);
    book.finishReadDateStr =
        book.finishRead == CoreBookInfo::ReadToEnd ? dateTimeText(book.finishReadDate) : QStringLiteral("");
    // Both the date and its text must be there. bookLoaded() leaves an invalid date and an empty
    // text when the end is missing, so such a book takes the branch that clears both rent texts,
    // even if it has a start date.
    if (book.rentEndDate.isValid() && !book.rentEndDateStr.isEmpty()) {
        if (book.saleType == 1)
            book.saleType = RentalSale;
        book.rentEndDateStr = dateTimeText(book.rentEndDate);
        book.rentStartDateStr = dateTimeText(book.rentStartDate);
    } else {
        book.rentEndDateStr = QStringLiteral("");
        book.rentStartDateStr = QStringLiteral("");
    }
}

void OrvelDBBookDates::refreshBookClub(CorePurchaseInfo &info)
{
    info.orderDateStr = dateTimeText(info.orderDate);
    refreshIfPresent(info.rentEndDateStr, info.rentEndDate);
    refreshIfPresent(info.rentStartDateStr, info.rentStartDate);
    auto *club = dynamic_cast<CoreBookClubBookInfo *>(&info);
    if (!club)
        return;
    club->bookClubEndDateStr = dateTimeText(club->bookClubEndDate);
    club->ebookDateStr = dateTimeText(club->ebookDate);
    club->regDateStr = dateTimeText(club->regDate);
    refreshIfPresent(club->ebookSelectDateStr, club->ebookSelectDate);
}

void OrvelDBBookDates::purchaseLoaded(CorePurchaseInfo &info)
{
    info.orderDate = dateOrDistantPast(info.orderDateStr);
    info.rentStartDate = dateOrDistantPast(info.rentStartDateStr);
    info.rentEndDate = dateOrDistantPast(info.rentEndDateStr);
    // Any stored end date makes the record a rental, whatever saleType was loaded.
    if (!info.rentEndDateStr.isEmpty())
        info.saleType = RentalSale;
}

void OrvelDBBookDates::bookLoaded(CoreBookInfo &book)
{
    book.dFileSize += book.fileSize;
    book.orderDate = dateOrDistantPast(book.orderDateStr);
    // Unlike the order date, these keep the value the record already has when the text is empty,
    // instead of becoming the distant past.
    rebuildIfPresent(book.downloadDate, book.downloadDateStr);
    rebuildIfPresent(book.finishReadDate, book.finishReadDateStr);
    rebuildIfPresent(book.lastReadDate, book.lastReadDateStr);
    rebuildIfPresent(book.lastReadUpdateDate, book.lastReadUpdateDateStr);
    rebuildIfPresent(book.lastUpdateDate, book.lastUpdateDateStr);
    rebuildRentDate(book.rentEndDate, book.rentEndDateStr);
    rebuildRentDate(book.rentStartDate, book.rentStartDateStr);
}

void OrvelDBBookDates::clubLoaded(CoreBookClubBookInfo &club)
{
    club.syncDate = dateOrDistantPast(club.syncDateStr);
    club.bookClubEndDate = dateOrDistantPast(club.bookClubEndDateStr);
    club.ebookDate = dateOrDistantPast(club.ebookDateStr);
    club.regDate = dateOrDistantPast(club.regDateStr);
    club.ebookSelectDate = dateOrDistantPast(club.ebookSelectDateStr);
    club.orderDate = dateOrDistantPast(club.orderDateStr);
    club.rentStartDate = dateOrDistantPast(club.rentStartDateStr);
    const bool hasRentEnd = !club.rentEndDateStr.isEmpty();
    // Has to come before the test below: a row with saleType 1 and the end text "2024-03-31
    // 23:59:59" becomes 2 here and so keeps that date, while saleType 0 with the same text gets
    // the distant past.
    if (hasRentEnd && club.saleType == 1)
        club.saleType = RentalSale;
    // A title made a rental by an earlier load keeps its end date as well.
    const bool keepsRentEnd = hasRentEnd && (club.saleType == RentalSale || club.saleType == 3);
    club.rentEndDate =
        keepsRentEnd ? RecordDate::fromStoredText(club.rentEndDateStr) : RecordDate(RecordValues::distantPast());
}
