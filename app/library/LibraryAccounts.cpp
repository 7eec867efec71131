/*
 * Applies the store's sign-in and membership replies to the account objects held by the data
 * manager, and supplies the texts for coupon and request failures. A sign-in first fills the
 * account, then asks for the membership with the new member number, and saves the account last, so
 * the order of these steps matters.
 */
#include "LibraryAccounts.h"

#include "OrvelRequestBookClubUserInfo.h"
#include "OrvelResponseAuthService.h"
#include "OrvelResponseBookClubUserInfo.h"
#include "OrvelServerInterface.h"
#include "Dispatch.h"
#include "ReplyValue.h"

std::shared_ptr<PlatformError> LibraryAccounts::refreshMembership(const CoreUserInfo &account, bool clearWhenUnused)
{
    std::shared_ptr<PlatformError> failure;
    std::shared_ptr<OrvelResponseBookClubUserInfo> answer;
    // The handlers write to locals by reference and the result is read right after the call, so
    // the request has to finish before it returns.
    OrvelServerInterface::requestBookClubUserCheck(
        OrvelRequestBookClubUserInfo(account.userNo),
        [&answer](const std::shared_ptr<OrvelResponseBookClubUserInfo> &reply) { answer = reply; },
        [&failure](const std::shared_ptr<PlatformError> &error) {
            // An error reported as null still has to count as a failure, so an empty error takes
            // its place.
            failure = error ? error : std::make_shared<PlatformError>();
        });
    // A missing or unsuccessful answer without an error returns null too and leaves the account as
    // it was.
    if (failure || !answer || !answer->success())
        return failure;
    // The reply is applied on the GUI thread, which owns the accounts.
    Dispatch::mainSync([this, answer, clearWhenUnused] {
        const std::shared_ptr<CoreUserInfo> store = m_manager.m_UserList().value(CoreDataManager::StoreAccountId);
        // The account may have changed hands while the request ran, so an answer for another
        // member number is dropped.
        if (!store || store->userNo != answer->memNo())
            return;
        store->isBookClubUsed = answer->useYn() == QLatin1String("Y");
        if (store->isBookClubUsed) {
            store->BookClubEndDate = answer->ordEndDts();
            store->BookClubStartDate = answer->ordStrDts();
            store->BookClubGoodName = answer->goodName();
        } else if (clearWhenUnused) {
            store->BookClubEndDate = QStringLiteral("");
            store->BookClubStartDate = QStringLiteral("");
            store->BookClubGoodName = QStringLiteral("");
        }
        m_manager.refreshAccountDirectory();
    });
    return nullptr;
}

void LibraryAccounts::applySignIn(const std::shared_ptr<OrvelResponseAuthService> &reply,
                                  const CoreDataManager::AuthReplyHandler &replyHandler)
{
    if (!reply) {
        if (replyHandler)
            replyHandler(nullptr, QStringLiteral(""));
        return;
    }
    const QString message = ReplyValue::textValue(reply->fistLoginMsg());
    const std::shared_ptr<CoreUserInfo> account =
        m_manager.m_UserList().value(ReplyValue::textValue(reply->storeId()));
    // With no account for the reply's store, the handler gets a null account but still the store's
    // message.
    if (!account) {
        if (replyHandler)
            replyHandler(nullptr, message);
        return;
    }
    account->isRegistered = true;
    account->userId = ReplyValue::textValue(reply->userId());
    account->userNo = ReplyValue::textValue(reply->userNo());
    // The next synchronisations of both lists are full ones.
    account->PurchaseSyncDate = QStringLiteral("");
    account->BookClubSyncDate = QStringLiteral("");
    account->isBookClubUsed = false;
    m_manager.refreshAccountDirectory();
    // The membership is fetched before SaveUserInfo so that it is saved with the account. Its
    // error is ignored: the sign-in stands, with the membership left unused as set above.
    if (account->storeId == CoreDataManager::StoreAccountId)
        refreshMembership(*account, false);
    m_manager.SaveUserInfo(account);
    if (replyHandler)
        replyHandler(account, message);
}

QString LibraryAccounts::couponFailureText(const QString &resultCode)
{
    static const QMap<QString, QString> texts{
        {QStringLiteral("201"), QStringLiteral("쿠폰 등록 오류")},
        {QStringLiteral("202"), QStringLiteral("만료된 구폰 사용")},
        {QStringLiteral("203"), QStringLiteral("중복된 쿠폰 사용")},
        {QStringLiteral("204"), QStringLiteral("디바이스 인증 실패")},
        {QStringLiteral("205"), QStringLiteral("쿠폰 정보가 존재하지 않음")},
        {QStringLiteral("206"), QStringLiteral("디바이스 정보 업데이트 실패")},
    };
    // A code outside the table gets the general failure text: "204" finds its own entry, "207"
    // does not.
    return texts.value(resultCode, QStringLiteral("쿠폰 등록 실패"));
}

QString LibraryAccounts::errorText(const std::shared_ptr<PlatformError> &error)
{
    return error ? error->localizedDescription() : QString();
}
