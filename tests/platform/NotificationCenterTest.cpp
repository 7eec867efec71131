/*
 * Checks how the shared notification center registers, filters, delivers and removes observers. An
 * observer is known by its address alone, so plain local integers serve as observers and senders.
 * The center outlives each test while the handlers refer to local variables, so every test has to
 * leave it without its own observations. Several cases remove observers at awkward moments: during
 * a post, or while another one is being removed.
 */
#include "NotificationCenter.h"

#include <QElapsedTimer>
#include <QObject>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kName = QStringLiteral("TestNotification");

TEST(NotificationCenter, DeliversInOrderAndFiltersBySender)
{
    auto &center = NotificationCenter::defaultCenter();
    // The values are not read; the variables just lend distinct addresses.
    int senderA = 0, senderB = 0, observer = 0;
    QStringList seen;
    center.addObserver(&observer, kName, nullptr, [&](const Notification &) { seen << "any"; });
    center.addObserver(&observer, kName, &senderA, [&](const Notification &) { seen << "fromA"; });
    // An empty name matches every notification, and a null sender every sender.
    center.addObserver(&observer, QString(), nullptr, [&](const Notification &n) { seen << "all:" + n.name; });

    center.postNotificationName(kName, &senderA);
    center.postNotificationName(kName, &senderB);
    // The post from senderA reaches all three handlers in the order they were added; the one from
    // senderB skips "fromA".
    EXPECT_EQ(seen, (QStringList{"any", "fromA", "all:" + kName, "any", "all:" + kName}));

    // One call drops all the observations of this observer, including the one without a name.
    center.removeObserver(&observer);
    seen.clear();
    center.postNotificationName(kName, &senderA);
    EXPECT_TRUE(seen.isEmpty());
}

TEST(NotificationCenter, DestroyedObserverIsRemoved)
{
    auto &center = NotificationCenter::defaultCenter();
    // Compared with a count taken beforehand, since the center is shared and need not be empty.
    const int before = center.observationCount();
    int calls = 0;
    {
        // A QObject observer needs no explicit removal: its destruction ends the observation, so
        // the second post doesn't raise the count.
        QObject observer;
        center.addObserver(&observer, kName, nullptr, [&](const Notification &) { ++calls; });
        center.postNotificationName(kName);
    }
    center.postNotificationName(kName);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(center.observationCount(), before);
}

TEST(NotificationCenter, HandlerMayRemoveALaterObserver)
{
    auto &center = NotificationCenter::defaultCenter();
    int first = 0, second = 0;
    bool secondCalled = false;
    // Runs in the middle of the post, while the second observation is still to come. Delivery must
    // notice the removal, because that observer may already be gone.
    center.addObserver(&first, kName, nullptr, [&](const Notification &) { center.removeObserver(&second); });
    center.addObserver(&second, kName, nullptr, [&](const Notification &) { secondCalled = true; });
    center.postNotificationName(kName);
    EXPECT_FALSE(secondCalled);
    center.removeObserver(&first);
}

// Removes its own observations when it goes, as observers do.
struct SelfRemovingObserver {
    ~SelfRemovingObserver() { NotificationCenter::defaultCenter().removeObserver(this); }
};

TEST(NotificationCenter, RemovedHandlerMayOwnAnObserverThatRemovesItself)
{
    auto &center = NotificationCenter::defaultCenter();
    const int before = center.observationCount();
    int owner = 0;
    {
        auto held = std::make_shared<SelfRemovingObserver>();
        center.addObserver(held.get(), kName, nullptr, [](const Notification &) {});
        // The handler's copy of the pointer is the last one once the block ends, so the observer
        // lives exactly as long as the handler.
        center.addObserver(&owner, kName, nullptr, [held](const Notification &) {});
    }
    // The last reference goes with the removed handler.
    center.removeObserver(&owner);
    EXPECT_EQ(center.observationCount(), before);
}

TEST(NotificationCenter, CarriesASharedObject)
{
    auto &center = NotificationCenter::defaultCenter();
    auto book = std::make_shared<QString>(QStringLiteral("book"));
    int observer = 0;
    std::shared_ptr<QString> received;
    // The filter is the raw address while the post passes the shared pointer, so the center has to
    // match the two. The handler gets back a shared pointer and can keep the object alive.
    center.addObserver(&observer, kName, book.get(),
                       [&](const Notification &n) { received = n.objectAs<std::shared_ptr<QString>>(); });
    center.postNotificationName(kName, book);
    EXPECT_EQ(received, book);
    center.removeObserver(&observer);
}

TEST(NotificationCenter, APostToManyObserversTakesLinearTime)
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    const int observers = 50000;
    int calls = 0;
    int owner = 0;
    // All belong to one observer, so a single call removes them at the end.
    for (int i = 0; i < observers; ++i)
        center.addObserver(&owner, QStringLiteral("Many"), nullptr, [&calls](const Notification &) { ++calls; });
    QElapsedTimer clock;
    clock.start();
    center.postNotificationName(QStringLiteral("Many"));
    // Checking each observation against all the others would take seconds.
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(calls, observers);
    center.removeObserver(&owner);
}

} // namespace
