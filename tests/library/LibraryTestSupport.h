#pragma once

#include "CoreDataManager.h"
#include "OrvelDB.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>

// A data manager over a fresh application folder, a fresh database and
// fresh user defaults for every test.
class DataManagerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    CoreDataManager &manager() { return CoreDataManager::sharedInstance(); }
    OrvelDB &db();
    // Forgets the manager and the database, as a new start of the application.
    void restart();
    // Rows written on the database's connection since it was opened.
    int totalChanges();
    // Runs statements on the open database; fails the test when they fail.
    void run(const QString &sql);
    int countOf(const QString &table, const QString &where = QString());

    static std::shared_ptr<CorePurchaseInfo> purchase(const QString &uniqueId, const QString &storeId = QStringLiteral("mivo_paxel"));
    static std::shared_ptr<CoreBookClubBookInfo> clubTitle(const QString &uniqueId);
    static std::shared_ptr<CoreBookInfo> book(const QString &uniqueId, const QString &shelfId,
                                              const QString &storeId = QStringLiteral("mivo_paxel"));
    // Makes the record a set root of the given product type.
    static void makeSet(CorePurchaseInfo &record, int productType);
    static std::shared_ptr<CoreUserInfo> account(const QString &storeId, const QString &userId, const QString &userNo);
};
