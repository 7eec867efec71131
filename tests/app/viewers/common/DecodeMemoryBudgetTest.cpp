#include "DecodeMemoryBudget.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace std::chrono_literals;

namespace {

TEST(DecodeMemoryBudget, WhatCanNeverFitIsRefusedAtOnce)
{
    DecodeMemoryBudget budget(1000);
    struct Case {
        qint64 bytes;
        bool granted;
    };
    const Case cases[] = {{0, false}, {-5, false}, {1001, false}, {1000, true}, {1, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        QElapsedTimer timer;
        timer.start();
        DecodeMemoryBudget::Reservation held = budget.reserve(c.bytes, 5s);
        EXPECT_EQ(held.isValid(), c.granted);
        EXPECT_LT(timer.elapsed(), 1000) << "nothing to wait for";
        EXPECT_EQ(budget.reservedBytes(), c.granted ? c.bytes : 0);
    }
    EXPECT_EQ(budget.reservedBytes(), 0) << "every reservation gave its bytes back";
    EXPECT_EQ(budget.peakReservedBytes(), 1000);
}

TEST(DecodeMemoryBudget, ReservationsAddUpAndGoBackOnceWhenMovedOrReleased)
{
    DecodeMemoryBudget budget(1000);
    DecodeMemoryBudget::Reservation first = budget.reserve(600, 0ms);
    ASSERT_TRUE(first.isValid());
    EXPECT_FALSE(budget.reserve(401, 0ms).isValid()) << "over what is left";
    DecodeMemoryBudget::Reservation second = budget.reserve(400, 0ms);
    ASSERT_TRUE(second.isValid());
    EXPECT_EQ(budget.reservedBytes(), 1000);

    DecodeMemoryBudget::Reservation moved = std::move(first);
    EXPECT_FALSE(first.isValid());
    EXPECT_EQ(budget.reservedBytes(), 1000);
    moved = std::move(second); // gives the 600 back, takes over the 400
    EXPECT_EQ(budget.reservedBytes(), 400);
    moved.release();
    moved.release();
    EXPECT_EQ(budget.reservedBytes(), 0);
}

TEST(DecodeMemoryBudget, AWaiterGetsItsShareWhenItIsGivenBackOrGivesUp)
{
    DecodeMemoryBudget budget(1000);
    DecodeMemoryBudget::Reservation held = budget.reserve(800, 0ms);
    ASSERT_TRUE(held.isValid());

    // Gives up after its wait.
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(budget.reserve(500, 100ms).isValid());
    EXPECT_GE(timer.elapsed(), 90);

    // Granted as soon as the holder gives its bytes back.
    std::atomic<int> state{0}; // 0 waiting, 1 granted, 2 refused
    std::thread waiter([&] {
        DecodeMemoryBudget::Reservation mine = budget.reserve(500, 20s);
        state = mine.isValid() ? 1 : 2;
    });
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(state.load(), 0) << "500 more than the 200 left must wait";
    held.release();
    waiter.join();
    EXPECT_EQ(state.load(), 1);
    EXPECT_EQ(budget.reservedBytes(), 0);
    EXPECT_LE(budget.peakReservedBytes(), 1000);
}

// One large decode, or several together, never take what ordinary pages
// need: a decode over the large share is refused at once, and the large
// ones hold no more than that share together, so an ordinary page is
// granted at once beside them.
TEST(DecodeMemoryBudget, LargeDecodesLeaveRoomForOrdinaryPages)
{
    DecodeMemoryBudget budget(1200, 900, 200);
    EXPECT_EQ(budget.largestReservation(), 900);
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(budget.reserve(1150, 5s).isValid()) << "more than one decode may hold";
    EXPECT_LT(timer.elapsed(), 1000) << "refused at once";

    DecodeMemoryBudget::Reservation large = budget.reserve(800, 0ms);
    ASSERT_TRUE(large.isValid());
    EXPECT_FALSE(budget.reserve(300, 0ms).isValid()) << "the large ones together stay within their share";
    DecodeMemoryBudget::Reservation ordinary = budget.reserve(200, 0ms);
    EXPECT_TRUE(ordinary.isValid()) << "an ordinary page does not wait behind the large one";
    DecodeMemoryBudget::Reservation another = budget.reserve(200, 0ms);
    EXPECT_TRUE(another.isValid());
    large.release();
    EXPECT_TRUE(budget.reserve(300, 0ms).isValid()) << "granted once the large share is free";

    // The pages' shared budget is fair in the same way.
    DecodeMemoryBudget &shared = DecodeMemoryBudget::shared();
    EXPECT_EQ(shared.largestReservation(), DecodeMemoryBudget::kLargeShareBytes);
    EXPECT_LT(DecodeMemoryBudget::kLargeShareBytes + DecodeMemoryBudget::kOrdinaryBytes,
              DecodeMemoryBudget::kTotalBytes + 1);
    EXPECT_FALSE(shared.reserve(190ll * 1024 * 1024, 0ms).isValid());
}

} // namespace
