/*
 * Gives library screen tests a signed-in session and builders for book records, so that a screen
 * can be fed with books the database already knows. A derived fixture runs its own setup after
 * this one, because the sign-in and the default store reply are put in place here. The builders
 * write through the manager, while the checks read the database and the requests sent to the
 * store.
 */
#pragma once

#include "CoreBookInfo.h"
#include "StoreTestSupport.h"

#include <QJsonArray>

// Library screen tests against the real data manager and the fake store,
// which answers the reading-state call with an empty list unless told otherwise.
class LibraryScreenStoreTest : public StoreDataManagerTest {
protected:
    static inline const QString StatePath = QStringLiteral("/Service/Synchronization/SyncService/RequestSelectedEbookSync");

    void SetUp() override
    {
        StoreDataManagerTest::SetUp();
        signIn(QStringLiteral("mivo_paxel"), QStringLiteral("reader01"), QStringLiteral("U-77"));
        store.setReply(StatePath, FakeStore::Reply::json(R"J({"resultCode":"100","syncEbookList":[]})J"));
    }

    std::shared_ptr<CoreBookInfo> saved(const QString &id)
    {
        auto record = book(id, manager().GetDefaultBookShlef()->bookshelfId);
        record->userId = QStringLiteral("reader01");
        record->title = QStringLiteral("Title ") + id;
        EXPECT_TRUE(manager().SaveBookInfo(record));
        return record;
    }
    std::shared_ptr<CoreBookInfo> imported(const QString &id)
    {
        auto record = saved(id);
        record->storeId = QStringLiteral("user");
        record->saleType = 4;
        EXPECT_TRUE(manager().SaveBookInfo(record));
        return record;
    }
    // Only the volumes are saved; the set record itself is returned unsaved. `setOf("s", 2)` holds
    // the volumes "s-0" and "s-1".
    std::shared_ptr<CoreBookInfo> setOf(const QString &id, int volumes)
    {
        auto root = book(id, manager().GetDefaultBookShlef()->bookshelfId);
        makeSet(*root, 1);
        root->ebookId.clear();
        root->title = QStringLiteral("Set ") + id;
        for (int i = 0; i < volumes; ++i)
            root->setEbookList.append(saved(id + QStringLiteral("-%1").arg(i)));
        return root;
    }
    // The record as stored in the database.
    std::shared_ptr<CoreBookInfo> stored(const QString &id)
    {
        const auto list = db().LoadBookInfo();
        if (!list)
            return nullptr;
        for (const auto &record : *list)
            if (record->uniqueId == id)
                return record;
        return nullptr;
    }
    // Gives one code per request, read from the first entry of its list. A request with an empty
    // list still adds an empty string, so positions match the requests.
    QStringList sentStatusCodes()
    {
        QStringList codes;
        for (const FakeStore::Request &request : requestsTo(StatePath))
            codes << request.json()[QStringLiteral("syncEbookList")].toArray().first().toObject()[QStringLiteral("statusCd")].toString();
        return codes;
    }
};
