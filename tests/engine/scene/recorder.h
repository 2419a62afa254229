#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/scene.h"

// Hook calls of every Recorder, as "<object name>:<hook>", in call order.
inline std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

// A behaviour that journals its lifecycle hooks (all but LateUpdate, OnGUI and
// OnApplicationQuit, which only the frame-order tests need) and runs the action set for a hook
// right after journaling it.
class Recorder : public engine::Cloneable<Recorder, engine::Behaviour> {
 public:
  void On(const std::string& hook, std::function<void()> action) {
    actions_[hook] = std::move(action);
  }

 protected:
  void Awake() override { Record("Awake"); }
  void OnEnable() override { Record("OnEnable"); }
  void Start() override { Record("Start"); }
  void Update() override { Record("Update"); }
  void OnDisable() override { Record("OnDisable"); }
  void OnDestroy() override { Record("OnDestroy"); }

 private:
  void Record(const std::string& hook) {
    Journal().push_back(gameObject().name() + ":" + hook);
    auto it = actions_.find(hook);
    if (it == actions_.end()) return;
    // A copy: the action may destroy this recorder, and its own closure with it.
    std::function<void()> action = it->second;
    action();
  }

  std::map<std::string, std::function<void()>> actions_;
};
