#pragma once

#include <any>
#include <memory>
#include <vector>

#include "ui/WPanel.h"

// A panel filled from an array of values, the base of list and map items. It hides at once,
// without hide tweens.
class Content : public WPanel {
 public:
  // Deactivates at once; Hiding() is left as it was.
  void Hide() override;
  // The values' meaning is the subclass's.
  virtual void SetContent(const std::vector<std::any>& param) = 0;

  // Every item class copies itself.
  std::unique_ptr<engine::Component> Clone() const override = 0;

 protected:
  Content() = default;
  Content(const Content& other) = default;
};
