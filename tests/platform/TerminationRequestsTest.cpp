#include "TerminationRequests.h"

#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// The end of a session reaches the program as a request on its event loop
// instead of ending the process on the spot.
TEST(TerminationRequests, ASignalToEndBecomesOneRequestOnTheEventLoop)
{
    int requests = 0;
    TerminationRequests::install([&requests] { ++requests; });
    ASSERT_EQ(std::raise(SIGTERM), 0);
    EXPECT_EQ(requests, 0) << "the request runs from the event loop, not inside the signal handler";
    EXPECT_TRUE(QTest::qWaitFor([&requests] { return requests > 0; }, 2000));
    QTest::qWait(50);
    EXPECT_EQ(requests, 1);
    // A second signal ends the process as it always did.
    struct sigaction now = {};
    ASSERT_EQ(::sigaction(SIGTERM, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

} // namespace
