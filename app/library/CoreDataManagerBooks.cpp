// The data manager's shelves and books: purchase-list and book-club records, installed books and bookshelves.
#include "CoreDataManager.h"

#include "BookFolderGuard.h"
#include "CoreDataManagerPrivate.h"
#include "Dispatch.h"
#include "Localized.h"
#include "OrvelDB.h"
#include "OrvelRequestDownloadDone.h"
#include "OrvelRequestDownloadUrl.h"
#include "OrvelResponseDownloadDone.h"
#include "OrvelResponseDownloadUrl.h"
#include "OrvelServerError.h"
#include "OrvelServerInterface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

using CoreDataManagerPrivate::ensureFolder;
using CoreDataManagerPrivate::exists;

namespace {

// Removes the records of one store from a record map; a record whose row
// could not be deleted stays, so memory never shows less than the database.
template <typename Map, typename DeleteRow>
void removeStoreRecords(Map &records, const QString &storeId, DeleteRow deleteRow)
{
    // Works on a copy of the keys, because records are removed from the map during the loop.
    const QStringList keys = records.keys();
    for (const QString &key : keys) {
        const auto record = records.value(key);
        // The row is deleted last in the condition, so deleteRow runs just for records of this
        // store, and a record leaves the map after its row is gone.
        if (record && record->storeId == storeId && deleteRow(*record))
            records.remove(key);
    }
}

bool hasParentCode(const CorePurchaseInfo &record)
{
    return !record.parentCode.isEmpty();
}

// Builds the top-level and series arrays of a list (purchases or club
// titles) from its dictionary. Set records persist across rebuilds; a volume
// already held by its set is not added again.
template <class Record>
void buildListArrays(const QMap<QString, std::shared_ptr<Record>> &records,
                     QList<std::shared_ptr<Record>> &topLevel, QList<std::shared_ptr<Record>> &series)
{
    // The sets are gathered in a pass of their own, since the map is ordered by key and a volume
    // may come before the set it belongs to.
    QMap<QString, std::shared_ptr<Record>> sets;
    // Holds the volume ids of each set, so the check for a volume already held stays quick however
    // long the set is.
    QHash<const CorePurchaseInfo *, QSet<QString>> volumesOf;
    for (const std::shared_ptr<Record> &record : records) {
        if (!record->isGroupRoot())
            continue;
        sets.insert(record->uniqueId, record);
        QSet<QString> &held = volumesOf[record.get()];
        for (const std::shared_ptr<CorePurchaseInfo> &volume : std::as_const(record->setEbookList))
            held.insert(volume->uniqueId);
    }
    for (const std::shared_ptr<Record> &record : records) {
        if (record->isGroupRoot())
            continue;
        // A record without a parent stands on its own. One whose parent set is not in the map goes
        // into neither array.
        if (!hasParentCode(*record)) {
            topLevel.append(record);
        } else if (const auto set = sets.constFind(record->parentCode); set != sets.cend()) {
            QSet<QString> &held = volumesOf[set->get()];
            // Sets keep their volumes and size between rebuilds, so both are added for new volumes
            // alone. With A and B held from the last rebuild and C of size 30 now in the map, the
            // set grows by 30 and gains C; A and B change nothing.
            if (!held.contains(record->uniqueId)) {
                held.insert(record->uniqueId);
                (*set)->dFileSize += record->fileSize;
                (*set)->setChildItem(record);
            }
        }
        record->dFileSize = record->fileSize;
    }
    // Sets inside sets hang under their parent set.
    for (auto it = sets.begin(); it != sets.end();) {
        const std::shared_ptr<Record> &set = it.value();
        const auto parent = hasParentCode(*set) ? sets.constFind(set->parentCode) : sets.cend();
        // The second test stops a set that names itself as parent from being hung under itself and
        // dropped from the result.
        if (parent != sets.cend() && parent.value() != set) {
            parent.value()->setChildItem(set);
            // The set is linked to its parent before the erase, because the reference points into
            // the map entry that goes away here. The erase gives the next position, so this branch
            // must not advance the iterator again.
            it = sets.erase(it);
        } else {
            ++it;
        }
    }
    for (const std::shared_ptr<Record> &set : std::as_const(sets)) {
        // Sets of type 2 go to the series array and those of type 1 stand among the single titles.
        // A set of another type is put in neither.
        if (set->productType == 2)
            series.append(set);
        else if (set->productType == 1)
            topLevel.append(set);
    }
}

} // namespace

// ---- Purchase-list and book-club records -------------------------------------

void CoreDataManager::deletePurchaseItemAll()
{
    // Memory is emptied only if the database was, so after a failed delete both still hold the
    // same records. The arrays are rebuilt in either case.
    if (database().DeletePurchaseInfoList())
        m_PurchaseList_.clear();
    MakePurchaseList();
}

void CoreDataManager::DeletePurchaseItemsByStore(const QString &storeId)
{
    OrvelDB &db = database();
    removeStoreRecords(m_PurchaseList_, storeId,
                       [&db](const CorePurchaseInfo &record) { return db.DeletePurchaseInfo(record); });
    // The arrays hold shared pointers of their own, so records removed from the map would stay
    // listed and alive without this rebuild.
    MakePurchaseList();
}

void CoreDataManager::deleteBookClubItemAll()
{
    if (database().DeleteBookClubInfoList())
        m_BookClubList_.clear();
    MakeBookClubList();
}

void CoreDataManager::DeleteBookClubItemsByStore(const QString &storeId)
{
    OrvelDB &db = database();
    removeStoreRecords(m_BookClubList_, storeId,
                       [&db](const CoreBookClubBookInfo &record) { return db.DeleteBookClubInfo(record); });
    MakeBookClubList();
}

void CoreDataManager::MakePurchaseList()
{
    // The records live on in m_PurchaseList_ across a rebuild, so a link to an installed book set
    // earlier would survive it. It is cleared through the old array, which therefore has to happen
    // before that array is emptied.
    for (const std::shared_ptr<CorePurchaseInfo> &record : std::as_const(m_arrPurchaseList_))
        record->installItem.reset();
    m_arrPurchaseList_.clear();
    m_arrPurchaseSeriesList_.clear();
    buildListArrays(m_PurchaseList_, m_arrPurchaseList_, m_arrPurchaseSeriesList_);
}

void CoreDataManager::MakeBookClubList()
{
    // The new list is built aside and assigned in one step, so m_arrBookClubList_ keeps its former
    // content until the new one is complete.
    CoreBookClubBookInfoArray topLevel;
    m_arrBookClubSeriesList_.clear();
    buildListArrays(m_BookClubList_, topLevel, m_arrBookClubSeriesList_);
    m_arrBookClubList_ = topLevel;
}

// ---- Installed books ---------------------------------------------------------

bool CoreDataManager::SaveBookInfo(const std::shared_ptr<CoreBookInfo> &book)
{
    if (!book || book->uniqueId.isEmpty())
        return false;
    // An object already held under this id stays in the map, while the row is written from the
    // object passed in. Callers should change the held object, or the two will differ until the
    // books are loaded again.
    if (!m_BookList_.contains(book->uniqueId))
        m_BookList_.insert(book->uniqueId, book);
    return database().SaveBookInfo(*book);
}

// Undoes the in-memory part of adding a book whose row was not written: it leaves the map and its
// shelf, and neither the database nor the disk is touched.
void CoreDataManager::ForgetUnsavedBook(const std::shared_ptr<CoreBookInfo> &book)
{
    if (!book)
        return;
    m_BookList_.remove(book->uniqueId);
    std::shared_ptr<CoreBookShelfItem> shelf = m_BookShelfList_.value(book->bookShelfId);
    // The default shelf is also matched by its own id, in case m_BookShelfList_ has no entry for
    // it.
    if (!shelf && m_DefaultBookShelf && m_DefaultBookShelf->bookshelfId == book->bookShelfId)
        shelf = m_DefaultBookShelf;
    if (shelf) {
        // The count is lowered just when the book is really on the shelf, so calling this twice,
        // or for a book not yet placed, does not take it too low.
        if (shelf->bookList.contains(book)) {
            shelf->removeBookInfo(book);
            --shelf->bookCount;
        }
    }
}

CoreBookInfoList CoreDataManager::LoadBookInfo()
{
    // A failed read looks the same to the caller as a library without books.
    return database().LoadBookInfo().value_or(CoreBookInfoList());
}

// Deletes a single book, a volume or a whole set. In each case the row goes first and the files
// after it, so a database failure leaves a book that can still be opened. False means the book,
// its shelf or its row could not be dealt with and the book is still listed.
bool CoreDataManager::DeleteBookData(const std::shared_ptr<CoreBookInfo> &book)
{
    if (!book)
        return false;
    const std::shared_ptr<CoreBookShelfItem> shelf = m_BookShelfList_.value(book->bookShelfId);
    if (!shelf || !m_BookList_.contains(book->uniqueId))
        return false;
    OrvelDB &db = database();

    if (book->isGroupRoot()) {
        // Loops over a copy of the volume list, so a change to the set's own list during the
        // deletes cannot upset the loop.
        for (const std::shared_ptr<CorePurchaseInfo> &entry : CorePurchaseInfoList(book->setEbookList)) {
            const std::shared_ptr<CoreBookInfo> volume = m_BookList_.value(entry->uniqueId);
            // A volume that is not installed, or whose row could not be deleted, is passed over
            // with its files and map entry left as they are.
            if (!volume || !db.DeleteBookInfo(*volume))
                continue;
            DeleteBookPath(volume->savePath);
            m_BookList_.remove(volume->uniqueId);
            // The count follows the volumes: deleting a set with three installed volumes lowers it
            // three times here, and this branch takes nothing off for the set itself.
            --shelf->bookCount;
        }
        // Only a set that left the shelf counts as deleted; otherwise the
        // caller would try it again for ever.
        if (!db.DeleteBookInfo(*book))
            return false;
        m_BookList_.remove(book->uniqueId);
        shelf->removeBookToBookshelf(book);
        return true;
    }

    if (!db.DeleteBookInfo(*book))
        return false;
    DeleteBookPath(book->savePath);
    --shelf->bookCount;
    m_BookList_.remove(book->uniqueId);
    // A book without a parent sits on the shelf itself. A volume is shown through its set, so the
    // set's list has to be mended instead, as below.
    if (book->parentCode.isEmpty()) {
        shelf->removeBookToBookshelf(book);
        return true;
    }
    if (const std::shared_ptr<CoreBookInfo> set = m_BookList_.value(book->parentCode)) {
        set->setEbookList.removeIf([&book](const std::shared_ptr<CorePurchaseInfo> &volume) {
            // Matches by pointer or by id, because the set may hold a different object for the
            // same volume.
            return volume.get() == book.get() || volume->uniqueId == book->uniqueId;
        });
        // A set is kept while it has volumes. Deleting one of two leaves it on the shelf with the
        // other; deleting the second takes the set off as well.
        if (set->setEbookList.isEmpty()) {
            if (db.DeleteBookInfo(*set))
                m_BookList_.remove(set->uniqueId);
            shelf->removeBookToBookshelf(set);
        }
    }
    return true;
}

// Removes a book's files and then the folders left empty above them. The answer is true on every
// path, including one that is missing or refused, so it says nothing about what was removed.
bool CoreDataManager::DeleteBookPath(const QString &path)
{
    if (path.isEmpty() || !exists(path))
        return true;
    const QStringList roots = knownBookFolders();
    const QFileInfo info(path);
    QString folder = info.path();
    // A link to a folder is handled as a single file: removing it takes the link away and leaves
    // the folder it points to untouched.
    if (info.isDir() && !info.isSymLink()) {
        if (!BookFolderGuard::removeFolderInside(path, roots))
            return true;
    } else {
        // A book kept as one file (a PDF, whatever the case of its name)
        // owns that file alone; its folder goes once nothing else is in it.
        if (!BookFolderGuard::isRemovable(folder, roots)) {
            qWarning("Refused to remove %s: not a book file inside the book folders", qPrintable(path));
            return true;
        }
        QFile::remove(path);
    }
    // The folders that held only this book go too (a comic whose pages sit
    // in a sub-folder of its own folder), up to the book folders themselves.
    QSet<QString> rootPaths;
    for (const QString &root : roots) {
        rootPaths.insert(QDir::cleanPath(QFileInfo(root).absoluteFilePath()));
        rootPaths.insert(QFileInfo(root).canonicalFilePath());
    }
    // canonicalFilePath gives an empty string for a folder that does not exist. Such an entry is
    // taken out so that it cannot pass for a book folder in the loop below.
    rootPaths.remove(QString());
    // Climbs one level at a time. With /books as a book folder and /books/12/pages just removed,
    // /books/12 is empty and goes, then /books is reached and the loop ends. Roots are compared in
    // plain and resolved form, so one reached through a link is recognised too. Hidden and system
    // entries count as content and keep a folder.
    while (!rootPaths.contains(QDir::cleanPath(folder)) && !rootPaths.contains(QFileInfo(folder).canonicalFilePath())
           && BookFolderGuard::isRemovable(folder, roots)
           && QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (!QDir().rmdir(folder))
            break;
        folder = QFileInfo(folder).path();
    }
    return true;
}

void CoreDataManager::RequestDownloadUrl(const std::shared_ptr<CorePurchaseInfo> &record, const DownloadUrlHandler &reply,
                                         const PlatformErrorHandler &error)
{
    if (!record) {
        if (error)
            Dispatch::main([error] { error(OrvelServerError::make(OrvelServerError::ServerDomain, -99999, Localized::string(QStringLiteral("unknownError")))); });
        return;
    }
    OrvelServerInterface::requestDownloadUrl(
        OrvelRequestDownloadUrl(record),
        [reply, error](const std::shared_ptr<OrvelResponseDownloadUrl> &response) {
            if (response && response->isSuccess() && !response->downloadUrl().isEmpty()) {
                if (reply)
                    reply(response->downloadUrl());
                return;
            }
            // A reply that reports no success, or no address, leaves
            // nothing to download.
            const int code = response ? response->resultCode().toInt() : 0;
            const QString message = response && !response->resultMessage().isEmpty()
                ? response->resultMessage()
                : Localized::string(QStringLiteral("unknownError"));
            if (error)
                error(OrvelServerError::make(OrvelServerError::ServerDomain, code ? code : -99999, message));
        },
        [error](const std::shared_ptr<PlatformError> &failure) {
            if (error)
                error(failure);
        });
}

void CoreDataManager::RequestDownloadFileDown(const std::shared_ptr<CorePurchaseInfo> &record,
                                              const ResultReplyHandler &replyHandler,
                                              const PlatformErrorHandler &errHandler)
{
    OrvelServerInterface::requestDownLoadDone(
        OrvelRequestDownloadDone(record),
        [replyHandler](const std::shared_ptr<OrvelResponseDownloadDone> &response) {
            // A null response still counts as an answer: the reply handler runs, with two empty
            // strings.
            if (replyHandler)
                replyHandler(response ? response->resultCode() : QString(), response ? response->resultMessage() : QString());
        },
        [errHandler](const std::shared_ptr<PlatformError> &failure) {
            if (errHandler)
                errHandler(failure);
        });
}

void CoreDataManager::DeleteBookList(const QString &storeId)
{
    OrvelDB &db = database();
    // Goes by the keys of the purchase list, so the books must be deleted before that store's
    // purchase records are. Installed books without a purchase record are not reached, and the
    // shelves are left as they are.
    const QStringList keys = m_PurchaseList_.keys();
    for (const QString &key : keys) {
        const std::shared_ptr<CoreBookInfo> book = m_BookList_.value(key);
        if (!book || book->storeId != storeId || !db.DeleteBookInfo(*book))
            continue;
        DeleteBookPath(book->savePath);
        m_BookList_.remove(key);
    }
}

bool CoreDataManager::creatCurrentSaveFolderIfNeeded(const QString &folderName)
{
    if (folderName.isEmpty() || m_BookDataPath_.isEmpty())
        return false;
    const QString folder = QDir(m_BookDataPath_).filePath(folderName);
    return ensureFolder(folder);
}

// Puts the installed books together in three steps: collect the sets, hang each volume under its
// set or list it as a single title, then place the results on their shelves. MakePurchaseList and
// MakeBookClubList have to run first, because the series arrays they build decide which series
// volumes are grouped.
void CoreDataManager::MakeBookListWithShelf()
{
    QMap<QString, std::shared_ptr<CoreBookInfo>> entries;
    for (const std::shared_ptr<CoreBookInfo> &book : std::as_const(m_BookList_)) {
        if (!book->isGroupRoot())
            continue;
        // A set's size is the sum of its volumes and is added up again below, so it starts from
        // zero.
        book->dFileSize = 0;
        book->fileSize = 0;
        entries.insert(book->uniqueId, book);
    }
    QSet<int> purchaseSeries;
    for (const std::shared_ptr<CorePurchaseInfo> &series : std::as_const(m_arrPurchaseSeriesList_))
        purchaseSeries.insert(series->seriesCode);
    QSet<int> clubSeries;
    for (const std::shared_ptr<CoreBookClubBookInfo> &series : std::as_const(m_arrBookClubSeriesList_))
        clubSeries.insert(series->seriesCode);

    for (const std::shared_ptr<CoreBookInfo> &book : std::as_const(m_BookList_)) {
        if (book->isGroupRoot())
            continue;
        // Books outside a series, or with a product code other than 0, are sorted by parentCode
        // alone: without one they stand as single titles, otherwise they join their set if it is
        // installed.
        if (book->seriesCode <= 0 || book->productCode != 0) {
            if (book->parentCode.isEmpty()) {
                entries.insert(book->uniqueId, book);
            } else if (const std::shared_ptr<CoreBookInfo> set = entries.value(book->parentCode)) {
                set->AddBook(book);
                set->dFileSize += book->fileSize;
            }
        } else {
            // A series volume is checked against the list it came from: saleType 3 against the
            // club series, any other against the purchased series.
            const QSet<int> &series = book->saleType == 3 ? clubSeries : purchaseSeries;
            const std::shared_ptr<CoreBookInfo> set = entries.value(book->parentCode);
            const bool already = set && std::any_of(set->setEbookList.cbegin(), set->setEbookList.cend(),
                                                    [&book](const std::shared_ptr<CorePurchaseInfo> &volume) {
                                                        return volume->uniqueId == book->uniqueId;
                                                    });
            // Three things must hold before the volume is added: its series is known, its set is
            // installed, and the set does not hold it yet. The last keeps a repeated run from
            // listing a volume twice.
            if (series.contains(book->seriesCode) && set && !already) {
                set->AddBook(book);
                set->dFileSize += book->fileSize;
            }
        }
        book->dFileSize = book->fileSize;
    }

    // The books were just read with these shelf ids: place them without
    // writing them back.
    for (const std::shared_ptr<CoreBookInfo> &entry : std::as_const(entries)) {
        // A title without a shelf id is placed nowhere.
        if (entry->bookShelfId.isEmpty())
            continue;
        if (m_DefaultBookShelf && m_DefaultBookShelf->bookshelfId == entry->bookShelfId) {
            m_DefaultBookShelf->placeBookInfo(entry);
            continue;
        }
        const auto shelf = std::find_if(m_UserBookShelfList.cbegin(), m_UserBookShelfList.cend(),
                                        [&entry](const std::shared_ptr<CoreBookShelfItem> &candidate) {
                                            return candidate->bookshelfId == entry->bookShelfId;
                                        });
        if (shelf != m_UserBookShelfList.cend())
            (*shelf)->placeBookInfo(entry);
    }
}

// ---- Bookshelves ---------------------------------------------------------------

void CoreDataManager::addBookShelfFromDB(const std::shared_ptr<CoreBookShelfItem> &shelf)
{
    if (!shelf)
        return;
    m_UserBookShelfList.append(shelf);
    // The stable sort keeps shelves with equal sequence numbers in the order they were read.
    // Numbers are not rewritten here, so loading causes no database writes.
    std::stable_sort(m_UserBookShelfList.begin(), m_UserBookShelfList.end(),
                     [](const auto &a, const auto &b) { return a->sequence < b->sequence; });
}

void CoreDataManager::sortAndRenumberUserShelves()
{
    std::stable_sort(m_UserBookShelfList.begin(), m_UserBookShelfList.end(),
                     [](const auto &a, const auto &b) { return a->sequence < b->sequence; });
    OrvelDB &db = database();
    // Closes gaps and ties so that each sequence equals its position: 0, 2, 3 after a deletion
    // become 0, 1, 2. ChangeBookShelfSeq relies on this when it treats a sequence as a list
    // position.
    for (qsizetype i = 0; i < m_UserBookShelfList.size(); ++i) {
        m_UserBookShelfList[i]->sequence = int(i);
        db.SaveBookShelfInfo(*m_UserBookShelfList[i]);
    }
}

bool CoreDataManager::AddBookShelf(const std::shared_ptr<CoreBookShelfItem> &shelf)
{
    if (!shelf || m_BookShelfList_.contains(shelf->bookshelfId))
        return false;
    // The row is saved before the shelf enters the lists, so a failed save leaves memory as it
    // was.
    if (!database().SaveBookShelfInfo(*shelf))
        return false;
    m_UserBookShelfList.append(shelf);
    m_BookShelfList_.insert(shelf->bookshelfId, shelf);
    // The new shelf was appended and the sort is stable, so it lands behind one with the same
    // number: a new 1 added to 0, 1, 2 ends up as 2, and the old 2 becomes 3.
    sortAndRenumberUserShelves();
    return true;
}

bool CoreDataManager::DeleteBookShelf(const std::shared_ptr<CoreBookShelfItem> &shelfRef)
{
    // A caller may hand in the shelf list's own element: hold the shelf, since
    // removing it from the list would free what the reference names.
    const std::shared_ptr<CoreBookShelfItem> shelf = shelfRef;
    // The default shelf cannot be deleted; it is where the books of a deleted shelf go.
    if (!shelf || !m_BookShelfList_.contains(shelf->bookshelfId) || shelf->type == CoreBookShelf::DefaultShelf)
        return false;
    if (!database().DeleteBookShelfInfo(*shelf))
        return false;
    m_BookShelfList_.remove(shelf->bookshelfId);
    if (shelf->type == CoreBookShelf::UserShelf) {
        m_UserBookShelfList.removeAll(shelf);
        // The books are moved once the shelf's own row is deleted, so a refused deletion leaves
        // them where they were.
        if (m_DefaultBookShelf)
            shelf->MoveAllToBookShelf(*m_DefaultBookShelf);
    }
    sortAndRenumberUserShelves();
    return true;
}

bool CoreDataManager::ChangeBookShelfSeq(const std::shared_ptr<CoreBookShelfItem> &shelf, qint64 targetSequence)
{
    if (!shelf || shelf->type == CoreBookShelf::DefaultShelf || targetSequence == shelf->sequence)
        return false;
    const qsizetype index = m_UserBookShelfList.indexOf(shelf);
    if (index < 0 || targetSequence < 0 || targetSequence >= m_UserBookShelfList.size())
        return false;
    // The target is the position the shelf has after the move: with A, B, C, D, moving A to 2
    // gives B, C, A, D.
    m_UserBookShelfList.move(index, qsizetype(targetSequence));
    OrvelDB &db = database();
    // Renumbers by position without sorting. The sequences still hold the old order at this point,
    // so sortAndRenumberUserShelves would undo the move.
    for (qsizetype i = 0; i < m_UserBookShelfList.size(); ++i) {
        m_UserBookShelfList[i]->sequence = int(i);
        db.SaveBookShelfInfo(*m_UserBookShelfList[i]);
    }
    return true;
}
