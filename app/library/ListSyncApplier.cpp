/*
 * Brings the store's purchase and book-club replies into the data manager's dictionaries and the
 * database. Both kinds of reply take the same path: deletions are carried out while the reply is
 * read, the remaining records are collected, and ListModel::store writes them and merges them into
 * memory. A full pass replaces the account's rows, while an incremental one saves record by
 * record. The account's sync date moves only after store has succeeded, and the visible lists are
 * rebuilt from the merged dictionaries.
 */
#include "ListSyncApplier.h"

#include "OrvelDB.h"
#include "ReplyValue.h"
#include "OrvelResponseGetFlatRateList.h"
#include "OrvelResponseGetPurchaseList.h"
#include "TQSQLite.h"
#include "Utilities.h"

#include <QDateTime>
#include <QSet>

#include <functional>

namespace {

bool isDeleted(const CorePurchaseInfo &record)
{
    return record.purchaseStatusCd == QLatin1String("D");
}

bool isUpdated(const CorePurchaseInfo &record)
{
    return record.purchaseStatusCd == QLatin1String("U");
}

bool isBusy(const CorePurchaseInfo &record)
{
    return record.cellType == CorePurchaseInfo::Downloading || record.cellType == CorePurchaseInfo::Waiting
        || record.cellType == CorePurchaseInfo::Installing;
}

// A record that replaces one still waiting, downloading or installing keeps
// its place in the download queue and on the rows.
void takeOverDownload(CorePurchaseInfo &fresh, const CorePurchaseInfo &old)
{
    // An idle record hands over nothing here, so the fresh one keeps its own state.
    if (!isBusy(old))
        return;
    fresh.cellType = old.cellType;
    fresh.progress = old.progress;
    fresh.setCell(old.cell());
    fresh.setDownloadCell(old.downloadCell());
    fresh.installItem = old.installItem;
}

// The reply reads the volumes of a club set as plain purchase records; the
// club list holds club records, so each volume becomes one in its set's list
// before the list takes it in.
void makeClubVolumes(CorePurchaseInfo &set)
{
    for (std::shared_ptr<CorePurchaseInfo> &entry : set.setEbookList) {
        // The entry is a reference, so the converted volume takes its place in the set's own list.
        // One that is a club record already is kept, and a second pass changes nothing.
        if (!std::dynamic_pointer_cast<CoreBookClubBookInfo>(entry))
            entry = CoreBookClubBookInfo::fromVolume(*entry);
        makeClubVolumes(*entry);
    }
}

// One list (purchases or club titles): its dictionary and its row writes.
template <class Record>
struct ListModel {
    // This refers to the data manager's own dictionary, so changes made here show there at once,
    // before any list is rebuilt.
    QMap<QString, std::shared_ptr<Record>> &records;
    std::function<bool(Record &)> save;
    std::function<bool(const Record &)> remove;
    std::function<bool(const QString &storeId, const QMap<QString, std::shared_ptr<Record>> &)> replace;

    // Gives null for a record of another type, which callers skip.
    static std::shared_ptr<Record> as(const std::shared_ptr<CorePurchaseInfo> &record)
    {
        return std::dynamic_pointer_cast<Record>(record);
    }

    // Deletes the row; the record leaves the dictionary only when it went.
    bool deleteRecord(const Record &record)
    {
        if (!remove(record))
            return false;
        records.remove(record.uniqueId);
        return true;
    }

    // The volumes of a fresh set take over the known records they replace
    // and are saved; a volume the store deleted only removes the old one.
    void takeOverVolumes(Record &set)
    {
        for (const std::shared_ptr<CorePurchaseInfo> &entry : std::as_const(set.setEbookList)) {
            const std::shared_ptr<Record> volume = as(entry);
            const auto found = volume ? records.find(volume->uniqueId) : records.end();
            if (found == records.end())
                continue;
            if (const std::shared_ptr<Record> old = found.value()) {
                // Progress and cell state carry over even from an idle record. takeOverDownload
                // then adds the rows and the install item, but only for a busy one.
                volume->progress = old->progress;
                volume->cellType = old->cellType;
                takeOverDownload(*volume, *old);
            }
            records.erase(found);
            if (isDeleted(*volume))
                continue;
            records.insert(volume->uniqueId, volume);
            // This save runs on full passes as well, unlike the saves in merge itself.
            save(*volume);
        }
    }

    // Puts fresh records in place of known ones with the same uniqueId. A set's volumes go first,
    // so that they take over from their old records before the set itself is handled.
    void merge(const QList<std::shared_ptr<Record>> &collection, bool incremental)
    {
        for (const std::shared_ptr<Record> &record : collection) {
            if (record->isGroupRoot())
                takeOverVolumes(*record);
            const auto found = records.find(record->uniqueId);
            if (found != records.end()) {
                // If the dictionary already holds this very object, there is no older state to
                // take over.
                if (found.value() && found.value() != record)
                    takeOverDownload(*record, *found.value());
                records.erase(found);
                records.insert(record->uniqueId, record);
                // On a full pass the replace has already written this row.
                if (incremental)
                    save(*record);
                continue;
            }
            records.insert(record->uniqueId, record);
            if (record->isGroupRoot()) {
                // A set new to the dictionary brings its volumes along. If v1 was known and v2 was
                // not, takeOverVolumes has replaced v1 and skipped v2, and this loop adds v2.
                for (const std::shared_ptr<CorePurchaseInfo> &entry : std::as_const(record->setEbookList)) {
                    const std::shared_ptr<Record> volume = as(entry);
                    if (!volume || isDeleted(*volume))
                        continue;
                    records.insert(volume->uniqueId, volume);
                    if (incremental)
                        save(*volume);
                }
            }
            if (incremental)
                save(*record);
        }
    }

    // After a full replace, the account's records the store no longer lists
    // leave memory as they left the table.
    void dropUnlisted(const QString &storeId, const QList<std::shared_ptr<Record>> &collection)
    {
        // Volumes count as listed through their set, or they would be dropped although the store
        // still names the set.
        QSet<QString> listed;
        for (const std::shared_ptr<Record> &record : collection) {
            listed.insert(record->uniqueId);
            for (const std::shared_ptr<CorePurchaseInfo> &volume : std::as_const(record->setEbookList))
                listed.insert(volume->uniqueId);
        }
        for (auto it = records.begin(); it != records.end();) {
            // The dictionary holds several accounts. If account A's reply lists only s, A's record
            // x leaves, while B's record y stays because its storeId differs.
            if (it.value() && it.value()->storeId == storeId && !listed.contains(it.key()))
                it = records.erase(it);
            else
                ++it;
        }
    }

    // Writes the collection: a full pass replaces the account's rows in one
    // transaction, an incremental one saves the records in one transaction.
    bool store(TQSQLite *db, const QString &storeId, const QList<std::shared_ptr<Record>> &collection,
               bool incremental)
    {
        // An empty full reply skips both the replace and the drop, so it does not wipe the
        // account's rows or records.
        if (!incremental && !collection.isEmpty()) {
            QMap<QString, std::shared_ptr<Record>> rows;
            for (const std::shared_ptr<Record> &record : collection)
                rows.insert(record->uniqueId, record);
            // Returning here leaves the dictionary unmerged, so memory does not run ahead of a
            // table that could not be written.
            if (!replace(storeId, rows))
                return false;
            // Listed records survive this step with their old objects, which merge needs in order
            // to hand over running downloads.
            dropUnlisted(storeId, collection);
        }
        // Inside a transaction that is already open, no second one is begun and the commit is left
        // to whoever opened it. Without a transaction the saves still run, one by one.
        const bool batched = incremental && db && !db->inTransaction() && db->beginTransaction();
        merge(collection, incremental);
        if (batched && !db->commit())
            db->rollback();
        return true;
    }
};

} // namespace

// The date is local time, not UTC.
QString ListSyncApplier::syncDateNow()
{
    return Utilities::dateStringFromDate(QDateTime::currentDateTime(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

std::shared_ptr<CoreError> ListSyncApplier::databaseFailure(const QString &storeId)
{
    const QVariantMap info{{PlatformError::LocalizedDescriptionKey, QStringLiteral("목록을 저장하지 못했습니다")}};
    return std::make_shared<CoreError>(storeId, PlatformError::make(QStringLiteral("com.orvel.paxel.database"), -1, info));
}

// The flags in incremental match the entries by position, and an entry without a flag gets a full
// pass: with three entries and the flags {true, false}, only the first is incremental. One
// account's failure is added to the result and does not stop the others.
CoreErrorList ListSyncApplier::applyPurchaseEntries(const QList<OrvelServerInterface::PurchaseListEntry> &entries,
                                                    const QList<bool> &incremental)
{
    CoreErrorList errors;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const OrvelServerInterface::PurchaseListEntry &entry = entries.at(i);
        if (const auto *failure = std::get_if<std::shared_ptr<CoreError>>(&entry)) {
            errors.append(*failure);
            continue;
        }
        const std::shared_ptr<OrvelResponseGetPurchaseList> &reply =
            std::get<std::shared_ptr<OrvelResponseGetPurchaseList>>(entry);
        if (!reply)
            continue;
        // A reply for an account that is not in the user list is skipped without an error.
        const std::shared_ptr<CoreUserInfo> account =
            m_manager.m_UserList().value(ReplyValue::textValue(reply->storeId()));
        if (!account)
            continue;
        if (auto failure = applyPurchaseReply(*reply, *account, i < incremental.size() && incremental.at(i)))
            errors.append(failure);
    }
    // One rebuild after the loop serves all accounts, including when some of them failed.
    m_manager.MakePurchaseList();
    return errors;
}

// Sorts the reply into deletions, done at once, and records to store. The list is not rebuilt
// here; applyPurchaseEntries does that for all replies together.
std::shared_ptr<CoreError> ListSyncApplier::applyPurchaseReply(const OrvelResponseGetPurchaseList &reply,
                                                               CoreUserInfo &account, bool incremental)
{
    OrvelDB &db = OrvelDB::sharedInstance();
    ListModel<CorePurchaseInfo> model{
        m_manager.m_PurchaseList(),
        [&db](CorePurchaseInfo &record) { return db.SavePurchaseInfo(record); },
        [&db](const CorePurchaseInfo &record) { return db.DeletePurchaseInfo(record); },
        [&db](const QString &storeId, const CorePurchaseInfoMap &rows) {
            return db.ReplacePurchaseInfoList(storeId, rows);
        }};

    CorePurchaseInfoList collection;
    for (const std::shared_ptr<CorePurchaseInfo> &item : reply.ebookList()) {
        if (isUpdated(*item) && item->isGroupRoot()) {
            // An updated set that arrives without volumes has nothing left in it and is deleted.
            if (item->setEbookList.isEmpty()) {
                model.deleteRecord(*item);
                continue;
            }
            // An updated set that names a deleted volume serves only to deliver the deletion: with
            // v1 kept and v2 marked "D", v2 is deleted and the set is not collected.
            bool volumeDeleted = false;
            for (const std::shared_ptr<CorePurchaseInfo> &volume : std::as_const(item->setEbookList)) {
                if (!isDeleted(*volume))
                    continue;
                volumeDeleted = true;
                model.deleteRecord(*volume);
            }
            if (!volumeDeleted)
                collection.append(item);
        } else if (isDeleted(*item)) {
            model.deleteRecord(*item);
        } else {
            collection.append(item);
        }
    }
    // Series come after the books, so if both carry the same uniqueId the series record is the one
    // that stays.
    for (const std::shared_ptr<CorePurchaseInfo> &series : reply.seriesMetaList()) {
        if (isDeleted(*series))
            model.deleteRecord(*series);
        else
            collection.append(series);
    }

    // With the database closed, store gets a null handle and begins no transaction.
    if (!model.store(db.m_bOpen() ? db.mSQLite().get() : nullptr, account.storeId, collection, incremental))
        return databaseFailure(account.storeId);
    // After a failed write the old date stays, so it does not vouch for a list that was not
    // stored.
    account.PurchaseSyncDate = syncDateNow();
    m_manager.SaveUserInfo(m_manager.m_UserList().value(account.storeId));
    return nullptr;
}

// Follows the purchase path with two differences: a known title marked as updated is changed in
// place instead of replaced, and deleting a book or volume also removes its installed data.
std::shared_ptr<CoreError> ListSyncApplier::applyBookClubReply(const OrvelResponseGetFlatRateList &reply,
                                                               bool incremental)
{
    const QString storeId = ReplyValue::textValue(reply.storeId());
    const std::shared_ptr<CoreUserInfo> account = m_manager.m_UserList().value(storeId);
    // Unlike the purchase path, an unknown account is reported as an error here.
    if (!account)
        return std::make_shared<CoreError>(QStringLiteral("사용자 아이디를 찾을 수 없습니다"), nullptr);

    OrvelDB &db = OrvelDB::sharedInstance();
    ListModel<CoreBookClubBookInfo> model{
        m_manager.m_BookClubList(),
        [&db](CoreBookClubBookInfo &record) { return db.SaveBookClubInfo(record); },
        [&db](const CoreBookClubBookInfo &record) { return db.DeleteBookClubInfo(record); },
        [&db](const QString &id, const CoreBookClubBookInfoMap &rows) { return db.ReplaceBookClubInfoList(id, rows); }};
    // Books that were not installed have no entry in the book list and are passed over.
    const auto deleteInstalled = [this](const QString &uniqueId) {
        if (const std::shared_ptr<CoreBookInfo> book = m_manager.m_BookList().value(uniqueId))
            m_manager.DeleteBookData(book);
    };
    // The known object stays in the dictionary and only its contents change. False means the title
    // is unknown, and the caller may then collect it as new.
    const auto updateKnown = [&model, &db](const CoreBookClubBookInfo &item) {
        const std::shared_ptr<CoreBookClubBookInfo> known = model.records.value(item.uniqueId);
        if (!known)
            return false;
        known->UpdateInfo(item);
        db.SaveBookClubInfo(*known);
        return true;
    };

    // Conversion has to come before the loops below: their casts, and those in ListModel, would
    // give null for plain volumes, and deleted volumes would go unnoticed.
    for (const std::shared_ptr<CoreBookClubBookInfo> &item : reply.ebookList())
        makeClubVolumes(*item);
    for (const std::shared_ptr<CoreBookClubBookInfo> &series : reply.seriesMetaList())
        makeClubVolumes(*series);

    CoreBookClubBookInfoArray collection;
    for (const std::shared_ptr<CoreBookClubBookInfo> &item : reply.ebookList()) {
        if (isUpdated(*item) && item->isGroupRoot() && !item->setEbookList.isEmpty()) {
            bool handled = false;
            // Each volume that is not deleted leads to an update of the set record, not of the
            // volume. With v1 deleted and v2 kept, v1 goes along with its installed book and v2's
            // turn updates the set. The set is collected only if no volume was deleted and the set
            // is unknown.
            for (const std::shared_ptr<CorePurchaseInfo> &entry : std::as_const(item->setEbookList)) {
                const auto volume = std::dynamic_pointer_cast<CoreBookClubBookInfo>(entry);
                if (volume && isDeleted(*volume)) {
                    model.deleteRecord(*volume);
                    deleteInstalled(volume->uniqueId);
                    handled = true;
                } else if (updateKnown(*item)) {
                    handled = true;
                }
            }
            if (!handled)
                collection.append(item);
        } else if (isUpdated(*item)) {
            // Updated sets without volumes also come here, so they are updated or collected, where
            // the purchase path deletes them.
            if (!updateKnown(*item))
                collection.append(item);
        } else if (isDeleted(*item)) {
            model.deleteRecord(*item);
            deleteInstalled(item->uniqueId);
        } else {
            collection.append(item);
        }
    }
    for (const std::shared_ptr<CoreBookClubBookInfo> &series : reply.seriesMetaList()) {
        if (isDeleted(*series))
            model.deleteRecord(*series);
        else
            collection.append(series);
    }

    if (!model.store(db.m_bOpen() ? db.mSQLite().get() : nullptr, storeId, collection, incremental))
        return databaseFailure(storeId);
    // The rebuild follows the merge, so the club list shows the fresh records; after a failed
    // store it is not reached.
    m_manager.MakeBookClubList();
    account->BookClubSyncDate = syncDateNow();
    m_manager.SaveUserInfo(account);
    return nullptr;
}
