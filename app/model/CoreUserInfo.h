#pragma once

#include <QString>

// One store account. An empty text means the value is absent; the account
// is signed in while userNo is not empty. The book-club fields are not
// stored: the start-up account step fills them from the store.
class CoreUserInfo {
public:
    QString storeId;
    QString userId;
    QString userNo;
    // Last synchronisation dates as the store sent them; empty asks for a
    // full synchronisation.
    QString PurchaseSyncDate;
    QString BookClubSyncDate;
    bool isRegistered = false;
    bool isBookClubUsed = false;
    QString BookClubStartDate;
    QString BookClubEndDate;
    QString BookClubGoodName;
};
