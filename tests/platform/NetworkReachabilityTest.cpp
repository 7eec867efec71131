#include "NetworkReachability.h"

#include <gtest/gtest.h>

namespace {

using Reachability = QNetworkInformation::Reachability;

TEST(NetworkReachability, OnlyAKnownDisconnectionIsUnreachable)
{
    EXPECT_TRUE(NetworkReachability::counts(Reachability::Unknown));
    EXPECT_FALSE(NetworkReachability::counts(Reachability::Disconnected));
    EXPECT_TRUE(NetworkReachability::counts(Reachability::Local));
    EXPECT_TRUE(NetworkReachability::counts(Reachability::Site));
    EXPECT_TRUE(NetworkReachability::counts(Reachability::Online));
}

TEST(NetworkReachability, TestsCanForceTheAnswer)
{
    NetworkReachability::setOverride(false);
    EXPECT_FALSE(NetworkReachability::isReachable());
    NetworkReachability::setOverride(true);
    EXPECT_TRUE(NetworkReachability::isReachable());
    NetworkReachability::setOverride(std::nullopt);
    // The machine's own state: whatever it is, asking must not fail.
    (void)NetworkReachability::isReachable();
}

} // namespace
