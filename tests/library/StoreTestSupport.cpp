#include "StoreTestSupport.h"

#include "JOVUtil.h"
#include "OrvelServerConnection.h"
#include "SQLManager.h"
#include "TQDatabaseFiles.h"
#include "TestEnvironment.h"
#include "UserBookInstallManager.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QUrl>

void StoreDataManagerTest::SetUp()
{
    DataManagerTest::SetUp();
    store.overrideInfoKey(OrvelServerConnection::PlatformAPIServerKey);
    store.overrideInfoKey(OrvelServerConnection::StoreAPIServerKey);
    manager().LoadUserList();
    manager().LoadDataAsync(nullptr);
}

std::shared_ptr<CoreUserInfo> StoreDataManagerTest::signIn(const QString &storeId, const QString &userId,
                                                           const QString &userNo, const QString &purchaseSyncDate)
{
    CoreDataManager &m = manager();
    std::shared_ptr<CoreUserInfo> user = m.m_UserList().value(storeId);
    if (!user) {
        user = account(storeId, userId, userNo);
        m.m_UserList().insert(storeId, user);
    }
    user->userId = userId;
    user->userNo = userNo;
    user->PurchaseSyncDate = purchaseSyncDate;
    user->isRegistered = true;
    EXPECT_TRUE(m.SaveUserInfo(user));
    return user;
}

QList<FakeStore::Request> StoreDataManagerTest::requestsTo(const QString &path) const
{
    QList<FakeStore::Request> found;
    for (const FakeStore::Request &request : store.requests()) {
        if (request.path == path.toUtf8())
            found.append(request);
    }
    return found;
}

bool StoreDataManagerTest::waitFor(const bool &flag)
{
    return QTest::qWaitFor([&flag] { return flag; }, 10000);
}

void StoreDataManagerTest::resetEngineRegistry()
{
    UserBookInstallManager::resetSharedInstanceForTests();
    SQLManager::resetSharedManagerForTests();
    TQDatabaseFiles::remove(QDir(JOVUtil::dbDirectory()).filePath(QStringLiteral("kavoengine.db")));
}

std::shared_ptr<CoreBookInfo> StoreDataManagerTest::importFixtureEpub(const QString &name)
{
    const QString path = TestEnvironment::fixturesPath() + QStringLiteral("/epub/") + name;
    if (!QFileInfo::exists(path))
        return nullptr;
    const QStringList before = manager().m_BookList().keys();
    EXPECT_TRUE(UserBookInstallManager::sharedInstance().addUserEpubFile(QUrl::fromLocalFile(path))) << name.toStdString();
    for (const auto &book : manager().m_BookList())
        if (!before.contains(book->uniqueId))
            return book;
    ADD_FAILURE() << "no record for the imported book " << name.toStdString();
    return nullptr;
}
