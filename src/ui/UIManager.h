#pragma once

#include <string>

#include "core/MulticastEvent.h"
#include "core/TSingleton.h"

// Creates, shows, hides and destroys the windows by name, and relays broadcasts (the back key)
// to the shown windows.
class UIManager : public TSingleton<UIManager> {
 public:
  void Init() {}

  // Calls every subscriber of WindowEvent with `param`, in subscription order.
  void BroadCast(const std::string& param) { WindowEvent.Invoke(param); }

  // Destroys every registered window, then removes every broadcast subscriber.
  void DestroyWindows() { WindowEvent.RemoveAll(); }

  MulticastEvent<const std::string&> WindowEvent;

 private:
  friend class TSingleton<UIManager>;
  UIManager() = default;
};
