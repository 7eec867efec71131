#pragma once

#include "CoreDataManager.h"
#include "OrvelServerInterface.h"

class OrvelResponseGetFlatRateList;
class OrvelResponseGetPurchaseList;

// Applies the store's purchase-list and book-club list replies to the data
// manager's records and to the database, on the GUI thread.
//
// A full pass (an empty synchronisation date) replaces only the replying
// account's rows, in one transaction; when that fails the account's rows,
// records and date stay as they were and the failure is reported. A record
// replaced while it waits, downloads or installs hands its download state
// to the new record, so the download queue and the rows keep following it.
class ListSyncApplier {
public:
    explicit ListSyncApplier(CoreDataManager &manager) : m_manager(manager) {}

    // Applies a batch of purchase-list replies; `incremental` holds each
    // request's own mode, by position. The errors of the batch, each
    // labelled with its store id.
    CoreErrorList applyPurchaseEntries(const QList<OrvelServerInterface::PurchaseListEntry> &entries,
                                       const QList<bool> &incremental);
    // Applies one account's purchase-list reply; a failure, or null.
    std::shared_ptr<CoreError> applyPurchaseReply(const OrvelResponseGetPurchaseList &reply, CoreUserInfo &account,
                                                  bool incremental);
    // Applies the store account's book-club reply; a failure, or null.
    std::shared_ptr<CoreError> applyBookClubReply(const OrvelResponseGetFlatRateList &reply, bool incremental);

    // The current local time as the synchronisation dates store it.
    static QString syncDateNow();
    // The error that labels a failed database write of an account's list.
    static std::shared_ptr<CoreError> databaseFailure(const QString &storeId);

private:
    CoreDataManager &m_manager;
};
