#pragma once

#include "FakeStore.h"
#include "LibraryTestSupport.h"

#include <QJsonObject>

// A data manager test with the store on 127.0.0.1 and the account
// "mivo_paxel" signed in as reader01 / U-77.
class StoreDataManagerTest : public DataManagerTest {
protected:
    void SetUp() override;

    // Signs an account in locally (stored and counted).
    std::shared_ptr<CoreUserInfo> signIn(const QString &storeId, const QString &userId, const QString &userNo,
                                         const QString &purchaseSyncDate = QStringLiteral(""));
    // The requests the store received on a path.
    QList<FakeStore::Request> requestsTo(const QString &path) const;
    // The status codes of the annotation requests the store received: each
    // that of its annotation item, or the book's own for a fetch without items.
    QStringList sentStatuses() const;
    // Waits until the flag is set (the GUI thread keeps running).
    static bool waitFor(const bool &flag);
    // Forgets the engine's book registry and removes its database, so that
    // each test imports its books afresh.
    static void resetEngineRegistry();
    // Imports tests/fixtures/epub/<name> as the reader's own file and answers
    // its new record; null when the fixture is missing (or, failing the test,
    // when the import fails).
    std::shared_ptr<CoreBookInfo> importFixtureEpub(const QString &name);

    static inline const QString PurchaseListPath = QStringLiteral("/Service/Product/ProductService/GetPurchaseList");
    static inline const QString ScrapPath = QStringLiteral("/Service/Synchronization/SyncService/RequestScrapSync");
    static inline const QString MembershipPath = QStringLiteral("/digital/Order/BookClubUserInfo");

    FakeStore store;
};
