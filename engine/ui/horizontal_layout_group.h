#pragma once

#include "engine/scene/behaviour.h"
#include "engine/scene/draw_changes.h"

namespace engine {

// Lines up the active children of its rectangle in a row, centred, `spacing` apart, each at
// the row's vertical middle: page dots, tabs. Arranges after the frame's updates, so children
// added or shown during a frame are in place when it is drawn.
class HorizontalLayoutGroup : public Cloneable<HorizontalLayoutGroup, Behaviour> {
 public:
  float spacing() const { return spacing_; }
  void SetSpacing(float spacing) { AssignDrawn(spacing_, spacing); }

  // Places the children now.
  void Arrange();

 protected:
  void LateUpdate() override { Arrange(); }

 private:
  float spacing_ = 0;
};

}  // namespace engine
