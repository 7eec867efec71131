#pragma once

class CoreBookClubBookInfo;
class CoreBookInfo;
class CorePurchaseInfo;

// Each date of a book row is kept as its text "yyyy-MM-dd HH:mm:ss"; the
// record holds it both as that text and as a date. These rules refresh the
// texts from the dates before a row is written and rebuild the dates from
// the texts after it is loaded; they differ from table to table.
class OrvelDBBookDates {
public:
    // A purchase saved on its own: a rental's rent texts are rewritten from
    // their dates; the order date text is written as it stands.
    static void refreshPurchase(CorePurchaseInfo &info);
    // A purchase of a whole-list batch: the order date text too.
    static void refreshPurchaseForBatch(CorePurchaseInfo &info);
    // An installed book: every date text, the finish date only once read to
    // the end, the rent texts only for a rental with an end date.
    static void refreshBook(CoreBookInfo &book);
    // A book-club title, or a plain purchase record stored as a volume of a
    // club set (only its purchase dates then).
    static void refreshBookClub(CorePurchaseInfo &info);

    static void purchaseLoaded(CorePurchaseInfo &info);
    static void bookLoaded(CoreBookInfo &book);
    static void clubLoaded(CoreBookClubBookInfo &club);
};
