/*
 * Checks the reachability reported by default and after an override.
 */
#include "engine/platform/network_status.h"

#include <gtest/gtest.h>

namespace {

using engine::NetworkReachability;
using engine::NetworkStatus;

TEST(NetworkStatusTest, DesktopReportsLocalAreaUntilTestsSayOtherwise) {
  EXPECT_EQ(NetworkStatus::internetReachability(),
            NetworkReachability::ReachableViaLocalAreaNetwork);
  NetworkStatus::SetInternetReachability(NetworkReachability::NotReachable);
  EXPECT_EQ(NetworkStatus::internetReachability(), NetworkReachability::NotReachable);
  // The setter is static, so its value outlives this test; putting the default back keeps the
  // first expectation true when tests share a process.
  NetworkStatus::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
}

}  // namespace
