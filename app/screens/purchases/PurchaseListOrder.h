#pragma once

#include "CoreBookClubBookInfo.h"
#include "CorePurchaseInfo.h"

#include <QList>

#include <functional>
#include <memory>

class CoreDataManager;

// The orders and filters of the purchase and book-club lists, free of
// widgets so that they can be checked with tables of cases.
//
// Every sort is a chain of four comparisons: a later one decides only where
// all earlier ones tie. Texts compare by code units (no locale, case
// matters), dates in time; an absent text or date comes first in ascending
// order and last in descending order. Sorts are stable.
class PurchaseListOrder {
public:
    // Directions of the purchase list's keys: true is ascending.
    struct PurchaseDirections {
        bool title = false;
        bool author = false;
        bool orderDate = true;
        bool rentEndDate = false;
    };
    // Directions of the book-club list's keys: true is descending.
    struct BookClubDirections {
        bool title = false;
        bool author = false;
        bool pubDate = false;
        bool regDate = true;
    };

    // Key 0 title, 1 author, 2 order date, 3 rental end date; any other key
    // keeps the order.
    static void sortPurchases(CorePurchaseInfoList &list, int key, const PurchaseDirections &directions);
    // Key 0 title, 1 author, 2 publication date, 3 date chosen; any other
    // key keeps the order. The volumes of a club set are plain purchase
    // records: they have neither date.
    static void sortBookClub(CorePurchaseInfoList &list, int key, const BookClubDirections &directions);
    // A set's volumes by title, case-insensitive, ascending, in place.
    static void sortVolumesByTitle(CorePurchaseInfoList &volumes);
    // Newest order date first.
    template <class List>
    static void sortByOrderDateNewestFirst(List &list);

    // Purchase filters: content 0 all, 1 EPUB, 2 PDF, 3 comic; download 0
    // all, 1 in the library, 2 not; purchase 0 all, 1 bought, 2 rented.
    static bool passesPurchaseFilter(const CorePurchaseInfo &record, bool installed, int contents, int download,
                                     int purchase);
    // Book-club filters: content as above (other values pass nothing);
    // download as above; chosen state 0 or 1 passes chosen titles only.
    static bool passesBookClubFilter(const CorePurchaseInfo &record, bool installed, int contents, int download,
                                     int selected);

    // The entries of `list` that pass; a set passes when one of its volumes
    // does.
    static CorePurchaseInfoList keepPassing(const CorePurchaseInfoList &list,
                                            const std::function<bool(const CorePurchaseInfo &)> &passes);

    // Whether the record's book is in the library.
    static bool isInstalled(const CorePurchaseInfo &record);
    // A record marked installed whose book is gone from the library goes
    // back to "not downloaded"; for a set, each volume.
    static void resetStaleInstalledMarks(CorePurchaseInfo &record);

    // Texts compared by code units; an absent (null) text first.
    static int compareText(const QString &a, const QString &b);
    // Dates in time; an absent (invalid) date first.
    static int compareDate(const QDateTime &a, const QDateTime &b);
};

template <class List>
void PurchaseListOrder::sortByOrderDateNewestFirst(List &list)
{
    // One comparison of two dates per step (see compareDate).
    std::stable_sort(list.begin(), list.end(), [](const auto &a, const auto &b) { return b->orderDate < a->orderDate; });
}
