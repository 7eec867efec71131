/*
 * Checks the order and the thread in which dispatched work runs. Work for the main thread needs
 * its event loop, which qWaitFor turns while it waits; blocking the test thread instead would
 * leave that work undone. The blocks capture local variables by reference, so each test waits for
 * them before it returns.
 */
#include "Dispatch.h"

#include <QMutex>
#include <QStringList>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace {

TEST(Dispatch, MainQueueRunsLaterAndInOrder)
{
    QStringList order;
    Dispatch::main([&] { order << "first"; });
    Dispatch::main([&] { order << "second"; });
    order << "caller";
    EXPECT_TRUE(QTest::qWaitFor([&] { return order.size() == 3; }, 2000));
    EXPECT_EQ(order, (QStringList{"caller", "first", "second"}));
}

TEST(Dispatch, DelayedWorkRunsByItsTime)
{
    QStringList order;
    // The later one is queued first, so the result can't come from the order of the calls.
    Dispatch::after(0.15, [&] { order << "late"; });
    Dispatch::after(0.05, [&] { order << "early"; });
    Dispatch::main([&] { order << "queued"; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return order.size() == 3; }, 3000));
    EXPECT_EQ(order, (QStringList{"queued", "early", "late"}));
}

TEST(Dispatch, GlobalWorkRunsOffTheMainThreadAndHandsBack)
{
    // Starts as true, so the check fails unless the worker really ran and wrote false.
    std::atomic<bool> workerWasMain{true};
    bool handedBackOnMain = false;
    bool done = false;
    Dispatch::global([&] {
        workerWasMain = Dispatch::isMainThread();
        Dispatch::main([&] {
            handedBackOnMain = Dispatch::isMainThread();
            done = true;
        });
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 3000));
    EXPECT_FALSE(workerWasMain);
    EXPECT_TRUE(handedBackOnMain);
}

TEST(Dispatch, MainSyncWaitsForTheMainThread)
{
    std::atomic<int> value{0};
    std::atomic<bool> sawValue{false};
    std::atomic<bool> finished{false};
    Dispatch::global([&] {
        // Gives 7 on the main thread and -1 elsewhere, so reading 7 straight after the call proves
        // both the thread and the wait.
        Dispatch::mainSync([&] { value = Dispatch::isMainThread() ? 7 : -1; });
        sawValue = value == 7;
        finished = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return finished.load(); }, 3000));
    EXPECT_TRUE(sawValue);

    bool ranAtOnce = false;
    // Called on the main thread the block must run at once: queueing it and waiting would block
    // the very thread that has to run it.
    Dispatch::mainSync([&] { ranAtOnce = true; });
    EXPECT_TRUE(ranAtOnce);
}

} // namespace
