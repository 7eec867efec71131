// The data manager's accounts: the store accounts it keeps, sign-in and sign-out, vouchers, coupons and book-club use.
#include "CoreDataManager.h"

#include "Dispatch.h"
#include "LibraryAccounts.h"
#include "OrvelDB.h"
#include "OrvelDeviceDelete.h"
#include "OrvelReqBookClubCPInsert.h"
#include "OrvelRequestCouponCheck.h"
#include "OrvelRequestSetFlatRateEBook.h"
#include "OrvelRequestUserDeviceAuth.h"
#include "OrvelRequestUserOneTimeAuth.h"
#include "OrvelResBookClubCPInsert.h"
#include "OrvelResponseAuthService.h"
#include "OrvelResponseCouponCheck.h"
#include "OrvelResponseSetFlatRateEBook.h"
#include "OrvelServerInterface.h"
#include "ReplyValue.h"

#include <QMutexLocker>
#include <QSet>

#include <algorithm>

// ---- Accounts ------------------------------------------------------------

void CoreDataManager::recountRegisteredUsers()
{
    // Counts from scratch instead of stepping a counter, so calling it twice, or after a change
    // that touched no account, gives the same number.
    m_nRegisterUsers = int(std::count_if(m_UserList_.cbegin(), m_UserList_.cend(),
                                         [](const std::shared_ptr<CoreUserInfo> &user) { return user->isRegistered; }));
}

// The recount and the refresh of the copies come before the check, so fields a caller changed in
// place on a held account are published even when the save is then turned down. A null user, or
// one whose store is not in m_UserList_, writes no row and gives false.
bool CoreDataManager::SaveUserInfo(const std::shared_ptr<CoreUserInfo> &user)
{
    recountRegisteredUsers();
    refreshAccountDirectory();
    if (!user || !m_UserList_.contains(user->storeId))
        return false;
    return database().SaveUserInfo(*user);
}

// Clears the account in memory first, then sweeps the rows that belong to it, and ends with the
// sign-out row. The result is that of SignOut alone: a row the sweep could not delete does not
// change it, and the memory stays cleared if the database fails.
bool CoreDataManager::LogOut(const QString &storeId)
{
    const auto found = m_UserList_.constFind(storeId);
    if (found == m_UserList_.cend())
        return false;
    CoreUserInfo &user = **found;
    user.isRegistered = false;
    user.isBookClubUsed = false;
    // storeId is left out of this list on purpose: it is the key in m_UserList_, the sweep below
    // compares against it, and UnRegisterUserSyncToServer passes in this same account's own
    // storeId by reference.
    for (QString *text : {&user.userId, &user.userNo, &user.PurchaseSyncDate, &user.BookClubEndDate,
                          &user.BookClubGoodName, &user.BookClubStartDate, &user.BookClubSyncDate})
        *text = QStringLiteral("");
    // Signing out an account that was not signed in must not lower the count.
    recountRegisteredUsers();
    refreshAccountDirectory();

    // The account's annotations and reading settings must not reappear for
    // the next account that opens the same title. They outlive a book the
    // reader removed from the library, so every title the account bought or
    // chose is swept, not only the installed ones.
    OrvelDB &db = database();
    // Two sets because the rows are keyed differently: annotations by ebookId, reading settings by
    // uniqueId. A title that is both bought and installed turns up more than once, and the sets
    // reduce it to one delete each.
    QSet<QString> ebookIds;
    QSet<QString> uniqueIds;
    const auto take = [&](const CorePurchaseInfo &record) {
        // Each volume is tested by its own storeId too, so a set that mixes stores loses just the
        // rows of the store signing out.
        if (record.storeId != storeId)
            return;
        if (!record.ebookId.isEmpty())
            ebookIds.insert(record.ebookId);
        if (!record.uniqueId.isEmpty())
            uniqueIds.insert(record.uniqueId);
    };
    // Installed volumes have their own entries in m_BookList_, so this pass needs no walk through
    // setEbookList. Purchases and club titles do get that walk, to reach volumes held by their
    // set.
    for (const std::shared_ptr<CoreBookInfo> &book : std::as_const(m_BookList_))
        take(*book);
    const auto takeWithVolumes = [&](const CorePurchaseInfo &record) {
        take(record);
        for (const std::shared_ptr<CorePurchaseInfo> &volume : record.setEbookList) {
            if (volume)
                take(*volume);
        }
    };
    for (const std::shared_ptr<CorePurchaseInfo> &purchase : std::as_const(m_PurchaseList_))
        takeWithVolumes(*purchase);
    for (const std::shared_ptr<CoreBookClubBookInfo> &title : std::as_const(m_BookClubList_))
        takeWithVolumes(*title);
    for (const QString &ebookId : std::as_const(ebookIds))
        db.DeleteBookAnnotationById(ebookId);
    for (const QString &uniqueId : std::as_const(uniqueIds))
        db.DeleteBookConfig(uniqueId);
    // The remembered set ids may name sets of the account that just left, so all three are emptied
    // before the sign-out is written.
    m_currentBookViewSetId.clear();
    m_currentPurchaseViewSetId.clear();
    m_currentBookClubViewSetId.clear();
    return db.SignOut(storeId);
}

// Answers from the copies made by refreshAccountDirectory, not from m_UserList_, and returns a
// value. The caller can keep it without the lock, but it shows the state at the last refresh and
// changes made to it reach nobody else.
std::optional<CoreUserInfo> CoreDataManager::userInfoForStoreId(const QString &storeId) const
{
    const QMutexLocker locker(&m_accountLock);
    const auto found = m_accountCopies.constFind(storeId);
    return found == m_accountCopies.cend() ? std::nullopt : std::optional<CoreUserInfo>(*found);
}

// Call this after every change to a held account; until then userInfoForStoreId hands out the old
// values.
void CoreDataManager::refreshAccountDirectory()
{
    // The copies are made before the lock is taken, so a reader waits for no more than the swap.
    // The map is also declared before the locker, so the old copies it holds after the swap are
    // freed once the lock is released.
    QMap<QString, CoreUserInfo> copies;
    for (auto it = m_UserList_.cbegin(); it != m_UserList_.cend(); ++it)
        copies.insert(it.key(), *it.value());
    const QMutexLocker locker(&m_accountLock);
    m_accountCopies.swap(copies);
}

// ---- Accounts at the store -------------------------------------------------------

void CoreDataManager::IsRegisterUserDeviceCheckSyncToServer(const VoidHandler &replyHandler,
                                                            const ErrorListHandler &)
{
    // The step reports no error of its own: a failed refresh changes nothing.
    const std::shared_ptr<CoreUserInfo> store = m_UserList_.value(StoreAccountId);
    // Passes a copy, so the refresh works from fixed values even if the held account changes
    // meanwhile. The returned error is dropped, and the reply handler below runs whether or not a
    // refresh took place.
    if (store && store->isRegistered)
        LibraryAccounts(*this).refreshMembership(CoreUserInfo(*store), false);
    if (replyHandler)
        replyHandler();
}

void CoreDataManager::RegisterUserSyncToServerAuthNo(const QString &authNo, const AuthReplyHandler &replyHandler,
                                                     const PlatformErrorHandler &errorHandler)
{
    // The reply handler holds a bare this, so the manager has to outlive the request. Both ways of
    // signing in end in applySignIn, which is the place to change what a successful sign-in does.
    OrvelServerInterface::requestAuth(
        OrvelRequestUserOneTimeAuth(authNo),
        [this, replyHandler](const std::shared_ptr<OrvelResponseAuthService> &reply) {
            LibraryAccounts(*this).applySignIn(reply, replyHandler);
        },
        errorHandler);
}

void CoreDataManager::RegisterUserSyncToServer(const QString &userId, const QString &password, const QString &storeId,
                                               const AuthReplyHandler &replyHandler,
                                               const PlatformErrorHandler &errorHandler)
{
    // The password lives only in the request, which is read before this returns.
    OrvelServerInterface::requestAuth(
        OrvelRequestUserDeviceAuth(storeId, userId, password),
        [this, replyHandler](const std::shared_ptr<OrvelResponseAuthService> &reply) {
            LibraryAccounts(*this).applySignIn(reply, replyHandler);
        },
        errorHandler);
}

void CoreDataManager::UnRegisterUserSyncToServer(const QString &userId, const QString &storeId,
                                                 const QString &deviceName, const QString &deviceType,
                                                 const QString &deviceId, const UserReplyHandler &replyHandler,
                                                 const CoreErrorHandler &errorHandler)
{
    // The shared pointer is captured by the reply handler and keeps the account alive until the
    // store answers. For a store with no account, neither handler runs.
    const std::shared_ptr<CoreUserInfo> account = m_UserList_.value(storeId);
    if (!account)
        return;
    // The request takes userNo from the account, so it has to be built before LogOut empties that
    // field.
    OrvelServerInterface::requestDeleteDevice(
        OrvelDeviceDelete(storeId, userId, account->userNo, deviceType, deviceId, deviceName),
        [this, account, replyHandler](const std::shared_ptr<OrvelResponse> &) {
            // Signing out waits for the store's answer. If the device could not be removed there,
            // the account stays signed in here and its annotations are kept.
            LogOut(account->storeId);
            database().SaveUserInfo(*account);
            // The handler receives the account as LogOut left it, with userId and userNo already
            // empty. A caller that wants to show who signed out must keep the name beforehand.
            if (replyHandler)
                replyHandler(account);
        },
        [errorHandler](const std::shared_ptr<PlatformError> &error) {
            if (errorHandler)
                errorHandler(std::make_shared<CoreError>(QStringLiteral("InvalidDeleteDevice"), error));
        });
}

void CoreDataManager::PAXELVoucherRegist(const std::shared_ptr<CoreUserInfo> &account, const QString &voucherNo,
                                         const UserReplyHandler &replyHandler, const CoreErrorHandler &errorHandler)
{
    if (!account)
        return;
    std::shared_ptr<OrvelResBookClubCPInsert> answer;
    std::shared_ptr<PlatformError> failure;
    // A separate flag, because the error pointer may itself be null and could not then tell a
    // failure from success.
    bool failed = false;
    // The handlers write to local variables by reference and the result is read right after the
    // call, so this depends on the request finishing before it returns. The coupon and flat-rate
    // requests below work the same way.
    OrvelServerInterface::requestBookClubCheck(
        OrvelReqBookClubCPInsert(account->userNo, voucherNo),
        [&answer](const std::shared_ptr<OrvelResBookClubCPInsert> &reply) { answer = reply; },
        [&failure, &failed](const std::shared_ptr<PlatformError> &error) {
            failure = error;
            failed = true;
        });
    if (failed) {
        // Prefers the description carried by the error; the fixed text stands in when there is no
        // error object or its description is empty.
        QString text = failure ? failure->userInfo().value(PlatformError::LocalizedDescriptionKey).toString() : QString();
        if (text.isEmpty())
            text = QStringLiteral("이용권 번호 등록 중 오류가 발생하였습니다. 고객센터로 문의해 주세요. ");
        if (errorHandler)
            errorHandler(std::make_shared<CoreError>(text, failure));
        return;
    }
    // "result" read as the transport read it: JSON true and "true" alike.
    if (!answer || !ReplyValue::boolValue(answer->result())) {
        if (errorHandler)
            errorHandler(std::make_shared<CoreError>(answer ? ReplyValue::textValue(answer->resultMsg()) : QString(),
                                                     nullptr));
        return;
    }
    if (account->storeId != StoreAccountId)
        return;
    // The membership is refreshed before the reply handler runs. An error from the refresh is
    // dropped, since the store has accepted the voucher by then.
    LibraryAccounts(*this).refreshMembership(CoreUserInfo(*account), false);
    if (replyHandler)
        replyHandler(account);
}

void CoreDataManager::OrvelCouponRegist(const std::shared_ptr<CoreUserInfo> &account, const QString &couponNo,
                                        const UserReplyHandler &replyHandler, const CoreErrorHandler &errorHandler)
{
    if (!account)
        return;
    std::shared_ptr<OrvelResponseCouponCheck> answer;
    std::shared_ptr<PlatformError> failure;
    bool failed = false;
    OrvelServerInterface::requestOrvelCouponCheck(
        OrvelRequestCouponCheck(account->storeId, account->userId, account->userNo, couponNo),
        [&answer](const std::shared_ptr<OrvelResponseCouponCheck> &reply) { answer = reply; },
        [&failure, &failed](const std::shared_ptr<PlatformError> &error) {
            failure = error;
            failed = true;
        });
    if (failed) {
        if (errorHandler)
            errorHandler(std::make_shared<CoreError>(LibraryAccounts::errorText(failure), failure));
        return;
    }
    const QString code =
        answer ? ReplyValue::textValue(answer->dictionary().value(QStringLiteral("resultCode"))) : QString();
    // "100" is the one code taken as success. A missing reply gives an empty code, which falls
    // through to couponFailureText along with every other code.
    if (code == QLatin1String("100")) {
        if (replyHandler)
            replyHandler(account);
        return;
    }
    if (errorHandler)
        errorHandler(std::make_shared<CoreError>(LibraryAccounts::couponFailureText(code), nullptr));
}

void CoreDataManager::CheckBookClubUse(const std::shared_ptr<CoreUserInfo> &account,
                                       const UserReplyHandler &replyHandler, const CoreErrorHandler &errorHandler)
{
    if (!account)
        return;
    // Checked before any request goes out: book-club membership belongs to the StoreAccountId
    // account alone.
    if (account->storeId != StoreAccountId) {
        if (errorHandler)
            errorHandler(std::make_shared<CoreError>(QStringLiteral("서비스 서점사 계정이 아닙니다."), nullptr));
        return;
    }
    // Here the refresh is the whole purpose of the call, so its error reaches the caller, unlike
    // in the voucher and device checks.
    const std::shared_ptr<PlatformError> failure = LibraryAccounts(*this).refreshMembership(CoreUserInfo(*account), true);
    if (failure) {
        if (errorHandler)
            errorHandler(std::make_shared<CoreError>(LibraryAccounts::errorText(failure), nullptr));
        return;
    }
    if (replyHandler)
        replyHandler(account);
}

void CoreDataManager::SetFlatRateBook(const std::shared_ptr<CoreUserInfo> &account, qint64 ebookCode, bool selected,
                                      const BookClubReplyHandler &replyHandler, const CoreErrorHandler &errorHandler)
{
    if (!account)
        return;
    std::shared_ptr<OrvelResponseSetFlatRateEBook> answer;
    std::shared_ptr<PlatformError> failure;
    bool failed = false;
    OrvelServerInterface::requestSetFlatRateEBookSelect(
        OrvelRequestSetFlatRateEBook(account->storeId, account->userNo, ebookCode, selected),
        [&answer](const std::shared_ptr<OrvelResponseSetFlatRateEBook> &reply) { answer = reply; },
        [&failure, &failed](const std::shared_ptr<PlatformError> &error) {
            failure = error;
            failed = true;
        });
    const auto fail = [&errorHandler](const QString &text, const std::shared_ptr<PlatformError> &error) {
        if (errorHandler)
            errorHandler(std::make_shared<CoreError>(text, error));
    };
    if (failed || !answer) {
        fail(LibraryAccounts::errorText(failure), failure);
        return;
    }
    // An answer without any title is a refusal, and the store's own message gives the reason.
    if (answer->ebookList().isEmpty()) {
        fail(answer->resultMessage(), nullptr);
        return;
    }
    const std::shared_ptr<CoreBookClubBookInfo> &first = answer->ebookList().constFirst();
    if (!first) {
        fail(QStringLiteral("[02] 선택한 도서가 없습니다."), nullptr);
        return;
    }
    std::shared_ptr<CoreBookClubBookInfo> stored;
    // The club list and its database row are changed on the main thread. The lambda may capture
    // locals by reference because mainSync returns after it has run; the handlers are called
    // afterwards, outside it.
    Dispatch::mainSync([&] {
        stored = m_BookClubList_.value(first->uniqueId);
        if (!stored)
            return;
        // Updates the record already held instead of replacing it, so the arrays built by
        // MakeBookClubList, which share the pointer, see the new selection without a rebuild.
        stored->UpdateSelectInfo(*first);
        database().SaveBookClubInfo(*stored);
    });
    if (!stored) {
        // The two numbers tell the cases apart: [02] is an empty entry in the store's answer, [01]
        // a title the store named that the local club list does not hold.
        fail(QStringLiteral("[01] 선택한 도서가 없습니다."), nullptr);
        return;
    }
    if (replyHandler)
        replyHandler(stored);
}
