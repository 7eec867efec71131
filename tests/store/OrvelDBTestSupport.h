#pragma once

#include "CoreDataManagerInterface.h"
#include "OrvelDB.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>

// The data manager as the application database sees it: a database folder
// of the test's own and the requests for a full purchase-list sync.
class TestDataManager : public CoreDataManagerInterface {
public:
    QString m_AppDataDBPath() const override { return databaseFolder; }
    QString m_AppDataThumbnailPath() const override { return databaseFolder + QStringLiteral("/../thumbnail"); }
    QString m_BookDataBasePath() const override { return QStringLiteral("/home/reader/Documents/PAXELeBook"); }
    QString m_BookDataPath() const override { return QStringLiteral("/media/books"); }
    CorePurchaseInfoMap &m_PurchaseList() override { return purchases; }
    CoreBookClubBookInfoMap &m_BookClubList() override { return clubTitles; }
    void needPurchaseListFullSync() override { ++fullSyncRequests; }
    bool SaveBookInfo(const std::shared_ptr<CoreBookInfo> &) override { return false; }

    QString databaseFolder;
    CorePurchaseInfoMap purchases;
    CoreBookClubBookInfoMap clubTitles;
    int fullSyncRequests = 0;
};

// A fresh database folder per test with the data manager registered; db()
// opens the application database in it.
class OrvelDBTest : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    OrvelDB &db();
    // Closes the database object and opens a new one on the same file.
    OrvelDB &reopen();
    QString databasePath() const;

    // Every row of a statement run on the open file, column name to text
    // (an invalid value for NULL).
    QList<QVariantMap> rowsOf(const QString &sql);
    // The first row of the table whose uniqueId is the given one; empty when none.
    QVariantMap rowOf(const QString &table, const QString &uniqueId);
    // "name type" of each column, the type in lower case, " not null" added
    // where the column refuses NULL.
    QStringList columnsOf(const QString &table);
    // Number of rows of the table.
    int countOf(const QString &table);
    // Runs statements on the open file; fails the test when they fail.
    void run(const QString &sql);

    TestDataManager manager;

private:
    std::unique_ptr<OrvelDB> m_db;
};
