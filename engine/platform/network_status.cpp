/*
 * Holds one process-wide reachability value in an atomic, so threads can set and read it without a
 * lock.
 */
#include "engine/platform/network_status.h"

#include <atomic>

namespace engine {
namespace {

// Reported until SetInternetReachability first stores another.
std::atomic<NetworkReachability> reachability{NetworkReachability::ReachableViaLocalAreaNetwork};

}  // namespace

NetworkReachability NetworkStatus::internetReachability() {
  return reachability.load();
}

void NetworkStatus::SetInternetReachability(NetworkReachability value) {
  reachability.store(value);
}

}  // namespace engine
