#pragma once

#include <functional>
#include <memory>

#include "engine/scene/behaviour.h"

// Runs the test's GUI code in every GUI pass.
class GuiProbe : public engine::Behaviour {
 public:
  std::function<void()> draw;

  std::unique_ptr<engine::Component> Clone() const override { return nullptr; }

 protected:
  void OnGUI() override {
    if (draw) draw();
  }
};
