#pragma once

#include "CoreUserInfo.h"
#include "InstalledService.h"

#include <QString>

#include <optional>

// What the server interface reads of the data manager's accounts: the
// account stored under a store id, to label list replies with its user
// identifier. The data manager implements it and registers itself with
// setShared(). Blocking store calls ask from the thread they run
// on, so the answer is a copy and the lookup must be safe from any thread.
class OrvelAccountDirectory : public InstalledService<OrvelAccountDirectory> {
public:
    virtual ~OrvelAccountDirectory() = default;

    // The account under `storeId` (its entry in m_UserList), none when
    // there is no such account.
    virtual std::optional<CoreUserInfo> userInfoForStoreId(const QString &storeId) const = 0;
};
