/*
 * Checks that each reachability state but Disconnected counts as reachable.
 */
#include "NetworkReachability.h"

#include <gtest/gtest.h>

namespace {

using Reachability = QNetworkInformation::Reachability;

TEST(NetworkReachability, OnlyAKnownDisconnectionIsUnreachable)
{
    // Unknown must pass, or a system that can't report its state would seem offline.
    EXPECT_TRUE(NetworkReachability::counts(Reachability::Unknown));
    EXPECT_FALSE(NetworkReachability::counts(Reachability::Disconnected));
    EXPECT_TRUE(NetworkReachability::counts(Reachability::Local));
    EXPECT_TRUE(NetworkReachability::counts(Reachability::Site));
    EXPECT_TRUE(NetworkReachability::counts(Reachability::Online));
}

} // namespace
