// The data manager's list synchronisation: the purchase list and the book club's titles fetched from the store.
#include "CoreDataManager.h"

#include "Dispatch.h"
#include "LibraryAccounts.h"
#include "ListSyncApplier.h"
#include "OrvelDB.h"
#include "OrvelRequestGetFlatRateList.h"
#include "OrvelRequestGetPurchaseList.h"
#include "OrvelRequestHiddenProduct.h"
#include "OrvelResponseGetFlatRateList.h"
#include "OrvelResponseHiddenProduct.h"
#include "OrvelServerInterface.h"
#include "ReplyValue.h"

#include <algorithm>
#include <optional>

// ---- List synchronisation -----------------------------------------------------------

void CoreDataManager::GetPurchaseListSyncToServer(const VoidHandler &replyHandler, const ErrorListHandler &errorHandler)
{
    // With no registered account the full-sync flag stays set, so the full synchronisation waits
    // for a run that has an account to serve.
    const bool anyRegistered = std::any_of(m_UserList_.cbegin(), m_UserList_.cend(),
                                           [](const std::shared_ptr<CoreUserInfo> &user) { return user->isRegistered; });
    if (needPurchaseListFullSync_ && anyRegistered) {
        // The emptied dates are stored at once: should this synchronisation
        // fail, the next one is still a full one.
        for (const std::shared_ptr<CoreUserInfo> &user : std::as_const(m_UserList_)) {
            if (!user->isRegistered)
                continue;
            // The empty date does double duty: it goes into the request built below and also makes
            // that account's incremental flag false.
            user->PurchaseSyncDate = QStringLiteral("");
            database().SaveUserInfo(*user);
        }
        // Cleared only after the loop has passed the emptied dates to SaveUserInfo. An
        // interruption between the two leaves the flag set, and the dates are emptied again next
        // time.
        saveNeedPurchaseListFullSync(false);
        refreshAccountDirectory();
    }
    QList<std::shared_ptr<OrvelRequestGetPurchaseList>> requests;
    // Runs parallel to requests, one flag per request in the same order. Of three accounts with
    // the second unregistered, two requests and two flags result, and the flag at index 1 belongs
    // to the third account; appending to one list without the other would shift the pairing.
    QList<bool> incremental;
    for (const std::shared_ptr<CoreUserInfo> &user : std::as_const(m_UserList_)) {
        if (!user->isRegistered)
            continue;
        requests.append(std::make_shared<OrvelRequestGetPurchaseList>(user->storeId, user->userId, user->userNo,
                                                                      user->PurchaseSyncDate));
        incremental.append(!user->PurchaseSyncDate.isEmpty());
    }
    OrvelServerInterface::requestSyncProduct(
        requests, [this, incremental, replyHandler, errorHandler](const QList<OrvelServerInterface::PurchaseListEntry> &entries) {
            // The flags were captured by value before the request went out, so they describe the
            // dates that were sent even if an account's PurchaseSyncDate has changed since. One
            // error in the list is enough to take the error branch, and then replyHandler does not
            // run.
            const CoreErrorList errors = ListSyncApplier(*this).applyPurchaseEntries(entries, incremental);
            if (!errors.isEmpty()) {
                if (errorHandler)
                    errorHandler(errors);
            } else if (replyHandler) {
                replyHandler();
            }
        });
}

void CoreDataManager::HidePurchaseListSyncToServer(const std::shared_ptr<CorePurchaseInfo> &purchase,
                                                   const PurchaseReplyHandler &replyHandler,
                                                   const CoreErrorHandler &errorHandler)
{
    // A null purchase ends here without either handler being called.
    if (!purchase)
        return;
    const CorePurchaseInfo &p = *purchase;
    const OrvelRequestHiddenProduct request(p.storeId, p.userNo, QStringLiteral("2"), QStringLiteral("0"),
                                            QString::number(p.purchaseListSeq), QString::number(p.productType),
                                            QString::number(p.productCode), p.sellerOrderCd,
                                            QString::number(p.saleType), p.ebookId);
    std::shared_ptr<PlatformError> failure;
    const std::shared_ptr<OrvelResponseHiddenProduct> reply = OrvelServerInterface::requestHiddenProduct(request, &failure);
    // A missing reply gives a null code, which fails the comparison below, so a failed request and
    // a refusal by the store share one error path.
    const QString code = reply ? ReplyValue::textValue(reply->dictionary().value(QStringLiteral("resultCode"))) : QString();
    if (code != QLatin1String("100")) {
        // A reply with another code, say "200", produces an error with that code and no platform
        // error; a missing reply produces an empty code together with failure.
        if (errorHandler)
            errorHandler(std::make_shared<CoreError>(code, reply ? nullptr : failure));
        return;
    }
    // Nothing local changes until the store has accepted the request. The block finishes before
    // mainSync returns, which is why it may capture by reference and why replyHandler finds the
    // list already rebuilt.
    Dispatch::mainSync([&] {
        m_PurchaseList_.remove(p.uniqueId);
        // Such a record is also held in the setEbookList of the record filed under its parentCode,
        // so taking it out of the map alone would leave it visible in its set.
        if (p.productType == 1) {
            if (const std::shared_ptr<CorePurchaseInfo> set = m_PurchaseList_.value(p.parentCode))
                set->setEbookList.removeIf([&p](const std::shared_ptr<CorePurchaseInfo> &volume) {
                    return volume->uniqueId == p.uniqueId;
                });
        }
        database().DeletePurchaseInfo(p);
        MakePurchaseList();
    });
    if (replyHandler)
        replyHandler(purchase);
}

void CoreDataManager::GetBookClubListSyncToServer(const VoidHandler &replyHandler, const CoreErrorHandler &errHandler)
{
    bookClubListSync(this, m_lifetime, replyHandler, errHandler);
}

// The manager may be destroyed while the request is under way, so self is touched only inside the
// mainSync blocks, after alive has been checked there. This holds as long as the manager is
// destroyed on the main thread.
void CoreDataManager::bookClubListSync(CoreDataManager *self, const std::weak_ptr<int> &alive,
                                       const VoidHandler &replyHandler, const CoreErrorHandler &errHandler)
{
    const auto fail = [&errHandler](const std::shared_ptr<CoreError> &error) {
        if (errHandler)
            errHandler(error);
    };
    // A copy rather than the shared record, so the request can read the account outside the main
    // thread while the lists change.
    std::optional<CoreUserInfo> account;
    bool gone = false;
    Dispatch::mainSync([&] {
        if (!(gone = alive.expired()))
            if (const std::shared_ptr<CoreUserInfo> store = self->m_UserList_.value(StoreAccountId);
                store && store->isRegistered)
                account = *store;
    });
    // A destroyed manager ends the run silently; neither handler is called.
    if (gone)
        return;
    if (!account) {
        fail(std::make_shared<CoreError>(QStringLiteral("등록되지 않거나 이용할 수 없는 사용자 입니다"), nullptr));
        return;
    }
    // Taken from the same copy whose date is sent, so the reply is applied in the mode it was
    // requested in.
    const bool incremental = !account->BookClubSyncDate.isEmpty();
    std::shared_ptr<OrvelResponseGetFlatRateList> answer;
    std::shared_ptr<PlatformError> failure;
    // Kept apart from failure because the error handler may be given a null error, which would
    // otherwise look like success.
    bool failed = false;
    OrvelServerInterface::requestSyncBookClubList(
        OrvelRequestGetFlatRateList(account->storeId, account->userId, account->userNo, 0, account->BookClubSyncDate),
        [&answer](const std::shared_ptr<OrvelResponseGetFlatRateList> &reply) { answer = reply; },
        [&failure, &failed](const std::shared_ptr<PlatformError> &error) {
            failure = error;
            failed = true;
        });
    if (failed) {
        fail(std::make_shared<CoreError>(LibraryAccounts::errorText(failure), failure));
        return;
    }
    if (!answer) {
        fail(std::make_shared<CoreError>(QStringLiteral("통신 오류가 발생 하였습니다."), nullptr));
        return;
    }
    std::shared_ptr<CoreError> applyFailure;
    Dispatch::mainSync([&] {
        // Checked a second time because the manager may have gone during the request.
        if (!(gone = alive.expired()))
            applyFailure = ListSyncApplier(*self).applyBookClubReply(*answer, incremental);
    });
    if (gone)
        return;
    if (applyFailure)
        fail(applyFailure);
    else if (replyHandler)
        replyHandler();
}

void CoreDataManager::GetBookClubListSyncToServerAsync(const VoidHandler &replyHandler,
                                                       const CoreErrorHandler &errHandler)
{
    // The capture is a weak pointer: a shared one would keep the lifetime token alive and the
    // expiry check could not fire.
    Dispatch::global([self = this, alive = std::weak_ptr<int>(m_lifetime), replyHandler, errHandler] {
        bookClubListSync(self, alive,
            [replyHandler] {
                // The wrapper itself is never empty, so the test for a handler has to be made
                // here, before posting to the main thread.
                if (replyHandler)
                    Dispatch::main(replyHandler);
            },
            [errHandler](const std::shared_ptr<CoreError> &error) {
                if (errHandler)
                    Dispatch::main([errHandler, error] { errHandler(error); });
            });
    });
}
