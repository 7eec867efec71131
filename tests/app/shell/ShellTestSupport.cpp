/*
 * Sets up what the shell tests share, in order: the base data manager, the reachability override,
 * the store account and a shown window. Teardown starts with the window and ends with the base.
 */
#include "ShellTestSupport.h"

#include "NetworkReachability.h"

#include <QCoreApplication>
#include <QTest>

void ShellTest::SetUp()
{
    StoreDataManagerTest::SetUp();
    NetworkReachability::setOverride(true);
    if (!manager().m_UserList().contains(CoreDataManager::StoreAccountId)) {
        auto user = account(CoreDataManager::StoreAccountId, QStringLiteral(""), QStringLiteral(""));
        manager().m_UserList().insert(user->storeId, user);
        manager().SaveUserInfo(user);
    }
    window = std::make_unique<QWidget>();
    window->resize(1000, 700);
    window->show();
}

void ShellTest::TearDown()
{
    window.reset();
    NetworkReachability::setOverride(std::nullopt);
    StoreDataManagerTest::TearDown();
}

void ShellTest::settle()
{
    // Handling one event may post another, so three rounds let short chains of queued work run
    // out.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}
