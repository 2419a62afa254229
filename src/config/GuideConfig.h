#pragma once

#include "core/TSingleton.h"

// The first-use guide chains.
class GuideConfig : public TSingleton<GuideConfig> {
 public:
  void Init() {}

 private:
  friend class TSingleton<GuideConfig>;
  GuideConfig() = default;
};
