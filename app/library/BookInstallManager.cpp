/*
 * Keeps the list of running book downloads and turns each finished one into a library entry. A
 * download is listed and started, reports progress straight to its owner, and on finishing leaves
 * the list before the owner hears the outcome through Dispatch::main. Filing is a separate call
 * made with the record and path: it builds the book, links it to a parent where one applies, and
 * only then lifts the folder's unfinished mark. Books are matched by uniqueId rather than by
 * pointer, because records can be replaced while a download runs.
 */
#include "BookInstallManager.h"

#include "AppDelegateInterface.h"
#include "BookInstallManagerDelegate.h"
#include "CoreDataManager.h"
#include "Dispatch.h"
#include "UnfinishedBookFolder.h"
#include "VORNAInstallItem.h"

#include <QDateTime>

namespace {

// A template because the purchase and book-club lists are both searched this way. An unknown
// parent gives null, and empty slots in the volume list are passed over.
template <class Map>
std::shared_ptr<CorePurchaseInfo> volumeOf(const Map &list, const QString &parentCode, const QString &uniqueId)
{
    const auto parent = list.value(parentCode);
    if (!parent)
        return nullptr;
    for (const auto &volume : parent->setEbookList) {
        if (volume && volume->uniqueId == uniqueId)
            return volume;
    }
    return nullptr;
}

bool holdsVolume(const CorePurchaseInfo &parent, const QString &uniqueId)
{
    return std::any_of(parent.setEbookList.cbegin(), parent.setEbookList.cend(),
                       [&uniqueId](const auto &volume) { return volume && volume->uniqueId == uniqueId; });
}

} // namespace

BookInstallManager &BookInstallManager::sharedInstance()
{
    static BookInstallManager manager;
    return manager;
}

void BookInstallManager::resetSharedInstanceForTests()
{
    BookInstallManager &manager = sharedInstance();
    for (const auto &item : std::as_const(manager.m_installList))
        item->stopInstall();
    // The manager object itself lives on, so references taken earlier stay valid.
    manager.m_installList.clear();
}

void BookInstallManager::add(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo, const QString &downloadURL,
                             QObject *progressOwner, QWidget *alertView)
{
    if (!purchaseInfo)
        return;
    // Null both when the record has no item and when its item is of another class; either way a
    // new one is made and stored in the record.
    auto item = std::dynamic_pointer_cast<VORNAInstallItem>(purchaseInfo->installItem);
    if (item) {
        item->resetWithDownloadURL(downloadURL, progressOwner, purchaseInfo, alertView);
    } else {
        item = VORNAInstallItem::initWithDownloadURL(downloadURL, progressOwner, purchaseInfo, alertView);
        purchaseInfo->installItem = item;
    }
    // The delegate and the list entry are set before startInstall(), so that a result arriving
    // early finds both. The list check keeps a re-armed item from being queued twice.
    item->delegate = this;
    if (!m_installList.contains(item))
        m_installList.append(item);
    item->startInstall();
}

void BookInstallManager::stopItemAt(qsizetype index)
{
    // The local pointer keeps the item alive once it has left the list, as its path is still
    // needed after the stop. The index must be valid.
    const std::shared_ptr<VORNAInstallItem> item = m_installList.takeAt(index);
    item->stopInstall();
    CoreDataManager::sharedInstance().DeleteBookPath(item->installedBookPath);
}

void BookInstallManager::stopInstall(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo)
{
    if (!purchaseInfo)
        return;
    for (qsizetype i = 0; i < m_installList.size(); ++i) {
        const auto &item = m_installList.at(i);
        const auto record = item->purchaseInfo.lock();
        // An item that is already past downloading is left to finish, even when its uniqueId
        // matches.
        if (record && record->uniqueId == purchaseInfo->uniqueId && item->vornaState == VORNAInstallItem::Downloading) {
            stopItemAt(i);
            return;
        }
    }
}

void BookInstallManager::allStopInstall()
{
    // Runs from the end because stopItemAt() takes the entry out: removing index 1 of three moves
    // the old index 2 to 1, which a forward loop would skip.
    for (qsizetype i = m_installList.size() - 1; i >= 0; --i) {
        if (m_installList.at(i)->vornaState == VORNAInstallItem::Downloading)
            stopItemAt(i);
    }
}

QStringList BookInstallManager::stagingFilesInUse() const
{
    QStringList files;
    for (const auto &item : m_installList) {
        if (item->vornaState == VORNAInstallItem::InstallingState && !item->stagingPath.isEmpty())
            files.append(item->stagingPath);
    }
    return files;
}

void BookInstallManager::VornaMultiDownloadhelper(VORNAInstallItem *item, qint64 current, qint64 total,
                                                  QObject *progressOwner)
{
    // The owner arrives as a plain QObject; one that doesn't implement the delegate interface, or
    // a null one, simply gets no progress.
    auto *owner = dynamic_cast<BookInstallManagerDelegate *>(progressOwner);
    if (owner && item)
        owner->progressed(current, total, this, item->purchaseInfo.lock());
}

std::shared_ptr<CorePurchaseInfo> BookInstallManager::currentRecord(const std::shared_ptr<CorePurchaseInfo> &record)
{
    CoreDataManager &data = CoreDataManager::sharedInstance();
    const QString &uniqueId = record->uniqueId;
    // The first hit wins, so a purchase is preferred to a book-club entry with the same uniqueId.
    // Volumes are reached through their parentCode.
    if (auto found = data.m_PurchaseList().value(uniqueId))
        return found;
    if (auto found = volumeOf(data.m_PurchaseList(), record->parentCode, uniqueId))
        return found;
    if (auto found = data.m_BookClubList().value(uniqueId))
        return found;
    if (auto found = volumeOf(data.m_BookClubList(), record->parentCode, uniqueId))
        return found;
    return nullptr;
}

void BookInstallManager::VornaMultiDownloadDidFinish(VORNAInstallItem *item, const QString &bookPath,
                                                     QObject *progressOwner, int result)
{
    // Stays null when no listed item matches, for example after the download was stopped; the
    // owner is still told, with a null record.
    std::shared_ptr<CorePurchaseInfo> record;
    const auto finishing = item ? item->purchaseInfo.lock() : nullptr;
    if (finishing) {
        for (qsizetype i = 0; i < m_installList.size(); ++i) {
            // Held by value so that the item outlives its removal from the list below.
            const std::shared_ptr<VORNAInstallItem> listed = m_installList.at(i);
            const auto listedRecord = listed->purchaseInfo.lock();
            if (!listedRecord || listedRecord->uniqueId != finishing->uniqueId)
                continue;
            // A synchronisation may have replaced the record meanwhile; the
            // queue knows books by uniqueId, so the item's own record stands
            // in when the lists no longer hold one.
            record = currentRecord(finishing);
            if (!record)
                record = finishing;
            listed->endDownload();
            m_installList.removeAt(i);
            break;
        }
    }
    // Becomes null if the owner is destroyed before the block runs, and the outcome is then
    // dropped.
    const QPointer<QObject> owner = progressOwner;
    Dispatch::main([this, owner, bookPath, record, result] {
        if (auto *delegate = dynamic_cast<BookInstallManagerDelegate *>(owner.data()))
            delegate->downloadDidFinish(this, bookPath, record, result);
    });
}

bool BookInstallManager::isAccountSignedIn(const CorePurchaseInfo &record)
{
    const auto account = CoreDataManager::sharedInstance().m_UserList().value(record.storeId);
    // The empty check matters: without it, an account and a record that both lack a user number
    // would compare equal.
    return account && !account->userNo.isEmpty() && account->userNo == record.userNo;
}

std::shared_ptr<CoreBookInfo> BookInstallManager::configBook(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo,
                                                             const QString &bookPath)
{
    // Also turns away a null record, which the lines below rely on. Returning here leaves the mark
    // in place, so the folder still counts as unfinished.
    if (!addBookInDefaultBookshelf(purchaseInfo, bookPath))
        return nullptr;
    // Read back from the library list, since filing reports only true or false. If the list has no
    // such book, the notice gets an empty title and the caller gets null.
    const std::shared_ptr<CoreBookInfo> book = CoreDataManager::sharedInstance().m_BookList().value(purchaseInfo->uniqueId);
    UnfinishedBookFolder::unmark(bookPath);
    purchaseInfo->cellType = CorePurchaseInfo::Installed;
    if (AppDelegateInterface *app = AppDelegateInterface::sharedInstance()) {
        app->addUserNotification(QStringLiteral("도서 다운로드 완료"), book ? book->title : QString(),
                                 purchaseInfo->thumbnailPath);
    }
    return book;
}

// Picks one of three places: under a series parent, under the parent named by parentCode, or
// directly on the default shelf. For example, seriesCode 12 with productCode 0 and saleType 3
// searches the book-club series for code 12 and uses a parent of productType 2.
bool BookInstallManager::addBookInDefaultBookshelf(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo,
                                                   const QString &bookPath)
{
    CoreDataManager &data = CoreDataManager::sharedInstance();
    const auto &defaultShelf = data.GetDefaultBookShlef();
    if (!purchaseInfo || !defaultShelf)
        return false;
    // A book that arrives after its account signed out (or another user
    // signed in) is not this library's to keep.
    if (!isAccountSignedIn(*purchaseInfo))
        return false;
    auto book = std::make_shared<CoreBookInfo>(*purchaseInfo);
    book->savePath = bookPath;
    book->downloadDate = QDateTime::currentDateTime();

    // Links the new book into its parent and puts the parent on its shelf.
    const auto linkToParent = [&data, &book](const std::shared_ptr<CoreBookInfo> &parent) {
        // Keeps a volume from being listed twice under its parent. The shelf and parent code are
        // set before the save so that they are stored with the book.
        if (!holdsVolume(*parent, book->uniqueId)) {
            book->bookShelfId = parent->bookShelfId;
            book->parentCode = parent->uniqueId;
            parent->setChildItem(book);
            data.SaveBookInfo(book);
        }
        if (const auto shelf = data.m_BookShelfList().value(parent->bookShelfId))
            shelf->addBookInfo(parent);
    };
    // Only builds the parent; the caller saves it, which lets the parentCode case below fill in
    // two more fields first.
    const auto newParent = [&data, &defaultShelf](const CorePurchaseInfo &entry, int productType) {
        auto parent = std::make_shared<CoreBookInfo>(entry);
        parent->productType = productType;
        parent->bookShelfId = defaultShelf->bookshelfId;
        return parent;
    };

    if (purchaseInfo->seriesCode > 0 && purchaseInfo->productCode == 0) {
        std::shared_ptr<CorePurchaseInfo> entry;
        const auto findIn = [&entry, &purchaseInfo](const auto &list) {
            for (const auto &candidate : list) {
                if (candidate && candidate->seriesCode == purchaseInfo->seriesCode) {
                    entry = candidate;
                    return;
                }
            }
        };
        // The same split applies to the parentCode lookup further down: saleType 3 means the
        // book-club lists, anything else the purchases.
        if (purchaseInfo->saleType == 3)
            findIn(data.m_arrBookClubSeriesList());
        else
            findIn(data.m_arrPurchaseSeriesList());
        if (!entry)
            return defaultShelf->addBookInfo(book);
        auto parent = data.m_BookList().value(entry->uniqueId);
        // An existing parent is reused with the shelf it already has, so later volumes follow it
        // there instead of going to the default shelf.
        if (!parent) {
            parent = newParent(*entry, 2);
            data.SaveBookInfo(parent);
        }
        linkToParent(parent);
        return true;
    }
    if (purchaseInfo->parentCode.isEmpty()) {
        data.SaveBookInfo(book);
        defaultShelf->addBookInfo(book);
        return true;
    }
    // The explicit conversion gives both branches of the choice one pointer type.
    const std::shared_ptr<CorePurchaseInfo> entry = purchaseInfo->saleType == 3
        ? std::shared_ptr<CorePurchaseInfo>(data.m_BookClubList().value(purchaseInfo->parentCode))
        : data.m_PurchaseList().value(purchaseInfo->parentCode);
    // With no entry to build a parent from, the book is shelved on its own rather than refused.
    if (!entry) {
        data.SaveBookInfo(book);
        defaultShelf->addBookInfo(book);
        return true;
    }
    auto parent = data.m_BookList().value(entry->uniqueId);
    if (!parent) {
        parent = newParent(*entry, 1);
        parent->seriesCode = book->seriesCode;
        parent->productCode = book->productCode;
        data.SaveBookInfo(parent);
    }
    linkToParent(parent);
    return true;
}
