#pragma once

#include "CoreDataManager.h"

class OrvelResponseAuthService;

// The data manager's exchanges with the store about accounts: sign-in,
// sign-out, book-club membership, vouchers, coupons and title selection.
// CoreDataManager's public operations call these.
class LibraryAccounts {
public:
    explicit LibraryAccounts(CoreDataManager &manager) : m_manager(manager) {}

    // Asks the store for the account's book-club membership and writes the
    // answer into the store account; `clearWhenUnused` empties the period
    // and product name of a membership not in use. The request's error,
    // none when the store answered.
    std::shared_ptr<PlatformError> refreshMembership(const CoreUserInfo &account, bool clearWhenUnused);
    // Applies a sign-in reply and calls the reply block.
    void applySignIn(const std::shared_ptr<OrvelResponseAuthService> &reply,
                     const CoreDataManager::AuthReplyHandler &replyHandler);

    // The text shown for a coupon registration's result code.
    static QString couponFailureText(const QString &resultCode);
    // The text of a request error as the account operations report it.
    static QString errorText(const std::shared_ptr<PlatformError> &error);

private:
    CoreDataManager &m_manager;
};
