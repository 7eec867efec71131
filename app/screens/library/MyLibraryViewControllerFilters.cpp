// The library's filter and order menus, the filtering and sorting pass, and the search.
#include "MyLibraryViewController.h"

#include "CaseInsensitiveKeys.h"
#include "ColorPalette.h"
#include "CoreBookInfo.h"
#include "CoreDataManager.h"
#include "CoreUserInfo.h"
#include "DarkTarnoMenuController.h"
#include "Dispatch.h"
#include "Localized.h"
#include "MyLibraryKCollectionViewController.h"
#include "MyLibraryProcess.h"
#include "MyLibraryProcessStep.h"
#include "MyLibraryTableViewController.h"
#include "MyLibraryViewControllerPrivate.h"
#include "OrvelButton.h"
#include "TarnoMenuItem.h"
#include "Utilities.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <vector>

using namespace MyLibraryViewControllerParts;

// ---- saved choices ---------------------------------------------------------

void MyLibraryViewController::readFilterData()
{
    // Copies the saved choices into the members that the menus and the sorting pass read. The
    // button titles come last because they are built from these values.
    CoreMyLibraryFilterData &data = CoreDataManager::sharedInstance().getMyLibraryFilterData();
    contentsIndex = data.ContentType();
    readingIndex = data.ReadingType();
    purchaseIndex = data.PurchaseType();
    bookOrderIndex = data.OrderType();
    _downloadOrderType = data.DownloadOrderType();
    _latestReadOrdertType = data.LastestReadOrderType();
    _titleOrderType = data.TitleOrderType();
    _authorOrderType = data.AuthorOrderType();
    _expiredDateOrderType = data.ExpiredDateOrderType();
    // Choice 3 exists only while the book club is offered. Without it the saved value moves to 4,
    // the choice that then stands in its row of the purchase menu.
    if (purchaseIndex == 3 && !isBookClubOffered())
        purchaseIndex = 4;
    updateFilterTitles();
}

// The counterpart of readFilterData: the nine values are set first and saved once, so a choice and
// its sort direction go out together.
void MyLibraryViewController::saveFilterChoices()
{
    auto &manager = CoreDataManager::sharedInstance();
    CoreMyLibraryFilterData &data = manager.getMyLibraryFilterData();
    data.setContentType(contentsIndex);
    data.setReadingType(readingIndex);
    data.setPurchaseType(purchaseIndex);
    data.setOrderType(bookOrderIndex);
    data.setDownloadOrderType(_downloadOrderType);
    data.setLastestReadOrderType(_latestReadOrdertType);
    data.setTitleOrderType(_titleOrderType);
    data.setAuthorOrderType(_authorOrderType);
    data.setExpiredDateOrderType(_expiredDateOrderType);
    manager.saveMyLibraryFilterData();
}

QString MyLibraryViewController::filterTitle(int menu) const
{
    static const char *placeholders[] = {"typecontent", "typeread", "purchasetype"};
    const int value = menu == 0 ? contentsIndex : menu == 1 ? readingIndex : purchaseIndex;
    // The three menus share one text list, with contents from place 0, reading from 4 and purchase
    // from 7. Reading choice 2 is thus text 6, and purchase choice 4 is text 11.
    const int offset = menu == 0 ? 0 : menu == 1 ? 4 : 7;
    if (value == 0)
        return Localized::string(QLatin1String(placeholders[menu]));
    // A value past the end of the list gives an empty title instead of an access out of range.
    return value + offset < _filterTextList.size() ? _filterTextList.at(value + offset) : QString();
}

void MyLibraryViewController::updateFilterTitles()
{
    contentsTypeButton->setAttributedTitle(filterTitle(0), colorWithHexValue(0xCFD9E3, 1.0));
    readingStatusButton->setAttributedTitle(filterTitle(1), colorWithHexValue(0xCFD9E3, 1.0));
    purchaseTypeButton->setAttributedTitle(filterTitle(2), colorWithHexValue(0xCFD9E3, 1.0));
}

bool MyLibraryViewController::isBookClubOffered() const
{
    auto &manager = CoreDataManager::sharedInstance();
    // Three things must hold: some user is registered, the store account is in the user list, and
    // that account is registered with the book club in use. A missing account comes back as null
    // and counts as not offered.
    if (manager.GetRegisteredUsers() <= 0)
        return false;
    const auto user = manager.m_UserList().value(CoreDataManager::StoreAccountId);
    return user && user->isRegistered && user->isBookClubUsed;
}

// ---- filtering and sorting -------------------------------------------------

bool MyLibraryViewController::filterMenuSelected(qint64 menu, qint64 index, const CoreBookInfo &book)
{
    // Choice 0 passes every book, but it also writes the button's title. FilteringNSortingBooks
    // counts on that side effect, and avoids repeating it for each book.
    if (index == 0 && menu >= 0 && menu <= 2) {
        // The placeholder title stands for "all".
        static const char *placeholders[] = {"typecontent", "typeread", "purchasetype"};
        OrvelButton *button = menu == 0 ? contentsTypeButton : menu == 1 ? readingStatusButton : purchaseTypeButton;
        const QString title = menu == 1 ? QStringLiteral("독서 형태") : Localized::string(QLatin1String(placeholders[menu]));
        if (button)
            button->setAttributedTitle(title, colorWithHexValue(0xCFD9E3, 1.0));
        return true;
    }
    // An index the menu does not know matches no book, so a bad saved value would empty the shelf
    // rather than show everything.
    switch (menu) {
    case 0:
        return (index == 1 && book.isEpub()) || (index == 2 && book.isPDF()) || (index == 3 && book.isComic());
    case 1:
        // Only finishRead equal to 1 counts as finished; every other value falls under choice 2.
        return (index == 1 && book.finishRead == 1) || (index == 2 && book.finishRead != 1);
    case 2:
        // The purchase choice is compared with saleType directly, so the menu's values 1 to 4 must
        // keep the same numbering as the records.
        return index >= 1 && index <= 4 && book.saleType == index;
    default:
        return false;
    }
}

QDateTime MyLibraryViewController::setBooklastReadDate(const CoreBookInfo &item) const
{
    // Parsed once: this runs for every entry of every sort pass.
    static const QDateTime neverRead = Utilities::dateFromString(QStringLiteral("1000-07-28 16:04:57"));
    // A book without a read date gets a date far in the past, so it sorts as older than books read
    // in modern times.
    const auto dateOf = [](const CoreBookInfo &book) {
        return book.lastReadDateStr.isEmpty() ? neverRead : Utilities::dateFromString(book.lastReadDateStr);
    };
    // The first volume's date is read from its text, the others' as held.
    QDateTime date;
    // For a set the earliest date among its volumes wins: volumes read on a Monday and on the
    // Wednesday after give the Monday. One unread volume therefore makes the whole set count as
    // never read. Entries that are not books are passed over.
    bool first = true;
    for (const auto &entry : item.setEbookList) {
        const auto volume = asBook(entry);
        if (!volume)
            continue;
        if (first) {
            date = dateOf(*volume);
            first = false;
            continue;
        }
        const QDateTime own = volume->lastReadDateStr.isEmpty() ? neverRead : volume->lastReadDate.dateTime();
        if (date > own)
            date = own;
    }
    // If first is still true no volume was found, and the entry's own date is used.
    return first ? dateOf(item) : date;
}

// Orders by the end of the rental, with dated books before undated ones. Whether a date exists is
// read from the text field, while the comparison uses the parsed one. Two undated books are equal,
// so the stable sort leaves them in their order.
qint64 MyLibraryViewController::compareRentEndDate(const CoreBookInfo &a, const CoreBookInfo &b)
{
    const bool hasA = !a.rentEndDateStr.isEmpty();
    const bool hasB = !b.rentEndDateStr.isEmpty();
    if (hasA && hasB)
        return a.rentEndDate < b.rentEndDate ? -1 : (b.rentEndDate < a.rentEndDate ? 1 : 0);
    if (hasA)
        return -1;
    if (hasB)
        return 1;
    return 0;
}

// Narrows currentBooksArray_ and sorts what remains, in place. Books dropped by an earlier pass
// cannot come back from here, so a caller that changes a filter must first refill the array from
// the current step, as menuItemSelectedAtIndex and showListBeforeSearch do.
void MyLibraryViewController::FilteringNSortingBooks()
{
    filterBooksArray_.clear();
    const Books copy = currentBooksArray_;
    Books passing;
    passing.reserve(copy.size());
    // A menu left at "all" passes every book and puts its placeholder title
    // on its button; the title is the same for every book, so it is put once.
    bool placeholdersShown = false;
    const auto passes = [&](const CoreBookInfo &book) {
        const auto selected = [&](qint64 menu, qint64 index) {
            return (index == 0 && placeholdersShown) || filterMenuSelected(menu, index, book);
        };
        // All three menus are asked before the results are joined. Joining the calls directly with
        // && would stop at the first refusal, and the later menus would miss their placeholder
        // title, which is put only during the first book.
        const bool a = selected(0, contentsIndex);
        const bool b = selected(1, readingIndex);
        const bool c = selected(2, purchaseIndex);
        placeholdersShown = true;
        return a && b && c;
    };
    for (const auto &item : copy) {
        if (!item)
            continue;
        // Inside a set the volumes are shown unfiltered; only the sorting below applies to them.
        if (isSetBookMode_) {
            passing.append(item);
            continue;
        }
        // A set passes as soon as one of its volumes passes all three menus at once. With an epub
        // that is unread and a PDF that is finished, "epub and finished" does not let the set
        // through. A set without volumes is judged by its own fields.
        bool hasVolumes = false;
        bool anyPasses = false;
        for (const auto &entry : item->setEbookList) {
            const auto *volume = dynamic_cast<const CoreBookInfo *>(entry.get());
            if (!volume)
                continue;
            hasVolumes = true;
            if (passes(*volume)) {
                anyPasses = true;
                break;
            }
        }
        if (hasVolumes ? anyPasses : passes(*item))
            passing.append(item);
    }

    const int key = bookOrderIndex;
    // The sorted order of the list as places in it; empty when the key
    // leaves the list as it is.
    const auto sortedOrder = [this, key](const Books &list, bool volumes) {
        // Empty means "keep the order", for an unknown key, for fewer than two entries, and for
        // volumes under key 4, since the rental order applies to the shelf alone.
        std::vector<int> order;
        if (key < 0 || key > 4 || (volumes && key == 4) || list.size() < 2)
            return order;
        // Each entry's key is computed once; the sort moves small indexes,
        // not the entries and their keys.
        const qsizetype count = list.size();
        std::vector<QDateTime> dates;
        CaseInsensitiveKeys texts;
        if (key == 0 || key == 1)
            dates.reserve(size_t(count));
        else if (key == 2 || key == 3)
            texts.reserve(count, count * 12);
        for (const auto &entry : list) {
            if (key == 0)
                dates.push_back(entry->downloadDate);
            else if (key == 1)
                dates.push_back(setBooklastReadDate(*entry));
            else if (key == 2)
                texts.append(entry->title);
            else if (key == 3)
                texts.append(entry->authorName);
        }
        // Each key has its own saved direction, so switching between keys brings back the
        // direction last used with each.
        const int direction = key == 0   ? _downloadOrderType
                              : key == 1 ? _latestReadOrdertType
                              : key == 2 ? _titleOrderType
                              : key == 3 ? _authorOrderType
                                         : _expiredDateOrderType;
        // The arguments are places in the list, not books. Dates and texts are looked up in the
        // prepared keys; key 4 compares the records themselves.
        const auto compare = [&](int a, int b) -> int {
            if (key == 0 || key == 1) {
                const QDateTime &x = dates[size_t(a)];
                const QDateTime &y = dates[size_t(b)];
                return x < y ? -1 : (y < x ? 1 : 0);
            }
            if (key == 2 || key == 3)
                return texts.compare(a, b);
            return int(compareRentEndDate(*list.at(a), *list.at(b)));
        };
        order.resize(size_t(count));
        for (int i = 0; i < int(count); ++i)
            order[size_t(i)] = i;
        // Direction 1 sorts downwards by swapping the arguments. That keeps the comparison strict,
        // as stable_sort requires, and leaves equal books in their earlier order in both
        // directions; reversing a finished list would turn them round.
        std::stable_sort(order.begin(), order.end(), [&compare, direction](int a, int b) {
            return direction == 1 ? compare(b, a) < 0 : compare(a, b) < 0;
        });
        return order;
    };
    std::vector<int> order = sortedOrder(passing, false);

    // The volumes of each set, sorted in the record's own list. The sets are
    // taken in the order they came (the nearest to how they lie in memory);
    // each set's volumes are sorted on their own, so the order of the sets
    // does not matter.
    for (const auto &entry : std::as_const(passing)) {
        // Entries with fewer than two volumes have nothing to reorder.
        if (!entry->isGroupRoot() || entry->setEbookList.size() < 2)
            continue;
        const Books volumes = volumesOf(*entry);
        const std::vector<int> volumeOrder = sortedOrder(volumes, true);
        // The places start as 0, 1, 2 and so on, so a list of places that is still ascending means
        // nothing moved. An empty one counts as unmoved too.
        const bool reordered = !std::is_sorted(volumeOrder.begin(), volumeOrder.end());
        // Keys 0 to 3 write the volumes back (entries that are not books
        // left out); the list is written only when that changes it, so an
        // order already sorted (every pass after the first) stays untouched.
        if (key < 0 || key > 3 || (!reordered && volumes.size() == entry->setEbookList.size()))
            continue;
        // The local list holds its own references, so the volumes survive the clear. The record is
        // shared, which means the new volume order shows wherever this set is used.
        entry->setEbookList.clear();
        for (qsizetype i = 0; i < volumes.size(); ++i)
            entry->setEbookList.append(volumes.at(volumeOrder.empty() ? i : volumeOrder[size_t(i)]));
    }

    // Without a sort the places are simply 0, 1, 2 up to the last book. They are filled in so that
    // lastPassOrder_ has one place for each shown book, which runSearch needs.
    if (order.empty()) {
        order.resize(size_t(passing.size()));
        for (int i = 0; i < int(passing.size()); ++i)
            order[size_t(i)] = i;
    }
    Books sorted;
    sorted.reserve(passing.size());
    // Moved, not copied: the entries' counts stay untouched.
    for (const int i : order)
        sorted.append(std::move(passing[i]));
    // Each place occurs once in order, so every pointer was moved exactly once; passing now holds
    // emptied pointers and must not be read again.
    currentBooksArray_ = std::move(sorted);
    filterBooksArray_.clear();
    // Kept for runSearch: item i on screen stood at place lastPassOrder_[i] before the sort. It
    // fits only the array set just above, so the two must change together.
    lastPassOrder_ = std::move(order);
}

void MyLibraryViewController::sortMenuSelected(qint64 index)
{
    // Rows 0 to 4 choose the key, row 5 is the separator, and rows 6 and 7 choose the direction of
    // the current key.
    if (index == 6 || index == 7) {
        const bool first = index == 6;
        switch (bookOrderIndex) {
        // For the two date keys the first row means newest on top, which is direction 1. For the
        // other keys the first row means ascending, which is 0. Row 6 thus stores 1 under key 0
        // but 0 under key 2; showChangeOrderPopupMenu reads it back by the same rule.
        case 0: _downloadOrderType = first ? 1 : 0; break;
        case 1: _latestReadOrdertType = first ? 1 : 0; break;
        case 2: _titleOrderType = first ? 0 : 1; break;
        case 3: _authorOrderType = first ? 0 : 1; break;
        case 4: _expiredDateOrderType = first ? 0 : 1; break;
        default: break;
        }
    } else if (index != 5) {
        // Item 5 is the separator: it chooses nothing.
        bookOrderIndex = int(index);
    }
    saveFilterChoices();
}

void MyLibraryViewController::menuItemSelectedAtIndex(int menu, qint64 index, const QString &itemTitle)
{
    switch (menu) {
    case 0:
        contentsIndex = int(index);
        break;
    case 1:
        readingIndex = int(index);
        break;
    case 2:
        // Without the book club the menu has four rows, and row 3 stands for choice 4. The stored
        // value keeps its meaning whichever form of the menu was open.
        purchaseIndex = int(!isBookClubOffered() && index == 3 ? 4 : index);
        break;
    case 3:
        sortMenuSelected(index);
        break;
    default:
        break;
    }
    if (menu >= 0 && menu <= 2) {
        saveFilterChoices();
        updateFilterTitles();
        // The chosen item's own title; the pass below puts the placeholder
        // back on a button whose filter is "all".
        OrvelButton *owner = menu == 0 ? contentsTypeButton : menu == 1 ? readingStatusButton : purchaseTypeButton;
        if (!itemTitle.isNull())
            owner->setAttributedTitle(itemTitle, colorWithHexValue(0xCFD9E3, 1.0));
    }
    // The shown array was narrowed by the previous filter, so the pass starts again from the
    // step's full list; otherwise a wider filter could not bring books back.
    if (const auto node = myLibraryProcess.myLibraryData(); node && node->data())
        currentBooksArray_ = *node->data();
    FilteringNSortingBooks();
    reloadViewController();
}

// ---- search ----------------------------------------------------------------

void MyLibraryViewController::searchViewCall()
{
    isSearchMode_ = true;
    searchBlockBtn->setGeometry(bookshelfBaseView->rect());
    searchBlockBtn->show();
    searchBlockBtn->raise();
    for (QWidget *w : {contentsTypeButton, readingStatusButton, purchaseTypeButton})
        w->hide();
    searchView->show();
    searchTextField->setFocus();
}

void MyLibraryViewController::searchViewClose()
{
    // Raising the number makes the check in runSearch's result step fail, so a late result cannot
    // replace the list restored below.
    ++searchGeneration_; // a pass still running shows nothing
    isSearchMode_ = false;
    searchBlockBtn->hide();
    for (QWidget *w : {contentsTypeButton, readingStatusButton, purchaseTypeButton})
        w->show();
    searchView->hide();
    searchTextField->clear();
    // The array must be back to the list before the search when the controllers reload from it.
    showListBeforeSearch();
    setHeaderForListType();
    if (listType_ == 0 && collecionViewKController_)
        collecionViewKController_->reloadData(currentBooksArray_);
    else if (tableViewController_)
        tableViewController_->reloadData(currentBooksArray_);
}

void MyLibraryViewController::controlTextDidChange(const QString &text)
{
    const QString keyword = text.trimmed().toLower();
    // Blank text starts no pass, so the last result stays on screen until the search is closed or
    // new text is typed.
    if (keyword.isEmpty())
        return;
    runSearch(keyword, false);
}

void MyLibraryViewController::search()
{
    searchBlockBtn->setGeometry(bookshelfBaseView->rect());
    searchBlockBtn->show();
    searchBlockBtn->raise();
    const QString keyword = searchTextField->text().trimmed().toLower();
    if (keyword.isEmpty())
        return;
    // Only a search started on purpose shows the loading display; the result step of runSearch
    // takes it away.
    setContentsLoadingUI(true);
    runSearch(keyword, true);
}

// The books of the step the search started from (a search's own step is
// dropped), filtered and sorted again.
void MyLibraryViewController::showListBeforeSearch()
{
    auto node = myLibraryProcess.myLibraryData();
    // Step 2 is the one runSearch adds for its matches. Going back to the step before it and
    // cutting the link keeps searches from piling up, and lets each keyword run over the whole
    // list instead of the last matches.
    if (node && node->step() == 2 && node->prev()) {
        node = node->prev();
        myLibraryProcess.setMyLibraryData(node);
        node->clearNext();
    }
    currentBooksArray_.clear();
    if (node && node->data())
        currentBooksArray_ = *node->data();
    FilteringNSortingBooks();
}

// Takes the texts on the calling thread, matches them through searchExecutor_, and shows the
// matches through Dispatch::main. explicitSearch only decides whether an empty result is
// announced.
void MyLibraryViewController::runSearch(const QString &keyword, bool explicitSearch)
{
    // Also runs the filter pass, which sets lastPassOrder_ to match currentBooksArray_; the
    // indexing below depends on both having the same length.
    showListBeforeSearch();

    // The matching works on texts taken here; the worker sees no record. The
    // texts of all entries lie in one list, each entry's after the previous
    // entry's: its own title, author and publisher, then its volumes'. The
    // entries are taken in the order they had before the pass sorted them,
    // which is nearer to how they lie in memory than the sorted order; the
    // matches are collected in the order on screen all the same. The texts
    // are brought to composed form by the worker, just before they are
    // searched.
    struct Snapshot {
        // For a single book followed by a set with two volumes, texts holds 3 and then 9 strings,
        // and ends is 3, 12.
        QList<QString> texts;
        std::vector<qsizetype> ends; // one past each entry's last text
        std::vector<int> shownFrom;  // for each item on screen, its entry
    };
    auto snapshot = std::make_shared<Snapshot>();
    const qsizetype count = currentBooksArray_.size();
    snapshot->texts.reserve(count * 3);
    snapshot->ends.reserve(size_t(count));
    snapshot->shownFrom = lastPassOrder_;
    // Undoes the sort: with shownFrom 2, 0, 1 the first item on screen goes to place 2, the second
    // to 0 and the third to 1. The raw pointers are used only before the worker starts, while the
    // array keeps the records alive.
    std::vector<const CoreBookInfo *> unsorted(static_cast<size_t>(count));
    for (qsizetype i = 0; i < count; ++i)
        unsorted[size_t(snapshot->shownFrom[size_t(i)])] = currentBooksArray_.at(i).get();
    const auto take = [&texts = snapshot->texts](const CoreBookInfo &book) {
        texts.append(book.title);
        texts.append(book.authorName);
        texts.append(book.publishingName);
    };
    // A set carries its volumes' texts, so a keyword found in one volume brings up the whole set.
    for (const CoreBookInfo *entry : unsorted) {
        take(*entry);
        if (entry->isGroupRoot())
            for (const auto &volume : entry->setEbookList)
                if (const auto *book = dynamic_cast<const CoreBookInfo *>(volume.get()))
                    take(*book);
        snapshot->ends.push_back(snapshot->texts.size());
    }
    // The same syllable can be stored as one character or as separate letters. Both sides are
    // brought to composed form, or equal words would not match.
    const QString needle = keyword.normalized(QString::NormalizationForm_C);
    // The hits are places in this list. The copy keeps them valid even if currentBooksArray_
    // changes before the result arrives.
    const Books shown = currentBooksArray_;
    const quint64 generation = ++searchGeneration_;
    // The controller may be gone when the result comes back; the pointer then reads as null and
    // the result is dropped.
    QPointer<MyLibraryViewController> self(this);
    searchExecutor_([self, snapshot, needle, shown, generation, explicitSearch] {
        std::vector<char> matched(snapshot->ends.size(), 0);
        // Runs on through the one text list across all entries. A hit ends the entry early, and
        // the jump to its end below keeps the next entry from reading what is left of it.
        qsizetype text = 0;
        for (size_t i = 0; i < snapshot->ends.size(); ++i) {
            const qsizetype end = snapshot->ends[i];
            for (; text < end; ++text) {
                const QString &own = snapshot->texts.at(text);
                // Text that is already composed is searched as it is, which saves a converted copy
                // for each such string.
                const bool hit = CaseInsensitiveKeys::plainlyComposed(own)
                                     ? own.contains(needle, Qt::CaseInsensitive)
                                     : CaseInsensitiveKeys::composed(own).contains(needle, Qt::CaseInsensitive);
                if (hit) {
                    matched[i] = 1;
                    break;
                }
            }
            text = end;
        }
        QList<qsizetype> hits;
        // The marks are by unsorted place; walking the screen items and looking up each one's
        // place gives the hits in screen order.
        for (size_t i = 0; i < snapshot->shownFrom.size(); ++i)
            if (matched[size_t(snapshot->shownFrom[i])])
                hits.append(qsizetype(i));
        Dispatch::main([self, hits, shown, generation, explicitSearch] {
            // Only the last pass started shows its result.
            if (!self || generation != self->searchGeneration_)
                return;
            Books matches;
            for (qsizetype i : hits)
                matches.append(shown.at(i));
            // The matches become a step of their own after the current one, numbered 2 so that
            // showListBeforeSearch can recognise and drop it.
            if (const auto node = self->myLibraryProcess.myLibraryData()) {
                node->addNext(matches, 2);
                if (node->next())
                    self->myLibraryProcess.setMyLibraryData(node->next());
            }
            self->currentBooksArray_ = matches;
            self->reloadViewController();
            self->setContentsLoadingUI(false);
            // The message appears only for a search started on purpose and still open; typing a
            // word letter by letter would otherwise raise it again and again.
            if (explicitSearch && matches.isEmpty() && self->isSearchMode_)
                self->showOneLinePanel(QStringLiteral("검색 결과가 없습니다."));
        });
    });
}


void MyLibraryViewController::searchBlockHidden()
{
    // Only a control inside this view loses the keyboard; focus held elsewhere is left alone. The
    // search field and the current matches stay.
    if (QWidget *focused = QApplication::focusWidget(); focused && view_ && view_->isAncestorOf(focused))
        focused->clearFocus();
    searchBlockBtn->hide();
}

// ---- filter and order menus ------------------------------------------------

void MyLibraryViewController::openMenu(TarnoMenuController *menu, QWidget *sender)
{
    (void)sender;
    // At most one menu is held. The old one is deleted later, not at once, because this can run
    // while that menu is still handling an event.
    if (_menuController)
        _menuController->deleteLater();
    _menuController = menu;
    if (menu)
        menu->setDelegate(this);
}

// The items are places in _filterTextList, and at() needs each of them to exist. A row's number in
// the menu is its position in items, not its place in the text list. Null is returned when no menu
// could be made.
TarnoMenuController *MyLibraryViewController::openFilterMenu(QWidget *sender, const QList<int> &items, int index,
                                                             OrvelButton *button, const QString &placeholderKey)
{
    auto *menu = TarnoMenuController::initWithNibName(QStringLiteral("TarnoMenuController"), view_, sender, false);
    openMenu(menu, sender);
    if (!menu)
        return nullptr;
    for (int i : items)
        menu->addMenuItem(_filterTextList.at(i));
    if (index == 0)
        button->setAttributedTitle(Localized::string(placeholderKey), colorWithHexValue(0xCFD9E3, 1.0));
    return menu;
}

void MyLibraryViewController::showContentsTypePopupMenu(QWidget *sender)
{
    if (auto *menu = openFilterMenu(sender, {0, 1, 2, 3}, contentsIndex, contentsTypeButton, QStringLiteral("typecontent")))
        menu->selectItemAtIndex(contentsIndex);
}

void MyLibraryViewController::showReadingStatusPopupMenu(QWidget *sender)
{
    // Rows 0 to 2 show texts 4 to 6, so the reading choice serves as the row number directly.
    if (auto *menu = openFilterMenu(sender, {4, 5, 6}, readingIndex, readingStatusButton, QStringLiteral("typeread")))
        menu->selectItemAtIndex(readingIndex);
}

void MyLibraryViewController::showPurchaseTypePopupMenu(QWidget *sender)
{
    const bool bookClub = isBookClubOffered();
    // With the book club the rows are texts 7 to 11 and match choices 0 to 4. Without it text 10
    // is left out, so text 11 moves up to row 3.
    QList<int> items{7, 8, 9};
    if (bookClub)
        items.append(10);
    items.append(11);
    auto *menu = openFilterMenu(sender, items, purchaseIndex, purchaseTypeButton, QStringLiteral("purchasetype"));
    if (!menu)
        return;
    // Without the book-club item "added by the reader" is the fourth item.
    menu->selectItemAtIndex(!bookClub && purchaseIndex == 4 ? 3 : purchaseIndex);
}

void MyLibraryViewController::showChangeOrderPopupMenu(QWidget *sender)
{
    auto *menu = DarkTarnoMenuController::initWithNibName(QStringLiteral("DarkTarnoMenuController"), view_, sender,
                                                          false);
    openMenu(menu, sender);
    if (!menu)
        return;
    for (const char *title : {"다운로드 순", "최근 읽기 순", "제목 순", "작가 순", "대여 기간 남은 순"})
        menu->addMenuItem(QString::fromUtf8(title));
    // Two rows end up marked: the key here and its direction at the end.
    menu->selectItemAtIndex(bookOrderIndex);
    menu->addMenuItem(QString()); // the separator
    static const char *directions[5][2] = {{"최근 다운로드 위로", "최근 다운로드 아래로"},
                                           {"최근 읽은 도서 위로", "최근 읽은 도서 아래로"},
                                           {"가나다 순", "가나다 역순"},
                                           {"가나다 순", "가나다 역순"},
                                           {"남은 기간 적은 순", "남은 기간 많은 순"}};
    // The direction texts exist for keys 0 to 4 only; with another value the menu ends after the
    // separator.
    if (bookOrderIndex < 0 || bookOrderIndex > 4)
        return;
    menu->addMenuItem(QString::fromUtf8(directions[bookOrderIndex][0]));
    menu->addMenuItem(QString::fromUtf8(directions[bookOrderIndex][1]));
    const int direction = bookOrderIndex == 0   ? _downloadOrderType
                          : bookOrderIndex == 1 ? _latestReadOrdertType
                          : bookOrderIndex == 2 ? _titleOrderType
                          : bookOrderIndex == 3 ? _authorOrderType
                                                : _expiredDateOrderType;
    // The reverse of sortMenuSelected: under the date keys direction 1 marks row 6, under the
    // others direction 0 does.
    const bool firstMarked = bookOrderIndex <= 1 ? direction == 1 : direction == 0;
    menu->selectItemAtIndex(firstMarked ? 6 : 7);
}

void MyLibraryViewController::menuItem(TarnoMenuItem *item, int index, TarnoMenuController *sender)
{
    QWidget *owner = sender ? sender->menuOwner() : nullptr;
    // The menu is recognised by the button it was opened from. An unknown owner gives -1, which
    // changes no choice but still runs the filter pass and the reload.
    const int menu = owner == contentsTypeButton      ? 0
                     : owner == readingStatusButton   ? 1
                     : owner == purchaseTypeButton    ? 2
                     : owner == changeOrderButton     ? 3
                                                      : -1;
    menuItemSelectedAtIndex(menu, index, item ? item->itemTitle() : QString());
    // The choice is applied first, since it needs the item's title. The menu calling here may
    // still be running, so its deletion waits for the event loop.
    if (_menuController)
        _menuController->deleteLater();
    _menuController = nullptr;
}

void MyLibraryViewController::tarnoMenuControllerShouldRemove(TarnoMenuController *)
{
    if (_menuController)
        _menuController->deleteLater();
    // Cleared at once, so openMenu does not touch a menu that is already on its way out.
    _menuController = nullptr;
}
