#pragma once

#include <QDateTime>
#include <QString>

#include <array>
#include <memory>

class CoreBookInfo;
class OrvelButton;

// What the grid's detail panes and the list's rows do alike with the book
// they show: ask the store for its reading state, store a rating or the
// finished state, and build the texts of a detail.
class LibraryBookActions {
public:
    // statusCd "S" and a store query; the reply is saved, a failure ignored.
    static void syncFromStore(const std::shared_ptr<CoreBookInfo> &book, bool setStatusCode = true);
    // The rating changed: an imported book is saved with a new last-update
    // text; any other book is sent with "U". After a failed send the change
    // is saved locally, so that it survives a restart.
    static void storeFavor(const std::shared_ptr<CoreBookInfo> &book);
    // Marks the book finished, or opened again when it was finished (the
    // finish count never goes below 0), and stores it like a rating (its
    // statusCd is left as it is).
    static void toggleFinishRead(const std::shared_ptr<CoreBookInfo> &book);
    // The rating of `pressed` star (1-5) given the current rating: star 1
    // switches between 1 and 0, the others set their number.
    static int favorForStar(int star, int current);
    // The five rating stars: the first `favor` lit (none outside 1-5), and
    // how many are lit as shown.
    using Stars = std::array<OrvelButton *, 5>;
    static void showStars(const Stars &stars, int favor);
    static int litStars(const Stars &stars);

    // "author 저 | publisher"; a part the record lacks is left out with its
    // separator, so no line ends in "저 |" or starts with "저".
    static QString authorAndPublisher(const QString &author, const QString &publisher);
    // authorAndPublisher for a store book or an imported EPUB, else empty.
    static QString authorLine(const CoreBookInfo &book);
    // "store | size | type".
    static QString sellerLine(const CoreBookInfo &book, const QString &storeId);
    // A collapsed row's date: "yyyy-MM-dd"; an absent date, or one that
    // comes out as "0000-12-30", is empty.
    static QString listDate(const QDateTime &date);
    // The read percent shown; a negative one shows as 0 (the record is left alone).
    static QString percentText(int lastReadPercent);
    // The installed pictures (normal, click, rollover, focus) of a stem.
    static QString pictureName(const QString &stem, const QString &state) { return stem + QLatin1Char('_') + state; }

private:
    static void storeChange(const std::shared_ptr<CoreBookInfo> &book, bool setStatusCode);
};
