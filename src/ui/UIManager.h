#pragma once

#include <string>

#include "core/TSingleton.h"

// Creates, shows, hides and destroys the windows by name.
class UIManager : public TSingleton<UIManager> {
 public:
  void Init() {}
  void BroadCast(const std::string& /*message*/) {}
  void DestroyWindows() {}

 private:
  friend class TSingleton<UIManager>;
  UIManager() = default;
};
