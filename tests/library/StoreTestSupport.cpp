/*
 * Gives store tests a loaded library that talks to a fake store, and helpers to inspect what was
 * sent to it. SetUp redirects the server addresses before the library is loaded; a test then signs
 * in, acts, waits on a flag and reads back the recorded requests. The engine's registry and the
 * import of a fixture EPUB are handled here as well, for tests that need a real book.
 */
#include "StoreTestSupport.h"

#include "JOVUtil.h"
#include "OrvelServerConnection.h"
#include "SQLManager.h"
#include "TQDatabaseFiles.h"
#include "TestEnvironment.h"
#include "UserBookInstallManager.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonValue>
#include <QTest>
#include <QUrl>

void StoreDataManagerTest::SetUp()
{
    DataManagerTest::SetUp();
    // Both server addresses are replaced before the manager loads anything, so no request of a
    // test can go to the configured servers.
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
    // An account already loaded is changed in place, so that others holding the same record see
    // the sign-in too.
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

namespace {

// The deepest "statusCd" in a request body.
QString deepestStatus(const QJsonValue &value, int depth, int *foundDepth)
{
    QString status;
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        // The depth must be strictly greater, so the first of several codes at one level wins.
        // With a code at the top and another in an item of an array, the depths are 0 and 2, and
        // the item's code is answered.
        if (object.contains(QStringLiteral("statusCd")) && depth > *foundDepth) {
            status = object[QStringLiteral("statusCd")].toString();
            *foundDepth = depth;
        }
        for (auto it = object.begin(); it != object.end(); ++it) {
            const QString inner = deepestStatus(it.value(), depth + 1, foundDepth);
            // A null answer means that nothing deeper was found in that branch, so the code found
            // so far stands.
            if (!inner.isNull())
                status = inner;
        }
    } else if (value.isArray()) {
        for (const QJsonValue &element : value.toArray()) {
            const QString inner = deepestStatus(element, depth + 1, foundDepth);
            if (!inner.isNull())
                status = inner;
        }
    }
    return status;
}

} // namespace

QStringList StoreDataManagerTest::sentStatuses() const
{
    QStringList statuses;
    for (const FakeStore::Request &request : requestsTo(ScrapPath)) {
        // Starts below zero so that a code at the top level, depth 0, still counts. It is set anew
        // for each request.
        int depth = -1;
        statuses.append(deepestStatus(QJsonValue(request.json()), 0, &depth));
    }
    return statuses;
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
    // The flag is taken by reference, so the caller's variable must outlive the wait; after ten
    // seconds the answer is false.
    return QTest::qWaitFor([&flag] { return flag; }, 10000);
}

void StoreDataManagerTest::resetEngineRegistry()
{
    // The importer and the registry manager are dropped before the database file, so that neither
    // goes on using a removed file.
    UserBookInstallManager::resetSharedInstanceForTests();
    SQLManager::resetSharedManagerForTests();
    TQDatabaseFiles::remove(QDir(JOVUtil::dbDirectory()).filePath(QStringLiteral("kavoengine.db")));
}

std::shared_ptr<CoreBookInfo> StoreDataManagerTest::importFixtureEpub(const QString &name)
{
    const QString path = TestEnvironment::fixturesPath() + QStringLiteral("/epub/") + name;
    if (!QFileInfo::exists(path))
        return nullptr;
    // The import answers only whether it worked, so the new record is found as the one whose id
    // was not there before.
    const QStringList before = manager().m_BookList().keys();
    EXPECT_TRUE(UserBookInstallManager::sharedInstance().addUserEpubFile(QUrl::fromLocalFile(path))) << name.toStdString();
    for (const auto &book : manager().m_BookList())
        if (!before.contains(book->uniqueId))
            return book;
    ADD_FAILURE() << "no record for the imported book " << name.toStdString();
    return nullptr;
}
