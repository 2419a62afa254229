#pragma once

#include <memory>

#include "engine/scene/object.h"
#include "engine/ui/text.h"
#include "ui/WWindow.h"

// A short message that blocks input and closes itself after 1.2 seconds of real time, whatever
// the game's time scale. Shown with the message as its parameter; without one it shows the
// message it showed last.
class UIMessagePopWindow : public WWindow {
 public:
  static constexpr float kShowSeconds = 1.2f;

  UIMessagePopWindow() = default;
  // Authored state only.
  UIMessagePopWindow(const UIMessagePopWindow& other) : WWindow(other), text(other.text) {}

  using WWindow::Show;
  void Show() override;

  std::unique_ptr<engine::Component> Clone() const override;
  void RemapReferences(const engine::CloneMap& map) override;

  // Authored: the message's label.
  engine::Ref<engine::Text> text;
  float starttime = 0;
  bool bHide = false;

 protected:
  void Update() override;
};
