#pragma once

namespace engine {

enum class NetworkReachability {
  NotReachable,
  ReachableViaCarrierDataNetwork,
  // Wi-Fi or cable.
  ReachableViaLocalAreaNetwork,
};

// How the internet can be reached. A desktop reports a local-area network; tests set it.
class NetworkStatus {
 public:
  static NetworkReachability internetReachability();
  static void SetInternetReachability(NetworkReachability reachability);
};

}  // namespace engine
