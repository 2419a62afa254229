#pragma once

#include "core/TSingleton.h"

// Sends requests to the reading service and routes their replies.
class NetWorkManager : public TSingleton<NetWorkManager> {
 public:
  void Init() {}

 private:
  friend class TSingleton<NetWorkManager>;
  NetWorkManager() = default;
};
