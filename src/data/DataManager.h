#pragma once

#include <cstdint>

#include "core/TSingleton.h"

// Holds the latest record of each kind received from the reading service.
class DataManager : public TSingleton<DataManager> {
 public:
  void Init() {}
  void Tick(std::int64_t /*deltaTimeInMillisecond*/) {}
  void Clear() {}

 private:
  friend class TSingleton<DataManager>;
  DataManager() = default;
};
