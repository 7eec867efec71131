#pragma once

#include "CoreBookInfo.h"
#include "CoreBookShelf.h"
#include "CoreDataManagerInterface.h"
#include "OrvelDBInterface.h"
#include "QtPrinters.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QString>
#include <QStringList>

// The data manager as the records see it, with the saves it was asked for.
class FakeDataManager : public CoreDataManagerInterface {
public:
    QString m_AppDataDBPath() const override { return QStringLiteral("/data/databases"); }
    QString m_AppDataThumbnailPath() const override { return thumbnailFolder; }
    QString m_BookDataBasePath() const override { return QStringLiteral("/docs/PAXELeBook"); }
    QString m_BookDataPath() const override { return QStringLiteral("/docs/PAXELeBook"); }
    CorePurchaseInfoMap &m_PurchaseList() override { return purchases; }
    CoreBookClubBookInfoMap &m_BookClubList() override { return clubTitles; }
    void needPurchaseListFullSync() override { ++fullSyncRequests; }
    bool SaveBookInfo(const std::shared_ptr<CoreBookInfo> &book) override;

    QString thumbnailFolder = QStringLiteral("/data/thumbnail");
    CorePurchaseInfoMap purchases;
    CoreBookClubBookInfoMap clubTitles;
    int fullSyncRequests = 0;
    // uniqueId and shelf id of every saved book, in order.
    QStringList savedBooks;
};

// The application database rows that records write.
class FakeDatabase : public OrvelDBInterface {
public:
    bool SavePurchaseInfo(CorePurchaseInfo &info) override;
    bool SaveBookShelfInfo(CoreBookShelf &shelf) override;

    bool answer = true;
    QStringList savedPurchases;
    QStringList savedShelves;
};

// Registers the doubles for the lifetime of a test fixture.
class ModelDoublesScope {
public:
    ModelDoublesScope();
    ~ModelDoublesScope();

    FakeDataManager manager;
    FakeDatabase database;
};

namespace ModelFixtures {
// The JSON array of tests/fixtures/model/<name>.
QJsonArray load(const QString &name);
// A date as the fixtures write it: null when absent, "distantPast", or
// "yyyy-MM-dd HH:mm:ss" in local time.
QJsonValue dateValue(const QDateTime &date);
// A text as the fixtures write it: null when absent.
QJsonValue textValue(const QString &text);
} // namespace ModelFixtures
