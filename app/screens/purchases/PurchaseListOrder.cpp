/*
 * Sorts and filters lists of shared purchase records. Each keyed sort wraps plain three-way
 * comparisons in a direction, puts the chosen key first and hands the four to one stable sort,
 * which moves the pointers and leaves the records unchanged. The filters judge one record at a
 * time, and keepPassing() extends such a test to sets by asking their volumes. Installed state
 * comes from the shared data manager's book list, while the filters take it as an argument from
 * the caller. Entries must not be null, since they are dereferenced without a check.
 */
#include "PurchaseListOrder.h"

#include "CoreBookInfo.h"
#include "CoreDataManager.h"

#include <algorithm>
#include <array>
#include <functional>

namespace {

using Comparison = std::function<int(const CorePurchaseInfo &, const CorePurchaseInfo &)>;

// A comparison in the given direction; `ascending` false reverses it, which
// also moves absent values last.
template <class Compare>
Comparison directed(Compare compare, bool ascending)
{
    // Both values are captured by copy because the returned comparison outlives this call.
    return [compare, ascending](const CorePurchaseInfo &a, const CorePurchaseInfo &b) {
        const int order = compare(a, b);
        return ascending ? order : -order;
    };
}

template <class List>
void sortByChain(List &list, const std::array<Comparison, 4> &chain)
{
    // The first nonzero result decides. Four ties return false, which marks the records as
    // equivalent, so the stable sort keeps their earlier order.
    std::stable_sort(list.begin(), list.end(), [&chain](const auto &a, const auto &b) {
        for (const Comparison &comparison : chain) {
            const int order = comparison(*a, *b);
            if (order != 0)
                return order < 0;
        }
        return false;
    });
}

// A club title's date; a record that is no club title (a set's volume) has none.
QDateTime clubDate(const CorePurchaseInfo &record, RecordDate CoreBookClubBookInfo::*date)
{
    // The pointer cast yields null for a record of another type, and the invalid date returned
    // then ties with other invalid dates and precedes valid ones before any reversal.
    const auto *title = dynamic_cast<const CoreBookClubBookInfo *>(&record);
    return title ? (title->*date).dateTime() : QDateTime();
}

} // namespace

int PurchaseListOrder::compareText(const QString &a, const QString &b)
{
    // With only `a` null this gives 0 - 1 = -1, with only `b` null 1, and with both 0. An empty
    // but non-null text passes on to the comparison below, so it sorts after a null one.
    if (a.isNull() || b.isNull())
        return int(b.isNull()) - int(a.isNull());
    const int order = QString::compare(a, b, Qt::CaseSensitive);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int PurchaseListOrder::compareDate(const QDateTime &a, const QDateTime &b)
{
    // QDateTime already orders every invalid date equal to the others and
    // before every valid one; asking each date whether it is valid at every
    // comparison of a sort only doubled the sort's time.
    return a < b ? -1 : (b < a ? 1 : 0);
}

void PurchaseListOrder::sortPurchases(CorePurchaseInfoList &list, int key, const PurchaseDirections &d)
{
    // The flags go in as they are, since true means ascending here. With the default directions,
    // key 2 puts the oldest order first and breaks equal dates by title in descending order.
    const Comparison title = directed([](auto &a, auto &b) { return compareText(a.title, b.title); }, d.title);
    const Comparison author =
        directed([](auto &a, auto &b) { return compareText(a.authorName, b.authorName); }, d.author);
    const Comparison order = directed([](auto &a, auto &b) { return compareDate(a.orderDate, b.orderDate); },
                                      d.orderDate);
    const Comparison rent = directed([](auto &a, auto &b) { return compareDate(a.rentEndDate, b.rentEndDate); },
                                     d.rentEndDate);
    switch (key) {
    case 0: sortByChain(list, {title, author, order, rent}); break;
    case 1: sortByChain(list, {author, title, order, rent}); break;
    case 2: sortByChain(list, {order, title, author, rent}); break;
    case 3: sortByChain(list, {rent, title, author, order}); break;
    default: break;
    }
}

void PurchaseListOrder::sortBookClub(CorePurchaseInfoList &list, int key, const BookClubDirections &d)
{
    // The flags are negated because true means descending here, while directed() expects true for
    // ascending. The default `regDate` of true thus becomes false: latest date first, records
    // without one last.
    const Comparison title = directed([](auto &a, auto &b) { return compareText(a.title, b.title); }, !d.title);
    const Comparison author =
        directed([](auto &a, auto &b) { return compareText(a.authorName, b.authorName); }, !d.author);
    const Comparison pub = directed(
        [](auto &a, auto &b) {
            return compareDate(clubDate(a, &CoreBookClubBookInfo::ebookDate), clubDate(b, &CoreBookClubBookInfo::ebookDate));
        },
        !d.pubDate);
    const Comparison reg = directed(
        [](auto &a, auto &b) {
            return compareDate(clubDate(a, &CoreBookClubBookInfo::ebookSelectDate),
                               clubDate(b, &CoreBookClubBookInfo::ebookSelectDate));
        },
        !d.regDate);
    switch (key) {
    case 0: sortByChain(list, {title, author, pub, reg}); break;
    case 1: sortByChain(list, {author, title, pub, reg}); break;
    case 2: sortByChain(list, {pub, title, author, reg}); break;
    case 3: sortByChain(list, {reg, title, author, pub}); break;
    default: break;
    }
}

void PurchaseListOrder::sortVolumesByTitle(CorePurchaseInfoList &volumes)
{
    // Unlike compareText(), this treats a null title and an empty one as equal, so such volumes
    // keep their relative order.
    std::stable_sort(volumes.begin(), volumes.end(), [](const auto &a, const auto &b) {
        return QString::compare(a->title, b->title, Qt::CaseInsensitive) < 0;
    });
}

bool PurchaseListOrder::isInstalled(const CorePurchaseInfo &record)
{
    return CoreDataManager::sharedInstance().m_BookList().contains(record.uniqueId);
}

void PurchaseListOrder::resetStaleInstalledMarks(CorePurchaseInfo &record)
{
    // Only the installed mark is rewritten; a record in another state keeps its cell type and
    // progress.
    auto reset = [](CorePurchaseInfo &r) {
        if (r.cellType == CorePurchaseInfo::Installed && !isInstalled(r)) {
            r.cellType = CorePurchaseInfo::NotDownloaded;
            r.progress = 0.0;
        }
    };
    // For a group root only the volumes are checked, and the root's own mark stays as it is.
    if (record.isGroupRoot()) {
        for (const auto &volume : record.setEbookList)
            reset(*volume);
    } else {
        reset(record);
    }
}

bool PurchaseListOrder::passesPurchaseFilter(const CorePurchaseInfo &record, bool installed, int contents,
                                             int download, int purchase)
{
    // Each test starts as passed, so a value without a case, 0 included, does not restrict the
    // list.
    bool content = true;
    switch (contents) {
    case 1: content = record.isEpub(); break;
    case 2: content = record.isPDF(); break;
    case 3: content = record.isComic(); break;
    default: break;
    }
    bool state = true;
    switch (download) {
    case 1: state = installed; break;
    case 2: state = !installed; break;
    default: break;
    }
    bool kind = true;
    switch (purchase) {
    case 1: kind = record.saleType == 1; break;
    case 2: kind = record.saleType == 2; break;
    default: break;
    }
    return content && state && kind;
}

CorePurchaseInfoList PurchaseListOrder::keepPassing(const CorePurchaseInfoList &list,
                                                   const std::function<bool(const CorePurchaseInfo &)> &passes)
{
    CorePurchaseInfoList result;
    for (const std::shared_ptr<CorePurchaseInfo> &item : list) {
        bool keep = false;
        if (!item->setEbookList.isEmpty()) {
            // Once one volume passes, the short circuit skips the test for the rest. The set's own
            // record is never tested, and the set is kept whole, including volumes that fail.
            for (const std::shared_ptr<CorePurchaseInfo> &volume : item->setEbookList)
                keep = keep || passes(*volume);
        } else {
            keep = passes(*item);
        }
        if (keep)
            result.append(item);
    }
    return result;
}

bool PurchaseListOrder::passesBookClubFilter(const CorePurchaseInfo &record, bool installed, int contents,
                                             int download, int selected)
{
    // Here the tests start as failed, the reverse of passesPurchaseFilter(), so 0 needs its own
    // case and an unknown value rejects the record.
    bool content = false;
    switch (contents) {
    case 0: content = true; break;
    case 1: content = record.isEpub(); break;
    case 2: content = record.isPDF(); break;
    case 3: content = record.isComic(); break;
    default: break;
    }
    bool state = false;
    switch (download) {
    case 0: state = true; break;
    case 1: state = installed; break;
    case 2: state = !installed; break;
    default: break;
    }
    // Both 0 and 1 require `userSelected`; another value rejects every record.
    const bool chosen = (selected == 0 || selected == 1) && record.userSelected;
    return content && state && chosen;
}
